#include "editor.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "artwork.h"
#include "editor_checks.h"
#include "fake_editor_ui.h"
#include "png_decoder.h"
#include "sheet_geometry.h"
#include "sheet_table.h"

namespace fs = std::filesystem;

namespace {

// Labels and masks take turns between the bars, so the save list has the entries 0 to 2, which is
// what the chosen argument of save() counts. Loading offers no PNG entry.
const std::string kSaveFilterList = "Quillmere Pattern|*.qmpattern|Portable Network Graphic|*.png|All files|*.*";
const std::string kLoadFilterList = "Quillmere Pattern|*.qmpattern|All files|*.*";

// The colour of number n in palette p, read from the built-in strip itself.
Rgb paletteColour(int p, int n) {
    const PngBytes png = paletteStripPng(p);
    // The strip is decoded into a store of its own, so the expected colour does not depend on what
    // the editor has drawn.
    PictureStore store;
    store.decodePng(p, png.data, png.size);
    // kSampleX and sampleY() count from the corner of the sheet, so the corner of the palette
    // column is taken off to get the place within the strip.
    return store.readPixel(p, kSampleX - kPaletteColumn.x, sampleY(n) - kPaletteColumn.y);
}

bool filledWith(const PictureStore& pictures, int slot, Rgb rgb) {
    const Picture* picture = pictures.picture(slot);
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x)
            if (pictures.readPixel(slot, x, y) != rgb) return false;
    return true;
}

enum class Format { Pattern, Png };

class EditorTest : public ::testing::Test {
protected:
    const Document& document() const { return editor_.document(); }
    Rgb canvasAt(int x, int y) const { return editor_.pictures().readPixel(kSheetCanvasSlot, x, y); }

    // Everything a command could change: the document and every picture shown.
    EditorState state() const { return stateOf(editor_); }

    // Presses the middle of the cell, so the outcome does not hang on how the edges between cells
    // are handled.
    void pressCell(MouseButton button, int cx, int cy) {
        const Box cell = cellRect(cx, cy);
        editor_.pressOnSheet(button, cell.x + cell.width / 2, cell.y + cell.height / 2);
    }
    void pickColour(MouseButton button, int n) { editor_.pressOnSheet(button, kSampleX, sampleY(n)); }
    // Each step leaves its entries in display, so callers clear it afterwards. The palette must be
    // from 1 to 16, where the buttons stop, or the loop would not end.
    void stepTo(int palette) {
        while (document().pattern.paletteNumber < palette) editor_.controlEvent(ControlId::PaletteUpButton);
        while (document().pattern.paletteNumber > palette) editor_.controlEvent(ControlId::PaletteDownButton);
    }

    // Whether every pixel of the box on the canvas is rgb.
    bool canvasBoxIs(const Box& box, Rgb rgb) const {
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
                if (canvasAt(x, y) != rgb) return false;
        return true;
    }
    // A cell is shown twice on the canvas, as a rectangle and as one preview pixel, and both have
    // to carry the colour.
    bool cellShows(int cx, int cy, Rgb rgb) const {
        const Point preview = tablePreviewPixel(cx, cy);
        return canvasBoxIs(tableCellRect(cx, cy), rgb) && canvasAt(preview.x, preview.y) == rgb;
    }
    bool swatchIs(int slot, Rgb rgb) const { return filledWith(editor_.pictures(), slot, rgb); }
    bool paletteColumnShowsStrip(int p) const {
        const PngBytes png = paletteStripPng(p);
        const auto strip = decodePngBytes(png.data, png.size);
        for (int y = 0; y < kStripHeight; ++y)
            for (int x = 0; x < kStripWidth; ++x) {
                if (canvasAt(kPaletteColumn.x + x, kPaletteColumn.y + y) != rgbOf(strip->row(y)[x])) return false;
            }
        return true;
    }

