// Unix-like systems. The other platforms' forms are in files_other.cpp.

#include "platform_files.h"
#include "replace_file.h"
#include "save_target.h"
#include "write_in_place.h"

Outcome checkSaveTarget(const std::string& path) {
    SaveTarget target;
    return locateSaveTarget(path, target);
}

Outcome openForReading(QFile& file, const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return systemFailure(errno);
    if (!S_ISREG(info.st_mode)) return Outcome::failure(kNotARegularFile);
    // What is at the name can change between the look and the open.
    Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return systemFailure(errno);
    if (fstat(fd.get(), &info) != 0) return systemFailure(errno);
    if (!S_ISREG(info.st_mode)) return Outcome::failure(kNotARegularFile);
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return Outcome::failure(file.errorString().toStdString());
    static_cast<void>(std::move(fd).release());
    return Outcome::success();
}

Outcome saveFile(const std::string& path, const std::string& bytes) {
    SaveTarget target;
    if (Outcome located = locateSaveTarget(path, target); !located.ok()) return located;
    const bool exists = target.file.valid();
    // A replacement would leave the file's other names holding the old bytes,
    // and could not take the name in a folder whose names are fixed.
    if (exists && (target.info.st_nlink > 1 || folderNamesAreFixed(target.directory.get())))
        return writeInPlace(target, bytes);
    Route route = Route::Replaced;
    const Outcome replaced = replaceFile(target, bytes, route);
    return route == Route::InPlace ? writeInPlace(target, bytes) : replaced;
}
