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

// The error that says why the name no longer holds what was found, or 0.
int stillHolds(const SaveTarget::Found& target);

// Opens the target's file itself with these flags (O_RDONLY, O_RDWR,
// O_WRONLY): never a file that took its name since; invalid with errno
// kFileChanged when one did.
Descriptor reopenTarget(const SaveTarget::Found& target, int flags);

// Opens the target's file for reading, or for writing where only that is allowed.
inline Descriptor reopenEither(const SaveTarget::Found& target, int first, int second) {
    Descriptor fd = reopenTarget(target, first);
    if (!fd.valid() && errno == EACCES) fd = reopenTarget(target, second);
    return fd;
}
