#include <QtTest>

#include "editor_window.h"
#include "sheet_geometry.h"
#include "window_test_support.h"

// Run with a scale factor of 2: every picture pixel must reach the screen as
// a 2 x 2 block of its own colour, never blended with its neighbours.
class ScaledWindowTest : public QObject {
    Q_OBJECT
private slots:
    void picturesStaySharpAtScaleTwo() {
        EditorWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.devicePixelRatio(), 2.0);

        // Neighbouring cells of very different colours, where blending would show.
        Editor& editor = window.editor();
        const int picks[][3] = {{14, 4, 4}, {1, 5, 4}, {9, 4, 5}, {13, 15, 15}, {14, 16, 16}};
        for (const auto& pick : picks) {
            editor.pressOnSheet(MouseButton::Left, kSampleX, sampleY(pick[0]));
            const Box cell = cellRect(pick[1], pick[2]);
            editor.pressOnSheet(MouseButton::Left, cell.x, cell.y);
        }
        editor.controlEvent(ControlId::PaletteUpButton);

        const struct {
            ControlId view;
            int slot;
        } views[] = {{ControlId::SheetView, kSheetCanvasSlot},
                     {ControlId::LeftSwatchView, kLeftSwatchSlot},
                     {ControlId::RightSwatchView, kRightSwatchSlot}};
        // Rendered by the widget itself: the offscreen screen keeps only logical pixels.
        for (const auto& v : views) {
            const QImage rendered = window.control(v.view)->grab().toImage();
            QCOMPARE(rendered.devicePixelRatio(), 2.0);
            QVERIFY(showsPicture(rendered, editor.pictures(), v.slot, 2));
        }

        // A press lands on the sheet pixel under it, whatever the scale.
        QWidget* sheetView = window.control(ControlId::SheetView);
        QTest::mouseClick(sheetView, Qt::LeftButton, {}, QPoint(2 + kSampleX, 2 + sampleY(9)));
        QCOMPARE(editor.document().leftSlot.colourNumber, 9);
        QTest::mouseClick(sheetView, Qt::LeftButton, {}, QPoint(2 + 288, 2 + 255));
        QCOMPARE(int(cellAt(editor.document().pattern, 31, 31)), 9);
    }
};

QTEST_MAIN(ScaledWindowTest)
#include "scaled_window_test.moc"
