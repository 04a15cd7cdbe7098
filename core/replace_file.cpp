#include "platform_calls.h"
#include "replacement_file.h"
#include "save_routes.h"

namespace {

// A call that some file systems (FAT through FUSE) do not have: the change is
// then taken as made if the file already is as asked, which the caller checks.
bool unsupported(int error) { return error == ENOSYS || error == ENOTSUP; }

bool sameOwnerAndMode(const struct stat& a, const struct stat& b) {
    return a.st_uid == b.st_uid && a.st_gid == b.st_gid && (a.st_mode & 07777) == (b.st_mode & 07777);
}

// Gives the written file the old one's owner, group, mode and attributes,
// changing only what differs; an error where it cannot carry all of them (a
// user cannot give a file away). After the bytes, since a write clears the
// set-id bits and the capabilities.
int carryOver(int fd, const struct stat& was, const Attributes& attributes) {
    struct stat now {};
    if (fstat(fd, &now) != 0) return errno;
    if ((now.st_uid != was.st_uid || now.st_gid != was.st_gid) && fchown(fd, was.st_uid, was.st_gid) != 0 &&
        !unsupported(errno))
        return errno;
    // The mode after the owner, since a change of owner clears the set-id
    // bits, and after the attributes, since an access list sets mode bits.
    if (const int error = setAttributes(fd, attributes)) return error;
    if (fstat(fd, &now) != 0) return errno;
    if ((now.st_mode & 07777) != (was.st_mode & 07777) && fchmod(fd, was.st_mode & 07777) != 0 && !unsupported(errno))
        return errno;
    if (fstat(fd, &now) != 0) return errno;
    // A user outside the file's group loses its set-group-id bit without an error.
    return sameOwnerAndMode(now, was) ? 0 : EPERM;
}

// Syncs the folder after the rename. A folder the user cannot read (EACCES)
// cannot be synced, nor can some (EINVAL): neither is a failure.
int syncFolder(int directory) {
    const Descriptor folder(openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return errno == EACCES ? 0 : errno;
    return fsync(folder.get()) == 0 || errno == EINVAL ? 0 : errno;
}

}  // namespace

Written replaceFile(const SaveTarget::Found& target, const std::string& bytes) {
    const bool replacing = target.exists;
    // The old file's attributes and flags, read through the file itself.
    Descriptor old;
    Attributes attributes;
    if (replacing) {
        if (const int error = reopenEither(target, O_RDONLY, O_WRONLY, old)) return {error};
        if (const int error = readAttributes(old.get(), attributes)) return {error};
    }
    ReplacementFile file(target.directory.get(), target.name);
    if (const int error = file.make(replacing ? 0600 : 0666)) return {error, Step::MakingNewFile};
    if (replacing) carryOwnerFlags(old.get(), file.fd());
    std::size_t written = 0;
    if (const int error = writeAll(file.fd(), bytes, written)) return {error};
    if (replacing) {
        if (const int error = carryOver(file.fd(), target.info, attributes)) return {error, Step::CarryingOver};
    }
    if (fsync(file.fd()) != 0) return {errno};
    if (const int error = stillHolds(target)) return {error};
    // A new name that something took meanwhile is a change.
    if (const int error = file.takeName(replacing))
        return {error == EEXIST && !replacing ? kFileChanged : error, Step::Renaming};
    return {syncFolder(target.directory.get()), Step::SyncingFolder};
}
