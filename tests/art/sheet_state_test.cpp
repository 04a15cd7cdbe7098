// Start-up, New, the palette step and the colour pick: the state and the
// pictures each leaves, and which controls it refreshes.
#include <gtest/gtest.h>

#include <vector>

#include "palette_colours.h"
#include "pattern.h"
#include "renderer.h"
#include "sheet_fixture.h"
#include "sheet_geometry.h"

namespace {

Rgb tableColour(int palette, int colour) { return rgbFromRrggbb(kPaletteColours[palette - 1][colour - 1]); }

std::vector<Rgb> swatchOf(Rgb rgb) { return std::vector<Rgb>(kSwatchWidth * kSwatchHeight, rgb); }

TEST(InitSheet, LeavesTheDefaultDocumentAndTheFirstPalette) {
    StartedSheet started;
    const Document& document = started.document;
    EXPECT_EQ(document.pattern.paletteNumber, 1);
    for (int i = 0; i < kCellCount; ++i) ASSERT_EQ(document.pattern.cells[i], 15) << "cell byte " << i;
    EXPECT_EQ(document.leftSlot.colourNumber, 14);
    EXPECT_EQ(document.rightSlot.colourNumber, 15);
    EXPECT_EQ(document.leftSlot.rgb, 0x210000u);  // 000021: blue 21, red 00
    EXPECT_EQ(document.rightSlot.rgb, 0xFFFFFFu);
    // Strip 1 on the base sheet, a white preview box and not one cell painted.
    EXPECT_EQ(pixelsOf(started.pictures, kSheetCanvasSlot), unpaintedSheet(1));
    EXPECT_EQ(pixelsOf(started.pictures, kLeftSwatchSlot), swatchOf(0x210000));
    EXPECT_EQ(pixelsOf(started.pictures, kRightSwatchSlot), swatchOf(0xFFFFFF));
}

// Paints cells, picks colours and steps the palette, as a user would.
void edit(StartedSheet& started) {
    Document& document = started.document;
    for (int i = 0; i < 40; ++i) {
        setCell(document.pattern, i % kGridSize, i * 5 % kGridSize, i % kLastColour + 1);
        paintCell(started.sheet, i % kGridSize, i * 5 % kGridSize, sampleColour(started.pictures, i % kLastColour + 1));
    }
    document.leftSlot.colourNumber = 3;
    document.leftSlot.rgb = sampleColour(started.pictures, 3);
    paintSwatch(started.sheet, kLeftSwatchSlot, 3);
    document.pattern.paletteNumber = 7;
    showPaletteStrip(started.pictures, 7);
    redrawAllCells(started.sheet);
    refreshSwatches(started.sheet);
}

TEST(New, BringsBackTheStartUpPictures) {
    StartedSheet fresh;
    StartedSheet started;
    edit(started);
    started.views.shown.clear();

    resetSheet(started.sheet);
    resetDocument(started.document);
    refreshSwatches(started.sheet);

    for (int slot : {kSheetCanvasSlot, kLeftSwatchSlot, kRightSwatchSlot})
        EXPECT_EQ(pixelsOf(started.pictures, slot), pixelsOf(fresh.pictures, slot)) << "slot " << slot;
    EXPECT_EQ(started.document.pattern.cells, fresh.document.pattern.cells);
    EXPECT_EQ(started.document.pattern.paletteNumber, 1);
    EXPECT_EQ(started.document.leftSlot.colourNumber, 14);
    EXPECT_EQ(started.document.leftSlot.rgb, fresh.document.leftSlot.rgb);
    EXPECT_EQ(started.document.rightSlot.rgb, fresh.document.rightSlot.rgb);
    EXPECT_EQ(started.views.shown, (std::vector<int>{kSheetCanvasSlot, kLeftSwatchSlot, kRightSwatchSlot}));
}

// The palette step from the start-up sheet to every palette, with cells of
// many colours; cells left at 15 are repainted too (black in palettes 14, 15).
class PaletteStep : public testing::TestWithParam<int> {};

TEST_P(PaletteStep, RepaintsEveryCellBothSwatchesAndBothSlotColours) {
    const int palette = GetParam();
    StartedSheet started;
    Document& document = started.document;
    // Some cells get a colour of their own; the rest keep 15 from the reset.
    for (int x = 0; x < kGridSize; x += 3)
        for (int y = 0; y < kGridSize; y += 2) setCell(document.pattern, x, y, (x + y) % kLastColour + 1);
    document.leftSlot.colourNumber = 5;
    document.rightSlot.colourNumber = 12;

    document.pattern.paletteNumber = palette;
    showPaletteStrip(started.pictures, palette);
    redrawAllCells(started.sheet);
    refreshSwatches(started.sheet);

    EXPECT_EQ(pixelsOf(started.pictures, kSheetCanvasSlot),
              withCellsPainted(unpaintedSheet(palette),
                               [&](int x, int y) { return tableColour(palette, cellAt(document.pattern, x, y)); }));
    EXPECT_EQ(document.leftSlot.colourNumber, 5);
    EXPECT_EQ(document.rightSlot.colourNumber, 12);
    EXPECT_EQ(document.leftSlot.rgb, tableColour(palette, 5));
    EXPECT_EQ(document.rightSlot.rgb, tableColour(palette, 12));
    EXPECT_EQ(pixelsOf(started.pictures, kLeftSwatchSlot), swatchOf(tableColour(palette, 5)));
    EXPECT_EQ(pixelsOf(started.pictures, kRightSwatchSlot), swatchOf(tableColour(palette, 12)));
    EXPECT_EQ(started.views.shown, (std::vector<int>{kSheetCanvasSlot, kLeftSwatchSlot, kRightSwatchSlot}));
}

INSTANTIATE_TEST_SUITE_P(EveryPalette, PaletteStep, testing::Range(kFirstPalette, kLastPalette + 1));

// Many steps in a row, up to palette 16 and down again, with every cell
// painted: the sheet after the last step must be exactly what painting the
// pattern cell by cell on a fresh sheet of that palette gives, however many
// steps came before.
class PaletteSteps : public testing::TestWithParam<int> {};

TEST_P(PaletteSteps, LeaveTheSheetAFreshCellByCellPaintingGives) {
    const int steps = GetParam();
    StartedSheet started;
    Document& document = started.document;
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y) setCell(document.pattern, x, y, (x * 7 + y * 3) % kLastColour + 1);
    bool up = true;
    for (int step = 0; step < steps; ++step) {
        if (up ? !stepPaletteUp(document.pattern) : !stepPaletteDown(document.pattern)) {
            up = !up;
            up ? stepPaletteUp(document.pattern) : stepPaletteDown(document.pattern);
        }
        showPaletteStrip(started.pictures, document.pattern.paletteNumber);
        redrawAllCells(started.sheet);
        refreshSwatches(started.sheet);
    }
    const int palette = document.pattern.paletteNumber;
    EXPECT_EQ(pixelsOf(started.pictures, kSheetCanvasSlot),
              withCellsPainted(unpaintedSheet(palette),
                               [&](int x, int y) { return tableColour(palette, cellAt(document.pattern, x, y)); }));
    EXPECT_EQ(pixelsOf(started.pictures, kLeftSwatchSlot), swatchOf(tableColour(palette, 14)));
    EXPECT_EQ(pixelsOf(started.pictures, kRightSwatchSlot), swatchOf(tableColour(palette, 15)));
}

