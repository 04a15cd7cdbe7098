/*
 * Builds a sheet in its start-up state and the pixel lists to compare it with. pixelsOf flattens a
 * picture row by row, unpaintedSheet makes the expected canvas in a separate PictureStore, and
 * withCellsPainted lays cell colours over such a list.
 */
#include "sheet_fixture.h"

#include "artwork.h"
#include "sheet_table.h"

StartedSheet::StartedSheet() {
    loadArtwork(pictures);
    // initSheet is not given views, so nothing is recorded there yet when a test starts.
    initSheet(document, pictures);
}

// Swaps the red and blue bytes and keeps green: 0x000021 becomes 0x210000.
Rgb rgbFromRrggbb(std::uint32_t rrggbb) { return (rrggbb >> 16 & 0xFF) | (rrggbb & 0xFF00) | (rrggbb & 0xFF) << 16; }

std::vector<Rgb> pixelsOf(const PictureStore& pictures, int slot) {
    const Picture* picture = pictures.picture(slot);
    std::vector<Rgb> pixels;
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x) pixels.push_back(pictures.readPixel(slot, x, y));
    return pixels;
}

std::vector<Rgb> unpaintedSheet(int paletteNumber) {
    PictureStore pictures;
    loadArtwork(pictures);
    pictures.drawPicture(kSheetCanvasSlot, paletteNumber, kTablePaletteColumn.x, kTablePaletteColumn.y);
    pictures.fillBox(kSheetCanvasSlot, 1, 1, 32, 32, 0xFFFFFF);
    return pixelsOf(pictures, kSheetCanvasSlot);
}

std::vector<Rgb> withCellsPainted(std::vector<Rgb> sheet, const std::function<Rgb(int x, int y)>& colourOf) {
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y) {
            const Rgb colour = colourOf(x, y);
            const Box cell = tableCellRect(x, y);
            // The index follows the row order of pixelsOf, so rows must be kTableSheetWidth long.
            for (int row = cell.y; row < cell.y + cell.height; ++row)
                for (int column = cell.x; column < cell.x + cell.width; ++column)
                    sheet[row * kTableSheetWidth + column] = colour;
            const Point preview = tablePreviewPixel(x, y);
            sheet[preview.y * kTableSheetWidth + preview.x] = colour;
        }
    return sheet;
}
