#include "file_dialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QString>
#include <QTreeView>
#include <QUrl>

#include "completion_keys.h"
#include "dialog_settings.h"
#include "message_box.h"
#include "name_icon_provider.h"
#include "step_notice.h"
#include "text_ops.h"

namespace {
QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

// Filter lists spell "any file" "*.*", which Qt takes literally: it would
// hide every name without a dot. Qt spells it "*".
QString qtPattern(const QString& pattern) { return pattern == "*.*" ? QString("*") : pattern; }

bool holdsWildcard(const QString& name) { return name.contains(QChar('*')) || name.contains(QChar('?')); }

// Windows' own dialog appends the selected type's extension to the typed
// name, even to one that has an extension, and edits the name on a change of
// type; Qt's dialog there does neither. Elsewhere the platform's dialog, where
// Qt uses one, leaves the name alone.
#ifdef Q_OS_WIN
constexpr QFileDialog::Options kPlatformOptions = QFileDialog::DontUseNativeDialog;
#else
constexpr QFileDialog::Options kPlatformOptions = {};
#endif

// Where a dialog opens before any file was chosen in this run. On Windows
// the working directory is often the program's own folder, where a user
// cannot save, so that is Documents; elsewhere Qt's default, the working
// directory.
QString startFolder() {
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
    return QString();
#endif
}

// The dialog's icon provider, a base of its own so that it is made before the
// dialog and outlives the listing's background thread, which asks it.
struct NameIcons {
    NameIconProvider icons;
};

// The places users save to, to follow Qt's own two (the computer and the
// home folder), which are all its sidebar shows otherwise.
QList<QUrl> usualPlaces() {
    QList<QUrl> places;
    for (const QStandardPaths::StandardLocation location :
         {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation,
          QStandardPaths::PicturesLocation})
        places << QUrl::fromLocalFile(QStandardPaths::writableLocation(location));
    return places;
}

QList<QUrl> withPlaces(QList<QUrl> places, const QList<QUrl>& more) {
    for (const QUrl& place : more)
        if (!places.contains(place)) places << place;
    return places;
}

// The user's own folders, looked up before Qt's settings are put aside:
// Windows keeps where they are (Documents moved to another drive, say) under
// HKEY_CURRENT_USER, which the aside hides. A base of its own, made first.
struct UserFolders {
    QString start = startFolder();
    QList<QUrl> places = usualPlaces();
};

// Qt's user settings put aside from before the dialog is made until it is
// destroyed, a base of its own so that it brackets the dialog's making and
// destruction; the dialog gives them back while it is open.
struct SettingsAside {
    DialogSettingsAside aside;
};

// Qt's file dialog, or the platform's through a Qt platform theme, made to
// behave as the editor relies on: a name holding a wildcard is a filter, a
// name must lie in an existing directory, and a change of type leaves the
// typed name as it is (the editor completes names itself).
class FileDialog : private NameIcons, private UserFolders, private SettingsAside, public QFileDialog {
public:
    FileDialog(QWidget* parent, AcceptMode mode, const std::string& title, const QStringList& filters, int filterIndex,
               const std::string& initialName, QString& folder)
        : QFileDialog(parent, fromUtf8(title)), filters_(filters), chosenEntry_(filterIndex), folder_(folder) {
        setAcceptMode(mode);
        // Both dialogs take names of files that do not exist yet: Load says
        // nothing about them and Save creates them.
        setFileMode(AnyFile);
        setOptions(DontConfirmOverwrite | HideNameFilterDetails | kPlatformOptions);
        setIconProvider(&icons);
        if (const QString opening = folder.isEmpty() ? start : folder; !opening.isEmpty()) setDirectory(opening);
        setNameFilters(filters);
        if (filterIndex >= 0 && filterIndex < filters.size()) selectNameFilter(filters[filterIndex]);
        selectFile(startName(fromUtf8(initialName)));
        setSidebarUrls(withPlaces(sidebarUrls(), places));
        giveTheTypeListAKey();
        aside.end();
    }
    ~FileDialog() override {
        // The listing may still report a folder while Qt's part is destroyed.
        disconnect(columnsFit_);
        aside.begin();
    }
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    // The chosen path, empty when cancelled, and the type entry in use then.
    SaveChoice run() {
        do {
            askAgain_ = false;
            const bool accepted = exec() == Accepted;
            // Qt names files with "/"; messages show them as the platform does.
            const QString path = QDir::toNativeSeparators(chosen_.isEmpty() ? selectedFiles().value(0) : chosen_);
            if (accepted && !path.isEmpty()) {
                folder_ = QFileInfo(path).absolutePath();
                return SaveChoice{path.toStdString(), chosenEntry()};
            }
        } while (askAgain_);
        return SaveChoice{};
    }

protected:
    void showEvent(QShowEvent* event) override {
        QFileDialog::showEvent(event);
        if (!typeList_) {
            keepNameOnTypeChange();
            fitSidebarToItsNames();
            fitColumnsToTheirTexts();
            letFieldKeysCloseCompletion(*this);
        }
    }

