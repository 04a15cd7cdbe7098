#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>

#include "unix_file.h"

// The file that a replacing save writes before it takes the target's name:
// unnamed where the file system allows, so that nothing is left if the
// program ends first; elsewhere named beside the target and removed unless
// it took its place. While it has a name of its own, that is the target's
// one spare name, locked (flock) for as long as this save lives, so that the
// next save of the target can tell a copy that a killed save left and
// remove it.
class ReplacementFile {
public:
    ReplacementFile(int directory, std::string target) : directory_(directory), target_(std::move(target)) {}
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    // Makes the file, empty, with this mode.
    int make(mode_t mode);
    int fd() const { return fd_.get(); }
    // Gives the file the target's name, taking it from the file there when
    // replacing.
    int takeName(bool replacing);

private:
    // Gives the file a name of its own beside the target through make: the
    // target's spare name, once any unlocked copy left at it is gone, or a
    // random one where that cannot be had.
    int nameSpare(const std::function<int(const std::string&)>& make);
    // Removes the copy at name that no living save holds; whether it went.
    bool removeLeftover(const std::string& name);

    int directory_;
    std::string target_;
    Descriptor fd_;
    bool unnamed_ = false;
    std::string spare_;  // the file's name beside the target while it has one
};
