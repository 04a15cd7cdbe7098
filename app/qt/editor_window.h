#pragma once

#include <QAccessible>
#include <QMainWindow>
#include <QTimer>
#include <array>

#include "editor.h"
#include "step_notice.h"

class PaletteNumberView;

// The editor's one window: the eight controls over the editor's pictures, the
// menu, and the dialogs and questions the editor asks for.
class EditorWindow : public QMainWindow, private EditorUi {
    Q_OBJECT
public:
    // The window's title, and the program's name for assistive technology.
    static constexpr const char* kTitle = "Quillmere Pattern Maker";

    EditorWindow();

    Editor& editor() { return editor_; }
    // The control with this id; the client area is the central widget.
    QWidget* control(ControlId id) const { return controls_.at(static_cast<std::size_t>(id)); }
    // Places the window's outer rectangle, frame included, in the middle of its screen.
    void centreOnScreen();
    // Shows the window centred. A window manager frames the window only once
    // it is mapped, so it is centred again on its first expose, frame known.
    void showCentred();
    // What assistive technology reads of one of the controls, built from the
    // document when asked; a null text where the control has none of its own.
    QString accessibleText(const QWidget* control, QAccessible::Text kind) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls(QWidget* client);
    QWidget* createControl(ControlId id, QWidget* client);
    void buildMenu();
    // What the first frame does not need, done once it is on the screen.
    void afterFirstFrame();
    void menuChoice(MenuItem item);
    void pressPaletteButton(ControlId id);
    // Tells assistive technology that a control's text of this kind changed.
    void announce(ControlId id, QAccessible::Event change);
    // A swatch's name (its button and colour number) or description (the colour).
    QString swatchText(ControlId swatch, QAccessible::Text kind) const;

    void showPicture(int slot) override;
    void setPaletteNumberText(const std::string& text) override;
    bool askYesNo(const std::string& title, const std::string& text) override;
    void showMessage(const std::string& title, const std::string& text) override;
    void showWarning(const std::string& title, const std::string& text) override;
    SaveChoice saveDialog(const std::string& title, const std::string& initialName, const std::string& filterList,
                          int filterIndex) override;
    std::string openDialog(const std::string& title, const std::string& initialName, const std::string& filterList,
                           int filterIndex) override;
    std::string qtVersion() const override;

    Editor editor_;
    std::array<QWidget*, 8> controls_{};
    PaletteNumberView* paletteNumberView_ = nullptr;
    bool centreOnFirstExpose_ = false;
    bool exposedOnce_ = false;
    QTimer firstFrameShown_;
#ifdef QPM_STEP_NOTICE
    StepNotice* stepNotice_ = nullptr;
#endif
    // The folder of the file last chosen in a file dialog: the next one opens there.
    QString dialogFolder_;
};
