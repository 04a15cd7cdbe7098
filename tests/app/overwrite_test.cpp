// Saving over a name that already holds something, as root and as an
// unprivileged user, for both writers. Each row says what must lie on disk
// afterwards (bytes, inode and links, owner, group, mode, extended attributes)
// and what the user is shown. Needs root to make other users' files, device
// nodes, mounts and append-only files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "accounts.h"
#include "child_findings.h"
#include "kernel_setting.h"
#include "process_signals.h"
#include "row_names.h"
#include "save_harness.h"

namespace fs = std::filesystem;

namespace {

enum class Saver { Root, Unprivileged };
// What becomes of the inode of the saved file: replaced through a new file,
// written in place, or never there before.
enum class Inode { Replaced, Kept, New };
// Where the work directory lies: on the test's file system, or on a small
// file system of its own that is filled up after the scene is built.
enum class Room { Ample, NoFreeBlock, NoFreeInode };
// The calls that fail in the saving process: with EIO, as on a failing disk;
// reserving room with EOPNOTSUPP and changing owners with ENOSYS, as on file
// systems without them.
enum class Fails { Nothing, Sync, Write, Reserve, Chown };

// A row, its fields set by name through row() below.
struct OverwriteCase {
    const char* what = "";
    Saver saver = Saver::Root;
    Scene scene;
    bool asks = false;                 // the overwrite question comes first
    const char* reason = "";           // empty: saved; otherwise the reason line of "Saving failed"
    std::vector<const char*> changed;  // the names that hold the new bytes afterwards (extension added)
    Inode inode = Inode::Kept;         // of the first changed name
    bool limitFileSize = false;        // saved under a 100-byte file size limit
    mode_t modeLost = 0;               // mode bits the system clears when the file is written
    Room room = Room::Ample;
    Fails fails = Fails::Nothing;
    const char* switchedOn = nullptr;   // a kernel setting held at 1 through the row
    const char* switchedOff = nullptr;  // a kernel setting held at 0 through the row
    // While the question is on screen, another user renames swapFrom over
    // swapTo (names with the extension added).
    const char* swapFrom = nullptr;
    const char* swapTo = nullptr;
    bool inRootFolder = false;  // saved by a process whose root folder is work
};

using Setter = std::function<void(OverwriteCase&)>;

// A row whose fields are set by name on top of the defaults: nothing is
// asked, the save succeeds and no file changes.
OverwriteCase row(const char* what, Saver saver, Scene scene, const Setter& set) {
    OverwriteCase row;
    row.what = what;
    row.saver = saver;
    row.scene = std::move(scene);
    set(row);
    return row;
}

// The outcomes of the table below.

// The question, then a new file in the old picture's place.
void replacesPicture(OverwriteCase& r) {
    r.asks = true;
    r.changed = {"picture"};
    r.inode = Inode::Replaced;
}
// The question, then the new bytes in the old picture itself.
void writesPictureInPlace(OverwriteCase& r) {
    r.asks = true;
    r.changed = {"picture"};
}
// The question, then the new bytes in the picture and its second name.
void writesBothNames(OverwriteCase& r) {
    r.asks = true;
    r.changed = {"picture", "copy"};
}
// Refused before the question with reason.
Setter refused(const char* reason) {
    return [reason](OverwriteCase& r) { r.reason = reason; };
}
// The question, then a failure with reason that leaves every file as it was.
// more sets what else differs from the defaults.
Setter failsAfterQuestion(const char* reason, const Setter& more = nullptr) {
    return [reason, more](OverwriteCase& r) {
        r.asks = true;
        r.reason = reason;
        if (more) more(r);
    };
}

// Sets or clears a file's or folder's flag (append-only, immutable); false
// where the file system has none.
bool setFlag(const fs::path& path, int flag, bool on) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    int flags = 0;
    const bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags = on ? flags | flag : flags & ~flag, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (fd >= 0) close(fd);
    return done;
}

// A file's chattr flags; 0 for a link or where there are none.
int flagsOf(const fs::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    int flags = 0;
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = 0;
    if (fd >= 0) close(fd);
    return flags;
}

// A POSIX access list in the kernel's form: version 2, then tag, permissions
// and id of each entry, sorted by tag.
std::string accessList(uid_t user) {
    const struct {
        std::uint16_t tag, perm;
        std::uint32_t id;
    } entries[] = {{0x01, 7, ~0u}, {0x02, 7, user}, {0x04, 5, ~0u}, {0x10, 7, ~0u}, {0x20, 5, ~0u}};
    std::string list = {2, 0, 0, 0};
    for (const auto& e : entries)
        for (const std::uint32_t value : {std::uint32_t(e.tag | e.perm << 16), e.id})
            for (int shift = 0; shift < 32; shift += 8) list += char(value >> shift & 0xFF);
    return list;
}

