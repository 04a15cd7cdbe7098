// Unix-like systems other than Linux: no extended attributes are looked at
// (a replaced file loses any it had), room is reserved with posix_fallocate,
// there are no unnamed files (the new file has a name from the start and is
// removed on every failure), a file's or folder's flags are not read,
// and there are no overlay file systems.

#include <cerrno>
#include <cstdio>

#include "platform_calls.h"

int readAttributes(int, Attributes&) { return 0; }
int setAttributes(int, const Attributes&) { return 0; }

int reserveRoom(int fd, off_t size) {
    const int error = posix_fallocate(fd, 0, size);
    return error == EOPNOTSUPP || error == ENOSYS || error == EINVAL || error == ENODEV ? 0 : error;
}

Flags flagsOf(int) { return Flags(); }
bool onOverlay(int) { return false; }
void carryOwnerFlags(int, int) {}

int openUnnamedFile(int, mode_t, Descriptor&) { return EOPNOTSUPP; }

int nameUnnamedFile(int, int, const std::string&) { return EOPNOTSUPP; }

int renameWithoutReplacing(int directory, const std::string& from, const std::string& to) {
    return renameat(directory, from.c_str(), directory, to.c_str()) == 0 ? 0 : errno;
}
