#pragma once
// The two windows an input is timed or counted in: the editor's, and a bare
// Qt window laid out like it that repaints the same areas for the same input
// with the least work. Shared by input_latency_bench and input_instructions.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "pattern.h"
#include "sheet_geometry.h"
#include "window_style.h"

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

// The editor's window laid out from Qt alone: a click fills the cell under
// it, a palette step recolours the pictures and sets the number.
class BareWindow : public QMainWindow {
public:
    BareWindow() {
        installWindowStyle();
        menuBar()->addMenu("File")->addAction("Close", this, &QWidget::close);
        menuBar()->addMenu("Help");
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

inline void showAndSettle(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) std::abort();
    QCoreApplication::processEvents();
}

// The middle of cell `index` of the grid, counted row by row, in the view's
// own coordinates (inside its 2-pixel frame).
inline QPoint cellCentre(int index) {
    const Box cell = cellRect(index % kGridSize, index / kGridSize % kGridSize);
    return QPoint(2 + cell.x + cell.width / 2, 2 + cell.y + cell.height / 2);
}

// Up from palette 1 to 16, then down again, so that every click steps.
inline bool stepsUp(int index) { return index / (kLastPalette - kFirstPalette) % 2 == 0; }
