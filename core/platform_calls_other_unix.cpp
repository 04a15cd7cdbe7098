// Unix-like systems other than Linux: no extended attributes are looked at
// (a replaced file loses any it had), room is reserved with posix_fallocate,
// there are no unnamed files (the new file has a name from the start and is
// removed on every failure), and a folder's flags are not read.

#include <cerrno>

#include "platform_calls.h"

bool readAttributes(int, Attributes&) { return true; }
bool setAttributes(int, const Attributes&) { return true; }

int reserveRoom(int fd, off_t size) {
    const int error = posix_fallocate(fd, 0, size);
    return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL || error == ENODEV ? 0 : error;
}

bool folderNamesAreFixed(int) { return false; }

Descriptor openUnnamedFile(int, mode_t) {
    errno = EOPNOTSUPP;
    return Descriptor();
}

int nameUnnamedFile(int, int, const std::string&) { return EOPNOTSUPP; }

Descriptor openFolder(const std::string& path) {
    return Descriptor(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}
