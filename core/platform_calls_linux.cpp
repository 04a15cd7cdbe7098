// Linux. The other Unix-like systems' forms are in platform_calls_other_unix.cpp.

#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform_calls.h"

namespace {

// The names of a file's extended attributes, none on a file system without them.
int attributeNames(int fd, std::vector<std::string>& names) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? 0 : errno;
    std::vector<char> list(static_cast<std::size_t>(size));
    const ssize_t listed = flistxattr(fd, list.data(), list.size());
    if (listed < 0) return errno;
    for (const char* name = list.data(); name < list.data() + listed; name += std::strlen(name) + 1)
        names.emplace_back(name);
    return 0;
}

}  // namespace

int readAttributes(int fd, Attributes& attributes) {
    std::vector<std::string> names;
    if (const int error = attributeNames(fd, names)) return error;
    for (const std::string& name : names) {
        const ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return errno;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0) return errno;
        value.resize(static_cast<std::size_t>(got));
        attributes.emplace_back(name, value);
    }
    return 0;
}

int setAttributes(int fd, const Attributes& attributes) {
    Attributes inherited;
    if (const int error = readAttributes(fd, inherited)) return error;
    const std::map<std::string, std::string> has(inherited.begin(), inherited.end());
    const std::map<std::string, std::string> wanted(attributes.begin(), attributes.end());
    for (const auto& entry : has)
        if (!wanted.count(entry.first) && fremovexattr(fd, entry.first.c_str()) != 0) return errno;
    for (const auto& entry : wanted) {
        const auto found = has.find(entry.first);
        if ((found == has.end() || found->second != entry.second) &&
            fsetxattr(fd, entry.first.c_str(), entry.second.data(), entry.second.size(), 0) != 0)
            return errno;
    }
    return 0;
}

int reserveRoom(int fd, off_t size) {
    const int error = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0 ? 0 : errno;
    return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL || error == ENODEV ? 0 : error;
}

Flags flagsOf(int fd) {
    struct statx info {};
    if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_TYPE, &info) != 0) return Flags();
    const auto has = [&](std::uint64_t flag) { return (info.stx_attributes_mask & info.stx_attributes & flag) != 0; };
    return Flags{has(STATX_ATTR_APPEND), has(STATX_ATTR_IMMUTABLE)};
}

bool onOverlay(int fd) {
    struct statfs info {};
    return fstatfs(fd, &info) == 0 && info.f_type == OVERLAYFS_SUPER_MAGIC;
}

void carryOwnerFlags(int from, int to) {
    constexpr int kOwnerFlags = FS_NODUMP_FL | FS_NOATIME_FL | FS_SYNC_FL | FS_COMPR_FL | FS_NOCOW_FL;
    int old = 0, now = 0;
    if (ioctl(from, FS_IOC_GETFLAGS, &old) != 0 || ioctl(to, FS_IOC_GETFLAGS, &now) != 0) return;
    int wanted = (now & ~kOwnerFlags) | (old & kOwnerFlags);
    if (wanted != now) ioctl(to, FS_IOC_SETFLAGS, &wanted);
}

int openUnnamedFile(int directory, mode_t mode, Descriptor& fd) {
    // Without /proc, an unnamed file can be named only with a right a user
    // lacks on older kernels: the named route is taken then.
    if (access("/proc/self/fd", X_OK) != 0) return EOPNOTSUPP;
    fd = Descriptor(openat(directory, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (fd.valid()) return 0;
    // EISDIR: a kernel from before unnamed files.
    return errno == EISDIR ? EOPNOTSUPP : errno;
}

int nameUnnamedFile(int fd, int directory, const std::string& name) {
    if (linkat(fd, "", directory, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    // Naming a descriptor itself takes CAP_DAC_READ_SEARCH; its /proc entry does not.
    if (errno != ENOENT && errno != EPERM) return errno;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int renameWithoutReplacing(int directory, const std::string& from, const std::string& to) {
    if (renameat2(directory, from.c_str(), directory, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL: a file system (FUSE, older ones) without the flag.
    if (errno != EINVAL) return errno;
    return renameat(directory, from.c_str(), directory, to.c_str()) == 0 ? 0 : errno;
}