    // Every regular file below the temporary directory, relative to it.
    std::vector<std::string> files() const {
        // The directory walk has no fixed order, so a list of several names could not be compared
        // as it is.
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
            if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), dir_.path()).generic_string());
        return names;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Goes by the content and not by the name, so it can prove what a save wrote under an odd
    // extension.
    static Format formatOf(const Bytes& bytes) {
        if (bytes.size() > kPngSignature.size() &&
            std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin()))
            return Format::Png;
        // The palette byte and 32 * 32 cells make 1025. ASSERT could not stand here, as it needs a
        // function that returns nothing.
        EXPECT_EQ(bytes.size(), 1025u) << "neither a PNG nor a pattern file";
        return Format::Pattern;
    }

    void save(const std::string& typed, int chosen) {
        ui_.saveReply = {path(typed), chosen};
        editor_.menuChoice(MenuItem::Save);
    }
    void load(const std::string& name) {
        // An empty name is handed on as it is, standing for a cancelled dialog; path() would turn
        // it into the temporary directory.
        ui_.openReply = name.empty() ? std::string() : path(name);
        editor_.menuChoice(MenuItem::Load);
    }

    // editor_ is built from ui_, so ui_ must be declared before it. Members go in reverse order,
    // which ends the editor while its interface still exists.
    TempDir dir_;
    FakeEditorUi ui_;
    Editor editor_{ui_};
};

TEST_F(EditorTest, StartsWithPaletteOneBlankCellsAndBothSwatches) {
    EXPECT_EQ(document().pattern.paletteNumber, 1);
    for (const std::int8_t cell : document().pattern.cells) ASSERT_EQ(cell, 15);
    EXPECT_EQ(document().leftSlot.colourNumber, 14);
    EXPECT_EQ(document().rightSlot.colourNumber, 15);
    EXPECT_EQ(document().leftSlot.rgb, paletteColour(1, 14));
    EXPECT_EQ(document().rightSlot.rgb, paletteColour(1, 15));
    EXPECT_TRUE(swatchIs(kLeftSwatchSlot, paletteColour(1, 14)));
    EXPECT_TRUE(swatchIs(kRightSwatchSlot, paletteColour(1, 15)));
    EXPECT_TRUE(paletteColumnShowsStrip(1));
    EXPECT_TRUE(canvasBoxIs(kPreviewInterior, 0xFFFFFF));
    EXPECT_TRUE(ui_.display.empty()) << "the controls do not exist while the editor starts";
}

TEST_F(EditorTest, ColourPickChangesOnlyThatButtonsSlotAndSwatch) {
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "left button" : "right button");
        // Each button gets an editor of its own, so the second round does not start from what the
        // first one picked.
        FakeEditorUi ui;
        Editor editor(ui);
        // Both lambdas return copies, so the values kept here do not follow the editor when the
        // press changes it.
        const auto slot = [&](bool ofLeft) {
            return ofLeft ? editor.document().leftSlot : editor.document().rightSlot;
        };
        const auto swatch = [&](bool ofLeft) {
            return editor.pictures().picture(ofLeft ? kLeftSwatchSlot : kRightSwatchSlot)->pixels;
        };
        const BrushSlot otherSlot = slot(!left);
        const std::vector<std::uint32_t> otherSwatch = swatch(!left);
        const std::vector<std::uint32_t> canvas = editor.pictures().picture(kSheetCanvasSlot)->pixels;

        editor.pressOnSheet(left ? MouseButton::Left : MouseButton::Right, 300, 120);  // colour 3: rows 113..123

        EXPECT_EQ(slot(left).colourNumber, 3);
        EXPECT_EQ(slot(left).rgb, paletteColour(1, 3));
        EXPECT_TRUE(filledWith(editor.pictures(), left ? kLeftSwatchSlot : kRightSwatchSlot, paletteColour(1, 3)));
        EXPECT_EQ(slot(!left).colourNumber, otherSlot.colourNumber);
        EXPECT_EQ(slot(!left).rgb, otherSlot.rgb);
        EXPECT_EQ(swatch(!left), otherSwatch);
        EXPECT_EQ(editor.pictures().picture(kSheetCanvasSlot)->pixels, canvas);
        EXPECT_EQ(ui.display, std::vector<std::string>{shown(left ? kLeftSwatchSlot : kRightSwatchSlot)});
    }
}

