// The committed icons: every size drawn from the one 16-pixel design, and a
// Windows icon file whose entries are the PNGs of 16, 32, 48 and 256 pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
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

std::uint32_t le16(const Bytes& bytes, std::size_t at) { return bytes[at] | std::uint32_t{bytes[at + 1]} << 8; }
std::uint32_t le32(const Bytes& bytes, std::size_t at) { return le16(bytes, at) | le16(bytes, at + 2) << 16; }

Bytes committedIcon() {
    std::ifstream file(committedPath(kWindowsIconName), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

IconEntry entryAt(const Bytes& ico, int index) {
    const std::size_t at = 6 + 16 * static_cast<std::size_t>(index);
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

TEST(WindowsIcon, DirectoryListsTheFourSizesBackToBack) {
    const Bytes ico = committedIcon();
    ASSERT_GE(ico.size(), 6u + 4 * 16);
    EXPECT_EQ(le16(ico, 0), 0u);  // reserved
    EXPECT_EQ(le16(ico, 2), 1u);  // an icon
    ASSERT_EQ(le16(ico, 4), 4u);

    std::uint32_t expectedOffset = 6 + 4 * 16;
    const int sizes[] = {16, 32, 48, 256};
    for (int i = 0; i < 4; ++i) {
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
    ASSERT_GE(ico.size(), 6u + 4 * 16);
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

// Every committed icon size is the 16-pixel design scaled by a whole factor,
// so no size blurs or loses a grid line.
TEST(IconPngs, EverySizeIsTheSmallestScaledUp) {
    ASSERT_EQ(committedImage("icon_16.png").width, 16);
    for (int size : kIconSizes) {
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
