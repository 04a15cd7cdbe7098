// Unix-like systems. The other platforms' forms are in files_other.cpp.

#include "platform_files.h"
#include "replace_file.h"
#include "save_target.h"
#include "write_in_place.h"

namespace {

// Why the bytes go into the old file itself rather than a new one, known
// before any new file is made; nullptr where a replacement is tried first.
const char* inPlaceReason(const SaveTarget::Found& target) {
    if (!target.exists) return nullptr;
    // A replacement would leave the file's other names holding the old bytes,
    // and could not take the name in a folder whose names are fixed.
    if (target.info.st_nlink > 1) return "other names hold the file";
    if (target.folderFixed) return "the folder's names cannot change";
    return nullptr;
}

}  // namespace

Outcome saveFile(const SaveTarget& target, const std::string& bytes) {
    if (!target.found) return systemFailure(EINVAL);
    const SaveTarget::Found& found = *target.found;
    if (inPlaceReason(found)) return writeInPlace(found, bytes);
    const Replacement replaced = replaceFile(found, bytes);
    return replaced.inPlaceBecause ? writeInPlace(found, bytes) : replaced.outcome;
}

Outcome saveFile(const std::string& path, const std::string& bytes) {
    SaveTarget target;
    if (Outcome found = checkSaveTarget(path, target); !found.ok()) return found;
    return saveFile(target, bytes);
}

Outcome readFileStart(const std::string& path, std::size_t most, std::string& bytes) {
    // Looked at as the kernel follows the name, then opened through that look.
    const Descriptor reached(open(path.c_str(), O_PATH | O_CLOEXEC));
    struct stat info {};
    if (!reached.valid() || fstat(reached.get(), &info) != 0) return systemFailure(errno);
    if (!S_ISREG(info.st_mode)) return Outcome::failure(kNotARegularFile);
    const std::string self = "/proc/self/fd/" + std::to_string(reached.get());
    Descriptor fd(open(self.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // No /proc: the name once more, and the file checked once open.
    if (!fd.valid() && errno == ENOENT)
        fd = Descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!fd.valid() || fstat(fd.get(), &opened) != 0) return systemFailure(errno);
    if (!sameFile(opened, info)) return Outcome::failure(kNotARegularFile);
    bytes.assign(most, '\0');
    std::size_t done = 0;
    while (done < most) {
        const ssize_t got = read(fd.get(), bytes.data() + done, most - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return systemFailure(errno);
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return Outcome::success();
}
