// The title bar a decoration draws for a title with room to spare: a window
// of that title, wide enough that nothing of it is cut, and nothing else.
// Usage: titled_window TITLE
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    window.setFixedSize(800, 40);
    window.show();
    return application.exec();
}
