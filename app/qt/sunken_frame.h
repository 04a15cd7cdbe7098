#pragma once

#include <QPalette>
#include <QRect>

class QPainter;

// The 2-pixel sunken frame Qt's styles draw for a QFrame::WinPanel, the same
// pixels in the palette's dark, light, shadow and midlight colours, drawn as
// eight filled lines. The style draws them as pen strokes by way of its
// control dispatch, at several times the cost.
void drawSunkenFrame(QPainter& painter, const QRect& rect, const QPalette& palette);
