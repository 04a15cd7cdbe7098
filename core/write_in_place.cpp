#include <sys/resource.h>
#include <sys/xattr.h>

#include "platform_calls.h"
#include "save_routes.h"

namespace {

// The file's capabilities, which a write removes; empty where it has none.
std::string capabilitiesOf(int fd) {
    std::string value(256, '\0');
    const ssize_t size = fgetxattr(fd, kCapabilityAttribute, value.data(), value.size());
    value.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    return value;
}

// Gives back what the write took: the set-id bits and the capabilities,
// where the saver may set them (its own file, or with the rights for it).
void restorePrivileges(int fd, mode_t mode, const std::string& capabilities) {
    struct stat now {};
    if (fstat(fd, &now) == 0 && (now.st_mode & 07777) != (mode & 07777)) static_cast<void>(fchmod(fd, mode & 07777));
    if (!capabilities.empty())
        static_cast<void>(fsetxattr(fd, kCapabilityAttribute, capabilities.data(), capabilities.size(), 0));
}

// Cuts the written file to the new bytes' length, gives back what the write
// took, and syncs it.
int finish(int fd, const std::string& bytes, mode_t mode, const std::string& capabilities) {
    const off_t size = static_cast<off_t>(bytes.size());
    struct stat now {};
    if (fstat(fd, &now) != 0) return errno;
    // Some file systems (FAT through FUSE) refuse a truncation that changes nothing.
    if (now.st_size != size && ftruncate(fd, size) != 0) return errno;
    restorePrivileges(fd, mode, capabilities);
    return fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

Written writeInPlace(const SaveTarget::Found& target, const std::string& bytes) {
    Descriptor fd;
    if (const int error = reopenEither(target, O_RDWR, O_WRONLY, fd)) return {error};
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytes.size() > limit.rlim_cur)
        return {EFBIG};
    // Before the room is reserved, which takes them as a write does.
    const std::string capabilities = capabilitiesOf(fd.get());
    // A full disk shows before the first old byte is overwritten.
    if (const int error = reserveRoom(fd.get(), static_cast<off_t>(bytes.size()))) return {error};
    std::size_t written = 0;
    int error = writeAll(fd.get(), bytes, written);
    if (written == 0 && error != 0) return {error};
    if (error == 0) error = finish(fd.get(), bytes, target.info.st_mode, capabilities);
    return {error, Step::Overwriting};
}
