// Finds the sheet the editor must show on a screenshot, pixel for pixel.
// Usage: sheet_on_screen <screenshot.png> [cell | next]...
// Each step is done to an editor of its own first: "cell" paints the cell
// clickCell() names with the left button, "next" steps to the next palette.
// Prints the sheet's top-left corner on the screen and where to click the
// cell, and fails when the sheet is nowhere on the screenshot.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "editor.h"
#include "picture_store.h"
#include "png_decoder.h"
#include "sheet_geometry.h"

namespace {

constexpr int kClickCellX = 3;
constexpr int kClickCellY = 4;

// The editor without a window: no question or dialog comes up in these steps.
class NoUi : public EditorUi {
public:
    void showPicture(int) override {}
    void setPaletteNumberText(const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return false; }
    void showMessage(const std::string&, const std::string&) override {}
    void showWarning(const std::string&, const std::string&) override {}
    SaveChoice saveDialog(const std::string&, const std::string&, const std::string&, int) override { return {}; }
    std::string openDialog(const std::string&, const std::string&, const std::string&, int) override { return {}; }
    std::string qtVersion() const override { return {}; }
};

Rgb pixelAt(const Picture& picture, int x, int y) { return rgbOf(picture.row(y)[x]); }

bool sheetAt(const Picture& screen, const PictureStore& pictures, int left, int top) {
    for (int y = 0; y < kSheetHeight; ++y)
        for (int x = 0; x < kSheetWidth; ++x)
            if (pixelAt(screen, left + x, top + y) != pictures.readPixel(kSheetCanvasSlot, x, y)) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: sheet_on_screen <screenshot.png> [cell | next]...\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<Picture> screen = decodePngBytes(file.data(), file.size());
    if (!screen) {
        std::fprintf(stderr, "sheet_on_screen: %s is no PNG picture\n", argv[1]);
        return 2;
    }

    NoUi ui;
    Editor editor(ui);
    const Box cell = cellRect(kClickCellX, kClickCellY);
    const int cellX = cell.x + cell.width / 2;
    const int cellY = cell.y + cell.height / 2;
    for (int i = 2; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "cell") {
            editor.pressOnSheet(MouseButton::Left, cellX, cellY);
        } else if (step == "next") {
            editor.controlEvent(ControlId::PaletteUpButton);
        } else {
            std::fprintf(stderr, "sheet_on_screen: unknown step %s\n", step.c_str());
            return 2;
        }
    }

    for (int top = 0; top + kSheetHeight <= screen->height; ++top)
        for (int left = 0; left + kSheetWidth <= screen->width; ++left)
            if (sheetAt(*screen, editor.pictures(), left, top)) {
                std::printf("%d %d %d %d\n", left, top, left + cellX, top + cellY);
                return 0;
            }
    std::fputs("sheet_on_screen: the sheet is not on the screenshot\n", stderr);
    return 1;
}