const Account kUser = nobody();

// The scenes of the table below.

// One old file named picture.
Scene picture(uid_t uid = 0, gid_t gid = 0, mode_t mode = 0644, std::size_t size = kPatternFileSize) {
    return [=](const fs::path& work, const std::string& ext, std::string&) {
        oldFile(work, "picture" + ext, uid, gid, mode, size);
        return "picture" + ext;
    };
}

// One old file with two hard links, picture and copy.
Scene pictureAndCopy(uid_t uid = 0, gid_t gid = 0, mode_t mode = 0644, std::size_t size = kPatternFileSize) {
    return [=](const fs::path& work, const std::string& ext, std::string&) {
        fs::create_hard_link(oldFile(work, "picture" + ext, uid, gid, mode, size), work / ("copy" + ext));
        return "picture" + ext;
    };
}

// The scene in a directory that the unprivileged user owns.
Scene inUsersDirectory(const Scene& scene) {
    return [scene](const fs::path& work, const std::string& ext, std::string& skip) {
        own(work, kUser.uid, kUser.gid, 0755);
        return scene(work, ext, skip);
    };
}

// The scene, then the folder's owner and mode set.
Scene inFolderOf(uid_t uid, gid_t gid, mode_t mode, const Scene& scene) {
    return [=](const fs::path& work, const std::string& ext, std::string& skip) {
        own(work, uid, gid, mode);
        return scene(work, ext, skip);
    };
}

// Root's old picture in a folder whose names cannot change: the flag is set
// on work once the file is there.
Scene inFlaggedFolder(int flag) {
    return [flag](const fs::path& work, const std::string& ext, std::string& skip) {
        oldFile(work, "picture" + ext);
        if (!setFlag(work, flag, true))
            skip = std::string("the test file system has no such folder flag: ") + std::strerror(errno);
        return "picture" + ext;
    };
}

// A copy of the null device at name.
void nullDevice(const fs::path& path, std::string& skip) {
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        skip = std::string("no device node can be made here: ") + std::strerror(errno);
}

// A link whose text, length bytes long, names target through "./" steps.
void linkOfLength(const fs::path& at, const std::string& target, std::size_t length) {
    std::string text = target;
    while (text.size() + 2 <= length) text = "./" + text;
    if (text.size() != length) text = "." + std::string(length - text.size() - 1, '/') + text.substr(1);
    fs::create_symlink(text, at);
}

// A link, its text length bytes long, to an old picture.
Scene linkToPictureOfLength(std::size_t length) {
    return [length](const fs::path& work, const std::string& ext, std::string&) {
        oldFile(work, "picture" + ext);
        linkOfLength(work / ("link" + ext), "picture" + ext, length);
        return "link" + ext;
    };
}

// Another user's link in a sticky world-writable folder to a name not yet
// there in root's private folder.
std::string plantedLinkToNewName(const fs::path& work, const std::string& ext, std::string&) {
    own(work, 0, 0, 01777);
    fs::create_directory(work / "private");
    own(work / "private", 0, 0, 0700);
    fs::create_symlink(work / "private" / ("planted" + ext), work / ("picture" + ext));
    if (lchown((work / ("picture" + ext)).c_str(), kUser.uid, kUser.gid) != 0) ADD_FAILURE() << "no link";
    return "picture" + ext;
}