TEST_F(EditorTest, CellPaintStoresAndPaintsThePressedButtonsSlot) {
    // The right slot now holds 2 and the left one still its starting 14, so the number found in
    // the cell tells whose slot was used.
    pickColour(MouseButton::Right, 2);
    ui_.display.clear();

    pressCell(MouseButton::Right, 16, 15);
    EXPECT_EQ(cellAt(document().pattern, 16, 15), 2);
    EXPECT_TRUE(cellShows(16, 15, paletteColour(1, 2)));
    EXPECT_EQ(ui_.display, std::vector<std::string>{shown(kSheetCanvasSlot)});

    pressCell(MouseButton::Left, 16, 15);
    EXPECT_EQ(cellAt(document().pattern, 16, 15), 14);
    EXPECT_TRUE(cellShows(16, 15, paletteColour(1, 14)));

    // Only that cell changed.
    EXPECT_EQ(std::count(document().pattern.cells.begin(), document().pattern.cells.end(), 15), kCellCount - 1);
    // The count covers the document; these neighbours, one to the left and one below, cover the
    // canvas against a rectangle that reaches too far.
    EXPECT_TRUE(cellShows(15, 15, 0xFFFFFF));
    EXPECT_TRUE(cellShows(16, 16, 0xFFFFFF));
}

TEST_F(EditorTest, PressesOutsideBothBandsChangeNothing) {
    const auto before = state();
    const int points[][2] = {{293, 150}, {323, 150}, {300, 90}, {300, 253}, {33, 100}, {289, 100},
                             {100, 0},   {100, 256}, {16, 16},  {308, 70},  {-2, -2},  {328, 258}};
    for (const auto& point : points)
        for (const MouseButton button : {MouseButton::Left, MouseButton::Right})
            editor_.pressOnSheet(button, point[0], point[1]);
    EXPECT_EQ(stateDifference(before, state()), "");
    EXPECT_TRUE(ui_.display.empty());
}

TEST_F(EditorTest, PaletteStepsRedrawEverythingAndStopAtTheLimits) {
    // Corner cells get 14 and 3 and the others stay at 15, while the slots end at 3 and 12, away
    // from their starting 14 and 15.
    pressCell(MouseButton::Left, 0, 0);
    pickColour(MouseButton::Left, 3);
    pressCell(MouseButton::Left, 31, 31);
    pickColour(MouseButton::Right, 12);

    // Equal from and to mean that nothing may happen: the first two cases push against the limits
    // 1 and 16, and the last two send controls other than the palette buttons.
    const struct {
        int from;
        ControlId control;
        int to;
    } cases[] = {
        {1, ControlId::PaletteDownButton, 1}, {16, ControlId::PaletteUpButton, 16},
        {3, ControlId::PaletteDownButton, 2}, {13, ControlId::PaletteUpButton, 14},
        {15, ControlId::PaletteUpButton, 16}, {2, ControlId::PaletteDownButton, 1},
        {5, ControlId::SheetView, 5},         {5, ControlId::PaletteNumberView, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "palette " << c.from << ", control " << static_cast<int>(c.control));
        // The cases share one editor, so the state is taken and display cleared only after the
        // steps that lead to the starting palette.
        stepTo(c.from);
        const auto before = state();
        ui_.display.clear();

        editor_.controlEvent(c.control);

        const int p = c.to;
        EXPECT_EQ(document().pattern.paletteNumber, p);
        if (p == c.from) {
            EXPECT_EQ(stateDifference(before, state()), "");
            EXPECT_TRUE(ui_.display.empty());
            continue;
        }
        EXPECT_EQ(ui_.display, (std::vector<std::string>{"text " + std::to_string(p), shown(kSheetCanvasSlot),
                                                         shown(kLeftSwatchSlot), shown(kRightSwatchSlot)}));
        EXPECT_TRUE(paletteColumnShowsStrip(p));
        EXPECT_TRUE(cellShows(0, 0, paletteColour(p, 14)));
        EXPECT_TRUE(cellShows(31, 31, paletteColour(p, 3)));
        EXPECT_TRUE(cellShows(17, 5, paletteColour(p, 15))) << "untouched cells follow the palette too";
        EXPECT_EQ(document().leftSlot.colourNumber, 3);
        EXPECT_EQ(document().rightSlot.colourNumber, 12);
        EXPECT_EQ(document().leftSlot.rgb, paletteColour(p, 3));
        EXPECT_EQ(document().rightSlot.rgb, paletteColour(p, 12));
        EXPECT_TRUE(swatchIs(kLeftSwatchSlot, paletteColour(p, 3)));
        EXPECT_TRUE(swatchIs(kRightSwatchSlot, paletteColour(p, 12)));
    }
}

