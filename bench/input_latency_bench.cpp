// From a user's input to the new frame on the screen, in the editor's window
// against a bare Qt window that repaints the same areas for the same input:
// a click on the sheet (the sheet's picture is repainted) and a click on
// ">" or "<" (the sheet, both swatches and the palette number). Both go
// through Qt's whole input path and are done once the window's frame is
// painted and flushed. Runs on Qt's offscreen platform unless another is set.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "editor_window.h"
#include "sheet_geometry.h"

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

// A picture drawn as it is, the way the editor's picture controls draw theirs.
class ImageView : public QWidget {
public:
    ImageView(int width, int height, QWidget* parent) : QWidget(parent), image(width, height, QImage::Format_RGB32) {
        image.fill(Qt::white);
        setFixedSize(width, height);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image); }
};

// The editor's window laid out from Qt alone, with the least work per input:
// a click fills the cell under it, a palette step recolours the pictures.
class BareWindow : public QMainWindow {
public:
    BareWindow() {
        menuBar()->addMenu("File")->addAction("Close", this, &QWidget::close);
        auto* client = new QWidget(this);
        setCentralWidget(client);
        sheet = new ImageView(kSheetWidth, kSheetHeight, client);
        sheet->move(7, 30);
        for (ImageView*& swatch : swatches) swatch = new ImageView(kSwatchWidth, kSwatchHeight, client);
        swatches[0]->move(7, 292);
        swatches[1]->move(62, 292);
        number = new QLabel("1", client);
        number->setGeometry(105, 330, 20, 20);
        down = new QPushButton("<", client);
        down->setGeometry(85, 330, 20, 20);
        up = new QPushButton(">", client);
        up->setGeometry(125, 330, 20, 20);
        connect(down, &QPushButton::clicked, this, [this] { step(-1); });
        connect(up, &QPushButton::clicked, this, [this] { step(1); });
        sheet->installEventFilter(this);
        setFixedSize(350, 400);
    }
    ImageView* sheet;
    ImageView* swatches[2];
    QLabel* number;
    QPushButton* down;
    QPushButton* up;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress) return false;
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        QPainter(&sheet->image).fillRect(QRect(at, QSize(7, 7)), colours_[++clicks_ % 2]);
        sheet->update();
        return true;
    }

private:
    void step(int by) {
        palette_ += by;
        const QColor colour = QColor::fromHsv(palette_ * 20 % 360, 200, 200);
        sheet->image.fill(colour);
        for (ImageView* swatch : swatches) {
            swatch->image.fill(colour);
            swatch->update();
        }
        sheet->update();
        number->setText(QString::number(palette_));
    }

    const QColor colours_[2] = {Qt::black, Qt::red};
    int clicks_ = 0;
    int palette_ = 1;
};

void showAndSettle(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) std::abort();
    QCoreApplication::processEvents();
}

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

QPoint cellCentre(int index) {
    const Box cell = cellRect(index % kGridSize, index / kGridSize % kGridSize);
    return QPoint(2 + cell.x + cell.width / 2, 2 + cell.y + cell.height / 2);  // inside the 2-pixel frame
}

// Up from palette 1 to 16, then down again, so that every click steps.
bool stepsUp(int index) { return index / (kLastPalette - kFirstPalette) % 2 == 0; }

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

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
