// The built-in pictures: which slot each lands in, and at what size.
#include <gtest/gtest.h>

#include "artwork.h"
#include "picture_store.h"
#include "sheet_fixture.h"

namespace {

struct SlotSize {
    int slot, width, height;
};

TEST(LoadArtwork, PutsEachPictureInItsSlotAndNothingElsewhere) {
    std::vector<SlotSize> expected{{kSheetCanvasSlot, 327, 257}, {kCreditTagSlot, 327, 40}};
    // Palette numbers serve directly as slot numbers, so strips 1 to 16 are looked for in slots 1
    // to 16.
    for (int palette = 1; palette <= 16; ++palette) expected.push_back({palette, 36, 200});

    PictureStore pictures;
    loadArtwork(pictures);
    for (const SlotSize& picture : expected) {
        // Has to be fatal, because the size checks below dereference the pointer.
        ASSERT_NE(pictures.picture(picture.slot), nullptr) << "slot " << picture.slot;
        EXPECT_EQ(pictures.picture(picture.slot)->width, picture.width) << "slot " << picture.slot;
        EXPECT_EQ(pictures.picture(picture.slot)->height, picture.height) << "slot " << picture.slot;
    }
    // Loading must leave these slots without a picture, which the store reports as null.
    for (int slot : {kLeftSwatchSlot, kRightSwatchSlot, kExportImageSlot})
        EXPECT_EQ(pictures.picture(slot), nullptr) << "slot " << slot;
}

TEST(LoadArtwork, EveryBuiltInPictureIsIntact) {
    std::vector<PngBytes> pngs{baseSheetPng(), creditTagPng()};
    for (int size : kWindowIconSizes) pngs.push_back(iconPng(size));
    for (int palette = 1; palette <= 16; ++palette) pngs.push_back(paletteStripPng(palette));
    for (const PngBytes& png : pngs) EXPECT_TRUE(pngIntact(png)) << png.size << " bytes";
}

TEST(DecodeBaseSheet, ReplacesAPaintedCanvasWithTheBaseSheet) {
    PictureStore pictures;
    loadArtwork(pictures);
    // The reference comes from the freshly loaded canvas, so the test needs no pixel values of its
    // own.
    const std::vector<Rgb> base = pixelsOf(pictures, kSheetCanvasSlot);
    // Covers the full 327 x 257 canvas, so a pixel that decodeBaseSheet failed to restore would
    // still show this colour.
    pictures.fillBox(kSheetCanvasSlot, 0, 0, 327, 257, 0x123456);
    decodeBaseSheet(pictures);
    EXPECT_EQ(pixelsOf(pictures, kSheetCanvasSlot), base);
}

TEST(IconPng, DecodesToSquaresOfItsSize) {
    for (int size : kWindowIconSizes) {
        PictureStore pictures;
        const PngBytes png = iconPng(size);
        ASSERT_TRUE(pictures.decodePng(0, png.data, png.size)) << "icon " << size;
        EXPECT_EQ(pictures.picture(0)->width, size);
        EXPECT_EQ(pictures.picture(0)->height, size);
    }
}

}  // namespace
