// The base sheet: preview box, cell grid and the empty palette frame.
#include "pictures.h"

namespace {

constexpr Colour kLightGrey = 0xC7C7C7;
constexpr Colour kMidGrey = 0x818181;

// The grid's black frame: columns 33 and 289, rows 0 and 256.
constexpr int kFrameLeft = 33;
constexpr int kFrameRight = 289;
constexpr int kFrameTop = 0;
constexpr int kFrameBottom = 256;

// Thin lines at 8 + 8k (rows) and 41 + 8k (columns) before the centre line,
// 136 + 8k and 169 + 8k after it, k = 0..14.
constexpr int kThinLinesPerHalf = 15;
constexpr int kFirstThinRow = 8;
constexpr int kFirstThinColumn = 41;
constexpr int kSecondHalfOffset = 128;

constexpr int kCentreColumn = 160;  // columns 160..162
constexpr int kCentreRow = 127;     // rows 127..129
constexpr int kCentreWidth = 3;

constexpr int kPreviewEdge = 33;  // the box spans (0,0)..(33,33)
constexpr int kPreviewCrossColumn = 16;
constexpr int kPreviewCrossRow = 17;

}  // namespace

Raster drawBaseSheet() {
    Raster sheet(kSheetWidth, kSheetHeight, kWhite);

    // Painted lightest first, since where lines cross the darker one shows.
    for (int k = 0; k < kThinLinesPerHalf; ++k)
        for (int offset : {0, kSecondHalfOffset}) {
            sheet.fillColumn(kFirstThinColumn + offset + 8 * k, kFrameTop, kFrameBottom, kLightGrey);
            sheet.fillRow(kFirstThinRow + offset + 8 * k, kFrameLeft, kFrameRight, kLightGrey);
        }
    sheet.fill(kCentreColumn, kFrameTop, kCentreColumn + kCentreWidth - 1, kFrameBottom, kMidGrey);
    sheet.fill(kFrameLeft, kCentreRow, kFrameRight, kCentreRow + kCentreWidth - 1, kMidGrey);

    sheet.fillColumn(kFrameLeft, kFrameTop, kFrameBottom, kBlack);
    sheet.fillColumn(kFrameRight, kFrameTop, kFrameBottom, kBlack);
    sheet.fillRow(kFrameTop, 0, kFrameRight, kBlack);  // also the preview box's top edge
    sheet.fillRow(kFrameBottom, kFrameLeft, kFrameRight, kBlack);

    sheet.fillColumn(kPreviewCrossColumn, 1, kPreviewEdge - 1, kLightGrey);
    sheet.fillRow(kPreviewCrossRow, 1, kPreviewEdge - 1, kLightGrey);
    sheet.fillColumn(0, 0, kPreviewEdge, kBlack);
    sheet.fillRow(kPreviewEdge, 0, kPreviewEdge, kBlack);

    drawEmptyStrip(sheet, kPaletteColumn.x, kPaletteColumn.y, kMidGrey);
    return sheet;
}
