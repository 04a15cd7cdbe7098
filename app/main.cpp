#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "chooser_settings.h"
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
    holdEndingSignals();

    // The editor takes no command line, so Qt is not shown the arguments either.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};

    // How the desktop ties the window to its menu entry: Wayland's app id is
    // the desktop file's id, and X11's WM_CLASS takes the application name,
    // which the entry's StartupWMClass repeats.
    QGuiApplication::setDesktopFileName("org.quillmere.PatternMaker");
    QCoreApplication::setApplicationName("quillmere-pattern-maker");

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt asks the desktop only at start whether a screen reader runs, so one
    // turned on later would find the editor mute until it restarted. Windows
    // and macOS ask the program themselves whenever a client appears.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
#endif

    keepChooserSettingsInMemory();
    const QtMessageHandler previousHandler = qInstallMessageHandler(startupMessageHandler);
    QApplication application(qtArgc, qtArgv);
    qInstallMessageHandler(previousHandler);

    quitOnEndingSignals();

    EditorWindow window;
    window.showCentred();
    endAsSignalled(application.exec());
    return EXIT_SUCCESS;
}
