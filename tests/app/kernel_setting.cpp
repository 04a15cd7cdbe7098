#include "kernel_setting.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The whole value, read from its start: a read or write at any other offset
// is ignored under kernel.sysctl_writes_strict, the kernel's default.
std::string readValue(int fd) {
    char buffer[64];
    const ssize_t got = pread(fd, buffer, sizeof buffer, 0);
    std::string value(buffer, got > 0 ? std::size_t(got) : 0);
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

bool writeValue(int fd, const std::string& value) {
    return pwrite(fd, value.data(), value.size(), 0) == ssize_t(value.size());
}

}  // namespace

KernelSetting::KernelSetting(const std::string& name, const std::string& value) {
    const std::string path = "/proc/sys/" + name;
    fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0 || flock(fd_, LOCK_EX) != 0) {
        problem_ = "cannot hold " + path + ": " + std::strerror(errno);
        return;
    }
    found_ = readValue(fd_);
    if (found_ == value) return;
    changed_ = writeValue(fd_, value);
    if (!changed_ || readValue(fd_) != value)
        problem_ = "cannot set " + path + " to " + value + " (it holds " + readValue(fd_) + ")";
}

KernelSetting::~KernelSetting() {
    if (changed_) writeValue(fd_, found_);
    if (fd_ >= 0) close(fd_);  // lets the next holder in
}
