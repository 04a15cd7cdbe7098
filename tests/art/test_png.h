#pragma once

#include <cstdint>
#include <vector>

// A small PNG written with libpng's full write API, so that every colour type,
// bit depth and interlacing the decoder must read can be made in a test.
struct TestPng {
    int width;
    int height;
    int colourType;  // PNG_COLOR_TYPE_*
    int bitDepth;
    bool interlaced = false;
    // Row by row, every sample of every pixel as an integer of bitDepth bits.
    std::vector<std::uint16_t> samples{};
    std::vector<std::uint32_t> palette{};      // 0xRRGGBB, for palette images
    std::vector<std::uint8_t> paletteAlpha{};  // a tRNS chunk when not empty
    bool firstPixelTransparent = false;        // a tRNS chunk naming the first pixel's grey or RGB
    double gamma = 0;                          // a gAMA chunk when not 0
};

// Samples per pixel of a PNG colour type.
int channelsOf(int colourType);

std::vector<std::uint8_t> encodeTestPng(const TestPng& png);
