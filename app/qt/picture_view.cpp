#include "picture_view.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "sunken_frame.h"

QImage imageOf(const Picture& picture) {
    return QImage(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width, picture.height,
                  static_cast<qsizetype>(sizeof(std::uint32_t)) * picture.width, QImage::Format_RGB32);
}

namespace {
// The rectangle whose device edges are those of `rect` rounded to the nearest
// device pixel, as the frame's edges and the widget's own are. Qt's scaling
// of an image rounds the target's corner and its size each on its own, which
// on a scaled screen can leave the last device row or column bare.
QRectF onWholeDevicePixels(const QPainter& painter, const QRect& rect) {
    const QTransform toDevice = painter.deviceTransform();
    const QRectF mapped = toDevice.mapRect(QRectF(rect));
    const QRectF rounded(QPointF(qRound(mapped.left()), qRound(mapped.top())),
                         QPointF(qRound(mapped.right()), qRound(mapped.bottom())));
    return toDevice.inverted().mapRect(rounded);
}
}  // namespace

PictureView::PictureView(const PictureStore& pictures, int slot, QWidget* parent)
    : QFrame(parent), pictures_(pictures), slot_(slot) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // 2 pixels wide, painted by paintEvent
    setFocusPolicy(Qt::NoFocus);
    // The frame and the picture cover every pixel, so nothing beneath needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const Picture* picture = pictures_.picture(slot_);
    const int frame = 2 * frameWidth();
    setFixedSize(picture ? picture->width + frame : frame, picture ? picture->height + frame : frame);
}

void PictureView::showNewPixels() { update(contentsRect()); }

void PictureView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // New pixels repaint the picture only; the frame is drawn when part of it needs painting.
    if (!contentsRect().contains(event->rect())) drawSunkenFrame(painter, frameRect(), palette());
    // Looked up on every paint: New replaces the sheet's picture with a new one.
    const Picture* picture = pictures_.picture(slot_);
    if (!picture) return;
    // Wraps the store's pixels without copying them. Drawn with the painter's
    // default nearest-pixel scaling, so on a scaled screen each picture pixel
    // becomes a block of one colour, and onto whole device pixels.
    const QImage image = imageOf(*picture);
    painter.drawImage(onWholeDevicePixels(painter, QRect(contentsRect().topLeft(), image.size())), image);
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    // Floor, not rounding: on a scaled screen a press in the right half of a
    // pixel still belongs to that pixel.
    const QPointF position = event->position();
    const QPoint origin = contentsRect().topLeft();
    emit pressed(button, QPoint(static_cast<int>(std::floor(position.x())) - origin.x(),
                                static_cast<int>(std::floor(position.y())) - origin.y()));
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
