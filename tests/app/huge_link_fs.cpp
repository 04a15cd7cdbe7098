// A read-only FUSE file system of links that report a size of 2^62 bytes.
//
// Usage: huge_link_fs MOUNT_POINT TARGET_FOLDER
// picture.qmpattern and picture.png link to the files of those names in
// TARGET_FOLDER. Runs in the foreground until unmounted.

#define FUSE_USE_VERSION 31
#include <fuse.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const kNames[] = {"picture.qmpattern", "picture.png"};
std::string targetFolder;

bool isLink(const char* path) {
    for (const char* name : kNames)
        if (path[0] == '/' && std::strcmp(path + 1, name) == 0) return true;
    return false;
}

int getAttributes(const char* path, struct stat* info, fuse_file_info*) {
    *info = {};
    if (std::strcmp(path, "/") == 0) {
        info->st_mode = S_IFDIR | 0755;
        info->st_nlink = 2;
        return 0;
    }
    if (!isLink(path)) return -ENOENT;
    info->st_mode = S_IFLNK | 0777;
    info->st_nlink = 1;
    info->st_size = off_t{1} << 62;
    return 0;
}

int readDirectory(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags) {
    if (std::strcmp(path, "/") != 0) return -ENOENT;
    for (const char* name : {".", ".."}) fill(buffer, name, nullptr, 0, fuse_fill_dir_flags{});
    for (const char* name : kNames) fill(buffer, name, nullptr, 0, fuse_fill_dir_flags{});
    return 0;
}

// FUSE wants the link's text with its terminating zero, cut to the buffer.
int readLink(const char* path, char* buffer, size_t size) {
    if (!isLink(path)) return -ENOENT;
    const std::string link = targetFolder + path;
    std::snprintf(buffer, size, "%s", link.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MOUNT_POINT TARGET_FOLDER\n", argv[0]);
        return 2;
    }
    targetFolder = argv[2];
    fuse_operations operations{};
    operations.getattr = getAttributes;
    operations.readdir = readDirectory;
    operations.readlink = readLink;
    // In the foreground, read-only, on one thread: it answers one test.
    char foreground[] = "-f", readOnly[] = "-oro", oneThread[] = "-s";
    char* arguments[] = {argv[0], foreground, readOnly, oneThread, argv[1]};
    return fuse_main(5, arguments, &operations, nullptr);
}
