#pragma once

#include <QMainWindow>
#include <array>

#include "editor.h"

class PaletteNumberView;

// The editor's one window: the eight controls over the editor's pictures, the
// menu, and the dialogs and questions the editor asks for.
class EditorWindow : public QMainWindow, private EditorUi {
    Q_OBJECT
public:
    EditorWindow();

    Editor& editor() { return editor_; }
    // The control with this id; the client area is the central widget.
    QWidget* control(ControlId id) const { return controls_.at(static_cast<std::size_t>(id)); }
    // Places the window's outer rectangle, frame included, in the middle of its screen.
    void centreOnScreen();
    // Shows the window centred. A window manager frames the window only once
    // it is mapped, so it is centred again on its first expose, frame known.
    void showCentred();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls(QWidget* client);
    QWidget* createControl(ControlId id, QWidget* client);
    void buildMenu();
    void menuChoice(MenuItem item);
    // What assistive technology reads beside a control's name, kept current
    // whenever the control's content changes.
    void describeSheet();
    void describeSwatch(ControlId swatch);

    void showPicture(int slot) override;
    void setPaletteNumberText(const std::string& text) override;
    bool askYesNo(const std::string& title, const std::string& text) override;
    void showMessage(const std::string& title, const std::string& text) override;
    void showWarning(const std::string& title, const std::string& text) override;
    SaveChoice saveDialog(const std::string& title, const std::string& initialName, const std::string& filterList,
                          int filterIndex) override;
    std::string openDialog(const std::string& title, const std::string& initialName, const std::string& filterList,
                           int filterIndex) override;

    Editor editor_;
    std::array<QWidget*, 8> controls_{};
    PaletteNumberView* paletteNumberView_ = nullptr;
    // The folder of the file last chosen in a file dialog: the next one opens there.
    QString dialogFolder_;
};
