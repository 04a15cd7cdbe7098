/*
 * Reads and changes single cells, steps the palette within 1..16 and restores the defaults; x and
 * y must be in 0..31, as no index is checked.
 */
#include "pattern.h"

namespace {
constexpr int indexOf(int x, int y) { return x * kGridSize + y; }
}  // namespace

std::int8_t cellAt(const Pattern& pattern, int x, int y) { return pattern.cells[indexOf(x, y)]; }

void setCell(Pattern& pattern, int x, int y, int colourNumber) {
    // Only the low byte is kept: 200 is stored as -56.
    pattern.cells[indexOf(x, y)] = static_cast<std::int8_t>(static_cast<std::uint8_t>(colourNumber));
}

bool stepPaletteDown(Pattern& pattern) {
    // At palette 1 nothing changes, and false says so.
    if (pattern.paletteNumber <= kFirstPalette) return false;
    --pattern.paletteNumber;
    return true;
}

bool stepPaletteUp(Pattern& pattern) {
    if (pattern.paletteNumber >= kLastPalette) return false;
    ++pattern.paletteNumber;
    return true;
}

void resetDocument(Document& document) {
    document.leftSlot.colourNumber = kFirstLeftColour;
    document.rightSlot.colourNumber = kFirstRightColour;
    document.pattern.cells.fill(static_cast<std::int8_t>(kBlankColour));
    document.pattern.paletteNumber = kFirstPalette;
}
