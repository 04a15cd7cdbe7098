#include "fitted_font.h"

#include <QFontMetrics>
#include <algorithm>

namespace {
// Below this no text is legible anyway; it also ends the search.
constexpr double kSmallestPointSize = 5.0;
constexpr double kPointStep = 0.5;
}  // namespace

bool textFits(const QFont& font, const QString& text, QSize box) {
    const QFontMetrics metrics(font);
    // Glyphs may reach past their advance (italic overhang, side bearings).
    const int width = std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
    return width <= box.width() && metrics.height() <= box.height();
}

QFont fittedFont(const QFont& font, const QStringList& texts, QSize box) {
    QFont fitted = font;
    const auto allFit = [&] {
        return std::all_of(texts.begin(), texts.end(),
                           [&](const QString& text) { return textFits(fitted, text, box); });
    };
    while (!allFit() && fitted.pointSizeF() - kPointStep >= kSmallestPointSize)
        fitted.setPointSizeF(fitted.pointSizeF() - kPointStep);
    return fitted;
}
