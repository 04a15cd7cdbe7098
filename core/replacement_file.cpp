#include "replacement_file.h"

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

}  // namespace

ReplacementFile::~ReplacementFile() {
    if (!spare_.empty()) unlinkat(directory_, spare_.c_str(), 0);
}

int ReplacementFile::make(mode_t mode) {
    const int error = openUnnamedFile(directory_, mode, fd_);
    unnamed_ = error == 0;
    if (unnamed_) return flock(fd_.get(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (error != EOPNOTSUPP) return error;
    return nameSpare([&](const std::string& name) {
        fd_ = Descriptor(openat(directory_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, mode));
        if (!fd_.valid()) return errno;
        return flock(fd_.get(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    });
}

bool ReplacementFile::removeLeftover(const std::string& name) {
    const Descriptor fd(openat(directory_, name.c_str(), O_RDONLY | kOpenFlags));
    struct stat info {};
    struct stat now {};
    // Only the saver's own regular file, which no save holds, and which is
    // still the one at the name.
    return fd.valid() && fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
           flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
           fstatat(directory_, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(info, now) &&
           unlinkat(directory_, name.c_str(), 0) == 0;
}

int ReplacementFile::nameSpare(const std::function<int(const std::string&)>& make) {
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

int ReplacementFile::takeName(bool replacing) {
    // A new name: the unnamed file gets it at once, and fails if something took it.
    if (unnamed_ && !replacing) return nameUnnamedFile(fd_.get(), directory_, target_);
    // rename replaces a name in one step, but needs a name to start from,
    // which an unnamed file gets only now.
    if (unnamed_) {
        if (const int error =
                nameSpare([&](const std::string& spare) { return nameUnnamedFile(fd_.get(), directory_, spare); }))
            return error;
    }
    if (replacing) {
        if (renameat(directory_, spare_.c_str(), directory_, target_.c_str()) != 0) return errno;
    } else if (const int error = renameWithoutReplacing(directory_, spare_, target_)) {
        return error;
    }
    spare_.clear();
    return 0;
}
