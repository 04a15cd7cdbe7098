#pragma once

#include <QFile>
#include <QSaveFile>
#include <cstddef>
#include <string>

#include "outcome.h"

// Saves over a file and keeps what the file is. A name where something other
// than a regular file (or a link to one) exists, or a loop of links, is
// refused before anything is written. A symbolic link keeps pointing where it
// did, and the file it points to is saved.
//
// Replace: the bytes go to a new file beside the target, which takes the
// target's place only once every byte is written and synced, so a failed save
// never costs the old file. Taken for a new file, and for an existing one
// whose owner, group, mode and extended attributes the new file can carry and
// that has no other hard links.
//
// In place (Unix-like systems only): any other existing file, such as one
// owned by another user or one in a directory the user cannot write, is
// emptied and written again, so it keeps its inode, owner and links. A failure
// then leaves it with the bytes written before it.
class AtomicFile {
public:
    explicit AtomicFile(const std::string& path);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writing after a failure does nothing; the failure surfaces in commit().
    void write(const void* data, std::size_t size);

    // Replaces the target or finishes writing it in place. A failed replace
    // leaves the target as it was and removes the new file, as does destroying
    // an uncommitted AtomicFile.
    Outcome commit();

private:
    QSaveFile replacement_;
    QFile inPlace_;
    QFileDevice* out_ = nullptr;  // the file written to, when nothing has failed
    std::string failure_;
};
