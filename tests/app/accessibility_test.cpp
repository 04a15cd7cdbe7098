// The window as assistive technology sees it through Qt's accessibility
// layer: names, the palette number's value, the descriptions of the sheet and
// the swatches, and the change events, after each thing a user does.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessible>
#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "editor_window.h"
#include "pattern_file.h"
#include "sheet_geometry.h"
#include "window_test_support.h"

Q_DECLARE_METATYPE(ControlId)

namespace {

// One event as the update handler received it.
struct SeenEvent {
    QAccessible::Event type;
    QObject* object;
    QVariant value;  // for value changes
};

std::vector<SeenEvent>& seenEvents() {
    static std::vector<SeenEvent> events;
    return events;
}

void recordEvent(QAccessibleEvent* event) {
    QVariant value;
    if (event->type() == QAccessible::ValueChanged) value = static_cast<QAccessibleValueChangeEvent*>(event)->value();
    seenEvents().push_back({event->type(), event->object(), value});
}

QAccessibleInterface* accessibleOf(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

// Where a press on the sheet view picks colour number n from the palette column.
QPoint colourChipPoint(int colourNumber) {
    constexpr int kFrame = 2;
    return QPoint(kColourBand.x + kColourBand.width / 2 + kFrame,
                  kColourBandOrigin + 11 * (colourNumber - 1) + 5 + kFrame);
}

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<EditorWindow> window_;

    Editor& editor() { return window_->editor(); }
    QWidget* control(ControlId id) { return window_->control(id); }
    QString text(ControlId id, QAccessible::Text kind) { return accessibleOf(control(id))->text(kind); }
    int paletteNumber() { return editor().document().pattern.paletteNumber; }

    // The description a swatch must have: its slot's colour number and that
    // colour as the sheet's palette column shows it.
    QString expectedSwatchText(ControlId swatch) {
        const Document& d = editor().document();
        const int number = swatch == ControlId::LeftSwatchView ? d.leftSlot.colourNumber : d.rightSlot.colourNumber;
        const QRgb colour = toQRgb(sampleColour(editor().pictures(), number));
        return QString::asprintf("Colour %d, #%06X", number, colour & 0xFFFFFF);
    }
    QString expectedSheetText() { return QString("32 x 32 pattern in palette %1").arg(paletteNumber()); }

    // Every text that must follow the document, checked at once.
    void checkTextsFollowTheDocument() {
        QCOMPARE(text(ControlId::PaletteNumberView, QAccessible::Value), QString::number(paletteNumber()));
        QCOMPARE(accessibleOf(control(ControlId::PaletteNumberView))->valueInterface()->currentValue().toInt(),
                 paletteNumber());
        QCOMPARE(text(ControlId::SheetView, QAccessible::Description), expectedSheetText());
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
    QVariant lastValueSent() {
        for (auto event = seenEvents().rbegin(); event != seenEvents().rend(); ++event)
            if (event->type == QAccessible::ValueChanged && event->object == control(ControlId::PaletteNumberView))
                return event->value;
        return QVariant();
    }

    void clickButton(ControlId id) { QTest::mouseClick(control(id), Qt::LeftButton); }
    void trigger(const QString& menu, const QString& item) {
        if (QAction* action = menuAction(*window_, menu, item)) return action->trigger();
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
        QVERIFY(platform);
        // Accessibility stays off until a client asks for it; this test is the client.
        platform->setActive(true);
        QAccessible::installUpdateHandler(recordEvent);
        QVERIFY(QAccessible::isActive());
    }
    void init() {
        window_ = std::make_unique<EditorWindow>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        seenEvents().clear();
    }
    void cleanup() { window_.reset(); }

    void controlsHaveTheirNames_data() {
        QTest::addColumn<ControlId>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("SheetView") << ControlId::SheetView << "Sheet";
        QTest::newRow("LeftSwatchView") << ControlId::LeftSwatchView << "Left button colour";
        QTest::newRow("RightSwatchView") << ControlId::RightSwatchView << "Right button colour";
        QTest::newRow("PaletteLabel") << ControlId::PaletteLabel << "Palette number:";
        QTest::newRow("PaletteDownButton") << ControlId::PaletteDownButton << "Previous palette";
        QTest::newRow("PaletteNumberView") << ControlId::PaletteNumberView << "Palette number";
        QTest::newRow("PaletteUpButton") << ControlId::PaletteUpButton << "Next palette";
    }
    void controlsHaveTheirNames() {
        QFETCH(ControlId, id);
        QFETCH(QString, name);
        QAccessibleInterface* accessible = accessibleOf(control(id));
        QVERIFY(accessible && accessible->isValid());
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QVERIFY(!accessible->state().invisible);
    }

    void labelNamesThePaletteNumber() {
        QAccessibleInterface* number = accessibleOf(control(ControlId::PaletteNumberView));
        const auto labels = number->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), control(ControlId::PaletteLabel));
    }

    void originMarkerIsHidden() {
        QWidget* marker = control(ControlId::OriginMarker);
        QVERIFY(!marker->isVisible());
        QCOMPARE(marker->geometry(), QRect(0, 0, 1, 1));  // still where the ids expect it
        QVERIFY(accessibleOf(marker)->state().invisible);
        // What a screen reader can reach in the client area: the seven other controls.
        QAccessibleInterface* client = accessibleOf(window_->centralWidget());
        QList<QObject*> reachable;
        for (int i = 0; i < client->childCount(); ++i)
            if (!client->child(i)->state().invisible) reachable << client->child(i)->object();
        QList<QObject*> expected;
        for (int id = 1; id < 8; ++id) expected << control(static_cast<ControlId>(id));
        QCOMPARE(reachable, expected);
    }

