#pragma once

#include <string>

#include "picture_views.h"

// A save dialog's answer: the chosen path (empty when cancelled) and the index
// of the file-type entry that was selected when it closed.
struct SaveChoice {
    std::string path;
    int chosenIndex = 0;
};

// Everything the editor asks of its window: the picture controls, the palette
// number text, questions, messages and file dialogs. Filter lists are
// "label|pattern|label|pattern..." texts; all modal calls return when answered.
class EditorUi : public PictureViews {
public:
    virtual void setPaletteNumberText(const std::string& text) = 0;
    virtual bool askYesNo(const std::string& title, const std::string& text) = 0;
    virtual void showMessage(const std::string& title, const std::string& text) = 0;
    // A message about a failure, marked as a warning.
    virtual void showWarning(const std::string& title, const std::string& text) = 0;
    virtual SaveChoice saveDialog(const std::string& title, const std::string& initialName,
                                  const std::string& filterList, int filterIndex) = 0;
    virtual std::string openDialog(const std::string& title, const std::string& initialName,
                                   const std::string& filterList, int filterIndex) = 0;
    // The version of the Qt the window runs on, for the About box.
    virtual std::string qtVersion() const = 0;

protected:
    ~EditorUi() = default;
};
