// Arbitrary bytes as a pattern file through the editor's Load command, then a
// check that what is drawn agrees with what was loaded.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor.h"
#include "sheet_geometry.h"

namespace {

// Answers the open dialog with the file of the current input; everything else is ignored.
class LoadingUi : public EditorUi {
public:
    std::string path;
    int messages = 0;

    void showPicture(int) override {}
    void setPaletteNumberText(const std::string&) override {}
    bool askYesNo(const std::string&, const std::string&) override { return false; }
    void showMessage(const std::string&, const std::string&) override { ++messages; }
    void showWarning(const std::string&, const std::string&) override { ++messages; }
    SaveChoice saveDialog(const std::string&, const std::string&, const std::string&, int) override { return {}; }
    std::string openDialog(const std::string&, const std::string&, const std::string&, int) override { return path; }
    std::string qtVersion() const override { return {}; }
};

void require(bool condition) {
    if (!condition) std::abort();
}

// Every cell shows the colour the sheet holds at its number's sample point,
// and both slots follow the current palette.
void checkDrawing(const Editor& editor) {
    const PictureStore& pictures = editor.pictures();
    const Pattern& pattern = editor.document().pattern;
    require(pattern.paletteNumber >= 1 && pattern.paletteNumber <= 16);
    for (int x = 0; x < kGridSize; ++x)
        for (int y = 0; y < kGridSize; ++y) {
            const Rgb expected = pictures.readPixel(kSheetCanvasSlot, kSampleX, sampleY(cellAt(pattern, x, y)));
            const Box box = cellRect(x, y);
            const Point preview = previewPixel(x, y);
            require(pictures.readPixel(kSheetCanvasSlot, box.x, box.y) == expected);
            require(pictures.readPixel(kSheetCanvasSlot, box.x + box.width - 1, box.y + box.height - 1) == expected);
            require(pictures.readPixel(kSheetCanvasSlot, preview.x, preview.y) == expected);
        }
    for (const BrushSlot* slot : {&editor.document().leftSlot, &editor.document().rightSlot})
        require(slot->rgb == pictures.readPixel(kSheetCanvasSlot, kSampleX, sampleY(slot->colourNumber)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static LoadingUi ui;
    static Editor editor(ui);
    if (ui.path.empty())
        ui.path = (std::filesystem::temp_directory_path() / ("load-fuzz-" + std::to_string(getpid()))).string();

    std::ofstream(ui.path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    const Pattern before = editor.document().pattern;
    const int messagesBefore = ui.messages;
    editor.menuChoice(MenuItem::Load);

    const bool refused = ui.messages != messagesBefore;
    const bool validPalette =
        size > 0 && static_cast<std::int8_t>(data[0]) >= 1 && static_cast<std::int8_t>(data[0]) <= 16;
    require(refused != validPalette);
    if (refused) {
        require(editor.document().pattern.cells == before.cells);
        require(editor.document().pattern.paletteNumber == before.paletteNumber);
    }
    checkDrawing(editor);
    return 0;
}
