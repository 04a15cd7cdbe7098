#pragma once

// Which part of a 36 x 200 palette strip a pixel belongs to.
enum class StripPart { corner, labelBox, chipOutline, chipFill, frame };

struct StripPixel {
    StripPart part;
    int chip;  // the colour number for chip parts, else 0
};

StripPixel stripPixel(int x, int y);

constexpr int kStripWidth = 36;
constexpr int kStripHeight = 200;
constexpr int kStripGrey = 0x808080;

constexpr int chipTop(int colourNumber) { return 11 * colourNumber + 22; }
constexpr int sampleRow(int colourNumber) { return 11 * colourNumber + 23; }
constexpr int kSampleColumn = 17;

// Chip numbers stay within these columns, on rows chipTop + 3 .. chipTop + 7.
constexpr int kNumberLeft = 14;
constexpr int kNumberRight = 20;
constexpr int kNumberFirstRow = 3;
constexpr int kNumberLastRow = 7;

// Label digits lie on these rows.
constexpr int kLabelDigitTop = 4;
constexpr int kLabelDigitBottom = 29;
