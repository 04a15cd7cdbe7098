// The image facility: PNG decoding into slots, reads outside pictures, clipping.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "artwork.h"
#include "picture_store.h"
#include "sheet_fixture.h"
#include "test_png.h"

namespace {

constexpr Rgb kWhite = 0xFFFFFF;
constexpr int kSlot = 5;

// Red sits in the lowest byte: rgbOf(1, 2, 3) is 0x030201. That is the reverse of the 0xRRGGBB
// order in kPaletteRgb, whose entries therefore go through rgbFromRrggbb first.
Rgb rgbOf(int red, int green, int blue) { return Rgb(red) | Rgb(green) << 8 | Rgb(blue) << 16; }

// ---- decoding -------------------------------------------------------------

struct DecodeCase {
    // Becomes the suffix of the test's name, so it must be unique within its suite and made of
    // letters and digits.
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced;
    bool transparency;  // a tRNS chunk: for palette entries, or for the first pixel's colour
    // 0 except in the one gamma case. expectedPixels takes no account of it, so a stored gamma
    // must leave the decoded colours unchanged.
    double gamma;
};

constexpr int kWidth = 9;  // odd sizes leave partial bytes and give every interlace pass pixels
constexpr int kHeight = 7;

// Written as 0xRRGGBB. The order matters, since the pixels refer to these colours by index.
const std::uint32_t kPaletteRgb[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x102030, 0xFFFFFF, 0x000000};

// A palette may not have more entries than its bit depth can address: depth 2 gives min(4, 6) = 4,
// while depths 4 and 8 give all 6.
int paletteEntries(int bitDepth) { return std::min(1 << bitDepth, static_cast<int>(std::size(kPaletteRgb))); }

// A different 8-bit level for every pixel and colour channel.
int levelAt(int x, int y, int channel) { return (x * 37 + y * 71 + channel * 101 + 13) & 0xFF; }

// Alpha is 0, half or full by turns, so pixels with alpha 0 must keep their colour too.
int alphaAt(int x, int y, int maxSample) { return (x + y) % 3 * maxSample / 2; }

// Turns an 8-bit level into what the file stores. Low depths keep the top bits: level 87 at depth
// 2 becomes 87 >> 6 = 1, and depth 8 shifts by 0 and keeps the level.
int sampleFromLevel(int level, int bitDepth) {
    if (bitDepth == 16) return level * 257;  // same high and low byte: reducing by cut or by rounding agrees
    return level >> (8 - bitDepth);
}

// The way back to 8 bits, as the decoder is expected to do it. Below 16 bits the largest sample is
// stretched to 255: sample 1 at depth 2 gives 1 * 255 / 3 = 85. At 16 bits the high byte is the
// original level.
int levelFromSample(int sample, int bitDepth) {
    if (bitDepth == 16) return sample >> 8;
    return sample * 255 / ((1 << bitDepth) - 1);
}

// Builds the picture that expectedPixels predicts. Both use the same index formula and levelAt, so
// a change to the pixels here has to be made there as well.
TestPng describe(const DecodeCase& c) {
    TestPng png{kWidth, kHeight, c.colourType, c.bitDepth};
    png.interlaced = c.interlaced;
    png.gamma = c.gamma;
    const int maxSample = (1 << c.bitDepth) - 1;
    const bool hasAlpha = c.colourType & PNG_COLOR_MASK_ALPHA;
    // The alpha channel is taken off the count because its samples come from alphaAt, not from
    // levelAt.
    const int colourChannels = channelsOf(c.colourType) - (hasAlpha ? 1 : 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
                // The remainder keeps the index inside the palette: with 6 entries, pixel (5, 3)
                // gets 11 % 6 = 5, the last one.
                png.samples.push_back(static_cast<std::uint16_t>((x + 2 * y) % paletteEntries(c.bitDepth)));
                continue;
            }
            // PNG stores the channels of a pixel side by side with alpha last, so colour samples
            // are pushed before the alpha sample.
            for (int channel = 0; channel < colourChannels; ++channel)
                png.samples.push_back(static_cast<std::uint16_t>(sampleFromLevel(levelAt(x, y, channel), c.bitDepth)));
            // With maxSample 255 the alpha values are 0, 127 and 255, the half being cut to a
            // whole number.
            if (hasAlpha) png.samples.push_back(static_cast<std::uint16_t>(alphaAt(x, y, maxSample)));
        }
    if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
        png.palette.assign(kPaletteRgb, kPaletteRgb + paletteEntries(c.bitDepth));
        // Entry 0 becomes fully transparent and entry 1 about half. In PNG, palette entries beyond
        // the end of the tRNS chunk count as opaque, so two values are enough.
        if (c.transparency) png.paletteAlpha = {0, 128};
    } else {
        png.firstPixelTransparent = c.transparency;
    }
    return png;
}

