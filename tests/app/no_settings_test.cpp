#include <sys/stat.h>

#include <QtTest>

#include "editor_window.h"
#include "window_test_support.h"

// Run with HOME and XDG_CONFIG_HOME in folders of their own, which the test
// empties first. The editor keeps no settings: Save and Load through Qt's
// own dialogs write nothing there, and never open what lies where Qt's
// dialog would keep its history. FIFOs stand there: opening one to read it
// would block the dialog until the test's time runs out.
class NoSettingsTest : public QObject {
    Q_OBJECT

private:
    QString home_ = qEnvironmentVariable("HOME");
    QString config_ = qEnvironmentVariable("XDG_CONFIG_HOME");

private slots:
    void initTestCase() {
        QVERIFY2(home_.endsWith("/fresh-home") && config_.endsWith("/fresh-config"),
                 "HOME and XDG_CONFIG_HOME must be the test's own folders");
        for (const QString& folder : {home_, config_}) {
            QVERIFY(QDir(folder).removeRecursively());
            QVERIFY(QDir().mkpath(folder));
        }
        QVERIFY(QDir().mkpath(home_ + "/.config"));
        for (const QString& fifo : {config_ + "/QtProject.conf", home_ + "/.config/QtProject.conf"})
            QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    }

    void saveAndLoadWriteNothingOfTheirOwn() {
        const QStringList homeBefore = entriesUnder(home_);
        const QStringList configBefore = entriesUnder(config_);
        QTemporaryDir saves;
        QVERIFY(saves.isValid());
        QVERIFY(!saves.path().startsWith(home_) && !saves.path().startsWith(config_));
        EditorWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString loadOpenedIn;
        {
            ModalAnswerer answerer({acceptInFileDialog("kept.qmpattern", saves.path()), [&](QWidget* modal) {
                                        if (auto* dialog = qobject_cast<QFileDialog*>(modal))
                                            loadOpenedIn = dialog->directory().absolutePath();
                                        acceptInFileDialog("kept.qmpattern")(modal);
                                    }});
            chooseMenuItem(menuAction(window, "File", "Save"));
            chooseMenuItem(menuAction(window, "File", "Load"));
            QCOMPARE(answerer.answered(), 2u);
        }
        QCOMPARE(QFileInfo(saves.filePath("kept.qmpattern")).size(), 1025);
        // Within the run the next dialog still opens where the last file lay.
        QCOMPARE(loadOpenedIn, QDir(saves.path()).absolutePath());
        QCOMPARE(entriesUnder(home_), homeBefore);
        QCOMPARE(entriesUnder(config_), configBefore);
    }
};

QTEST_MAIN(NoSettingsTest)
#include "no_settings_test.moc"
