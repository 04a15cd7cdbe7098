#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "pattern.h"
#include "pattern_file.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

class PatternFileTest : public ::testing::Test {
protected:
    void SetUp() override { resetDocument(document_); }

    std::string path(const std::string& name) const { return dir_.path(name); }
    std::set<std::string> entries() const { return dir_.entries(); }

    // A pattern unlike the default one, holding bytes outside the colour range too.
    static Pattern unusualPattern() {
        Pattern pattern;
        pattern.paletteNumber = 7;
        for (int i = 0; i < kCellCount; ++i) pattern.cells[i] = static_cast<std::int8_t>(i * 37 + 5);
        return pattern;
    }

    TempDir dir_;
    Document document_;
};

TEST_F(PatternFileTest, RoundTripKeepsPaletteAndEveryCellByte) {
    const Pattern written = unusualPattern();
    ASSERT_TRUE(writePatternFile(written, path("a.qmpattern")).ok());
    EXPECT_EQ(fs::file_size(path("a.qmpattern")), 1025u);

    Pattern read;
    ASSERT_TRUE(readPatternFile(read, path("a.qmpattern")).ok());
    EXPECT_EQ(read.paletteNumber, 7);
    EXPECT_EQ(read.cells, written.cells);
}

TEST_F(PatternFileTest, ResetPatternIsOneThenFifteens) {
    ASSERT_TRUE(writePatternFile(document_.pattern, path("blank")).ok());
    Bytes expected(1025, 0x0F);
    expected[0] = 0x01;
    EXPECT_EQ(readBytes(path("blank")), expected);
}

TEST_F(PatternFileTest, EachCellHasItsOwnOffset) {
    struct Case {
        int x, y;
        std::size_t offset;
    };
    for (const Case& c : {Case{31, 0, 993}, Case{0, 31, 32}, Case{1, 0, 33}, Case{31, 31, 1024}}) {
        Document document;
        resetDocument(document);
        setCell(document.pattern, c.x, c.y, 3);
        ASSERT_TRUE(writePatternFile(document.pattern, path("cell")).ok());
        const Bytes bytes = readBytes(path("cell"));
        ASSERT_EQ(bytes.size(), 1025u);
        for (std::size_t i = 1; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], i == c.offset ? 3 : 15) << "cell (" << c.x << "," << c.y << ") offset " << i;
    }
}

TEST_F(PatternFileTest, OverwritingALongerFileLeavesExactly1025Bytes) {
    writeBytes(path("long"), Bytes(5000, 0xAA));
    ASSERT_TRUE(writePatternFile(document_.pattern, path("long")).ok());
    EXPECT_EQ(fs::file_size(path("long")), 1025u);
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(PatternFileTest, LongerFileLoadsItsFirst1025Bytes) {
    Bytes bytes(3000, 0x09);
    bytes[0] = 4;
    bytes[1024] = 2;
    writeBytes(path("long"), bytes);

    Pattern pattern;
    ASSERT_TRUE(readPatternFile(pattern, path("long")).ok());
    EXPECT_EQ(pattern.paletteNumber, 4);
    EXPECT_EQ(cellAt(pattern, 0, 0), 9);
    EXPECT_EQ(cellAt(pattern, 31, 31), 2);
}

TEST_F(PatternFileTest, ShortFileLoadsWhatItHoldsAndZeroesTheRest) {
    Bytes bytes = {12, 1, 2, 3};  // palette 12, then cells (0,0), (0,1), (0,2)
    writeBytes(path("short"), bytes);

    ASSERT_TRUE(readPatternFile(document_.pattern, path("short")).ok());
    EXPECT_EQ(document_.pattern.paletteNumber, 12);
    EXPECT_EQ(cellAt(document_.pattern, 0, 2), 3);
    for (int i = 3; i < kCellCount; ++i) ASSERT_EQ(document_.pattern.cells[i], 0) << i;
}

TEST_F(PatternFileTest, FilesThatAreNotPatternsAreRefusedAndChangeNothing) {
    const Bytes pngStart = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"png", pngStart},
        {"palette 0", Bytes(1025, 0)},
        {"palette 17", Bytes(1025, 17)},
        {"palette -1", Bytes(1025, 0xFF)},
    };
    const Pattern before = unusualPattern();
    for (const Case& c : cases) {
        writeBytes(path("candidate"), c.bytes);
        Pattern pattern = before;
        const Outcome outcome = readPatternFile(pattern, path("candidate"));
        EXPECT_FALSE(outcome.ok()) << c.name;
        EXPECT_FALSE(outcome.reason().empty()) << c.name;
        EXPECT_EQ(pattern.paletteNumber, before.paletteNumber) << c.name;
        EXPECT_EQ(pattern.cells, before.cells) << c.name;
    }
}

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

// The load opens and then looks at what it opened, so that nothing swapped in
// at the name can make it wait: not a pipe whose writer never writes...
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

TEST_F(PatternFileTest, WritingIntoAMissingDirectoryFailsAndCreatesNothing) {
    const Outcome outcome = writePatternFile(document_.pattern, path("nowhere/a.qmpattern"));
    EXPECT_FALSE(outcome.ok());
    EXPECT_FALSE(outcome.reason().empty());
    EXPECT_TRUE(entries().empty());
}

TEST_F(PatternFileTest, WritingOverADirectoryFailsAndLeavesIt) {
    fs::create_directory(path("folder"));
    EXPECT_FALSE(writePatternFile(document_.pattern, path("folder")).ok());
    EXPECT_TRUE(fs::is_directory(path("folder")));
    EXPECT_EQ(entries().size(), 1u);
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
