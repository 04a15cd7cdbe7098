// The program's icon: a 3 x 3 grid of painted cells in dark grid lines, drawn
// on a 16-pixel layout and scaled up whole, so that every size stays crisp.
#include <stdexcept>
#include <string>

#include "pictures.h"

namespace {

constexpr int kLayoutSize = 16;
constexpr int kIconCellPitch = 5;  // a 1-pixel line and a 4-pixel cell
constexpr Colour kGridLine = 0x000021;

constexpr Colour kCells[3][3] = {
    {0xFF0000, 0xFF9400, 0xFFEF00},
    {0x7BF710, 0xFFFFFF, 0x00DEFF},
    {0x0073FF, 0x7B00AD, 0xC600CE},
};

}  // namespace

Raster drawIcon(int size) {
    if (size % kLayoutSize != 0) throw std::invalid_argument("no icon layout for size " + std::to_string(size));
    const int scale = size / kLayoutSize;
    Raster icon(size, size, kGridLine);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const int left = (1 + kIconCellPitch * column) * scale;
            const int top = (1 + kIconCellPitch * row) * scale;
            icon.fill(left, top, left + (kIconCellPitch - 1) * scale - 1, top + (kIconCellPitch - 1) * scale - 1,
                      kCells[row][column]);
        }
    return icon;
}
