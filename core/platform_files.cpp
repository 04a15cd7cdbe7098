#include "platform_files.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>
#endif
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

namespace {
const char* const kNotARegularFile = "This is not a regular file.";
}

#ifdef Q_OS_UNIX

namespace {

const char* const kChanged = "The file changed while it was being saved.";
const char* const kMayBeDamaged = " The file may be damaged; a later save writes it whole.";
constexpr int kMostLinks = 40;  // as the kernel follows, then ELOOP

Outcome systemFailure(int error) { return Outcome::failure(std::strerror(error)); }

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

// Never waits for a pipe's other end, never takes a terminal, never follows
// a link at the last component.
constexpr int kOpenFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Opens for reading, or for writing where only that is allowed.
Descriptor openEither(int directory, const std::string& name, int first, int second) {
    Descriptor fd(openat(directory, name.c_str(), first | kOpenFlags));
    if (!fd.valid() && errno == EACCES) fd = Descriptor(openat(directory, name.c_str(), second | kOpenFlags));
    return fd;
}

// The name that holds the file once every link at the end of path is
// followed, looked at once; `exists` tells whether anything is there.
struct Resolved {
    std::string directory;
    std::string name;
    bool exists = false;
};

Outcome resolve(const std::string& path, Resolved& resolved) {
    std::string at = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        const bool exists = lstat(at.c_str(), &info) == 0;
        if (!exists && errno != ENOENT) return systemFailure(errno);
        if (exists && S_ISLNK(info.st_mode)) {
            if (links == kMostLinks) return systemFailure(ELOOP);
            std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4095) + 1);
            const ssize_t length = readlink(at.c_str(), target.data(), target.size());
            if (length < 0) return systemFailure(errno);
            if (static_cast<std::size_t>(length) == target.size()) return Outcome::failure(kChanged);
            const std::string text(target.data(), static_cast<std::size_t>(length));
            const std::size_t slash = at.rfind('/');
            if (text[0] == '/' || slash == std::string::npos) {
                at = text;
            } else {
                at.resize(slash + 1);
                at += text;
            }
            continue;
        }
        if (exists && !S_ISREG(info.st_mode)) return Outcome::failure(kNotARegularFile);
        const std::size_t slash = at.rfind('/');
        resolved.directory = slash == std::string::npos ? "." : slash == 0 ? "/" : at.substr(0, slash);
        resolved.name = slash == std::string::npos ? at : at.substr(slash + 1);
        resolved.exists = exists;
        if (resolved.name.empty() || resolved.name == "." || resolved.name == "..") return systemFailure(EISDIR);
        return Outcome::success();
    }
}

#ifdef Q_OS_LINUX
using Attributes = std::vector<std::pair<std::string, std::string>>;

// The names of a file's extended attributes; false on an error other than a
// file system without them.
bool attributeNames(int fd, std::vector<std::string>& names) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::vector<char> list(static_cast<std::size_t>(size));
    const ssize_t listed = flistxattr(fd, list.data(), list.size());
    if (listed < 0) return false;
    for (const char* name = list.data(); name < list.data() + listed; name += std::strlen(name) + 1)
        names.emplace_back(name);
    return true;
}

bool readAttributes(int fd, Attributes& attributes) {
    std::vector<std::string> names;
    if (!attributeNames(fd, names)) return false;
    for (const std::string& name : names) {
        const ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return false;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0) return false;
        value.resize(static_cast<std::size_t>(got));
        attributes.emplace_back(name, value);
    }
    return true;
}

// Gives the new file exactly the old file's attributes: what it inherited
// from the directory, such as a default access list, goes.
bool setAttributes(int fd, const Attributes& attributes) {
    std::vector<std::string> inherited;
    if (!attributeNames(fd, inherited)) return false;
    std::set<std::string> wanted;
    for (const auto& [name, value] : attributes) wanted.insert(name);
    for (const std::string& name : inherited)
        if (!wanted.count(name) && fremovexattr(fd, name.c_str()) != 0) return false;
    for (const auto& [name, value] : attributes)
        if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
    return true;
}
#else
// Other Unix-like systems: extended attributes are not looked at, and a
// replaced file loses any it had.
using Attributes = int;
bool readAttributes(int, Attributes&) { return true; }
bool setAttributes(int, const Attributes&) { return true; }
#endif

