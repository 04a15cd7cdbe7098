#include "sheet_hit.h"

#include <gtest/gtest.h>

namespace {

using Kind = SheetHit::Kind;

struct HitCase {
    int xs, ys;
    Kind kind;
    int colourNumber, cx, cy;
};

const HitCase kCases[] = {
    // Colour band: its corners, and the rows where one colour number gives way to the next.
    {294, 91, Kind::ColourPick, 1, 0, 0},
    {322, 91, Kind::ColourPick, 1, 0, 0},
    {300, 100, Kind::ColourPick, 1, 0, 0},
    {300, 101, Kind::ColourPick, 2, 0, 0},
    {300, 243, Kind::ColourPick, 14, 0, 0},
    {300, 244, Kind::ColourPick, 15, 0, 0},
    {322, 252, Kind::ColourPick, 15, 0, 0},
    {294, 252, Kind::ColourPick, 15, 0, 0},
    // Just outside the colour band.
    {293, 150, Kind::None, 0, 0, 0},
    {323, 150, Kind::None, 0, 0, 0},
    {300, 90, Kind::None, 0, 0, 0},
    {300, 253, Kind::None, 0, 0, 0},
    // Grid band: its corners, thin lines counting for the cell before them,
    // and the three-pixel centre lines split two and one.
    {34, 1, Kind::Cell, 0, 0, 0},
    {288, 255, Kind::Cell, 0, 31, 31},
    {288, 1, Kind::Cell, 0, 31, 0},
    {34, 255, Kind::Cell, 0, 0, 31},
    {41, 8, Kind::Cell, 0, 0, 0},
    {42, 9, Kind::Cell, 0, 1, 1},
    {160, 1, Kind::Cell, 0, 15, 0},
    {161, 1, Kind::Cell, 0, 15, 0},
    {162, 1, Kind::Cell, 0, 16, 0},
    {34, 128, Kind::Cell, 0, 0, 15},
    {34, 129, Kind::Cell, 0, 0, 16},
    // Just outside the grid band, the preview box, the palette frame and the
    // view's own frame (which maps to negative or too large sheet points).
    {33, 100, Kind::None, 0, 0, 0},
    {289, 100, Kind::None, 0, 0, 0},
    {100, 0, Kind::None, 0, 0, 0},
    {100, 256, Kind::None, 0, 0, 0},
    {16, 16, Kind::None, 0, 0, 0},
    {291, 57, Kind::None, 0, 0, 0},
    {308, 70, Kind::None, 0, 0, 0},
    {-2, -2, Kind::None, 0, 0, 0},
    {328, 258, Kind::None, 0, 0, 0},
};

TEST(HitTestTest, MapsSheetPointsToColourPicksCellsOrNothing) {
    for (const HitCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "sheet (" << c.xs << ", " << c.ys << ")");
        const SheetHit hit = hitTestSheet(c.xs, c.ys);
        ASSERT_EQ(hit.kind, c.kind);
        if (c.kind == Kind::ColourPick) {
            EXPECT_EQ(hit.colourNumber, c.colourNumber);
        }
        if (c.kind == Kind::Cell) {
            EXPECT_EQ(hit.cx, c.cx);
            EXPECT_EQ(hit.cy, c.cy);
        }
    }
}

// Every point of the grid band names the cell whose 8 x 8 pitch box holds it,
// every point of the colour band the chip whose 11-row pitch holds it.
TEST(HitTestTest, BandsCoverEveryCellAndColourExactly) {
    int cellHits[32][32] = {};
    int colourHits[16] = {};
    for (int ys = -3; ys < 260; ++ys)
        for (int xs = -3; xs < 330; ++xs) {
            const SheetHit hit = hitTestSheet(xs, ys);
            if (hit.kind == Kind::Cell) {
                ASSERT_TRUE(hit.cx >= 0 && hit.cx < 32 && hit.cy >= 0 && hit.cy < 32);
                ++cellHits[hit.cx][hit.cy];
            } else if (hit.kind == Kind::ColourPick) {
                ASSERT_TRUE(hit.colourNumber >= 1 && hit.colourNumber <= 15);
                ++colourHits[hit.colourNumber];
            }
        }
    for (int cx = 0; cx < 32; ++cx)
        for (int cy = 0; cy < 32; ++cy)
            EXPECT_EQ(cellHits[cx][cy], (cx == 31 ? 7 : 8) * (cy == 31 ? 7 : 8)) << cx << ", " << cy;
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(colourHits[n], 29 * (n == 1 ? 10 : n == 15 ? 9 : 11)) << n;
}

}  // namespace
