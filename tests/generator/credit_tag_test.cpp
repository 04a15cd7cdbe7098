// The committed credit tag: two lines of crisp black text on white.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "artwork_files.h"

namespace {

constexpr int kWidth = 327;
constexpr int kHeight = 40;
constexpr int kCentreColumn = 168;

const RgbaImage& tag() { return committedImage("credit_tag.png"); }

struct Band {
    int top;
    int bottom;
    int left;
    int right;
};

// The runs of rows that hold black, with the columns their black spans.
std::vector<Band> textBands(const RgbaImage& image) {
    std::vector<Band> bands;
    bool inBand = false;
    for (int y = 0; y < image.height; ++y) {
        int left = image.width;
        int right = -1;
        for (int x = 0; x < image.width; ++x)
            if (image.rgb(x, y) == kBlack) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        if (right < 0) {
            inBand = false;
            continue;
        }
        if (!inBand) bands.push_back({y, y, left, right});
        Band& band = bands.back();
        band.bottom = y;
        band.left = std::min(band.left, left);
        band.right = std::max(band.right, right);
        inBand = true;
    }
    return bands;
}

TEST(CreditTag, HasItsSize) {
    EXPECT_EQ(tag().width, kWidth);
    EXPECT_EQ(tag().height, kHeight);
}

TEST(CreditTag, HoldsOnlyPureBlackAndWhite) {
    ASSERT_GT(tag().width, 0);
    for (int y = 0; y < tag().height; ++y)
        for (int x = 0; x < tag().width; ++x) {
            const std::uint32_t colour = tag().rgb(x, y);
            ASSERT_TRUE(colour == kBlack || colour == kWhite)
                << std::hex << colour << " at " << std::dec << x << "," << y;
        }
}

TEST(CreditTag, TwoLinesFourteenRowsApartEachCentredOnColumn168) {
    const std::vector<Band> bands = textBands(tag());
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[1].top - bands[0].top, 14) << "line pitch";
    // The first line has capitals and ascenders but no descenders.
    EXPECT_EQ(bands[0].bottom - bands[0].top + 1, 8) << "capital height";
    for (const Band& band : bands)
        EXPECT_LE(std::abs(band.left + band.right - 2 * kCentreColumn), 1) << "line at row " << band.top;
    // Set in the middle, clear of the edges.
    EXPECT_GE(bands[0].top, 4);
    EXPECT_LE(bands[1].bottom, kHeight - 5);
    EXPECT_LE(std::abs(bands[0].top - (kHeight - 1 - bands[1].bottom)), 3);
}

}  // namespace
