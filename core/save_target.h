#pragma once

#include <sys/stat.h>

#include <string>

#include "outcome.h"
#include "platform_calls.h"
#include "unix_file.h"

// The folder and name that hold the file a path leads to once the kernel
// has followed every link, and what is there.
struct SaveTarget {
    Descriptor directory;
    std::string name;
    Descriptor file;  // the existing file, open for reading or writing; invalid for a new one
    struct stat info {};
    Attributes attributes;
};

// Finds the target of a save and refuses what checkSaveTarget refuses.
Outcome locateSaveTarget(const std::string& path, SaveTarget& target);
