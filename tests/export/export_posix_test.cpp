// What only Unix-like systems have: symbolic links and a file size limit in
// a forked child.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "export_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST_F(ExportTest, SymbolicLinkStaysALinkAndItsTargetGetsThePicture) {
    writeBytes(dir_.path("real.png"), Bytes(10, 1));
    fs::create_symlink("real.png", dir_.path("link.png"));
    ASSERT_TRUE(exportPng(pictures_, dir_.path("link.png")).ok());
    EXPECT_TRUE(fs::is_symlink(dir_.path("link.png")));
    EXPECT_EQ(fs::read_symlink(dir_.path("link.png")), fs::path("real.png"));
    EXPECT_EQ(rawRows(dir_.path("real.png")).size(), kRawSize);
    EXPECT_EQ(dir_.entries(), (std::set<std::string>{"link.png", "real.png"}));
}

TEST_F(ExportTest, WriteFailingMidwayKeepsTheOldFileAndLeavesNoStrayFile) {
    constexpr rlim_t kLimit = 1000;
    const Bytes old(600, 0x5A);
    writeBytes(dir_.path("old.png"), old);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file system refuses every byte past the limit, as a full disk would.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        const Outcome outcome = exportPng(pictures_, dir_.path("old.png"));
        _exit(!outcome.ok() && !outcome.reason().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was not reported with a reason";
    EXPECT_EQ(readBytes(dir_.path("old.png")), old);
    EXPECT_EQ(dir_.entries(), std::set<std::string>{"old.png"});

    // Without the limit the same export is larger than it, so the child did hit it.
    ASSERT_TRUE(exportPng(pictures_, dir_.path("unlimited.png")).ok());
    EXPECT_GT(fs::file_size(dir_.path("unlimited.png")), kLimit);
}

}  // namespace
