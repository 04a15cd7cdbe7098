#include "platform_files.h"

#include <QFileInfo>
#include <QString>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

Outcome systemFailure(int error) { return Outcome::failure(std::strerror(error)); }

// Hands the descriptor to file once the opened file shows it is regular,
// emptied first when it is opened for writing.
Outcome adoptRegular(QFile& file, int fd, bool emptied, QIODevice::OpenMode mode) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return systemFailure(errno);
    if (!S_ISREG(info.st_mode)) return Outcome::failure(kNotARegularFile);
    if (emptied && ftruncate(fd, 0) != 0) return systemFailure(errno);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) return Outcome::failure(file.errorString().toStdString());
    return Outcome::success();
}

// Opens path without waiting for a pipe's other end or taking a terminal, and
// checks the opened file itself: what is at the name can change between a
// look at it and the open.
Outcome openRegular(QFile& file, const std::string& path, int flags, QIODevice::OpenMode mode) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return systemFailure(errno);
    Outcome outcome = adoptRegular(file, fd, (flags & O_ACCMODE) != O_RDONLY, mode);
    if (!outcome.ok()) close(fd);
    return outcome;
}

#ifdef Q_OS_LINUX
bool copyExtendedAttributes(const std::string& path, int fd) {
    const ssize_t listSize = listxattr(path.c_str(), nullptr, 0);
    if (listSize < 0) return errno == ENOTSUP;  // a file system without them
    std::vector<char> names(static_cast<std::size_t>(listSize));
    const ssize_t listed = listxattr(path.c_str(), names.data(), names.size());
    if (listed < 0) return false;
    for (const char* name = names.data(); name < names.data() + listed; name += std::strlen(name) + 1) {
        const ssize_t valueSize = getxattr(path.c_str(), name, nullptr, 0);
        if (valueSize < 0) return false;
        std::vector<char> value(static_cast<std::size_t>(valueSize));
        const ssize_t got = getxattr(path.c_str(), name, value.data(), value.size());
        if (got < 0 || fsetxattr(fd, name, value.data(), static_cast<std::size_t>(got), 0) != 0) return false;
    }
    return true;
}
#else
// Other Unix-like systems: extended attributes are not looked at, and a replaced file loses any it had.
bool copyExtendedAttributes(const std::string&, int) { return true; }
#endif

}  // namespace

bool canWriteInPlace() { return true; }

Outcome checkSaveTarget(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0)
        return S_ISREG(info.st_mode) ? Outcome::success() : Outcome::failure(kNotARegularFile);
    // Any other problem with the name shows when the file is written, with its own reason.
    return errno == ELOOP ? systemFailure(errno) : Outcome::success();
}

Outcome openForReading(QFile& file, const std::string& path) {
    return openRegular(file, path, O_RDONLY, QIODevice::ReadOnly);
}

bool carryOver(QFileDevice& newFile, const std::string& path) {
    struct stat old {};
    if (stat(path.c_str(), &old) != 0) return errno == ENOENT;  // a new file carries nothing
    if (old.st_nlink > 1) return false;
    const int fd = newFile.handle();
    struct stat now {};
    if (fstat(fd, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0) return false;
    // The mode after the owner, since a change of owner clears the set-id bits.
    if (fchmod(fd, old.st_mode & 07777) != 0 || !copyExtendedAttributes(path, fd)) return false;
    // A user outside the file's group loses its set-group-id bit without an error.
    return fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

Outcome openInPlace(QFile& file, const std::string& path) {
    return openRegular(file, path, O_WRONLY, QIODevice::WriteOnly | QIODevice::Unbuffered);
}

Outcome syncToDisk(QFileDevice& file) {
    if (!file.flush()) return Outcome::failure(file.errorString().toStdString());
    return fsync(file.handle()) == 0 ? Outcome::success() : systemFailure(errno);
}

#else

// Elsewhere Qt's file calls are used as they are. A pipe or device cannot be
// told from a file there once open, so the name is looked at first, and a save
// always replaces the file through QSaveFile, which keeps its permissions.

bool canWriteInPlace() { return false; }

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

bool carryOver(QFileDevice&, const std::string&) { return true; }

Outcome openInPlace(QFile& file, const std::string& path) {
    file.setFileName(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return Outcome::failure(file.errorString().toStdString());
    return Outcome::success();
}

Outcome syncToDisk(QFileDevice& file) {
    return file.flush() ? Outcome::success() : Outcome::failure(file.errorString().toStdString());
}

#endif
