#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "artwork.h"
#include "editor_window.h"
#include "file_dialogs.h"
#include "fitted_font.h"
#include "fitted_label.h"
#include "message_box.h"
#include "name_icon_provider.h"
#include "png_decoder.h"
#include "sheet_geometry.h"
#include "window_placement.h"
#include "window_test_support.h"

// QTest keeps the values of a data table in QVariants, so a column of type ControlId needs the
// type registered with Qt's meta-type system.
Q_DECLARE_METATYPE(ControlId)

namespace {
// Pixels of frame on every side of a picture control: picture pixel (0, 0) lies at widget point
// (2, 2).
constexpr int kFrame = 2;

// Turns a point of a picture into a point of the control showing it. Mouse events and grabbed
// images are in widget coordinates, which start at the frame.
QPoint viewPointOf(int xs, int ys) { return QPoint(xs + kFrame, ys + kFrame); }
// Aims at the middle of the cell, so that neither a press nor a sampled pixel falls on the cell's
// edge.
QPoint viewPointOfCell(int cx, int cy) {
    const Box cell = cellRect(cx, cy);
    return viewPointOf(cell.x + cell.width / 2, cell.y + cell.height / 2);
}

// A wildcard is a filter even where a file holds it in its name, which the
// file system allows everywhere but on Windows.
QStringList patternFilesOnDisk() {
#ifdef Q_OS_WIN
    return {"a.qmpattern", "b.qmpattern"};
#else
    // Kept in sorted order, because listed() sorts the names before comparing them: '*' (42) comes
    // before 'a' (97).
    return {"*.qmpattern", "a.qmpattern", "b.qmpattern"};
#endif
}

// What a test saw of a message box before answering it.
struct SeenBox {
    QString title;
    QString text;
    // The standard buttons as a bit mask, so a box with two of them compares equal to Yes | No.
    int buttons = 0;
    // Compared by address with the window under test, to show that the box belongs to it.
    QWidget* parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Held against titleBarWidth(), because a box sized for a short text alone could cut its title
    // off.
    int width = 0;
};

// What a window manager's title bar needs at the least: the title in bold
// beside an icon and the minimise, maximise and close buttons.
int titleBarWidth(const QString& title) {
    // Asks for the font registered for title bars of Qt's own inner windows; QApplication::font()
    // falls back to the default font when there is none for that class.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    // The icon and the three buttons are each counted as a square as high as the title bar: a
    // title 100 pixels wide with a bar of 24 gives 100 + 4 * 24 = 196.
    return QFontMetrics(font).horizontalAdvance(title) +
           4 * QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

// Builds an answer that runs later, when a box appears. The button is therefore captured by value,
// while seen is captured by reference and must still exist at that time.
ModalAnswerer::Answer clickInMessageBox(QMessageBox::StandardButton button, SeenBox& seen) {
    return [button, &seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A modal of another kind, or a box without the wanted button, leaves its class name in
        // the title, so the caller's comparison fails with a telling text. Closing it lets the
        // blocked call return instead of hanging the test run.
        if (!box || !box->button(button)) {
            seen.title = QString("unexpected ") + modal->metaObject()->className();
            modal->close();
            return;
        }
        // Everything is read before the click, since the click ends the box. The values are
        // positional and must stay in the order of SeenBox's fields.
        seen = {box->windowTitle(),  box->text(), int(box->standardButtons()),
                box->parentWidget(), box->icon(), box->width()};
        box->button(button)->click();
    };
}

// Answers with Ok each message box a step opens over a modal window, which
// that window's answerer cannot do while it runs the step (a timer does not
// fire inside its own handler), and notes the last box and how many there were.
class BoxesOverModal {
public:
    explicit BoxesOverModal(SeenBox& seen) {
        QObject::connect(&timer_, &QTimer::timeout, [this, &seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            ++answered_;
            clickInMessageBox(QMessageBox::Ok, seen)(box);
        });
        timer_.start(10);
    }
    int answered() const { return answered_; }

private:
    QTimer timer_;
    int answered_ = 0;
};

// What a test saw of a file dialog before answering it.
struct SeenDialog {
    QString title;
    // The filters in full, label and patterns, such as "All files (*)"; types holds the labels
    // alone.
    QStringList filters;
    QStringList types;  // as the type list shows them
    QString selectedFilter;
    // What the name field held on opening, before the answer typed anything.
    QString typedName;
    QString defaultSuffix;
    // Starts as true, the opposite of what the save test expects, so a dialog that was not
    // recorded cannot pass that check.
    bool confirmsOverwrite = true;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    // Recorded as whether the dialog's icon provider is a NameIconProvider. It starts as false so
    // that an unrecorded dialog fails.
    bool typesByName = false;  // file types are judged by name, never by reading the file
    QString directory;         // where it opened
};

// The entry the dialog names as selected: by its label alone (Qt 6.4 when
// the list shows labels only) or in full (later versions).
int entryNamed(const SeenDialog& seen) {
    // With the label "Quillmere Pattern" selected, the search in types gives 0. With "Quillmere
    // Pattern (*.qmpattern)" it gives -1 there, and the search in filters gives 0. Text found in
    // neither list gives -1, which matches no entry.
    const int byLabel = seen.types.indexOf(seen.selectedFilter);
    return byLabel >= 0 ? byLabel : int(seen.filters.indexOf(seen.selectedFilter));
}

// Types name into the dialog's name field in directory, with the filter entry
// of that index selected (or the one already selected), and accepts.
ModalAnswerer::Answer typeInFileDialog(const QString& directory, int filterIndex, const QString& name,
                                       SeenDialog& seen) {
    // The directory, index and name are copied, as the answer runs after this function has
    // returned; only seen refers to the caller's object.
    return [=, &seen](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        // The name field is found by the object name Qt gives it in its own widget dialog. A modal
        // that is no file dialog and a file dialog without that field both end in the branch
        // below.
        auto* nameEdit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!nameEdit) {
            seen.title = QString("unexpected ") + modal->metaObject()->className();
            modal->close();
            return;
        }
        QStringList types;
        if (auto* typeList = dialog->findChild<QComboBox*>("fileTypeCombo"))
            for (int entry = 0; entry < typeList->count(); ++entry) types << typeList->itemText(entry);
        // Takes down the state the dialog opened with, so it has to come before the lines below
        // that change the directory, the filter and the name. The order of the values is that of
        // SeenDialog's fields.
        seen = {dialog->windowTitle(),
                dialog->nameFilters(),
                types,
                dialog->selectedNameFilter(),
                nameEdit->text(),
                dialog->defaultSuffix(),
                !dialog->testOption(QFileDialog::DontConfirmOverwrite),
                dialog->acceptMode(),
                dynamic_cast<const NameIconProvider*>(dialog->iconProvider()) != nullptr,
                dialog->directory().absolutePath()};
        dialog->setDirectory(directory);
        // A negative index keeps the entry the dialog opened with. The name is set after this,
        // because picking a type can make Qt's dialog rewrite the extension in the name field.
        if (filterIndex >= 0) dialog->selectNameFilter(seen.filters.value(filterIndex));
        nameEdit->setText(name);
        static_cast<QDialog*>(dialog)->accept();  // public there, the same virtual
    };
}

// Qt's own file dialog as a user sees it: the name field, the type list and
// the listing of the directory.
struct FileDialogParts {
    // The four pointers are borrowed from the dialog and are good only while it exists, that is,
    // during the answer.
    QFileDialog* dialog = nullptr;
    QLineEdit* name = nullptr;
    QComboBox* types = nullptr;
    QListView* listing = nullptr;

    // Leaves all pointers null for a modal that is no file dialog, and a single one null where
    // that part is not found. The methods below use the pointers unchecked, so complete() must be
    // asked first.
    explicit FileDialogParts(QWidget* modal) : dialog(qobject_cast<QFileDialog*>(modal)) {
        if (!dialog) return;
        name = dialog->findChild<QLineEdit*>("fileNameEdit");
        types = dialog->findChild<QComboBox*>("fileTypeCombo");
        listing = dialog->findChild<QListView*>("listView");
    }
    // The dialog pointer needs no test of its own: the other three are looked up only once it is
    // set.
    bool complete() const { return name && types && listing; }

