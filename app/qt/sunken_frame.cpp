#include "sunken_frame.h"

#include <QPainter>

void drawSunkenFrame(QPainter& painter, const QRect& rect, const QPalette& palette) {
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    if (w < 2 || h < 2) return;
    // Each ring is one logical pixel wide, so on a scaled screen it grows
    // with the scale. The painter rounds each edge of a filled rectangle to
    // the nearest device pixel, as it rounds the edges of the widget's own
    // area and of the picture inside: together they cover every device pixel.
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
}
