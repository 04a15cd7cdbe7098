#pragma once

// What the Unix save's parts share: a descriptor that closes itself, the
// flags of every open, and the one error convention. Each part returns 0 or
// the errno taken right at the call that failed, and gives what it makes
// through a parameter; only the public functions in files_unix.cpp turn an
// error into what the user reads.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <utility>

// The save's own errors, which no file call gives: the name no longer holds
// what the save found there, and it holds something other than a regular
// file (a directory, pipe or device).
constexpr int kFileChanged = -1;
constexpr int kNotRegularFile = -2;

inline bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Never waits for a pipe's other end, never takes a terminal, never follows
// a link at the last component.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// A descriptor, closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Writes every byte at offset 0 on; written counts those that got there
// before a failure.
inline int writeAll(int fd, const std::string& bytes, std::size_t& written) {
    for (written = 0; written < bytes.size();) {
        const ssize_t done = pwrite(fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
        if (done < 0 && errno == EINTR) continue;
        if (done < 0) return errno;
        if (done == 0) return ENOSPC;
        written += static_cast<std::size_t>(done);
    }
    return 0;
}
