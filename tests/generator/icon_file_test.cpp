// The committed icons: every size the one 3 x 3 grid of cells in whole
// pixels, and a Windows icon file whose entries are the PNGs of 16, 20, 24,
// 32, 48 and 256 pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "artwork_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct IconEntry {
    int width;  // the stored byte, 0 read as 256
    int height;
    int colourCount;
    int reserved;
    int planes;
    int bitsPerPixel;
    std::uint32_t size;
    std::uint32_t offset;
};

// Low byte first: the bytes 0, 1 give 256. Neither reader checks its range, so callers must know
// that the 2 or 4 bytes from this position exist.
std::uint32_t le16(const Bytes& bytes, std::size_t at) { return bytes[at] | std::uint32_t{bytes[at + 1]} << 8; }
std::uint32_t le32(const Bytes& bytes, std::size_t at) { return le16(bytes, at) | le16(bytes, at + 2) << 16; }

Bytes committedIcon() {
    std::ifstream file(committedPath(kWindowsIconName), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

IconEntry entryAt(const Bytes& ico, int index) {
    // A 6-byte header is followed by entries of 16 bytes, so entry 3 starts at byte 54 and the
    // directory ends at byte 70.
    const std::size_t at = 6 + 16 * static_cast<std::size_t>(index);
    // A side of 256 does not fit in one byte, so the format stores it as 0.
    const auto side = [](std::uint8_t stored) { return stored == 0 ? 256 : int{stored}; };
    return {side(ico[at]),          side(ico[at + 1]),      ico[at + 2],       ico[at + 3],
            int(le16(ico, at + 4)), int(le16(ico, at + 6)), le32(ico, at + 8), le32(ico, at + 12)};
}

// The 16-pixel icon scaled up by a whole factor; every larger size is drawn that way.
std::uint32_t scaledIconPixel(int size, int x, int y) {
    // A named argument: GCC 13 and later warn that a reference returned for a
    // temporary argument may point into it, though the image lives in a cache.
    const std::string name = "icon_16.png";
    const RgbaImage& small = committedImage(name);
    const int scale = size / small.width;
    return small.rgb(x / scale, y / scale);
}

// Windows takes the title bar's icon at 100 %, 125 % and 150 % (16, 20, 24),
// the taskbar's and Explorer's from the larger ones.
constexpr int kEntrySizes[] = {16, 20, 24, 32, 48, 256};
constexpr int kEntries = static_cast<int>(std::size(kEntrySizes));

TEST(WindowsIcon, DirectoryListsEverySizeBackToBack) {
    const Bytes ico = committedIcon();
    ASSERT_GE(ico.size(), 6u + kEntries * 16);
    EXPECT_EQ(le16(ico, 0), 0u);  // reserved
    EXPECT_EQ(le16(ico, 2), 1u);  // an icon
    ASSERT_EQ(le16(ico, 4), std::uint32_t{kEntries});

    std::uint32_t expectedOffset = 6 + kEntries * 16;
    const int* sizes = kEntrySizes;
    for (int i = 0; i < kEntries; ++i) {
        SCOPED_TRACE(sizes[i]);
        const IconEntry entry = entryAt(ico, i);
        EXPECT_EQ(entry.width, sizes[i]);
        EXPECT_EQ(entry.height, sizes[i]);
        EXPECT_EQ(entry.colourCount, 0);
        EXPECT_EQ(entry.reserved, 0);
        EXPECT_EQ(entry.planes, 1);
        EXPECT_EQ(entry.bitsPerPixel, 32);
        EXPECT_EQ(entry.offset, expectedOffset);
        expectedOffset += entry.size;
    }
    EXPECT_EQ(expectedOffset, ico.size()) << "entries must fill the file exactly";
}

TEST(WindowsIcon, EachEntryDecodesToTheIconPngOfItsSize) {
    const Bytes ico = committedIcon();
    ASSERT_GE(ico.size(), 6u + kEntries * 16);
    for (int i = 0; i < int(le16(ico, 4)); ++i) {
        const IconEntry entry = entryAt(ico, i);
        SCOPED_TRACE(entry.width);
        ASSERT_LE(std::uint64_t{entry.offset} + entry.size, ico.size());
        const Bytes png(ico.begin() + entry.offset, ico.begin() + entry.offset + entry.size);
        const std::optional<RgbaImage> image = decodePngRgba(png);
        ASSERT_TRUE(image.has_value()) << "entry is not a PNG";
        ASSERT_EQ(image->width, entry.width);
        ASSERT_EQ(image->height, entry.height);
        const std::string sizedName = "icon_" + std::to_string(entry.width) + ".png";
        const RgbaImage& committed = committedImage(sizedName);
        ASSERT_EQ(committed.width, entry.width) << sizedName;
        EXPECT_EQ(committed.bytes, image->bytes) << "differs from " << sizedName;
    }
}

// Runs of one colour along a line of pixels: (colour, length), in order.
using Runs = std::vector<std::pair<std::uint32_t, int>>;
template <typename PixelAt>
Runs runsOf(int length, PixelAt pixelAt) {
    Runs runs;
    for (int i = 0; i < length; ++i) {
        const std::uint32_t colour = pixelAt(i);
        if (runs.empty() || runs.back().first != colour)
            runs.emplace_back(colour, 1);
        else
            ++runs.back().second;
    }
    return runs;
}

// What a line through three cells must cross: border, cell, line, cell,
// line, cell, border, each part solid, the borders alike, the lines alike
// and the cells alike; gives where each cell's middle lies.
std::vector<int> checkGridLine(const Runs& runs, std::uint32_t gridColour, int& border, int& line, int& cell) {
    EXPECT_EQ(runs.size(), 7u);
    if (runs.size() != 7) return {};
    border = runs[0].second;
    line = runs[2].second;
    cell = runs[1].second;
    std::vector<int> middles;
    int at = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const bool isGrid = i % 2 == 0;
        EXPECT_EQ(runs[i].first == gridColour, isGrid) << "part " << i;
        const int wanted = !isGrid ? cell : i == 0 || i == 6 ? border : line;
        EXPECT_EQ(runs[i].second, wanted) << "part " << i;
        if (!isGrid) middles.push_back(at + runs[i].second / 2);
        at += runs[i].second;
    }
    return middles;
}

// Every size, the title bar's 20 and 24 too, is the 3 x 3 grid of the 16-pixel
// design in whole pixels: equal square cells in its colours, equal lines
// between them, an even border of at least a line's width, and grid colour
// everywhere else. A size drawn by scaling a picture of another would blur
// the edges into colours of neither.
TEST(IconPngs, EverySizeIsTheGridInWholePixels) {
    const std::string smallestName = "icon_16.png";  // named, as in scaledIconPixel
    const RgbaImage& smallest = committedImage(smallestName);
    ASSERT_EQ(smallest.width, 16);
    const std::uint32_t grid = smallest.rgb(0, 0);
    for (int size : kIconSizes) {
        SCOPED_TRACE(size);
        const std::string name = "icon_" + std::to_string(size) + ".png";
        const RgbaImage& icon = committedImage(name);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        int border = 0, line = 0, cell = 0;
        const std::vector<int> rows =
            checkGridLine(runsOf(size, [&](int y) { return icon.rgb(size / 2, y); }), grid, border, line, cell);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_GE(border, line);
        EXPECT_GE(line, 1);
        int gridPixels = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) gridPixels += icon.rgb(x, y) == grid;
        EXPECT_EQ(gridPixels, size * size - 9 * cell * cell) << "the grid colour lies only between the cells";
        for (int row = 0; row < 3; ++row) {
            int rowBorder = 0, rowLine = 0, rowCell = 0;
            const std::vector<int> columns = checkGridLine(runsOf(size, [&](int x) { return icon.rgb(x, rows[row]); }),
                                                           grid, rowBorder, rowLine, rowCell);
            EXPECT_EQ(std::vector<int>({rowBorder, rowLine, rowCell}), std::vector<int>({border, line, cell}))
                << "cells are square";
            for (std::size_t column = 0; column < columns.size(); ++column)
                EXPECT_EQ(icon.rgb(columns[column], rows[row]),
                          smallest.rgb(static_cast<int>(2 + 5 * column), 2 + 5 * row))
                    << "cell " << row << ", " << column << " has the 16-pixel design's colour";
        }
    }
}

// The multiples of 16 are the 16-pixel design scaled by a whole factor.
TEST(IconPngs, MultiplesOfSixteenAreTheSmallestScaledUp) {
    ASSERT_EQ(committedImage("icon_16.png").width, 16);
    for (int size : kIconSizes) {
        if (size % 16 != 0) continue;
        SCOPED_TRACE(size);
        const std::string name = "icon_" + std::to_string(size) + ".png";  // named, as in scaledIconPixel
        const RgbaImage& icon = committedImage(name);
        ASSERT_EQ(icon.width, size);
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) wrong += icon.rgb(x, y) != scaledIconPixel(size, x, y);
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
