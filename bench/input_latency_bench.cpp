// From a user's input to the new frame on the screen, in the editor's window
// against a bare Qt window that repaints the same areas for the same input:
// a click on the sheet (the sheet's picture is repainted) and a click on
// ">" or "<" (the sheet, both swatches and the palette number). Both go
// through Qt's whole input path and are done once the window's frame is
// painted and flushed. Runs on Qt's offscreen platform unless another is set.
#include <benchmark/benchmark.h>

#include "editor_window.h"
#include "input_windows.h"
#include "rounds.h"

namespace {

// Counts the paints a widget gets, to make sure each input reached the screen.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// One input and everything it makes Qt do until the frame is flushed.
template <typename Input>
void inputToScreen(benchmark::State& state, QWidget* painted, Input input) {
    PaintCounter counter(painted);
    int inputs = 0;
    for (auto _ : state) {
        input(inputs++);
        QCoreApplication::processEvents();
    }
    if (counter.paints < inputs) state.SkipWithError("an input did not repaint");
}

void editorClickOnSheet(benchmark::State& state) {
    EditorWindow window;
    showAndSettle(window);
    QWidget* sheet = window.control(ControlId::SheetView);
    inputToScreen(state, sheet, [&](int index) {
        QTest::mouseClick(sheet, index % 2 ? Qt::RightButton : Qt::LeftButton, {}, cellCentre(index));
    });
}

void bareClickOnSheet(benchmark::State& state) {
    BareWindow window;
    showAndSettle(window);
    inputToScreen(state, window.sheet, [&](int index) {
        QTest::mouseClick(window.sheet, index % 2 ? Qt::RightButton : Qt::LeftButton, {}, cellCentre(index));
    });
}

void editorPaletteStep(benchmark::State& state) {
    EditorWindow window;
    showAndSettle(window);
    QWidget* up = window.control(ControlId::PaletteUpButton);
    QWidget* down = window.control(ControlId::PaletteDownButton);
    inputToScreen(state, window.control(ControlId::SheetView),
                  [&](int index) { QTest::mouseClick(stepsUp(index) ? up : down, Qt::LeftButton); });
}

// The first visit to palette 3 in a fresh window, settled as a user finds
// it, that has been to palette 2 and back (as input_instructions counts it).
void editorFirstVisit(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            EditorWindow window;
            showAndSettle(window);
            QWidget* up = window.control(ControlId::PaletteUpButton);
            for (QWidget* button : {up, window.control(ControlId::PaletteDownButton), up}) {
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::processEvents();
            }
            state.ResumeTiming();
            QTest::mouseClick(up, Qt::LeftButton);
            QCoreApplication::processEvents();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

void barePaletteStep(benchmark::State& state) {
    BareWindow window;
    showAndSettle(window);
    inputToScreen(state, window.sheet,
                  [&](int index) { QTest::mouseClick(stepsUp(index) ? window.up : window.down, Qt::LeftButton); });
}

}  // namespace

BENCHMARK(editorClickOnSheet)->Unit(benchmark::kMicrosecond);
BENCHMARK(bareClickOnSheet)->Unit(benchmark::kMicrosecond);
BENCHMARK(editorPaletteStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(barePaletteStep)->Unit(benchmark::kMicrosecond);
// A window takes milliseconds to set up, so each round times a fixed number
// of first visits rather than as many as its minimum time would need.
BENCHMARK(editorFirstVisit)->Unit(benchmark::kMicrosecond)->Iterations(40);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    return runInRounds(argc, argv,
                       {{"editorClickOnSheet", "bareClickOnSheet"},
                        {"editorPaletteStep", "barePaletteStep"},
                        {"editorFirstVisit", "editorPaletteStep"}});
}
