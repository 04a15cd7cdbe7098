#include "replace_file.h"

#include "new_file.h"
#include "platform_calls.h"

namespace {

// A call that some file systems (FAT through FUSE) do not have: the change is
// then taken as made if the file already is as asked, which the caller checks.
bool unsupported(int error) { return error == ENOSYS || error == ENOTSUP; }

bool sameOwnerAndMode(const struct stat& a, const struct stat& b) {
    return a.st_uid == b.st_uid && a.st_gid == b.st_gid && (a.st_mode & 07777) == (b.st_mode & 07777);
}

// Gives the written file the old one's owner, group, mode and attributes,
// changing only what differs; false when it cannot carry all of them (a user
// cannot give a file away). After the bytes, since a write clears the
// set-id bits and the capabilities.
bool carryOver(int fd, const struct stat& was, const Attributes& attributes) {
    struct stat now {};
    if (fstat(fd, &now) != 0) return false;
    if ((now.st_uid != was.st_uid || now.st_gid != was.st_gid) && fchown(fd, was.st_uid, was.st_gid) != 0 &&
        !unsupported(errno))
        return false;
    // The mode after the owner, since a change of owner clears the set-id
    // bits, and after the attributes, since an access list sets mode bits.
    if (!setAttributes(fd, attributes) || fstat(fd, &now) != 0) return false;
    if ((now.st_mode & 07777) != (was.st_mode & 07777) && fchmod(fd, was.st_mode & 07777) != 0 && !unsupported(errno))
        return false;
    // A user outside the file's group loses its set-group-id bit without an error.
    return fstat(fd, &now) == 0 && sameOwnerAndMode(now, was);
}

}  // namespace

Replacement replaceFile(const SaveTarget::Found& target, const std::string& bytes) {
    const int directory = target.directory.get();
    const bool replacing = target.exists;
    // The old file's attributes and flags, read through the file itself.
    Attributes attributes;
    const Descriptor old = replacing ? reopenEither(target, O_RDONLY, O_WRONLY) : Descriptor();
    if (replacing && (!old.valid() || !readAttributes(old.get(), attributes))) return {systemFailure(errno)};

    NewFile file(directory, target.name, replacing ? 0600 : 0666);
    if (const int error = file.error()) {
        // Only a refusal to make the file sends the bytes into the old one; a
        // full disk or a lack of descriptors fails the save and leaves it.
        const bool refused = replacing && (error == EACCES || error == EPERM || error == EROFS);
        return {systemFailure(error), refused ? "the folder takes no new file" : nullptr};
    }
    if (replacing) carryOwnerFlags(old.get(), file.fd());
    int error = 0;
    writeAll(file.fd(), bytes, error);
    if (error != 0) return {systemFailure(error)};
    if (replacing && !carryOver(file.fd(), target.info, attributes))
        return {Outcome::failure(kChanged), "a new file cannot carry its owner, group, mode or attributes"};
    if (fsync(file.fd()) != 0) return {systemFailure(errno)};
    if (const int changed = stillHolds(target)) return {systemFailure(changed)};
    error = file.takeName(replacing);
    if (error == EEXIST && !replacing) return {Outcome::failure(kChanged)};
    // A name that is a mount point cannot be renamed over, but its file can be written.
    if (error != 0) return {systemFailure(error), error == EBUSY && replacing ? "the name is a mount point" : nullptr};
    // EACCES: a folder the user cannot read; EINVAL: one that cannot be synced.
    const Descriptor folder(openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid() ? fsync(folder.get()) == 0 || errno == EINVAL : errno == EACCES) return {Outcome::success()};
    return {Outcome::successWithCaveat(std::string("The file was written, but its folder could not be synced (") +
                                       std::strerror(errno) + "), so it may not survive a power loss")};
}