INSTANTIATE_TEST_SUITE_P(Steps, PaletteSteps, testing::Values(1, 77, 500));

struct PickCase {
    int swatchSlot;
    int otherSwatchSlot;
    int shownSlot;
};

TEST(ColourPick, FillsOnlyThatSlotsSwatchAndLeavesTheSheetAlone) {
    for (const PickCase& pick : {PickCase{kLeftSwatchSlot, kRightSwatchSlot, kLeftSwatchSlot},
                                 PickCase{kRightSwatchSlot, kLeftSwatchSlot, kRightSwatchSlot}}) {
        StartedSheet started;
        started.document.pattern.paletteNumber = 4;
        showPaletteStrip(started.pictures, 4);
        redrawAllCells(started.sheet);
        const std::vector<Rgb> sheet = pixelsOf(started.pictures, kSheetCanvasSlot);
        const std::vector<Rgb> otherSwatch = pixelsOf(started.pictures, pick.otherSwatchSlot);
        started.views.shown.clear();

        paintSwatch(started.sheet, pick.swatchSlot, 9);

        EXPECT_EQ(pixelsOf(started.pictures, pick.swatchSlot), swatchOf(tableColour(4, 9)));
        EXPECT_EQ(pixelsOf(started.pictures, pick.otherSwatchSlot), otherSwatch);
        EXPECT_EQ(pixelsOf(started.pictures, kSheetCanvasSlot), sheet);
        EXPECT_EQ(started.views.shown, std::vector<int>{pick.shownSlot});
    }
}

}  // namespace
