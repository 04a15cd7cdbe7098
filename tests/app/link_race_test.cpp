// Another user flips a link they own between several files while the editor
// saves through it, many times over. Whichever file the link names at each
// moment, every file keeps its owner, group, mode and type: a replacement
// never takes another file's, and a device is never replaced. Needs root to
// act as two other users and to make a device node.

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "child_findings.h"
#include "kernel_setting.h"
#include "row_names.h"
#include "save_harness.h"

namespace fs = std::filesystem;

namespace {

// Accounts of their own, so that no real user's files are involved: the
// saver, the user who flips the link, and a group both belong to.
constexpr uid_t kSaver = 60710;
constexpr uid_t kFlipper = 60711;
constexpr gid_t kSharedGroup = 60712;

// A file the link is pointed at, relative to the work directory.
struct Target {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool device;  // a copy of the null device, otherwise a regular file
};

struct RaceCase {
    const char* what;
    bool rootSaves;  // otherwise the saver's account saves
    std::vector<Target> targets;
};

const RaceCase kCases[] = {
    {"root saves",
     true,
     {{"secret", 0, 0, 0600, false}, {"shared/bait", kFlipper, kFlipper, 0666, false}, {"device", 0, 0, 0600, true}}},
    {"a user saves in a shared group directory",
     false,
     {{"home/.bashrc", kSaver, kSaver, 0644, false},
      {"shared/notes", kSaver, kSharedGroup, 0664, false},
      {"shared/bait", kFlipper, kSharedGroup, 0666, false}}},
};

// Saves per writer at the least: enough for the race to be won often where it can be.
int savesOf(const Writer& writer) { return writer.pattern ? 1000 : 250; }

void make(const fs::path& work, const Target& target) {
    const fs::path path = work / target.name;
    if (!target.device) {
        oldFile(work, target.name, target.owner, target.group, target.mode, 40);
        return;
    }
    if (mknod(path.c_str(), S_IFCHR | target.mode, makedev(1, 3)) != 0) ADD_FAILURE() << "cannot make " << path;
    own(path, target.owner, target.group, target.mode);
}

// Whether the file is still what it was made as; remakes it if not.
bool keptOrRemade(const fs::path& work, const Target& target) {
    const fs::path path = work / target.name;
    struct stat info {};
    const bool kept = lstat(path.c_str(), &info) == 0 &&
                      (target.device ? S_ISCHR(info.st_mode) : S_ISREG(info.st_mode)) && info.st_uid == target.owner &&
                      info.st_gid == target.group && (info.st_mode & 07777) == target.mode;
    if (!kept) {
        fs::remove(path);
        make(work, target);
    }
    return kept;
}

// Saves as the saver's account, keeping root as the saved user to come back to.
void actAsSaver() {
    const gid_t groups[] = {kSaver, kSharedGroup};
    if (setgroups(2, groups) != 0 || setegid(kSaver) != 0 || seteuid(kSaver) != 0) _exit(3);
}
void actAsRoot() {
    if (seteuid(0) != 0 || setegid(0) != 0 || setgroups(0, nullptr) != 0) _exit(3);
}

// The other user, pointing the link at each target in turn until killed.
class Flipper {
public:
    Flipper(const fs::path& link, const std::vector<fs::path>& targets) {
        pid_ = fork();
        if (pid_ != 0) return;
        const gid_t groups[] = {kSharedGroup};
        if (setgroups(1, groups) != 0 || setgid(kFlipper) != 0 || setuid(kFlipper) != 0) _exit(3);
        const fs::path next = link.parent_path() / ".next";
        for (std::size_t i = 0;; i = (i + 1) % targets.size()) {
            unlink(next.c_str());
            if (symlink(targets[i].c_str(), next.c_str()) != 0 || rename(next.c_str(), link.c_str()) != 0) _exit(4);
        }
    }
    ~Flipper() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Flipper(const Flipper&) = delete;
    Flipper& operator=(const Flipper&) = delete;
    bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

void PrintTo(const RaceCase& row, std::ostream* out) { *out << row.what; }

class LinkRaceTest : public ::testing::TestWithParam<std::tuple<RaceCase, Writer>> {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root to act as other users and make a device node";
    }
};

TEST_P(LinkRaceTest, NoFileTakesAnotherFilesOwnerModeOrType) {
    const auto& [row, writer] = GetParam();
    const TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const fs::path work = dir / "work";
    for (const char* sub : {"", "home", "shared"}) fs::create_directories(work / sub);
    fs::permissions(work, fs::perms(0755));
    if (lchown((work / "home").c_str(), kSaver, kSaver) != 0 || chmod((work / "home").c_str(), 0755) != 0 ||
        lchown((work / "shared").c_str(), 0, kSharedGroup) != 0 || chmod((work / "shared").c_str(), 0775) != 0)
        FAIL() << "cannot set up the directories";
    std::vector<fs::path> targets;
    for (const Target& target : row.targets) {
        make(work, target);
        targets.push_back(work / target.name);
    }
    const fs::path link = work / "shared" / ("picture" + writer.extension);
    const Flipper flipper(link, targets);
    while (!fs::is_symlink(link) && flipper.running()) usleep(1000);

    const std::string report = findingsOfChild([&, &row = row, &writer = writer] {
        Session session;
        int won = 0, saved = 0;
        std::string other;
        // A busy machine may leave the link on one target for a while: the
        // saves go on until a tenth of them got through, or twenty times as many.
        const int least = savesOf(writer);
        int saves = 0;
        for (; saves < least || (saved < least / 10 && saves < 20 * least); ++saves) {
            if (!row.rootSaves) actAsSaver();
            session.save(link);
            if (session.ui.messages.empty()) ++saved;
            // A refusal says what lay at the name, or that it changed.
            for (const FakeEditorUi::Box& box : session.ui.messages)
                if (box.text.find("\nThe file changed while it was being saved.") == std::string::npos &&
                    box.text.find("\nThis is not a regular file.") == std::string::npos && other.empty())
                    other = box.text;
            if (!row.rootSaves) actAsRoot();
            for (const Target& target : row.targets) won += keptOrRemade(work, target) ? 0 : 1;
        }
        return "races won: " + std::to_string(won) + " of " + std::to_string(saves) + " saves, " +
               std::to_string(saved) + " saved" + (other.empty() ? "" : ", other refusal: " + other);
    });
    EXPECT_TRUE(flipper.running()) << "the link stopped flipping";
    EXPECT_EQ(report.rfind("races won: 0 of ", 0), 0u) << report;
    EXPECT_EQ(report.find(" 0 saved"), std::string::npos) << "no save got through: " << report;
    EXPECT_EQ(report.find("other refusal"), std::string::npos) << report;
    std::cout << report << "\n";
}

// Another user plants a link at a name not yet there, in a sticky
// world-writable folder, and takes it away again, over and over, pointing at
// a name in root's private folder. The kernel follows no link at a new name
// for the save, and the save follows none either: no file is ever made there.
TEST(NewNameRaceTest, NoSaveMakesTheFileAPlantedLinkNames) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // As the distributions set it: the kernel then refuses the link even when it finds it.
    const KernelSetting protection("fs/protected_symlinks", "1");
    ASSERT_EQ(protection.problem(), "");
    const TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const fs::path shared = dir / "shared", planted = dir / "private" / "planted";
    fs::create_directories(shared);
    fs::create_directories(planted.parent_path());
    fs::permissions(shared, fs::perms(01777));
    fs::permissions(planted.parent_path(), fs::perms(0700));
    const fs::path name = shared / "picture.qmpattern";
    pid_t flipper = fork();
    if (flipper == 0) {
        if (setgid(kFlipper) != 0 || setuid(kFlipper) != 0) _exit(3);
        for (;;)
            if (symlink(planted.c_str(), name.c_str()) == 0) unlink(name.c_str());
    }
    const std::string report = findingsOfChild([&] {
        Session session;
        int plantedFiles = 0, saved = 0;
        constexpr int kSaves = 3000;
        for (int save = 0; save < kSaves; ++save) {
            session.save(name);
            if (session.ui.messages.empty()) ++saved;
            if (fs::exists(planted)) ++plantedFiles;
            std::error_code ignored;
            fs::remove(planted, ignored);
            // The saved file is removed only if it is still the saver's own.
            struct stat info {};
            if (lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) fs::remove(name, ignored);
        }
        return "planted files: " + std::to_string(plantedFiles) + " of " + std::to_string(kSaves) + " saves, " +
               std::to_string(saved) + " saved";
    });
    kill(flipper, SIGKILL);
    waitpid(flipper, nullptr, 0);
    EXPECT_EQ(report.rfind("planted files: 0 of ", 0), 0u) << report;
    EXPECT_EQ(report.find(" 0 saved"), std::string::npos) << "no save got through: " << report;
    std::cout << report << "\n";
}

INSTANTIATE_TEST_SUITE_P(Rows, LinkRaceTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::ValuesIn(kWriters)),
                         rowAndWriterName<RaceCase>);

}  // namespace