    void accept() override {
        closeCompletionList();
        const QString quoted = quotedName();
        const QStringList files = quoted.isEmpty() ? selectedFiles() : QStringList{quoted};
        const QFileInfo chosen(files.value(0));
        const bool inExistingDirectory = QFileInfo(chosen.absolutePath()).isDir();
        if (files.isEmpty() || (inExistingDirectory && !holdsWildcard(chosen.fileName()))) {
            chosen_ = files.value(0);
            // Qt's accept would read the quoted name as a list again.
            if (quoted.isEmpty())
                QFileDialog::accept();
            else
                done(Accepted);
            return;
        }
        auto* model = findChild<QFileSystemModel*>();
        auto* nameEdit = findChild<QLineEdit*>("fileNameEdit");
        if (!inExistingDirectory)
            tellFolderIsMissing(model ? this : parentWidget(), windowTitle(), chosen.absolutePath());
        if (!model || !nameEdit) {
            // A platform dialog has closed itself already: it is shown anew.
            prepareShowingAgain(files.constFirst());
            askAgain_ = true;
            done(Rejected);
            return;
        }
        // Qt's own dialog stays open. A wildcard lists what matches it in its
        // directory until the type is changed.
        if (!inExistingDirectory) return;
        if (QFileInfo(chosen.absolutePath()) != QFileInfo(directory().absolutePath()))
            setDirectory(chosen.absolutePath());
        model->setNameFilters({chosen.fileName()});
        nameEdit->setText(chosen.fileName());
    }

private:
    // The name the dialog opens with. Qt's own dialog has the whole of it
    // selected, so a typed name replaces it; GTK's chooser selects only the
    // part before the extension, so typed over "*.qmpattern" a name kept
    // ".qmpattern" whatever type was picked then. A platform dialog (Qt's own
    // has its name field from the start) opens with "*" in place of a
    // wildcard name: it has no extension to keep, and the type list filters
    // the listing there, not the name.
    QString startName(const QString& initialName) const {
        const bool platformDialog = !findChild<QLineEdit*>("fileNameEdit");
        return platformDialog && holdsWildcard(initialName) ? QStringLiteral("*") : initialName;
    }

    // Return in the name field reaches the field before its completion list,
    // which would close only after the dialog. Qt before 6.5 ignores the
    // window system giving the keys back to the main window while a list like
    // it is open, and does not look again when it closes: the main window
    // stays inactive for Qt, and a screen reader hears nothing of it (not even
    // where it is) until another window has been opened and closed. Closed
    // first, the list is gone by the time the dialog is.
    void closeCompletionList() {
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
        if (auto* nameEdit = findChild<QLineEdit*>("fileNameEdit"); nameEdit && nameEdit->completer())
            nameEdit->completer()->popup()->hide();
#endif
    }