// What the existing file is, taken from its descriptor.
struct OldFile {
    struct stat info {};
    Attributes attributes{};
};

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Writes every byte at offset 0 on; gives how many got there before a failure.
std::size_t writeAll(int fd, const std::string& bytes, int& error) {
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

// Reserves the room the bytes need without changing the file, so that a full
// disk shows before the first old byte is overwritten. A file system that
// cannot reserve room says so, and the write goes ahead.
int reserve(int fd, off_t size) {
#ifdef Q_OS_LINUX
    const int error = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0 ? 0 : errno;
#else
    const int error = posix_fallocate(fd, 0, size);
#endif
    return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL || error == ENODEV ? 0 : error;
}

// Writes the bytes over the old file itself, which keeps its inode, owner,
// links and mode. Nothing changes before the first write, and every failure
// up to it gives its reason alone.
Outcome writeInPlace(int directory, const std::string& name, const OldFile& old, const std::string& bytes) {
    const Descriptor fd = openEither(directory, name, O_RDWR, O_WRONLY);
    if (!fd.valid()) return errno == ELOOP ? Outcome::failure(kChanged) : systemFailure(errno);
    struct stat now {};
    if (fstat(fd.get(), &now) != 0) return systemFailure(errno);
    if (!sameFile(now, old.info)) return Outcome::failure(kChanged);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && bytes.size() > limit.rlim_cur)
        return systemFailure(EFBIG);
    if (const int error = reserve(fd.get(), static_cast<off_t>(bytes.size()))) return systemFailure(error);
    int error = 0;
    const std::size_t written = writeAll(fd.get(), bytes, error);
    if (written == 0 && error != 0) return systemFailure(error);
    if (error == 0 && ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) error = errno;
    if (error == 0 && fsync(fd.get()) != 0) error = errno;
    if (error == 0) return Outcome::success();
    return Outcome::failure(std::string(std::strerror(error)) + "." + kMayBeDamaged);
}

// A new file beside the target that is removed unless it took the target's place.
class NewFile {
public:
    NewFile(int directory, mode_t mode) : directory_(directory) {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && !fd_.valid(); ++attempt) {
            name_ = ".qpm-" + std::to_string(random() % 1000000000u);
            fd_ = Descriptor(openat(directory, name_.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, mode));
            if (!fd_.valid() && errno != EEXIST) break;
        }
        error_ = fd_.valid() ? 0 : errno;
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;
    ~NewFile() {
        if (fd_.valid() && !placed_) unlinkat(directory_, name_.c_str(), 0);
    }
    int fd() const { return fd_.get(); }
    int error() const { return error_; }
    // renameat's error, or 0 once the new file holds the name.
    int takePlaceOf(const std::string& name) {
        if (renameat(directory_, name_.c_str(), directory_, name.c_str()) != 0) return errno;
        placed_ = true;
        return 0;
    }

private:
    int directory_;
    Descriptor fd_;
    std::string name_;
    int error_ = 0;
    bool placed_ = false;
};

// Gives the new file the old one's owner, group, mode and attributes; false
// when it cannot carry all of them (a user cannot give a file away).
bool carryOver(int fd, const OldFile& old) {
    const struct stat& was = old.info;
    struct stat now {};
    if (fstat(fd, &now) != 0) return false;
    if ((now.st_uid != was.st_uid || now.st_gid != was.st_gid) && fchown(fd, was.st_uid, was.st_gid) != 0) return false;
    // The mode after the owner, since a change of owner clears the set-id
    // bits, and after the attributes, since an access list sets mode bits.
    if (!setAttributes(fd, old.attributes) || fchmod(fd, was.st_mode & 07777) != 0) return false;
    // A user outside the file's group loses its set-group-id bit without an error.
    return fstat(fd, &now) == 0 && now.st_uid == was.st_uid && now.st_gid == was.st_gid &&
           (now.st_mode & 07777) == (was.st_mode & 07777);
}

enum class Route { Replaced, InPlace };

