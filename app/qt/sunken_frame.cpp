#include "sunken_frame.h"

#include <QPaintDevice>
#include <QPainter>

void drawSunkenFrame(QPainter& painter, const QRect& rect, const QPalette& palette) {
    int x = rect.x();
    int y = rect.y();
    int w = rect.width();
    int h = rect.height();
    if (w < 2 || h < 2) return;
    // Like the style, on a high-density screen the lines are one device
    // pixel wide, along the outer edge of the frame's box.
    const qreal ratio = painter.device()->devicePixelRatio();
    painter.save();
    if (!qFuzzyCompare(ratio, qreal(1))) {
        painter.scale(1 / ratio, 1 / ratio);
        x = qRound(ratio * x);
        y = qRound(ratio * y);
        w = static_cast<int>(ratio * w);
        h = static_cast<int>(ratio * h);
    }
    // Outer ring: dark along the top and left, light along the bottom and right.
    painter.fillRect(x, y, w - 1, 1, palette.dark());
    painter.fillRect(x, y + 1, 1, h - 2, palette.dark());
    painter.fillRect(x, y + h - 1, w, 1, palette.light());
    painter.fillRect(x + w - 1, y, 1, h - 1, palette.light());
    // Inner ring: shadow along the top and left, midlight along the bottom and right.
    if (w > 4 && h > 4) {
        painter.fillRect(x + 1, y + 1, w - 3, 1, palette.shadow());
        painter.fillRect(x + 1, y + 2, 1, h - 4, palette.shadow());
        painter.fillRect(x + 1, y + h - 2, w - 2, 1, palette.midlight());
        painter.fillRect(x + w - 2, y + 1, 1, h - 3, palette.midlight());
    }
    painter.restore();
}
