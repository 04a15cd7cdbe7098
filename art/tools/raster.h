#pragma once

#include <cstdint>
#include <vector>

// A colour as the artwork tables write it: 0xRRGGBB, red in the high byte.
using Colour = std::uint32_t;

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;

// A picture being drawn: RGB plus alpha, (0,0) top-left. Ranges are inclusive
// at both ends, as the layout tables give them. Drawing outside the picture
// is a mistake in a table, so it throws instead of clipping.
class Raster {
public:
    Raster(int width, int height, Colour background);

    int width() const { return width_; }
    int height() const { return height_; }

    Colour at(int x, int y) const { return colours_[index(x, y)]; }
    std::uint8_t alphaAt(int x, int y) const { return alphas_[index(x, y)]; }

    void plot(int x, int y, Colour colour) { colours_[index(x, y)] = colour; }
    void setAlpha(int x, int y, std::uint8_t alpha) { alphas_[index(x, y)] = alpha; }
    void fill(int left, int top, int right, int bottom, Colour colour);
    void fillRow(int y, int left, int right, Colour colour) { fill(left, y, right, y, colour); }
    void fillColumn(int x, int top, int bottom, Colour colour) { fill(x, top, x, bottom, colour); }

private:
    std::size_t index(int x, int y) const;

    int width_;
    int height_;
    std::vector<Colour> colours_;
    std::vector<std::uint8_t> alphas_;
};
