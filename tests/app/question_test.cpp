// Return in each of the editor's questions, as a stray key press gives it:
// the answer must be No whatever the platform's layout puts first, so that
// nothing is replaced, reset or closed. Run under Qt's own style (offscreen,
// and on an X server) and under Qt's GTK platform theme, whose button order
// and file chooser are GNOME's.
#ifdef QPM_GTK_CHOOSER
// GTK's headers first: they name members "signals", which Qt makes a keyword.
#include <gtk/gtk.h>
#endif

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor_window.h"
#include "sheet_geometry.h"
#include "window_test_support.h"

namespace {

#ifdef QPM_GTK_CHOOSER
// GTK's file chooser shown at the moment, or null.
GtkFileChooser* shownChooser() {
    GtkFileChooser* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        auto* widget = static_cast<GtkWidget*>(item->data);
        if (GTK_IS_FILE_CHOOSER_DIALOG(widget) && gtk_widget_get_visible(widget)) found = GTK_FILE_CHOOSER(widget);
    }
    g_list_free(windows);
    return found;
}
#endif

// Chooses path in the save dialog: Qt's own, or GTK's chooser where the GTK
// platform theme shows it in place of Qt's, which then stays hidden.
void chooseInSaveDialog(QWidget* modal, const QString& path) {
    if (auto* name = modal->findChild<QLineEdit*>("fileNameEdit"); name && name->isVisible()) {
        name->setText(path);
        static_cast<QDialog*>(modal)->accept();  // public there, the same virtual
        return;
    }
#ifdef QPM_GTK_CHOOSER
    GtkFileChooser* chooser = nullptr;
    QTRY_VERIFY((chooser = shownChooser()) != nullptr);
    const QFileInfo file(path);
    gtk_file_chooser_set_current_folder(chooser, file.absolutePath().toUtf8().constData());
    gtk_file_chooser_set_current_name(chooser, file.fileName().toUtf8().constData());
    QTRY_VERIFY(gtk_window_activate_default(GTK_WINDOW(chooser)));  // Return in its name field
    // Qt hides its own dialog only once it has heard the answer.
    QTRY_VERIFY(!modal->isVisible());
#else
    QFAIL("no file dialog to choose in");
#endif
}

// What the test saw of the question before pressing Return in it.
struct SeenQuestion {
    QString title;
    bool noIsDefault = false;
    bool noHasFocus = false;
};

// Presses Return where the key goes once the question has the focus, as a
// window manager gives it a new dialog: to the button the question focuses.
ModalAnswerer::Answer pressReturnInQuestion(SeenQuestion& seen) {
    return [&seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        seen.title = box->windowTitle();
        seen.noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        QWidget* focus = box->focusWidget();
        seen.noHasFocus = focus == box->button(QMessageBox::No);
        QTest::keyClick(focus ? focus : box, Qt::Key_Return);
    };
}

}  // namespace

class QuestionTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<EditorWindow> window_;

    Editor& editor() { return window_->editor(); }
    auto state() {
        const Document& d = editor().document();
        return std::make_tuple(d.pattern.cells, d.pattern.paletteNumber, d.leftSlot.colourNumber,
                               d.rightSlot.colourNumber, editor().pictures().picture(kSheetCanvasSlot)->pixels,
                               static_cast<QLabel*>(window_->control(ControlId::PaletteNumberView))->text());
    }
    void trigger(const QString& item) {
        QAction* action = menuAction(*window_, "File", item);
        QVERIFY(action);
        chooseMenuItem(action);
    }

private slots:
    void init() {
        window_ = std::make_unique<EditorWindow>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // Something to lose: palette 3 and one painted cell.
        QTest::mouseClick(window_->control(ControlId::PaletteUpButton), Qt::LeftButton);
        QTest::mouseClick(window_->control(ControlId::PaletteUpButton), Qt::LeftButton);
        const Box cell = cellRect(4, 9);
        QTest::mouseClick(window_->control(ControlId::SheetView), Qt::LeftButton, {},
                          QPoint(cell.x + cell.width / 2 + 2, cell.y + cell.height / 2 + 2));
        QCOMPARE(editor().document().pattern.paletteNumber, 3);
        QCOMPARE(cellAt(editor().document().pattern, 4, 9), 14);
    }
    void cleanup() { window_.reset(); }

    void returnInNewOrCloseKeepsThePatternAndTheProgram_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::newRow("New") << "New"
                             << "Resetting";
        QTest::newRow("Close") << "Close"
                               << "Closing";
    }
    // New and Close: the pattern is kept and the program goes on running.
    void returnInNewOrCloseKeepsThePatternAndTheProgram() {
        QFETCH(QString, item);
        QFETCH(QString, title);
        const auto before = state();
        SeenQuestion seen;
        {
            ModalAnswerer answerer({pressReturnInQuestion(seen)});
            trigger(item);
            QCOMPARE(answerer.answered(), 1u);
        }
        QCOMPARE(seen.title, title);
        QVERIFY(state() == before);
        QVERIFY(!editor().quitRequested());
        QVERIFY(window_->isVisible());
        // Still answering: the next step is drawn.
        QTest::mouseClick(window_->control(ControlId::PaletteUpButton), Qt::LeftButton);
        QCOMPARE(editor().document().pattern.paletteNumber, 4);
        QVERIFY(seen.noIsDefault);
        QVERIFY(seen.noHasFocus);
    }

    // Overwrite: the existing file keeps its bytes and its time.
    void returnInOverwriteKeepsTheFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("picture.qmpattern");
        const QByteArray old(1025, '\x07');
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
            // Long ago, so that a write now would show in the time too.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        }
        const QDateTime time = QFileInfo(path).lastModified();
        const auto before = state();
        SeenQuestion seen;
        {
            ModalAnswerer answerer(
                {[&path](QWidget* modal) { chooseInSaveDialog(modal, path); }, pressReturnInQuestion(seen)});
            trigger("Save");
            QTRY_COMPARE(answerer.answered(), 2u);
        }
        QCOMPARE(seen.title, QString("File already exists!"));
        QCOMPARE(fileBytes(path), old);
        QCOMPARE(QFileInfo(path).lastModified(), time);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"picture.qmpattern"});
        QVERIFY(state() == before);
        QVERIFY(seen.noIsDefault);
        QVERIFY(seen.noHasFocus);
    }
};

QTEST_MAIN(QuestionTest)
#include "question_test.moc"
