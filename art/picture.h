#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pattern.h"

// One 32-bit word 0xffRRGGBB per pixel, top row first, rows width words apart:
// the layout of Qt's RGB32 images and of the screen's own buffer, so a picture
// is painted by copying its words, with no conversion and no worker threads.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const std::uint32_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
};

// Rgb keeps red in its low byte; a pixel word keeps it in the third.
constexpr std::uint32_t pixelOf(Rgb rgb) {
    return 0xFF000000 | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}
constexpr Rgb rgbOf(std::uint32_t pixel) { return (pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16; }
