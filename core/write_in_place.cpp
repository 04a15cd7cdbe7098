#include "write_in_place.h"

#include <sys/resource.h>
#include <sys/xattr.h>

#include "platform_calls.h"

namespace {

const char* const kMayBeDamaged = " The file may be damaged; a later save writes it whole.";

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

}  // namespace

Outcome writeInPlace(const SaveTarget::Found& target, const std::string& bytes) {
    const Descriptor fd = reopenEither(target, O_RDWR, O_WRONLY);
    if (!fd.valid()) return systemFailure(errno);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytes.size() > limit.rlim_cur)
        return systemFailure(EFBIG);
    // Before the room is reserved, which takes them as a write does.
    const std::string capabilities = capabilitiesOf(fd.get());
    // A full disk shows before the first old byte is overwritten.
    if (const int error = reserveRoom(fd.get(), static_cast<off_t>(bytes.size()))) return systemFailure(error);
    int error = 0;
    const std::size_t written = writeAll(fd.get(), bytes, error);
    if (written == 0 && error != 0) return systemFailure(error);
    // Some file systems (FAT through FUSE) refuse a truncation that changes nothing.
    struct stat now {};
    if (error == 0 && fstat(fd.get(), &now) != 0) error = errno;
    if (error == 0 && now.st_size != static_cast<off_t>(bytes.size()) &&
        ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    if (error == 0) restorePrivileges(fd.get(), target.info.st_mode, capabilities);
    if (error == 0 && fsync(fd.get()) != 0) error = errno;
    if (error == 0) return Outcome::success();
    return Outcome::failure(std::string(std::strerror(error)) + "." + kMayBeDamaged);
}
