// Saves that something outside the editor interrupts at a chosen moment, for
// both writers: another file renamed over the target while the new bytes are
// synced, a folder sync that fails after the rename, a kill while the bytes
// are written or synced, a link whose file system reports an absurd size for
// it, and a disk with a single free block. Needs root for the seccomp
// supervisor's targets, the FUSE and loop mounts.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "child_findings.h"
#include "platform_files.h"
#include "row_names.h"
#include "save_harness.h"
#include "syscall_supervisor.h"

namespace fs = std::filesystem;

namespace {

// Yes to the overwrite question and to any one more.
constexpr unsigned kAnswers = 2;

bool isFolder(int fd) {
    struct stat info {};
    return stat(("/proc/self/fd/" + std::to_string(fd)).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// What the supervisor does; work is the folder, name the file being saved.
using Supervision = std::function<int(const seccomp_data& call, const fs::path& work, const std::string& name)>;

// A row, its fields set by name through row() below.
struct SupervisedCase {
    const char* what = "";
    std::vector<long> calls;
    Supervision supervise;
    const char* title = "";  // of the one message shown
    const char* lead = "";   // its first line, before the file name
    const char* text = "";   // its second line
    bool saved = false;      // the name holds the new bytes; otherwise the intruder's
};

SupervisedCase row(const char* what, std::vector<long> calls, Supervision supervise,
                   const std::function<void(SupervisedCase&)>& set) {
    SupervisedCase row;
    row.what = what;
    row.calls = std::move(calls);
    row.supervise = std::move(supervise);
    set(row);
    return row;
}

const std::vector<SupervisedCase> kSupervisedCases = {
    // The name is looked at again just before the new file takes it.
    row(
        "another file renamed over the target while the new file is synced", {SYS_fsync},
        [](const seccomp_data& call, const fs::path& work, const std::string& name) {
            if (!isFolder(static_cast<int>(call.args[0])) && fs::exists(work / "intruder"))
                fs::rename(work / "intruder", work / name);
            return 0;
        },
        [](SupervisedCase& r) {
            r.title = "Saving failed";
            r.lead = "Could not save ";
            r.text = "The file changed while it was being saved.";
        }),
    // The folder is synced after the rename, and a failure then is no failure to save.
    row(
        "the folder sync after the rename fails", {SYS_fsync, SYS_rename, SYS_renameat, SYS_renameat2},
        [renamed = false](const seccomp_data& call, const fs::path&, const std::string&) mutable {
            if (call.nr != SYS_fsync) renamed = true;
            return call.nr == SYS_fsync && renamed && isFolder(static_cast<int>(call.args[0])) ? EIO : 0;
        },
        [](SupervisedCase& r) {
            r.title = "File saved";
            r.lead = "Saved ";
            r.text =
                "The file was written, but its folder could not be synced (Input/output error), so it may not "
                "survive a power loss.";
            r.saved = true;
        }),
};

void PrintTo(const SupervisedCase& row, std::ostream* out) { *out << row.what; }

class SaveFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "needs root for its mounts";
    }
};

template <typename Row>
class SaveFaultsRowTest : public ::testing::TestWithParam<std::tuple<Row, Writer>> {};

using SupervisedSaveTest = SaveFaultsRowTest<SupervisedCase>;

TEST_P(SupervisedSaveTest, TellsWhatHappenedAndLeavesTheRightFile) {
    const auto& [row, writer] = GetParam();
    const TempDir work;
    const std::string name = "picture" + writer.extension;
    oldFile(work.path(), name);
    const Bytes intruder(kPatternFileSize, 4);
    if (!row.saved) writeBytes(work / "intruder", intruder);

    const std::string findings = findingsOfChild([&, &row = row] {
        Session session;
        const SupervisedCase& here = row;
        const fs::path folder = work.path();
        const SyscallSupervisor supervisor(
            here.calls, [&](const seccomp_data& call) { return here.supervise(call, folder, name); });
        if (!supervisor.installed()) return std::string("no seccomp supervisor: ") + std::strerror(errno);
        session.save(work / name, kAnswers);
        const std::string expected = here.lead + name + "\n" + here.text;
        const auto& shown = session.ui.messages;
        if (shown.size() != 1 || shown[0].title != here.title || shown[0].text != expected)
            return shown.empty() ? std::string("nothing shown") : "shown " + shown[0].title + ": " + shown[0].text;
        return std::string();
    });
    EXPECT_EQ(findings, "");
    const Bytes now = readBytes(work / name);
    if (row.saved) {
        EXPECT_EQ(contentProblems(writer, now), "");
    } else {
        EXPECT_EQ(now, intruder) << "the file renamed there was replaced";
    }
    EXPECT_EQ(work.entries(), (std::set<std::string>{name}));
}

INSTANTIATE_TEST_SUITE_P(Rows, SupervisedSaveTest,
                         ::testing::Combine(::testing::ValuesIn(kSupervisedCases), ::testing::ValuesIn(kWriters)),
                         rowAndWriterName<SupervisedCase>);

// The editor killed in the middle of a save, over an old file and where there was none.
struct KillCase {
    const char* what;
    long call;
    bool oldFile;
};

const KillCase kKillCases[] = {
    {"killed while writing a new file", SYS_pwrite64, false},
    {"killed while syncing a new file", SYS_fsync, false},
    {"killed while writing over an old file", SYS_pwrite64, true},
    {"killed while syncing over an old file", SYS_fsync, true},
};

void PrintTo(const KillCase& row, std::ostream* out) { *out << row.what; }

using KilledSaveTest = SaveFaultsRowTest<KillCase>;

TEST_P(KilledSaveTest, LeavesNoNewEntryAndTheOldFileWhole) {
    const auto& [row, writer] = GetParam();
    const TempDir work;
    const std::string name = "picture" + writer.extension;
    if (row.oldFile) oldFile(work.path(), name);
    const std::set<std::string> before = work.entries();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Session session;
        if (!killOnCall(row.call)) _exit(3);
        session.save(work / name, kAnswers);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) << "the save was not killed: status " << status;
    EXPECT_EQ(work.entries(), before);
    if (row.oldFile) {
        EXPECT_EQ(readBytes(work / name), oldBytes());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, KilledSaveTest,
                         ::testing::Combine(::testing::ValuesIn(kKillCases), ::testing::ValuesIn(kWriters)),
                         rowAndWriterName<KillCase>);

#ifdef QPM_HUGE_LINK_FS
const char* const kHugeLinkFs = QPM_HUGE_LINK_FS;
#else
const char* const kHugeLinkFs = nullptr;
#endif

// A FUSE file system whose links report a size of 2^62 bytes, for as long as it lives.
class HugeLinkFileSystem {
public:
    HugeLinkFileSystem(const fs::path& mountPoint, const fs::path& target) : mountPoint_(mountPoint) {
        fs::create_directory(mountPoint);
        pid_ = fork();
        if (pid_ == 0) {
            execl(kHugeLinkFs, "huge_link_fs", mountPoint.c_str(), target.c_str(), nullptr);
            _exit(127);
        }
        for (int wait = 0; wait < 100 && !mounted(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ~HugeLinkFileSystem() {
        umount2(mountPoint_.c_str(), MNT_DETACH);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    HugeLinkFileSystem(const HugeLinkFileSystem&) = delete;
    HugeLinkFileSystem& operator=(const HugeLinkFileSystem&) = delete;
    bool mounted() const {
        struct stat info {};
        return lstat((mountPoint_ / "picture.qmpattern").c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    }

private:
    fs::path mountPoint_;
    pid_t pid_ = -1;
};

TEST_F(SaveFaultsTest, ALinkWithAnAbsurdReportedSizeIsFollowedToItsFile) {
    if (kHugeLinkFs == nullptr)
        GTEST_SKIP() << "built without libfuse3 (libfuse3-dev), which the FUSE file system of huge links needs";
    if (!fs::exists("/dev/fuse")) GTEST_SKIP() << "needs /dev/fuse";
    const TempDir dir;
    const fs::path target = dir / "target";
    fs::create_directory(target);
    const HugeLinkFileSystem links(dir / "links", target);
    ASSERT_TRUE(links.mounted()) << "the FUSE file system did not come up";
    for (const Writer& writer : kWriters)
        for (const bool old : {false, true}) {
            SCOPED_TRACE(std::string(writer.name) + (old ? ", over an old file" : ", a new file"));
            const std::string name = "picture" + writer.extension;
            fs::remove(target / name);
            if (old) oldFile(target, name);
            // A link to nothing is followed by neither the kernel nor the save.
            EXPECT_EQ(findingsOfChild([&] {
                          Session session;
                          session.save(dir / "links" / name, kAnswers);
                          return session.ui.messages.empty() ? std::string() : session.ui.messages[0].text;
                      }),
                      old ? "" : "Could not save " + name + "\nNo such file or directory.");
            if (old)
                EXPECT_EQ(contentProblems(writer, readBytes(target / name)), "");
            else
                EXPECT_FALSE(fs::exists(target / name)) << "a file was made where the link points";
        }
}

// The room for a long save is reserved before the first page of the old file
// is overwritten. Its two links keep it from being replaced.
TEST_F(SaveFaultsTest, ALongSaveOnADiskWithOneFreeBlockKeepsEveryOldByte) {
    const TempDir dir;
    const fs::path work = dir / "work";
    fs::create_directory(work);
    if (!mountSmallFileSystem(dir / "small.img", work)) GTEST_SKIP() << "no small ext4 file system can be mounted here";
    const Unmount unmount{{work}};
    const Bytes old(4096, 9);
    writeBytes(work / "picture", old);
    fs::create_hard_link(work / "picture", work / "copy");
    ASSERT_TRUE(fillBlocks(work, 1024)) << "cannot free one block";

    const Outcome outcome = saveFile((work / "picture").string(), std::string(3 * 4096, 'n'));
    EXPECT_EQ(outcome.reason(), "No space left on device.");
    EXPECT_EQ(readBytes(work / "picture"), old);
}

}  // namespace
