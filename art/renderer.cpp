#include "renderer.h"

#include <array>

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
    std::array<Rgb, kLastColour> paletteColours{};
    for (int colour = kFirstColour; colour <= kLastColour; ++colour)
        paletteColours[colour - kFirstColour] = sampleColour(sheet.pictures, colour);

    const Pattern& pattern = sheet.document.pattern;
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y) {
            const int colour = cellAt(pattern, x, y);
            const bool inPalette = colour >= kFirstColour && colour <= kLastColour;
            fillCell(sheet.pictures, x, y,
                     inPalette ? paletteColours[colour - kFirstColour] : sampleColour(sheet.pictures, colour));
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
