#include "fitted_font.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace {
// Below this no text is legible anyway.
constexpr double kSmallestPointSize = 5.0;
constexpr double kPointStep = 0.5;

// Glyphs may reach past their advance (italic overhang, side bearings).
int textWidth(const QFontMetrics& metrics, const QString& text) {
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
}

// How much the font must shrink for every text to fit: 1 or more when they
// all fit already. Each size asked of the font database loads a font engine,
// so one measurement is scaled rather than sizes tried one after another.
double fitRatio(const QFont& font, const QStringList& texts, QSize box) {
    const QFontMetrics metrics(font);
    double ratio = double(box.height()) / std::max(1, metrics.height());
    for (const QString& text : texts)
        ratio = std::min(ratio, double(box.width()) / std::max(1, textWidth(metrics, text)));
    return ratio;
}

// Hinting rounds glyphs to whole pixels, so text does not shrink exactly in
// proportion: the size is rounded down to a half point, and one step more if
// the rounding alone changed nothing.
double shrunkSize(double pointSize, double ratio) {
    double size = std::floor(pointSize * ratio / kPointStep) * kPointStep;
    if (size >= pointSize) size = pointSize - kPointStep;
    return std::max(kSmallestPointSize, size);
}
}  // namespace

bool textFits(const QFont& font, const QString& text, QSize box) {
    const QFontMetrics metrics(font);
    return textWidth(metrics, text) <= box.width() && metrics.height() <= box.height();
}

QFont fittedFont(const QFont& font, const QStringList& texts, QSize box) {
    QFont fitted = font;
    // One measurement and one check at the scaled size are usually all; where
    // hinting makes the scaled text still too wide, it is scaled again.
    double ratio = fitRatio(fitted, texts, box);
    while (ratio < 1 && fitted.pointSizeF() > kSmallestPointSize) {
        fitted.setPointSizeF(shrunkSize(fitted.pointSizeF(), ratio));
        ratio = fitRatio(fitted, texts, box);
    }
    return fitted;
}
