#pragma once

#include <QRect>

class QWidget;

// The top-level window's outer rectangle, frame included, as the user sees
// it, in Qt's screen coordinates.
QRect outerFrame(const QWidget& window);
