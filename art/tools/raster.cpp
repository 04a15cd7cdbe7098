/*
 * Keeps colour and alpha in two row-by-row arrays that share one bounds-checked index.
 */
#include "raster.h"

#include <stdexcept>
#include <string>

// Every pixel starts opaque.
Raster::Raster(int width, int height, Colour background)
    : width_(width),
      height_(height),
      colours_(static_cast<std::size_t>(width) * height, background),
      alphas_(static_cast<std::size_t>(width) * height, 255) {}

// Reversed bounds paint nothing; if plot throws partway, the pixels already painted stay.
void Raster::fill(int left, int top, int right, int bottom, Colour colour) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) plot(x, y, colour);
}

std::size_t Raster::index(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside a " +
                                std::to_string(width_) + " x " + std::to_string(height_) + " picture");
    return static_cast<std::size_t>(y) * width_ + x;
}
