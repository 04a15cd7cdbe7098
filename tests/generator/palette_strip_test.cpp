// The committed palette strips against the strip layout and the palette
// colour table: everything the editor samples or shows of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "artwork_files.h"
#include "palette_colours.h"
#include "strip_layout.h"

namespace {

constexpr int kPalettes = 16;
constexpr int kColours = 15;

// Chip numbers are white on these fills (palette: colour numbers), black elsewhere.
bool numberIsWhite(int palette, int colour) {
    // Static, so the table is built once although the function is called from a loop over pixels.
    // The pair {8, 1} means that chip 1 of palette 8 has a white number.
    static const std::set<std::pair<int, int>> white = {
        {1, 14},  {3, 14},  {4, 13},  {4, 14},  {5, 14},  {6, 14},  {7, 5},   {7, 14},  {8, 1},   {8, 2},   {8, 13},
        {8, 14},  {9, 13},  {9, 14},  {10, 13}, {10, 14}, {11, 7},  {11, 12}, {11, 13}, {11, 14}, {12, 9},  {12, 13},
        {12, 14}, {13, 15}, {14, 12}, {14, 13}, {14, 14}, {14, 15}, {15, 12}, {15, 13}, {15, 14}, {15, 15}, {16, 14},
    };
    return white.count({palette, colour}) != 0;
}

// The outline is white unless the chip itself is white. Chip 15 of palettes 1 to 11 and 16 has a
// near-black outline, chip 1 of palette 15 a black one. Chip 15 of palette 12 matches neither case
// and keeps white.
std::uint32_t expectedOutline(int palette, int colour) {
    const bool colour15IsWhite = (palette >= 1 && palette <= 11) || palette == 16;
    if (colour == 15 && colour15IsWhite) return 0x000021;
    if (colour == 1 && palette == 15) return kBlack;
    return kWhite;
}

class PaletteStrips : public ::testing::Test {
protected:
    void SetUp() override {
        for (int palette = 1; palette <= kPalettes; ++palette) {
            // A named argument: GCC 13 and later warn that a reference returned for a
            // temporary argument may point into it, though the image lives in a cache.
            const std::string name = paletteStripName(palette);
            const RgbaImage& image = committedImage(name);
            ASSERT_EQ(image.width, kStripWidth) << name;
            ASSERT_EQ(image.height, kStripHeight) << name;
        }
    }
    static const RgbaImage& strip(int palette) { return committedImage(paletteStripName(palette)); }
};

// The pixels of one chip's fill that differ from the fill colour, as "x,y"
// relative to the chip's top row.
std::vector<std::string> numberPixels(const RgbaImage& image, int palette, int colour) {
    std::vector<std::string> pixels;
    // Palettes and colours are numbered from 1 while the table is indexed from 0, hence both
    // subtractions.
    const std::uint32_t fill = kPaletteColours[palette - 1][colour - 1];
    // A chip is ten rows high. The layout test inside the loop leaves out its outline, which would
    // otherwise count as part of the number.
    for (int y = chipTop(colour); y < chipTop(colour) + 10; ++y)
        for (int x = 0; x < kStripWidth; ++x)
            if (stripPixel(x, y).part == StripPart::chipFill && image.rgb(x, y) != fill)
                pixels.push_back(std::to_string(x) + "," + std::to_string(y - chipTop(colour)));
    // Rows are relative to the chip and the scan order is fixed, so the lists for two chips or two
    // strips are equal exactly when their numbers have the same shape.
    return pixels;
}

TEST_F(PaletteStrips, EverySamplePointHoldsTheTableColour) {
    for (int palette = 1; palette <= kPalettes; ++palette)
        for (int colour = 1; colour <= kColours; ++colour)
            EXPECT_EQ(strip(palette).rgb(kSampleColumn, sampleRow(colour)), kPaletteColours[palette - 1][colour - 1])
                << "palette " << palette << " colour " << colour;
}

TEST_F(PaletteStrips, SampledRowIsFlatAcrossTheChip) {
    for (int palette = 1; palette <= kPalettes; ++palette)
        for (int colour = 1; colour <= kColours; ++colour)
            for (int x = 7; x <= 28; ++x)
                ASSERT_EQ(strip(palette).rgb(x, sampleRow(colour)), kPaletteColours[palette - 1][colour - 1])
                    << "palette " << palette << " colour " << colour << " column " << x;
}

TEST_F(PaletteStrips, OnlyTheFiftyCornersAreTransparentAndTheyStoreWhite) {
    for (int palette = 1; palette <= kPalettes; ++palette) {
        int corners = 0;
        for (int y = 0; y < kStripHeight; ++y)
            for (int x = 0; x < kStripWidth; ++x) {
                const bool corner = stripPixel(x, y).part == StripPart::corner;
                corners += corner;
                // Alpha is either 0 or 255; a half-transparent smoothed edge fails.
                ASSERT_EQ(strip(palette).alpha(x, y), corner ? 0 : 255)
                    << "palette " << palette << " at " << x << "," << y;
                if (corner) {
                    // A transparent pixel still stores a colour, which code that ignores alpha
                    // would show, so it has to be white.
                    ASSERT_EQ(strip(palette).rgb(x, y), kWhite) << "palette " << palette << " at " << x << "," << y;
                }
            }
        // Confirms that the layout marks 50 corner pixels; without it, a layout with no corners
        // would pass for a fully opaque strip.
        EXPECT_EQ(corners, 50);
    }
}

TEST_F(PaletteStrips, FrameIsMidGrey) {
    for (int palette = 1; palette <= kPalettes; ++palette)
        for (int y = 0; y < kStripHeight; ++y)
            for (int x = 0; x < kStripWidth; ++x)
                if (stripPixel(x, y).part == StripPart::frame) {
                    // The strips use 0x808080, one step darker than the 0x818181 expected of the
                    // frame on the base sheet, so the two greys are not interchangeable.
                    ASSERT_EQ(strip(palette).rgb(x, y), 0x808080u) << "palette " << palette << " at " << x << "," << y;
                }
}

TEST_F(PaletteStrips, RowBelowEachChipButTheLastIsAGreySeparator) {
    for (int palette = 1; palette <= kPalettes; ++palette)
        for (int colour = 1; colour <= 14; ++colour)
            for (int x = 0; x < kStripWidth; ++x)
                ASSERT_EQ(strip(palette).rgb(x, chipTop(colour) + 10), 0x808080u)
                    << "palette " << palette << " below chip " << colour << " column " << x;
}

TEST_F(PaletteStrips, ChipOutlinesAreWhiteExceptAroundWhiteChips) {
    for (int palette = 1; palette <= kPalettes; ++palette)
        for (int y = 0; y < kStripHeight; ++y)
            for (int x = 0; x < kStripWidth; ++x) {
                const StripPixel pixel = stripPixel(x, y);
                if (pixel.part == StripPart::chipOutline) {
                    // The chip number selects the expected colour and is read only for pixels that
                    // the layout assigns to an outline.
                    ASSERT_EQ(strip(palette).rgb(x, y), expectedOutline(palette, pixel.chip))
                        << "palette " << palette << " chip " << pixel.chip << " at " << x << "," << y;
                }
            }
}

// Apart from its number, a chip is one flat colour; the number keeps to its
// box, off the sampled rows, in the colour the fill calls for.
TEST_F(PaletteStrips, ChipFillIsFlatApartFromItsNumber) {
    for (int palette = 1; palette <= kPalettes; ++palette)
        for (int y = 0; y < kStripHeight; ++y)
            for (int x = 0; x < kStripWidth; ++x) {
                const StripPixel pixel = stripPixel(x, y);
                if (pixel.part != StripPart::chipFill) continue;
                const std::uint32_t fill = kPaletteColours[palette - 1][pixel.chip - 1];
                const std::uint32_t colour = strip(palette).rgb(x, y);
                // Pixels in the fill colour need no more checks; what remains must belong to the
                // number.
                if (colour == fill) continue;
                const int row = y - chipTop(pixel.chip);
                SCOPED_TRACE("palette " + std::to_string(palette) + " chip " + std::to_string(pixel.chip) + " at " +
                             std::to_string(x) + "," + std::to_string(y));
                // Two separate conditions: the pixel lies inside the number box, and it has the
                // exact number colour. A smoothed digit edge in some mixed colour would fail the
                // second.
                EXPECT_TRUE(x >= kNumberLeft && x <= kNumberRight && row >= kNumberFirstRow && row <= kNumberLastRow);
                EXPECT_EQ(colour, numberIsWhite(palette, pixel.chip) ? kWhite : kBlack);
            }
}

TEST_F(PaletteStrips, EachChipCarriesItsOwnCentredNumber) {
    // One slot more than there are colours, so shapes can be indexed by the chip number from 1;
    // slot 0 stays empty.
    std::vector<std::vector<std::string>> shapes(kColours + 1);
    for (int colour = 1; colour <= kColours; ++colour) {
        // Strip 1 serves as the reference for the number shapes of all the others.
        shapes[colour] = numberPixels(strip(1), 1, colour);
        ASSERT_FALSE(shapes[colour].empty()) << "chip " << colour << " has no number";
        int left = kStripWidth;
        int right = -1;
        for (int x = 0; x < kStripWidth; ++x)
            for (int row = kNumberFirstRow; row <= kNumberLastRow; ++row)
                if (strip(1).rgb(x, chipTop(colour) + row) != kPaletteColours[0][colour - 1]) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // The sum of the two edges is twice the centre. A difference of 1 is half a pixel, which
        // is unavoidable when the number and its box differ in odd or even width.
        EXPECT_LE(std::abs(left + right - (kNumberLeft + kNumberRight)), 1) << "chip " << colour;
        // Comparing with earlier chips only covers each pair once and makes sure that no two chips
        // carry the same number.
        for (int other = 1; other < colour; ++other)
            EXPECT_NE(shapes[colour], shapes[other]) << colour << " and " << other;
    }
    // Every strip numbers its chips alike, whatever the colours.
    for (int palette = 2; palette <= kPalettes; ++palette)
        for (int colour = 1; colour <= kColours; ++colour)
            EXPECT_EQ(numberPixels(strip(palette), palette, colour), shapes[colour])
                << "palette " << palette << " chip " << colour;
}

TEST_F(PaletteStrips, LabelBoxIsWhiteApartFromTheGreyNumber) {
    for (int palette = 1; palette <= kPalettes; ++palette)
        for (int y = 0; y < kStripHeight; ++y)
            for (int x = 0; x < kStripWidth; ++x) {
                if (stripPixel(x, y).part != StripPart::labelBox) continue;
                // Grey is accepted only in the digit rows; elsewhere in the label box a grey pixel
                // is a failure.
                const bool digitRow = y >= kLabelDigitTop && y <= kLabelDigitBottom;
                const std::uint32_t colour = strip(palette).rgb(x, y);
                if (!(colour == kWhite || (digitRow && colour == 0x808080u)))
                    ADD_FAILURE() << "palette " << palette << " at " << x << "," << y << ": " << std::hex << colour;
            }
}

// The grey of the label number, as the set of its pixels.
std::set<std::pair<int, int>> labelNumber(const RgbaImage& image) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < kStripWidth; ++x)
            if (stripPixel(x, y).part == StripPart::labelBox && image.rgb(x, y) != kWhite) pixels.insert({x, y});
    return pixels;
}