    void typeName(const QString& text) {
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, text);
    }
    void pressReturn() { QTest::keyClick(name, Qt::Key_Return); }
    // Picks the entry with the arrow keys, by way of the last entry, so that
    // every pick passes through a change to another extension.
    void chooseType(int entry) {
        types->setFocus();
        while (types->currentIndex() < types->count() - 1) QTest::keyClick(types, Qt::Key_Down);
        while (types->currentIndex() > entry) QTest::keyClick(types, Qt::Key_Up);
    }
    // Turns the mouse wheel over the closed list, a notch at a time, by way
    // of the last entry.
    void wheelType(int entry) {
        const auto turn = [this](int notches) {
            const QPointF centre = QRectF(types->rect()).center();
            QWheelEvent wheel(centre, types->mapToGlobal(centre), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(types, &wheel);
        };
        while (types->currentIndex() < types->count() - 1) turn(-1);
        while (types->currentIndex() > entry) turn(1);
    }
    // Opens the list with the mouse and clicks the entry, which may be the
    // one already chosen: Qt's dialog rewrites the name then too.
    void clickType(int entry) {
        QTest::mouseClick(types, Qt::LeftButton);
        QAbstractItemView* popup = types->view();
        static_cast<void>(QTest::qWaitFor([popup] { return popup->isVisible(); }));
        // The list takes no release as a pick within a double-click time of
        // opening: the release of the opening click would pick the entry below.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        const QModelIndex index = popup->model()->index(entry, 0, popup->rootIndex());
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(index).center());
    }
    // The names the listing shows, sorted, once they are the expected ones or
    // a while has passed: the listing is read and filtered in the background.
    QStringList listed(const QStringList& expected) {
        QStringList names;
        static_cast<void>(QTest::qWaitFor([&] {
            names.clear();
            const QModelIndex root = listing->rootIndex();
            for (int row = 0; row < listing->model()->rowCount(root); ++row) {
                const QModelIndex index = listing->model()->index(row, 0, root);
                if (index.flags() & Qt::ItemIsEnabled) names << index.data().toString();
            }
            names.sort();
            return names == expected;
        }));
        return names;
    }
    void clickListed(const QString& fileName) {
        const QModelIndex root = listing->rootIndex();
        for (int row = 0; row < listing->model()->rowCount(root); ++row) {
            const QModelIndex index = listing->model()->index(row, 0, root);
            if (index.data().toString() == fileName)
                QTest::mouseClick(listing->viewport(), Qt::LeftButton, {}, listing->visualRect(index).center());
        }
    }
};

// Runs the steps in a file dialog; a dialog that is still open afterwards is
// cancelled, and whether it was is noted.
ModalAnswerer::Answer inFileDialog(std::function<void(FileDialogParts&)> steps, bool& leftOpen) {
    // The steps are copied into the answer, while leftOpen stays the caller's variable and must
    // outlive it.
    return [steps, &leftOpen](QWidget* modal) {
        FileDialogParts parts(modal);
        // When a part is missing the steps are skipped. The dialog is then still visible, so
        // leftOpen becomes true and the caller's check fails.
        if (parts.complete()) steps(parts);
        // An accepted dialog has hidden itself by now, so visibility tells whether the last name
        // was taken.
        leftOpen = modal->isVisible();
        // Without this the menu action that opened the dialog would not return.
        if (leftOpen) static_cast<QDialog*>(modal)->reject();
    };
}
}  // namespace

class EditorWindowTest : public QObject {
    Q_OBJECT

private:
    // Made anew for every row, so painted cells and palette steps do not carry over from one row
    // to the next.
    std::unique_ptr<EditorWindow> window_;

    Editor& editor() { return window_->editor(); }
    QWidget* control(ControlId id) { return window_->control(id); }
    QWidget* sheetView() { return control(ControlId::SheetView); }
    QString paletteNumberText() { return static_cast<QLabel*>(control(ControlId::PaletteNumberView))->text(); }
    // Gathers the cells, the palette number, both colour slots and the pixels of the three shown
    // pictures into one tuple, so a single == tells whether an action changed anything. The
    // pictures are dereferenced unchecked, so the three slots must be filled.
    auto state() {
        const Document& d = editor().document();
        return std::make_tuple(d.pattern.cells, d.pattern.paletteNumber, d.leftSlot.colourNumber, d.leftSlot.rgb,
                               d.rightSlot.colourNumber, d.rightSlot.rgb,
                               editor().pictures().picture(kSheetCanvasSlot)->pixels,
                               editor().pictures().picture(kLeftSwatchSlot)->pixels,
                               editor().pictures().picture(kRightSwatchSlot)->pixels);
    }
    // The leading :: reaches the free function of the same name; without it the call would resolve
    // to this member, which takes no window.
    QAction* menuAction(const QString& menu, const QString& item) { return ::menuAction(*window_, menu, item); }
    // Compares a grab of the control with the canvas picture. Repainting goes through the event
    // loop, so callers poll this with QTRY_VERIFY after a change.
    bool showsCanvas() { return showsPicture(shownImage(sheetView()), editor().pictures(), kSheetCanvasSlot, 1); }

private slots:
    void init() {
        window_ = std::make_unique<EditorWindow>();
        window_->show();
        // A failed check in init() makes Qt Test skip the test function, so no test runs against a
        // window that is not on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // setFocus() takes effect only in the active window, and the tests that press Tab, Space
        // and Return depend on it.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    // Runs after a failed test too, where a failed check has left the function early.
    void cleanup() { window_.reset(); }

    void windowIsFixedSizedTitledAndCentred() {
        QCOMPARE(window_->windowTitle(), QString("Quillmere Pattern Maker"));
        QCOMPARE(window_->size(), QSize(350, 400));
        QCOMPARE(window_->minimumSize(), QSize(350, 400));
        QCOMPARE(window_->maximumSize(), QSize(350, 400));
        const int menuHeight = window_->menuBar()->height();
        QVERIFY(menuHeight > 0);
        QCOMPARE(window_->menuBar()->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(window_->centralWidget()->geometry(), QRect(0, menuHeight, 350, 400 - menuHeight));

        const Qt::WindowFlags flags = window_->windowFlags();
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // Set once the first frame is shown, which it does not hold up.
        QTRY_VERIFY(!window_->windowIcon().isNull());
        const QList<QSize> iconSizes = window_->windowIcon().availableSizes();
        QVERIFY(iconSizes.contains(QSize(16, 16)));
        QVERIFY(iconSizes.contains(QSize(32, 32)));

        window_->centreOnScreen();
        const QRect screen = window_->screen()->geometry();
        const QRect outer = window_->frameGeometry();
        QCOMPARE(outer.topLeft(), screen.topLeft() + QPoint(centredStart(screen.width(), outer.width()),
                                                            centredStart(screen.height(), outer.height())));
        QCOMPARE(outer.left() - screen.left(), screen.width() / 2 - outer.width() / 2);
    }

    // What the window manager is handed: a fixed size and no maximise
    // function or button, on the platform window itself.
    // The icon is converted again for every window and message box that
    // shows it, long after start-up: its pixels must be its own.
    void windowIconShowsTheBuiltInPictures_data() {
        QTest::addColumn<int>("size");
        for (const int size : kWindowIconSizes) QTest::addRow("%d px", size) << size;
    }
    void windowIconShowsTheBuiltInPictures() {
        QFETCH(int, size);
        const PngBytes png = iconPng(size);
        const std::optional<Picture> expected = decodePngBytes(png.data, png.size);
        QVERIFY(expected);
        QTRY_VERIFY(!window_->windowIcon().isNull());
        const QImage shown =
            window_->windowIcon().pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), QSize(expected->width, expected->height));
        for (int y = 0; y < expected->height; ++y)
            for (int x = 0; x < expected->width; ++x) QCOMPARE(shown.pixel(x, y), QRgb(expected->row(y)[x]));
    }

    void platformWindowAsksForAFixedSizeAndNoMaximising() {
        // The QWindow exists only once the widget has a native window, which show() in init() has
        // brought about.
        const QWindow* platformWindow = window_->windowHandle();
        QVERIFY(platformWindow);
        QCOMPARE(platformWindow->minimumSize(), QSize(350, 400));
        QCOMPARE(platformWindow->maximumSize(), QSize(350, 400));
        const Qt::WindowFlags flags = platformWindow->flags();
        // This flag switches off Qt's default title bar hints, so that only the buttons asked for
        // are requested; without it a missing maximise hint need not count.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(window_->windowState() & Qt::WindowMaximized));
    }

    // A window manager frames the window only once it is mapped: wherever
    // the window was before its first expose, it is centred then.
    void showCentredCentresAgainOnTheFirstExpose() {
        // A window of its own, because the one made in init() has already had its first expose.
        EditorWindow window;
        window.showCentred();
        window.move(0, 0);  // as a window manager may place a fresh window
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect screen = window.screen()->geometry();
        const QSize outer = window.frameGeometry().size();
        // Polled, since the centring belongs to the expose and the frame's size may still settle.
        QTRY_COMPARE(window.frameGeometry().topLeft(),
                     screen.topLeft() + QPoint(centredStart(screen.width(), outer.width()),
                                               centredStart(screen.height(), outer.height())));
        window.move(10, 10);  // later moves are the user's
        // Gives waiting events time to arrive, so that a window which centred itself on every
        // event would be caught moving back.
        QTest::qWait(50);
        QCOMPARE(window.frameGeometry().topLeft(), QPoint(10, 10));
    }

