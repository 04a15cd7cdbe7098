#pragma once

#include <memory>
#include <string>

#include "outcome.h"

// The file calls whose safe form differs per platform. On Unix-like systems
// they let the kernel follow links (so that its link protections apply),
// look at what it reached through descriptors from then on, never open a
// pipe or device, and carry a file's owner, group, mode and extended
// attributes; elsewhere they do what Qt's own calls do.

// What a save writes to, found once before the overwrite question: the
// folder that holds the file, its name there, and which file it is, or that
// nothing is there.
class SaveTarget {
public:
    SaveTarget();
    ~SaveTarget();
    SaveTarget(SaveTarget&&) noexcept;
    SaveTarget& operator=(SaveTarget&&) noexcept;

    // Whether a file is there to be overwritten.
    bool exists() const;

    struct Found;  // what each platform keeps
    std::unique_ptr<Found> found;
};

// Finds the save's target, and refuses a name where something exists that
// is not a regular file or a link to one (a directory, pipe or device), a
// loop of links, a link the kernel will not follow or that leads nowhere, an
// existing file the user could not write in place or that takes no new
// bytes (append-only), and a name that cannot be looked at, with the
// system's reason.
Outcome checkSaveTarget(const std::string& path, SaveTarget& target);

// Makes bytes the whole content of the target and keeps what the file is.
// A symbolic link keeps pointing where it did, and the file it points to is
// saved; the name must still hold the file found (or still nothing) when the
// save ends, or the save is refused.
//
// Replace: the bytes go to a new file beside the target, unnamed where the
// file system allows, which takes the target's place only once every byte is
// written and synced, so a failed or killed save never costs the old file.
// Taken for a new file, and for an existing one whose owner, group, mode and
// extended attributes the new file can carry and that has no other hard links.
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
Outcome saveFile(const SaveTarget& target, const std::string& bytes);

// Finds the target at path, then saves to it.
Outcome saveFile(const std::string& path, const std::string& bytes);

// Up to most bytes from the start of the regular file at path, read
// unbuffered; the name is looked at first, so that a pipe or device is
// never opened.
Outcome readFileStart(const std::string& path, std::size_t most, std::string& bytes);

// Whether path names the file the user saw: it is UTF-8, and no folder on
// the way holds a name that is not UTF-8 but reads as the same text once its
// bad bytes are shown as U+FFFD, as Qt shows them.
bool isFaithfulPath(const std::string& path);
