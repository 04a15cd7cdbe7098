#pragma once

#include "pattern.h"
#include "picture_store.h"
#include "picture_views.h"

// What the drawing operations work on: the document, the pictures and the
// controls that show them.
struct Sheet {
    Document& document;
    PictureStore& pictures;
    PictureViews& views;
};

Rgb sampleColour(const PictureStore& pictures, int colourNumber);
void showPaletteStrip(PictureStore& pictures, int paletteNumber);
void paintSwatch(Sheet& sheet, int slot, int colourNumber);
void refreshSwatches(Sheet& sheet);
void redrawAllCells(Sheet& sheet);
void paintCell(Sheet& sheet, int x, int y, Rgb rgb);
void refreshSheetView(Sheet& sheet);

// The start-up drawing; the controls do not exist yet, so nothing is shown.
void initSheet(Document& document, PictureStore& pictures);
// The drawing half of New.
void resetSheet(Sheet& sheet);