// Transparency, alpha and interlacing play no part here: the decoder has to return the stored
// colours without blending them into a background or dropping transparent ones.
std::vector<Rgb> expectedPixels(const DecodeCase& c) {
    std::vector<Rgb> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
                pixels.push_back(rgbFromRrggbb(kPaletteRgb[(x + 2 * y) % paletteEntries(c.bitDepth)]));
                continue;
            }
            // A grey picture stores one channel, so channel 0 is used for red, green and blue
            // alike.
            const bool grey = !(c.colourType & PNG_COLOR_MASK_COLOR);
            // Each level goes down to the stored sample and back up, so the loss at low depths is
            // part of the expectation. Pixel (2, 0) has level 87 in channel 0, which at depth 2 is
            // stored as 1 and comes back as 85.
            int level[3];
            for (int channel = 0; channel < 3; ++channel)
                level[channel] =
                    levelFromSample(sampleFromLevel(levelAt(x, y, grey ? 0 : channel), c.bitDepth), c.bitDepth);
            pixels.push_back(rgbOf(level[0], level[1], level[2]));
        }
    return pixels;
}

class DecodePng : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodePng, GivesEightBitRgbOfTheStoredColours) {
    const std::vector<std::uint8_t> bytes = encodeTestPng(describe(GetParam()));
    PictureStore pictures;
    // Fatal, since the lines below dereference the slot's picture, which may be null after a
    // failed decode.
    ASSERT_TRUE(pictures.decodePng(kSlot, bytes.data(), bytes.size()));
    ASSERT_EQ(pictures.picture(kSlot)->width, kWidth);
    ASSERT_EQ(pictures.picture(kSlot)->height, kHeight);
    EXPECT_EQ(pixelsOf(pictures, kSlot), expectedPixels(GetParam()));
}

