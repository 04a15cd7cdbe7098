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
    // Wraps the store's pixels without copying them. Drawn into the logical
    // rectangle with the painter's default nearest-pixel scaling, so on a
    // high-density screen each picture pixel becomes a block of one colour.
    const QImage image = imageOf(*picture);
    painter.drawImage(QRect(contentsRect().topLeft(), image.size()), image);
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
