#pragma once

#include <functional>
#include <vector>

#include "pattern.h"
#include "picture_store.h"
#include "picture_views.h"
#include "renderer.h"

// Remembers which pictures were shown again, by slot, in order.
class RecordingViews final : public PictureViews {
public:
    void showPicture(int slot) override { shown.push_back(slot); }
    std::vector<int> shown;
};

// The drawing state as start-up leaves it: artwork loaded, initSheet done.
struct StartedSheet {
    Document document;
    PictureStore pictures;
    RecordingViews views;
    Sheet sheet{document, pictures, views};

    StartedSheet();
    StartedSheet(const StartedSheet&) = delete;
    StartedSheet& operator=(const StartedSheet&) = delete;
};

// Tables write colours RRGGBB; an Rgb has red in the low byte.
Rgb rgbFromRrggbb(std::uint32_t rrggbb);

// Every pixel of the picture in a slot, row by row.
std::vector<Rgb> pixelsOf(const PictureStore& pictures, int slot);

// The sheet as it must look with no cell painted: the base sheet, strip
// paletteNumber in the palette column and a white preview box, made with the
// picture operations alone.
std::vector<Rgb> unpaintedSheet(int paletteNumber);

// `sheet` (pixels of the canvas) with every cell's interior and preview pixel
// set to colourOf(x, y).
std::vector<Rgb> withCellsPainted(std::vector<Rgb> sheet, const std::function<Rgb(int x, int y)>& colourOf);
