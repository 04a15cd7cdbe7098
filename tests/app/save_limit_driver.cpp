// The editor's window, started as the program starts it and with the signal
// disposition the program sets, saving through File > Save, the real file
// dialog and message box into the directory given on the command line,
// answering Yes to the overwrite question. Prints the title and text of the
// message shown and a line ".", then stays alive until its standard input
// closes. The tests that run it set the limits or the file system.

#include <unistd.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "editor_window.h"
#include "process_signals.h"
#include "window_test_support.h"

int main(int argc, char** argv) {
    ignoreFileSizeSignal();
    if (argc != 3) return 2;
    const QString directory = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    EditorWindow window;
    window.show();

    QString shown = "no message";
    const ModalAnswerer::Answer answerBox = [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
            yes->click();
            return;
        }
        shown = box->windowTitle() + "\n" + box->text();
        box->button(QMessageBox::Ok)->click();
    };
    // The overwrite question, if any, then the message, if any.
    ModalAnswerer answerer({acceptInFileDialog(name, directory), answerBox, answerBox});
    QAction* save = menuAction(window, "File", "Save");
    if (!save) return 3;
    chooseMenuItem(save);

    std::printf("%s\n.\n", shown.toUtf8().constData());
    std::fflush(stdout);
    char ignored[64];
    while (read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
    }
    return 0;
}
