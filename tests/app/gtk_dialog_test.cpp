// GTK's headers first: they name members "signals", which Qt makes a keyword.
#include <gtk/gtk.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "chooser_settings.h"
#include "editor_window.h"
#include "window_test_support.h"

// The editor's Save and Load through GTK's file chooser, as Qt's GTK platform
// theme shows it on a GNOME desktop, on an X server. Return is a real key
// press; the type is picked through GTK's own interface, as the chooser's
// type list does on a click (on a screen without a window manager the list
// lies off the screen's edge). The test starts as the editor does, in a fresh
// HOME, with GSettings' default backend (dconf, reached on a session bus of
// the test's own), so that whatever the chooser would keep lands under HOME.
namespace {

QByteArray recentFilesIn(const QString& home) {
    QFile file(home + "/.local/share/recently-used.xbel");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : file.errorString().toUtf8();
}

// A HOME as a desktop session leaves it, which GTK makes the first time it
// runs: its configuration folder and a list of recent files, here naming a
// file that another program opened today (GTK drops entries older than a
// month).
bool makeDesktopHome(const QString& home) {
    QFile recent(home + "/.local/share/recently-used.xbel");
    const QByteArray today = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8();
    return QDir(home).mkpath(".config/gtk-3.0") && QDir(home).mkpath(".local/share") &&
           recent.open(QIODevice::WriteOnly) &&
           recent.write(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<xbel version=\"1.0\"\n"
               "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
               "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n"
               "  <bookmark href=\"file:///tmp/letter.txt\" added=\"" +
               today + "\" modified=\"" + today + "\" visited=\"" + today +
               "\">\n"
               "    <info>\n      <metadata owner=\"http://freedesktop.org\">\n"
               "        <mime:mime-type type=\"text/plain\"/>\n        <bookmark:applications>\n"
               "          <bookmark:application name=\"writer\" exec=\"&apos;writer %u&apos;\" "
               "modified=\"" +
               today +
               "\" count=\"1\"/>\n"
               "        </bookmark:applications>\n      </metadata>\n    </info>\n  </bookmark>\n"
               "</xbel>") > 0;
}

// The file chooser shown at the moment, or null.
GtkWidget* shownChooser() {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        auto* widget = static_cast<GtkWidget*>(item->data);
        if (GTK_IS_FILE_CHOOSER_DIALOG(widget) && gtk_widget_get_visible(widget)) found = widget;
    }
    g_list_free(windows);
    return found;
}

QStringList filterNames(GtkWidget* chooser) {
    QStringList names;
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser));
    for (GSList* item = filters; item; item = item->next)
        names << QString::fromUtf8(gtk_file_filter_get_name(static_cast<GtkFileFilter*>(item->data))).trimmed();
    g_slist_free(filters);
    return names;
}

// Picks the type list's entry, as the chooser's list does when clicked.
void pickType(GtkWidget* chooser, int entry) {
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser));
    if (auto* filter = static_cast<GtkFileFilter*>(g_slist_nth_data(filters, entry)))
        gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(chooser), filter);
    g_slist_free(filters);
}

// The chooser's type list: the combo box among its descendants.
GtkComboBox* typeList(GtkWidget* widget) {
    if (GTK_IS_COMBO_BOX(widget)) return GTK_COMBO_BOX(widget);
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GtkComboBox* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child && !found; child = child->next)
        found = typeList(static_cast<GtkWidget*>(child->data));
    g_list_free(children);
    return found;
}

// Picks the entry in the chooser's type list itself, as a click there does.
void pickTypeInList(GtkWidget* chooser, int entry) {
    if (GtkComboBox* list = typeList(chooser)) gtk_combo_box_set_active(list, entry);
}

QString currentTypeName(GtkWidget* chooser) {
    GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser));
    return filter ? QString::fromUtf8(gtk_file_filter_get_name(filter)).trimmed() : QString();
}

// The names of the directory that the chooser's current type lets its
// listing show.
QStringList listedNames(GtkWidget* chooser, const QString& directory) {
    GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(chooser));
    QStringList names;
    for (const QString& name : QDir(directory).entryList(QDir::Files, QDir::Name)) {
        const QByteArray utf8 = name.toUtf8();
        const QByteArray path = QDir(directory).filePath(name).toUtf8();
        GtkFileFilterInfo info{};
        info.contains = GtkFileFilterFlags(GTK_FILE_FILTER_DISPLAY_NAME | GTK_FILE_FILTER_FILENAME);
        info.display_name = utf8.constData();
        info.filename = path.constData();
        if (!filter || gtk_file_filter_filter(filter, &info)) names << name;
    }
    return names;
}

