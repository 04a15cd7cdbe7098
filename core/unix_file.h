#pragma once

// What the Unix save's parts share: a descriptor that closes itself, the
// flags of every open, and the one place where an error becomes a message.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "outcome.h"

inline const char* const kNotARegularFile = "This is not a regular file.";
inline const char* const kChanged = "The file changed while it was being saved.";

// The error of a name that no longer holds what the save found there; no
// file call gives it.
constexpr int kFileChanged = ECHILD;

inline Outcome systemFailure(int error) {
    return Outcome::failure(error == kFileChanged ? kChanged : std::strerror(error));
}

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
    // Hands the descriptor to a new owner.
    int release() && { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Writes every byte at offset 0 on; gives how many got there before a failure.
inline std::size_t writeAll(int fd, const std::string& bytes, int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error = written < 0 ? errno : ENOSPC;
            return done;
        }
        done += static_cast<std::size_t>(written);
    }
    return done;
}