// vfs_cap_data, revision 2: cap_net_raw, permitted and effective.
const std::string kNetRawCapability = {1, 0, 0, 2, 0, 0x20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Root's old picture with cap_net_raw, and with a second hard link if asked.
Scene withCapability(bool secondLink) {
    return [secondLink](const fs::path& work, const std::string& ext, std::string& skip) {
        const fs::path path = oldFile(work, "picture" + ext, 0, 0, 0755);
        if (secondLink) fs::create_hard_link(path, work / ("copy" + ext));
        if (setxattr(path.c_str(), "security.capability", kNetRawCapability.data(), kNetRawCapability.size(), 0))
            skip = std::string("the test file system takes no capabilities: ") + std::strerror(errno);
        return "picture" + ext;
    };
}

// Root's old picture, and swap for another user to rename over it while the
// question is asked; making swap is left to more.
Scene pictureAndSwap(const Scene& picture,
                     const std::function<void(const fs::path& swap, const std::string& ext)>& more) {
    return [=](const fs::path& work, const std::string& ext, std::string& skip) {
        const std::string name = picture(work, ext, skip);
        more(work / ("swap" + ext), ext);
        return name;
    };
}

// Refused after the question: swap renamed over the picture in the meantime.
void swappedDuringQuestion(OverwriteCase& r) {
    failsAfterQuestion("The file changed while it was being saved.")(r);
    r.swapFrom = "swap";
    r.swapTo = "picture";
}

// A bind mount of from onto to; a reason in skip where none can be made.
void bindMount(const fs::path& from, const fs::path& to, std::string& skip, unsigned long more = 0) {
    if (mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        (more && mount(nullptr, to.c_str(), nullptr, MS_REMOUNT | MS_BIND | more, nullptr) != 0))
        skip = std::string("no bind mount can be made here: ") + std::strerror(errno);
}

const std::vector<OverwriteCase> kCases = {
    row("another user's file of another group, saved by root", Saver::Root, picture(kUser.uid, kUser.gid, 0664),
        replacesPicture),
    row("a set-group-id file, saved by root", Saver::Root, picture(0, kUser.gid, 02664), replacesPicture),
    row(
        "a file with an extended attribute, saved by root", Saver::Root,
        [](const fs::path& work, const std::string& ext, std::string& skip) {
            const fs::path path = oldFile(work, "picture" + ext);
            if (setxattr(path.c_str(), "user.origin", "kept", 4, 0) != 0)
                skip = std::string("the test file system takes no user extended attributes: ") + std::strerror(errno);
            return "picture" + ext;
        },
        replacesPicture),
    row("a file with two hard links, saved by root", Saver::Root, pictureAndCopy(), writesBothNames),
    row(
        "a named pipe", Saver::Root,
        [](const fs::path& work, const std::string& ext, std::string&) {
            if (mkfifo((work / ("picture" + ext)).c_str(), 0666) != 0) ADD_FAILURE() << "no pipe";
            return "picture" + ext;
        },
        refused("This is not a regular file.")),
    row(
        "a copy of the null device", Saver::Root,
        [](const fs::path& work, const std::string& ext, std::string& skip) {
            nullDevice(work / ("picture" + ext), skip);
            return "picture" + ext;
        },
        refused("This is not a regular file.")),
    row(
        "a link to a device node", Saver::Root,
        [](const fs::path& work, const std::string& ext, std::string& skip) {
            nullDevice(work / "device", skip);
            fs::create_symlink("device", work / ("picture" + ext));
            return "picture" + ext;
        },
        refused("This is not a regular file.")),
    row(
        "a loop of links", Saver::Root,
        [](const fs::path& work, const std::string& ext, std::string&) {
            fs::create_symlink("other" + ext, work / ("picture" + ext));
            fs::create_symlink("picture" + ext, work / ("other" + ext));
            return "picture" + ext;
        },
        refused("Too many levels of symbolic links.")),
    // The kernel finds nothing through it, and the save follows no link
    // where the kernel found nothing.
    row(
        "a dangling link", Saver::Root,
        [](const fs::path& work, const std::string& ext, std::string&) {
            fs::create_symlink("real" + ext, work / ("picture" + ext));
            return "picture" + ext;
        },
        refused("No such file or directory.")),
    row("a file under a file size limit", Saver::Root, picture(kUser.uid, kUser.gid, 0640),
        failsAfterQuestion("File too large.", [](OverwriteCase& r) { r.limitFileSize = true; })),
    row("another user's group-writable file under a file size limit", Saver::Unprivileged,
        inUsersDirectory(picture(0, kUser.gid, 0664)),
        failsAfterQuestion("File too large.", [](OverwriteCase& r) { r.limitFileSize = true; })),
    // The old file takes fewer blocks than the new bytes need.
    row(
        "another user's group-writable file on a full file system", Saver::Unprivileged,
        [](const fs::path& work, const std::string& ext, std::string& skip) {
            return inUsersDirectory(picture(0, kUser.gid, 0664, ext == ".png" ? 2000 : 1000))(work, ext, skip);
        },
        failsAfterQuestion("No space left on device.", [](OverwriteCase& r) { r.room = Room::NoFreeBlock; })),
    row("the user's own file on a file system with no free inode", Saver::Unprivileged,
        inUsersDirectory(picture(kUser.uid, kUser.gid, 0644)),
        failsAfterQuestion("No space left on device.", [](OverwriteCase& r) { r.room = Room::NoFreeInode; })),
    row("the user's file with two hard links, longer than the new one", Saver::Unprivileged,
        inUsersDirectory(pictureAndCopy(kUser.uid, kUser.gid, 0644, 400000)), writesBothNames),
    row(
        "an append-only file, saved by root", Saver::Root,
        [](const fs::path& work, const std::string& ext, std::string& skip) {
            if (!setFlag(oldFile(work, "picture" + ext), FS_APPEND_FL, true))
                skip = std::string("the test file system has no append-only files: ") + std::strerror(errno);
            return "picture" + ext;
        },
        refused("Operation not permitted.")),
    row("a file whose sync fails, saved by root", Saver::Root, picture(),
        failsAfterQuestion("Input/output error.", [](OverwriteCase& r) { r.fails = Fails::Sync; })),
    // Written in place: the bytes are there, but may not be on the disk.
    row("a file with two hard links whose sync fails, saved by root", Saver::Root, pictureAndCopy(),
        failsAfterQuestion("Input/output error. The file may be damaged; a later save writes it whole.",
                           [](OverwriteCase& r) {
                               r.changed = {"picture", "copy"};
                               r.fails = Fails::Sync;
                           })),
    // The old file keeps every byte: nothing is cut before the first write.
    row("a file with two hard links whose first write fails, saved by root", Saver::Root,
        pictureAndCopy(0, 0, 0644, 400000),
        failsAfterQuestion("Input/output error.", [](OverwriteCase& r) { r.fails = Fails::Write; })),
    row("a file in an append-only folder, saved by root", Saver::Root, inFlaggedFolder(FS_APPEND_FL),
        writesPictureInPlace),
    row("a file in an immutable folder, saved by root", Saver::Root, inFlaggedFolder(FS_IMMUTABLE_FL),
        writesPictureInPlace),
    // Not asked about: the file cannot be written.
    row(
        "a file in a read-only mounted folder, saved by root", Saver::Root,
        [](const fs::path& work, const std::string& ext, std::string& skip) {
            fs::create_directory(work / "folder");
            oldFile(work, "folder/picture" + ext);
            bindMount(work / "folder", work / "folder", skip, MS_RDONLY);
            return "folder/picture" + ext;
        },
        refused("Read-only file system.")),
    // The usual container set-up: the file's own mount is writable.
    row(
        "a writable file bind-mounted into a read-only folder, saved by root", Saver::Root,
        [](const fs::path& work, const std::string& ext, std::string& skip) {
            const fs::path folder = work / "folder";
            fs::create_directory(folder);
            oldFile(work, "folder/picture" + ext);
            const fs::path source = oldFile(work, "source" + ext);
            bindMount(folder, folder, skip, MS_RDONLY);
            if (skip.empty()) bindMount(source, folder / ("picture" + ext), skip);
            return "folder/picture" + ext;
        },
        [](OverwriteCase& r) {
            r.asks = true;
            r.changed = {"source", "folder/picture"};
        }),
    row(
        "a link planted by another user in a sticky folder, to root's private file, saved by root", Saver::Root,
        [](const fs::path& work, const std::string& ext, std::string&) {
            own(work, 0, 0, 01777);
            fs::create_directory(work / "private");
            own(work / "private", 0, 0, 0700);
            oldFile(work, "private/secret" + ext, 0, 0, 0600);
            fs::create_symlink(work / "private" / ("secret" + ext), work / ("picture" + ext));
            if (lchown((work / ("picture" + ext)).c_str(), kUser.uid, kUser.gid) != 0) ADD_FAILURE() << "no link";
            return "picture" + ext;
        },
        [](OverwriteCase& r) {
            r.reason = "Permission denied.";
            // The kernel refuses to follow a link in a sticky world-writable
            // folder whose owner is neither the follower nor the folder's
            // owner, as the distributions set it.
            r.switchedOn = "fs/protected_symlinks";
        }),
    row(
        "a new file, saved by root", Saver::Root,
        [](const fs::path&, const std::string& ext, std::string&) { return "picture" + ext; },
        [](OverwriteCase& r) {
            r.changed = {"picture"};
            r.inode = Inode::New;
        }),
    // The new file would take the directory's access list the old one lacks.
    row(
        "a file in a directory with a default access list, saved by root", Saver::Root,
        [](const fs::path& work, const std::string& ext, std::string& skip) {
            oldFile(work, "picture" + ext);
            const std::string list = accessList(kUser.uid);
            if (setxattr(work.c_str(), "system.posix_acl_default", list.data(), list.size(), 0) != 0)
                skip = std::string("the test file system takes no access lists: ") + std::strerror(errno);
            return "picture" + ext;
        },
        replacesPicture),
    // The name cannot be renamed over, but the file mounted there can be written.
    row(
        "a file that is a bind-mount point, saved by root", Saver::Root,
        [](const fs::path& work, const std::string& ext, std::string& skip) {
            oldFile(work, "picture" + ext);
            bindMount(oldFile(work, "source" + ext), work / ("picture" + ext), skip);
            return "picture" + ext;
        },
        [](OverwriteCase& r) {
            r.asks = true;
            r.changed = {"picture", "source"};
        }),
    row("another user's group-writable file", Saver::Unprivileged, inUsersDirectory(picture(0, kUser.gid, 0664)),
        writesPictureInPlace),
    row("a set-group-id file of the user's group", Saver::Unprivileged,
        inUsersDirectory(picture(kUser.uid, kUser.gid, 02664)), replacesPicture),
    // The file keeps its group; the kernel clears the set-group-id bit of a
    // file written by someone outside its group, whoever writes it.
    row("the user's set-group-id file of a group the user is not in", Saver::Unprivileged,
        inUsersDirectory(picture(kUser.uid, 0, 02664)),
        [](OverwriteCase& r) {
            writesPictureInPlace(r);
            r.modeLost = S_ISGID;
        }),
    row("the user's file with two hard links", Saver::Unprivileged,
        inUsersDirectory(pictureAndCopy(kUser.uid, kUser.gid, 0644)), writesBothNames),
    row("a writable file in a directory the user cannot write", Saver::Unprivileged,
        inFolderOf(0, 0, 0755, picture(kUser.uid, kUser.gid, 0644)), writesPictureInPlace),
    row("another user's writable file in a sticky directory", Saver::Unprivileged,
        inFolderOf(0, 0, 01777, picture(0, 0, 0666)), writesPictureInPlace),
    // Not asked about: the file cannot be written.
    row("another user's read-only file in the user's directory", Saver::Unprivileged,
        inUsersDirectory(picture(0, 0, 0644)), refused("Permission denied.")),
    row("the user's own read-only file", Saver::Unprivileged, inUsersDirectory(picture(kUser.uid, kUser.gid, 0444)),
        refused("Permission denied.")),
    row("a write-only file of the user's group", Saver::Unprivileged, inUsersDirectory(picture(0, kUser.gid, 0620)),
        writesPictureInPlace),
    // Nothing to sync the folder through, which is no failure of the save.
    row("the user's file in the user's folder that only the user may write and search", Saver::Unprivileged,
        inFolderOf(kUser.uid, kUser.gid, 0300, picture(kUser.uid, kUser.gid, 0644)), replacesPicture),
    row("a file swapped for a link to root's private file while the question is asked, in a group folder",
        Saver::Root,
        inFolderOf(0, kUser.gid, 02775,
                   pictureAndSwap(picture(kUser.uid, kUser.gid, 0664),
                                  [](const fs::path& swap, const std::string& ext) {
                                      const fs::path work = swap.parent_path();
                                      fs::create_directory(work / "private");
                                      own(work / "private", 0, 0, 0700);
                                      fs::create_symlink(oldFile(work, "private/secret" + ext, 0, 0, 0640), swap);
                                  })),
        swappedDuringQuestion),
    row("a file swapped for a named pipe while the question is asked", Saver::Root,
        pictureAndSwap(picture(),
                       [](const fs::path& swap, const std::string&) {
                           if (mkfifo(swap.c_str(), 0666) != 0) ADD_FAILURE() << "no pipe";
                       }),
        swappedDuringQuestion),
    row("a file with two hard links swapped for another file while the question is asked", Saver::Root,
        pictureAndSwap(pictureAndCopy(),
                       [](const fs::path& swap, const std::string&) {
                           oldFile(swap.parent_path(), swap.filename(), kUser.uid, kUser.gid, 0644);
                       }),
        swappedDuringQuestion),
    // The kernel would follow it (its protection is off) and finds nothing
    // behind it; the save follows no such link either.
    row("a link to a new name in root's private folder, planted by another user in a sticky folder", Saver::Root,
        plantedLinkToNewName,
        [](OverwriteCase& r) {
            r.reason = "No such file or directory.";
            r.switchedOff = "fs/protected_symlinks";
        }),
    // The kernel's protection refuses to follow it at all.
    row("a link to a new name in root's private folder, planted by another user in a sticky folder, protected",
        Saver::Root, plantedLinkToNewName,
        [](OverwriteCase& r) {
            r.reason = "Permission denied.";
            r.switchedOn = "fs/protected_symlinks";
        }),
    row("the user's own set-user-id file", Saver::Unprivileged, inUsersDirectory(picture(kUser.uid, kUser.gid, 04755)),
        replacesPicture),
    // Written in place, which the kernel's write takes the bit from.
    row("the user's set-group-id file of the user's group with two hard links", Saver::Unprivileged,
        inUsersDirectory(pictureAndCopy(kUser.uid, kUser.gid, 02775)), writesBothNames),
    row("a file with capabilities, saved by root", Saver::Root, withCapability(false), replacesPicture),
    row("a file with capabilities and two hard links, saved by root", Saver::Root, withCapability(true),
        writesBothNames),
    row(
        "a file without dumps and access times, saved by root", Saver::Root,
        [](const fs::path& work, const std::string& ext, std::string& skip) {
            if (!setFlag(oldFile(work, "picture" + ext), FS_NODUMP_FL | FS_NOATIME_FL, true))
                skip = std::string("the test file system has no such flags: ") + std::strerror(errno);
            return "picture" + ext;
        },
        replacesPicture),
    // Each text is short, but joined they would be longer than PATH_MAX.
    row(
        "a chain of 25 relative links", Saver::Root,
        [](const fs::path& work, const std::string& ext, std::string&) {
            oldFile(work, "picture" + ext);
            for (int link = 1; link <= 25; ++link)
                linkOfLength(work / ("link" + std::to_string(link) + ext),
                             (link == 25 ? "picture" : "link" + std::to_string(link + 1)) + ext, 200);
            return "link1" + ext;
        },
        replacesPicture),
    row("a link whose text is 256 bytes long", Saver::Root, linkToPictureOfLength(256), replacesPicture),
    row("a link whose text is 300 bytes long", Saver::Root, linkToPictureOfLength(300), replacesPicture),
    row("a file straight in the root folder, saved by root", Saver::Root, picture(),
        [](OverwriteCase& r) {
            replacesPicture(r);
            r.inRootFolder = true;
        }),
    row("a file with two hard links where room cannot be reserved, saved by root", Saver::Root, pictureAndCopy(),
        [](OverwriteCase& r) {
            writesBothNames(r);
            r.fails = Fails::Reserve;
        }),
    // Its flag is read through the O_PATH descriptor, which is all the user
    // can open there: written in place, and no copy is left that only root
    // could remove.
    row(
        "the user's file in the user's append-only folder that the user may write and search but not read",
        Saver::Unprivileged,
        [](const fs::path& work, const std::string& ext, std::string& skip) {
            oldFile(work, "picture" + ext, kUser.uid, kUser.gid, 0644);
            own(work, kUser.uid, kUser.gid, 0300);
            if (!setFlag(work, FS_APPEND_FL, true))
                skip = std::string("the test file system has no such folder flag: ") + std::strerror(errno);
            return "picture" + ext;
        },
        writesPictureInPlace),
    // The new file would be root's: the old one is written itself.
    row("another user's file where owners cannot be changed, saved by root", Saver::Root,
        picture(kUser.uid, kUser.gid, 0644),
        [](OverwriteCase& r) {
            writesPictureInPlace(r);
            r.fails = Fails::Chown;
        }),
};

// What a file is, apart from its bytes; links are not followed.
struct Identity {
    ino_t inode;
    uid_t owner;
    gid_t group;
    mode_t mode;  // with the file type
    nlink_t links;
    dev_t device;
    int flags;  // chattr's
    std::map<std::string, std::string> attributes;
};

std::string describe(const Identity& id) {
    std::string text = "inode " + std::to_string(id.inode) + ", owner " + std::to_string(id.owner) + ", group " +
                       std::to_string(id.group) + ", mode " + std::to_string(id.mode) + ", links " +
                       std::to_string(id.links) + ", device " + std::to_string(id.device) + ", flags " +
                       std::to_string(id.flags);
    for (const auto& [name, value] : id.attributes) text += ", " + name + "=" + value;
    return text;
}

std::map<std::string, std::string> attributesOf(const fs::path& path) {
    std::map<std::string, std::string> attributes;
    char names[4096];
    const ssize_t listed = llistxattr(path.c_str(), names, sizeof names);
    for (const char* name = names; listed > 0 && name < names + listed; name += std::strlen(name) + 1) {
        char value[256];
        const ssize_t got = lgetxattr(path.c_str(), name, value, sizeof value);
        attributes[name] = got < 0 ? "?" : std::string(value, static_cast<std::size_t>(got));
    }
    return attributes;
}

// The work directory itself as "." and every entry below it.
std::map<std::string, Identity> identities(const fs::path& work) {
    std::map<std::string, Identity> all;
    const auto add = [&](const fs::path& path, const std::string& name) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) return;
        all[name] = {info.st_ino,   info.st_uid,  info.st_gid,   info.st_mode,
                     info.st_nlink, info.st_rdev, flagsOf(path), attributesOf(path)};
    };
    add(work, ".");
    for (const auto& entry : fs::directory_iterator(work)) add(entry.path(), entry.path().filename().string());
    return all;
}