// What idle time after start-up does: it shows nothing and changes nothing,
// and every palette still shows its own strip and colours afterwards, also
// one whose strip a visit had decoded already.
TEST_F(EditorTest, StripsDecodedAheadChangeNothingShownAndEveryPaletteKeepsItsOwn) {
    stepTo(3);
    stepTo(1);
    const auto before = state();
    ui_.display.clear();

    editor_.decodePaletteStrips();

    EXPECT_EQ(stateDifference(before, state()), "");
    EXPECT_TRUE(ui_.display.empty());
    for (int p = kFirstPalette; p <= kLastPalette; ++p) {
        SCOPED_TRACE(testing::Message() << "palette " << p);
        stepTo(p);
        EXPECT_TRUE(paletteColumnShowsStrip(p));
        EXPECT_EQ(document().leftSlot.rgb, paletteColour(p, 14));
        EXPECT_EQ(document().rightSlot.rgb, paletteColour(p, 15));
    }
}

TEST_F(EditorTest, NewAnsweredNoChangesNothing) {
    pressCell(MouseButton::Left, 4, 4);
    stepTo(7);
    const auto before = state();
    ui_.display.clear();
    ui_.answers = {false};

    editor_.menuChoice(MenuItem::New);

    ASSERT_EQ(ui_.questions.size(), 1u);
    EXPECT_EQ(ui_.questions[0].title, "Resetting");
    EXPECT_EQ(ui_.questions[0].text, "Are you sure?");
    EXPECT_EQ(stateDifference(before, state()), "");
    EXPECT_TRUE(ui_.display.empty());
}

TEST_F(EditorTest, NewAnsweredYesGivesTheStartStateBack) {
    // Moves two cells, both slots and the palette away from their starting values, so a reset that
    // leaves one of them out is noticed.
    pressCell(MouseButton::Left, 4, 4);
    pickColour(MouseButton::Left, 3);
    pressCell(MouseButton::Left, 20, 30);
    pickColour(MouseButton::Right, 9);
    stepTo(7);
    ui_.display.clear();
    ui_.answers = {true};

    editor_.menuChoice(MenuItem::New);

    // An editor that has received no command supplies the expected state, pictures included.
    FakeEditorUi freshUi;
    const Editor fresh(freshUi);
    EXPECT_EQ(stateDifference(stateOf(fresh), state()), "");
    EXPECT_EQ(document().leftSlot.rgb, paletteColour(1, 14));
    EXPECT_EQ(document().rightSlot.rgb, paletteColour(1, 15));
    ASSERT_FALSE(ui_.display.empty());
    // Only the first entry and the last three are fixed; how often the sheet is shown in between
    // is left open.
    EXPECT_EQ(ui_.display.front(), shown(kSheetCanvasSlot));
    EXPECT_EQ(std::vector<std::string>(ui_.display.end() - 3, ui_.display.end()),
              (std::vector<std::string>{"text 1", shown(kLeftSwatchSlot), shown(kRightSwatchSlot)}));
}

TEST_F(EditorTest, CloseQuitsOnlyWhenAnsweredYes) {
    for (const bool answer : {false, true}) {
        FakeEditorUi ui;
        Editor editor(ui);
        ui.answers = {answer};
        editor.menuChoice(MenuItem::Close);
        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0].title, "Closing");
        EXPECT_EQ(ui.questions[0].text, "Are you sure you want to quit?");
        EXPECT_EQ(editor.quitRequested(), answer);
    }
}

TEST_F(EditorTest, AboutNamesTheProgramAndItsVersion) {
    const auto before = state();
    editor_.menuChoice(MenuItem::About);
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].title, "About");
    EXPECT_FALSE(ui_.messages[0].warning);
    const std::string& text = ui_.messages[0].text;
    EXPECT_EQ(text.rfind("Quillmere Pattern Maker " QPM_VERSION, 0), 0u) << text;
    EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_NE(text.find("GNU General Public License, version 3 or later (GPL-3.0-or-later)"), std::string::npos)
        << text;
    EXPECT_NE(text.find(" It runs on Qt " + ui_.qtVersionReply + "."), std::string::npos) << text;
    EXPECT_EQ(stateDifference(before, state()), "");
    EXPECT_FALSE(editor_.quitRequested());
}

