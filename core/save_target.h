#pragma once

#include <sys/stat.h>

#include <string>

#include "platform_files.h"
#include "unix_file.h"

// What the check before the question found: the folder the kernel reached,
// as a descriptor, the name in it, and the file there, or nothing.
struct SaveTarget::Found {
    Descriptor directory;  // O_PATH
    std::string name;
    bool exists = false;
    struct stat info {};       // the file's, when it exists
    bool folderFixed = false;  // no name in the folder may be removed or renamed
};

// Finds what path names, as checkSaveTarget describes, into target.
int findTarget(const std::string& path, SaveTarget::Found& target);

// 0 while the name holds what was found, kFileChanged once it does not.
int stillHolds(const SaveTarget::Found& target);

// Opens the target's file itself with these flags (O_RDONLY, O_RDWR,
// O_WRONLY) into fd: never a file that took its name since (kFileChanged).
int reopenTarget(const SaveTarget::Found& target, int flags, Descriptor& fd);

// Opens the target's file with the first flags, or with the second where
// the first are refused for lack of permission (a write-only file, say).
inline int reopenEither(const SaveTarget::Found& target, int first, int second, Descriptor& fd) {
    const int error = reopenTarget(target, first, fd);
    return error == EACCES ? reopenTarget(target, second, fd) : error;
}
