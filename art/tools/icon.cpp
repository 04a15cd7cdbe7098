// The program's icon: a 3 x 3 grid of painted cells in dark grid lines. Each
// size has a layout of whole pixels of its own, so that every size stays
// crisp: the multiples of 16 are the 16-pixel layout scaled up whole, and the
// title-bar sizes between them (20 and 24, for 125 % and 150 %) keep equal
// cells and lines of their own.
#include <stdexcept>
#include <string>

#include "pictures.h"

namespace {

constexpr Colour kGridLine = 0x000021;

constexpr Colour kCells[3][3] = {
    {0xFF0000, 0xFF9400, 0xFFEF00},
    {0x7BF710, 0xFFFFFF, 0x00DEFF},
    {0x0073FF, 0x7B00AD, 0xC600CE},
};

// Widths in pixels: the outer border, each line between cells, each cell.
struct Layout {
    int border;
    int line;
    int cell;
};

Layout layoutFor(int size) {
    if (size % 16 == 0) {
        const int scale = size / 16;
        return {scale, scale, 4 * scale};
    }
    if (size == 20) return {2, 2, 4};
    if (size == 24) return {2, 1, 6};
    throw std::invalid_argument("no icon layout for size " + std::to_string(size));
}

}  // namespace

Raster drawIcon(int size) {
    const Layout layout = layoutFor(size);
    Raster icon(size, size, kGridLine);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const int left = layout.border + (layout.cell + layout.line) * column;
            const int top = layout.border + (layout.cell + layout.line) * row;
            icon.fill(left, top, left + layout.cell - 1, top + layout.cell - 1, kCells[row][column]);
        }
    return icon;
}
