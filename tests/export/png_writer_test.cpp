/*
 * Tests the PNG writer directly on small pixel buffers, then the picture store's choice of a
 * writer by format code. Written files are read back through the chunk reader and compared with
 * rows built by hand. Failures are judged by the reason returned and by what remains in the
 * temporary directory. The store tests build on the writer's fixture and add a store with one
 * picture in it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "picture_store.h"
#include "png_chunks.h"
#include "png_writer.h"
#include "test_files.h"

namespace {

class PngWriterTest : public ::testing::Test {
protected:
    TempDir dir_;
};

// Row padding holds bytes that must not reach the file.
Bytes paddedRows(int width, int height, int stride) {
    // The filler 0xEE is 238, while the largest pixel byte in these cases is 2 * 64 + 14 = 142, so
    // padding that leaked into a file could not pass for a pixel.
    Bytes pixels(static_cast<std::size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < 3 * width; ++i) pixels[static_cast<std::size_t>(y) * stride + i] = std::uint8_t(y * 64 + i);
    return pixels;
}

TEST_F(PngWriterTest, WritesThePixelsOfEachRowAndSkipsThePadding) {
    struct Case {
        int width, height, stride;
    };
    // The padding differs from case to case: 5 pixels use 15 of 16 bytes, 4 use 12 of 20, and 1
    // uses 3 of 4.
    for (const Case& c : {Case{5, 3, 16}, Case{4, 2, 20}, Case{1, 1, 4}}) {
        const std::string file = dir_.path("small.png");
        const Bytes pixels = paddedRows(c.width, c.height, c.stride);
        ASSERT_TRUE(writePngFile(file, pixels.data(), c.width, c.height, c.stride).ok()) << c.width;

        const PngChunks png = readChunks(readBytes(file));
        ASSERT_TRUE(png.signatureValid) << c.width;
        ASSERT_FALSE(png.chunks.empty()) << c.width;
        const Bytes& header = png.chunks.front().data;
        ASSERT_EQ(header.size(), 13u) << c.width;
        EXPECT_EQ(bigEndian32(&header[0]), std::uint32_t(c.width));
        EXPECT_EQ(bigEndian32(&header[4]), std::uint32_t(c.height));

        Bytes expected;
        for (int y = 0; y < c.height; ++y) {
            // Each row in the file begins with a filter byte, and 0 means unfiltered. For 5 by 3
            // pixels that makes 3 * (1 + 15) = 48 bytes.
            expected.push_back(0);
            const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * c.stride;
            expected.insert(expected.end(), row, row + 3 * c.width);
        }
        EXPECT_EQ(inflateImageData(png.chunks, expected.size()), expected) << c.width;
    }
}

TEST_F(PngWriterTest, SizesLibpngRefusesKeepTheOldFileAndBringBackLibpngsReason) {
    struct Case {
        int width, height;
    };
    const Bytes old(50, 0x33);
    const Bytes pixels(64, 0x80);
    // Zero and negative values are tried for each dimension while the other stays 1, so each
    // refusal comes from a single bad value.
    for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{-1, 1}, Case{1, -1}}) {
        // Written anew in every pass, so damage done in one case cannot carry over into the next.
        writeBytes(dir_.path("old.png"), old);
        const Outcome outcome = writePngFile(dir_.path("old.png"), pixels.data(), c.width, c.height, 4);
        EXPECT_FALSE(outcome.ok()) << c.width << "x" << c.height;
        // Finding the name of the header chunk in the reason shows that the library's own message
        // reached the caller instead of a general one.
        EXPECT_NE(outcome.reason().find("IHDR"), std::string::npos) << outcome.reason();
        EXPECT_EQ(readBytes(dir_.path("old.png")), old) << c.width << "x" << c.height;
        EXPECT_EQ(dir_.entries(), std::set<std::string>{"old.png"}) << c.width << "x" << c.height;
    }
}

class SavePictureTest : public PngWriterTest {
protected:
    // Only the export slot is filled, so any other slot can serve as an empty one.
    void SetUp() override { pictures_.createPicture(kExportImageSlot, 327, 297); }
    PictureStore pictures_;
};

TEST_F(SavePictureTest, RefusesWithoutPicturePathOrWriterAndCreatesNothing) {
    struct Case {
        const char* name;
        int slot;
        std::string file;
        std::uint32_t code;
    };
    // This code only has to differ from kPngFormatCode, the one code that gets a writer here.
    constexpr std::uint32_t kBmpCode = 0x504D42;
    pictures_.registerWriter(kPngFormatCode, writePngFile);
    // Each case spoils one argument and keeps the other two usable, so a missing check cannot hide
    // behind another refusal.
    const Case cases[] = {
        {"empty slot", kCreditTagSlot, dir_.path("a.png"), kPngFormatCode},
        {"empty path", kExportImageSlot, "", kPngFormatCode},
        {"no writer for the code", kExportImageSlot, dir_.path("a.bmp"), kBmpCode},
    };
    for (const Case& c : cases) {
        const Outcome outcome = pictures_.savePicture(c.slot, c.file, c.code);
        EXPECT_FALSE(outcome.ok()) << c.name;
        EXPECT_FALSE(outcome.reason().empty()) << c.name;
        // The directory starts empty and must stay so through all the cases; a file left by one
        // would also fail those after it.
        EXPECT_TRUE(dir_.entries().empty()) << c.name;
    }
}

// Leaves what it was handed in the file, so a test can tell it was the one used.
Outcome writeHandOver(const std::string& path, const std::uint8_t*, int width, int height, int rowStride) {
    const std::string text = std::to_string(width) + "x" + std::to_string(height) + "/" + std::to_string(rowStride);
    writeBytes(path, Bytes(text.begin(), text.end()));
    return Outcome::success();
}

TEST_F(SavePictureTest, FirstWriterRegisteredForACodeStaysInUse) {
    pictures_.registerWriter(kPngFormatCode, writeHandOver);
    // If this second registration took over, the file would hold a PNG instead of the text from
    // writeHandOver.
    pictures_.registerWriter(kPngFormatCode, writePngFile);
    ASSERT_TRUE(pictures_.savePicture(kExportImageSlot, dir_.path("a.png"), kPngFormatCode).ok());
    // The stride is 3 * 327 = 981 rounded up to the next multiple of four, 984, so the store must
    // hand over its padded row length and not the bare one.
    const std::string expected = "327x297/984";
    EXPECT_EQ(readBytes(dir_.path("a.png")), Bytes(expected.begin(), expected.end()));
}

}  // namespace
