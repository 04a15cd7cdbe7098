#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "outcome.h"

// Saves over a file and keeps what the file is. The bytes are gathered in
// memory and reach the disk only in commit(), so nothing is touched while
// they are being made. A name where something other than a regular file (or a
// link to one) exists, or a loop of links, is refused. A symbolic link keeps
// pointing where it did, and the file it points to is saved; the link is
// followed once, and the name must still hold the same file when the save
// ends, or the save is refused.
//
// Replace: the bytes go to a new file beside the target, which takes the
// target's place only once every byte is written and synced, so a failed save
// never costs the old file. Taken for a new file, and for an existing one
// whose owner, group, mode and extended attributes the new file can carry and
// that has no other hard links.
//
// In place (Unix-like systems only): an existing file that a replacement
// would change, beside which the system refuses a new file, or that is a
// mount point, is written itself, so it keeps its inode, owner and links. Its
// room is reserved first; any failure before the first byte is written leaves
// it as it was, and a failure after that says it may be damaged.
class AtomicFile {
public:
    explicit AtomicFile(std::string path) : path_(std::move(path)) {}

    void write(const void* data, std::size_t size) { bytes_.append(static_cast<const char*>(data), size); }

    // Writes the gathered bytes as the whole file.
    Outcome commit() const;

private:
    std::string path_;
    std::string bytes_;
};
