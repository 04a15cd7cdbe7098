#pragma once

#include <array>
#include <cstdint>

// A 24-bit colour: red in bits 0..7, green in bits 8..15, blue in bits 16..23.
using Rgb = std::uint32_t;

constexpr int kGridSize = 32;
constexpr int kCellCount = kGridSize * kGridSize;
constexpr int kFirstPalette = 1;
constexpr int kLastPalette = 16;
constexpr int kFirstColour = 1;
constexpr int kLastColour = 15;

// The default state: every cell blank, the brushes on these colour numbers.
constexpr int kBlankColour = 15;
constexpr int kFirstLeftColour = 14;
constexpr int kFirstRightColour = 15;

struct Pattern {
    // Column by column: cell [x][y] is cells[x * 32 + y].
    std::array<std::int8_t, kCellCount> cells{};
    std::int32_t paletteNumber = 0;
};

// The colour one mouse button paints with; rgb is always sampled from the
// palette currently drawn on the sheet.
struct BrushSlot {
    std::int32_t colourNumber = 0;
    Rgb rgb = 0;
};

struct Document {
    Pattern pattern;
    BrushSlot leftSlot;
    BrushSlot rightSlot;
};

std::int8_t cellAt(const Pattern& pattern, int x, int y);
void setCell(Pattern& pattern, int x, int y, int colourNumber);
bool stepPaletteDown(Pattern& pattern);
bool stepPaletteUp(Pattern& pattern);

// Default state: palette 1, every cell 15, slots 14 and 15. Leaves both
// slots' rgb alone: the caller samples them from the sheet it draws.
void resetDocument(Document& document);
