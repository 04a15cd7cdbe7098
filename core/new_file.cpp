#include "new_file.h"

#include <random>

#include "platform_calls.h"

NewFile::NewFile(int directory, mode_t mode)
    : directory_(directory), fd_(openUnnamedFile(directory, mode)), unnamed_(fd_.valid()) {
    if (!fd_.valid() && errno == EOPNOTSUPP)
        error_ = makeSpareName([&](const std::string& name) {
            fd_ = Descriptor(openat(directory, name.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, mode));
            return fd_.valid() ? 0 : errno;
        });
    else
        error_ = fd_.valid() ? 0 : errno;
}

NewFile::~NewFile() {
    if (!spare_.empty()) unlinkat(directory_, spare_.c_str(), 0);
}

int NewFile::makeSpareName(const std::function<int(const std::string&)>& make) {
    std::random_device random;
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        const std::string name = ".qpm-" + std::to_string(random() % 1000000000u);
        error = make(name);
        if (error == 0) spare_ = name;
    }
    return error;
}

int NewFile::takeName(const std::string& name, bool replacing) {
    // A new name: the unnamed file gets it at once, and fails if something took it.
    if (unnamed_ && !replacing) return nameUnnamedFile(fd_.get(), directory_, name);
    // rename replaces a name in one step, but needs a name to start from,
    // which an unnamed file gets only now.
    if (unnamed_) {
        if (const int error =
                makeSpareName([&](const std::string& spare) { return nameUnnamedFile(fd_.get(), directory_, spare); }))
            return error;
    }
    if (renameat(directory_, spare_.c_str(), directory_, name.c_str()) != 0) return errno;
    spare_.clear();
    return 0;
}
