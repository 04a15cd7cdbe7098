// The palette strips and the empty strip printed on the base sheet.
#include <stdexcept>
#include <string>

#include "palette_table.h"
#include "pictures.h"
#include "pixel_fonts.h"

namespace {

constexpr Colour kStripGrey = 0x808080;

constexpr int mirrored(int x) { return kStripWidth - 1 - x; }

// Rows firstRow..lastRow, columns left..right and their mirror image about
// the strip's middle; every shape of the strip is symmetric.
struct MirroredRun {
    int firstRow;
    int lastRow;
    int left;
    int right;
};

template <typename Visit>
void forEachPixel(const MirroredRun& run, Visit visit) {
    for (int y = run.firstRow; y <= run.lastRow; ++y)
        for (int x = run.left; x <= run.right; ++x) {
            visit(x, y);
            visit(mirrored(x), y);
        }
}

void fillMirrored(Raster& raster, int left, int top, const MirroredRun& run, Colour colour) {
    forEachPixel(run, [&](int x, int y) { raster.plot(left + x, top + y, colour); });
}

// 50 pixels, transparent in the strips.
const MirroredRun kCorners[] = {
    {0, 0, 0, 3},     {1, 1, 0, 1},     {2, 3, 0, 0},     {194, 195, 0, 0},
    {196, 196, 0, 1}, {197, 197, 0, 2}, {198, 198, 0, 3}, {199, 199, 0, 5},
};

// Below row 31 the box's sides run on down to chip 1.
const MirroredRun kLabelBox[] = {
    {3, 3, 7, 28}, {4, 4, 5, 30}, {5, 6, 4, 31}, {7, 31, 3, 32}, {32, 32, 3, 6}, {33, 33, 3, 4}, {34, 34, 3, 3},
};

// A chip row by row from its top: the left run of outline (mirrored on the
// right) and whether the fill spans the columns between the two runs.
struct ChipRow {
    int row;
    int outlineLeft;
    int outlineRight;
    bool filled;
};

const ChipRow kChipRows[] = {
    {0, 7, 28, false}, {1, 5, 6, true}, {2, 4, 4, true}, {3, 3, 3, true}, {4, 3, 3, true},
    {5, 3, 3, true},   {6, 3, 3, true}, {7, 4, 4, true}, {8, 5, 6, true}, {9, 7, 28, false},
};

constexpr int chipTop(int colourNumber) { return 11 * colourNumber + 22; }

// The number keeps off the chip's top two fill rows, where the editor samples.
constexpr int kNumberTopRow = 3;
constexpr int kNumberLeft = 14;
constexpr int kNumberColumns = 7;

constexpr int kLabelLeft = 3;
constexpr int kLabelColumns = 30;
constexpr int kLabelDigitTop = 4;

void paintChip(Raster& raster, int left, int top, int colourNumber, Colour outline, Colour fill) {
    const int chip = top + chipTop(colourNumber);
    for (const ChipRow& row : kChipRows) {
        fillMirrored(raster, left, chip, {row.row, row.row, row.outlineLeft, row.outlineRight}, outline);
        if (row.filled)
            raster.fillRow(chip + row.row, left + row.outlineRight + 1, left + mirrored(row.outlineRight + 1), fill);
    }
}

// A white chip would melt into the white outline; a dark one shows its edge.
Colour outlineFor(int colourNumber, Colour fill) {
    if (fill != kWhite) return kWhite;
    return colourNumber == 15 ? 0x000021 : kBlack;
}

void drawChipNumber(Raster& strip, int palette, int colourNumber, Colour fill) {
    const std::string text = std::to_string(colourNumber);
    const int left = kNumberLeft + (kNumberColumns - kChipNumberFont.textWidth(text)) / 2;
    const Colour ink = chipNumberIsWhite(palette, colourNumber) ? kWhite : kBlack;
    if (ink == fill)
        throw std::logic_error("chip " + text + " of palette " + std::to_string(palette) + " hides its number");
    drawText(strip, kChipNumberFont, text, left, chipTop(colourNumber) + kNumberTopRow, ink);
}

void drawLabelNumber(Raster& strip, int palette) {
    const std::string text = std::to_string(palette);
    const int left = kLabelLeft + (kLabelColumns - kLabelDigitFont.textWidth(text)) / 2;
    drawText(strip, kLabelDigitFont, text, left, kLabelDigitTop, kStripGrey);
}

}  // namespace

void drawEmptyStrip(Raster& raster, int left, int top, Colour frameGrey) {
    raster.fill(left, top, left + kStripWidth - 1, top + kStripHeight - 1, frameGrey);
    for (const MirroredRun& run : kCorners) fillMirrored(raster, left, top, run, kWhite);
    for (const MirroredRun& run : kLabelBox) fillMirrored(raster, left, top, run, kWhite);
    for (int n = 1; n <= kColoursPerPalette; ++n) paintChip(raster, left, top, n, kWhite, kWhite);
}

Raster drawPaletteStrip(int palette) {
    Raster strip(kStripWidth, kStripHeight, kStripGrey);
    drawEmptyStrip(strip, 0, 0, kStripGrey);
    for (const MirroredRun& run : kCorners) forEachPixel(run, [&](int x, int y) { strip.setAlpha(x, y, 0); });
    drawLabelNumber(strip, palette);
    for (int n = 1; n <= kColoursPerPalette; ++n) {
        const Colour fill = kChipColours[palette - 1][n - 1];
        paintChip(strip, 0, 0, n, outlineFor(n, fill), fill);
        drawChipNumber(strip, palette, n, fill);
    }
    return strip;
}
