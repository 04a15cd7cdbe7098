#include "editor.h"

#include "artwork.h"
#include "pattern_file.h"
#include "platform_files.h"
#include "png_export.h"
#include "sheet_hit.h"
#include "text_ops.h"

namespace {
const char* const kSaveTitle = "Choose file to save to";
const char* const kOpenTitle = "Choose file to open";
const char* const kInitialName = "*.qmpattern";
// Labels and patterns alternate, so entry 0 is the pattern format, 1 is PNG and 2 is any file;
// requestSavePath relies on this layout to find an extension.
const char* const kSaveFilterList = "Quillmere Pattern|*.qmpattern|Portable Network Graphic|*.png|All files|*.*";
const char* const kLoadFilterList = "Quillmere Pattern|*.qmpattern|All files|*.*";
const char* const kPatternExtension = "qmpattern";
const char* const kAnyExtension = "*";
const char* const kNotText = "The name of the file or of a folder on its path is not UTF-8 text.";

const char* const kAboutText = "Quillmere Pattern Maker " QPM_VERSION
                               "\nA small editor for 32 x 32 cell patterns, free software under the GNU General "
                               "Public License, version 3 or later (GPL-3.0-or-later).";

}  // namespace

Editor::Editor(EditorUi& ui) : ui_(ui) {
    loadArtwork(pictures_);
    initSheet(document_, pictures_);
}

void Editor::decodePaletteStrips() {
    for (int palette = kFirstPalette; palette <= kLastPalette; ++palette)
        pictures_.decodeAttached(kFirstPaletteStripSlot + palette - kFirstPalette);
}

void Editor::pressOnSheet(MouseButton button, int xs, int ys) {
    // Anything but the left button uses the right slot.
    BrushSlot& slot = button == MouseButton::Left ? document_.leftSlot : document_.rightSlot;
    const SheetHit hit = hitTestSheet(xs, ys);
    Sheet sheet = this->sheet();
    switch (hit.kind) {
        case SheetHit::Kind::ColourPick:
            slot.colourNumber = hit.colourNumber;
            // The slot keeps the number and its sampled rgb together: a later cell press stores
            // the number in the pattern and paints with the rgb, without sampling again.
            slot.rgb = sampleColour(pictures_, hit.colourNumber);
            paintSwatch(sheet, button == MouseButton::Left ? kLeftSwatchSlot : kRightSwatchSlot, hit.colourNumber);
            break;
        case SheetHit::Kind::Cell:
            setCell(document_.pattern, hit.cx, hit.cy, slot.colourNumber);
            paintCell(sheet, hit.cx, hit.cy, slot.rgb);
            break;
        case SheetHit::Kind::None:
            break;
    }
}

void Editor::controlEvent(ControlId control) {
    const bool stepped = control == ControlId::PaletteDownButton ? stepPaletteDown(document_.pattern)
                         : control == ControlId::PaletteUpButton ? stepPaletteUp(document_.pattern)
                                                                 : false;
    // Other controls, and steps that report no change, skip the redraw.
    if (stepped) showPalette();
}

void Editor::menuChoice(MenuItem item) {
    switch (item) {
        case MenuItem::New:
            return newCommand();
        case MenuItem::Save:
            return saveCommand();
        case MenuItem::Load:
            return loadCommand();
        case MenuItem::Close:
            return closeCommand();
        case MenuItem::About:
            return aboutCommand();
    }
}

void Editor::newCommand() {
    if (ui_.askYesNo("Resetting", "Are you sure?")) resetPattern();
}

void Editor::closeCommand() {
    // Only a flag is set here; the window reads it after menuChoice returns and closes itself.
    if (ui_.askYesNo("Closing", "Are you sure you want to quit?")) quitRequested_ = true;
}

// The Qt in use is named too: a Windows program carries its own.
void Editor::aboutCommand() {
    ui_.showMessage("About", std::string(kAboutText) + " It runs on Qt " + ui_.qtVersion() + ".");
}

void Editor::resetPattern() {
    Sheet sheet = this->sheet();
    resetSheet(sheet);
    resetDocument(document_);
    // The document is reset first because setting this text makes the window announce descriptions
    // that read the palette number from the document.
    ui_.setPaletteNumberText("1");
    refreshSwatches(sheet);
}

std::string Editor::requestSavePath(const std::string& title, const std::string& initialName,
                                    const std::string& filterList, int filterIndex, SaveTarget& target) {
    const SaveChoice choice = ui_.saveDialog(title, initialName, filterList, filterIndex);
    std::string name = choice.path;
    if (name.empty()) return std::string();
    if (extensionOf(name).empty()) {
        const std::string pattern = fieldOf(fieldOf(filterList, 2 * choice.chosenIndex + 2, '|'), 1, ';');
        const std::string ext = extensionOf(pattern);
        if (ext != kAnyExtension) name += "." + ext;
    }
    return confirmOverwrite(name, target) ? name : std::string();
}

bool Editor::confirmOverwrite(const std::string& path, SaveTarget& target) {
    // Only a regular file can be overwritten: the user is told so before being asked.
    if (const Outcome found = isFaithfulPath(path) ? checkSaveTarget(path, target) : Outcome::failure(kNotText);
        !found.ok()) {
        showSaveFailure(path, found);
        return false;
    }
    if (!target.exists()) return true;
    return ui_.askYesNo("File already exists!", "Overwrite file?\n" + fileNameOf(path));
}

void Editor::saveCommand() {
    SaveTarget target;
    const std::string path = requestSavePath(kSaveTitle, kInitialName, kSaveFilterList, 0, target);
    if (path.empty()) return;
    // The file the user was asked about, not whatever the name leads to now.
    const Outcome outcome = equalsIgnoringCase(extensionOf(path), kPatternExtension)
                                ? saveFile(target, encodePatternFile(document_.pattern))
                                : exportPng(pictures_, target);
    if (!outcome.ok()) showSaveFailure(path, outcome);
    // Saved, but not as safely as a save should be: the user is told, not told it failed.
    if (outcome.ok() && !outcome.caveat().empty())
        ui_.showWarning("File saved", "Saved " + fileNameOf(path) + "\n" + outcome.caveat());
}

void Editor::showSaveFailure(const std::string& path, const Outcome& outcome) {
    ui_.showWarning("Saving failed", "Could not save " + fileNameOf(path) + "\n" + outcome.reason());
}

void Editor::loadCommand() {
    const std::string path = ui_.openDialog(kOpenTitle, kInitialName, kLoadFilterList, 0);
    if (path.empty() || (isFaithfulPath(path) && !existsAt(path))) return;
    // A refused file leaves the pattern as it was, so there is nothing to redraw.
    const Outcome outcome =
        isFaithfulPath(path) ? readPatternFile(document_.pattern, path) : Outcome::failure(kNotText);
    if (!outcome.ok()) {
        ui_.showWarning("Loading failed", "Could not load " + fileNameOf(path) + "\n" + outcome.reason());
        return;
    }
    showPalette();
}

// After the palette number changed: the same sequence for a step and a load.
void Editor::showPalette() {
    Sheet sheet = this->sheet();
    ui_.setPaletteNumberText(std::to_string(document_.pattern.paletteNumber));
    showPaletteStrip(pictures_, document_.pattern.paletteNumber);
    // Cells hold colour numbers rather than colours, so a new palette means repainting them all,
    // once the new strip is in place.
    redrawAllCells(sheet);
    refreshSwatches(sheet);
}
