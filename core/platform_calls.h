#pragma once

// The calls of the Unix save that only some systems have, one file per
// system: extended attributes, reserving room, unnamed files and the flags
// of a file or folder. Those that can fail give 0 or the errno, as every
// part of the save does (unix_file.h).

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "unix_file.h"

using Attributes = std::vector<std::pair<std::string, std::string>>;

// The extended attribute in which a file's capabilities are kept; a write
// to the file removes it.
inline const char* const kCapabilityAttribute = "security.capability";

// A file's extended attributes, none on a file system without them.
int readAttributes(int fd, Attributes& attributes);
// Gives the file exactly these attributes: what it inherited from the
// folder, such as a default access list, goes. Changes only what differs.
int setAttributes(int fd, const Attributes& attributes);

// Reserves the room size bytes need without changing the file. A file
// system that cannot reserve room gives 0, and the write goes ahead.
int reserveRoom(int fd, off_t size);

struct Flags {
    bool appendOnly = false;
    bool immutable = false;
};
// A file's or folder's append-only and immutable flags, from any descriptor,
// O_PATH too; none where they cannot be told.
Flags flagsOf(int fd);

// Whether the file is on an overlay file system.
bool onOverlay(int fd);

// Gives the new file those of the old file's flags that its owner may set
// (no dump, no access time, synchronous, compressed, no copy on write),
// where the file system has them. Before the first byte: some take effect
// only on an empty file.
void carryOwnerFlags(int from, int to);

// A new file in the folder with no name yet, which vanishes if the program
// ends before it gets one; EOPNOTSUPP where the system or file system has
// none, or where it could not be named later.
int openUnnamedFile(int directory, mode_t mode, Descriptor& fd);
// Gives the unnamed file a name.
int nameUnnamedFile(int fd, int directory, const std::string& name);

// Renames from to to, failing with EEXIST if to exists; where the file
// system cannot tell, a plain rename.
int renameWithoutReplacing(int directory, const std::string& from, const std::string& to);
