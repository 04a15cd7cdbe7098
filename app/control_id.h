#pragma once

// The editor's controls, by id, in the order they are created.
enum class ControlId : int {
    OriginMarker = 0,
    SheetView = 1,
    LeftSwatchView = 2,
    RightSwatchView = 3,
    PaletteLabel = 4,
    PaletteDownButton = 5,
    PaletteNumberView = 6,
    PaletteUpButton = 7,
};
