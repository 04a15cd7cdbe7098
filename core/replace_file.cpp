#include "replace_file.h"

#include "new_file.h"

namespace {

// A call that some file systems (FAT through FUSE) do not have: the change is
// then taken as made if the file already is as asked, which the caller checks.
bool unsupported(int error) { return error == ENOSYS || error == ENOTSUP; }

bool sameOwnerAndMode(const struct stat& a, const struct stat& b) {
    return a.st_uid == b.st_uid && a.st_gid == b.st_gid && (a.st_mode & 07777) == (b.st_mode & 07777);
}

// Gives the new file the old one's owner, group, mode and attributes,
// changing only what differs; false when it cannot carry all of them (a user
// cannot give a file away).
bool carryOver(int fd, const SaveTarget& old) {
    const struct stat& was = old.info;
    struct stat now {};
    if (fstat(fd, &now) != 0) return false;
    if ((now.st_uid != was.st_uid || now.st_gid != was.st_gid) && fchown(fd, was.st_uid, was.st_gid) != 0 &&
        !unsupported(errno))
        return false;
    // The mode after the owner, since a change of owner clears the set-id
    // bits, and after the attributes, since an access list sets mode bits.
    if (!setAttributes(fd, old.attributes) || fstat(fd, &now) != 0) return false;
    if ((now.st_mode & 07777) != (was.st_mode & 07777) && fchmod(fd, was.st_mode & 07777) != 0 && !unsupported(errno))
        return false;
    // A user outside the file's group loses its set-group-id bit without an error.
    return fstat(fd, &now) == 0 && sameOwnerAndMode(now, was);
}

}  // namespace

Outcome replaceFile(const SaveTarget& target, const std::string& bytes, Route& route) {
    route = Route::Replaced;
    const int directory = target.directory.get();
    const bool replacing = target.file.valid();
    NewFile file(directory, replacing ? 0600 : 0666);
    if (const int error = file.error()) {
        // Only a refusal to make the file sends the bytes into the old one; a
        // full disk or a lack of descriptors fails the save and leaves it.
        if (replacing && (error == EACCES || error == EPERM || error == EROFS)) route = Route::InPlace;
        return systemFailure(error);
    }
    if (replacing && !carryOver(file.fd(), target)) {
        route = Route::InPlace;
        return Outcome::failure(kChanged);
    }
    int error = 0;
    writeAll(file.fd(), bytes, error);
    if (error != 0) return systemFailure(error);
    if (fsync(file.fd()) != 0) return systemFailure(errno);
    struct stat now {};
    const bool holds = fstatat(directory, target.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (holds != replacing || (replacing && !sameFile(now, target.info))) return Outcome::failure(kChanged);
    error = file.takeName(target.name, replacing);
    if (error == EEXIST && !replacing) return Outcome::failure(kChanged);
    // A name that is a mount point cannot be renamed over, but its file can be written.
    if (error == EBUSY && replacing) route = Route::InPlace;
    if (error != 0) return systemFailure(error);
    // EBADF: a folder the user cannot read; EINVAL: one that cannot be synced.
    if (fsync(directory) == 0 || errno == EBADF || errno == EINVAL) return Outcome::success();
    return Outcome::successWithCaveat(std::string("The file was written, but its folder could not be synced (") +
                                      std::strerror(errno) + "), so it may not survive a power loss");
}
