#pragma once

#include <string>

// Holds a kernel setting (a file under /proc/sys, such as
// "fs/protected_symlinks") at a value for as long as it lives, then puts
// back the value it found. The setting is host-wide and test programs run
// side by side, so the holder keeps an exclusive lock on the setting's file
// throughout: a second holder waits, and never takes the first one's value
// for the one to restore.
class KernelSetting {
public:
    KernelSetting(const std::string& name, const std::string& value);
    ~KernelSetting();
    KernelSetting(const KernelSetting&) = delete;
    KernelSetting& operator=(const KernelSetting&) = delete;

    // Empty once the value is in force; otherwise why it is not.
    const std::string& problem() const { return problem_; }

private:
    int fd_ = -1;
    std::string found_;
    bool changed_ = false;
    std::string problem_;
};
