// Drives one kind of input in the editor's window or in the bare window of
// input_windows.h, for instructions.sh to count under callgrind: only
// measuredInputs() is counted (--toggle-collect), so window creation and
// start-up stay out of the figure.
//   input_instructions editor|bare click|step|first-step <inputs>
// "step" first visits every palette once, so that the steps counted are later
// visits; "first-step" counts the first visit to palette 3 after a visit to
// palette 2 and back, in a window shown and settled as a user finds it (the
// strips decoded after the first frame). Runs on Qt's offscreen platform
// unless another is set.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "editor_window.h"
#include "input_windows.h"

namespace {

// An input and everything it makes Qt do until the frame is painted and flushed.
using Input = std::function<void(int index)>;

// Not inlined, so that callgrind can find it by name.
[[gnu::noinline]] void measuredInputs(const Input& input, int first, int count) {
    for (int index = first; index < first + count; ++index) {
        input(index);
        QCoreApplication::processEvents();
    }
}

struct Target {
    std::unique_ptr<QWidget> window;
    QWidget* sheet;
    QWidget* up;
    QWidget* down;
};

Target editorTarget() {
    auto window = std::make_unique<EditorWindow>();
    Target target{nullptr, window->control(ControlId::SheetView), window->control(ControlId::PaletteUpButton),
                  window->control(ControlId::PaletteDownButton)};
    target.window = std::move(window);
    return target;
}

Target bareTarget() {
    auto window = std::make_unique<BareWindow>();
    Target target{nullptr, window->sheet, window->up, window->down};
    target.window = std::move(window);
    return target;
}

int usage() {
    std::fputs("usage: input_instructions editor|bare click|step|first-step <inputs>\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const std::string window = argv[1];
    const std::string kind = argv[2];
    const int count = std::atoi(argv[3]);
    if ((window != "editor" && window != "bare") || (kind != "click" && kind != "step" && kind != "first-step") ||
        count <= 0)
        return usage();

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    Target target = window == "editor" ? editorTarget() : bareTarget();
    showAndSettle(*target.window);

    const Input click = [&](int index) {
        QTest::mouseClick(target.sheet, index % 2 ? Qt::RightButton : Qt::LeftButton, {}, cellCentre(index));
    };
    const Input step = [&](int index) { QTest::mouseClick(stepsUp(index) ? target.up : target.down, Qt::LeftButton); };
    if (kind == "click") {
        // One click of each button first, so that the counted ones are like any later click.
        const int warmUp = 2;
        for (int index = 0; index < warmUp; ++index) {
            click(index);
            QCoreApplication::processEvents();
        }
        measuredInputs(click, warmUp, count);
    } else if (kind == "step") {
        const int everyPalette = 2 * (kLastPalette - kFirstPalette);
        for (int index = 0; index < everyPalette; ++index) {
            step(index);
            QCoreApplication::processEvents();
        }
        measuredInputs(step, everyPalette, count);
    } else {
        // Up to palette 2, back and up again, so that both buttons have been
        // pressed; then the step up to palette 3 is the first visit counted.
        for (QWidget* button : {target.up, target.down, target.up}) {
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        measuredInputs(step, 0, count);
    }
    return 0;
}
