#include "tree_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <stdexcept>

namespace fs = std::filesystem;

TreeWatcher::TreeWatcher(fs::path root) : root_(std::move(root)), events_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (events_ < 0) throw std::runtime_error("inotify is not available");
}

TreeWatcher::~TreeWatcher() { close(events_); }

// Whether any event came since the last call. Events come only for the
// directories watched, so every directory found is watched when it is read.
bool TreeWatcher::changed() {
    bool any = false;
    alignas(inotify_event) char buffer[4096];
    while (read(events_, buffer, sizeof buffer) > 0) any = true;
    return any;
}

const Tree& TreeWatcher::snapshot() {
    if (!changed() && read_) return tree_;
    constexpr std::uint32_t kChanges = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                       IN_MOVE_SELF | IN_MOVED_FROM | IN_MOVED_TO;
    // Watch before reading, so that a change while reading is seen next time.
    if (inotify_add_watch(events_, root_.c_str(), kChanges) < 0)
        throw std::runtime_error("cannot watch " + root_.string());
    for (const fs::directory_entry& item : fs::recursive_directory_iterator(root_))
        if (item.is_directory() && !item.is_symlink()) inotify_add_watch(events_, item.path().c_str(), kChanges);
    tree_ = snapshotTree(root_);
    read_ = true;
    return tree_;
}