TEST_F(EditorTest, UnknownMenuIdsDoNothing) {
    const auto before = state();
    for (const int id : {-1, 5, 13101}) editor_.menuChoice(static_cast<MenuItem>(id));
    EXPECT_EQ(stateDifference(before, state()), "");
    EXPECT_TRUE(ui_.questions.empty() && ui_.messages.empty() && ui_.dialogs.empty() && ui_.display.empty());
}

TEST_F(EditorTest, SaveCompletesTheNameAndPicksTheFormatByExtension) {
    // A name without an extension takes that of the chosen entry; entry 2 has none to give, so
    // picture stays as it is and becomes a PNG. An extension that is typed wins over the entry:
    // .qmpattern, also when written .QmPattern, gives a pattern file, while .png and .txt give a
    // PNG. A dot at the end is no extension, which is why picture. becomes picture..qmpattern, and
    // the dot in my.docs belongs to the directory and does not count.
    const struct {
        std::string typed;
        int chosen;
        std::string written;
        Format format;
    } cases[] = {
        {"picture", 0, "picture.qmpattern", Format::Pattern},
        {"picture", 1, "picture.png", Format::Png},
        {"picture", 2, "picture", Format::Png},
        {"picture.png", 0, "picture.png", Format::Png},
        {"picture.QmPattern", 1, "picture.QmPattern", Format::Pattern},
        {"picture.QmPattern", 2, "picture.QmPattern", Format::Pattern},
        {"picture.txt", 0, "picture.txt", Format::Png},
        {"picture.txt", 2, "picture.txt", Format::Png},
        {"picture.", 0, "picture..qmpattern", Format::Pattern},
        {"my.docs/picture", 0, "my.docs/picture.qmpattern", Format::Pattern},
        {"my.docs/picture", 1, "my.docs/picture.png", Format::Png},
    };
    pressCell(MouseButton::Left, 31, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + " with entry " + std::to_string(c.chosen));
        // Starts each case with no files, so that a single name is left to find and no overwrite
        // question comes up. create_directories also brings back the temporary directory itself,
        // which remove_all has deleted.
        fs::remove_all(dir_.path());
        fs::create_directories(dir_ / "my.docs");
        const auto before = state();
        ui_.dialogs.clear();

        save(c.typed, c.chosen);

        ASSERT_EQ(ui_.dialogs.size(), 1u);
        EXPECT_EQ(ui_.dialogs[0].title, "Choose file to save to");
        EXPECT_EQ(ui_.dialogs[0].initialName, "*.qmpattern");
        EXPECT_EQ(ui_.dialogs[0].filterList, kSaveFilterList);
        EXPECT_EQ(ui_.dialogs[0].filterIndex, 0);
        EXPECT_TRUE(ui_.questions.empty());
        EXPECT_TRUE(ui_.messages.empty());
        ASSERT_EQ(files(), std::vector<std::string>{c.written});
        const Bytes bytes = readBytes(dir_ / c.written);
        ASSERT_EQ(formatOf(bytes), c.format);
        if (c.format == Format::Pattern) {
            EXPECT_EQ(bytes[0], 1);
            // The palette comes first and the cells follow column by column, so cell (31, 0) is
            // byte 1 + 32 * 31 + 0 = 993.
            EXPECT_EQ(bytes[993], 14) << "cell (31, 0) as painted";
        } else {
            const auto picture = decodePngBytes(bytes.data(), bytes.size());
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->width, 327);
            EXPECT_EQ(picture->height, 297);
        }
        EXPECT_EQ(stateDifference(before, state()), "") << "saving changes nothing in the editor";
    }
}

TEST_F(EditorTest, CancelledSaveWritesNothing) {
    ui_.saveReply = {"", 1};
    editor_.menuChoice(MenuItem::Save);
    EXPECT_EQ(ui_.dialogs.size(), 1u);
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(ui_.questions.empty() && ui_.messages.empty());
}