// Makes every fsync and fdatasync, or every positioned write (the child's
// findings go out through write), of this process fail with EIO from now on.
bool failEvery(Fails calls) {
    struct Failing {
        long first, second;
        int error;
    };
    const Failing failing = calls == Fails::Sync      ? Failing{SYS_fsync, SYS_fdatasync, EIO}
                            : calls == Fails::Write   ? Failing{SYS_pwrite64, SYS_pwritev, EIO}
                            : calls == Fails::Reserve ? Failing{SYS_fallocate, SYS_fallocate, EOPNOTSUPP}
                                                      : Failing{SYS_fchown, SYS_fchownat, ENOSYS};
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(failing.first), 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(failing.second), 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<__u32>(failing.error)),
    };
    const sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// Saves in a child process as the row's user, under the row's limits, with
// the signal disposition the editor sets; gives what the child found wrong.
std::string saveInChild(const fs::path& work, const fs::path& path, const OverwriteCase& row,
                        const std::string& extension) {
    return findingsOfChild([&] {
        std::string problems;
        ignoreFileSizeSignal();
        fs::path saved = path;
        if (row.inRootFolder) {
            if (chroot(work.c_str()) != 0 || chdir("/") != 0) return std::string("cannot change the root folder; ");
            saved = "/" / path.lexically_relative(work);
        }
        if (row.fails != Fails::Nothing && !failEvery(row.fails)) problems = "cannot make the calls fail; ";
        if (row.saver == Saver::Unprivileged && !becomeUser(kUser)) problems = "cannot become the unprivileged user; ";
        const rlimit limit{100, 100};
        if (row.limitFileSize && setrlimit(RLIMIT_FSIZE, &limit) != 0) problems += "no file size limit; ";
        if (!problems.empty()) return problems;
        Session session;
        if (row.swapFrom)
            session.ui.whileAsked = [&] {
                const fs::path folder = saved.parent_path();
                if (rename((folder / (row.swapFrom + extension)).c_str(), (folder / (row.swapTo + extension)).c_str()))
                    ADD_FAILURE() << "cannot swap";
            };
        session.save(saved);
        return session.shownProblems(saved, row.asks, row.reason);
    });
}

