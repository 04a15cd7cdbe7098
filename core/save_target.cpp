#include "save_target.h"

#include <climits>
#include <cstddef>

namespace {

constexpr int kMostLinks = 40;  // as the kernel follows, then ELOOP

// A link's text, in a buffer that grows as needed up to PATH_MAX: the size a
// file system reports for a link is not trusted.
int readLinkText(const std::string& at, std::string& text) {
    for (std::size_t size = 256;; size *= 2) {
        text.resize(size);
        const ssize_t length = readlink(at.c_str(), text.data(), size);
        if (length < 0) return errno;
        if (static_cast<std::size_t>(length) < size) {
            text.resize(static_cast<std::size_t>(length));
            return 0;
        }
        if (size >= PATH_MAX) return ENAMETOOLONG;
    }
}

std::string followed(const std::string& at, const std::string& text) {
    const std::size_t slash = at.rfind('/');
    return text[0] == '/' || slash == std::string::npos ? text : at.substr(0, slash + 1) + text;
}

// Walks the links at the end of path one by one, as the kernel just did, to
// the name that holds the file. Whatever differs from the kernel's walk is a
// change since; where nothing exists, the system's reason is given.
Outcome holdingName(const std::string& path, const struct stat* reached, std::string& at) {
    at = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (lstat(at.c_str(), &info) != 0) {
            if (errno == ENOENT && !reached) return Outcome::success();
            return reached && errno == ENOENT ? Outcome::failure(kChanged) : systemFailure(errno);
        }
        if (!S_ISLNK(info.st_mode))
            return reached && sameFile(info, *reached) ? Outcome::success() : Outcome::failure(kChanged);
        std::string text;
        const int error = links == kMostLinks ? ELOOP : readLinkText(at, text);
        // EINVAL: no longer a link.
        if (error == EINVAL || (error != 0 && reached)) return Outcome::failure(kChanged);
        if (error != 0) return systemFailure(error);
        at = followed(at, text);
    }
}

}  // namespace

Outcome locateSaveTarget(const std::string& path, SaveTarget& target) {
    // The kernel follows the links, and refuses those its protections forbid.
    struct stat reached {};
    const bool exists = stat(path.c_str(), &reached) == 0;
    if (!exists && errno != ENOENT) return systemFailure(errno);
    if (exists && !S_ISREG(reached.st_mode)) return Outcome::failure(kNotARegularFile);
    std::string at;
    if (Outcome found = holdingName(path, exists ? &reached : nullptr, at); !found.ok()) return found;

    const std::size_t slash = at.rfind('/');
    target.name = slash == std::string::npos ? at : at.substr(slash + 1);
    if (target.name.empty() || target.name == "." || target.name == "..") return systemFailure(EISDIR);
    target.directory = openFolder(slash == std::string::npos ? "." : slash == 0 ? "/" : at.substr(0, slash));
    if (!target.directory.valid()) return systemFailure(errno);
    if (!exists) return Outcome::success();

    const int directory = target.directory.get();
    const char* const name = target.name.c_str();
    target.file = openEither(directory, name, O_RDONLY, O_WRONLY);
    if (!target.file.valid())
        return errno == ELOOP || errno == ENOENT ? Outcome::failure(kChanged)
               : errno == ENXIO                  ? Outcome::failure(kNotARegularFile)  // a pipe without a reader
                                                 : systemFailure(errno);
    if (fstat(target.file.get(), &target.info) != 0) return systemFailure(errno);
    if (!sameFile(target.info, reached)) return Outcome::failure(kChanged);
    if (!readAttributes(target.file.get(), target.attributes)) return systemFailure(errno);
    // A save never replaces a file that the user could not write itself.
    if (faccessat(directory, name, W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) return systemFailure(errno);
    return Outcome::success();
}
