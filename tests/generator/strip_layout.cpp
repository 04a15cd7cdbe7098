/*
 * Sorts a strip pixel into its part by testing it against tables of rectangles, where the first
 * match wins. Corners and label box use strip coordinates, while the chip tables are shared by all
 * 15 chips and tested with a row relative to each chip's top. Whatever no table covers is frame.
 */
#include "strip_layout.h"

namespace {

// Both ends are inclusive: {7, 31, 3, 32} covers 25 rows and 30 columns.
struct Run {
    int firstRow;
    int lastRow;
    int left;
    int right;
};

const Run kCorners[] = {
    {0, 0, 0, 3},     {0, 0, 32, 35},     {1, 1, 0, 1},     {1, 1, 34, 35},     {2, 3, 0, 0},     {2, 3, 35, 35},
    {194, 195, 0, 0}, {194, 195, 35, 35}, {196, 196, 0, 1}, {196, 196, 34, 35}, {197, 197, 0, 2}, {197, 197, 33, 35},
    {198, 198, 0, 3}, {198, 198, 32, 35}, {199, 199, 0, 5}, {199, 199, 30, 35},
};

const Run kLabelBox[] = {
    {3, 3, 7, 28},    {4, 4, 5, 30},  {5, 6, 4, 31},    {7, 31, 3, 32}, {32, 32, 3, 6},
    {32, 32, 29, 32}, {33, 33, 3, 4}, {33, 33, 31, 32}, {34, 34, 3, 3}, {34, 34, 32, 32},
};

// Rows counted from the chip's top row.
const Run kChipOutline[] = {
    {0, 0, 7, 28},  {1, 1, 5, 6}, {1, 1, 29, 30}, {2, 2, 4, 4}, {2, 2, 31, 31}, {3, 6, 3, 3},
    {3, 6, 32, 32}, {7, 7, 4, 4}, {7, 7, 31, 31}, {8, 8, 5, 6}, {8, 8, 29, 30}, {9, 9, 7, 28},
};
const Run kChipFill[] = {{1, 1, 7, 28}, {2, 2, 5, 30}, {3, 6, 4, 31}, {7, 7, 5, 30}, {8, 8, 7, 28}};

template <int N>
bool inRuns(const Run (&runs)[N], int x, int y) {
    for (const Run& run : runs)
        if (y >= run.firstRow && y <= run.lastRow && x >= run.left && x <= run.right) return true;
    return false;
}

}  // namespace

StripPixel stripPixel(int x, int y) {
    if (inRuns(kCorners, x, y)) return {StripPart::corner, 0};
    if (inRuns(kLabelBox, x, y)) return {StripPart::labelBox, 0};
    for (int n = 1; n <= 15; ++n) {
        // Strip row 36 is row 3 of chip 1, whose top is 33. Rows above a chip turn negative and
        // match no run.
        const int row = y - chipTop(n);
        if (inRuns(kChipOutline, x, row)) return {StripPart::chipOutline, n};
        if (inRuns(kChipFill, x, row)) return {StripPart::chipFill, n};
    }
    return {StripPart::frame, 0};
}