    // Qt's own dialog reads a name with double quotes as a list of names. The
    // name field's text is the one name the user chose: the path of that
    // name, or empty where the name holds no quote or there is no name field.
    QString quotedName() const {
        auto* nameEdit = findChild<QLineEdit*>("fileNameEdit");
        if (!nameEdit || !nameEdit->text().contains(QChar('"'))) return QString();
        return directory().absoluteFilePath(nameEdit->text());
    }

    // Alt+T reaches the type list, as in Windows' own dialog ("Save as
    // &type:"). Qt's label has neither a key nor a buddy, so Alt+T typed a
    // "t" into the name. Qt's label text, with the key. Screen readers read
    // the label as the list's; its name is the text without the key's "&",
    // which a label's text would otherwise hand them as it is.
    void giveTheTypeListAKey() {
        setLabelText(FileType, QStringLiteral("Files of &type:"));
        auto* label = findChild<QLabel*>("fileTypeLabel");
        auto* types = findChild<QComboBox*>("fileTypeCombo");
        if (!label || !types) return;
        label->setBuddy(types);
        label->setAccessibleName(QStringLiteral("Files of type:"));
#ifdef QPM_STEP_NOTICE
        typeNotice_ = new StepNotice(this);
        connect(types, &QComboBox::currentIndexChanged, this, [this, types] {
            if (types->hasFocus()) typeNotice_->say(types->currentText());
        });
#endif
    }

    // Qt's splitter gives the sidebar a fixed share of the dialog, which cut
    // the places' names ("Docu…"). The sidebar is widened to its widest name,
    // at the listing's cost; the columns' fitting widens the dialog after it.
    void fitSidebarToItsNames() {
        auto* sidebar = findChild<QListView*>("sidebar");
        auto* splitter = findChild<QSplitter*>("splitter");
        if (!sidebar || !splitter || splitter->count() < 2) return;
        QList<int> sizes = splitter->sizes();
        const int wanted = sidebar->sizeHintForColumn(0) + sidebar->width() - sidebar->viewport()->width();
        if (sizes[0] >= wanted) return;
        sizes[1] -= wanted - sizes[0];
        sizes[0] = wanted;
        splitter->setSizes(sizes);
    }

    // Qt sizes the detail view's columns from sample texts ("mp3Folder", an
    // American date), which cut off the type names and this system's dates.
    // Each column after the name is widened to its header and its texts
    // whenever a folder has been listed, and the dialog is widened to show
    // them all, up to the screen's width, until the user sizes it.
    void fitColumnsToTheirTexts() {
        // The view's hint for a column is public in its base class only.
        QAbstractItemView* tree = findChild<QTreeView*>("treeView");
        auto* model = findChild<QFileSystemModel*>();
        if (!tree || !model) return;
        const auto fit = [this, tree] {
            QHeaderView* header = static_cast<QTreeView*>(tree)->header();
            for (int column = 1; column < header->count(); ++column) {
                const int wanted = qMax(tree->sizeHintForColumn(column), header->sectionSizeHint(column));
                if (header->sectionSize(column) < wanted) header->resizeSection(column, wanted);
            }
            const int missing = header->length() - tree->viewport()->width();
            if (missing > 0 && (widenedTo_.isEmpty() || size() == widenedTo_)) {
                const int room = screen() ? screen()->availableGeometry().width() : width() + missing;
                widenedTo_ = QSize(qMin(width() + missing, room), height());
                resize(widenedTo_);
            }
        };
        columnsFit_ = connect(model, &QFileSystemModel::directoryLoaded, this, fit);
        fit();
    }

