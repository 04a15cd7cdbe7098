// The floor for startup.sh: a window the editor's size with what the editor's
// window is mostly made of (a menu bar, a sheet-sized picture, two push
// buttons), built from Qt alone. Whatever the editor needs to start beyond
// this is its own cost.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>

namespace {
constexpr int kWindowWidth = 350;
constexpr int kWindowHeight = 400;  // the menu bar included
constexpr int kPictureWidth = 327;
constexpr int kPictureHeight = 257;

// Computed, not loaded: the floor should not depend on any file or image plugin.
QImage checkerPicture() {
    // The screen's own pixel format, which Qt paints without converting.
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    for (int y = 0; y < kPictureHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kPictureWidth; ++x) row[x] = qRgb(((x / 8 + y / 8) % 2) ? 0xc0 : 0x40, x & 0xFF, y & 0xFF);
    }
    return image;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);

    QMainWindow window;
    window.setWindowTitle("Bare Qt Window");
    window.menuBar()->addMenu("File")->addAction("Close", &window, &QWidget::close);

    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    auto* picture = new QLabel(client);
    picture->setPixmap(QPixmap::fromImage(checkerPicture()));
    picture->move(5, 5);
    picture->setFixedSize(kPictureWidth, kPictureHeight);
    auto* down = new QPushButton("<", client);
    down->setGeometry(85, 307, 20, 20);
    auto* up = new QPushButton(">", client);
    up->setGeometry(125, 307, 20, 20);

    window.setFixedSize(kWindowWidth, kWindowHeight);
    window.show();
    return application.exec();
}
