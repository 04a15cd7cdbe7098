#include "new_file.h"

#include <sys/file.h>

#include <cstdint>
#include <cstdio>
#include <random>

#include "platform_calls.h"

namespace {

// One name per target, short whatever the target's length.
std::string spareNameOf(const std::string& target) {
    std::uint64_t hash = 14695981039346656037u;  // FNV-1a
    for (const unsigned char c : target) hash = (hash ^ c) * 1099511628211u;
    char name[32];
    std::snprintf(name, sizeof name, ".qpm-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

bool lockedHere(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

}  // namespace

NewFile::NewFile(int directory, const std::string& target, mode_t mode)
    : directory_(directory), target_(target), fd_(openUnnamedFile(directory, mode)), unnamed_(fd_.valid()) {
    if (unnamed_) {
        error_ = lockedHere(fd_.get()) ? 0 : errno;
    } else if (errno == EOPNOTSUPP) {
        error_ = nameSpare([&](const std::string& name) {
            fd_ = Descriptor(openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, mode));
            return !fd_.valid() ? errno : lockedHere(fd_.get()) ? 0 : errno;
        });
    } else {
        error_ = errno;
    }
}

NewFile::~NewFile() {
    if (!spare_.empty()) unlinkat(directory_, spare_.c_str(), 0);
}

bool NewFile::removeLeftover(const std::string& name) {
    const Descriptor fd(openat(directory_, name.c_str(), O_RDONLY | kOpenFlags));
    struct stat info {
    }, now{};
    // Only the saver's own regular file, which no save holds, and which is
    // still the one at the name.
    return fd.valid() && fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
           lockedHere(fd.get()) && fstatat(directory_, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(info, now) && unlinkat(directory_, name.c_str(), 0) == 0;
}

int NewFile::nameSpare(const std::function<int(const std::string&)>& make) {
    const std::string spare = spareNameOf(target_);
    int error = make(spare);
    if (error == EEXIST && removeLeftover(spare)) error = make(spare);
    if (error == 0) {
        spare_ = spare;
        return 0;
    }
    // Another save of the same target holds the spare name, or a file that
    // is not the saver's has it.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const std::string name = ".qpm-" + std::to_string(random() % 1000000000u);
        error = make(name);
        if (error == 0) spare_ = name;
    }
    return error;
}

int NewFile::takeName(bool replacing) {
    // A new name: the unnamed file gets it at once, and fails if something took it.
    if (unnamed_ && !replacing) return nameUnnamedFile(fd_.get(), directory_, target_);
    // rename replaces a name in one step, but needs a name to start from,
    // which an unnamed file gets only now.
    if (unnamed_) {
        if (const int error =
                nameSpare([&](const std::string& spare) { return nameUnnamedFile(fd_.get(), directory_, spare); }))
            return error;
    }
    if ((replacing ? renameat(directory_, spare_.c_str(), directory_, target_.c_str())
                   : renameWithoutReplacing(directory_, spare_, target_)) != 0)
        return errno;
    spare_.clear();
    return 0;
}
