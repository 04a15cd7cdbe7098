#pragma once

#include <string>

#include "control_id.h"
#include "editor_ui.h"
#include "outcome.h"
#include "pattern.h"
#include "picture_store.h"
#include "platform_files.h"
#include "renderer.h"

enum class MouseButton { Left, Right };

// The menu items; each value is the item's id, in menu order.
enum class MenuItem : int { New = 0, Save = 1, Load = 2, Close = 3, About = 4 };

// The whole editor: the document, its pictures and the commands, talking to
// the user only through its EditorUi. Each instance is a fresh editor.
class Editor {
public:
    // Decodes the artwork and draws the first
    // picture; shows nothing, since the window's controls come afterwards.
    explicit Editor(EditorUi& ui);
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    const Document& document() const { return document_; }
    const PictureStore& pictures() const { return pictures_; }
    bool quitRequested() const { return quitRequested_; }

    // A press on the sheet view at sheet coordinates (xs, ys).
    void pressOnSheet(MouseButton button, int xs, int ys);
    // A push button was activated; only the palette buttons do anything.
    void controlEvent(ControlId control);
    // A value outside the menu's ids does nothing.
    void menuChoice(MenuItem item);
    // Decodes the palette strips still encoded, so that the first visit to
    // a palette costs no more than a later one: for idle time after start-up.
    void decodePaletteStrips();

private:
    void newCommand();
    void closeCommand();
    void aboutCommand();
    void resetPattern();
    // The path to save to, completed with the chosen entry's extension, or
    // empty when the user cancelled or declined to overwrite; target is then
    // what the path led to when the user was asked.
    std::string requestSavePath(const std::string& title, const std::string& initialName, const std::string& filterList,
                                int filterIndex, SaveTarget& target);
    // False when the user declined, or was told that nothing can be saved there.
    bool confirmOverwrite(const std::string& path, SaveTarget& target);
    void saveCommand();
    void loadCommand();
    void showPalette();
    void showSaveFailure(const std::string& path, const Outcome& outcome);
    Sheet sheet() { return Sheet{document_, pictures_, ui_}; }

    EditorUi& ui_;
    Document document_;
    PictureStore pictures_;
    bool quitRequested_ = false;
};
