#pragma once

// Where everything lies on the sheet, in sheet pixels. The only home of these numbers.

struct Box {
    int x;
    int y;
    int width;
    int height;
};

constexpr int kSheetWidth = 327;
constexpr int kSheetHeight = 257;

constexpr Box kPreviewInterior{1, 1, 32, 32};

constexpr int kCellPitch = 8;
constexpr int kGridLeft = 34;    // left edge of cell column 0
constexpr int kGridTop = 1;      // top edge of cell row 0
constexpr int kCentreCell = 16;  // the first column (row) right of (below) the centre line

// Presses here paint a cell.
constexpr Box kGridBand{34, 1, 255, 255};

// Cell interior: a 7 x 7 square, less the pixel column (row) that borders the
// three-pixel centre line in columns (rows) 15 and 16.
constexpr Box cellRect(int x, int y) {
    return Box{kGridLeft + kCellPitch * x + (x == kCentreCell ? 1 : 0),
               kGridTop + kCellPitch * y + (y == kCentreCell ? 1 : 0),
               (x == kCentreCell - 1 || x == kCentreCell) ? 6 : 7, (y == kCentreCell - 1 || y == kCentreCell) ? 6 : 7};
}

struct Point {
    int x;
    int y;
};

constexpr Point previewPixel(int x, int y) { return Point{kPreviewInterior.x + x, kPreviewInterior.y + y}; }

constexpr int kStripWidth = 36;
constexpr int kStripHeight = 200;
constexpr Point kPaletteColumn{291, 57};  // top-left of the current palette strip

// The colour of colour number n is read at its chip's top fill row.
constexpr int kSampleX = 308;
constexpr int sampleY(int colourNumber) { return 11 * colourNumber + 80; }

// Presses here pick a colour.
constexpr Box kColourBand{294, 91, 29, 162};
constexpr int kColourPitch = 11;
constexpr int kColourBandOrigin = 90;  // colour number = (y - 90) / 11 + 1

constexpr int kSwatchWidth = 50;
constexpr int kSwatchHeight = 30;

constexpr int kCreditTagHeight = 40;
constexpr int kExportWidth = kSheetWidth;
constexpr int kExportHeight = kSheetHeight + kCreditTagHeight;
constexpr Point kCreditTagOnExport{0, kSheetHeight};

constexpr bool contains(const Box& box, int x, int y) {
    return x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;
}
