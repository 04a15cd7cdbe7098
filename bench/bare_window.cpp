// The floor for startup.sh and instructions.sh: the least that Qt itself
// needs to show a window of the editor's size and style with the editor's
// fonts. Whatever the editor needs to start beyond this is its own cost, so
// every piece of work here is one the editor cannot do without:
// - the application, which loads the platform plugin, the style and the
//   font database that any window with text needs;
// - a main window with the editor's title and window flags, fixed at the
//   editor's size, so that the platform sets up the same kind of window;
// - the editor's style, which makes the menu bar's hidden overflow button
//   without an icon;
// - a menu bar with the editor's two menu titles and one item, which the
//   editor's menu bar needs as well (its menus are built, not shown, before
//   the first frame);
// - a sheet-sized picture, filled in one call: the editor shows one, but how
//   it gets its pixels is the editor's own cost, so the floor spends nothing
//   on computing them and needs no file or image plugin;
// - two push buttons with one character each, which load the default font's
//   engine and glyphs as the editor's controls do.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>

#include "window_style.h"

namespace {
constexpr int kWindowWidth = 350;
constexpr int kWindowHeight = 400;  // the menu bar included
constexpr int kPictureWidth = 327;
constexpr int kPictureHeight = 257;
}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    installWindowStyle();

    QMainWindow window;
    window.setWindowTitle("Bare Qt Window");
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    window.menuBar()->addMenu("File")->addAction("Close", &window, &QWidget::close);
    window.menuBar()->addMenu("Help");

    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    QPixmap pixels(kPictureWidth, kPictureHeight);
    pixels.fill(Qt::white);
    auto* picture = new QLabel(client);
    picture->setPixmap(pixels);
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
