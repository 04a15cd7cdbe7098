// Thousands of random commands, each followed by a comparison of the whole
// editor (document, sheet, swatches, what the controls show, the files on
// disk and what the user was asked or told) with a small model of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "artwork.h"
#include "editor.h"
#include "editor_checks.h"
#include "fake_editor_ui.h"
#include "sheet_geometry.h"
#include "tree_watcher.h"

namespace fs = std::filesystem;

namespace {

// Fixed, so that a failing run can be repeated. The failure message names the seed and the step.
constexpr std::uint32_t kSeed = 20240611;
// Enough for the rare commands too: at 40 in 1000, save() comes up about 1000 times, well above
// the 50 that the end of the test asks of each count.
constexpr int kSteps = 25000;

// The window as far as the user sees it: each picture control keeps the
// picture it was last handed, and the palette number its last text.
class ScreenUi : public FakeEditorUi {
public:
    // Must be called once the editor exists. Until then pictures_ is null and showPicture() only
    // records the call.
    void watch(const PictureStore& pictures) {
        pictures_ = &pictures;
        // The window shows every picture when it opens.
        for (const int slot : {kSheetCanvasSlot, kLeftSwatchSlot, kRightSwatchSlot})
            shown[slot] = *pictures.picture(slot);
    }
    // Copies the picture as it is at this moment. If the editor changes a picture later without
    // showing it again, the copy goes stale and check() finds the difference.
    void showPicture(int slot) override {
        FakeEditorUi::showPicture(slot);
        if (pictures_) shown[slot] = *pictures_->picture(slot);
    }
    void setPaletteNumberText(const std::string& text) override {
        FakeEditorUi::setPaletteNumberText(text);
        paletteText = text;
    }

    std::map<int, Picture> shown;
    // Starts at the palette number of a fresh Model, so the first check() agrees even if the
    // editor sent no text.
    std::string paletteText = "1";

private:
    const PictureStore* pictures_ = nullptr;
};

// Everything the editor holds, as the documentation describes it, and what
// lies on disk below the test's directory.
struct Model {
    // Holds the palette number, 1 to 16, and the cells column by column: cell (cx, cy) is at cx *
    // 32 + cy.
    Pattern pattern;
    // Colour numbers, not colours. check() looks up the Rgb for the current palette, so a palette
    // change alters both swatches but not these numbers.
    int left = 14;
    int right = 15;
    // Keyed by the path relative to the test's directory, such as "sub.dir/p.qmpattern".
    Tree files;

