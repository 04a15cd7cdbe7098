#include "flat_judge.h"

#include <cmath>
#include <cstdio>

std::vector<Figure> growths(const std::vector<BlockFigures>& blocks) {
    std::vector<Figure> grown;
    if (blocks.empty()) return grown;
    const BlockFigures& first = blocks.front();
    const BlockFigures& last = blocks.back();
    for (int f = 0; f < kFigureCount; ++f) {
        if (std::isnan(first[f]) || std::isnan(last[f])) continue;
        if (last[f] > first[f] * kBounds[f].factor + kBounds[f].allowance) grown.push_back(Figure(f));
    }
    return grown;
}

std::string describe(Figure figure, const BlockFigures& first, const BlockFigures& last) {
    const int f = int(figure);
    const FigureBound& bound = kBounds[f];
    char text[160];
    if (std::isnan(first[f]) || std::isnan(last[f]))
        std::snprintf(text, sizeof text, "%s not known", bound.name);
    else if (bound.factor != 1)
        std::snprintf(text, sizeof text, "%s %.2fx (bound %.2fx)", bound.name, last[f] / first[f], bound.factor);
    else
        std::snprintf(text, sizeof text, "%s %+.0f%s%s (bound %+.0f)", bound.name, last[f] - first[f],
                      *bound.unit ? " " : "", bound.unit, bound.allowance);
    return text;
}
