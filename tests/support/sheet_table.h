#pragma once

// The sheet geometry in the literal numbers of its tables, for tests that
// check where things are drawn: such a test must not move with a wrong
// constant of the program.

#include "sheet_geometry.h"

// Left edge 34 + 8x, plus 1 when x = 16; width 7, but 6 when x = 15 or 16;
// the same for the top edge 1 + 8y and the height.
constexpr Box tableCellRect(int x, int y) {
    return Box{34 + 8 * x + (x == 16 ? 1 : 0), 1 + 8 * y + (y == 16 ? 1 : 0), x == 15 || x == 16 ? 6 : 7,
               y == 15 || y == 16 ? 6 : 7};
}
constexpr Point tablePreviewPixel(int x, int y) { return Point{x + 1, y + 1}; }

constexpr int kTableSheetWidth = 327;
constexpr int kTableSheetHeight = 257;
constexpr int kTableCreditTagHeight = 40;
constexpr int kTableExportWidth = 327;
constexpr int kTableExportHeight = 297;
constexpr Point kTableCreditTagOnExport{0, 257};
constexpr Point kTablePaletteColumn{291, 57};
constexpr int kTableSampleX = 308;
constexpr int tableSampleY(int colourNumber) { return 11 * colourNumber + 80; }