    // Only the first expose centres: a window the user moved stays there
    // through a minimise and a restore, which expose it again.
    void aMinimiseAndRestoreKeepsWhereTheUserMovedTheWindow() {
        EditorWindow window;
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);  // the first expose's centring
        window.move(40, 60);
        QTRY_COMPARE(window.frameGeometry().topLeft(), QPoint(40, 60));
        window.showMinimized();
        QTRY_VERIFY(window.isMinimized() || !window.windowHandle()->isExposed());
        window.showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);
        QCOMPARE(window.frameGeometry().topLeft(), QPoint(40, 60));
    }

    void controlsLieAtTheirClientPositions_data() {
        QTest::addColumn<ControlId>("id");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("takesFocus");
        // Picture controls are their picture's size plus a 2-pixel frame on every side.
        QTest::newRow("OriginMarker") << ControlId::OriginMarker << QRect(0, 0, 1, 1) << false;
        // 331 x 261 is a picture of 327 x 257 with 2 pixels added on either side; in the same way
        // the swatches' 54 x 34 holds a picture of 50 x 30.
        QTest::newRow("SheetView") << ControlId::SheetView << QRect(5, 28, 331, 261) << false;
        QTest::newRow("LeftSwatchView") << ControlId::LeftSwatchView << QRect(5, 290, 54, 34) << false;
        QTest::newRow("RightSwatchView") << ControlId::RightSwatchView << QRect(60, 290, 54, 34) << false;
        QTest::newRow("PaletteLabel") << ControlId::PaletteLabel << QRect(5, 330, 75, 20) << false;
        // The buttons and the number between them touch without a gap: 85 + 20 = 105 and 105 + 20
        // = 125.
        QTest::newRow("PaletteDownButton") << ControlId::PaletteDownButton << QRect(85, 330, 20, 20) << true;
        QTest::newRow("PaletteNumberView") << ControlId::PaletteNumberView << QRect(105, 330, 20, 20) << false;
        QTest::newRow("PaletteUpButton") << ControlId::PaletteUpButton << QRect(125, 330, 20, 20) << true;
    }
    void controlsLieAtTheirClientPositions() {
        QFETCH(ControlId, id);
        QFETCH(QRect, rect);
        QFETCH(bool, takesFocus);
        QWidget* widget = control(id);
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget(), window_->centralWidget());
        QCOMPARE(widget->geometry(), rect);
        // StrongFocus takes the focus by Tab and by click. Controls with NoFocus leave it where it
        // is when they are clicked.
        QCOMPARE(widget->focusPolicy(), takesFocus ? Qt::StrongFocus : Qt::NoFocus);
        // Some names follow the document, so the accessible interface gives them.
        QVERIFY(!QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).isEmpty());
    }

    void controlsAreCreatedInIdOrderAndShowTheirTexts() {
        QList<QWidget*> expected;
        // Ids 0 to 7 are expected in the order of the central widget's child list, which is the
        // order of creation. A further direct child widget makes the comparison fail, so a new
        // control must extend this loop.
        for (int id = 0; id < 8; ++id) expected << control(static_cast<ControlId>(id));
        QCOMPARE(window_->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly), expected);
        QCOMPARE(static_cast<QLabel*>(control(ControlId::OriginMarker))->text(), QString());
        QCOMPARE(static_cast<QLabel*>(control(ControlId::PaletteLabel))->text(), QString("Palette number:"));
        QCOMPARE(static_cast<QPushButton*>(control(ControlId::PaletteDownButton))->text(), QString("<"));
        QCOMPARE(static_cast<QPushButton*>(control(ControlId::PaletteUpButton))->text(), QString(">"));
        QCOMPARE(paletteNumberText(), QString("1"));
        auto* numberView = static_cast<QLabel*>(control(ControlId::PaletteNumberView));
        QCOMPARE(numberView->frameWidth(), kFrame);
        QCOMPARE(numberView->frameShadow(), QFrame::Sunken);
        // Tested as a bit, since the alignment also holds a vertical part.
        QVERIFY(numberView->alignment() & Qt::AlignLeft);
        // Keeps the menu bar from taking the focus away from the palette buttons.
        QCOMPARE(window_->menuBar()->focusPolicy(), Qt::NoFocus);
    }

    void picturesStartTwoPixelsInsideTheirControls_data() {
        QTest::addColumn<ControlId>("id");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QPoint>("clientOrigin");
        // The control's corner plus the frame: (5, 28) becomes (7, 30). The swatches at (5, 290)
        // and (60, 290) give (7, 292) and (62, 292) likewise.
        QTest::newRow("sheet") << ControlId::SheetView << int(kSheetCanvasSlot) << QPoint(7, 30);
        QTest::newRow("left swatch") << ControlId::LeftSwatchView << int(kLeftSwatchSlot) << QPoint(7, 292);
        QTest::newRow("right swatch") << ControlId::RightSwatchView << int(kRightSwatchSlot) << QPoint(62, 292);
    }
    void picturesStartTwoPixelsInsideTheirControls() {
        QFETCH(ControlId, id);
        QFETCH(int, slot);
        QFETCH(QPoint, clientOrigin);
        QWidget* view = control(id);
        QCOMPARE(view->mapTo(window_->centralWidget(), QPoint(kFrame, kFrame)), clientOrigin);
        // Compares the grabbed control with the picture in its slot, so a picture drawn at another
        // offset inside the frame fails even when the control lies right.
        QVERIFY(showsPicture(shownImage(view), editor().pictures(), slot, 1));
    }

    void everyTextFitsItsBoxInTheDefaultFont() {
        const QFont defaultFont = QApplication::font();
        // The label keeps the default font and draws its text fitted to its box.
        auto* label = static_cast<FittedLabel*>(control(ControlId::PaletteLabel));
        const QGlyphRun fitted = label->fittedText();
        // A glyph run's rectangle is relative to its baseline origin, so it has to be moved there
        // before it can be compared with the label's own rectangle.
        QVERIFY(label->contentsRect().contains(fitted.boundingRect().translated(label->baselineOrigin()).toRect()));
        // QFontInfo tells the pixel size really in use; QFont::pixelSize() is -1 for a font set in
        // points.
        QVERIFY(fitted.rawFont().pixelSize() <= QFontInfo(defaultFont).pixelSize());
        QCOMPARE(fitted.rawFont().familyName(), QFontInfo(defaultFont).family());
        // The same glyphs as for the whole text show that nothing was cut off or replaced by an
        // ellipsis to make it fit.
        QCOMPARE(fitted.glyphIndexes(), fitted.rawFont().glyphIndexesForString(label->text()));
        auto* numberView = static_cast<QLabel*>(control(ControlId::PaletteNumberView));
        // Every palette number has to fit, not just the widest, as the view shows each of them in
        // the same font.
        for (int number = 1; number <= 16; ++number)
            QVERIFY2(textFits(numberView->font(), QString::number(number), numberView->contentsRect().size()),
                     qPrintable(QString::number(number)));
        for (const ControlId id : {ControlId::PaletteDownButton, ControlId::PaletteUpButton}) {
            auto* button = static_cast<QPushButton*>(control(id));
            QStyleOptionButton option;
            option.initFrom(button);
            // The style's contents rectangle leaves out the button's bevel, so the text is
            // measured against the space it really has.
            const QRect box = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            QVERIFY(textFits(button->font(), button->text(), box.size()));
        }
        for (QWidget* widget : {static_cast<QWidget*>(label), static_cast<QWidget*>(numberView),
                                control(ControlId::PaletteDownButton), control(ControlId::PaletteUpButton)}) {
            QCOMPARE(widget->font().family(), defaultFont.family());
            QVERIFY(widget->font().pointSizeF() <= defaultFont.pointSizeF());
        }
    }

    void fittedFontShrinksOnlyWhatDoesNotFit() {
        QFont big = QApplication::font();
        // Far too large for the box of 75 x 20, so fitting must shrink it whatever the default
        // font is.
        big.setPointSizeF(30);
        const QFont shrunk = fittedFont(big, {"Palette number:"}, QSize(75, 20));
        QVERIFY(shrunk.pointSizeF() < 30);
        QVERIFY(textFits(shrunk, "Palette number:", QSize(75, 20)));
        // Scaled from a measurement, not searched: within a point of the largest size that fits.
        QFont oneSizeLarger = shrunk;
        oneSizeLarger.setPointSizeF(shrunk.pointSizeF() + 1.0);
        QVERIFY(!textFits(oneSizeLarger, "Palette number:", QSize(75, 20)));
        // A text that fits already keeps its size exactly, with no scaling up to fill the box.
        QCOMPARE(fittedFont(big, {"1"}, QSize(200, 100)).pointSizeF(), 30.0);
        // No box makes it smaller than 5 points, where text stops being legible.
        QCOMPARE(fittedFont(big, {"Palette number:"}, QSize(10, 4)).pointSizeF(), 5.0);
    }

    // The size is scaled from one measurement, and hinting keeps text from
    // shrinking exactly in proportion: whatever the box, the texts fit, and
    // the size is at most half a point below the largest that fits.
    void fittedFontFitsEveryBoxAndShrinksLittleMore_data() {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QStringList>("texts");
        for (const QSize box : {QSize(60, 20), QSize(64, 12), QSize(74, 40), QSize(89, 20), QSize(137, 40)})
            QTest::addRow("label in %dx%d", box.width(), box.height()) << box << QStringList{"Palette number:"};
        QTest::newRow("numbers in a low box") << QSize(60, 9) << QStringList{"1", "9", "16"};
        QTest::newRow("widest of several") << QSize(60, 40) << QStringList{"<", "Palette number:", "16"};
    }
    void fittedFontFitsEveryBoxAndShrinksLittleMore() {
        QFETCH(QSize, box);
        QFETCH(QStringList, texts);
        QFont big = QApplication::font();
        big.setPointSizeF(30);
        const QFont fitted = fittedFont(big, texts, box);
        QFont oneSizeLarger = fitted;
        oneSizeLarger.setPointSizeF(fitted.pointSizeF() + 1.0);
        // Turns false as soon as one text overflows at the larger size. A short one such as "<"
        // may still fit then, so the check can only come after the loop.
        bool largerFits = true;
        for (const QString& text : texts) {
            QVERIFY2(textFits(fitted, text, box),
                     qPrintable(QString("%1 at %2 pt").arg(text).arg(fitted.pointSizeF())));
            largerFits = largerFits && textFits(oneSizeLarger, text, box);
        }
        QVERIFY(!largerFits);
    }

    void tabMovesFocusBetweenThePaletteButtonsOnly() {
        QWidget* down = control(ControlId::PaletteDownButton);
        QWidget* up = control(ControlId::PaletteUpButton);
        down->setFocus();
        // Polled because the focus may arrive only with a later event.
        QTRY_COMPARE(QApplication::focusWidget(), down);
        // Tab goes from down to up and then wraps to down; Backtab wraps back to up and then
        // returns to down. Two steps closing the circle in either direction show that no third
        // control is in the focus chain.
        const struct {
            Qt::Key key;
            QWidget* to;
        } steps[] = {{Qt::Key_Tab, up}, {Qt::Key_Tab, down}, {Qt::Key_Backtab, up}, {Qt::Key_Backtab, down}};
        for (const auto& step : steps) {
            // Each key goes to whatever has the focus now, so a wrong stop shows at the step where
            // it happens.
            QTest::keyClick(QApplication::focusWidget(), step.key);
            QCOMPARE(QApplication::focusWidget(), step.to);
        }
    }

    void menuHoldsItsItemsWithoutMnemonicsOrShortcuts() {
        QStringList titles;
        for (QAction* title : window_->menuBar()->actions()) titles << title->text();
        QCOMPARE(titles, (QStringList{"File", "Help"}));
        // A shortcut would show after its item's text.
        const auto itemsOf = [](QMenu* menu) {
            // An item with a shortcut would read like "New\tCtrl+N", and one with a mnemonic
            // "&New", because text() keeps the ampersand. Either would differ from the plain list
            // expected below.
            QStringList items;
            for (QAction* action : menu->actions())
                items << (action->isSeparator() ? QString("-") : action->text()) +
                             (action->shortcut().isEmpty() ? QString() : "\t" + action->shortcut().toString());
            return items;
        };
        QCOMPARE(itemsOf(window_->menuBar()->actions()[0]->menu()), (QStringList{"New", "Save", "Load", "-", "Close"}));
        QCOMPARE(itemsOf(window_->menuBar()->actions()[1]->menu()), (QStringList{"About..."}));
    }

    void pressOnTheSheetViewPaintsOneCellWithThatButtonsSlot() {
        // Without a colour having been picked, the left button paints with 14, the number its slot
        // starts with. Cells of a new pattern hold 15.
        QTest::mouseClick(sheetView(), Qt::LeftButton, {}, viewPointOf(34, 1));
        QCOMPARE(int(cellAt(editor().document().pattern, 0, 0)), 14);
        // The same button that paints on the sheet picks a colour when pressed on the palette; the
        // right button changes the right slot only.
        QTest::mouseClick(sheetView(), Qt::RightButton, {}, viewPointOf(300, 120));  // colour 3
        QCOMPARE(editor().document().rightSlot.colourNumber, 3);
        QTest::mouseClick(sheetView(), Qt::RightButton, {}, viewPointOf(288, 255));
        QCOMPARE(int(cellAt(editor().document().pattern, 31, 31)), 3);
        // Exactly two cells have left the starting colour, so the press on the palette has painted
        // nothing.
        QCOMPARE(std::count(editor().document().pattern.cells.begin(), editor().document().pattern.cells.end(), 15),
                 kCellCount - 2);
        // Reads the canvas picture itself, which must be up to date at once. What the control
        // shows is polled further down, since it follows with the repaint.
        QCOMPARE(editor().pictures().readPixel(kSheetCanvasSlot, 285, 252), editor().document().rightSlot.rgb);
        QTRY_VERIFY(showsCanvas());
        const QImage shown = shownImage(sheetView());
        // Sampled in widget coordinates, so both corner cells must lie where cellRect() puts them,
        // shifted by the frame.
        QCOMPARE(shown.pixel(viewPointOfCell(0, 0)), toQRgb(editor().document().leftSlot.rgb));
        QCOMPARE(shown.pixel(viewPointOfCell(31, 31)), toQRgb(editor().document().rightSlot.rgb));
        QTRY_VERIFY(
            showsPicture(shownImage(control(ControlId::RightSwatchView)), editor().pictures(), kRightSwatchSlot, 1));
    }

    void holdingAndMovingPaintsNothingMore() {
        QTest::mousePress(sheetView(), Qt::LeftButton, {}, viewPointOfCell(1, 1));
        // The left button is still down from the press above; neither this move nor the release
        // may paint the cell under it.
        QTest::mouseMove(sheetView(), viewPointOfCell(5, 5));
        QTest::mouseMove(sheetView(), viewPointOfCell(9, 9));
        QTest::mouseRelease(sheetView(), Qt::LeftButton, {}, viewPointOfCell(9, 9));
        QCOMPARE(int(cellAt(editor().document().pattern, 1, 1)), 14);
        // One cell differs from the starting colour: the one under the press.
        QCOMPARE(std::count(editor().document().pattern.cells.begin(), editor().document().pattern.cells.end(), 15),
                 kCellCount - 1);
    }

    void secondPressOfADoubleClickPaintsToo() {
        QTest::mouseClick(sheetView(), Qt::LeftButton, {}, viewPointOfCell(3, 3));
        const QPoint second = viewPointOfCell(4, 3);
        // Qt delivers the second press of a quick pair as a double-click event in place of a
        // press. It is sent by hand here, so a view that handled plain presses alone would lose
        // the second cell.
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, second, sheetView()->mapToGlobal(second), Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(sheetView(), &doubleClick);
        QCOMPARE(int(cellAt(editor().document().pattern, 3, 3)), 14);
        QCOMPARE(int(cellAt(editor().document().pattern, 4, 3)), 14);
    }

    void pressesElsewhereChangeNothing() {
        // The snapshot holds the picture pixels besides the document, so a press that merely draws
        // something is caught as well.
        const auto before = state();
        const struct {
            QWidget* widget;
            QPoint at;
        } presses[] = {
            {sheetView(), QPoint(0, 0)},          // the frame
            {sheetView(), QPoint(330, 260)},      // the frame's far corner
            {sheetView(), viewPointOf(16, 16)},   // the preview box
            {sheetView(), viewPointOf(308, 70)},  // the palette's label box
            {control(ControlId::LeftSwatchView), QPoint(20, 15)},
            {control(ControlId::RightSwatchView), QPoint(20, 15)},
            {control(ControlId::PaletteLabel), QPoint(10, 10)},
            {control(ControlId::PaletteNumberView), QPoint(10, 10)},
            {window_->centralWidget(), QPoint(250, 340)},
        };
        for (const auto& press : presses)
            for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
                QTest::mouseClick(press.widget, button, {}, press.at);
                // The middle button is tried at every point too, and must not count as either of
                // the other two.
                QTest::mouseClick(press.widget, Qt::MiddleButton, {}, press.at);
            }
        QVERIFY(state() == before);
    }

    void paletteButtonsStepByMouseAndKeyboard() {
        QWidget* down = control(ControlId::PaletteDownButton);
        QWidget* up = control(ControlId::PaletteUpButton);
        // Starting from palette 1, the steps give 1 (already the lowest), 2, 3 by the space bar, 2
        // by the space bar and 3. Mouse and keyboard thus move the same number.
        const struct {
            QWidget* button;
            bool keyboard;
            QString shown;
        } presses[] = {{down, false, "1"}, {up, false, "2"}, {up, true, "3"}, {down, true, "2"}, {up, false, "3"}};
        for (const auto& press : presses) {
            if (press.keyboard) {
                // The space bar presses the button that has the focus, so the focus has to move
                // first.
                press.button->setFocus();
                QTest::keyClick(press.button, Qt::Key_Space);
            } else {
                QTest::mouseClick(press.button, Qt::LeftButton);
            }
            QCOMPARE(paletteNumberText(), press.shown);
            QCOMPARE(QString::number(editor().document().pattern.paletteNumber), press.shown);
        }
        QTRY_VERIFY(showsCanvas());
        // From 3, twenty more steps would lead to 23; the number stops at 16 and does not wrap
        // round to 1.
        for (int i = 0; i < 20; ++i) QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(paletteNumberText(), QString("16"));
    }

    void menuQuestionsAndAboutAreRealMessageBoxes_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("icon");
        const int yesNo = QMessageBox::Yes | QMessageBox::No;
        QTest::newRow("New, No") << "New"
                                 << "Resetting"
                                 << "Are you sure?" << yesNo << int(QMessageBox::No) << int(QMessageBox::Question);
        QTest::newRow("New, Yes") << "New"
                                  << "Resetting"
                                  << "Are you sure?" << yesNo << int(QMessageBox::Yes) << int(QMessageBox::Question);
        QTest::newRow("Close, No") << "Close"
                                   << "Closing"
                                   << "Are you sure you want to quit?" << yesNo << int(QMessageBox::No)
                                   << int(QMessageBox::Question);
        QTest::newRow("Close, Yes") << "Close"
                                    << "Closing"
                                    << "Are you sure you want to quit?" << yesNo << int(QMessageBox::Yes)
                                    << int(QMessageBox::Question);
        QTest::newRow("About") << "About..."
                               << "About"
                               << "Quillmere Pattern Maker " QPM_VERSION << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                               << int(QMessageBox::NoIcon);
    }
    void menuQuestionsAndAboutAreRealMessageBoxes() {
        QFETCH(QString, item);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, buttons);
        QFETCH(int, answer);
        QFETCH(int, icon);
        editor().controlEvent(ControlId::PaletteUpButton);
        QTest::mouseClick(sheetView(), Qt::LeftButton, {}, viewPointOfCell(6, 6));
        const auto before = state();

        SeenBox seen;
        ModalAnswerer answerer({clickInMessageBox(static_cast<QMessageBox::StandardButton>(answer), seen)});
        QAction* action = menuAction(item == "About..." ? "Help" : "File", item);
        QVERIFY(action);
        chooseMenuItem(action);

        QCOMPARE(answerer.answered(), 1u);
        QCOMPARE(seen.title, title);
        QVERIFY2(seen.text.startsWith(text), qPrintable(seen.text));
        if (item == "About...")
            QVERIFY2(seen.text.endsWith(QString(" It runs on Qt %1.").arg(qVersion())), qPrintable(seen.text));
        QCOMPARE(seen.buttons, buttons);
        QCOMPARE(int(seen.icon), icon);
        QVERIFY(seen.width >= titleBarWidth(title));
        QCOMPARE(seen.parent, window_.get());
        const bool reset = item == "New" && answer == QMessageBox::Yes;
        const bool quit = item == "Close" && answer == QMessageBox::Yes;
        QCOMPARE(window_->isVisible(), !quit);
        QCOMPARE(paletteNumberText(), QString(reset ? "1" : "2"));
        if (!reset) QVERIFY(state() == before);
        if (reset)
            QCOMPARE(std::count(editor().document().pattern.cells.begin(), editor().document().pattern.cells.end(), 15),
                     kCellCount);
    }

    // A question opens only once the menu is done with the choice and has
    // closed: a screen reader hears the menu end, then the question, and
    // nothing of the menu or the window in between.
    void menuQuestionsOpenOnceTheMenuIsDone_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("answer");
        QTest::newRow("New") << "File"
                             << "New" << int(QMessageBox::No);
        QTest::newRow("Close") << "File"
                               << "Close" << int(QMessageBox::No);
        QTest::newRow("About") << "Help"
                               << "About..." << int(QMessageBox::Ok);
    }
    void menuQuestionsOpenOnceTheMenuIsDone() {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        QFETCH(int, answer);
        QMenu* opened = nullptr;
        for (QAction* title : window_->menuBar()->actions())
            if (title->text() == menu) opened = title->menu();
        QVERIFY(opened);
        // The menu is done with the choice once it has handled the key that made it.
        bool menuDone = false, menuDoneAtQuestion = false, menuShownAtQuestion = true;
        SeenBox seen;
        ModalAnswerer answerer({[&](QWidget* modal) {
            menuDoneAtQuestion = menuDone;
            menuShownAtQuestion = opened->isVisible() || QApplication::activePopupWidget();
            clickInMessageBox(static_cast<QMessageBox::StandardButton>(answer), seen)(modal);
        }});
        opened->popup(window_->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        opened->setActiveAction(menuAction(menu, item));
        QTest::keyClick(opened, Qt::Key_Return);
        menuDone = true;
        QTRY_COMPARE(answerer.answered(), 1u);
        QVERIFY(menuDoneAtQuestion);
        QVERIFY(!menuShownAtQuestion);
        QVERIFY(seen.title.size() > 0 && !seen.title.startsWith("unexpected"));
        QVERIFY(window_->isVisible());
    }

    void closeBoxEndsWithoutAQuestion() {
        bool asked = false;
        // No box is expected, but the answerer is there so that an unexpected one is noted and
        // closed instead of blocking the run.
        ModalAnswerer answerer({[&](QWidget* modal) {
            asked = true;
            modal->close();
        }});
        // close() returns true only when the window has accepted the close event.
        QVERIFY(window_->close());
        QVERIFY(!asked);
        QVERIFY(!window_->isVisible());
    }

    // The dialogs' icons and types come from the name alone: a file holding a
    // PNG picture under another name is not read to find out what it is.
    void fileTypesAreJudgedByNameAlone_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("icon");
        QTest::newRow("no extension") << "noext" << false << "File" << int(QFileIconProvider::File);
        QTest::newRow("pattern file") << "picture.qmpattern" << false << "qmpattern File"
                                      << int(QFileIconProvider::File);
        QTest::newRow("PNG name") << "picture.png" << false << "png File" << int(QFileIconProvider::File);
        QTest::newRow("folder with a dot") << "my.docs" << true << "Folder" << int(QFileIconProvider::Folder);
    }
    void fileTypesAreJudgedByNameAlone() {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(QString, type);
        QFETCH(int, icon);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);
        QFile file(path);
        // Makes either the folder or a file holding just the 8 bytes of the PNG signature; a file
        // row passes only if all 8 were written.
        QVERIFY(folder ? QDir(dir.path()).mkdir(name)
                       : file.open(QIODevice::WriteOnly) && file.write(QByteArray("\x89PNG\r\n\x1a\n", 8)) == 8);
        // Flushes the signature to disk, so that a provider that did read the file would find it
        // there. In the folder row the file was not opened and this does nothing.
        file.close();
        const NameIconProvider provider;
        QCOMPARE(provider.type(QFileInfo(path)), type);
        const QIcon expected = provider.icon(static_cast<QFileIconProvider::IconType>(icon));
        // QIcon has no comparison operator. Equal cache keys mean that both share the same icon
        // data, so the provider must hand out its stock icon and not a fresh one.
        QCOMPARE(provider.icon(QFileInfo(path)).cacheKey(), expected.cacheKey());
    }

    void nameFiltersFollowTheFilterList() {
        // The list alternates labels and patterns, split at '|'. The pattern "*.*" becomes "*",
        // because Qt would take the dot literally and leave out names without one.
        QCOMPARE(nameFiltersFrom("Quillmere Pattern|*.qmpattern|Portable Network Graphic|*.png|All files|*.*"),
                 (QStringList{"Quillmere Pattern (*.qmpattern)", "Portable Network Graphic (*.png)", "All files (*)"}));
        // Several patterns of one entry are separated by semicolons in the list and by spaces in
        // Qt's form.
        QCOMPARE(nameFiltersFrom("Pictures|*.png;*.bmp"), QStringList{"Pictures (*.png *.bmp)"});
        QCOMPARE(nameFiltersFrom("Any|*.png;*.*"), QStringList{"Any (*.png *)"});
        QCOMPARE(nameFiltersFrom(""), QStringList());
    }

    // The path a dialog gives back is spelled as the platform spells paths
    // ("\\" on Windows), as messages show it, in a folder of either kind of name.
    void dialogsGiveBackPathsWithThePlatformsSeparators() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The second name has a space and a letter outside ASCII, so the path must survive the way
        // through std::string and back.
        for (const QString& folder : {QString("plain"), QString("Mes Mod\u00e8les")}) {
            QVERIFY(QDir(dir.path()).mkpath(folder));
            const QString inFolder = QDir(dir.path()).filePath(folder);
            SeenDialog seen;
            QString lastFolder;
            // The answers are used in the order of the dialogs: the first picks entry 1 in the
            // save dialog, the second keeps the open dialog's entry.
            ModalAnswerer answerer({typeInFileDialog(inFolder, 1, "picture.png", seen),
                                    typeInFileDialog(inFolder, -1, "picture.png", seen)});
            const SaveChoice choice =
                runSaveDialog(window_.get(), "Save", "*.qmpattern",
                              "Quillmere Pattern|*.qmpattern|Portable Network Graphic|*.png", 0, lastFolder);
            const std::string opened =
                runOpenDialog(window_.get(), "Open", "*.qmpattern", "Quillmere Pattern|*.qmpattern", 0, lastFolder);
            QCOMPARE(answerer.answered(), 2u);
            const QString expected = QDir::toNativeSeparators(QDir(inFolder).filePath("picture.png"));
            // fromStdString() reads UTF-8, so the path has to be handed over in that encoding on
            // every platform.
            QCOMPARE(QString::fromStdString(choice.path), expected);
            // The index counts from 0 and is that of the type picked in the dialog, not of the 0
            // passed in.
            QCOMPARE(choice.chosenIndex, 1);
            QCOMPARE(QString::fromStdString(opened), expected);
        }
    }

    // The whole road through the real dialogs: the chosen type's extension is
    // appended, and a second save of the same name asks before replacing it.
    void saveGoesThroughARealFileDialogAndOverwriteQuestion() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QTest::mouseClick(sheetView(), Qt::LeftButton, {}, viewPointOfCell(7, 7));
        SeenDialog seen;
        {
            ModalAnswerer answerer({typeInFileDialog(dir.path(), 1, "picture", seen)});
            chooseMenuItem(menuAction("File", "Save"));
            QCOMPARE(answerer.answered(), 1u);
        }
        QCOMPARE(seen.title, QString("Choose file to save to"));
        QCOMPARE(seen.filters,
                 (QStringList{"Quillmere Pattern (*.qmpattern)", "Portable Network Graphic (*.png)", "All files (*)"}));
        QCOMPARE(seen.types, (QStringList{"Quillmere Pattern", "Portable Network Graphic", "All files"}));
        QCOMPARE(entryNamed(seen), 0);
        QCOMPARE(seen.typedName, QString("*.qmpattern"));
        QCOMPARE(seen.defaultSuffix, QString());
        QVERIFY(!seen.confirmsOverwrite);
        QCOMPARE(seen.mode, QFileDialog::AcceptSave);
        QVERIFY(seen.typesByName);
        const QString written = dir.filePath("picture.png");
        QVERIFY(fileBytes(written).startsWith("\x89PNG\r\n\x1a\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"picture.png"});

        QVERIFY(QFile::resize(written, 10));
        SeenBox question;
        {
            ModalAnswerer answerer(
                {typeInFileDialog(dir.path(), 1, "picture", seen), clickInMessageBox(QMessageBox::No, question)});
            chooseMenuItem(menuAction("File", "Save"));
            QCOMPARE(answerer.answered(), 2u);
        }
        QCOMPARE(question.title, QString("File already exists!"));
        QCOMPARE(question.text, QString("Overwrite file?\npicture.png"));
        QCOMPARE(question.buttons, int(QMessageBox::Yes | QMessageBox::No));
        QCOMPARE(question.icon, QMessageBox::Question);
        QVERIFY2(question.width >= titleBarWidth(question.title), qPrintable(QString::number(question.width)));
        QCOMPARE(QFileInfo(written).size(), 10);
    }

    // Qt offers no public way to the name field, the type list or the
    // listing's model of its own dialog, so the editor finds them by these
    // names and types: a Qt that renames them fails here first.
    void fileDialogsHoldThePartsTheEditorFindsByName_data() {
        QTest::addColumn<QString>("menuItem");
        QTest::newRow("Save") << "Save";
        QTest::newRow("Load") << "Load";
    }
    void fileDialogsHoldThePartsTheEditorFindsByName() {
        QFETCH(QString, menuItem);
        bool nameField = false, typeList = false, model = false, typeLabel = false, detailView = false;
        {
            ModalAnswerer answerer({[&](QWidget* modal) {
                nameField = modal->findChild<QLineEdit*>("fileNameEdit") != nullptr;
                typeList = modal->findChild<QComboBox*>("fileTypeCombo") != nullptr;
                model = modal->findChild<QFileSystemModel*>() != nullptr;
                typeLabel = modal->findChild<QLabel*>("fileTypeLabel") != nullptr;
                detailView = modal->findChild<QTreeView*>("treeView") != nullptr;
                static_cast<QDialog*>(modal)->reject();
            }});
            chooseMenuItem(menuAction("File", menuItem));
            QCOMPARE(answerer.answered(), 1u);
        }
        QVERIFY(nameField);
        QVERIFY(typeList);
        QVERIFY(model);
        QVERIFY(typeLabel);
        QVERIFY(detailView);
    }

    // The sidebar holds the places users save to, on every system,
    // and shows their names whole.
    void fileDialogsListTheUsualPlaces() {
        QList<QUrl> places;
        QStringList cut;
        int shown = 0;
        {
            ModalAnswerer answerer({[&](QWidget* modal) {
                if (auto* dialog = qobject_cast<QFileDialog*>(modal)) places = dialog->sidebarUrls();
                if (auto* sidebar = modal->findChild<QListView*>("sidebar"))
                    for (int row = 0; row < sidebar->model()->rowCount(); ++row, ++shown) {
                        const QModelIndex index = sidebar->model()->index(row, 0);
                        if (sidebar->sizeHintForIndex(index).width() > sidebar->viewport()->width())
                            cut << index.data().toString();
                    }
                static_cast<QDialog*>(modal)->reject();
            }});
            chooseMenuItem(menuAction("File", "Save"));
            QCOMPARE(answerer.answered(), 1u);
        }
        for (const QStandardPaths::StandardLocation location :
             {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation, QStandardPaths::DownloadLocation,
              QStandardPaths::PicturesLocation}) {
            const QUrl place = QUrl::fromLocalFile(QStandardPaths::writableLocation(location));
            QVERIFY2(places.contains(place), qPrintable(place.toString()));
        }
        QVERIFY(shown >= 2);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    }

    // Alt+T, the type list's key in Windows' own dialog, moves there and
    // types no "t" into the name; the file then takes the type picked there.
    void altTMovesToTheTypeListAndTypesNothing() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString nameAfterKey;
        bool typeListFocused = false, leftOpen = true;
        {
            ModalAnswerer answerer({inFileDialog(
                [&](FileDialogParts& parts) {
                    parts.dialog->setDirectory(dir.path());
                    // Keys reach a window's shortcuts while it is the active one, as it is for a user.
                    parts.dialog->windowHandle()->requestActivate();
                    static_cast<void>(QTest::qWaitFor([&] { return QApplication::activeWindow() == parts.dialog; }));
                    parts.typeName("abc");
                    QTest::keyClick(parts.name, Qt::Key_T, Qt::AltModifier);
                    nameAfterKey = parts.name->text();
                    typeListFocused = parts.types->hasFocus();
                    QTest::keyClick(parts.types, Qt::Key_Down);
                    parts.pressReturn();
                },
                leftOpen)});
            chooseMenuItem(menuAction("File", "Save"));
            QCOMPARE(answerer.answered(), 1u);
        }
        QCOMPARE(nameAfterKey, QString("abc"));
        QVERIFY(typeListFocused);
        QVERIFY(!leftOpen);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"abc.png"});
    }

    // Every column after the name shows its header and its longest text
    // whole, and all of them fit the dialog as it first opens.
    void fileDialogColumnsShowTheirWholeTexts() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // "1023 bytes" is the widest size the listing writes.
        for (const char* name : {"picture.qmpattern", "picture.png"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(1023, 'x')) == 1023);
        }
        QStringList cut;
        int overflow = 0;
        {
            bool leftOpen = false;
            ModalAnswerer answerer({inFileDialog(
                [&](FileDialogParts& parts) {
                    parts.dialog->setViewMode(QFileDialog::Detail);
                    parts.dialog->setDirectory(dir.path());
                    auto* model = parts.dialog->findChild<QFileSystemModel*>();
                    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
                    static_cast<void>(loaded.wait(5000));
                    QTest::qWait(50);  // the dialog's own handler runs after the spy's
                    QAbstractItemView* tree = parts.dialog->findChild<QTreeView*>("treeView");
                    QHeaderView* header = static_cast<QTreeView*>(tree)->header();
                    for (int column = 1; column < header->count(); ++column)
                        if (header->sectionSize(column) <
                            qMax(tree->sizeHintForColumn(column), header->sectionSizeHint(column)))
                            cut << header->model()->headerData(column, Qt::Horizontal).toString();
                    overflow = header->length() - tree->viewport()->width();
                },
                leftOpen)});
            chooseMenuItem(menuAction("File", "Save"));
            QCOMPARE(answerer.answered(), 1u);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
        QVERIFY2(overflow <= 0, qPrintable(QString::number(overflow)));
    }

    // Once the user has sized the dialog, listing another folder leaves its
    // size alone, though the columns would want more room.
    void aNarrowedDialogKeepsItsWidthInAnotherFolder() {
        QTemporaryDir first, second;
        QVERIFY(first.isValid() && second.isValid());
        for (const QString& folder : {first.path(), second.path()}) {
            QFile file(QDir(folder).filePath("picture.qmpattern"));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(1023, 'x')) == 1023);
        }
        int widened = 0, narrowed = 0, afterAnotherFolder = 0;
        {
            bool leftOpen = false;
            ModalAnswerer answerer({inFileDialog(
                [&](FileDialogParts& parts) {
                    auto* model = parts.dialog->findChild<QFileSystemModel*>();
                    const auto listFolder = [&](const QString& folder) {
                        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
                        parts.dialog->setDirectory(folder);
                        static_cast<void>(loaded.wait(5000));
                        QTest::qWait(50);  // the dialog's own handler runs after the spy's
                    };
                    parts.dialog->setViewMode(QFileDialog::Detail);
                    listFolder(first.path());
                    widened = parts.dialog->width();
                    parts.dialog->resize(widened - 150, parts.dialog->height());
                    narrowed = parts.dialog->width();
                    listFolder(second.path());
                    afterAnotherFolder = parts.dialog->width();
                },
                leftOpen)});
            chooseMenuItem(menuAction("File", "Save"));
            QCOMPARE(answerer.answered(), 1u);
        }
        QVERIFY(narrowed < widened);
        QCOMPARE(afterAnotherFolder, narrowed);
    }

    // The type list filters the listing only: typing the name first and then
    // picking the type writes what picking the type first does, whether the
    // type is picked with the keys, from the opened list or with the wheel.
    void saveWritesTheSameFileInEitherOrder_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("typedFirst");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("patternFile");
        for (const TypedName& c : kTypedNames)
            for (const bool typedFirst : {true, false})
                for (const char* how : {"by keys", "clicked in the list", "by the wheel"})
                    QTest::addRow("%s, %s, %s, %s", c.name, kTypeLabels[c.entry],
                                  typedFirst ? "typed first" : "type first", how)
                        << c.name << c.entry << typedFirst << QString(how) << c.written << c.patternFile;
    }
    void saveWritesTheSameFileInEitherOrder() {
        QFETCH(QString, name);
        QFETCH(int, entry);
        QFETCH(bool, typedFirst);
        QFETCH(QString, how);
        QFETCH(QString, written);
        QFETCH(bool, patternFile);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString nameBeforeAccepting;
        bool leftOpen = true;
        {
            ModalAnswerer answerer({inFileDialog(
                [&](FileDialogParts& parts) {
                    parts.dialog->setDirectory(dir.path());
                    if (typedFirst) parts.typeName(name);
                    if (how == "clicked in the list")
                        parts.clickType(entry);
                    else if (how == "by the wheel")
                        parts.wheelType(entry);
                    else
                        parts.chooseType(entry);
                    if (!typedFirst) parts.typeName(name);
                    nameBeforeAccepting = parts.name->text();
                    parts.pressReturn();
                },
                leftOpen)});
            chooseMenuItem(menuAction("File", "Save"));
            QCOMPARE(answerer.answered(), 1u);
        }
        QVERIFY(!leftOpen);
        QCOMPARE(nameBeforeAccepting, name);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        const QByteArray bytes = fileBytes(dir.filePath(written));
        if (patternFile)
            QCOMPARE(bytes.size(), 1025);
        else
            QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    }

    // A name holding a wildcard filters the listing and a name in a missing
    // directory is refused, with a message over the dialog that says why;
    // the dialog stays open for a name it takes.
    void fileDialogsStayOpenForWildcardsAndMissingDirectories_data() {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("name");  // empty: the initial name, untouched
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("missingFolder");  // the folder the message names; empty: no message
        const QStringList patternFiles = patternFilesOnDisk();
        const struct {
            const char* row;
            const char* name;
            QStringList listed;
            const char* missingFolder;
        } cases[] = {
            {"Save, initial name", "", patternFiles, ""},
            {"Save, typed *", "*.png", {"c.png"}, ""},
            {"Save, typed ?", "?.qmpattern", patternFiles, ""},
            {"Save, missing directory", "missing/d.qmpattern", patternFiles, "missing"},
            {"Save, missing directories", "missing/deeper/d.qmpattern", patternFiles, "missing/deeper"},
            {"Load, initial name", "", patternFiles, ""},
            {"Load, typed *", "a*", {"a.qmpattern"}, ""},
            {"Load, missing directory", "missing/a.qmpattern", patternFiles, "missing"},
        };
        for (const auto& c : cases)
            QTest::newRow(c.row) << QString(c.row).section(',', 0, 0) << QString(c.name) << c.listed
                                 << QString(c.missingFolder);
    }
    void fileDialogsStayOpenForWildcardsAndMissingDirectories() {
        QFETCH(QString, menuItem);
        QFETCH(QString, name);
        QFETCH(QStringList, listed);
        QFETCH(QString, missingFolder);
        const QStringList patterns = patternFilesOnDisk();  // listed at first
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QByteArray pattern(1025, char(9));
        pattern[0] = char(4);
        for (const QString& fileName : patterns + QStringList{"c.png"}) {
            QFile file(dir.filePath(fileName));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pattern) == pattern.size());
        }
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);
        const auto before = state();
        const QString taken = menuItem == "Load" ? "b.qmpattern" : "e.qmpattern";
        bool stayedOpen = false, leftOpen = true;
        QStringList listedAfterReturn;
        QString dialogTitle;
        QWidget* dialog = nullptr;
        SeenBox message;
        int messages = 0;
        {
            ModalAnswerer answerer({inFileDialog(
                [&](FileDialogParts& parts) {
                    dialog = parts.dialog;
                    dialogTitle = parts.dialog->windowTitle();
                    parts.dialog->setDirectory(dir.path());
                    parts.listed(patterns);
                    if (!name.isEmpty()) parts.typeName(name);
                    {
                        BoxesOverModal boxes(message);
                        parts.pressReturn();
                        messages = boxes.answered();
                    }
                    stayedOpen = parts.dialog->isVisible();
                    listedAfterReturn = parts.listed(listed);
                    parts.typeName(taken);
                    parts.pressReturn();
                },
                leftOpen)});
            QAction* action = menuAction("File", menuItem);
            QVERIFY(action);
            chooseMenuItem(action);
            QCOMPARE(answerer.answered(), 1u);
        }
        QVERIFY(stayedOpen);
        QCOMPARE(listedAfterReturn, listed);
        QVERIFY(!leftOpen);  // the name typed last was taken
        QCOMPARE(messages, missingFolder.isEmpty() ? 0 : 1);
        if (!missingFolder.isEmpty()) {
            QCOMPARE(message.title, dialogTitle);
            // A long path may hold invisible break opportunities.
            QCOMPARE(QString(message.text).remove(QChar(0x200B)),
                     "The folder " + QDir::toNativeSeparators(dir.filePath(missingFolder)) +
                         " does not exist or cannot be reached.");
            QCOMPARE(message.icon, QMessageBox::Warning);
            QCOMPARE(message.buttons, int(QMessageBox::Ok));
            QCOMPARE(message.parent, dialog);
        }
        QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
        if (menuItem == "Load") {
            QCOMPARE(paletteNumberText(), QString("4"));
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), filesBefore);
        } else {
            QVERIFY(state() == before);
            QCOMPARE(fileBytes(dir.filePath(taken)).size(), 1025);
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList(filesBefore) << taken);
        }
    }

    // "All files" lists a pattern file without a dot in its name, and
    // picking it there loads it.
    // A dialog opens in the folder of the file chosen last, whichever command
    // chose it. Before that, on Windows, in Documents: the working directory
    // there is often the program's own folder, where a user cannot save.
    void fileDialogsOpenWhereTheLastChosenFileLay_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        for (const char* first : {"Save", "Load"})
            for (const char* second : {"Save", "Load"}) QTest::addRow("%s, then %s", first, second) << first << second;
    }
    void fileDialogsOpenWhereTheLastChosenFileLay() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QTemporaryDir firstDir, secondDir;
        QVERIFY(firstDir.isValid() && secondDir.isValid());
        SeenDialog firstSeen, secondSeen;
        {
            ModalAnswerer answerer({typeInFileDialog(firstDir.path(), -1, "picture.qmpattern", firstSeen),
                                    typeInFileDialog(secondDir.path(), -1, "picture.qmpattern", secondSeen)});
            chooseMenuItem(menuAction("File", first));
            chooseMenuItem(menuAction("File", second));
            QCOMPARE(answerer.answered(), 2u);
        }
