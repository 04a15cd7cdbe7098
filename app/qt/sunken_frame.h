#pragma once

#include <QPalette>
#include <QRect>

class QPainter;

// The 2-pixel sunken frame Qt's styles draw for a QFrame::WinPanel, the same
// pixels in the palette's dark, light, shadow and midlight colours, drawn as
// eight filled lines. The style draws them as pen strokes by way of its
// control dispatch, at several times the cost, and on a scaled screen one
// device pixel wide, leaving the device pixels between frame and contents
// unpainted; these lines scale with the screen.
void drawSunkenFrame(QPainter& painter, const QRect& rect, const QPalette& palette);
