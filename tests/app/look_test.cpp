#include <QBackingStore>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <vector>

#include "editor_window.h"
#include "fitted_font.h"
#include "kerned_advances.h"

Q_DECLARE_METATYPE(ControlId)

namespace {
// Never drawn by either side, so it marks the pixels a widget leaves alone.
const QColor kUntouched(255, 0, 255);
constexpr int kFrameWidth = 2;

// What the widget itself paints, without any background, at the given scale.
QImage paintedBy(QWidget* widget, qreal scale) {
    QImage image(widget->size() * scale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(kUntouched);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The logical pixel each device pixel of a span belongs to, for a span that
// starts at logical `offset` in its window: logical pixel i covers the device
// pixels from qRound(scale * (offset + i)) up to the next one's start.
std::vector<int> logicalPixels(int offset, int length, qreal scale) {
    std::vector<int> owner;
    const int first = qRound(scale * offset);
    for (int i = 0; i < length; ++i)
        for (int d = qRound(scale * (offset + i)); d < qRound(scale * (offset + i + 1)); ++d) {
            if (d - first == static_cast<int>(owner.size())) owner.push_back(i);
        }
    return owner;
}

// A drawing made at scale 1 as a widget at `offset` in its window shows on a
// screen of this scale when each logical pixel covers its device pixels.
QImage onDeviceGrid(const QImage& logical, QPoint offset, qreal scale) {
    const std::vector<int> columns = logicalPixels(offset.x(), logical.width(), scale);
    const std::vector<int> rows = logicalPixels(offset.y(), logical.height(), scale);
    QImage device(static_cast<int>(columns.size()), static_cast<int>(rows.size()), logical.format());
    device.setDevicePixelRatio(scale);
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x)
            device.setPixel(x, y,
                            logical.pixel(columns[static_cast<std::size_t>(x)], rows[static_cast<std::size_t>(y)]));
    return device;
}

// Keeps the device pixels of the logical ring `width` wide along the edges
// of a widget at `offset` (inside = false), or all the others (inside = true).
QImage ringOf(QImage image, QSize logicalSize, QPoint offset, qreal scale, bool inside = false) {
    const std::vector<int> columns = logicalPixels(offset.x(), logicalSize.width(), scale);
    const std::vector<int> rows = logicalPixels(offset.y(), logicalSize.height(), scale);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int column = columns.at(static_cast<std::size_t>(x));
            const int row = rows.at(static_cast<std::size_t>(y));
            const bool onRing = column < kFrameWidth || row < kFrameWidth ||
                                column >= logicalSize.width() - kFrameWidth ||
                                row >= logicalSize.height() - kFrameWidth;
            if (onRing == inside) image.setPixel(x, y, kUntouched.rgba());
        }
    return image;
}

QImage ringOf(const QImage& image, QSize logicalSize, qreal scale) {
    return ringOf(image, logicalSize, QPoint(), scale);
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

// The sunken frame as Qt's own QFrame draws it, in the control's colours and
// size, at scale 1 whatever the screen's. Drawn straight into an image: a
// widget's render() would ask the widget's screen for the scale.
class QtsFrame : public QFrame {
public:
    explicit QtsFrame(const QWidget& control) {
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        setPalette(control.palette());
        setFixedSize(control.size());
    }
    QImage atScaleOne() {
        QImage image(size(), QImage::Format_ARGB32);
        image.fill(kUntouched);
        QPainter painter(&image);
        drawFrame(&painter);
        return image;
    }
};

void addFramedControls() {
    QTest::addColumn<ControlId>("id");
    QTest::newRow("sheet") << ControlId::SheetView;
    QTest::newRow("left swatch") << ControlId::LeftSwatchView;
    QTest::newRow("right swatch") << ControlId::RightSwatchView;
    QTest::newRow("palette number") << ControlId::PaletteNumberView;
}
}  // namespace

// The window draws some controls itself, to start faster: the sunken frames
// as filled lines and the palette label's text from a resized raw font.
// Each must give exactly the pixels Qt's own widgets give at scale 1; on a
// scaled screen (1.25, 1.5, 1.75 and 2 in the scaled runs) each logical
// pixel of that drawing covers the device pixels from its rounded left and
// top edges to the next one's, so the frame and the picture inside it
// cover every device pixel of the control.
class LookTest : public QObject {
    Q_OBJECT

private:
    EditorWindow window_;
    qreal scale_ = 1;

    // The window as its backing store holds it after every widget in it
    // painted anew, every pixel first set to a colour the window never uses:
    // a pixel nothing painted keeps it. The store's image is at hand only
    // between beginPaint and endPaint.
    QImage repaintedWindow() {
        QBackingStore* store = window_.backingStore();
        const QRegion whole(QRect(QPoint(), window_.size()));
        store->beginPaint(whole);
        if (auto* image = dynamic_cast<QImage*>(store->paintDevice())) image->fill(kUntouched);
        store->endPaint();
        window_.update();
        for (QWidget* widget : window_.findChildren<QWidget*>()) widget->update();
        QCoreApplication::processEvents();
        store->beginPaint(whole);
        const auto* image = dynamic_cast<QImage*>(store->paintDevice());
        const QImage painted = image ? image->convertToFormat(QImage::Format_ARGB32) : QImage();
        store->endPaint();
        return painted;
    }

