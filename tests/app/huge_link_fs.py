#!/usr/bin/env python3
"""A read-only FUSE file system of links that report a size of 2**62 bytes.

Usage: huge_link_fs.py MOUNT_POINT TARGET_FOLDER
picture.qmpattern and picture.png link to the files of those names in
TARGET_FOLDER. Runs in the foreground until unmounted.
"""
import errno
import os
import stat
import sys

from fusepy import FUSE, FuseOSError, Operations

NAMES = ("picture.qmpattern", "picture.png")


class HugeLinks(Operations):
    def __init__(self, target):
        self.target = target

    def getattr(self, path, fh=None):
        if path == "/":
            return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2}
        if path[1:] in NAMES:
            return {"st_mode": stat.S_IFLNK | 0o777, "st_nlink": 1, "st_size": 1 << 62}
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", ".."] + list(NAMES)

    def readlink(self, path):
        return os.path.join(self.target, path[1:])


if __name__ == "__main__":
    FUSE(HugeLinks(sys.argv[2]), sys.argv[1], foreground=True, ro=True)
