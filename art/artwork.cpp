#include "artwork.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {
#include "base_sheet.inc"
#include "credit_tag.inc"
#include "icons.inc"
#include "palette_strips.inc"

static_assert(std::size(kPaletteStripPngs) == kLastPalette, "one strip per palette");
static_assert(std::size(kIconPngs) == std::size(kWindowIconSizes), "one icon per window icon size");

constexpr std::size_t kSignatureSize = 8;

std::uint32_t bigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// The pictures are part of the build, so one that does not decode is a broken
// build, not something a user could mend; with nothing to show, stop at once.
[[noreturn]] void brokenBuiltIn(int slot) {
    std::fprintf(stderr, "Quillmere Pattern Maker: the built-in picture for image slot %d does not decode.\n", slot);
    std::abort();
}

void decodeBuiltIn(PictureStore& pictures, int slot, PngBytes png) {
    if (!pictures.decodePng(slot, png.data, png.size)) brokenBuiltIn(slot);
}

void attachBuiltIn(PictureStore& pictures, int slot, PngBytes png) {
    // The check comes first because attachPng reports nothing, and a decode that failed later
    // would just leave the slot empty.
    if (!pngIntact(png)) brokenBuiltIn(slot);
    pictures.attachPng(slot, png.data, png.size);
}
}  // namespace

bool pngIntact(PngBytes png) {
    if (!png.data || png.size < kSignatureSize || png_sig_cmp(png.data, 0, kSignatureSize) != 0) return false;
    std::size_t at = kSignatureSize;
    for (bool first = true;; first = false) {
        // Length, type, data, CRC; the CRC covers the type and the data.
        if (png.size - at < 12) return false;
        const std::uint32_t length = bigEndian32(png.data + at);
        // Compared by subtraction so that a huge length cannot wrap a sum; it also keeps at within
        // png.size, so the next pass's png.size - at cannot wrap either.
        if (length > png.size - at - 12) return false;
        const std::uint8_t* type = png.data + at + 4;
        const uLong crc = crc32(crc32(0, Z_NULL, 0), type, static_cast<uInt>(length + 4));
        if (crc != bigEndian32(type + 4 + length)) return false;
        // Fails both when the first chunk is not IHDR and when a later one is.
        if (first != std::equal(type, type + 4, "IHDR")) return false;
        at += 12 + length;
        if (std::equal(type, type + 4, "IEND")) return at == png.size;
    }
}

PngBytes baseSheetPng() { return kBaseSheetPngs[0]; }
PngBytes paletteStripPng(int paletteNumber) { return kPaletteStripPngs[paletteNumber - kFirstPalette]; }
PngBytes creditTagPng() { return kCreditTagPngs[0]; }
PngBytes iconPng(int size) {
    const auto found = std::find(std::begin(kWindowIconSizes), std::end(kWindowIconSizes), size);
    return kIconPngs[found == std::end(kWindowIconSizes) ? 0 : found - std::begin(kWindowIconSizes)];
}

void loadArtwork(PictureStore& pictures) {
    // What start-up shows is decoded now, the rest only checked.
    decodeBaseSheet(pictures);
    decodeBuiltIn(pictures, kFirstPaletteStripSlot, paletteStripPng(kFirstPalette));
    for (int palette = kFirstPalette + 1; palette <= kLastPalette; ++palette)
        attachBuiltIn(pictures, kFirstPaletteStripSlot + palette - kFirstPalette, paletteStripPng(palette));
    attachBuiltIn(pictures, kCreditTagSlot, creditTagPng());
}

void decodeBaseSheet(PictureStore& pictures) { decodeBuiltIn(pictures, kSheetCanvasSlot, baseSheetPng()); }
