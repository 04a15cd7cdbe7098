#pragma once

// What a press at a sheet point means: a colour pick, a cell to paint, or nothing.
struct SheetHit {
    enum class Kind { None, ColourPick, Cell };
    Kind kind = Kind::None;
    int colourNumber = 0;  // 1..15 for a colour pick
    int cx = 0;            // 0..31 for a cell
    int cy = 0;
};

SheetHit hitTestSheet(int xs, int ys);
