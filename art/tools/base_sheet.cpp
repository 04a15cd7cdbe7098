// The base sheet: preview box, cell grid and the empty palette frame.
#include "pictures.h"

namespace {

constexpr int kWidth = 327;
constexpr int kHeight = 257;

constexpr Colour kLightGrey = 0xC7C7C7;
constexpr Colour kMidGrey = 0x818181;

// The grid's black frame: columns 33 and 289, rows 0 and 256.
constexpr int kGridLeft = 33;
constexpr int kGridRight = 289;
constexpr int kGridTop = 0;
constexpr int kGridBottom = 256;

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

constexpr int kPaletteLeft = 291;
constexpr int kPaletteTop = 57;

}  // namespace

Raster drawBaseSheet() {
    Raster sheet(kWidth, kHeight, kWhite);

    // Painted lightest first, since where lines cross the darker one shows.
    for (int k = 0; k < kThinLinesPerHalf; ++k)
        for (int offset : {0, kSecondHalfOffset}) {
            sheet.fillColumn(kFirstThinColumn + offset + 8 * k, kGridTop, kGridBottom, kLightGrey);
            sheet.fillRow(kFirstThinRow + offset + 8 * k, kGridLeft, kGridRight, kLightGrey);
        }
    sheet.fill(kCentreColumn, kGridTop, kCentreColumn + kCentreWidth - 1, kGridBottom, kMidGrey);
    sheet.fill(kGridLeft, kCentreRow, kGridRight, kCentreRow + kCentreWidth - 1, kMidGrey);

    sheet.fillColumn(kGridLeft, kGridTop, kGridBottom, kBlack);
    sheet.fillColumn(kGridRight, kGridTop, kGridBottom, kBlack);
    sheet.fillRow(kGridTop, 0, kGridRight, kBlack);  // also the preview box's top edge
    sheet.fillRow(kGridBottom, kGridLeft, kGridRight, kBlack);

    sheet.fillColumn(kPreviewCrossColumn, 1, kPreviewEdge - 1, kLightGrey);
    sheet.fillRow(kPreviewCrossRow, 1, kPreviewEdge - 1, kLightGrey);
    sheet.fillColumn(0, 0, kPreviewEdge, kBlack);
    sheet.fillRow(kPreviewEdge, 0, kPreviewEdge, kBlack);

    drawEmptyStrip(sheet, kPaletteLeft, kPaletteTop, kMidGrey);
    return sheet;
}
