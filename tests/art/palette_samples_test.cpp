// The palette strips and the sample points agree with the palette colour table.
#include <gtest/gtest.h>

#include "palette_colours.h"
#include "renderer.h"
#include "sheet_fixture.h"
#include "sheet_geometry.h"

namespace {

// Strip columns 7..28, the full width of a chip's top fill row, on the sheet.
constexpr int kFillRowLeft = 298;
constexpr int kFillRowRight = 319;

TEST(PaletteSamples, EverySamplePointGivesTheTableColourOfItsStrip) {
    StartedSheet started;
    for (int palette = kFirstPalette; palette <= kLastPalette; ++palette) {
        showPaletteStrip(started.pictures, palette);
        for (int colour = kFirstColour; colour <= kLastColour; ++colour)
            EXPECT_EQ(sampleColour(started.pictures, colour), rgbFromRrggbb(kPaletteColours[palette - 1][colour - 1]))
                << "palette " << palette << " colour " << colour;
    }
}

// A sample row without number pixels or shading is what makes one pixel of it
// stand for the whole chip.
TEST(PaletteSamples, SampledRowsAreFlatAcrossTheChip) {
    StartedSheet started;
    for (int palette = kFirstPalette; palette <= kLastPalette; ++palette) {
        showPaletteStrip(started.pictures, palette);
        for (int colour = kFirstColour; colour <= kLastColour; ++colour)
            for (int x = kFillRowLeft; x <= kFillRowRight; ++x)
                ASSERT_EQ(started.pictures.readPixel(kSheetCanvasSlot, x, sampleY(colour)),
                          sampleColour(started.pictures, colour))
                    << "palette " << palette << " colour " << colour << " column " << x;
    }
}

TEST(ShowPaletteStrip, PutsTheWholeStripInThePaletteColumn) {
    StartedSheet started;
    showPaletteStrip(started.pictures, 9);
    const std::vector<Rgb> strip = pixelsOf(started.pictures, 9);
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < kStripWidth; ++x)
            ASSERT_EQ(started.pictures.readPixel(kSheetCanvasSlot, kPaletteColumn.x + x, kPaletteColumn.y + y),
                      strip[y * kStripWidth + x])
                << "strip pixel " << x << "," << y;
}

// Slots next to the strips hold the sheet, the swatches, the credit tag and
// the export picture: none of them may land in the palette column.
TEST(ShowPaletteStrip, IgnoresNumbersThatNameNoPalette) {
    StartedSheet started;
    started.pictures.createPicture(kExportImageSlot, kExportWidth, kExportHeight);
    const std::vector<Rgb> before = pixelsOf(started.pictures, kSheetCanvasSlot);
    for (int number : {-1, 0, 17, 18, 19, 20, 21, 255}) {
        showPaletteStrip(started.pictures, number);
        ASSERT_EQ(pixelsOf(started.pictures, kSheetCanvasSlot), before) << "palette number " << number;
    }
}

}  // namespace