// Writes a new file and renames it over the name, which must still hold the
// old file (or nothing) just before. Gives InPlace when the platform refuses
// a new file here but the old one may be written itself.
Outcome replace(int directory, const std::string& name, const OldFile* old, const std::string& bytes, Route& route) {
    route = Route::Replaced;
    NewFile file(directory, old ? 0600 : 0666);
    if (file.error() != 0) {
        // Only a refusal to make the file sends the bytes into the old one; a
        // full disk or a lack of descriptors fails the save and leaves it.
        if (old && (file.error() == EACCES || file.error() == EPERM)) route = Route::InPlace;
        return systemFailure(file.error());
    }
    if (old && !carryOver(file.fd(), *old)) {
        route = Route::InPlace;
        return Outcome::failure(kChanged);
    }
    int error = 0;
    writeAll(file.fd(), bytes, error);
    if (error != 0) return systemFailure(error);
    if (fsync(file.fd()) != 0) return systemFailure(errno);
    struct stat now {};
    const bool holds = fstatat(directory, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (holds != (old != nullptr) || (old && !sameFile(now, old->info))) return Outcome::failure(kChanged);
    error = file.takePlaceOf(name);
    // A name that is a mount point cannot be renamed over, but its file can be written.
    if (error == EBUSY && old) route = Route::InPlace;
    if (error != 0) return systemFailure(error);
    return fsync(directory) == 0 || errno == EBADF || errno == EINVAL ? Outcome::success() : systemFailure(errno);
}

// The directory, readable for a sync where that is allowed.
Descriptor openDirectory(const std::string& path) {
    Descriptor fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
#ifdef O_PATH
    if (!fd.valid() && errno == EACCES) fd = Descriptor(open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
#endif
    return fd;
}

}  // namespace

Outcome checkSaveTarget(const std::string& path) {
    Resolved resolved;
    return resolve(path, resolved);
}

Outcome openForReading(QFile& file, const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return systemFailure(errno);
    if (!S_ISREG(info.st_mode)) return Outcome::failure(kNotARegularFile);
    // What is at the name can change between the look and the open.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return systemFailure(errno);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        close(fd);
        return S_ISREG(info.st_mode) ? systemFailure(error) : Outcome::failure(kNotARegularFile);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        close(fd);
        return Outcome::failure(file.errorString().toStdString());
    }
    return Outcome::success();
}

Outcome saveFile(const std::string& path, const std::string& bytes) {
    Resolved resolved;
    if (Outcome outcome = resolve(path, resolved); !outcome.ok()) return outcome;
    const Descriptor directory = openDirectory(resolved.directory);
    if (!directory.valid()) return systemFailure(errno);
    const std::string& name = resolved.name;

    OldFile old;
    const Descriptor oldFd = openEither(directory.get(), name, O_RDONLY, O_WRONLY);
    if (!oldFd.valid() && errno == ENXIO) return Outcome::failure(kNotARegularFile);  // a pipe without a reader
    if (!oldFd.valid() && errno == ELOOP) return Outcome::failure(kChanged);          // a link since the look
    if (!oldFd.valid() && (errno != ENOENT || resolved.exists)) return systemFailure(errno);
    if (oldFd.valid()) {
        if (fstat(oldFd.get(), &old.info) != 0) return systemFailure(errno);
        if (!S_ISREG(old.info.st_mode)) return Outcome::failure(kNotARegularFile);
        if (!readAttributes(oldFd.get(), old.attributes)) return systemFailure(errno);
    }
    const OldFile* existing = oldFd.valid() ? &old : nullptr;

    // A replacement would leave the file's other names holding the old bytes.
    if (existing && old.info.st_nlink > 1) return writeInPlace(directory.get(), name, old, bytes);
    Route route = Route::Replaced;
    const Outcome replaced = replace(directory.get(), name, existing, bytes, route);
    return route == Route::InPlace ? writeInPlace(directory.get(), name, old, bytes) : replaced;
}

#else

// Elsewhere Qt's file calls are used as they are. A pipe or device cannot be
// told from a file there once open, so the name is looked at first, and a save
// always replaces the file through QSaveFile, which keeps its permissions;
// there is no writing in place.

Outcome checkSaveTarget(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() && !info.isFile() ? Outcome::failure(kNotARegularFile) : Outcome::success();
}

Outcome openForReading(QFile& file, const std::string& path) {
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (info.exists() && !info.isFile()) return Outcome::failure(kNotARegularFile);
    file.setFileName(name);
    if (!file.open(QIODevice::ReadOnly)) return Outcome::failure(file.errorString().toStdString());
    return Outcome::success();
}

Outcome saveFile(const std::string& path, const std::string& bytes) {
    if (const Outcome target = checkSaveTarget(path); !target.ok()) return target;
    QSaveFile file(QString::fromStdString(path));
    // Unbuffered, so that a failed write shows here: commit does not notice a
    // failure of its own final flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Outcome::failure(file.errorString().toStdString());
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
        !file.commit())
        return Outcome::failure(file.errorString().toStdString());
    return Outcome::success();
}

#endif
