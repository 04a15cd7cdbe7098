#pragma once

#include <QFrame>
#include <QImage>
#include <QPoint>

#include "picture_store.h"

// The picture's pixels as a Qt image, without copying them: valid as long as
// the picture is, with the same pixel words Qt paints from.
QImage imageOf(const Picture& picture);

// A picture control: shows the picture in one image slot at its natural size
// inside a 2-pixel sunken frame, always with the slot's current pixels.
class PictureView : public QFrame {
    Q_OBJECT
public:
    PictureView(const PictureStore& pictures, int slot, QWidget* parent);

    // Repaints the picture, which has new pixels; the frame stays as it is.
    void showNewPixels();

signals:
    // A left or right button went down at this picture pixel (which may lie
    // on the frame, outside the picture).
    void pressed(Qt::MouseButton button, QPoint picturePoint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The second press of a double click is a press like any other.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const PictureStore& pictures_;
    const int slot_;
};