TEST_F(PaletteStrips, LabelNumberFillsItsRowsCentredAndDiffersPerStrip) {
    std::vector<std::set<std::pair<int, int>>> numbers;
    for (int palette = 1; palette <= kPalettes; ++palette) {
        SCOPED_TRACE("palette " + std::to_string(palette));
        const std::set<std::pair<int, int>> number = labelNumber(strip(palette));
        ASSERT_FALSE(number.empty());
        // The bounds start inverted so that the first pixel sets all four. The set was asserted
        // non-empty, so they always end as a real box.
        int left = kStripWidth, right = -1, top = kStripHeight, bottom = -1;
        for (const auto& [x, y] : number) {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        EXPECT_EQ(top, kLabelDigitTop);
        EXPECT_EQ(bottom, kLabelDigitBottom);
        const int width = right - left + 1;
        // The widths depend on the digits: 8 for the figure 1, 12 for 2 to 9, and 14 to 18 for the
        // two-digit numbers.
        if (palette == 1)
            EXPECT_EQ(width, 8);
        else if (palette < 10)
            EXPECT_EQ(width, 12);
        else
            EXPECT_TRUE(width >= 14 && width <= 18) << width;
        // Columns 3 and 32 add up to 35, and so must the number's edges: a width of 8 has to cover
        // columns 14 to 21. An odd sum also means an even width, so 15 or 17 cannot pass.
        EXPECT_EQ(left + right, 35) << "centred in columns 3..32";
        // Each number is compared with all earlier ones, so two strips with the same label are
        // found.
        for (const auto& earlier : numbers) EXPECT_NE(number, earlier);
        numbers.push_back(number);
    }
}

}  // namespace
