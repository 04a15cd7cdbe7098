#pragma once

#include <filesystem>

#include "editor_checks.h"

// Snapshots of one tree, taken again and again: the tree is read again only
// when the kernel reported a change below it (inotify) since the last one.
class TreeWatcher {
public:
    explicit TreeWatcher(std::filesystem::path root);
    ~TreeWatcher();
    TreeWatcher(const TreeWatcher&) = delete;
    TreeWatcher& operator=(const TreeWatcher&) = delete;

    const Tree& snapshot();

private:
    bool changed();

    std::filesystem::path root_;
    int events_;
    bool read_ = false;
    Tree tree_;
};