    // Qt's own dialog replaces the extension of the typed name by the new
    // type's when the type is changed. The name is noted whenever the user
    // turns to the type list (no choice there starts without a key, a press
    // or a wheel turn on it, and none changes the name in between) and put
    // back once Qt has handled the choice, when it emits filterSelected.
    // Qt's handler still filters the listing. Platform dialogs have no such
    // list here.
    void keepNameOnTypeChange() {
        auto* types = findChild<QComboBox*>("fileTypeCombo");
        auto* nameEdit = findChild<QLineEdit*>("fileNameEdit");
        if (!types || !nameEdit) return;
        typeList_ = types;
        nameEdit_ = nameEdit;
        typeList_->installEventFilter(this);
        connect(this, &QFileDialog::filterSelected, this, [this] { nameEdit_->setText(nameBeforeTypeChoice_); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == typeList_ && startsTypeChoice(event->type())) nameBeforeTypeChoice_ = nameEdit_->text();
#ifdef QPM_STEP_NOTICE
        // Qt 6.4's bridge gives a screen reader no way to the list's entry
        // (Orca 43 reads a combo box's entry from its selected item, and
        // this bridge has no selection): a label makes it say only "Files of
        // type: combo box", and a new entry goes unheard. The notice says the
        // entry as the list gets the focus and whenever it changes there.
        if (watched == typeList_ && event->type() == QEvent::FocusIn && typeNotice_)
            typeNotice_->say(typeList_->currentText());
#endif
        return QFileDialog::eventFilter(watched, event);
    }

    static bool startsTypeChoice(QEvent::Type type) {
        return type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::Wheel;
    }

    // A platform dialog starts its type list afresh at each showing, from
    // the type it was handed. It is shown again with the refused name in its
    // directory and the type that was chosen; a wildcard gets an entry of its
    // own for that showing, selected, so that the listing shows what it
    // matches. While that entry is selected the chosen type still applies.
    void prepareShowingAgain(const QString& refused) {
        chosenEntry_ = chosenEntry();
        const QString name = QFileInfo(refused).fileName();
        QStringList filters = filters_;
        if (holdsWildcard(name)) filters << QString("%1 (%1)").arg(name);
        setNameFilters(filters);
        selectNameFilter(holdsWildcard(name) ? filters.constLast() : filters.value(chosenEntry_));
        selectFile(refused);
    }

    int chosenEntry() const {
        const int entry = entryOf(selectedNameFilter());
        return entry >= 0 ? entry : chosenEntry_;
    }

    // Qt 6.4's own dialog names the selected entry by its label alone when
    // it shows only labels; later versions and platform dialogs name it in
    // full.
    int entryOf(const QString& selectedFilter) const {
        for (int entry = 0; entry < filters_.size(); ++entry) {
            const QString& filter = filters_[entry];
            if (filter == selectedFilter || filter.left(filter.lastIndexOf(" (")) == selectedFilter) return entry;
        }
        return -1;
    }

    QStringList filters_;
    int chosenEntry_;  // the type that applies while a wildcard's own entry is selected
    QString& folder_;
    QString chosen_;
    bool askAgain_ = false;
    QComboBox* typeList_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QString nameBeforeTypeChoice_;
    QSize widenedTo_;  // the size the dialog was last widened to
    QMetaObject::Connection columnsFit_;
#ifdef QPM_STEP_NOTICE
    StepNotice* typeNotice_ = nullptr;
#endif
};
}  // namespace

QStringList nameFiltersFrom(const std::string& filterList) {
    QStringList filters;
    for (int entry = 0;; ++entry) {
        const std::string label = fieldOf(filterList, 2 * entry + 1, '|');
        if (label.empty()) return filters;
        QStringList patterns;
        for (const QString& pattern : fromUtf8(fieldOf(filterList, 2 * entry + 2, '|')).split(QChar(';')))
            patterns << qtPattern(pattern);
        filters << QString("%1 (%2)").arg(fromUtf8(label), patterns.join(QChar(' ')));
    }
}

SaveChoice runSaveDialog(QWidget* parent, const std::string& title, const std::string& initialName,
                         const std::string& filterList, int filterIndex, QString& folder) {
    return FileDialog(parent, QFileDialog::AcceptSave, title, nameFiltersFrom(filterList), filterIndex, initialName,
                      folder)
        .run();
}

std::string runOpenDialog(QWidget* parent, const std::string& title, const std::string& initialName,
                          const std::string& filterList, int filterIndex, QString& folder) {
    return FileDialog(parent, QFileDialog::AcceptOpen, title, nameFiltersFrom(filterList), filterIndex, initialName,
                      folder)
        .run()
        .path;
}
