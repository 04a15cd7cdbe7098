#include "pattern.h"

namespace {
constexpr int indexOf(int x, int y) { return x * kGridSize + y; }
constexpr std::int8_t kBlankColour = 15;
}  // namespace

std::int8_t cellAt(const Pattern& pattern, int x, int y) { return pattern.cells[indexOf(x, y)]; }

void setCell(Pattern& pattern, int x, int y, int colourNumber) {
    pattern.cells[indexOf(x, y)] = static_cast<std::int8_t>(static_cast<std::uint8_t>(colourNumber));
}

bool stepPaletteDown(Pattern& pattern) {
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
    document.leftSlot.colourNumber = 14;
    document.rightSlot.colourNumber = 15;
    document.pattern.cells.fill(kBlankColour);
    document.pattern.paletteNumber = 1;
}
