// Where cells are painted and with which colour, by paintCell and redrawAllCells.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pattern.h"
#include "renderer.h"
#include "sheet_fixture.h"
#include "sheet_geometry.h"

namespace {

constexpr Rgb kWhite = 0xFFFFFF;

// A colour of its own for every cell, none of them white.
Rgb colourOfCell(int x, int y) { return Rgb(x * 8) | Rgb(y * 8) << 8 | Rgb(0x40) << 16; }

struct CellCase {
    int x, y;
    Box interior;
    Point preview;
};

const CellCase kCellCases[] = {
    {0, 0, {34, 1, 7, 7}, {1, 1}},                                               // first cell
    {15, 15, {154, 121, 6, 6}, {16, 16}},                                        // left of and above the centre lines
    {16, 16, {163, 130, 6, 6}, {17, 17}},                                        // right of and below them
    {15, 16, {154, 130, 6, 6}, {16, 17}}, {31, 31, {282, 249, 7, 7}, {32, 32}},  // last cell, against the grid frame
};

TEST(PaintCell, ChangesExactlyTheCellInteriorAndItsPreviewPixel) {
    for (const CellCase& c : kCellCases) {
        StartedSheet started;
        const std::vector<Rgb> before = pixelsOf(started.pictures, kSheetCanvasSlot);
        constexpr Rgb kPaint = 0x123456;
        paintCell(started.sheet, c.x, c.y, kPaint);

        const std::vector<Rgb> after = pixelsOf(started.pictures, kSheetCanvasSlot);
        for (int y = 0; y < kSheetHeight; ++y)
            for (int x = 0; x < kSheetWidth; ++x) {
                const bool painted = contains(c.interior, x, y) || (x == c.preview.x && y == c.preview.y);
                ASSERT_EQ(after[y * kSheetWidth + x], painted ? kPaint : before[y * kSheetWidth + x])
                    << "cell " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
        EXPECT_EQ(started.views.shown, std::vector<int>{kSheetCanvasSlot});
    }
}

// Every cell rectangle is a white room of the base sheet whose surrounding
// ring of pixels is all grid line, so painting can never cover a line.
TEST(CellGeometry, EveryCellIsAWhiteInteriorWalledByGridLines) {
    StartedSheet started;
    const PictureStore& sheet = started.pictures;
    for (int cx = 0; cx < kGridSize; ++cx)
        for (int cy = 0; cy < kGridSize; ++cy) {
            const Box cell = cellRect(cx, cy);
            for (int y = cell.y - 1; y <= cell.y + cell.height; ++y)
                for (int x = cell.x - 1; x <= cell.x + cell.width; ++x) {
                    const bool inside = contains(cell, x, y);
                    ASSERT_EQ(sheet.readPixel(kSheetCanvasSlot, x, y) == kWhite, inside)
                        << "cell " << cx << "," << cy << " pixel " << x << "," << y;
                }
        }
}

TEST(PaintCell, PaintingEveryCellLeavesEverythingElseAsTheSheetWas) {
    StartedSheet started;
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y) paintCell(started.sheet, x, y, colourOfCell(x, y));
    EXPECT_EQ(pixelsOf(started.pictures, kSheetCanvasSlot), withCellsPainted(unpaintedSheet(1), colourOfCell));
}

TEST(PaintCell, RepaintingACellWithItsOwnColourChangesNothing) {
    StartedSheet started;
    paintCell(started.sheet, 4, 9, started.document.leftSlot.rgb);
    const std::vector<Rgb> before = pixelsOf(started.pictures, kSheetCanvasSlot);
    paintCell(started.sheet, 4, 9, started.document.leftSlot.rgb);
    EXPECT_EQ(pixelsOf(started.pictures, kSheetCanvasSlot), before);
}

TEST(RedrawAllCells, GivesThePixelsThatPaintCellGives) {
    StartedSheet painted;
    StartedSheet redrawn;
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y) {
            const int colourNumber = (x * 7 + y * 3) % kLastColour + 1;
            paintCell(painted.sheet, x, y, sampleColour(painted.pictures, colourNumber));
            setCell(redrawn.document.pattern, x, y, colourNumber);
        }
    redrawAllCells(redrawn.sheet);
    EXPECT_EQ(pixelsOf(redrawn.pictures, kSheetCanvasSlot), pixelsOf(painted.pictures, kSheetCanvasSlot));
    EXPECT_EQ(redrawn.views.shown, std::vector<int>{kSheetCanvasSlot});
}

// A pattern file can bring any byte into a cell; such a cell takes whatever
// the sheet holds where that number's sample point would be.
class RedrawAnyByte : public testing::TestWithParam<int> {};

TEST_P(RedrawAnyByte, DrawsEachCellWithThePixelAtItsSamplePoint) {
    const int paletteNumber = GetParam();
    StartedSheet started;
    Pattern& pattern = started.document.pattern;
    for (int i = 0; i < kCellCount; ++i) setCell(pattern, i / kGridSize, i % kGridSize, i);  // every byte, 4 times
    showPaletteStrip(started.pictures, paletteNumber);

    Rgb atSamplePoint[256];
    for (int value = -128; value < 128; ++value)
        atSamplePoint[static_cast<std::uint8_t>(value)] =
            started.pictures.readPixel(kSheetCanvasSlot, 308, 11 * value + 80);
    redrawAllCells(started.sheet);

    EXPECT_EQ(pixelsOf(started.pictures, kSheetCanvasSlot),
              withCellsPainted(unpaintedSheet(paletteNumber), [&](int x, int y) {
                  return atSamplePoint[static_cast<std::uint8_t>(cellAt(pattern, x, y))];
              }));
}

INSTANTIATE_TEST_SUITE_P(EveryPalette, RedrawAnyByte, testing::Range(kFirstPalette, kLastPalette + 1));

}  // namespace
