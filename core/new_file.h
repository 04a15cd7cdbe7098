#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "unix_file.h"

// The file a save writes before it takes the target's name: unnamed where
// the file system allows, so that nothing is left if the program ends first;
// elsewhere named beside the target and removed unless it took its place.
class NewFile {
public:
    NewFile(int directory, mode_t mode);
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile();

    int fd() const { return fd_.get(); }
    // Why the file could not be made, or 0.
    int error() const { return error_; }
    // Gives the file the name, taking it from the file there when replacing;
    // 0 once the new file holds the name, or the error.
    int takeName(const std::string& name, bool replacing);

private:
    // A name beside the target that nothing holds; 0 or the error.
    int makeSpareName(const std::function<int(const std::string&)>& make);

    int directory_;
    Descriptor fd_;
    bool unnamed_ = false;
    std::string spare_;  // the file's name beside the target while it has one
    int error_ = 0;
};
