#pragma once

#include "raster.h"
// Sizes and places the editor computes with, so the pictures cannot drift from them.
#include "sheet_geometry.h"

// The parts every strip shares: the frame in frameGrey, and the transparent
// corners, the label box and the 15 chip shapes in white. The base sheet
// carries one at its palette column, under whatever strip the editor draws.
void drawEmptyStrip(Raster& raster, int left, int top, Colour frameGrey);

Raster drawPaletteStrip(int palette);  // 1..16
Raster drawBaseSheet();
Raster drawCreditTag();
Raster drawIcon(int size);  // a multiple of 16, or 20 or 24
