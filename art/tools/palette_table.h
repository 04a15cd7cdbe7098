#pragma once

#include "raster.h"

constexpr int kPaletteCount = 16;
constexpr int kColoursPerPalette = 15;

// The fill of chip n in strip p: kChipColours[p - 1][n - 1]. The editor never
// sees this table; it reads the colours back from the strips it is drawn into.
extern const Colour kChipColours[kPaletteCount][kColoursPerPalette];

// Black chip numbers would vanish on these darker fills, so they are white.
bool chipNumberIsWhite(int palette, int colourNumber);