// Puts the name into the chooser's name field. (Typed key by key, the name
// would open GTK's completion list, which takes the Return.)
void typeName(GtkWidget* chooser, const QString& name) {
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name.toUtf8().constData());
}

// A string GTK hands over to be freed, as Qt's.
QString takenString(gchar* text) {
    const QString taken = QString::fromUtf8(text);
    g_free(text);
    return taken;
}

QString currentName(GtkWidget* chooser) {
    return takenString(gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(chooser)));
}

QString chosenFile(GtkWidget* chooser) { return takenString(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))); }

// Types the name key by key into the name field as it is when the chooser
// opens, with its text selected as GTK selects it, as a user does: in a
// folder where no name begins with it, so that no completion list opens.
void typeNameByKeys(GtkWidget* chooser, const QString& name) {
    const QString title = QString::fromUtf8(gtk_window_get_title(GTK_WINDOW(chooser)));
    // The keys wait in the X connection until GTK's loop takes them.
    QProcess::execute("xdotool", {"search", "--sync", "--onlyvisible", "--name", title, "windowfocus", "--sync", "type",
                                  "--delay", "20", name});
    static_cast<void>(QTest::qWaitFor([&] { return currentName(chooser).contains(name); }));
}

// Presses Return in the chooser with an X key event, as a user does.
void pressReturn(GtkWidget* chooser) {
    const QString title = QString::fromUtf8(gtk_window_get_title(GTK_WINDOW(chooser)));
    QProcess::startDetached(
        "xdotool", {"search", "--sync", "--onlyvisible", "--name", title, "windowfocus", "--sync", "key", "Return"});
}

void saveAs(GtkWidget* chooser, const QString& name) {
    typeName(chooser, name);
    pressReturn(chooser);
}

// Runs one step for each showing of the chooser, in order, each once the
// chooser is shown anew; notes how many showings there were. A showing is
// counted by GTK's "show" signal: the chooser may be hidden and shown again
// between two looks.
class ChooserSteps {
public:
    using Step = std::function<void(GtkWidget* chooser)>;
    explicit ChooserSteps(std::vector<Step> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Qt's own dialog in its place: the theme is missing. It is
            // closed, and no showing of the chooser is counted.
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && modal->findChild<QWidget*>("fileNameEdit")) {
                static_cast<QDialog*>(modal)->reject();
                return;
            }
            GtkWidget* chooser = shownChooser();
            if (!chooser) return;
            if (chooser != watched_) {
                watched_ = chooser;
                g_object_add_weak_pointer(G_OBJECT(chooser), reinterpret_cast<gpointer*>(&watched_));
                g_signal_connect_swapped(chooser, "show", G_CALLBACK(+[](std::size_t* shown) { ++*shown; }), &shown_);
                ++shown_;  // shown before it was watched
            }
            if (handled_ < shown_ && handled_ < steps_.size()) steps_[handled_++](chooser);
        });
        timer_.start(20);
    }
    ~ChooserSteps() {
        if (!watched_) return;  // destroyed with its dialog
        g_signal_handlers_disconnect_by_data(watched_, &shown_);
        g_object_remove_weak_pointer(G_OBJECT(watched_), reinterpret_cast<gpointer*>(&watched_));
    }
    std::size_t shown() const { return shown_; }

private:
    std::vector<Step> steps_;
    std::size_t shown_ = 0;
    std::size_t handled_ = 0;
    GtkWidget* watched_ = nullptr;
    QTimer timer_;
};

}  // namespace