#ifdef Q_OS_WIN
        QCOMPARE(firstSeen.directory,
                 QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).absolutePath());
#endif
        QCOMPARE(secondSeen.directory, QDir(firstDir.path()).absolutePath());
    }

    // A full path typed into the name field, in another folder than the one
    // shown, is where the next dialog opens.
    void theNextDialogOpensWhereATypedFullPathLay() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid() && QDir(dir.path()).mkdir("typed"));
        const QString typed = QDir(dir.path()).filePath("typed");
        QString opened;
        bool firstLeftOpen = true, secondLeftOpen = false;
        {
            ModalAnswerer answerer(
                {inFileDialog(
                     [&](FileDialogParts& parts) {
                         // Pasted: the completer, filling in the background as
                         // keys come, would make a typed path's ending vary.
                         parts.name->setFocus();
                         parts.name->setText(QDir(typed).filePath("picture.qmpattern"));
                         parts.pressReturn();
                     },
                     firstLeftOpen),
                 inFileDialog([&](FileDialogParts& parts) { opened = parts.dialog->directory().absolutePath(); },
                              secondLeftOpen)});
            chooseMenuItem(menuAction("File", "Save"));
            chooseMenuItem(menuAction("File", "Load"));
            QCOMPARE(answerer.answered(), 2u);
        }
        QVERIFY(!firstLeftOpen);
        QVERIFY(QFileInfo::exists(QDir(typed).filePath("picture.qmpattern")));
        QCOMPARE(opened, QDir(typed).absolutePath());
    }

    void loadListsAndLoadsADotlessFileUnderAllFiles() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QByteArray pattern(1025, char(3));
        pattern[0] = char(11);
        for (const char* fileName : {"noext", "other.qmpattern"}) {
            QFile file(dir.filePath(fileName));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pattern) == pattern.size());
        }
        QStringList listedFirst, listedUnderAllFiles;
        QString pickedName;
        bool leftOpen = true;
        {
            ModalAnswerer answerer({inFileDialog(
                [&](FileDialogParts& parts) {
                    parts.dialog->setDirectory(dir.path());
                    listedFirst = parts.listed({"other.qmpattern"});
                    parts.chooseType(1);
                    listedUnderAllFiles = parts.listed({"noext", "other.qmpattern"});
                    parts.clickListed("noext");
                    pickedName = parts.name->text();
                    parts.pressReturn();
                },
                leftOpen)});
            chooseMenuItem(menuAction("File", "Load"));
            QCOMPARE(answerer.answered(), 1u);
        }
        QCOMPARE(listedFirst, QStringList{"other.qmpattern"});
        QCOMPARE(listedUnderAllFiles, (QStringList{"noext", "other.qmpattern"}));
        QCOMPARE(pickedName, QString("noext"));
        QVERIFY(!leftOpen);
        QCOMPARE(paletteNumberText(), QString("11"));
        QCOMPARE(int(cellAt(editor().document().pattern, 9, 9)), 3);
    }

    // Alt+T while the name's completion list is open closes the list and
    // moves to the type list; the arrow keys then change the type, not the
    // typed name (they would have picked a listed name in the list).
    void typeListKeyClosesTheCompletionList() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char* fileName : {"picture.qmpattern", "pictures.qmpattern"}) {
            QFile file(dir.filePath(fileName));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        bool listShown = false, listClosed = false, typeListFocused = false;
        QString nameAfterKey, nameAfterDown;
        int typeBefore = -1, typeAfterDown = -1;
        bool leftOpen = false;
        {
            ModalAnswerer answerer({inFileDialog(
                [&](FileDialogParts& parts) {
                    parts.dialog->setDirectory(dir.path());
                    parts.listed({"picture.qmpattern", "pictures.qmpattern"});
                    parts.typeName("pic");
                    QAbstractItemView* list = parts.name->completer()->popup();
                    listShown = QTest::qWaitFor([list] { return list->isVisible(); });
                    typeBefore = parts.types->currentIndex();
                    QTest::keyClick(list, Qt::Key_T, Qt::AltModifier);
                    listClosed = !list->isVisible();
                    typeListFocused = parts.types->hasFocus();
                    nameAfterKey = parts.name->text();
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                    nameAfterDown = parts.name->text();
                    typeAfterDown = parts.types->currentIndex();
                },
                leftOpen)});
            chooseMenuItem(menuAction("File", "Save"));
            QCOMPARE(answerer.answered(), 1u);
        }
        QVERIFY(listShown);
        QVERIFY(listClosed);
        QVERIFY(typeListFocused);
        QCOMPARE(nameAfterKey, QString("pic"));
        QCOMPARE(nameAfterDown, QString("pic"));
        QCOMPARE(typeAfterDown, typeBefore + 1);
        QVERIFY(leftOpen);  // cancelled: nothing was chosen
    }

    // A long file name in a message box ("Saving failed", say) wraps within
    // the screen and is shown whole, an accent kept on its letter; a short
    // one is left as it is. Ctrl+C copies the box as Windows copies its own,
    // with the text as given: without the break opportunities that wrap it,
    // with a zero-width space the name holds itself, and the buttons named
    // as shown, left to right.
    void longNamesInAMessageWrapWithinTheScreen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("wraps");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("copiedButtons");
        const QString accented = QString("e\u0301").repeated(120);  // e and a combining acute
        const QString zeroWidthSpace(QChar(0x200B));
        const int ok = QMessageBox::Ok;
        QTest::newRow("short") << QString("picture.qmpattern") << false << ok << "OK   ";
        QTest::newRow("short, with a zero-width space")
            << "pic" + zeroWidthSpace + "ture.png" << false << ok << "OK   ";
        QTest::newRow("255 characters") << QString(245, QChar('x')) + ".qmpattern" << true << ok << "OK   ";
        QTest::newRow("255 characters, Yes and No") << QString(245, QChar('x')) + ".qmpattern" << true
                                                    << int(QMessageBox::Yes | QMessageBox::No) << "Yes   No   ";
        QTest::newRow("accented") << accented + ".qmpattern" << true << ok << "OK   ";
        QTest::newRow("long folder") << QString("C:/") + QString(200, QChar('d')) + "/p.png" << true << ok << "OK   ";
        QTest::newRow("long, with a zero-width space")
            << QString(120, QChar('x')) + zeroWidthSpace + QString(120, QChar('y')) + ".png" << true << ok << "OK   ";
    }
    void longNamesInAMessageWrapWithinTheScreen() {
        QFETCH(QString, name);
        QFETCH(bool, wraps);
        QFETCH(int, buttons);
        QFETCH(QString, copiedButtons);
        const QString text = "Could not save " + name + "\nThe name is too long.";
        QString shown, copied;
        QRect box, screen;
        int lineHeight = 0, labelHeight = 0, neededHeight = 0, labelWidth = 0, neededWidth = 0;
        QApplication::clipboard()->clear();
        {
            ModalAnswerer answerer({[&](QWidget* modal) {
                auto* message = qobject_cast<QMessageBox*>(modal);
                auto* label = modal->findChild<QLabel*>("qt_msgbox_label");
                if (message && label) {
                    shown = message->text();
                    // Pressed where the user's keys go, on the focused button,
                    // once the box has the focus (a slow build shows it first).
                    static_cast<void>(
                        QTest::qWaitFor([&] { return modal->isAncestorOf(QApplication::focusWidget()); }));
                    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Copy);
                    copied = QApplication::clipboard()->text();
                    box = modal->frameGeometry();
                    screen = modal->screen()->availableGeometry();
                    lineHeight = label->fontMetrics().lineSpacing();
                    labelHeight = label->height();
                    neededHeight = label->heightForWidth(label->width());
                    labelWidth = label->width();
                    neededWidth = label->minimumSizeHint().width();
                }
                modal->close();
            }});
            runMessageBox(window_.get(), QMessageBox::Warning, "Saving failed", text.toStdString(),
                          QMessageBox::StandardButtons(buttons),
                          buttons & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::No);
            QCOMPARE(answerer.answered(), 1u);
        }
        QVERIFY(!shown.isEmpty());
        QCOMPARE(QString(shown).remove(QChar(0x200B)), QString(text).remove(QChar(0x200B)));
        QVERIFY(!shown.contains(QString(QChar(0x200B)) + QChar(0x0301)));
        const QString rule = "---------------------------\n";
        QCOMPARE(copied, rule + "Saving failed\n" + rule + text + "\n" + rule + copiedButtons + "\n" + rule);
        QVERIFY2(screen.contains(box),
                 qPrintable(QString("box %1 wide on a screen %2 wide").arg(box.width()).arg(screen.width())));
        QVERIFY(neededWidth <= labelWidth);
        QVERIFY(neededHeight <= labelHeight);
        // Two lines of text, and more where the name wraps.
        QCOMPARE(labelHeight > 2 * lineHeight + lineHeight / 2, wraps);
        QCOMPARE(shown == text, !wraps);
    }

    void loadGoesThroughARealFileDialogAndFailureMessage() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QByteArray pattern(1025, char(9));
        pattern[0] = char(5);
        QFile file(dir.filePath("saved.qmpattern"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(pattern) == 1025);
        file.close();
        QFile empty(dir.filePath("empty.qmpattern"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();

        SeenDialog seen;
        {
            ModalAnswerer answerer({typeInFileDialog(dir.path(), -1, "saved.qmpattern", seen)});
            chooseMenuItem(menuAction("File", "Load"));
            QCOMPARE(answerer.answered(), 1u);
        }
        QCOMPARE(seen.title, QString("Choose file to open"));
        QCOMPARE(seen.filters, (QStringList{"Quillmere Pattern (*.qmpattern)", "All files (*)"}));
        QCOMPARE(seen.types, (QStringList{"Quillmere Pattern", "All files"}));
        QCOMPARE(entryNamed(seen), 0);
        QCOMPARE(seen.typedName, QString("*.qmpattern"));
        QCOMPARE(seen.mode, QFileDialog::AcceptOpen);
        QVERIFY(seen.typesByName);
        QCOMPARE(paletteNumberText(), QString("5"));
        QCOMPARE(int(cellAt(editor().document().pattern, 20, 20)), 9);
        QTRY_VERIFY(showsCanvas());

        const auto before = state();
        SeenBox message;
        {
            ModalAnswerer answerer({typeInFileDialog(dir.path(), -1, "empty.qmpattern", seen),
                                    clickInMessageBox(QMessageBox::Ok, message)});
            chooseMenuItem(menuAction("File", "Load"));
            QCOMPARE(answerer.answered(), 2u);
        }
        QCOMPARE(message.title, QString("Loading failed"));
        QVERIFY2(message.text.startsWith("Could not load empty.qmpattern\n"), qPrintable(message.text));
        QCOMPARE(message.buttons, int(QMessageBox::Ok));
        QCOMPARE(message.icon, QMessageBox::Warning);
        QVERIFY(message.width >= titleBarWidth(message.title));
        QCOMPARE(paletteNumberText(), QString("5"));
        QVERIFY(state() == before);
    }
};

// Supplies main(), which creates the QApplication the widgets need and runs the slots. The class
// with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(EditorWindowTest)
#include "editor_window_test.moc"