    Model() { reset(); }
    // Leaves files alone, since New must not touch the disk.
    void reset() {
        pattern.paletteNumber = 1;
        pattern.cells.fill(15);
        left = 14;
        right = 15;
    }
};

// The redraws after the palette number changed.
std::vector<std::string> paletteShown(int palette) {
    // The order counts, because talkDifference() compares the whole list of redraws. New redraws
    // in another order and spells out its own list.
    return {"text " + std::to_string(palette), shown(kSheetCanvasSlot), shown(kLeftSwatchSlot),
            shown(kRightSwatchSlot)};
}

// What one command is expected to ask, say and redraw.
struct Expected {
    // What stays empty here must not happen: a question, message, dialog or redraw that is not
    // listed fails the step.
    std::vector<FakeEditorUi::Box> questions;
    std::string messageTitle;          // empty: no message
    std::string messagePrefix;         // the text starts with it and goes on
    std::string dialogTitle;           // empty: no dialog
    std::vector<std::string> display;  // the redraws, as FakeEditorUi records them
    // Path of a PNG file the command should have written. Its bytes are not predicted; check()
    // compares the picture in it instead.
    std::optional<std::string> pngWritten;
};

// Covers missing extensions, mixed case, a trailing dot, a dot in the directory name only, names
// of directories and a missing parent. The names repeat often enough for saves to meet existing
// files.
const std::vector<std::string> kTypedNames = {
    "p",
    "p.qmpattern",
    "P.QMPATTERN",
    "q.QmPattern",
    "pic",
    "pic.png",
    "pic.PNG",
    "x.txt",
    "x.",
    "sub.dir/p",
    "sub.dir/x",
    "sub.dir/pic.png",
    "folder",
    "folder.qmpattern",
    "missing/p",
    "missing/pic.png",
    "odd.qmpattern",
    "art.png",
};

// No entry of kTypedNames can lead to a saved file with one of these names, so they stay missing
// for the whole run.
const std::vector<std::string> kMissingNames = {"missing.qmpattern", "missing/p.qmpattern", "nothing"};

// Files that come from elsewhere; Load must take or refuse them whole.
const std::vector<std::string> kFixtureNames = {
    "empty.qmpattern",       "art.png",         "palette-0.qmpattern", "palette-17.qmpattern",
    "palette-neg.qmpattern", "short.qmpattern", "single-byte",         "long.bin",
    "odd.qmpattern",
};

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is returned.
std::string lastComponent(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// Cuts off the directory first: "sub.dir/p" has no extension, although its directory has a dot.
// "x." gives an empty one as well, so save() treats both alike.
std::string extensionOfName(const std::string& path) {
    const std::string name = lastComponent(path);
    const std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool isPatternName(const std::string& path) {
    std::string ext = extensionOfName(path);
    // Folds only A to Z by hand, so the result does not depend on the locale.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return ext == "qmpattern";
}

// The single source of chance for the run. Adding, dropping or reordering a draw changes every
// later step for the same seed.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : rng_(seed) {}
    // Spelled out rather than left to a distribution, so that a seed means the same run everywhere.
    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    // Both ends are included: between(1, 16) is 1 + below(16), thus 1 to 16.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // percent(5) holds for the draws 0 to 4 out of 0 to 99.
    bool percent(int p) { return below(100) < p; }
    // The list must not be empty, as below(0) would divide by zero.
    template <typename T>
    const T& oneOf(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

private:
    std::mt19937 rng_;
};

// Each command method gives the editor one random command, makes the same change to model_ and
// notes in Expected what the user should see. check() then compares the two sides.
class StressTest : public ::testing::Test {
protected:
    // Whatever is created here must also go into model_.files, because check() compares the
    // complete directory tree.
    void SetUp() override {
        fs::create_directory(dir_ / "sub.dir");
        fs::create_directory(dir_ / "folder");
        fs::create_directory(dir_ / "folder.qmpattern");
        for (const char* name : {"sub.dir", "folder", "folder.qmpattern"}) model_.files[name] = directoryEntry();
        for (const std::string& name : kFixtureNames) putFixture(name);
        // A named pipe is no pattern file. This one starts with a whole
        // pattern, is full and stays open for writing, so that an editor that
        // does read it gets that pattern instead of waiting for bytes forever.
        ASSERT_EQ(mkfifo((dir_ / "pipe.qmpattern").c_str(), 0644), 0);
        // Opening for both reading and writing does not wait for a partner at the other end.
        // O_NONBLOCK makes the oversized write below stop when the pipe is full instead of hanging
        // the test.
        pipe_ = open((dir_ / "pipe.qmpattern").c_str(), O_RDWR | O_NONBLOCK);
        ASSERT_GE(pipe_, 0);
        Bytes bytes = patternFileBytes(model_.pattern);
        // Padded with zeros to 1 MiB, more than the pipe is expected to take. Only a write of more
        // than 4096 bytes is demanded, which leaves room for a whole pattern.
        bytes.resize(1 << 20);
        ASSERT_GT(write(pipe_, bytes.data(), bytes.size()), 1 << 12);
        // Known to the model, so the tree comparison accepts it and load() can pick it.
        model_.files["pipe.qmpattern"] = TreeEntry{};
        ui_.watch(editor_.pictures());
    }
    void TearDown() override {
        // SetUp() may have stopped before the pipe was opened, and TearDown() runs even then.
        if (pipe_ >= 0) close(pipe_);
    }

    // Writes a file as another program might have left it.
    void putFixture(const std::string& name) {
        // Stays empty for "empty.qmpattern", which matches none of the branches below.
        Bytes bytes;
        const auto anyCells = [&](int count, int lo, int hi) {
            for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(dice_.between(lo, hi)));
        };
        if (name == "art.png") {
            const PngBytes png = creditTagPng();
            bytes.assign(png.data, png.data + png.size);
        } else if (name == "palette-0.qmpattern" || name == "palette-17.qmpattern" || name == "palette-neg.qmpattern") {
            // 0 and 17 lie just outside the range 1 to 16, and 0xF0 is -16 as a signed byte. The
            // cells are valid, so the palette byte alone must cause the refusal.
            bytes.push_back(name == "palette-0.qmpattern" ? 0 : name == "palette-17.qmpattern" ? 17 : 0xF0);
            anyCells(kCellCount, 1, 15);
        } else if (name == "short.qmpattern") {
            bytes.push_back(static_cast<std::uint8_t>(dice_.between(1, 16)));
            // At least one cell is there and at least one is missing.
            anyCells(dice_.between(1, kCellCount - 1), 1, 15);
        } else if (name == "single-byte") {
            bytes.push_back(static_cast<std::uint8_t>(dice_.between(1, 16)));
        } else if (name == "long.bin") {
            bytes.push_back(static_cast<std::uint8_t>(dice_.between(1, 16)));
            // One to 600 bytes too many. The file still loads, and load() expects the surplus to
            // be ignored.
            anyCells(kCellCount + dice_.between(1, 600), 0, 255);
        } else if (name == "odd.qmpattern") {
            // Cell values no editor writes, drawn from wherever their sample points fall.
            bytes.push_back(static_cast<std::uint8_t>(dice_.between(1, 16)));
            anyCells(kCellCount, 0, 255);
        }
        // Must come before the next line, which moves the bytes away.
        writeBytes(dir_ / name, bytes);
        model_.files[name] = fileEntry(std::move(bytes));
    }

    // Out of 1000 rolls 780 are presses, 120 palette steps, 10 New, 5 other menu items, 40 saves,
    // 35 loads and 10 rewritten fixtures. A rewritten fixture gives the editor no command, so
    // nothing may change on its side.
    std::string step(Expected& expected) {
        const int roll = dice_.below(1000);
        if (roll < 780) return press(expected);
        if (roll < 900) return paletteStep(expected);
        if (roll < 910) return newCommand(expected);
        if (roll < 915) return otherMenuCommand(expected);
        if (roll < 955) return save(expected);
        if (roll < 990) return load(expected);
        const std::string& name = dice_.oneOf(kFixtureNames);
        putFixture(name);
        return "fixture " + name + " written";
    }

    // A press outside both bands leaves Expected empty, so it must not even cause a redraw.
    std::string press(Expected& expected) {
        const MouseButton button = dice_.percent(50) ? MouseButton::Left : MouseButton::Right;
        int xs, ys;
        const int where = dice_.below(10);
        if (where < 6) {  // anywhere on the sheet and a little beyond it
            xs = dice_.between(-4, kSheetWidth + 3);
            ys = dice_.between(-4, kSheetHeight + 3);
        } else if (where < 9) {  // over the palette column
            xs = dice_.between(288, kSheetWidth + 1);
            ys = dice_.between(52, kSheetHeight + 1);
        } else {  // on the edges of the bands
            // Values on both sides of each limit, which the wider ranges above would seldom hit
            // together.
            xs = dice_.oneOf(std::vector<int>{33, 34, 35, 287, 288, 289, 293, 294, 322, 323});
            ys = dice_.oneOf(std::vector<int>{0, 1, 2, 90, 91, 100, 101, 243, 244, 252, 253, 254, 255, 256});
        }
        editor_.pressOnSheet(button, xs, ys);

        // The bands as documented: a colour pick over x 294..322, y 91..252;
        // a cell over x 34..288, y 1..255.
        int& slot = button == MouseButton::Left ? model_.left : model_.right;
        if (xs >= 294 && xs <= 322 && ys >= 91 && ys <= 252) {
            // Row 91 gives 1 / 11 + 1 = 1, row 101 gives 11 / 11 + 1 = 2 and row 252 gives 162 /
            // 11 + 1 = 15. The first colour therefore has ten rows, the last nine and the others
            // eleven.
            slot = (ys - 90) / 11 + 1;
            // Expected even when the same colour is picked again.
            expected.display = {shown(button == MouseButton::Left ? kLeftSwatchSlot : kRightSwatchSlot)};
        } else if (xs >= 34 && xs <= 288 && ys >= 1 && ys <= 255) {
            // The integer divisions drop the position within a cell. A press at (42, 9) gives 8 /
            // 8 * 32 + 8 / 8 = 33, the second cell of the second column.
            model_.pattern.cells[static_cast<std::size_t>((xs - 34) / 8 * 32 + (ys - 1) / 8)] =
                static_cast<std::int8_t>(slot);
            expected.display = {shown(kSheetCanvasSlot)};
        }
        return std::string(button == MouseButton::Left ? "left" : "right") + " press at (" + std::to_string(xs) + ", " +
               std::to_string(ys) + ")";
    }

    std::string paletteStep(Expected& expected) {
        // Nine rolls in twenty go down, nine go up, and two take one of the control values 0 to 7,
        // where those other than the two buttons must do nothing.
        const int roll = dice_.below(20);
        const ControlId control = roll < 9    ? ControlId::PaletteDownButton
                                  : roll < 18 ? ControlId::PaletteUpButton
                                              : static_cast<ControlId>(dice_.below(8));
        editor_.controlEvent(control);
        int& p = model_.pattern.paletteNumber;
        const int before = p;
        // The number stops at 1 and 16 instead of wrapping, and a button pressed at its limit
        // causes no redraw.
        if (control == ControlId::PaletteDownButton && p > 1) --p;
        if (control == ControlId::PaletteUpButton && p < 16) ++p;
        if (p != before) expected.display = paletteShown(p);
        return "control " + std::to_string(static_cast<int>(control));
    }

    std::string newCommand(Expected& expected) {
        const bool yes = dice_.percent(50);
        // Prepared before the menu choice, because the question is asked during that call.
        // talkDifference() complains if an answer is left over.
        ui_.answers = {yes};
        expected.questions.push_back({"Resetting", "Are you sure?"});
        editor_.menuChoice(MenuItem::New);
        if (yes) {
            model_.reset();
            // The sheet comes before the number text here, unlike in paletteShown(). The redraws
            // are expected even if nothing had been changed since the last reset.
            expected.display = {shown(kSheetCanvasSlot), "text 1", shown(kLeftSwatchSlot), shown(kRightSwatchSlot)};
        }
        return yes ? "New, answered Yes" : "New, answered No";
    }

    std::string otherMenuCommand(Expected& expected) {
        switch (dice_.below(3)) {
            case 0:
                // Always No, since check() fails as soon as the editor wants to quit.
                ui_.answers = {false};
                expected.questions.push_back({"Closing", "Are you sure you want to quit?"});
                editor_.menuChoice(MenuItem::Close);
                return "Close, answered No";
            case 1:
                expected.messageTitle = "About";
                // More text must follow this prefix, but its wording is left open.
                expected.messagePrefix = "Quillmere Pattern Maker ";
                editor_.menuChoice(MenuItem::About);
                return "About";
            default:
                editor_.menuChoice(static_cast<MenuItem>(5));
                return "menu item 5";
        }
    }

    // Works out the final name, then whether a question comes, then whether the write can succeed.
    // A save causes no redraw in any case.
    std::string save(Expected& expected) {
        expected.dialogTitle = "Choose file to save to";
        if (dice_.percent(5)) {
            // An empty path stands for a cancelled dialog, whichever list entry was chosen.
            ui_.saveReply = {"", dice_.below(3)};
            editor_.menuChoice(MenuItem::Save);
            return "Save, cancelled";
        }
        const std::string& typed = dice_.oneOf(kTypedNames);
        const int chosen = dice_.below(3);
        std::string target = typed;
        // Only a name without an extension gets one: "p" with entry 0 becomes "p.qmpattern", "x."
        // with entry 1 becomes "x..png", and entry 2 adds nothing.
        if (extensionOfName(typed).empty()) target += chosen == 0 ? ".qmpattern" : chosen == 1 ? ".png" : "";

        std::string what = "Save as " + typed + " with entry " + std::to_string(chosen);
        const auto existing = model_.files.find(target);
        // Drawn even if no question follows, so the number of draws does not depend on which files
        // exist.
        const bool yes = dice_.percent(60);
        // Only a file is worth the question: a directory is refused before it.
        const bool intoDirectory =
            existing != model_.files.end() && existing->second.type == TreeEntry::Type::Directory;
        const bool asked = existing != model_.files.end() && !intoDirectory;
        if (asked) {
            expected.questions.push_back({"File already exists!", "Overwrite file?\n" + lastComponent(target)});
            ui_.answers = {yes};
            what += yes ? ", overwrite answered Yes" : ", overwrite answered No";
        }
        ui_.saveReply = {(dir_ / typed).string(), chosen};
        editor_.menuChoice(MenuItem::Save);
        // After a No there is neither a message nor a change on disk.
        if (asked && !yes) return what;

        // One lookup is enough because no typed name has more than one directory in it.
        const std::string::size_type slash = target.rfind('/');
        const auto parent =
            slash == std::string::npos ? model_.files.end() : model_.files.find(target.substr(0, slash));
        const bool parentMissing = slash != std::string::npos && parent == model_.files.end();
        if (parentMissing || intoDirectory) {
            expected.messageTitle = "Saving failed";
            expected.messagePrefix = "Could not save " + lastComponent(target) + "\n";
            ++failedSaves_;
            return what + " (fails)";
        }
        // The name alone decides the format. Whatever is not a pattern name becomes a PNG file,
        // "x.txt" and a bare "p" included.
        if (isPatternName(target)) {
            model_.files[target] = fileEntry(patternFileBytes(model_.pattern));
            ++patternWrites_;
        } else {
            expected.pngWritten = target;  // checked and taken into the model once written
            ++pngWrites_;
        }
        return what;
    }

    std::string load(Expected& expected) {
        expected.dialogTitle = "Choose file to open";
        std::string name;
        // Sixteen rolls in twenty pick something that exists, be it a saved file, a fixture, a
        // directory or the pipe. Three pick a missing name, and one leaves the name empty to
        // cancel.
        const int roll = dice_.below(20);
        if (roll < 16) {
            auto entry = model_.files.begin();
            std::advance(entry, dice_.below(static_cast<int>(model_.files.size())));
            name = entry->first;
        } else if (roll < 19) {
            name = dice_.oneOf(kMissingNames);
        }
        ui_.openReply = name.empty() ? std::string() : (dir_ / name).string();
        editor_.menuChoice(MenuItem::Load);

        const auto found = model_.files.find(name);
        // A missing file passes without a message, unlike one that is refused.
        if (found == model_.files.end()) return name.empty() ? "Load, cancelled" : "Load of missing " + name;
        const Bytes& bytes = found->second.bytes;
        // The first byte is read as signed. A PNG file starts with 0x89, which is -119, so it is
        // refused like any other file with a palette number out of range.
        const int palette = bytes.empty() ? 0 : static_cast<std::int8_t>(bytes[0]);
        if (found->second.type != TreeEntry::Type::File || palette < 1 || palette > 16) {
            // A refused file leaves the model as it was, so a load that took over only part of it
            // would show in check().
            expected.messageTitle = "Loading failed";
            expected.messagePrefix = "Could not load " + lastComponent(name) + "\n";
            ++refusedLoads_;
            return "Load of " + name + " (refused)";
        }
        // Cells past the end of a short file read as 0.
        model_.pattern.paletteNumber = palette;
        // Byte 0 is the palette number, so cell i comes from byte i + 1. A file of one byte loads
        // with every cell 0.
        for (std::size_t i = 0; i < model_.pattern.cells.size(); ++i)
            model_.pattern.cells[i] = static_cast<std::int8_t>(i + 1 < bytes.size() ? bytes[i + 1] : 0);
        // Expected even if the loaded palette number equals the old one. The chosen colour numbers
        // stay, but their colours may differ.
        expected.display = paletteShown(palette);
        ++loads_;
        return "Load of " + name;
    }

    // Empty when the editor agrees with the model after a command.
    std::string check(const Expected& expected) {
        // Goes from the document to the pictures made from it, then to what the user saw and last
        // to the disk, so that the first difference reported lies near its cause.
        const Document& document = editor_.document();
        const int p = model_.pattern.paletteNumber;
        const Rgb leftRgb = pictures_.colour(p, model_.left);
        const Rgb rightRgb = pictures_.colour(p, model_.right);
        // The second part is left empty on both sides, so only the document is compared here.
        EditorState want{{model_.pattern, {model_.left, leftRgb}, {model_.right, rightRgb}}, {}};
        if (std::string d = stateDifference(want, EditorState{document, {}}); !d.empty()) return "document: " + d;

        // Strips are stored in palette order, so palette 1 is the first slot itself.
        const PictureStore& store = editor_.pictures();
        if (std::string d = partDifference(*store.picture(kFirstPaletteStripSlot + p - 1),
                                           *store.picture(kSheetCanvasSlot), kPaletteColumn.x, kPaletteColumn.y);
            !d.empty())
            return "the palette column is not strip " + std::to_string(p) + ": " + d;
        if (std::string d = sheetDifference(pictures_.sheet(model_.pattern), *store.picture(kSheetCanvasSlot));
            !d.empty())
            return d;
        const std::pair<int, Rgb> swatches[] = {{kLeftSwatchSlot, leftRgb}, {kRightSwatchSlot, rightRgb}};
        for (const auto& [slot, rgb] : swatches)
            if (std::string d = pictureDifference(solidPicture(kSwatchWidth, kSwatchHeight, rgb), *store.picture(slot));
                !d.empty())
                return "swatch " + std::to_string(slot) + ": " + d;
        // Compares the copies kept by ScreenUi with the store, which finds a picture that was
        // changed but not shown.
        for (const auto& [slot, picture] : ui_.shown)
            if (std::string d = pictureDifference(*store.picture(slot), picture); !d.empty())
                return "the view of slot " + std::to_string(slot) + " shows an old picture: " + d;
        if (ui_.paletteText != std::to_string(p)) return "the palette number shows " + ui_.paletteText;
        if (editor_.quitRequested()) return "the editor wants to quit";

        if (std::string d = talkDifference(expected); !d.empty()) return d;

        if (expected.pngWritten) {
            const Bytes bytes = readBytes(dir_ / *expected.pngWritten);
            if (std::string d = pngDifference(pictures_.exported(pictures_.sheet(model_.pattern)), bytes); !d.empty())
                return *expected.pngWritten + ": " + d;
            // Must precede the tree comparison below, where the new file would otherwise count as
            // a difference. From now on load() can pick it too.
            model_.files[*expected.pngWritten] = fileEntry(bytes);
        }
        // Compares everything below the directory, so a stray, lost or altered file shows even if
        // the command had nothing to do with files.
        if (std::string d = treeDifference(model_.files, disk_.snapshot()); !d.empty()) return "disk: " + d;
        return std::string();
    }

    // The questions, messages and dialogs of the command.
    std::string talkDifference(const Expected& expected) const {
        // Equal counts are needed before the loop below may index both lists with the same i.
        if (ui_.questions.size() != expected.questions.size())
            return std::to_string(ui_.questions.size()) + " questions asked, expected " +
                   std::to_string(expected.questions.size());
        for (std::size_t i = 0; i < expected.questions.size(); ++i)
            if (ui_.questions[i].title != expected.questions[i].title ||
                ui_.questions[i].text != expected.questions[i].text)
                return "asked " + ui_.questions[i].title + " / " + ui_.questions[i].text;
        // The editor asked fewer questions than the model prepared answers for.
        if (!ui_.answers.empty()) return "a prepared answer was not asked for";
        if (ui_.messages.size() != (expected.messageTitle.empty() ? 0u : 1u))
            return std::to_string(ui_.messages.size()) + " messages shown" +
                   (ui_.messages.empty() ? "" : ", the first " + ui_.messages[0].title + " / " + ui_.messages[0].text);
        if (!expected.messageTitle.empty()) {
            const FakeEditorUi::Box& message = ui_.messages[0];
            // rfind with position 0 can match only at the start. The size test refuses a message
            // that ends with the prefix and gives no details.
            if (message.title != expected.messageTitle || message.text.rfind(expected.messagePrefix, 0) != 0 ||
                message.text.size() == expected.messagePrefix.size())
                return "message " + message.title + " / " + message.text;
        }
        if (ui_.dialogs.size() != (expected.dialogTitle.empty() ? 0u : 1u))
            return std::to_string(ui_.dialogs.size()) + " dialogs shown";
        if (!expected.dialogTitle.empty() && ui_.dialogs[0].title != expected.dialogTitle)
            return "dialog " + ui_.dialogs[0].title;
        // Compares number and order, so a redraw too many fails as well as a missing one.
        if (ui_.display != expected.display) {
            std::string redraws;
            for (const std::string& item : ui_.display) redraws += " [" + item + "]";
            return "redraws:" + (redraws.empty() ? std::string(" none") : redraws);
        }
        return std::string();
    }

    // The order of these members matters: disk_ needs the path of dir_, and editor_ is built on
    // ui_.
    TempDir dir_;
    TreeWatcher disk_{dir_.path()};
    ScreenUi ui_;
    Editor editor_{ui_};
    Model model_;
    Dice dice_{kSeed};
    const ExpectedPictures pictures_;
    // Stays -1 until SetUp() has opened the pipe, then is held open for the whole test.
    int pipe_ = -1;
    int patternWrites_ = 0, pngWrites_ = 0, failedSaves_ = 0, loads_ = 0, refusedLoads_ = 0;
};

TEST_F(StressTest, RandomCommandsKeepTheEditorInStepWithItsModel) {
    // Shows that both sides start equal, so a later difference comes from a command.
    ASSERT_EQ(check(Expected{}), "") << "before the first command";
    std::deque<std::string> recent;
    for (int n = 1; n <= kSteps; ++n) {
        // FakeEditorUi collects its records across commands. Clearing them leaves only what this
        // step adds.
        ui_.display.clear();
        ui_.questions.clear();
        ui_.messages.clear();
        ui_.dialogs.clear();
        ui_.answers.clear();
        Expected expected;
        recent.push_back(step(expected));
        // Keeps the last eight commands, since a fault may stem from one before the step where it
        // shows.
        if (recent.size() > 8) recent.pop_front();
        const std::string problem = check(expected);
        // HasFailure() also ends the run when a helper reported a failure of its own without
        // check() returning a text.
        if (!problem.empty() || HasFailure()) {
            std::string history;
            for (const std::string& command : recent) history += "\n  " + command;
            FAIL() << "seed " << kSeed << ", step " << n << ": " << problem << "\nlast commands:" << history;
        }
    }
    std::printf("%d pattern files and %d PNG files saved, %d saves failed, %d loads, %d refused\n", patternWrites_,
                pngWrites_, failedSaves_, loads_, refusedLoads_);
    // The run must have reached the file commands, not only the presses.
    for (const int count : {patternWrites_, pngWrites_, failedSaves_, loads_, refusedLoads_}) EXPECT_GT(count, 50);
}

}  // namespace