// Covers the five PNG colour types. Interlacing is combined with whole-byte pixels as well as with
// depths 2 and 4, where several pixels share a byte.
INSTANTIATE_TEST_SUITE_P(ColourTypesAndDepths, DecodePng,
                         testing::Values(DecodeCase{"palette8", PNG_COLOR_TYPE_PALETTE, 8, false, false, 0},
                                         DecodeCase{"palette2", PNG_COLOR_TYPE_PALETTE, 2, false, false, 0},
                                         DecodeCase{"paletteWithTransparency", PNG_COLOR_TYPE_PALETTE, 8, false, true,
                                                    0},
                                         DecodeCase{"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false, 0},
                                         DecodeCase{"grey2", PNG_COLOR_TYPE_GRAY, 2, false, false, 0},
                                         DecodeCase{"grey4", PNG_COLOR_TYPE_GRAY, 4, false, false, 0},
                                         DecodeCase{"grey2WithTransparency", PNG_COLOR_TYPE_GRAY, 2, false, true, 0},
                                         DecodeCase{"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false, 0},
                                         DecodeCase{"grey16", PNG_COLOR_TYPE_GRAY, 16, false, false, 0},
                                         DecodeCase{"greyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, 0},
                                         DecodeCase{"greyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false, 0},
                                         DecodeCase{"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false, 0},
                                         DecodeCase{"rgb8WithTransparency", PNG_COLOR_TYPE_RGB, 8, false, true, 0},
                                         DecodeCase{"rgb8WithGamma", PNG_COLOR_TYPE_RGB, 8, false, false, 0.7},
                                         DecodeCase{"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false, 0},
                                         DecodeCase{"rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 0},
                                         DecodeCase{"rgba16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 0},
                                         DecodeCase{"interlacedRgb8", PNG_COLOR_TYPE_RGB, 8, true, false, 0},
                                         DecodeCase{"interlacedRgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, false, 0},
                                         DecodeCase{"interlacedGrey2", PNG_COLOR_TYPE_GRAY, 2, true, false, 0},
                                         DecodeCase{"interlacedPalette4", PNG_COLOR_TYPE_PALETTE, 4, true, false, 0}),
                         [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

// Rows that repeat the row above are copied rather than converted again:
// each must still get its own stored colours, whether it repeats the row
// above, a row further up or none, and whatever row follows a repeat.
TEST(DecodePng, GivesRepeatedRgbRowsTheirOwnColours) {
    const int rowKinds[] = {0, 0, 1, 1, 1, 0, 2, 2, 0};
    TestPng png{kWidth, static_cast<int>(std::size(rowKinds)), PNG_COLOR_TYPE_RGB, 8};
    std::vector<Rgb> expected;
    for (const int kind : rowKinds)
        for (int x = 0; x < kWidth; ++x) {
            for (int channel = 0; channel < 3; ++channel)
                png.samples.push_back(static_cast<std::uint16_t>(levelAt(x, kind, channel)));
            expected.push_back(rgbOf(levelAt(x, kind, 0), levelAt(x, kind, 1), levelAt(x, kind, 2)));
        }
    const std::vector<std::uint8_t> bytes = encodeTestPng(png);
    PictureStore pictures;
    ASSERT_TRUE(pictures.decodePng(kSlot, bytes.data(), bytes.size()));
    EXPECT_EQ(pixelsOf(pictures, kSlot), expected);
}

// ---- bytes that are not a whole PNG ---------------------------------------

struct BrokenCase {
    const char* name;
    // A plain function pointer, so the lambdas below cannot capture anything. The PNG comes by
    // value: damaging it leaves the caller's valid bytes alone.
    std::vector<std::uint8_t> (*damage)(std::vector<std::uint8_t> png);
};

// Shortens only while size is at most png.size(). A larger size would append zeros instead.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> png, std::size_t size) {
    png.resize(size);
    return png;
}

// The cuts follow the PNG layout. The signature takes 8 bytes; the header chunk then has 4 bytes
// of length, 4 of type, 13 of data and 4 of CRC, so a cut at 20 falls in its data. The end chunk
// has no data and takes 12 bytes, which withoutEndChunk removes exactly.
const BrokenCase kBrokenCases[] = {
    {"empty", [](std::vector<std::uint8_t>) { return std::vector<std::uint8_t>(); }},
    {"signatureOnly", [](std::vector<std::uint8_t> png) { return cut(png, 8); }},
    {"cutInsideHeader", [](std::vector<std::uint8_t> png) { return cut(png, 20); }},
    {"cutInsideImageData", [](std::vector<std::uint8_t> png) { return cut(png, png.size() / 2); }},
    {"withoutEndChunk", [](std::vector<std::uint8_t> png) { return cut(png, png.size() - 12); }},
    {"headerChecksumWrong",
     [](std::vector<std::uint8_t> png) {
         // The CRC starts at 8 + 4 + 4 + 13 = 29. Flipping a bit there leaves the header's own
         // values readable but no longer matching their checksum.
         png[29] ^= 0x01;  // a byte of the header chunk's CRC
         return png;
     }},
    {"garbage",
     [](std::vector<std::uint8_t> png) {
         // Byte 0 becomes 7, not the 0x89 that opens a PNG, so the signature is wrong from its
         // first byte.
         for (std::size_t i = 0; i < png.size(); ++i) png[i] = static_cast<std::uint8_t>(i * 151 + 7);
         return png;
     }},
    {"signatureThenGarbage",
     [](std::vector<std::uint8_t> png) {
         // Starts behind the signature, so the bytes still look like a PNG at first. Byte 8
         // becomes 1215 & 0xFF = 0xBF, which makes the first chunk's length larger than PNG
         // allows.
         for (std::size_t i = 8; i < png.size(); ++i) png[i] = static_cast<std::uint8_t>(i * 151 + 7);
         return png;
     }},
};

// Damage a decoder might still read through, which the whole-file check must see.
const BrokenCase kQuietlyBrokenCases[] = {
    {"imageDataByteFlipped",
     [](std::vector<std::uint8_t> png) {
         // Counted from the back: the end chunk takes 12 bytes and the CRC before it 4, so the
         // fifth byte before the end chunk is the last one of image data. Its chunk's CRC no
         // longer fits.
         png[png.size() - 12 - 5] ^= 0x01;  // the last byte of the last image data chunk
         return png;
     }},
    {"bytesAfterTheEnd",
     [](std::vector<std::uint8_t> png) {
         // A reader that stops at the end chunk never sees this byte, so the check has to compare
         // the end of the PNG with the size it was given.
         png.push_back(0);
         return png;
     }},
    {"headerNotFirst",
     [](std::vector<std::uint8_t> png) {
         // The chunk type begins at byte 12, after the signature and the length. A lower-case
         // first letter marks a chunk as one that readers may skip.
         png[12] = 'i';  // IHDR becomes an ancillary chunk, CRC mended so only the order is wrong
         // A chunk's CRC covers its type and data but not its length, hence 4 + 13 bytes from byte
         // 12. The inner call with Z_NULL gives the starting value.
         const std::uint32_t crc = crc32(crc32(0, Z_NULL, 0), png.data() + 12, 4 + 13);
         // PNG stores numbers with the highest byte first, so i = 0 takes the top 8 bits by a
         // shift of 24.
         for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
         return png;
     }},
};

class DecodeBrokenPng : public testing::TestWithParam<BrokenCase> {};

TEST_P(DecodeBrokenPng, FailsAndLeavesTheSlotAsItWas) {
    const std::vector<std::uint8_t> valid =
        encodeTestPng(describe(DecodeCase{"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false, 0}));
    const std::vector<std::uint8_t> broken = GetParam().damage(valid);
    PictureStore pictures;
    // The old picture is 4 x 3 and the PNG 9 x 7, so a decode that had already resized the slot
    // before failing would be noticed.
    pictures.createPicture(kSlot, 4, 3);
    // One coloured pixel tells the old picture from a newly created blank one of the same size.
    pictures.plotPixel(kSlot, 2, 1, 0x123456);
    const std::vector<Rgb> before = pixelsOf(pictures, kSlot);

    EXPECT_FALSE(pictures.decodePng(kSlot, broken.data(), broken.size()));
    ASSERT_EQ(pictures.picture(kSlot)->width, 4);
    ASSERT_EQ(pictures.picture(kSlot)->height, 3);
    EXPECT_EQ(pixelsOf(pictures, kSlot), before);
}

INSTANTIATE_TEST_SUITE_P(TruncatedAndGarbage, DecodeBrokenPng, testing::ValuesIn(kBrokenCases),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// A suite apart from DecodeBrokenPng although the parameter is the same, because it also runs the
// quietly broken cases, for which a failing decode is not demanded.
class CheckBrokenPng : public testing::TestWithParam<BrokenCase> {};

TEST_P(CheckBrokenPng, IsNotIntact) {
    const std::vector<std::uint8_t> valid =
        encodeTestPng(describe(DecodeCase{"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false, 0}));
    // The undamaged bytes must pass first. Otherwise a check that rejects everything would satisfy
    // the test.
    ASSERT_TRUE(pngIntact({valid.data(), valid.size()}));
    const std::vector<std::uint8_t> broken = GetParam().damage(valid);
    EXPECT_FALSE(pngIntact({broken.data(), broken.size()}));
}

INSTANTIATE_TEST_SUITE_P(TruncatedAndGarbage, CheckBrokenPng, testing::ValuesIn(kBrokenCases),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(DecodableButDamaged, CheckBrokenPng, testing::ValuesIn(kQuietlyBrokenCases),
                         [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// ---- PNGs decoded when first used -----------------------------------------

std::vector<std::uint8_t> testPng() {
    return encodeTestPng(describe(DecodeCase{"palette8", PNG_COLOR_TYPE_PALETTE, 8, false, false, 0}));
}

TEST(AttachPng, EveryUseSeesThePictureAsIfDecodedAtOnce) {
    const std::vector<std::uint8_t> png = testPng();
    PictureStore decoded;
    ASSERT_TRUE(decoded.decodePng(kSlot, png.data(), png.size()));
    // Each way a slot can first be used: read, looked up, drawn from, drawn on.
    const struct {
        const char* name;
        void (*firstUse)(PictureStore&);
    } uses[] = {
        {"readPixel", [](PictureStore& p) { (void)p.readPixel(kSlot, 0, 0); }},
        {"picture", [](PictureStore& p) { (void)p.picture(kSlot); }},
        {"drawPicture from it", [](PictureStore& p) { p.drawPicture(kSlot + 1, kSlot, 0, 0); }},
        {"plotPixel on it", [](PictureStore& p) { p.plotPixel(kSlot, 1, 1, 0x445566); }},
        {"decodeAttached", [](PictureStore& p) { p.decodeAttached(kSlot); }},
    };
    for (const auto& use : uses) {
        PictureStore lazy;
        lazy.createPicture(kSlot + 1, 2, 2);
        lazy.attachPng(kSlot, png.data(), png.size());
        use.firstUse(lazy);
        PictureStore eager = decoded;
        eager.createPicture(kSlot + 1, 2, 2);
        use.firstUse(eager);
        EXPECT_EQ(pixelsOf(lazy, kSlot), pixelsOf(eager, kSlot)) << use.name;
        EXPECT_EQ(pixelsOf(lazy, kSlot + 1), pixelsOf(eager, kSlot + 1)) << use.name;
    }
}

TEST(AttachPng, ALaterPictureInTheSlotWinsOverTheAttachedOne) {
    const std::vector<std::uint8_t> png = testPng();
    const std::vector<std::uint8_t> other =
        encodeTestPng(describe(DecodeCase{"grey8", PNG_COLOR_TYPE_GRAY, 8, false, false, 0}));
    PictureStore pictures;
    pictures.attachPng(kSlot, png.data(), png.size());
    pictures.createPicture(kSlot, 2, 3);
    pictures.decodeAttached(kSlot);  // the attached bytes are moot now
    EXPECT_EQ(pixelsOf(pictures, kSlot), std::vector<Rgb>(6, 0));

    pictures.attachPng(kSlot, png.data(), png.size());
    ASSERT_TRUE(pictures.decodePng(kSlot, other.data(), other.size()));
    PictureStore expected;
    ASSERT_TRUE(expected.decodePng(kSlot, other.data(), other.size()));
    EXPECT_EQ(pixelsOf(pictures, kSlot), pixelsOf(expected, kSlot));

    // And an attached PNG replaces what the slot held.
    pictures.attachPng(kSlot, png.data(), png.size());
    ASSERT_TRUE(expected.decodePng(kSlot, png.data(), png.size()));
    EXPECT_EQ(pixelsOf(pictures, kSlot), pixelsOf(expected, kSlot));
}

TEST(AttachPng, BytesThatDoNotDecodeLeaveTheSlotEmpty) {
    const std::vector<std::uint8_t> broken = cut(testPng(), 20);
    PictureStore pictures;
    // The slot holds a black picture before the attach. Reading white and null afterwards shows
    // that this one is gone as well, unlike after a failed decodePng, which keeps the old picture.
    pictures.createPicture(kSlot, 4, 3);
    pictures.attachPng(kSlot, broken.data(), broken.size());
    EXPECT_EQ(pictures.readPixel(kSlot, 0, 0), kWhite);
    EXPECT_EQ(pictures.picture(kSlot), nullptr);
}

// ---- reading, drawing and filling at the edges ----------------------------

TEST(ReadPixel, GivesWhiteOutsideThePictureAndForMissingPictures) {
    PictureStore pictures;
    pictures.createPicture(kSlot, 4, 3);
    struct Probe {
        int slot, x, y;
    };
    // In a 4 x 3 picture x = 4 and y = 3 are the first positions past the edge. The last three
    // probes name a slot without a picture and the numbers just below and just above the valid
    // slots.
    const Probe outside[] = {{kSlot, -1, 0}, {kSlot, 0, -1},    {kSlot, 4, 0}, {kSlot, 0, 3},
                             {kSlot, 4, 3},  {kSlot + 1, 0, 0}, {-1, 0, 0},    {kSlotCount, 0, 0}};
    for (const Probe& probe : outside)
        EXPECT_EQ(pictures.readPixel(probe.slot, probe.x, probe.y), kWhite)
            << probe.slot << " " << probe.x << "," << probe.y;
    // Inside, a new picture is black: white above could not come from a mere fallback.
    EXPECT_EQ(pictures.readPixel(kSlot, 3, 2), 0u);
}

// The test's own model of a picture, to compare clipped drawing against.
struct Canvas {
    int width, height;
    std::vector<Rgb> pixels;
    void set(int x, int y, Rgb rgb) {
        // The test on x matters even where the index would be in range: at width 10, set(-1, 2)
        // would otherwise write index 19, the last pixel of row 1.
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * width + x] = rgb;
    }
};

constexpr int kTarget = 0;
constexpr int kSource = 1;
constexpr int kTargetWidth = 10;
constexpr int kTargetHeight = 8;
constexpr int kSourceWidth = 4;
constexpr int kSourceHeight = 3;
// Its blue part is 0x0A, while every source pixel has blue 3, so an uncopied pixel cannot pass for
// a copied one.
constexpr Rgb kBackground = 0x0A0B0C;

// Red tells the column and green the row: pixel (3, 2) is rgbOf(31, 42, 3). A copy shifted by one
// pixel or with its axes swapped therefore differs.
Rgb sourcePixel(int x, int y) { return rgbOf(10 * x + 1, 20 * y + 2, 3); }

// A target of one colour and a source in which every pixel differs.
PictureStore targetAndSource() {
    PictureStore pictures;
    pictures.createPicture(kTarget, kTargetWidth, kTargetHeight);
    pictures.fillBox(kTarget, 0, 0, kTargetWidth, kTargetHeight, kBackground);
    pictures.createPicture(kSource, kSourceWidth, kSourceHeight);
    for (int y = 0; y < kSourceHeight; ++y)
        for (int x = 0; x < kSourceWidth; ++x) pictures.plotPixel(kSource, x, y, sourcePixel(x, y));
    return pictures;
}

// Where the top left corner of the drawn picture or box lands on the target. Negative values lie
// left of or above it.
struct Offset {
    int x, y;
};
// Inside, across each edge and corner, and wholly outside.
const Offset kPlacements[] = {{3, 2}, {-2, 0}, {0, -1}, {8, 2}, {3, 6},    {-3, -2},
                              {7, 6}, {-4, 0}, {10, 0}, {0, 8}, {-20, -20}};

// For the 4 x 3 source on the 10 x 8 target, (-4, 0), (10, 0) and (0, 8) just miss it, so nothing
// may change. (-3, -2) leaves a single pixel: source (3, 2) at target (0, 0).
TEST(DrawPicture, CopiesTheSourceAndDropsWhatFallsOutside) {
    for (const Offset& at : kPlacements) {
        // A new target for each placement, so pixels drawn at an earlier one cannot hide a missing
        // copy.
        PictureStore pictures = targetAndSource();
        pictures.drawPicture(kTarget, kSource, at.x, at.y);
        Canvas expected{kTargetWidth, kTargetHeight, std::vector<Rgb>(kTargetWidth * kTargetHeight, kBackground)};
        for (int y = 0; y < kSourceHeight; ++y)
            for (int x = 0; x < kSourceWidth; ++x) expected.set(at.x + x, at.y + y, sourcePixel(x, y));
        EXPECT_EQ(pixelsOf(pictures, kTarget), expected.pixels) << "at " << at.x << "," << at.y;
    }
}

TEST(FillBox, SetsTheBoxAndClipsItToThePicture) {
    constexpr Rgb kFill = 0x00FF80;
    for (const Offset& at : kPlacements) {
        PictureStore pictures = targetAndSource();
        // The box is larger than the source above, so the same placements clip differently: at
        // (-4, 0) it spans columns -4 to 1 and still fills two of them, and at (3, 6) rows 6 and 7
        // are what remains of seven.
        pictures.fillBox(kTarget, at.x, at.y, 6, 7, kFill);
        Canvas expected{kTargetWidth, kTargetHeight, std::vector<Rgb>(kTargetWidth * kTargetHeight, kBackground)};
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 6; ++x) expected.set(at.x + x, at.y + y, kFill);
        EXPECT_EQ(pixelsOf(pictures, kTarget), expected.pixels) << "at " << at.x << "," << at.y;
    }
}

// Rows are filled a word at a time; every width meets the row's end at
// another point of the pattern and must still set exactly its own pixels.
TEST(FillBox, FillsRowsOfEveryWidthExactly) {
    // The widest box ends before column 5 + 50 = 55, which leaves five columns of background at
    // the right to show a write past the end.
    constexpr int kWide = 60;
    // Its three bytes differ, so a row filled with the colour's bytes out of step would not
    // compare equal.
    constexpr Rgb kFill = 0x332211;
    for (int width = 1; width <= 50; ++width) {
        PictureStore pictures;
        pictures.createPicture(kTarget, kWide, 3);
        pictures.fillBox(kTarget, 0, 0, kWide, 3, kBackground);
        // Fills the middle one of three rows from column 5, so a write too far in any direction
        // lands on background that the comparison covers.
        pictures.fillBox(kTarget, 5, 1, width, 1, kFill);
        Canvas expected{kWide, 3, std::vector<Rgb>(kWide * 3, kBackground)};
        for (int x = 5; x < 5 + width; ++x) expected.set(x, 1, kFill);
        EXPECT_EQ(pixelsOf(pictures, kTarget), expected.pixels) << "width " << width;
    }
}

}  // namespace