class GtkDialogTest : public QObject {
    Q_OBJECT

public:
    explicit GtkDialogTest(QString home) : home_(std::move(home)) {}

private:
    QString home_;

private slots:
    // The chooser's settings (sort column, window size, location mode) would
    // be written under HOME (~/.config/dconf/user); the other program's
    // recent file stays listed.
    void saveAndLoadLeaveNothingUnderHome() {
        const QStringList namesBefore = entriesUnder(home_);
        const QByteArray recentBefore = recentFilesIn(home_);
        QVERIFY(recentBefore.contains("letter.txt"));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        EditorWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString saved = dir.filePath("picture.qmpattern");
        Editor& editor = window.editor();
        editor.pressOnSheet(MouseButton::Left, 37, 4);  // cell (0, 0) takes the left brush's colour
        const int painted = cellAt(editor.document().pattern, 0, 0);
        QVERIFY(painted != kBlankColour);
        {
            ChooserSteps steps({[&](GtkWidget* chooser) {
                gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), dir.path().toUtf8().constData());
                saveAs(chooser, "picture.qmpattern");
            }});
            QAction* save = menuAction(window, "File", "Save");
            QVERIFY(save);
            chooseMenuItem(save);
            QCOMPARE(steps.shown(), 1u);
        }
        QVERIFY(QFile::exists(saved));
        editor.pressOnSheet(MouseButton::Right, 37, 4);  // and the right brush's, blank, again
        QCOMPARE(int(cellAt(editor.document().pattern, 0, 0)), kBlankColour);
        {
            ChooserSteps steps({[&](GtkWidget* chooser) {
                gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), saved.toUtf8().constData());
                // The chooser selects the file once it has read the folder,
                // which on a busy machine can come after the key: Return with
                // nothing selected does nothing, and the chooser would stay.
                // The wait ends as soon as it is selected.
                static_cast<void>(QTest::qWaitFor([&] { return chosenFile(chooser) == saved; }, 60000));
                pressReturn(chooser);
            }});
            QAction* load = menuAction(window, "File", "Load");
            QVERIFY(load);
            chooseMenuItem(load);
            QCOMPARE(steps.shown(), 1u);
        }
        QCOMPARE(int(cellAt(editor.document().pattern, 0, 0)), painted);
        // What GSettings and GTK's recent files still hold goes out now: the
        // first on this call, the second on a timer of its own.
        g_settings_sync();
        QTest::qWait(1000);
        QCOMPARE(entriesUnder(home_), namesBefore);
        // The desktop's list of recent files is GTK's: it may gain the saved
        // file, but the other programs' entries stay.
        QVERIFY(recentFilesIn(home_).contains("letter.txt"));
    }

    // The type list filters the listing only: a name typed before the type
    // is picked writes what it does typed after, and what Qt's own dialog
    // writes for the same name and type (editor_window_test). The name is
    // typed over what the name field holds as the chooser opens.
    void saveWritesTheSameFileInEitherOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("typedFirst");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("patternFile");
        for (const TypedName& c : kTypedNames)
            for (const bool typedFirst : {true, false})
                QTest::addRow("%s, %s, %s", c.name, kTypeLabels[c.entry], typedFirst ? "typed first" : "type first")
                    << QString(c.name) << c.entry << typedFirst << QString(c.written) << c.patternFile;
    }
    void saveWritesTheSameFileInEitherOrder() {
        QFETCH(QString, name);
        QFETCH(int, entry);
        QFETCH(bool, typedFirst);
        QFETCH(QString, written);
        QFETCH(bool, patternFile);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        EditorWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString nameBeforeAccepting;
        ChooserSteps steps({[&](GtkWidget* chooser) {
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), dir.path().toUtf8().constData());
            if (typedFirst) typeNameByKeys(chooser, name);
            pickTypeInList(chooser, entry);
            if (!typedFirst) typeNameByKeys(chooser, name);
            nameBeforeAccepting = currentName(chooser);
            // As Return in the name field does; a key press there would go to
            // GTK's completion list first.
            QVERIFY(gtk_window_activate_default(GTK_WINDOW(chooser)));
        }});
        QAction* save = menuAction(window, "File", "Save");
        QVERIFY(save);
        chooseMenuItem(save);
        QCOMPARE(steps.shown(), 1u);
        QCOMPARE(nameBeforeAccepting, name);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        const QByteArray bytes = fileBytes(dir.filePath(written));
        if (patternFile)
            QCOMPARE(bytes.size(), 1025);
        else
            QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    }

    // A wildcard closes GTK's chooser, which is shown again: with the
    // wildcard's own type entry selected, so that it lists what the wildcard
    // matches, and with the type the user had picked still the one that
    // completes the name typed next, unless another is picked then.
    void wildcardShowsTheChooserAgainAndKeepsTheChosenType_data() {
        QTest::addColumn<int>("picked");  // before typing the wildcard
        QTest::addColumn<bool>("typedFirst");
        QTest::addColumn<QString>("wildcard");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("pickedAgain");  // -1: none
        QTest::addColumn<QString>("written");
        const struct {
            const char* row;
            int picked;
            const char* wildcard;
            QStringList listed;
            int pickedAgain;
            const char* written;
        } cases[] = {
            {"All files, *.png", 2, "*.png", {"a.png", "b.png"}, -1, "picture"},
            {"Portable Network Graphic, a*", 1, "a*", {"a.png", "a.qmpattern"}, -1, "picture.png"},
            {"Quillmere Pattern, b.*", 0, "b.*", {"b.png"}, -1, "picture.qmpattern"},
            {"All files, *.png, then Portable Network Graphic", 2, "*.png", {"a.png", "b.png"}, 1, "picture.png"},
        };
        for (const auto& c : cases)
            for (const bool typedFirst : {false, true})
                QTest::addRow("%s, %s", c.row, typedFirst ? "typed first" : "type first")
                    << c.picked << typedFirst << QString(c.wildcard) << c.listed << c.pickedAgain << QString(c.written);
    }
    void wildcardShowsTheChooserAgainAndKeepsTheChosenType() {
        QFETCH(int, picked);
        QFETCH(bool, typedFirst);
        QFETCH(QString, wildcard);
        QFETCH(QStringList, listed);
        QFETCH(int, pickedAgain);
        QFETCH(QString, written);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList before{"a.png", "a.qmpattern", "b.png"};
        for (const QString& name : before) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        EditorWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QStringList types, typesAgain, listedAgain;
        QString typeAgain;
        ChooserSteps steps(
            {[&](GtkWidget* chooser) {
                 types = filterNames(chooser);
                 gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), dir.path().toUtf8().constData());
                 if (typedFirst)
                     gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), wildcard.toUtf8().constData());
                 pickType(chooser, picked);
                 saveAs(chooser, wildcard);
             },
             [&](GtkWidget* chooser) {
                 typesAgain = filterNames(chooser);
                 typeAgain = currentTypeName(chooser);
                 listedAgain = listedNames(chooser, dir.path());
                 if (pickedAgain >= 0) pickType(chooser, pickedAgain);
                 saveAs(chooser, "picture");
             }});
        QAction* save = menuAction(window, "File", "Save");
        QVERIFY(save);
        chooseMenuItem(save);

        QCOMPARE(steps.shown(), 2u);
        QCOMPARE(types, (QStringList{"Quillmere Pattern", "Portable Network Graphic", "All files"}));
        QCOMPARE(typesAgain, QStringList(types) << wildcard);
        QCOMPARE(typeAgain, wildcard);
        QCOMPARE(listedAgain, listed);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList(before) << written));
    }
};

