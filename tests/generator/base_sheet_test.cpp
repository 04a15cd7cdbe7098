// The committed base sheet: preview box, grid lines and the empty palette frame.
#include <gtest/gtest.h>

#include <string>

#include "artwork_files.h"
#include "strip_layout.h"

namespace {

constexpr int kWidth = 327;
constexpr int kHeight = 257;
constexpr std::uint32_t kLightGrey = 0xC7C7C7;
constexpr std::uint32_t kMidGrey = 0x818181;

class BaseSheet : public ::testing::Test {
protected:
    // Runs before each test. A fatal failure here skips the test body, so the loops below can
    // index up to column 326 and row 256 without checking bounds; an unreadable file arrives as an
    // empty image and stops here too.
    void SetUp() override {
        ASSERT_EQ(sheet().width, kWidth);
        ASSERT_EQ(sheet().height, kHeight);
    }
    static const RgbaImage& sheet() { return committedImage("base_sheet.png"); }
};

struct NamedPixel {
    int x;
    int y;
    std::uint32_t colour;
    const char* what;
};

// Single spots written out by hand, many of them in pairs on either side of an edge or where two
// lines cross, so they also show which line is drawn on top. The frame covers the centre lines,
// and the centre lines cover the thin ones. The preview cross is not symmetrical: it uses column
// 16 but row 17.
const NamedPixel kNamedPixels[] = {
    {0, 0, kBlack, "preview box, top-left corner"},
    {33, 33, kBlack, "preview box, bottom-right corner"},
    {0, 33, kBlack, "preview box, bottom-left corner"},
    {0, 17, kBlack, "preview box, left edge"},
    {20, 33, kBlack, "preview box, bottom edge"},
    {1, 1, kWhite, "preview interior, top-left"},
    {32, 32, kWhite, "preview interior, bottom-right"},
    {16, 1, kLightGrey, "preview guide cross, column 16"},
    {16, 32, kLightGrey, "preview guide cross, column 16 foot"},
    {1, 17, kLightGrey, "preview guide cross, row 17"},
    {32, 17, kLightGrey, "preview guide cross, row 17 end"},
    {16, 17, kLightGrey, "preview guide cross, centre"},
    {15, 16, kWhite, "preview interior beside the cross"},
    {16, 0, kBlack, "guide cross stops at the frame"},
    {0, 34, kWhite, "below the preview box"},
    {32, 256, kWhite, "left of the grid's bottom edge"},
    {33, 0, kBlack, "grid frame, top-left"},
    {289, 0, kBlack, "grid frame, top-right"},
    {33, 256, kBlack, "grid frame, bottom-left"},
    {289, 256, kBlack, "grid frame, bottom-right"},
    {100, 0, kBlack, "grid frame, top edge"},
    {100, 256, kBlack, "grid frame, bottom edge"},
    {41, 1, kLightGrey, "first thin column"},
    {153, 255, kLightGrey, "last thin column before the centre"},
    {169, 1, kLightGrey, "first thin column after the centre"},
    {281, 255, kLightGrey, "last thin column"},
    {34, 8, kLightGrey, "first thin row"},
    {288, 120, kLightGrey, "last thin row before the centre"},
    {34, 136, kLightGrey, "first thin row after the centre"},
    {288, 248, kLightGrey, "last thin row"},
    {41, 8, kLightGrey, "thin lines crossing"},
    {160, 1, kMidGrey, "centre column, left"},
    {162, 255, kMidGrey, "centre column, right"},
    {34, 127, kMidGrey, "centre row, top"},
    {288, 129, kMidGrey, "centre row, bottom"},
    {161, 128, kMidGrey, "centre lines crossing"},
    {160, 8, kMidGrey, "centre column over a thin row"},
    {41, 128, kMidGrey, "centre row over a thin column"},
    {160, 0, kBlack, "frame over the centre column"},
    {161, 256, kBlack, "frame over the centre column, bottom"},
    {33, 128, kBlack, "frame over the centre row"},
    {289, 129, kBlack, "frame over the centre row, right"},
    {41, 0, kBlack, "frame over a thin column"},
    {33, 8, kBlack, "frame over a thin row"},
    {34, 1, kWhite, "cell (0, 0)"},
    {40, 7, kWhite, "cell (0, 0), far corner"},
    {159, 126, kWhite, "cell (15, 15), far corner"},
    {163, 130, kWhite, "cell (16, 16)"},
    {288, 255, kWhite, "cell (31, 31), far corner"},
    {290, 100, kWhite, "column 290"},
    {300, 20, kWhite, "right of the grid above the palette frame"},
    {291, 57, kWhite, "palette frame, top-left corner"},
    {326, 256, kWhite, "palette frame, bottom-right corner"},
    {295, 57, kMidGrey, "palette frame, top edge"},
    {291, 100, kMidGrey, "palette frame, left side"},
    {308, 91, kWhite, "palette frame, chip 1 sample point"},
    {308, 245, kWhite, "palette frame, chip 15 sample point"},
    {308, 100, kMidGrey, "palette frame, separator under chip 1"},
    {308, 70, kWhite, "palette frame, label box"},
};

TEST_F(BaseSheet, NamedPixelsHaveTheirColours) {
    for (const NamedPixel& pixel : kNamedPixels)
        EXPECT_EQ(sheet().rgb(pixel.x, pixel.y), pixel.colour)
            << pixel.what << " (" << pixel.x << ", " << pixel.y << ")";
}

// The cell rectangle rule of the sheet geometry, written out independently.
bool inCell(int x, int y) {
    const auto inRange = [](int v, int first) {
        // Needed because a negative distance can still produce a matching cell: 26 with first 34
        // gives cell -1, which starts at 26, and would count as inside.
        if (v < first) return false;
        const int cell = (v - first) / 8;
        if (cell > 31) return false;
        const int start = first + 8 * cell + (cell == 16 ? 1 : 0);
        const int size = (cell == 15 || cell == 16) ? 6 : 7;
        return v >= start && v < start + size;
    };
    // The grid frame occupies column 33 and row 0, so the first cell begins one pixel further in
    // each direction.
    return inRange(x, 34) && inRange(y, 1);
}

// Inside the frame every pixel is a white cell interior or a line, and lines
// are mid grey on the centre lines and light grey elsewhere.
TEST_F(BaseSheet, GridHoldsWhiteCellsBetweenGreyLines) {
    int cellPixels = 0;
    for (int y = 1; y <= 255; ++y)
        for (int x = 34; x <= 288; ++x) {
            const bool centre = (x >= 160 && x <= 162) || (y >= 127 && y <= 129);
            // The centre test comes before the light grey default, so a crossing such as (160, 8)
            // is expected in mid grey although a thin row passes through it.
            const std::uint32_t expected = inCell(x, y) ? kWhite : centre ? kMidGrey : kLightGrey;
            cellPixels += inCell(x, y);
            ASSERT_EQ(sheet().rgb(x, y), expected) << "at " << x << "," << y;
        }
    // Checks the rule in inCell itself, not the picture: each axis has 30 cells of 7 and 2 of 6,
    // which is 222 pixels, so 222 x 222 = 49284 must be counted.
    EXPECT_EQ(cellPixels, (30 * 7 + 2 * 6) * (30 * 7 + 2 * 6));
}

TEST_F(BaseSheet, FrameLinesAreBlackEndToEnd) {
    for (int y = 0; y <= 256; ++y) {
        EXPECT_EQ(sheet().rgb(33, y), kBlack) << "column 33 row " << y;
        EXPECT_EQ(sheet().rgb(289, y), kBlack) << "column 289 row " << y;
    }
    // The top line starts at column 0 because the preview box and the grid share row 0. The bottom
    // line belongs to the grid alone and starts at column 33.
    for (int x = 0; x <= 289; ++x) EXPECT_EQ(sheet().rgb(x, 0), kBlack) << "row 0 column " << x;
    for (int x = 33; x <= 289; ++x) EXPECT_EQ(sheet().rgb(x, 256), kBlack) << "row 256 column " << x;
    // Only the left and bottom edges of the preview box remain: its top is part of row 0 and its
    // right edge is the grid's column 33, both covered above.
    for (int i = 0; i <= 33; ++i) {
        EXPECT_EQ(sheet().rgb(0, i), kBlack) << "preview column 0 row " << i;
        EXPECT_EQ(sheet().rgb(i, 33), kBlack) << "preview row 33 column " << i;
    }
}

TEST_F(BaseSheet, PreviewInteriorIsWhiteWithALightGreyCross) {
    // The cross spans the whole interior, 32 + 32 - 1 = 63 pixels, and stops at the black frame on
    // all four sides.
    for (int y = 1; y <= 32; ++y)
        for (int x = 1; x <= 32; ++x)
            EXPECT_EQ(sheet().rgb(x, y), (x == 16 || y == 17) ? kLightGrey : kWhite) << "at " << x << "," << y;
}

// All four bounds are inclusive, so an area with left equal to right is one column wide.
struct WhiteArea {
    int left;
    int top;
    int right;
    int bottom;
    const char* what;
};

const WhiteArea kWhiteAreas[] = {
    {290, 0, 290, 256, "column 290"},
    {290, 0, 326, 56, "right of the grid above the palette frame"},
    {0, 34, 32, 256, "left of the grid below the preview box"},
};

TEST_F(BaseSheet, WhiteWhereNothingIsDrawn) {
    for (const WhiteArea& area : kWhiteAreas)
        for (int y = area.top; y <= area.bottom; ++y)
            for (int x = area.left; x <= area.right; ++x)
                ASSERT_EQ(sheet().rgb(x, y), kWhite) << area.what << " at " << x << "," << y;
}

// The palette column holds a strip without numbers or colours: its frame in
// the sheet's mid grey, everything else white.
TEST_F(BaseSheet, PaletteFrameIsAnEmptyStrip) {
    for (int y = 0; y < kStripHeight; ++y)
        for (int x = 0; x < kStripWidth; ++x) {
            // Corners, label box and chips all count as white here, so only the frame part of the
            // layout shows on the sheet.
            const std::uint32_t expected = stripPixel(x, y).part == StripPart::frame ? kMidGrey : kWhite;
            // The strip's origin lies at (291, 57) on the sheet. A strip of 36 by 200 therefore
            // ends at (326, 256), the sheet's last pixel.
            ASSERT_EQ(sheet().rgb(291 + x, 57 + y), expected) << "strip pixel " << x << "," << y;
        }
}

}  // namespace