    void sheetIsOneControlWithoutCells() { QCOMPARE(accessibleOf(control(ControlId::SheetView))->childCount(), 0); }

    void startShowsPaletteOneAndTheDefaultColours() {
        QCOMPARE(accessibleOf(control(ControlId::PaletteNumberView))->role(), QAccessible::StaticText);
        QCOMPARE(text(ControlId::PaletteNumberView, QAccessible::Value), QString("1"));
        QCOMPARE(text(ControlId::SheetView, QAccessible::Description), QString("32 x 32 pattern in palette 1"));
        QCOMPARE(text(ControlId::LeftSwatchView, QAccessible::Description), QString("Colour 14, #000021"));
        QCOMPARE(text(ControlId::RightSwatchView, QAccessible::Description), QString("Colour 15, #FFFFFF"));
        QAccessibleValueInterface* value = accessibleOf(control(ControlId::PaletteNumberView))->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->minimumValue().toInt(), 1);
        QCOMPARE(value->maximumValue().toInt(), 16);
    }

    void paletteStepsAnnounceTheNewNumber() {
        clickButton(ControlId::PaletteUpButton);
        clickButton(ControlId::PaletteUpButton);
        QCOMPARE(paletteNumber(), 3);
        QCOMPARE(eventCount(QAccessible::ValueChanged, ControlId::PaletteNumberView), 2);
        QCOMPARE(lastValueSent().toInt(), 3);
        QVERIFY(eventCount(QAccessible::DescriptionChanged, ControlId::SheetView) >= 2);
        checkTextsFollowTheDocument();

        clickButton(ControlId::PaletteDownButton);
        QCOMPARE(lastValueSent().toInt(), 2);
        checkTextsFollowTheDocument();
    }

    void stepsPastTheEndsAnnounceNothing() {
        clickButton(ControlId::PaletteDownButton);  // already at 1
        QCOMPARE(eventCount(QAccessible::ValueChanged, ControlId::PaletteNumberView), 0);
        QCOMPARE(text(ControlId::PaletteNumberView, QAccessible::Value), QString("1"));
    }

    void colourPickDescribesOnlyItsSwatch_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<ControlId>("picked");
        QTest::addColumn<ControlId>("other");
        QTest::newRow("left") << Qt::LeftButton << ControlId::LeftSwatchView << ControlId::RightSwatchView;
        QTest::newRow("right") << Qt::RightButton << ControlId::RightSwatchView << ControlId::LeftSwatchView;
    }
    void colourPickDescribesOnlyItsSwatch() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(ControlId, picked);
        QFETCH(ControlId, other);
        clickButton(ControlId::PaletteUpButton);  // palette 2, so the colours are not palette 1's
        seenEvents().clear();
        const QString otherBefore = text(other, QAccessible::Description);
        QTest::mouseClick(control(ControlId::SheetView), button, Qt::NoModifier, colourChipPoint(3));
        QVERIFY(text(picked, QAccessible::Description).startsWith("Colour 3, #"));
        QCOMPARE(eventCount(QAccessible::DescriptionChanged, picked), 1);
        QCOMPARE(eventCount(QAccessible::DescriptionChanged, other), 0);
        QCOMPARE(text(other, QAccessible::Description), otherBefore);
        checkTextsFollowTheDocument();

        // The picked number stays through a step; its colour follows the palette.
        clickButton(ControlId::PaletteUpButton);
        QVERIFY(text(picked, QAccessible::Description).startsWith("Colour 3, #"));
        checkTextsFollowTheDocument();
    }

    void newGoesBackToPaletteOne() {
        clickButton(ControlId::PaletteUpButton);
        QTest::mouseClick(control(ControlId::SheetView), Qt::LeftButton, Qt::NoModifier, colourChipPoint(5));
        seenEvents().clear();
        newPattern();
        QCOMPARE(lastValueSent().toInt(), 1);
        QVERIFY(eventCount(QAccessible::DescriptionChanged, ControlId::SheetView) >= 1);
        QVERIFY(eventCount(QAccessible::DescriptionChanged, ControlId::LeftSwatchView) >= 1);
        QCOMPARE(text(ControlId::SheetView, QAccessible::Description), QString("32 x 32 pattern in palette 1"));
        QCOMPARE(text(ControlId::LeftSwatchView, QAccessible::Description), QString("Colour 14, #000021"));
        checkTextsFollowTheDocument();
    }

    void loadAnnouncesTheLoadedPalette() {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        Pattern pattern;
        pattern.paletteNumber = 7;
        pattern.cells.fill(4);
        const QString path = directory.filePath("seven.qmpattern");
        QVERIFY(writePatternFile(pattern, path.toStdString()).ok());
        QTest::mouseClick(control(ControlId::SheetView), Qt::RightButton, Qt::NoModifier, colourChipPoint(9));
        seenEvents().clear();

        load(path);
        QCOMPARE(paletteNumber(), 7);
        QCOMPARE(lastValueSent().toInt(), 7);
        QCOMPARE(text(ControlId::SheetView, QAccessible::Description), QString("32 x 32 pattern in palette 7"));
        QVERIFY(text(ControlId::RightSwatchView, QAccessible::Description).startsWith("Colour 9, #"));
        checkTextsFollowTheDocument();
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
