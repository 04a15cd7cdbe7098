#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "editor_window.h"
#include "process_signals.h"

namespace {
// Qt reports a missing display with warnings and then a fatal message that
// aborts the process. While the application starts, the editor keeps the
// warnings to itself and turns the fatal message into one line and a clean exit.
void startupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    std::fputs("quillmere-pattern-maker: cannot open a window: no display available\n", stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}
}  // namespace

int main(int, char** argv) {
    ignoreFileSizeSignal();

    // The editor takes no command line, so Qt is not shown the arguments either.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};

    const QtMessageHandler previousHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication application(qtArgc, qtArgv);
    qInstallMessageHandler(previousHandler);

    EditorWindow window;
    // The frame's size is known only once the window is shown, so it is
    // placed before showing, to appear about right, and again with its frame.
    window.centreOnScreen();
    window.show();
    window.centreOnScreen();
    application.exec();
    return EXIT_SUCCESS;
}
