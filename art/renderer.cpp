#include "renderer.h"

#include <algorithm>
#include <array>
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

// Where the cells of a row of the grid lie across the sheet.
struct CellSpans {
    std::array<int, kGridSize> left{};
    std::array<int, kGridSize> width{};
};

constexpr CellSpans cellSpans() {
    CellSpans spans;
    for (int x = 0; x < kGridSize; ++x) {
        spans.left[x] = cellRect(x, 0).x;
        spans.width[x] = cellRect(x, 0).width;
    }
    return spans;
}
constexpr CellSpans kCellSpans = cellSpans();
constexpr Box kLastCell = cellRect(kGridSize - 1, kGridSize - 1);
static_assert(kLastCell.x + kLastCell.width <= kSheetWidth && kLastCell.y + kLastCell.height <= kSheetHeight,
              "the grid lies on the sheet, so its rows need no clipping");

// A cell's part of one sheet row, 6 or 7 pixels, as two stores of four
// pixels that overlap.
void fillCellSpan(std::uint32_t* out, int width, const std::uint32_t (&four)[4]) {
    std::memcpy(out, four, sizeof four);
    std::memcpy(out + width - 4, four, sizeof four);
}

// Every cell of grid row y and its preview pixel, written row by row of the
// sheet: one call per row of 32 cells, where a box per cell costs several
// times as much.
void fillCellRow(Picture& canvas, int y, const std::array<std::uint32_t, kGridSize>& colours) {
    std::array<std::uint32_t[4], kGridSize> fours{};
    for (int x = 0; x < kGridSize; ++x) std::fill(std::begin(fours[x]), std::end(fours[x]), colours[x]);
    const Box rowBox = cellRect(0, y);
    for (int line = rowBox.y; line < rowBox.y + rowBox.height; ++line) {
        std::uint32_t* row = canvas.row(line);
        for (int x = 0; x < kGridSize; ++x) fillCellSpan(row + kCellSpans.left[x], kCellSpans.width[x], fours[x]);
    }
    std::uint32_t* previewRow = canvas.row(previewPixel(0, y).y) + previewPixel(0, y).x;
    std::copy(colours.begin(), colours.end(), previewRow);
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
        for (int y = 0; y < kGridSize; ++y) {
            std::array<std::uint32_t, kGridSize> colours{};
            for (int x = 0; x < kGridSize; ++x) {
                const int colour = cellAt(pattern, x, y);
                const bool inPalette = colour >= kFirstColour && colour <= kLastColour;
                colours[x] = inPalette ? paletteColours[colour - kFirstColour]
                                       : pixelOf(sampleColour(sheet.pictures, colour));
            }
            fillCellRow(*canvas, y, colours);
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
