// The credit tag printed under an exported picture.
#include <string_view>

#include "pictures.h"
#include "pixel_fonts.h"

namespace {

constexpr std::string_view kLines[] = {
    "Made with Quillmere Pattern Maker",
    "32 x 32 cells, 16 palettes",
};

// Both lines are centred on this column, five right of the middle.
constexpr int kCentreColumn = 168;
constexpr int kLinePitch = 14;
// The two lines with their capitals span rows 9..30, leaving 9 rows above and below.
constexpr int kFirstLineTop = 9;

}  // namespace

Raster drawCreditTag() {
    Raster tag(kSheetWidth, kCreditTagHeight, kWhite);
    int top = kFirstLineTop;
    for (std::string_view line : kLines) {
        const int width = kCreditFont.textWidth(line);
        drawText(tag, kCreditFont, line, kCentreColumn - (width - 1) / 2, top, kBlack);
        top += kLinePitch;
    }
    return tag;
}
