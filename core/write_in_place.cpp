#include "write_in_place.h"

#include <sys/resource.h>

namespace {
const char* const kMayBeDamaged = " The file may be damaged; a later save writes it whole.";
}

Outcome writeInPlace(const SaveTarget& target, const std::string& bytes) {
    const Descriptor fd = openEither(target.directory.get(), target.name.c_str(), O_RDWR, O_WRONLY);
    if (!fd.valid()) return errno == ELOOP || errno == ENOENT ? Outcome::failure(kChanged) : systemFailure(errno);
    struct stat now {};
    if (fstat(fd.get(), &now) != 0) return systemFailure(errno);
    if (!sameFile(now, target.info)) return Outcome::failure(kChanged);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytes.size() > limit.rlim_cur)
        return systemFailure(EFBIG);
    // A full disk shows before the first old byte is overwritten.
    if (const int error = reserveRoom(fd.get(), static_cast<off_t>(bytes.size()))) return systemFailure(error);
    int error = 0;
    const std::size_t written = writeAll(fd.get(), bytes, error);
    if (written == 0 && error != 0) return systemFailure(error);
    // Some file systems (FAT through FUSE) refuse a truncation that changes nothing.
    if (error == 0 && fstat(fd.get(), &now) != 0) error = errno;
    if (error == 0 && now.st_size != static_cast<off_t>(bytes.size()) &&
        ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0)
        error = errno;
    if (error == 0 && fsync(fd.get()) != 0) error = errno;
    if (error == 0) return Outcome::success();
    return Outcome::failure(std::string(std::strerror(error)) + "." + kMayBeDamaged);
}
