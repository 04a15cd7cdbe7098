#include "renderer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "artwork.h"
#include "sheet_geometry.h"

namespace {
constexpr Rgb kWhite = 0xFFFFFF;

void fillCell(PictureStore& pictures, int x, int y, Rgb rgb) {
    const Box cell = cellRect(x, y);
    pictures.fillBox(kSheetCanvasSlot, cell.x, cell.y, cell.width, cell.height, rgb);
    const Point preview = previewPixel(x, y);
    pictures.plotPixel(kSheetCanvasSlot, preview.x, preview.y, rgb);
}

// Where the cells lie: the columns' left edges and widths, the rows' top
// edges and heights, worked out once from the cell rectangle rule.
struct CellLines {
    std::array<int, kGridSize> start{};
    std::array<int, kGridSize> length{};
};

constexpr CellLines cellColumns() {
    CellLines columns;
    for (int x = 0; x < kGridSize; ++x) columns.start[x] = cellRect(x, 0).x, columns.length[x] = cellRect(x, 0).width;
    return columns;
}
constexpr CellLines cellRows() {
    CellLines rows;
    for (int y = 0; y < kGridSize; ++y) rows.start[y] = cellRect(0, y).y, rows.length[y] = cellRect(0, y).height;
    return rows;
}
constexpr CellLines kCellColumns = cellColumns();
constexpr CellLines kCellRows = cellRows();

constexpr Box kLastCell = cellRect(kGridSize - 1, kGridSize - 1);
static_assert(kLastCell.x + kLastCell.width <= kSheetWidth && kLastCell.y + kLastCell.height <= kSheetHeight,
              "the grid lies on the sheet, so its cells need no clipping");
constexpr int kShortestCell = kCellPitch - 2;  // the cells beside the centre lines
static_assert(kShortestCell >= 4 && kCellPitch - 1 <= 8, "two stores of four pixels cover a cell row");

// One cell's rectangle on a canvas of the sheet's size, written row by row
// from one pointer: each row of 6 or 7 pixels as two stores of four pixels
// that overlap. The rows lie a constant stride apart, so they cost a store
// or two each, where a box call per cell looks the slot up and clips first.
void fillCellRows(std::uint32_t* topLeft, int width, int height, std::uint32_t pixel) {
    const std::uint32_t four[4] = {pixel, pixel, pixel, pixel};
    std::uint32_t* const right = topLeft + width - 4;
#pragma GCC unroll 6
    for (int row = 0; row < kShortestCell; ++row) {
        std::memcpy(topLeft + row * kSheetWidth, four, sizeof four);
        std::memcpy(right + row * kSheetWidth, four, sizeof four);
    }
    if (height > kShortestCell) {
        std::memcpy(topLeft + kShortestCell * kSheetWidth, four, sizeof four);
        std::memcpy(right + kShortestCell * kSheetWidth, four, sizeof four);
    }
}

// Strip 1 on a freshly decoded sheet, the brushes' first samples and a blank preview box.
void drawFirstPalette(Document& document, PictureStore& pictures) {
    showPaletteStrip(pictures, kFirstPalette);
    document.leftSlot.rgb = sampleColour(pictures, kFirstLeftColour);
    document.rightSlot.rgb = sampleColour(pictures, kFirstRightColour);
    pictures.fillBox(kSheetCanvasSlot, kPreviewInterior.x, kPreviewInterior.y, kPreviewInterior.width,
                     kPreviewInterior.height, kWhite);
}

void createSwatch(PictureStore& pictures, int slot, int colourNumber) {
    pictures.createPicture(slot, kSwatchWidth, kSwatchHeight);
    pictures.fillBox(slot, 0, 0, kSwatchWidth, kSwatchHeight, sampleColour(pictures, colourNumber));
}
}  // namespace

Rgb sampleColour(const PictureStore& pictures, int colourNumber) {
    return pictures.readPixel(kSheetCanvasSlot, kSampleX, sampleY(colourNumber));
}

void showPaletteStrip(PictureStore& pictures, int paletteNumber) {
    // Only a palette strip may ever lie in the palette column.
    if (paletteNumber < kFirstPalette || paletteNumber > kLastPalette) return;
    pictures.drawPicture(kSheetCanvasSlot, kFirstPaletteStripSlot + paletteNumber - kFirstPalette, kPaletteColumn.x,
                         kPaletteColumn.y);
}

void paintSwatch(Sheet& sheet, int slot, int colourNumber) {
    sheet.pictures.fillBox(slot, 0, 0, kSwatchWidth, kSwatchHeight, sampleColour(sheet.pictures, colourNumber));
    sheet.views.showPicture(slot);
}

void refreshSwatches(Sheet& sheet) {
    BrushSlot& left = sheet.document.leftSlot;
    BrushSlot& right = sheet.document.rightSlot;
    paintSwatch(sheet, kLeftSwatchSlot, left.colourNumber);
    paintSwatch(sheet, kRightSwatchSlot, right.colourNumber);
    left.rgb = sampleColour(sheet.pictures, left.colourNumber);
    right.rgb = sampleColour(sheet.pictures, right.colourNumber);
}

void redrawAllCells(Sheet& sheet) {
    // Cells never cover a sample point, so the palette's colours can be read
    // once, before painting starts.
    std::array<std::uint32_t, kLastColour> paletteColours{};
    for (int colour = kFirstColour; colour <= kLastColour; ++colour)
        paletteColours[colour - kFirstColour] = pixelOf(sampleColour(sheet.pictures, colour));

    Picture* canvas = sheet.pictures.pictureToDrawOn(kSheetCanvasSlot);
    if (canvas && canvas->width == kSheetWidth && canvas->height == kSheetHeight) {
        const Pattern& pattern = sheet.document.pattern;
        std::uint32_t* const pixels = canvas->pixels.data();
        for (int x = 0; x < kGridSize; ++x) {
            std::uint32_t* const column = pixels + kCellColumns.start[x];
            for (int y = 0; y < kGridSize; ++y) {
                const int colour = cellAt(pattern, x, y);
                const bool inPalette = colour >= kFirstColour && colour <= kLastColour;
                const std::uint32_t pixel =
                    inPalette ? paletteColours[colour - kFirstColour] : pixelOf(sampleColour(sheet.pictures, colour));
                fillCellRows(column + static_cast<std::ptrdiff_t>(kCellRows.start[y]) * kSheetWidth,
                             kCellColumns.length[x], kCellRows.length[y], pixel);
                const Point preview = previewPixel(x, y);
                pixels[preview.y * kSheetWidth + preview.x] = pixel;
            }
        }
    }
    refreshSheetView(sheet);
}

void paintCell(Sheet& sheet, int x, int y, Rgb rgb) {
    fillCell(sheet.pictures, x, y, rgb);
    refreshSheetView(sheet);
}

void refreshSheetView(Sheet& sheet) { sheet.views.showPicture(kSheetCanvasSlot); }

void initSheet(Document& document, PictureStore& pictures) {
    drawFirstPalette(document, pictures);
    resetDocument(document);
    createSwatch(pictures, kLeftSwatchSlot, document.leftSlot.colourNumber);
    createSwatch(pictures, kRightSwatchSlot, document.rightSlot.colourNumber);
}

void resetSheet(Sheet& sheet) {
    decodeBaseSheet(sheet.pictures);
    drawFirstPalette(sheet.document, sheet.pictures);
    refreshSheetView(sheet);
}
