#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A PNG file read back as 8-bit RGBA, for checking pictures pixel by pixel.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // red, green, blue, alpha; row by row

    std::uint32_t rgb(int x, int y) const;  // 0xRRGGBB
    int alpha(int x, int y) const;
};

// Empty when the file cannot be read as a PNG.
std::optional<RgbaImage> readPngRgba(const std::string& path);
std::optional<RgbaImage> decodePngRgba(const std::vector<std::uint8_t>& png);

// The file's own form, from its IHDR chunk.
struct PngHeader {
    int width;
    int height;
    int bitDepth;
    int colourType;  // PNG_COLOR_TYPE_*
    bool interlaced;
};

std::optional<PngHeader> readPngHeader(const std::string& path);
