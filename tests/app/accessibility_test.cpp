// The window as assistive technology sees it through Qt's accessibility
// layer: roles, names, the palette number as read-only text, the descriptions
// of the palette buttons, the sheet and the swatches, and the change events,
// after each thing a user does.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor_window.h"
#include "pattern_file.h"
#include "sheet_geometry.h"
#include "step_notice.h"
#include "window_test_support.h"

// QTest::addColumn and QFETCH carry both types by meta-type in the data tables below.
Q_DECLARE_METATYPE(ControlId)
Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

// One event as the update handler received it, with the changed text as a
// client reading it at once would get it.
// The object is gone once it is destroyed; its role is noted as it was then.
struct SeenEvent {
    QAccessible::Event type;
    QPointer<QObject> object;
    QString text;
    QAccessible::Role role;
};

// A static list, because the update handler is a plain function with no test object to write to.
// init() empties it, and some tests empty it again to count from a later point.
std::vector<SeenEvent>& seenEvents() {
    static std::vector<SeenEvent> events;
    return events;
}

void recordEvent(QAccessibleEvent* event) {
    QString text;
    QAccessible::Role role = QAccessible::NoRole;
    // An object being destroyed is half gone (Qt 6.11 sends its interface
    // from ~QWidget): nothing is asked of it.
    QAccessibleInterface* changed =
        event->type() == QAccessible::ObjectDestroyed ? nullptr : event->accessibleInterface();
    if (changed) {
        if (event->type() == QAccessible::NameChanged) text = changed->text(QAccessible::Name);
        if (event->type() == QAccessible::DescriptionChanged) text = changed->text(QAccessible::Description);
        if (event->type() == QAccessible::ObjectShow) text = changed->text(QAccessible::Name);
        role = changed->role();
    }
    seenEvents().push_back({event->type(), event->object(), text, role});
}

