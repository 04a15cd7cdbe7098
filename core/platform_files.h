#pragma once

#include <QFile>
#include <string>

#include "outcome.h"

// The file calls whose safe form differs per platform. On Unix-like systems
// they look at a name once, take what a file is from its open descriptor,
// never wait on a pipe or device, let the kernel follow links (so that its
// link protections apply), and carry a file's owner, group, mode and extended
// attributes; elsewhere they do what Qt's own calls do.

// Refuses a name where something exists that is not a regular file or a link
// to one (a directory, pipe or device), a loop of links, a link the kernel
// will not follow, an existing file the user could not write in place, and a
// name that cannot be looked at, with the system's reason.
Outcome checkSaveTarget(const std::string& path);

// Opens the regular file at path for reading; the name is looked at first, so
// that a pipe or device is never opened.
Outcome openForReading(QFile& file, const std::string& path);

// Makes bytes the whole content of the file at path and keeps what the file
// is. The checks of checkSaveTarget come first. A symbolic link keeps
// pointing where it did, and the file it points to is saved; the name must
// still hold the same file when the save ends, or the save is refused.
//
// Replace: the bytes go to a new file beside the target, unnamed where the
// file system allows, which takes the target's place only once every byte is
// written and synced, so a failed or killed save never costs the old file and
// leaves no copy behind. Taken for a new file, and for an existing one whose
// owner, group, mode and extended attributes the new file can carry and that
// has no other hard links.
//
// In place (Unix-like systems only): an existing file that a replacement
// would change, beside which the system refuses a new file, in a folder whose
// names cannot change (append-only, immutable), or that is a mount point, is
// written itself, so it keeps its inode, owner and links. Its room is
// reserved first; any failure before the first byte is written leaves it as
// it was, and a failure after that says it may be damaged.
//
// A folder that cannot be synced after the rename gives a success with a
// caveat: the file is there but may not survive a power loss.
Outcome saveFile(const std::string& path, const std::string& bytes);

// Whether path names the file the user saw: it is UTF-8, and no folder on
// the way holds a name that is not UTF-8 but reads as the same text once its
// bad bytes are shown as U+FFFD, as Qt shows them.
bool isFaithfulPath(const std::string& path);
