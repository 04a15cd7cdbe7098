#pragma once

#include <string_view>
#include <vector>

#include "raster.h"

// A bitmap glyph: one text row per row of the glyph, '#' for ink.
struct Glyph {
    char symbol;
    std::vector<std::string_view> rows;  // all the same length

    int width() const { return static_cast<int>(rows.front().size()); }
};

struct PixelFont {
    std::vector<Glyph> glyphs;
    int spacing;    // columns between neighbouring glyphs; negative ones overlap
    int rowHeight;  // pixel rows each text row of a glyph stands for

    int height() const { return static_cast<int>(glyphs.front().rows.size()) * rowHeight; }
    const Glyph& glyph(char symbol) const;  // throws for a symbol the font lacks
    int textWidth(std::string_view text) const;
    bool ink(const Glyph& glyph, int x, int y) const { return glyph.rows[y / rowHeight][x] == '#'; }
};

// Chip numbers: 3 x 5 digits with a 2-column "1", so that 10..15 fit in 7 columns.
extern const PixelFont kChipNumberFont;
// Label numbers: hollow digits 26 rows high and 12 columns wide (the "1" 8),
// outlined in 2-pixel strokes; neighbouring digits share their touching stroke.
extern const PixelFont kLabelDigitFont;
// Credit tag: capitals and digits 8 rows high, x-height 6, descenders 2 rows
// below the baseline, which lies under row 7.
extern const PixelFont kCreditFont;

// Draws the ink of text with its top-left corner at (left, top).
void drawText(Raster& raster, const PixelFont& font, std::string_view text, int left, int top, Colour ink);
