#include "artwork.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {
#include "base_sheet.inc"
#include "credit_tag.inc"
#include "icons.inc"
#include "palette_strips.inc"

static_assert(std::size(kPaletteStripPngs) == kLastPalette, "one strip per palette");
static_assert(std::size(kIconPngs) == 2, "icons of 16 and 32 pixels");

// The pictures are part of the build, so one that does not decode is a broken
// build, not something a user could mend; with nothing to show, stop at once.
void decodeBuiltIn(PictureStore& pictures, int slot, PngBytes png) {
    if (pictures.decodePng(slot, png.data, png.size)) return;
    std::fprintf(stderr, "Quillmere Pattern Maker: the built-in picture for image slot %d does not decode.\n", slot);
    std::abort();
}
}  // namespace

PngBytes baseSheetPng() { return kBaseSheetPngs[0]; }
PngBytes paletteStripPng(int paletteNumber) { return kPaletteStripPngs[paletteNumber - kFirstPalette]; }
PngBytes creditTagPng() { return kCreditTagPngs[0]; }
PngBytes iconPng(int size) { return kIconPngs[size == 16 ? 0 : 1]; }

void loadArtwork(PictureStore& pictures) {
    decodeBaseSheet(pictures);
    for (int palette = kFirstPalette; palette <= kLastPalette; ++palette)
        decodeBuiltIn(pictures, kFirstPaletteStripSlot + palette - kFirstPalette, paletteStripPng(palette));
    decodeBuiltIn(pictures, kCreditTagSlot, creditTagPng());
}

void decodeBaseSheet(PictureStore& pictures) { decodeBuiltIn(pictures, kSheetCanvasSlot, baseSheetPng()); }
