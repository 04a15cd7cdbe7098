// Unix-like systems. The other platforms' forms are in files_other.cpp.

#include <cstring>
#include <optional>

#include "platform_files.h"
#include "save_routes.h"

namespace {

// Where the bytes go: through a new file that takes the name, or into the
// old file itself, for one of these reasons.
enum class Route {
    Replace,
    OtherNames,      // a replacement would leave the file's other names holding the old bytes
    FixedFolder,     // no name in the folder may be removed or renamed
    NoNewFileThere,  // the system refuses a new file in the folder
    CannotCarry,     // a new file cannot carry the old one's owner, group, mode or attributes
    MountPoint,      // the name is a mount point, which a rename cannot replace
};

// The one choice of route: from what was found, before any new file is
// made, and once more from how a replacement ended.
Route routeOf(const SaveTarget::Found& target, const std::optional<Written>& replaced) {
    if (!target.exists) return Route::Replace;
    if (target.info.st_nlink > 1) return Route::OtherNames;
    if (target.folderFixed) return Route::FixedFolder;
    if (!replaced) return Route::Replace;
    const int error = replaced->error;
    switch (replaced->step) {
        // Only a refusal sends the bytes into the old file; a full disk or a
        // lack of descriptors fails the save and leaves it.
        case Step::MakingNewFile:
            return error == EACCES || error == EPERM || error == EROFS ? Route::NoNewFileThere : Route::Replace;
        case Step::CarryingOver:
            return Route::CannotCarry;
        case Step::Renaming:
            return error == EBUSY ? Route::MountPoint : Route::Replace;
        default:
            return Route::Replace;
    }
}

const char* const kNotARegularFile = "This is not a regular file.";
const char* const kChanged = "The file changed while it was being saved.";
const char* const kMayBeDamaged = " The file may be damaged; a later save writes it whole.";

// The one place where an error of the save becomes what the user reads:
// here, and in outcomeOf for how a route ended.
std::string reasonOf(int error) {
    if (error == kFileChanged) return kChanged;
    if (error == kNotRegularFile) return kNotARegularFile;
    return std::strerror(error);
}

Outcome failure(int error) { return Outcome::failure(reasonOf(error)); }

// What the user reads of how a route ended.
Outcome outcomeOf(const Written& written) {
    if (written.error == 0) return Outcome::success();
    if (written.step == Step::SyncingFolder)
        return Outcome::successWithCaveat("The file was written, but its folder could not be synced (" +
                                          reasonOf(written.error) + "), so it may not survive a power loss");
    if (written.step == Step::Overwriting) return Outcome::failure(reasonOf(written.error) + "." + kMayBeDamaged);
    return failure(written.error);
}

}  // namespace

Outcome checkSaveTarget(const std::string& path, SaveTarget& target) {
    auto found = std::make_unique<SaveTarget::Found>();
    if (const int error = findTarget(path, *found)) return failure(error);
    target.found = std::move(found);
    return Outcome::success();
}

Outcome saveFile(const SaveTarget& target, const std::string& bytes) {
    if (!target.found) return failure(EINVAL);
    const SaveTarget::Found& found = *target.found;
    std::optional<Written> replaced;
    Route route = routeOf(found, replaced);
    if (route == Route::Replace) {
        replaced = replaceFile(found, bytes);
        route = routeOf(found, replaced);
    }
    return outcomeOf(route == Route::Replace ? *replaced : writeInPlace(found, bytes));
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
    if (!reached.valid() || fstat(reached.get(), &info) != 0) return failure(errno);
    if (!S_ISREG(info.st_mode)) return failure(kNotRegularFile);
    const std::string self = "/proc/self/fd/" + std::to_string(reached.get());
    Descriptor fd(open(self.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // No /proc: the name once more, and the file checked once open.
    if (!fd.valid() && errno == ENOENT)
        fd = Descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!fd.valid() || fstat(fd.get(), &opened) != 0) return failure(errno);
    if (!sameFile(opened, info)) return failure(kNotRegularFile);
    bytes.assign(most, '\0');
    std::size_t done = 0;
    while (done < most) {
        const ssize_t got = read(fd.get(), bytes.data() + done, most - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return failure(errno);
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return Outcome::success();
}