int main(int argc, char** argv) {
    // GTK's chooser, as on a GNOME desktop; the test is run on an X server.
    qputenv("QT_QPA_PLATFORMTHEME", "gtk3");
    qputenv("QT_QPA_PLATFORM", "xcb");
    // A fresh HOME and a desktop session's run-time folder beside it, with
    // nothing that sends GTK's or GSettings' files elsewhere.
    QTemporaryDir home, runtime;
    if (!home.isValid() || !runtime.isValid() || !makeDesktopHome(home.path())) return EXIT_FAILURE;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "GSETTINGS_BACKEND"})
        qunsetenv(name);
    // A session bus of the test's own, started with that HOME, on which the
    // dconf service that GSettings' default backend writes through is found.
    GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_add_service_dir(bus, "/usr/share/dbus-1/services");
    const QByteArray display = qgetenv("DISPLAY");  // which the bus's start clears, with the run-time folder
    g_test_dbus_up(bus);
    qputenv("DISPLAY", display);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());

    // As the editor starts.
    keepChooserSettingsInMemory();
    int status = EXIT_FAILURE;
    {
        QApplication app(argc, argv);
        GtkDialogTest test(home.path());
        status = QTest::qExec(&test, argc, argv);
    }
    g_test_dbus_down(bus);
    g_object_unref(bus);
    return status;
}

#include "gtk_dialog_test.moc"
