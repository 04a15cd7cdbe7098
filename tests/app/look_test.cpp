#include <QFrame>
#include <QLabel>
#include <QtTest>

#include "editor_window.h"
#include "fitted_font.h"
#include "kerned_advances.h"

Q_DECLARE_METATYPE(ControlId)

namespace {
// Never drawn by either side, so it marks the pixels a widget leaves alone.
const QColor kUntouched(255, 0, 255);

// What the widget itself paints, without any background, at the screen's scale.
QImage paintedBy(QWidget* widget, qreal scale) {
    QImage image(widget->size() * scale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(kUntouched);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The pixels within `width` logical pixels of the image's edges.
QImage ringOf(QImage image, int width) {
    const int ring = qRound(width * image.devicePixelRatio());
    for (int y = ring; y < image.height() - ring; ++y)
        for (int x = ring; x < image.width() - ring; ++x) image.setPixel(x, y, kUntouched.rgba());
    return image;
}

// Plain text, left-aligned, with no margins, as the window's labels are.
void likeTheWindowsLabels(QLabel& label, const QLabel& control) {
    label.setTextFormat(Qt::PlainText);
    label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label.setMargin(0);
    label.setIndent(0);
    label.setPalette(control.palette());
    label.setFixedSize(control.size());
}
}  // namespace

// The window draws some controls itself, to start faster: the sunken frames
// as filled lines and the palette label's text from a resized raw font.
// Each must give exactly the pixels Qt's own widgets give, at the scale the
// test runs at (1, and 2 for the scaled run).
class LookTest : public QObject {
    Q_OBJECT

private:
    EditorWindow window_;
    qreal scale_ = 1;

private slots:
    void initTestCase() {
        window_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window_));
        scale_ = window_.devicePixelRatio();
    }

    void framesAreTheStylesWinPanel_data() {
        QTest::addColumn<ControlId>("id");
        QTest::newRow("sheet") << ControlId::SheetView;
        QTest::newRow("left swatch") << ControlId::LeftSwatchView;
        QTest::newRow("right swatch") << ControlId::RightSwatchView;
        QTest::newRow("palette number") << ControlId::PaletteNumberView;
    }
    void framesAreTheStylesWinPanel() {
        QFETCH(ControlId, id);
        QWidget* control = window_.control(id);
        QFrame reference;
        reference.setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        reference.setPalette(control->palette());
        reference.setFixedSize(control->size());
        constexpr int kFrameWidth = 2;
        QCOMPARE(ringOf(paintedBy(control, scale_), kFrameWidth), ringOf(paintedBy(&reference, scale_), kFrameWidth));
    }

    void paletteNumberIsQtsFramedLabel() {
        auto* control = static_cast<QLabel*>(window_.control(ControlId::PaletteNumberView));
        for (const int number : {1, 9, 16}) {
            control->setText(QString::number(number));
            QLabel reference(QString::number(number));
            likeTheWindowsLabels(reference, *control);
            reference.setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
            reference.setFont(control->font());
            QCOMPARE(paintedBy(control, scale_), paintedBy(&reference, scale_));
        }
        control->setText("1");
    }

    // The label used to be a QLabel in the default font made smaller until
    // the text fitted its box.
    void paletteLabelIsTheLabelInTheFittedFont() {
        auto* control = static_cast<QLabel*>(window_.control(ControlId::PaletteLabel));
        QLabel reference(control->text());
        likeTheWindowsLabels(reference, *control);
        reference.setFont(fittedFont(control->font(), {control->text()}, control->contentsRect().size()));
        const QImage drawn = paintedBy(control, scale_);
        QCOMPARE(drawn, paintedBy(&reference, scale_));
        // The text is there at all.
        QImage nothing(drawn.size(), drawn.format());
        nothing.setDevicePixelRatio(scale_);
        nothing.fill(kUntouched);
        QVERIFY(drawn != nothing);
    }

    // The label kerns its text itself, looking up only its own pairs; every
    // advance must be Qt's own, at every size the label may take. "AVAT" and
    // "To" are kerned in any face with kerning, so the check cannot pass
    // for want of pairs.
    void kerningIsQtsKerning_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("the label") << QString("Palette number:");
        QTest::newRow("kerned pairs") << QString("AVATAR To WAVE, Ty. LT yA");
    }
    void kerningIsQtsKerning() {
        QFETCH(QString, text);
        QRawFont font = QRawFont::fromFont(window_.control(ControlId::PaletteLabel)->font());
        const QList<quint32> glyphs = font.glyphIndexesForString(text);
        bool kerned = false;
        for (int size = 6; size <= 40; ++size) {
            font.setPixelSize(size);
            const QList<QPointF> expected = font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
            QCOMPARE(kernedAdvances(font, glyphs), expected);
            kerned |= expected != font.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances);
        }
        if (text != "Palette number:") QVERIFY(kerned);
    }
};

QTEST_MAIN(LookTest)
#include "look_test.moc"
