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
PngBytes iconPng(int size);  // 16 or 32

// Decodes the built-in pictures into slots 0, 1..16 and 19. A picture that
// fails to decode is a defect of the build: the program stops with a message.
void loadArtwork(PictureStore& pictures);
// Decodes the base sheet into slot 0 again.
void decodeBaseSheet(PictureStore& pictures);
