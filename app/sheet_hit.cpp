#include "sheet_hit.h"

#include "sheet_geometry.h"

// Inside both bands every dividend is non-negative, so integer division floors.
SheetHit hitTestSheet(int xs, int ys) {
    SheetHit hit;
    if (contains(kColourBand, xs, ys)) {
        hit.kind = SheetHit::Kind::ColourPick;
        hit.colourNumber = (ys - kColourBandOrigin) / kColourPitch + 1;
    } else if (contains(kGridBand, xs, ys)) {
        hit.kind = SheetHit::Kind::Cell;
        hit.cx = (xs - kGridLeft) / kCellPitch;
        hit.cy = (ys - kGridTop) / kCellPitch;
    }
    return hit;
}