TEST_F(EditorTest, OverwriteIsAskedForTheCompletedPathShowingOnlyTheFileName) {
    // Three bytes are neither a PNG nor a pattern file to formatOf(), so an old file left in place
    // cannot pass for a new one.
    const Bytes old = {'o', 'l', 'd'};
    // An empty written means that the old file must be the only one afterwards. The question names
    // the completed file without its directory: typing my.docs/picture with entry 1 asks about
    // picture.png.
    const struct {
        std::string existing;
        std::string typed;
        int chosen;
        std::vector<bool> answers;  // none: no question expected
        std::string question;
        std::string written;
        Format format;
    } cases[] = {
        // A file named just "picture" is not the completed path.
        {"picture", "picture", 0, {}, "", "picture.qmpattern", Format::Pattern},
        {"picture.qmpattern", "picture", 0, {false}, "Overwrite file?\npicture.qmpattern", "", Format::Pattern},
        {"picture.qmpattern",
         "picture",
         0,
         {true},
         "Overwrite file?\npicture.qmpattern",
         "picture.qmpattern",
         Format::Pattern},
        {"my.docs/picture.png", "my.docs/picture.png", 0, {false}, "Overwrite file?\npicture.png", "", Format::Png},
        {"my.docs/picture.png",
         "my.docs/picture",
         1,
         {true},
         "Overwrite file?\npicture.png",
         "my.docs/picture.png",
         Format::Png},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.existing + " / typed " + c.typed);
        fs::remove_all(dir_.path());
        fs::create_directories(dir_ / "my.docs");
        writeBytes(dir_ / c.existing, old);
        ui_.questions.clear();
        ui_.answers.assign(c.answers.begin(), c.answers.end());

        save(c.typed, c.chosen);

        if (c.answers.empty()) {
            EXPECT_TRUE(ui_.questions.empty());
        } else {
            ASSERT_EQ(ui_.questions.size(), 1u);
            EXPECT_EQ(ui_.questions[0].title, "File already exists!");
            EXPECT_EQ(ui_.questions[0].text, c.question);
        }
        EXPECT_TRUE(ui_.messages.empty());
        if (c.written.empty()) {
            EXPECT_EQ(files(), std::vector<std::string>{c.existing});
            EXPECT_EQ(readBytes(dir_ / c.existing), old) << "declined: the old file stays";
        } else {
            EXPECT_EQ(formatOf(readBytes(dir_ / c.written)), c.format);
            if (c.existing != c.written) {
                EXPECT_EQ(readBytes(dir_ / c.existing), old);
            }
        }
    }
}

TEST_F(EditorTest, FailedSaveSaysWhyAndChangesNothing) {
    for (const std::string name : {"picture.qmpattern", "picture.png"}) {
        SCOPED_TRACE(name);
        pressCell(MouseButton::Left, 2, 2);
        const auto before = state();
        ui_.display.clear();
        ui_.messages.clear();

        // The test never creates the directory, so the file cannot be written; the check below
        // makes sure that the save has not created it either.
        save("missing/" + name, 0);

        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(ui_.messages[0].title, "Saving failed");
        EXPECT_TRUE(ui_.messages[0].warning);
        const std::string prefix = "Could not save " + name + "\n";
        EXPECT_EQ(ui_.messages[0].text.rfind(prefix, 0), 0u) << ui_.messages[0].text;
        EXPECT_GT(ui_.messages[0].text.size(), prefix.size()) << "the reason follows the file name";
        EXPECT_FALSE(fs::exists(dir_ / "missing"));
        EXPECT_TRUE(ui_.questions.empty());
        EXPECT_EQ(stateDifference(before, state()), "");
        EXPECT_TRUE(ui_.display.empty());
    }
}

TEST_F(EditorTest, LoadOfNothingDoesNothing) {
    const auto before = state();
    // A cancelled dialog, a missing file and a missing directory are all passed over without a
    // message.
    for (const std::string name : {"", "missing.qmpattern", "missing/picture.qmpattern"}) {
        load(name);
        EXPECT_TRUE(ui_.messages.empty()) << name;
    }
    ASSERT_EQ(ui_.dialogs.size(), 3u);
    EXPECT_EQ(ui_.dialogs[0].title, "Choose file to open");
    EXPECT_EQ(ui_.dialogs[0].initialName, "*.qmpattern");
    EXPECT_EQ(ui_.dialogs[0].filterList, kLoadFilterList);
    EXPECT_EQ(ui_.dialogs[0].filterIndex, 0);
    EXPECT_EQ(stateDifference(before, state()), "");
    EXPECT_TRUE(ui_.display.empty());
}

