/*
 * Exercises the pattern file format in both directions: some tests write a pattern and inspect the
 * raw bytes, others lay down raw bytes and load them. The format they pin is one palette byte
 * followed by 1024 cells, 1025 bytes in all. Loads are judged by the pattern they leave behind,
 * writes by the file and by what else appears in the directory. A refused load must leave the
 * pattern as it was, and a failed write must add nothing.
 */
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "pattern_file_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST_F(PatternFileTest, RoundTripKeepsPaletteAndEveryCellByte) {
    const Pattern written = unusualPattern();
    ASSERT_TRUE(writePatternFile(written, path("a.qmpattern")).ok());
    EXPECT_EQ(fs::file_size(path("a.qmpattern")), 1025u);

    Pattern read;
    ASSERT_TRUE(readPatternFile(read, path("a.qmpattern")).ok());
    EXPECT_EQ(read.paletteNumber, 7);
    EXPECT_EQ(read.cells, written.cells);
}

// Relies on document_ arriving in its reset state, since nothing here resets it.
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
    // The offset is 1 + 32 * x + y, so (31,0) lands at 1 + 992 = 993 and (0,31) at 1 + 31 = 32.
    // Storing row by row would swap these two, which is why both are tried.
    for (const Case& c : {Case{31, 0, 993}, Case{0, 31, 32}, Case{1, 0, 33}, Case{31, 31, 1024}}) {
        Document document;
        resetDocument(document);
        setCell(document.pattern, c.x, c.y, 3);
        ASSERT_TRUE(writePatternFile(document.pattern, path("cell")).ok());
        const Bytes bytes = readBytes(path("cell"));
        ASSERT_EQ(bytes.size(), 1025u);
        // Starts at 1 because byte 0 is the palette number, not a cell.
        for (std::size_t i = 1; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], i == c.offset ? 3 : 15) << "cell (" << c.x << "," << c.y << ") offset " << i;
    }
}

TEST_F(PatternFileTest, OverwritingALongerFileLeavesExactly1025Bytes) {
    // Overwriting only the start of this file would leave 5000 - 1025 = 3975 old bytes behind.
    writeBytes(path("long"), Bytes(5000, 0xAA));
    ASSERT_TRUE(writePatternFile(document_.pattern, path("long")).ok());
    EXPECT_EQ(fs::file_size(path("long")), 1025u);
    // A single entry shows that the write left no temporary or backup file beside the target.
    EXPECT_EQ(entries().size(), 1u);
}

TEST_F(PatternFileTest, LongerFileLoadsItsFirst1025Bytes) {
    Bytes bytes(3000, 0x09);
    bytes[0] = 4;
    // Index 1024 is the last byte that counts and belongs to cell (31,31). The 1975 bytes after it
    // must be ignored.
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

    // Loads over a pattern whose cells hold 15, so the zeroes checked below can only come from the
    // load.
    ASSERT_TRUE(readPatternFile(document_.pattern, path("short")).ok());
    EXPECT_EQ(document_.pattern.paletteNumber, 12);
    EXPECT_EQ(cellAt(document_.pattern, 0, 2), 3);
    for (int i = 3; i < kCellCount; ++i) ASSERT_EQ(document_.pattern.cells[i], 0) << i;
}

// Only the first byte tells a pattern file: palettes 1 to 16 load, with the
// cells as they are; anything else is refused and changes nothing.
TEST_F(PatternFileTest, FilesLoadOnlyWithAPaletteNumberAndRefusalsChangeNothing) {
    const Bytes pngStart = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    struct Case {
        const char* name;
        Bytes bytes;
        bool loads;
    };
    // The cases sit on both sides of each limit, 0 and 1, then 16 and 17. The byte 0xFF is out of
    // range whether it is taken as 255 or as -1.
    const Case cases[] = {
        {"empty", {}, false},
        {"png", pngStart, false},
        {"palette 0", Bytes(1025, 0), false},
        {"palette 1", Bytes(1025, 1), true},
        {"palette 16", Bytes(1025, 16), true},
        {"palette 17", Bytes(1025, 17), false},
        {"palette -1", Bytes(1025, 0xFF), false},
    };
    const Pattern before = unusualPattern();
    for (const Case& c : cases) {
        writeBytes(path("candidate"), c.bytes);
        // A fresh copy for each case, so that a load that succeeded earlier cannot alter what a
        // later refusal is compared with.
        Pattern pattern = before;
        const Outcome outcome = readPatternFile(pattern, path("candidate"));
        EXPECT_EQ(outcome.ok(), c.loads) << c.name << ": " << outcome.reason();
        if (c.loads) {
            EXPECT_EQ(pattern.paletteNumber, c.bytes[0]) << c.name;
            for (int i = 0; i < kCellCount; ++i) ASSERT_EQ(pattern.cells[i], c.bytes[1 + i]) << c.name << " cell " << i;
            continue;
        }
        EXPECT_FALSE(outcome.reason().empty()) << c.name;
        EXPECT_EQ(pattern.paletteNumber, before.paletteNumber) << c.name;
        EXPECT_EQ(pattern.cells, before.cells) << c.name;
    }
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
    // The folder stays the only entry, so the failed write left nothing next to it.
    EXPECT_EQ(entries().size(), 1u);
}

}  // namespace
