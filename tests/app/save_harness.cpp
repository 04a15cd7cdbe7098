#include "save_harness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace fs = std::filesystem;

Session::Session() {
    editor.pressOnSheet(MouseButton::Left, 300, 115);   // colour 3
    editor.pressOnSheet(MouseButton::Right, 300, 215);  // colour 12
    editor.pressOnSheet(MouseButton::Left, 37, 4);      // cell (0, 0)
    editor.pressOnSheet(MouseButton::Right, 285, 252);  // cell (31, 31)
    editor.pressOnSheet(MouseButton::Left, 165, 100);   // cell (16, 12)
    for (int i = 0; i < 4; ++i) editor.controlEvent(ControlId::PaletteUpButton);
}

void Session::save(const fs::path& path, unsigned yes) {
    ui.display.clear();
    ui.questions.clear();
    ui.messages.clear();
    ui.answers.assign(yes, true);
    ui.saveReply = {path.string(), 0};
    editor.menuChoice(MenuItem::Save);
}

std::string Session::shownProblems(const fs::path& path, bool asks, const std::string& reason) const {
    std::string problems;
    if (ui.questions.size() != (asks ? 1u : 0u)) problems += std::to_string(ui.questions.size()) + " questions asked; ";
    if (reason.empty()) {
        for (const auto& message : ui.messages) problems += "shown " + message.title + ": " + message.text + "; ";
        return problems;
    }
    const std::string text = "Could not save " + path.filename().string() + "\n" + reason;
    if (ui.messages.size() != 1 || ui.messages[0].title != "Saving failed" || ui.messages[0].text != text)
        problems += "not shown \"Saving failed\" with " + text + "; ";
    return problems;
}

std::string contentProblems(const Writer& writer, const Bytes& bytes) {
    const Session session;  // the same document as the saver's
    if (writer.pattern)
        return bytes == patternFileBytes(session.editor.document().pattern) ? "" : "the file holds other bytes";
    return pngDifference(ExpectedPictures().exported(*session.editor.pictures().picture(kSheetCanvasSlot)), bytes);
}

Bytes oldBytes(std::size_t size) { return Bytes(size, 9); }

void own(const fs::path& path, uid_t uid, gid_t gid, mode_t mode) {
    if (lchown(path.c_str(), uid, gid) != 0 || chmod(path.c_str(), mode) != 0)
        ADD_FAILURE() << "cannot set up " << path;
}

fs::path oldFile(const fs::path& work, const std::string& name, uid_t uid, gid_t gid, mode_t mode, std::size_t size) {
    const fs::path path = work / name;
    writeBytes(path, oldBytes(size));
    own(path, uid, gid, mode);
    return path;
}

bool mountSmallFileSystem(const fs::path& image, const fs::path& folder, int inodes) {
    const std::string commands = "truncate -s 512K " + image.string() + " && mkfs.ext4 -q -F -b 1024 " +
                                 (inodes > 0 ? "-N " + std::to_string(inodes) + " " : "") + "-m 0 -O ^has_journal " +
                                 image.string() + " && mount -o loop " + image.string() + " " + folder.string();
    return std::system(commands.c_str()) == 0;
}

Unmount::~Unmount() {
    for (auto at = mounts.rbegin(); at != mounts.rend(); ++at) umount2(at->c_str(), MNT_DETACH);
}

bool fillBlocks(const fs::path& work, off_t spare) {
    // Room held back for blocks not yet allocated comes free once they are
    // written out, so the filler grows until a write after a sync fails.
    const int fd = open((work / "filler").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const std::string block(1024, 'f');
    for (bool grew = true; fd >= 0 && grew; fsync(fd)) {
        grew = false;
        while (write(fd, block.data(), block.size()) > 0) grew = true;
    }
    struct stat info {};
    const bool filled =
        fd >= 0 &&
        (spare == 0 || (fstat(fd, &info) == 0 && ftruncate(fd, info.st_size - spare) == 0 && fsync(fd) == 0));
    if (fd >= 0) close(fd);
    return filled;
}

void fillInodes(const fs::path& work) {
    for (int i = 0;; ++i) {
        const int fd = open((work / ("filler-" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return;
        close(fd);
    }
}