TEST_F(EditorTest, LoadShowsTheLoadedPaletteCellsAndSwatchesInOrder) {
    // Palette 7; column x holds colour (x + y) % 15 + 1; any name is read as a pattern file.
    Bytes file(1025);
    file[0] = 7;
    // Cell (3, 2) goes to byte 1 + 32 * 3 + 2 = 99. Its colour is 5 % 15 + 1 = 6; the colours run
    // from 1 to 15, so cell (7, 7) has 15 and cell (7, 8) starts again at 1.
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y) file[1 + 32 * x + y] = static_cast<std::uint8_t>((x + y) % 15 + 1);
    writeBytes(dir_ / "saved.bin", file);
    // The left slot must keep number 5 through the load but take on the colour of palette 7, while
    // cell (3, 3), painted with 5 here, must give way to 6 % 15 + 1 = 7 from the file.
    pickColour(MouseButton::Left, 5);
    pressCell(MouseButton::Left, 3, 3);
    ui_.display.clear();

    load("saved.bin");

    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_EQ(ui_.display, (std::vector<std::string>{"text 7", shown(kSheetCanvasSlot), shown(kLeftSwatchSlot),
                                                     shown(kRightSwatchSlot)}));
    EXPECT_EQ(document().pattern.paletteNumber, 7);
    EXPECT_TRUE(paletteColumnShowsStrip(7));
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y) {
            ASSERT_EQ(cellAt(document().pattern, x, y), (x + y) % 15 + 1);
            ASSERT_TRUE(cellShows(x, y, paletteColour(7, (x + y) % 15 + 1))) << x << ", " << y;
        }
    EXPECT_EQ(document().leftSlot.colourNumber, 5);
    EXPECT_EQ(document().rightSlot.colourNumber, 15);
    EXPECT_EQ(document().leftSlot.rgb, paletteColour(7, 5));
    EXPECT_EQ(document().rightSlot.rgb, paletteColour(7, 15));
    EXPECT_TRUE(swatchIs(kLeftSwatchSlot, paletteColour(7, 5)));
    EXPECT_TRUE(swatchIs(kRightSwatchSlot, paletteColour(7, 15)));

    editor_.controlEvent(ControlId::PaletteDownButton);
    EXPECT_EQ(document().pattern.paletteNumber, 6) << "the buttons step from the loaded palette";
}

TEST_F(EditorTest, RefusedLoadSaysWhyAndChangesNothing) {
    // Unlike a missing file, these exist and cannot be read as a pattern: one has no bytes, one is
    // a PNG picture and one is a directory. Each has to bring up a warning.
    writeBytes(dir_ / "empty.qmpattern", {});
    const PngBytes png = creditTagPng();
    writeBytes(dir_ / "picture.png", Bytes(png.data, png.data + png.size));
    fs::create_directory(dir_ / "folder.qmpattern");
    // A painted cell and palette 4 differ from the start, so a refused load that reset the editor
    // or kept part of the file would show.
    pressCell(MouseButton::Left, 9, 9);
    stepTo(4);
    const auto before = state();
    ui_.display.clear();

    for (const std::string name : {"empty.qmpattern", "picture.png", "folder.qmpattern"}) {
        SCOPED_TRACE(name);
        ui_.messages.clear();
        load(name);
        ASSERT_EQ(ui_.messages.size(), 1u);
        EXPECT_EQ(ui_.messages[0].title, "Loading failed");
        EXPECT_TRUE(ui_.messages[0].warning);
        const std::string prefix = "Could not load " + name + "\n";
        EXPECT_EQ(ui_.messages[0].text.rfind(prefix, 0), 0u) << ui_.messages[0].text;
        EXPECT_GT(ui_.messages[0].text.size(), prefix.size());
        EXPECT_EQ(stateDifference(before, state()), "");
        EXPECT_TRUE(ui_.display.empty());
    }
}

}  // namespace