// The interface belongs to Qt's own cache, so nobody here deletes it.
QAccessibleInterface* accessibleOf(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

// Where a press on the sheet view picks colour number n from the palette column.
QPoint colourChipPoint(int colourNumber) {
    constexpr int kFrame = 2;
    // Half way across the band, and 5 pixels into the colour's 11-pixel step: colour 6 gives 11 *
    // 5 + 5 + 2 = 62 below kColourBandOrigin. The frame is added both ways because mouseClick()
    // takes positions in the widget, not in the sheet.
    return QPoint(kColourBand.x + kColourBand.width / 2 + kFrame,
                  kColourBandOrigin + 11 * (colourNumber - 1) + 5 + kFrame);
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    // Holds a window only from init() to cleanup(), so editor() and control() may not be used in
    // initTestCase().
    std::unique_ptr<EditorWindow> window_;

    Editor& editor() { return window_->editor(); }
    QWidget* control(ControlId id) { return window_->control(id); }
    // Asks the interface on each call, so a comparison sees the control as it is now and not as an
    // event reported it.
    QString text(ControlId id, QAccessible::Text kind) { return accessibleOf(control(id))->text(kind); }
    // Comes from the document and not from a control, so the expected texts built on it do not
    // depend on what the window shows.
    int paletteNumber() { return editor().document().pattern.paletteNumber; }

    // The description a swatch must have: its slot's colour number and that
    // colour as the sheet's palette column shows it.
    QString expectedSwatchText(ControlId swatch) {
        const Document& d = editor().document();
        // An id other than LeftSwatchView is taken for the right swatch.
        const int number = swatch == ControlId::LeftSwatchView ? d.leftSlot.colourNumber : d.rightSlot.colourNumber;
        // Sampled from the pictures and not taken from the slot's rgb, so a slot colour left over
        // from an earlier palette cannot slip into the expected text.
        const QRgb colour = toQRgb(sampleColour(editor().pictures(), number));
        // The mask drops the alpha byte of a QRgb: 0xFF000021 prints as the six digits #000021,
        // not as eight.
        return QString::asprintf("Colour %d, #%06X", number, colour & 0xFFFFFF);
    }
    // Depends on the slot's number alone, so a palette step changes the expected description but
    // not the expected name.
    QString expectedSwatchName(ControlId swatch) {
        const Document& d = editor().document();
        return swatch == ControlId::LeftSwatchView ? QString("Left button: colour %1").arg(d.leftSlot.colourNumber)
                                                   : QString("Right button: colour %1").arg(d.rightSlot.colourNumber);
    }
    QString expectedSheetText() { return QString("32 x 32 pattern in palette %1").arg(paletteNumber()); }
    // Both buttons give the current palette, not the one a press would lead to.
    QString expectedButtonText() { return QString("Palette %1 of 16").arg(paletteNumber()); }

    // Every text that must follow the document, checked at once.
    void checkTextsFollowTheDocument() {
        // A mismatch returns from this helper only: the calling test is marked as failed but runs
        // on.
        QCOMPARE(text(ControlId::PaletteNumberView, QAccessible::Name), QString::number(paletteNumber()));
        QCOMPARE(text(ControlId::PaletteDownButton, QAccessible::Description), expectedButtonText());
        QCOMPARE(text(ControlId::PaletteUpButton, QAccessible::Description), expectedButtonText());
        QCOMPARE(text(ControlId::SheetView, QAccessible::Description), expectedSheetText());
        QCOMPARE(text(ControlId::LeftSwatchView, QAccessible::Name), expectedSwatchName(ControlId::LeftSwatchView));
        QCOMPARE(text(ControlId::RightSwatchView, QAccessible::Name), expectedSwatchName(ControlId::RightSwatchView));
        QCOMPARE(text(ControlId::LeftSwatchView, QAccessible::Description),
                 expectedSwatchText(ControlId::LeftSwatchView));
        QCOMPARE(text(ControlId::RightSwatchView, QAccessible::Description),
                 expectedSwatchText(ControlId::RightSwatchView));
    }

    int eventCount(QAccessible::Event type, ControlId id) {
        return int(std::count_if(seenEvents().begin(), seenEvents().end(), [&](const SeenEvent& event) {
            return event.type == type && event.object == control(id);
        }));
    }
    // The text the last change event of this kind for the control carried.
    QString lastTextSent(QAccessible::Event type, ControlId id) {
        for (auto event = seenEvents().rbegin(); event != seenEvents().rend(); ++event)
            if (event->type == type && event->object == control(id)) return event->text;
        return QString();
    }
    // What notifications said as they were shown, in order.
    QStringList notificationsShown() {
        QStringList said;
        for (const SeenEvent& event : seenEvents())
            if (event.type == QAccessible::ObjectShow && event.role == QAccessible::Notification) said << event.text;
        return said;
    }
    // Long enough for the step notice to say what it was last given.
    void waitForTheStepNotice() {
#ifdef QPM_STEP_NOTICE
        QTest::qWait(3 * StepNotice::kSettleMilliseconds);
#endif
    }
    QString lastNumberSent() { return lastTextSent(QAccessible::NameChanged, ControlId::PaletteNumberView); }

    void clickButton(ControlId id) { QTest::mouseClick(control(id), Qt::LeftButton); }
    // Presses ">" wherever the focus is, as its accessible action does.
    void pressUp() { static_cast<QPushButton*>(control(ControlId::PaletteUpButton))->click(); }
    void trigger(const QString& menu, const QString& item) {
        if (QAction* action = menuAction(*window_, menu, item)) return chooseMenuItem(action);
        QFAIL(qPrintable("no menu item " + menu + " > " + item));
    }
    void newPattern() {
        ModalAnswerer answerer({[](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::Yes)->click();
        }});
        trigger("File", "New");
        QCOMPARE(answerer.answered(), std::size_t{1});
    }
    void load(const QString& path) {
        ModalAnswerer answerer({acceptInFileDialog(path)});
        trigger("File", "Load");
        QCOMPARE(answerer.answered(), std::size_t{1});
    }

private slots:
    void initTestCase() {
        QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        // Without platform accessibility nothing below can be tested; a failure here makes QTest
        // skip all the test functions.
        QVERIFY(platform);
        // Accessibility stays off until a client asks for it; this test is the client.
        platform->setActive(true);
        // One handler serves the whole run; only its list is emptied between tests.
        QAccessible::installUpdateHandler(recordEvent);
        // The platform's switch has to reach QAccessible itself, or the tests that expect no event
        // could pass for nothing.
        QVERIFY(QAccessible::isActive());
    }
    void init() {
        window_ = std::make_unique<EditorWindow>();
        window_->show();
        // The tests send clicks and read visibility, so the window has to be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // Drops whatever building and showing the window sent, so that two clicks can be held to
        // exactly two events.
        seenEvents().clear();
    }
    // QTest calls this after a failed test too, so the next one starts without the old window.
    void cleanup() { window_.reset(); }

    void controlsHaveTheirNames_data() {
        QTest::addColumn<ControlId>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("SheetView") << ControlId::SheetView << "Sheet";
        // 14 and 15 are the slots' defaults from resetDocument().
        QTest::newRow("LeftSwatchView") << ControlId::LeftSwatchView << "Left button: colour 14";
        QTest::newRow("RightSwatchView") << ControlId::RightSwatchView << "Right button: colour 15";
        QTest::newRow("PaletteLabel") << ControlId::PaletteLabel << "Palette number:";
        QTest::newRow("PaletteDownButton") << ControlId::PaletteDownButton << "Previous palette";
        // The name is the bare number; the words that go with it come from PaletteLabel, through
        // the relation that labelNamesThePaletteNumber() checks.
        QTest::newRow("PaletteNumberView") << ControlId::PaletteNumberView << "1";
        QTest::newRow("PaletteUpButton") << ControlId::PaletteUpButton << "Next palette";
    }
    void controlsHaveTheirNames() {
        QFETCH(ControlId, id);
        QFETCH(QString, name);
        QAccessibleInterface* accessible = accessibleOf(control(id));
        // Comes before any use of the interface: a null one should fail this row, not crash the
        // whole run.
        QVERIFY(accessible && accessible->isValid());
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QVERIFY(!accessible->state().invisible);
    }

    // Pictures are images: "frame" is what clients take for a top-level window.
    void controlsHaveTheirRoles_data() {
        QTest::addColumn<ControlId>("id");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::newRow("SheetView") << ControlId::SheetView << QAccessible::Graphic;
        QTest::newRow("LeftSwatchView") << ControlId::LeftSwatchView << QAccessible::Graphic;
        QTest::newRow("RightSwatchView") << ControlId::RightSwatchView << QAccessible::Graphic;
        QTest::newRow("PaletteLabel") << ControlId::PaletteLabel << QAccessible::StaticText;
        QTest::newRow("PaletteDownButton") << ControlId::PaletteDownButton << QAccessible::Button;
        QTest::newRow("PaletteNumberView") << ControlId::PaletteNumberView << QAccessible::StaticText;
        QTest::newRow("PaletteUpButton") << ControlId::PaletteUpButton << QAccessible::Button;
    }
    void controlsHaveTheirRoles() {
        QFETCH(ControlId, id);
        QFETCH(QAccessible::Role, role);
        QCOMPARE(accessibleOf(control(id))->role(), role);
    }

    // The name people hear, while the application's own name stays the one
    // the desktop matches windows to menu entries by.
    void applicationIsNamedByTheTitle() {
        // Taken before the query and compared after it: reading the title must leave
        // applicationName as it was.
        const QString applicationName = QCoreApplication::applicationName();
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(application);
        QCOMPARE(application->role(), QAccessible::Application);
        QCOMPARE(application->text(QAccessible::Name), QString("Quillmere Pattern Maker"));
        QCOMPARE(QCoreApplication::applicationName(), applicationName);
        // indexOfChild() gives -1 for a stranger. The window has to be among the application's
        // children for a client that walks down from there to find it.
        QVERIFY(application->indexOfChild(accessibleOf(window_.get())) >= 0);
    }

    // Shows the number and offers nothing to do: no value to set, no
    // increase or decrease, no editing, nothing a client's setText changes.
    void paletteNumberIsReadOnlyText() {
        QAccessibleInterface* number = accessibleOf(control(ControlId::PaletteNumberView));
        QVERIFY(number->state().readOnly);
        QVERIFY(!number->state().focusable);
        QVERIFY(!number->valueInterface());
        QVERIFY(!number->editableTextInterface());
        QAccessibleActionInterface* actions = number->actionInterface();
        // No action interface and an empty list of actions both mean that there is nothing to do.
        QVERIFY(!actions || actions->actionNames().isEmpty());
        // 9 is a palette that exists, so a text that got through would show as a change and could
        // not be turned away as out of range.
        number->setText(QAccessible::Name, "9");
        number->setText(QAccessible::Value, "9");
        QCOMPARE(number->text(QAccessible::Name), QString("1"));
        QCOMPARE(paletteNumber(), 1);
    }

    // Clients press the buttons through their action as a key or click does.
    void paletteButtonsPressThroughTheirAction_data() {
        QTest::addColumn<ControlId>("button");
        QTest::addColumn<int>("palette");
        QTest::newRow("<") << ControlId::PaletteDownButton << 2;
        QTest::newRow(">") << ControlId::PaletteUpButton << 4;
    }
    void paletteButtonsPressThroughTheirAction() {
        QFETCH(ControlId, button);
        QFETCH(int, palette);
        // Two clicks go from palette 1 to 3, where both directions have room: < then gives 2 and >
        // gives 4. From palette 1 the < row would have nothing to change.
        clickButton(ControlId::PaletteUpButton);
        clickButton(ControlId::PaletteUpButton);
        QAccessibleInterface* accessible = accessibleOf(control(button));
        QVERIFY(accessible->state().focusable);
        QAccessibleActionInterface* actions = accessible->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        // Qt's press action on a button is an animated click that lets go a moment later, in the
        // event loop. Right after doAction() the palette is still 3, so the check has to wait.
        QTRY_COMPARE(paletteNumber(), palette);
        checkTextsFollowTheDocument();
        actions->doAction(QAccessibleActionInterface::setFocusAction());
        // Waits as well, because a widget counts as focused only while its window is active.
        QTRY_VERIFY(accessibleOf(control(button))->state().focused);
    }

    void labelNamesThePaletteNumber() {
        QAccessibleInterface* number = accessibleOf(control(ControlId::PaletteNumberView));
        // Asked of the number, this gives the objects that label it, each paired with its
        // relation. It is what lets a screen reader say "Palette number:" along with "1".
        const auto labels = number->relations(QAccessible::Label);
        // Has to stay ahead of first(), which may not be called on an empty list.
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), control(ControlId::PaletteLabel));
    }

    void originMarkerIsHidden() {
        QWidget* marker = control(ControlId::OriginMarker);
        QVERIFY(!marker->isVisible());
        QCOMPARE(marker->geometry(), QRect(0, 0, 1, 1));  // still where the ids expect it
        // Hiding the widget is not enough by itself for this test: the state clients read must say
        // so too.
        QVERIFY(accessibleOf(marker)->state().invisible);
        // What a screen reader can reach in the client area: the seven other controls.
        QAccessibleInterface* client = accessibleOf(window_->centralWidget());
        QList<QObject*> reachable;
        for (int i = 0; i < client->childCount(); ++i)
            if (!client->child(i)->state().invisible) reachable << client->child(i)->object();
        QList<QObject*> expected;
        // Ids 1 to 7 in rising order. Comparing lists and not sets also fixes the order in which a
        // client meets the controls, so adding or moving a control means changing this loop.
        for (int id = 1; id < 8; ++id) expected << control(static_cast<ControlId>(id));
        QCOMPARE(reachable, expected);
    }

    // One child for each cell would give clients 1024 objects to step through.
    void sheetIsOneControlWithoutCells() { QCOMPARE(accessibleOf(control(ControlId::SheetView))->childCount(), 0); }

    void startShowsPaletteOneAndTheDefaultColours() {
        // The texts are written out here, not built by the expected...() helpers, so a mistake
        // that the editor and the helpers share would still show.
        QCOMPARE(text(ControlId::PaletteNumberView, QAccessible::Name), QString("1"));
        QCOMPARE(text(ControlId::PaletteDownButton, QAccessible::Description), QString("Palette 1 of 16"));
        QCOMPARE(text(ControlId::PaletteUpButton, QAccessible::Description), QString("Palette 1 of 16"));
        QCOMPARE(text(ControlId::SheetView, QAccessible::Description), QString("32 x 32 pattern in palette 1"));
        QCOMPARE(text(ControlId::LeftSwatchView, QAccessible::Description), QString("Colour 14, #000021"));
        QCOMPARE(text(ControlId::RightSwatchView, QAccessible::Description), QString("Colour 15, #FFFFFF"));
    }

    // Each change event already carries the new text, as clients read it at
    // once and keep it until the next event.
    void paletteStepsAnnounceTheNewNumber() {
        clickButton(ControlId::PaletteUpButton);
        clickButton(ControlId::PaletteUpButton);
        QCOMPARE(paletteNumber(), 3);
        // Two steps, exactly two events: a client may read out each one, so a doubled event would
        // be heard twice.
        QCOMPARE(eventCount(QAccessible::NameChanged, ControlId::PaletteNumberView), 2);
        QCOMPARE(lastNumberSent(), QString("3"));
        for (const ControlId button : {ControlId::PaletteDownButton, ControlId::PaletteUpButton}) {
            QCOMPARE(eventCount(QAccessible::DescriptionChanged, button), 2);
            QCOMPARE(lastTextSent(QAccessible::DescriptionChanged, button), QString("Palette 3 of 16"));
        }
        QCOMPARE(eventCount(QAccessible::DescriptionChanged, ControlId::SheetView), 2);
        QCOMPARE(lastTextSent(QAccessible::DescriptionChanged, ControlId::SheetView), expectedSheetText());
        // The slot still holds 14, but its colour comes from the palette, so a step has to
        // describe the swatch again.
        QCOMPARE(lastTextSent(QAccessible::DescriptionChanged, ControlId::LeftSwatchView),
                 expectedSwatchText(ControlId::LeftSwatchView));
        checkTextsFollowTheDocument();

        clickButton(ControlId::PaletteDownButton);
        QCOMPARE(lastNumberSent(), QString("2"));
        // Stepping down is checked on the other button's text, since both descriptions follow
        // either button.
        QCOMPARE(lastTextSent(QAccessible::DescriptionChanged, ControlId::PaletteUpButton), QString("Palette 2 of 16"));
        checkTextsFollowTheDocument();
    }

    // A screen reader speaks the changed description of the button in focus.
    // Qt 6.4's bridge sends the object in place of that text, so there a
    // notification in a status bar says it, shown and hidden again at once;
    // later bridges send the text, and nothing else may say it a second time.
    // Steps in quick succession are said once, the last; a step after a pause
    // on its own.
    void paletteStepIsSaidOnceWhereAButtonHasTheFocus_data() {
        QTest::addColumn<ControlId>("focus");
        QTest::addColumn<int>("said");
        QTest::newRow("focus on <") << ControlId::PaletteDownButton << 1;
        QTest::newRow("focus on >") << ControlId::PaletteUpButton << 1;
        QTest::newRow("focus on no button") << ControlId::SheetView << 0;
    }
    void paletteStepIsSaidOnceWhereAButtonHasTheFocus() {
        QFETCH(ControlId, focus);
        QFETCH(int, said);
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        if (control(focus)->focusPolicy() == Qt::NoFocus) {
            window_->setFocus();
        } else {
            control(focus)->setFocus();
        }
        for (int step = 0; step < 3; ++step) pressUp();
        waitForTheStepNotice();
        pressUp();
        waitForTheStepNotice();
        QCOMPARE(paletteNumber(), 5);
#ifdef QPM_STEP_NOTICE
        const QStringList expected = said ? QStringList{"Palette 4 of 16", "Palette 5 of 16"} : QStringList{};
        QCOMPARE(notificationsShown(), expected);
        const std::vector<SeenEvent>& events = seenEvents();
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].type != QAccessible::ObjectShow || events[i].role != QAccessible::Notification) continue;
            // Hidden again before anything else is sent.
            QVERIFY(i + 1 < events.size());
            QCOMPARE(events[i + 1].type, QAccessible::ObjectHide);
            QCOMPARE(events[i + 1].object, events[i].object);
            // A client reading a notification late, after later steps, still
            // hears its own step, or finds it gone.
            if (!events[i].object) continue;
            QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(events[i].object);
            QCOMPARE(shown->text(QAccessible::Name), events[i].text);
            // In a status bar, which a screen reader names instead of the
            // notification's role; neither takes room on the screen.
            QCOMPARE(shown->parent()->role(), QAccessible::StatusBar);
            QVERIFY(shown->parent()->state().invisible);
            QVERIFY(shown->rect().isEmpty());
            QVERIFY(shown->state().invisible);
        }
