#include "fitted_label.h"

#include "kerned_advances.h"

#include <QPainter>
#include <QRawFont>
#include <QStyleOption>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {
// Below this no text is legible anyway.
constexpr int kSmallestPixelSize = 6;
// Kerning rarely narrows a text by more than this.
constexpr qreal kCloseToTheEdge = 1.03;

// The text's extent in the raw font, glyphs placed by their kerned advances
// as Qt's text layout places them: the advance, or the ink where a glyph
// reaches past it.
struct Extent {
    QList<QPointF> positions;
    qreal width = 0;
    qreal height = 0;
};

Extent extentOf(const QRawFont& font, const QList<quint32>& glyphs) {
    Extent extent;
    const QList<QPointF> advances = kernedAdvances(font, glyphs);
    QPointF at;
    for (int i = 0; i < glyphs.size(); ++i) {
        extent.positions << at;
        extent.width = std::max(extent.width, at.x() + font.boundingRect(glyphs[i]).right());
        at += advances[i];
    }
    extent.width = std::max(extent.width, at.x());
    extent.height = font.ascent() + font.descent();
    return extent;
}

bool fits(const Extent& extent, QSize box) {
    return std::ceil(extent.width) <= box.width() && std::ceil(extent.height) <= box.height();
}

// The text's advance per pixel of font size, from the face's table of
// horizontal metrics, without kerning: an estimate that loads no glyph,
// where measuring at a size loads and hints every glyph. 0 for a face
// without the table.
qreal advancePerPixel(const QRawFont& font, const QList<quint32>& glyphs) {
    const QByteArray hhea = font.fontTable("hhea");
    const QByteArray hmtx = font.fontTable("hmtx");
    constexpr int kLongMetricsCount = 34;  // offset in hhea
    if (hhea.size() < kLongMetricsCount + 2 || font.unitsPerEm() <= 0) return 0;
    const int longMetrics = qFromBigEndian<quint16>(hhea.constData() + kLongMetricsCount);
    if (longMetrics == 0 || hmtx.size() < 4 * longMetrics) return 0;
    qreal units = 0;
    for (const quint32 glyph : glyphs)
        units += qFromBigEndian<quint16>(hmtx.constData() + 4 * std::min<qsizetype>(glyph, longMetrics - 1));
    return units / font.unitsPerEm();
}

// The largest whole pixel size, up to the font's, that the estimate allows.
int estimatedSize(const QRawFont& font, qreal perPixel, QSize box) {
    const int largest = static_cast<int>(font.pixelSize());
    const qreal heightPerPixel = (font.ascent() + font.descent()) / std::max<qreal>(1, font.pixelSize());
    if (perPixel <= 0 || heightPerPixel <= 0) return largest;
    return std::clamp(static_cast<int>(std::min(box.width() / perPixel, box.height() / heightPerPixel)),
                      kSmallestPixelSize, largest);
}
}  // namespace

FittedLabel::FittedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setText(text);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setMargin(0);
    setIndent(0);
}

void FittedLabel::fit() {
    const QSize box = contentsRect().size();
    if (!fitted_.isEmpty() && fittedFor_ == text() && fittedFont_ == font() && fittedBox_ == box) return;
    fittedFor_ = text();
    fittedFont_ = font();
    fittedBox_ = box;
    QRawFont font = QRawFont::fromFont(this->font());
    const QList<quint32> glyphs = font.glyphIndexesForString(text());
    const int largest = static_cast<int>(font.pixelSize());
    // Measured at the estimated size; kerning and the glyphs' ink may make the
    // text a little narrower or wider than the estimate, so a size up or
    // down is measured where the estimate is close to the edge or too high.
    const qreal perPixel = advancePerPixel(font, glyphs);
    int size = estimatedSize(font, perPixel, box);
    font.setPixelSize(size);
    Extent extent = extentOf(font, glyphs);
    if (fits(extent, box) && size < largest && (size + 1) * perPixel <= box.width() * kCloseToTheEdge) {
        QRawFont larger = font;
        larger.setPixelSize(size + 1);
        const Extent largerExtent = extentOf(larger, glyphs);
        if (fits(largerExtent, box)) {
            font = larger;
            extent = largerExtent;
        }
    }
    while (!fits(extent, box) && size > kSmallestPixelSize) {
        font.setPixelSize(--size);
        extent = extentOf(font, glyphs);
    }
    fitted_ = QGlyphRun();
    fitted_.setRawFont(font);
    fitted_.setGlyphIndexes(glyphs);
    fitted_.setPositions(extent.positions);
}

QPointF FittedLabel::baselineOrigin() const {
    // Vertically centred as Qt centres a line of text: the line's ascent and
    // descent in the middle of the box.
    const QRawFont font = fitted_.rawFont();
    const QRect box = contentsRect();
    return QPointF(box.left(), box.top() + (box.height() - (font.ascent() + font.descent())) / 2 + font.ascent());
}

void FittedLabel::paintEvent(QPaintEvent*) {
    fit();
    // The colour a label's text takes in the widget's current state.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    painter.setPen(option.palette.color(foregroundRole()));
    painter.drawGlyphRun(baselineOrigin(), fitted_);
}
