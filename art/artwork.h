#pragma once

#include <cstddef>
#include <cstdint>

#include "picture_store.h"

// PNG bytes built into the program.
struct PngBytes {
    const std::uint8_t* data;
    std::size_t size;
};

PngBytes baseSheetPng();
PngBytes paletteStripPng(int paletteNumber);  // 1..16
PngBytes creditTagPng();
// The window's icon sizes: the title bar's at 100 %, 125 % and 150 %, then
// the larger ones Windows' task switcher and X window managers take.
constexpr int kWindowIconSizes[] = {16, 20, 24, 32, 48};
PngBytes iconPng(int size);  // one of kWindowIconSizes

// Puts the built-in pictures into slots 0, 1..16 and 19: the sheet and the
// first strip, which start-up shows, decoded; the others checked whole and
// decoded when first used. A picture that fails either is a defect of the
// build: the program stops with a message.
void loadArtwork(PictureStore& pictures);
// Decodes the base sheet into slot 0 again.
void decodeBaseSheet(PictureStore& pictures);

// Whether the bytes are a whole PNG: the signature, a header first, an end
// last, and every chunk matching its CRC. A fraction of a decode's cost.
bool pngIntact(PngBytes png);