void PrintTo(const OverwriteCase& row, std::ostream* out) { *out << row.what; }

// One row with one writer.
class OverwriteTest : public ::testing::TestWithParam<std::tuple<OverwriteCase, Writer>> {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to make other users' files and device nodes";
    }
};

// Undoes what a scene did that would keep its directory from being removed:
// mounts, the innermost first, and flags.
struct SceneCleanup {
    fs::path work;
    bool mounted = false;
    ~SceneCleanup() {
        setFlag(work, FS_APPEND_FL | FS_IMMUTABLE_FL, false);
        std::error_code ignored;
        std::vector<fs::path> entries;
        for (const auto& entry : fs::recursive_directory_iterator(work, ignored)) entries.push_back(entry.path());
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            umount2(entry->c_str(), MNT_DETACH);
            setFlag(*entry, FS_APPEND_FL, false);
        }
        if (mounted) umount2(work.c_str(), MNT_DETACH);
    }
};

TEST_P(OverwriteTest, LeavesTheFileWhatItWasAndTellsTheUser) {
    const auto& [row, writer] = GetParam();
    const TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));  // the unprivileged user must reach work
    const fs::path work = dir / "work";
    fs::create_directory(work);
    SceneCleanup cleanup{work};
    std::optional<KernelSetting> setting;
    if (row.switchedOn || row.switchedOff) {
        setting.emplace(row.switchedOn ? row.switchedOn : row.switchedOff, row.switchedOn ? "1" : "0");
        ASSERT_EQ(setting->problem(), "");
    }
    if (row.room != Room::Ample) {
        cleanup.mounted = mountSmallFileSystem(dir / "small.img", work, 16);
        if (!cleanup.mounted) GTEST_SKIP() << "no small ext4 file system can be mounted here";
    }
    std::string skip;
    const fs::path path = work / row.scene(work, writer.extension, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    if (row.room == Room::NoFreeInode) fillInodes(work);
    if (row.room == Room::NoFreeBlock) {
        ASSERT_TRUE(fillBlocks(work)) << "cannot fill the file system";
    }
    const Tree treeBefore = snapshotTree(work);
    const std::map<std::string, Identity> before = identities(work);

    EXPECT_EQ(saveInChild(work, path, row, writer.extension), "");

    Tree expectedTree = treeBefore;
    std::map<std::string, Identity> expected = before;
    if (row.swapFrom) {
        const std::string from = row.swapFrom + writer.extension, to = row.swapTo + writer.extension;
        // The file renamed over loses that name.
        for (auto& [name, identity] : expected)
            if (name != to && identity.inode == expected[to].inode) --identity.links;
        expectedTree[to] = expectedTree[from];
        expected[to] = expected[from];
        expectedTree.erase(from);
        expected.erase(from);
    }
    const std::map<std::string, Identity> after = identities(work);
    for (const char* changed : row.changed) {
        const std::string name = changed + writer.extension;
        const Bytes written = readBytes(work / name);
        EXPECT_EQ(contentProblems(writer, written), "") << name;
        expectedTree[name] = fileEntry(written);
    }
    if (!row.changed.empty()) {
        const std::string name = row.changed[0] + writer.extension;
        ASSERT_EQ(after.count(name), 1u) << name << " is missing";
        const Identity& now = after.at(name);
        switch (row.inode) {
            case Inode::Replaced:
                EXPECT_NE(now.inode, before.at(name).inode) << "the file was not replaced";
                expected[name].inode = now.inode;
                break;
            case Inode::Kept:
                expected[name].mode &= ~row.modeLost;
                break;
            case Inode::New: {
                EXPECT_EQ(now.owner, row.saver == Saver::Root ? 0u : kUser.uid);
                const mode_t mask = umask(0);
                umask(mask);
                EXPECT_EQ(now.mode & 07777, 0666 & ~mask) << "a new file takes the umask's mode";
                expected[name] = now;
                break;
            }
        }
    }
    EXPECT_EQ(treeDifference(expectedTree, snapshotTree(work)), "");
    for (const auto& [name, identity] : expected) {
        const auto found = after.find(name);
        ASSERT_NE(found, after.end()) << name << " is gone";
        EXPECT_EQ(describe(found->second), describe(identity)) << name;
    }
    EXPECT_EQ(after.size(), expected.size()) << "stray files left";
}

