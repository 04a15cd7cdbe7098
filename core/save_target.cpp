#include "save_target.h"

#include <climits>
#include <cstddef>

#include "platform_calls.h"

namespace {

constexpr int kMostLinks = 40;  // as the kernel follows, then ELOOP

// A link's text, in a buffer that grows as needed up to PATH_MAX: the size a
// file system reports for a link is not trusted. A text that fills the
// buffer may be cut short, so the buffer grows until one does not.
int readLinkText(int directory, const std::string& name, std::string& text) {
    for (std::size_t size = 256;; size *= 2) {
        text.resize(size);
        const ssize_t length = readlinkat(directory, name.c_str(), text.data(), size);
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) < size) {
            text.resize(static_cast<std::size_t>(length));
            return 0;
        }
        if (size >= PATH_MAX) return ENAMETOOLONG;
    }
}

// Moves from a name in a folder to the folder and name that a path (the
// path the user typed, or a link's text) gives from there, as the kernel
// goes: its folder part is opened from the folder, links on the way followed.
int step(Descriptor& directory, std::string& name, const std::string& path) {
    const std::size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return EISDIR;
    if (slash == std::string::npos) return 0;
    // "/name": the folder part is the root, which an empty text would not name.
    const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    Descriptor next(openat(directory.get(), folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!next.valid()) return errno;
    directory = std::move(next);
    return 0;
}

// 0 when fd is the target's file, kFileChanged when it is another.
int isTarget(int fd, const SaveTarget::Found& target) {
    struct stat now {};
    if (fstat(fd, &now) != 0) return errno;
    return sameFile(now, target.info) ? 0 : kFileChanged;
}

// Why an open of the target's name failed: a name that no longer leads to a
// file that opens as a regular file does is a change.
int openFailure(int error) { return error == ELOOP || error == ENOENT || error == ENXIO ? kFileChanged : error; }

// Whether fd, opened through the found file's own descriptor, is its
// overlay copy-up: opening a lower file for writing copies it to the upper
// layer, whose inode it may then show. The name must hold what was opened.
bool copiedUp(int fd, const SaveTarget::Found& target) {
    struct stat opened {};
    struct stat named {};
    return onOverlay(fd) && fstat(fd, &opened) == 0 &&
           fstatat(target.directory.get(), target.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(opened, named);
}

}  // namespace

SaveTarget::SaveTarget() = default;
SaveTarget::~SaveTarget() = default;
SaveTarget::SaveTarget(SaveTarget&&) noexcept = default;
SaveTarget& SaveTarget::operator=(SaveTarget&&) noexcept = default;
bool SaveTarget::exists() const { return found && found->exists; }

int findTarget(const std::string& path, SaveTarget::Found& target) {
    // The kernel follows the links, and refuses those its protections forbid;
    // O_PATH opens nothing that another program could see being opened.
    const Descriptor reached(open(path.c_str(), O_PATH | O_CLOEXEC));
    if (!reached.valid() && errno != ENOENT) return errno;
    struct stat info {};
    if (reached.valid() && fstat(reached.get(), &info) != 0) return errno;
    if (reached.valid() && !S_ISREG(info.st_mode)) return kNotRegularFile;

    // The same links again, one by one from folder descriptors, to the
    // folder and name that hold the file, or the name a new file takes.
    target.directory = Descriptor(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!target.directory.valid()) return errno;
    if (const int error = step(target.directory, target.name, path)) return error;
    for (int links = 0;; ++links) {
        struct stat at {};
        if (fstatat(target.directory.get(), target.name.c_str(), &at, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return errno;
            if (reached.valid()) return kFileChanged;
            break;
        }
        // Where the kernel found nothing, no link is followed: one there
        // leads nowhere, or was planted since.
        if (!reached.valid()) return S_ISLNK(at.st_mode) ? ENOENT : kFileChanged;
        // The file the kernel reached, or another that every later use of the
        // name tells from it by its inode.
        if (!S_ISLNK(at.st_mode)) break;
        // The kernel followed this chain: one it would not is a change.
        std::string text;
        if (links == kMostLinks || readLinkText(target.directory.get(), target.name, text) != 0 ||
            step(target.directory, target.name, text) != 0)
            return kFileChanged;
    }

    const Flags folder = flagsOf(target.directory.get());
    target.folderFixed = folder.appendOnly || folder.immutable;
    target.exists = reached.valid();
    target.info = info;
    if (!target.exists) return 0;
    // A save never replaces a file that the user could not write itself.
    if (faccessat(target.directory.get(), target.name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const Flags file = flagsOf(reached.get());
    return file.appendOnly || file.immutable ? EPERM : 0;
}

int stillHolds(const SaveTarget::Found& target) {
    struct stat now {};
    const bool holds = fstatat(target.directory.get(), target.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (!holds && errno != ENOENT) return errno;
    return holds == target.exists && (!holds || sameFile(now, target.info)) ? 0 : kFileChanged;
}

int reopenTarget(const SaveTarget::Found& target, int flags, Descriptor& fd) {
    const int directory = target.directory.get();
    const char* const name = target.name.c_str();
    // Looked at without being opened, then opened through its descriptor, so
    // that a device or pipe renamed over the name is never opened.
    const Descriptor path(openat(directory, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!path.valid()) return openFailure(errno);
    if (const int error = isTarget(path.get(), target)) return error;
    const std::string self = "/proc/self/fd/" + std::to_string(path.get());
    fd = Descriptor(open(self.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.valid() && copiedUp(fd.get(), target)) return 0;
    // No /proc: the name itself, once more.
    if (!fd.valid() && errno == ENOENT) fd = Descriptor(openat(directory, name, flags | kOpenFlags));
    const int error = fd.valid() ? isTarget(fd.get(), target) : openFailure(errno);
    if (error != 0) fd = Descriptor();
    return error;
}
