/*
 * Checks the in-memory pattern: its reset values, the order of its cells, the narrowing of cell
 * values and the limits of the palette number. The tests work on plain values with no files or
 * pictures, and those that need a known start get it from a freshly reset document.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "pattern.h"

namespace {

Document resetOne() {
    Document document;
    resetDocument(document);
    return document;
}

TEST(PatternTest, ResetGivesTheDefaultDocument) {
    const Document document = resetOne();
    EXPECT_EQ(document.pattern.paletteNumber, 1);
    EXPECT_TRUE(std::all_of(document.pattern.cells.begin(), document.pattern.cells.end(),
                            [](std::int8_t cell) { return cell == 15; }));
    EXPECT_EQ(document.leftSlot.colourNumber, 14);
    EXPECT_EQ(document.rightSlot.colourNumber, 15);
}

TEST(PatternTest, ResetAfterEditingRestoresNumbersButKeepsSlotColours) {
    Document document = resetOne();
    setCell(document.pattern, 3, 4, 9);
    setCell(document.pattern, 31, 31, 1);
    // Both the number and the colour of the left slot are changed, so the reset has to restore the
    // one (14) and leave the other (0x123456).
    document.leftSlot = {3, 0x123456};
    document.rightSlot.rgb = 0xABCDEF;
    document.pattern.paletteNumber = 7;

    resetDocument(document);

    EXPECT_EQ(cellAt(document.pattern, 3, 4), 15);
    EXPECT_EQ(cellAt(document.pattern, 31, 31), 15);
    EXPECT_EQ(document.pattern.paletteNumber, 1);
    EXPECT_EQ(document.leftSlot.colourNumber, 14);
    EXPECT_EQ(document.leftSlot.rgb, 0x123456u);
    EXPECT_EQ(document.rightSlot.rgb, 0xABCDEFu);
}

TEST(PatternTest, CellsAreStoredColumnByColumn) {
    struct Case {
        int x, y, offset;
    };
    // The index is 32 * x + y, so (1,0) is 32 and (31,0) is 992. In a pattern file the same cell
    // lies one byte further on, after the palette byte.
    for (const Case& c : {Case{0, 0, 0}, Case{0, 1, 1}, Case{1, 0, 32}, Case{31, 0, 992}, Case{31, 31, 1023}}) {
        Document document = resetOne();
        setCell(document.pattern, c.x, c.y, 4);
        for (int i = 0; i < kCellCount; ++i)
            ASSERT_EQ(document.pattern.cells[i], i == c.offset ? 4 : 15)
                << "cell (" << c.x << "," << c.y << ") at " << i;
        EXPECT_EQ(cellAt(document.pattern, c.x, c.y), 4);
    }
}

TEST(PatternTest, SetCellKeepsTheLowEightBitsAsSigned) {
    Pattern pattern;
    // 200 does not fit a signed byte and comes back as 200 - 256 = -56.
    setCell(pattern, 2, 2, 200);
    EXPECT_EQ(cellAt(pattern, 2, 2), -56);
    // 0x10F is 271; dropping everything above the low eight bits leaves 0x0F, which is 15.
    setCell(pattern, 2, 2, 0x10F);
    EXPECT_EQ(cellAt(pattern, 2, 2), 15);
}

TEST(PatternTest, PaletteStepsStopAtBothEnds) {
    struct Case {
        int start;
        bool up;
        bool changed;
        int after;
    };
    // At 1 going down and at 16 going up, the step must return false and leave the number alone;
    // it neither wraps round nor leaves the range. The other cases move by exactly one.
    const Case cases[] = {
        {1, false, false, 1},  {2, false, true, 1},  {16, false, true, 15},
        {16, true, false, 16}, {15, true, true, 16}, {1, true, true, 2},
    };
    for (const Case& c : cases) {
        Pattern pattern;
        pattern.paletteNumber = c.start;
        const bool changed = c.up ? stepPaletteUp(pattern) : stepPaletteDown(pattern);
        EXPECT_EQ(changed, c.changed) << c.start << (c.up ? " up" : " down");
        EXPECT_EQ(pattern.paletteNumber, c.after) << c.start << (c.up ? " up" : " down");
    }
}

}  // namespace
