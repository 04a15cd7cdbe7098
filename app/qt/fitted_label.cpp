#include "fitted_label.h"

#include <QPainter>
#include <QRawFont>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace {
// Below this no text is legible anyway.
constexpr int kSmallestPixelSize = 6;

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
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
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
    Extent extent = extentOf(font, glyphs);
    if (!fits(extent, box)) {
        // Scaled once from the measurement at the font's size; text does not
        // shrink exactly in proportion, so a pixel less is tried after that.
        const qreal ratio = std::min(box.width() / std::max<qreal>(1, extent.width),
                                     box.height() / std::max<qreal>(1, extent.height));
        int size = std::max(kSmallestPixelSize, static_cast<int>(font.pixelSize() * ratio));
        for (;; --size) {
            font.setPixelSize(size);
            extent = extentOf(font, glyphs);
            if (size <= kSmallestPixelSize || fits(extent, box)) break;
        }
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