#else
        Q_UNUSED(said);
        QCOMPARE(notificationsShown(), QStringList{});
#endif
        checkTextsFollowTheDocument();
    }

    // New resets the palette while its question is still the active window;
    // the button says the new palette when the window is active again, and
    // nothing else says it besides.
    void aResetByTheQuestionIsSaidByTheButtonAlone() {
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        control(ControlId::PaletteUpButton)->setFocus();
        pressUp();
        waitForTheStepNotice();
        seenEvents().clear();
        newPattern();
        // As a window manager gives the window the keys again once the question is gone.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        waitForTheStepNotice();
        QCOMPARE(paletteNumber(), 1);
        QCOMPARE(notificationsShown(), QStringList{});
        QCOMPARE(lastTextSent(QAccessible::DescriptionChanged, ControlId::PaletteUpButton), QString("Palette 1 of 16"));
    }

    void stepsPastTheEndsAnnounceNothing() {
        clickButton(ControlId::PaletteDownButton);  // already at 1
        QCOMPARE(eventCount(QAccessible::NameChanged, ControlId::PaletteNumberView), 0);
        QCOMPARE(eventCount(QAccessible::DescriptionChanged, ControlId::PaletteDownButton), 0);
        QCOMPARE(text(ControlId::PaletteNumberView, QAccessible::Name), QString("1"));
    }

    // With no client listening nothing is sent, and whatever changed in the
    // meantime reads right as soon as a client asks.
    void textsAreRightWhenReadAfterChangesNobodyHeard() {
        QPlatformAccessibility* platform = QGuiApplicationPrivate::platformIntegration()->accessibility();
        platform->setActive(false);
        clickButton(ControlId::PaletteUpButton);
        QTest::mouseClick(control(ControlId::SheetView), Qt::LeftButton, Qt::NoModifier, colourChipPoint(6));
        QTest::mouseClick(control(ControlId::SheetView), Qt::RightButton, Qt::NoModifier, colourChipPoint(2));
        clickButton(ControlId::PaletteUpButton);
        const std::size_t heard = seenEvents().size();
        platform->setActive(true);
        // Qt 6.4 drops the events before the update handler while nobody
        // listens; Qt 6.8 hands them to the handler all the same and leaves
        // dropping them to the platform's bridge.
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
        QCOMPARE(heard, std::size_t{0});
#else
        QVERIFY(heard > 0);
#endif
        QCOMPARE(paletteNumber(), 3);
        QCOMPARE(text(ControlId::LeftSwatchView, QAccessible::Name), QString("Left button: colour 6"));
        QCOMPARE(text(ControlId::RightSwatchView, QAccessible::Name), QString("Right button: colour 2"));
        checkTextsFollowTheDocument();
    }

    void colourPickDescribesOnlyItsSwatch_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<ControlId>("picked");
        // The swatch that must stay silent while the first one changes.
        QTest::addColumn<ControlId>("other");
        QTest::newRow("left") << Qt::LeftButton << ControlId::LeftSwatchView << ControlId::RightSwatchView;
        QTest::newRow("right") << Qt::RightButton << ControlId::RightSwatchView << ControlId::LeftSwatchView;
    }
    void colourPickDescribesOnlyItsSwatch() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(ControlId, picked);
        QFETCH(ControlId, other);
        clickButton(ControlId::PaletteUpButton);  // palette 2, so the colours are not palette 1's
        // The step has just described both swatches again; without this the counts of 1 and 0
        // below would include its events.
        seenEvents().clear();
        const QString otherBefore = text(other, QAccessible::Description);
        QTest::mouseClick(control(ControlId::SheetView), button, Qt::NoModifier, colourChipPoint(3));
        // Only the start is written out. The colour value is palette 2's, and
        // checkTextsFollowTheDocument() compares it with the pictures.
        QVERIFY(text(picked, QAccessible::Description).startsWith("Colour 3, #"));
        QCOMPARE(eventCount(QAccessible::DescriptionChanged, picked), 1);
        QCOMPARE(eventCount(QAccessible::NameChanged, picked), 1);
        // Only the end is compared, as the row decides whether the name starts with Left or Right.
        QVERIFY(lastTextSent(QAccessible::NameChanged, picked).endsWith(" button: colour 3"));
        QCOMPARE(eventCount(QAccessible::DescriptionChanged, other), 0);
        QCOMPARE(eventCount(QAccessible::NameChanged, other), 0);
        QCOMPARE(text(other, QAccessible::Description), otherBefore);
        checkTextsFollowTheDocument();

        // The picked number stays through a step; its colour follows the palette.
        clickButton(ControlId::PaletteUpButton);
        QVERIFY(text(picked, QAccessible::Description).startsWith("Colour 3, #"));
        checkTextsFollowTheDocument();
    }

    void newGoesBackToPaletteOne() {
        // Moves off palette 1 and, with the pick below, off left colour 14, so that New has
        // something to change back and to announce.
        clickButton(ControlId::PaletteUpButton);
        QTest::mouseClick(control(ControlId::SheetView), Qt::LeftButton, Qt::NoModifier, colourChipPoint(5));
        seenEvents().clear();
        newPattern();
        QCOMPARE(lastNumberSent(), QString("1"));
        QCOMPARE(lastTextSent(QAccessible::NameChanged, ControlId::LeftSwatchView), QString("Left button: colour 14"));
        // At least one, not an exact number: New may update the controls in several goes, as long
        // as the texts end up right.
        QVERIFY(eventCount(QAccessible::DescriptionChanged, ControlId::SheetView) >= 1);
        QVERIFY(eventCount(QAccessible::DescriptionChanged, ControlId::LeftSwatchView) >= 1);
        QCOMPARE(text(ControlId::SheetView, QAccessible::Description), QString("32 x 32 pattern in palette 1"));
        QCOMPARE(text(ControlId::LeftSwatchView, QAccessible::Description), QString("Colour 14, #000021"));
        checkTextsFollowTheDocument();
    }

    // The dialogs' type list is read with its label, named without the
    // "&" of its key, and with its entry, once; a new entry is heard as it
    // is picked. Qt 6.4's bridge carries no entry of a list: there the notice
    // says it as the list gets the focus and when it changes.
    void theTypeListIsReadWithItsLabelAndItsEntry() {
        QString labelName;
        QStringList said;
        ModalAnswerer answerer({[&](QWidget* modal) {
            auto* types = modal->findChild<QComboBox*>("fileTypeCombo");
            if (!types) {
                modal->close();
                return;
            }
            modal->windowHandle()->requestActivate();
            static_cast<void>(QTest::qWaitFor([&] { return QApplication::activeWindow() == modal; }));
            const auto labels = accessibleOf(types)->relations(QAccessible::Label);
            if (labels.size() == 1) labelName = labels.first().first->text(QAccessible::Name);
            seenEvents().clear();
            QTest::keyClick(modal->focusWidget(), Qt::Key_T, Qt::AltModifier);
            waitForTheStepNotice();
            QTest::keyClick(types, Qt::Key_Down);
            waitForTheStepNotice();
            said = notificationsShown();
            static_cast<QDialog*>(modal)->reject();
        }});
        trigger("File", "Save");
        QCOMPARE(answerer.answered(), std::size_t{1});
        QCOMPARE(labelName, QString("Files of type:"));
#ifdef QPM_STEP_NOTICE
        QCOMPARE(said, (QStringList{"Quillmere Pattern", "Portable Network Graphic"}));
#else
        QCOMPARE(said, QStringList{});
#endif
    }

    // Return in the name field goes to the field before its completion list,
    // which is still open as the dialog closes. The window is the active one
    // again afterwards, and its focused button is announced, after each of
    // two Loads in a row.
    void theWindowIsActiveAgainAfterEachLoadFromTheCompletionList() {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        for (const int palette : {7, 11}) {
            Pattern pattern;
            pattern.paletteNumber = palette;
            QVERIFY(
                writePatternFile(pattern, directory.filePath(QString("palette%1.qmpattern").arg(palette)).toStdString())
                    .ok());
        }
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QWidget* up = control(ControlId::PaletteUpButton);
        up->setFocus();
        for (const int palette : {7, 11}) {
            bool listShown = false;
            ModalAnswerer answerer({[&](QWidget* modal) {
                auto* nameEdit = modal->findChild<QLineEdit*>("fileNameEdit");
                if (!nameEdit || !nameEdit->completer()) {
                    modal->close();
                    return;
                }
                static_cast<QFileDialog*>(modal)->setDirectory(directory.path());
                nameEdit->setFocus();
                nameEdit->setText(directory.filePath(QString("palette%1.qmpattern").arg(palette)));
                // The list opens for a typed name that files begin with, once the folder is read.
                QCompleter* completer = nameEdit->completer();
                QWidget* list = completer->popup();
                listShown = QTest::qWaitFor([&] {
                    completer->setCompletionPrefix(nameEdit->text());
                    completer->complete();
                    return list->isVisible();
                });
                QTest::keyClick(list, Qt::Key_Return);
                // As a window manager gives the window the keys again at once.
                window_->activateWindow();
                QCoreApplication::processEvents();
            }});
            seenEvents().clear();
            trigger("File", "Load");
            QCOMPARE(answerer.answered(), std::size_t{1});
            QVERIFY(listShown);
            QCOMPARE(paletteNumber(), palette);
            QVERIFY(!QApplication::activePopupWidget());
            QTRY_VERIFY(window_->isActiveWindow());
            QCOMPARE(QApplication::focusWidget(), up);
            QTRY_VERIFY(eventCount(QAccessible::Focus, ControlId::PaletteUpButton) >= 1);
            // The button is read with the new palette; nothing says it besides.
            waitForTheStepNotice();
            QCOMPARE(notificationsShown(), QStringList{});
        }
    }

    void loadAnnouncesTheLoadedPalette() {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        Pattern pattern;
        // A new Pattern has palette number 0, which readPatternFile() refuses, so a number from 1
        // to 16 has to be set before it is written.
        pattern.paletteNumber = 7;
        pattern.cells.fill(4);
        const QString path = directory.filePath("seven.qmpattern");
        // Checked here so that a failed write is not taken for a failed load.
        QVERIFY(writePatternFile(pattern, path.toStdString()).ok());
        // A pattern file holds a palette and cells but no brush colours, so this pick must survive
        // the load: the right swatch still says colour 9 at the end, now with the colour palette 7
        // gives it.
        QTest::mouseClick(control(ControlId::SheetView), Qt::RightButton, Qt::NoModifier, colourChipPoint(9));
        // From here on, the texts found by lastTextSent() can only come from the load.
        seenEvents().clear();

        load(path);
        QCOMPARE(paletteNumber(), 7);
        QCOMPARE(lastNumberSent(), QString("7"));
        QCOMPARE(lastTextSent(QAccessible::DescriptionChanged, ControlId::PaletteUpButton), QString("Palette 7 of 16"));
        QCOMPARE(text(ControlId::SheetView, QAccessible::Description), QString("32 x 32 pattern in palette 7"));
        QVERIFY(text(ControlId::RightSwatchView, QAccessible::Description).startsWith("Colour 9, #"));
        checkTextsFollowTheDocument();
    }
};

// Supplies main() with the application object that widgets need. The .moc include has to stay
// below, since the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
