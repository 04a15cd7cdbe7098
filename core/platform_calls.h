#pragma once

// The calls of the Unix save that only some systems have, one file per
// system: extended attributes, reserving room, unnamed files and the flags
// of a folder.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "unix_file.h"

using Attributes = std::vector<std::pair<std::string, std::string>>;

// A file's extended attributes; false on an error other than a file system
// without them.
bool readAttributes(int fd, Attributes& attributes);
// Gives the file exactly these attributes: what it inherited from the
// folder, such as a default access list, goes. Changes only what differs.
bool setAttributes(int fd, const Attributes& attributes);

// Reserves the room size bytes need without changing the file; 0, or the
// error that says the room is not there. A file system that cannot reserve
// room gives 0, and the write goes ahead.
int reserveRoom(int fd, off_t size);

// Whether no name in the folder may be removed or renamed (append-only,
// immutable); false where that cannot be told.
bool folderNamesAreFixed(int directory);

// A new file in the folder with no name yet, which vanishes if the program
// ends before it gets one; invalid with errno EOPNOTSUPP where the system or
// file system has none.
Descriptor openUnnamedFile(int directory, mode_t mode);
// Gives the unnamed file a name; 0 or the error.
int nameUnnamedFile(int fd, int directory, const std::string& name);

// The folder at path, readable for a sync where that is allowed.
Descriptor openFolder(const std::string& path);