INSTANTIATE_TEST_SUITE_P(Rows, OverwriteTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kWriters)),
                         rowAndWriterName<OverwriteCase>);

// A file of an overlay's lower layer is copied up to the upper layer when it
// is first opened for writing, which gives it a new inode there. One with
// two hard links is written in place, and the copied-up file is still the
// file the save found: the save succeeds and the name holds the new bytes.
// Another lower file renamed over the name while the question is asked is a
// change all the same.
struct OverlayCase {
    const char* what;
    bool swapped;  // swap, a lower file, is renamed over picture while the question is asked
};

const OverlayCase kOverlayCases[] = {
    {"a lower file with two hard links", false},
    {"a lower file with two hard links swapped for another lower file while the question is asked", true},
};

void PrintTo(const OverlayCase& row, std::ostream* out) { *out << row.what; }

class OverlayTest : public ::testing::TestWithParam<std::tuple<OverlayCase, Writer>> {};

TEST_P(OverlayTest, SavesTheFileFoundAndNoOther) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount an overlay";
    const auto& [row, writer] = GetParam();
    const TempDir dir;
    // The layers on a tmpfs of their own, whatever file system holds the
    // temporary folder (an overlay there could not be an upper layer).
    const fs::path layers = dir / "layers", merged = dir / "merged";
    fs::create_directories(layers);
    fs::create_directories(merged);
    if (mount("tmpfs", layers.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    const Unmount unmount{{layers, merged}};
    for (const char* layer : {"lower", "upper", "scratch"}) fs::create_directory(layers / layer);
    const std::string name = "picture" + writer.extension, copy = "copy" + writer.extension,
                      swap = "swap" + writer.extension;
    fs::create_hard_link(oldFile(layers / "lower", name), layers / "lower" / copy);
    const Bytes swapBytes(kPatternFileSize, 4);
    if (row.swapped) writeBytes(layers / "lower" / swap, swapBytes);
    const std::string options = "lowerdir=" + (layers / "lower").string() + ",upperdir=" + (layers / "upper").string() +
                                ",workdir=" + (layers / "scratch").string();
    if (mount("overlay", merged.c_str(), "overlay", 0, options.c_str()) != 0)
        GTEST_SKIP() << "no overlay can be mounted here: " << std::strerror(errno);

    Session session;
    if (row.swapped)
        session.ui.whileAsked = [&] {
            if (rename((merged / swap).c_str(), (merged / name).c_str()) != 0) ADD_FAILURE() << "cannot swap";
        };
    session.save(merged / name);
    EXPECT_EQ(
        session.shownProblems(merged / name, true, row.swapped ? "The file changed while it was being saved." : ""),
        "");
    if (row.swapped)
        EXPECT_EQ(readBytes(merged / name), swapBytes) << "the file renamed there was written";
    else
        EXPECT_EQ(contentProblems(writer, readBytes(merged / name)), "");
    EXPECT_EQ(readBytes(layers / "lower" / name), oldBytes()) << "the lower layer was written";
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(merged)) entries.insert(entry.path().filename().string());
    EXPECT_EQ(entries, (std::set<std::string>{copy, name})) << "stray files left";
}

INSTANTIATE_TEST_SUITE_P(Rows, OverlayTest,
                         ::testing::Combine(::testing::ValuesIn(kOverlayCases), ::testing::ValuesIn(kWriters)),
                         rowAndWriterName<OverlayCase>);

}  // namespace
