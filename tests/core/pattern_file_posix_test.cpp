// What only Unix-like systems have: pipes, device nodes, a file size limit
// in a forked child, permission bits and symbolic links.
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "pattern_file_fixture.h"

namespace fs = std::filesystem;

namespace {

// A named pipe would block the load forever if it were opened.
TEST_F(PatternFileTest, DirectoryPipeAndMissingFileAreRefusedWithAReason) {
    fs::create_directory(path("folder"));
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
    const Pattern before = unusualPattern();
    for (const std::string& target : {path("folder"), path("pipe"), path("missing")}) {
        Pattern pattern = before;
        const Outcome outcome = readPatternFile(pattern, target);
        EXPECT_FALSE(outcome.ok()) << target;
        EXPECT_FALSE(outcome.reason().empty()) << target;
        EXPECT_EQ(pattern.cells, before.cells) << target;
        EXPECT_EQ(pattern.paletteNumber, before.paletteNumber) << target;
    }
}

// Whether the load refuses target as not a regular file and leaves the
// pattern as it was, in a child that an alarm ends, so that a load that waits shows as
// a failure, not a hang.
std::string refusedWithoutWaiting(const std::string& target, const Pattern& before) {
    const pid_t child = fork();
    if (child < 0) return "no child";
    if (child == 0) {
        alarm(20);
        Pattern pattern = before;
        const Outcome outcome = readPatternFile(pattern, target);
        _exit(!outcome.ok() && outcome.reason() == "This is not a regular file." && pattern.cells == before.cells ? 0
                                                                                                                  : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return "lost the child";
    if (!WIFEXITED(status)) return "the load waited until signal " + std::to_string(WTERMSIG(status));
    return WEXITSTATUS(status) == 0 ? "" : "read as a file";
}

// The load looks at what it opened as well as at the name, so that nothing
// swapped in at the name can make it wait: not a pipe whose writer never
// writes...
TEST_F(PatternFileTest, APipeWithASilentWriterIsRefusedWithoutWaiting) {
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
    const int writer = open(path("pipe").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(refusedWithoutWaiting(path("pipe"), unusualPattern()), "");
    close(writer);
}

// ...nor a device.
TEST_F(PatternFileTest, ADeviceIsRefusedWithoutReading) {
    if (mknod(path("zero").c_str(), S_IFCHR | 0644, makedev(1, 5)) != 0)
        GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
    EXPECT_EQ(refusedWithoutWaiting(path("zero"), unusualPattern()), "");
}

// Whether anything opened the file at target while work ran.
bool openedDuring(const std::string& target, const std::function<void()>& work) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, target.c_str(), IN_OPEN) < 0) {
        ADD_FAILURE() << "cannot watch " << target << ": " << std::strerror(errno);
        return true;
    }
    work();
    char events[4096];
    const bool opened = read(watch, events, sizeof events) > 0;
    close(watch);
    return opened;
}

// Opening a device can do something of its own (a terminal multiplexer
// allocates a terminal), so the load refuses it by its name before any open.
TEST_F(PatternFileTest, APipeOrDeviceIsRefusedWithoutBeingOpened) {
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
    const bool device = mknod(path("zero").c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0;
    for (const std::string name : {"pipe", "zero"}) {
        if (name == "zero" && !device) continue;
        Pattern pattern = unusualPattern();
        Outcome outcome = Outcome::success();
        EXPECT_FALSE(openedDuring(path(name), [&] { outcome = readPatternFile(pattern, path(name)); })) << name;
        EXPECT_EQ(outcome.reason(), "This is not a regular file.") << name;
        EXPECT_EQ(pattern.cells, unusualPattern().cells) << name;
    }
    if (!device) GTEST_SKIP() << "no device node can be made here: the pipe alone was tried";
}

TEST_F(PatternFileTest, WriteFailingMidwayKeepsTheOldFileAndLeavesNoStrayFile) {
    const Bytes old(1025, 0x05);
    writeBytes(path("old.qmpattern"), old);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file system refuses every byte past 100, as a full disk would.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        const Outcome outcome = writePatternFile(unusualPattern(), path("old.qmpattern"));
        _exit(!outcome.ok() && !outcome.reason().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as success";
    EXPECT_EQ(readBytes(path("old.qmpattern")), old);
    EXPECT_EQ(entries(), std::set<std::string>{"old.qmpattern"});
}

TEST_F(PatternFileTest, ExistingFileKeepsItsPermissions) {
    writeBytes(path("shared.qmpattern"), Bytes(10, 1));
    fs::permissions(path("shared.qmpattern"), fs::perms(0640));
    ASSERT_TRUE(writePatternFile(document_.pattern, path("shared.qmpattern")).ok());
    EXPECT_EQ(fs::status(path("shared.qmpattern")).permissions(), fs::perms(0640));
}

TEST_F(PatternFileTest, SymbolicLinkKeepsPointingAtItsReplacedTarget) {
    writeBytes(path("real.qmpattern"), Bytes(10, 1));
    fs::create_symlink("real.qmpattern", path("link.qmpattern"));
    ASSERT_TRUE(writePatternFile(document_.pattern, path("link.qmpattern")).ok());
    EXPECT_TRUE(fs::is_symlink(path("link.qmpattern")));
    EXPECT_EQ(fs::read_symlink(path("link.qmpattern")), fs::path("real.qmpattern"));
    EXPECT_EQ(fs::file_size(path("real.qmpattern")), 1025u);
}

}  // namespace