    QPoint offsetInWindow(QWidget* control) const { return control->mapTo(&window_, QPoint()); }

private slots:
    void initTestCase() {
        window_.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window_));
        scale_ = window_.devicePixelRatio();
    }

    void framesAreTheStylesWinPanel_data() { addFramedControls(); }
    void framesAreTheStylesWinPanel() {
        QFETCH(ControlId, id);
        QWidget* control = window_.control(id);
        const QImage qts = QtsFrame(*control).atScaleOne();
        QCOMPARE(ringOf(paintedBy(control, 1), control->size(), 1), ringOf(qts, control->size(), 1));
        QCOMPARE(ringOf(paintedBy(control, scale_), control->size(), scale_),
                 ringOf(onDeviceGrid(qts, QPoint(), scale_), control->size(), scale_));
    }

    // In the window, at each control's own place, whose device edges need
    // not be whole numbers of logical pixels apart.
    void windowLeavesNoDevicePixelUnpainted() {
        const QImage painted = repaintedWindow();
        QVERIFY(!painted.isNull());
        QCOMPARE(painted.devicePixelRatio(), scale_);
        for (const ControlId id : {ControlId::SheetView, ControlId::LeftSwatchView, ControlId::RightSwatchView,
                                   ControlId::PaletteNumberView}) {
            QWidget* control = window_.control(id);
            const QPoint offset = offsetInWindow(control);
            const QRect device(QPoint(qRound(scale_ * offset.x()), qRound(scale_ * offset.y())),
                               QPoint(qRound(scale_ * (offset.x() + control->width())) - 1,
                                      qRound(scale_ * (offset.y() + control->height())) - 1));
            const QImage shown = painted.copy(device);
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixelColor(x, y) == kUntouched)
                        QFAIL(qPrintable(QString("%1: device pixel (%2, %3) of the control is unpainted")
                                             .arg(control->accessibleName())
                                             .arg(x)
                                             .arg(y)));
            // The frame is Qt's and the picture the control's own at scale
            // 1, each logical pixel on its rounded device pixels.
            const QImage expected = onDeviceGrid(QtsFrame(*control).atScaleOne(), offset, scale_);
            const QImage own = onDeviceGrid(paintedBy(control, 1), offset, scale_);
            QImage shownRing = ringOf(shown, control->size(), offset, scale_);
            shownRing.setDevicePixelRatio(scale_);
            QCOMPARE(shownRing, ringOf(expected, control->size(), offset, scale_));
            // Text is drawn at the screen's resolution; at a fractional scale
            // a picture's blocks are one or two device pixels wide as Qt's
            // scaling spreads them, not always where the rounding above puts
            // them (covered above all the same).
            const bool wholeScale = qFuzzyCompare(scale_, qreal(qRound(scale_)));
            if (id != ControlId::PaletteNumberView && wholeScale) {
                QImage shownPicture = ringOf(shown, control->size(), offset, scale_, true);
                shownPicture.setDevicePixelRatio(scale_);
                QCOMPARE(shownPicture, ringOf(own, control->size(), offset, scale_, true));
            }
        }
    }

    void paletteNumberIsQtsFramedLabel() {
        auto* control = static_cast<QLabel*>(window_.control(ControlId::PaletteNumberView));
        for (const int number : {1, 9, 16}) {
            control->setText(QString::number(number));
            QLabel reference(QString::number(number));
            likeTheWindowsLabels(reference, *control);
            reference.setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
            reference.setFont(control->font());
            // The frame is compared above.
            const bool inside = true;
            QCOMPARE(ringOf(paintedBy(control, scale_), control->size(), QPoint(), scale_, inside),
                     ringOf(paintedBy(&reference, scale_), control->size(), QPoint(), scale_, inside));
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
    // advance must be Qt's own, at every size the label may take, under the
    // light hinting that keeps the face's design advances and under full
    // hinting, whose advances and kerning Qt rounds to whole pixels; the
    // desktop chooses which. "AVAT" and "To" are kerned in any face with
    // kerning, so the check cannot pass for want of pairs.
    void kerningIsQtsKerning_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QFont::HintingPreference>("hinting");
        QTest::addColumn<bool>("wholePixels");
        const struct {
            const char* name;
            const char* text;
            QFont::HintingPreference hinting;
            bool wholePixels;
        } rows[] = {
            {"the label, light hinting", "Palette number:", QFont::PreferVerticalHinting, false},
            {"kerned pairs, light hinting", "AVATAR To WAVE, Ty. LT yA", QFont::PreferVerticalHinting, false},
            {"the label, full hinting", "Palette number:", QFont::PreferFullHinting, true},
            {"kerned pairs, full hinting", "AVATAR To WAVE, Ty. LT yA", QFont::PreferFullHinting, true},
        };
        for (const auto& row : rows) QTest::newRow(row.name) << QString(row.text) << row.hinting << row.wholePixels;
    }
    void kerningIsQtsKerning() {
        QFETCH(QString, text);
        QFETCH(QFont::HintingPreference, hinting);
        QFETCH(bool, wholePixels);
        QFont labelFont = window_.control(ControlId::PaletteLabel)->font();
        labelFont.setHintingPreference(hinting);
        QRawFont font = QRawFont::fromFont(labelFont);
        const QList<quint32> glyphs = font.glyphIndexesForString(text);
        bool kerned = false;
        bool fractions = false;
        for (int size = 6; size <= 40; ++size) {
            font.setPixelSize(size);
            const QList<QPointF> separate = font.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances);
            const QList<QPointF> expected = font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
            QCOMPARE(kernedAdvances(font, glyphs), expected);
            kerned |= expected != separate;
            fractions |= std::any_of(separate.begin(), separate.end(),
                                     [](QPointF advance) { return advance.x() != std::round(advance.x()); });
        }
        // The row takes the branch it is meant for.
        QCOMPARE(fractions, !wholePixels);
        if (!text.startsWith("Palette")) QVERIFY(kerned);
    }
};

QTEST_MAIN(LookTest)
#include "look_test.moc"
