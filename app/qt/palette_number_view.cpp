#include "palette_number_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "sunken_frame.h"

PaletteNumberView::PaletteNumberView(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // 2 pixels wide, painted by paintEvent
}

void PaletteNumberView::showNumber(const QString& text) { setText(text); }

// What QLabel paints for a plain text, with the frame drawn as lines, and
// only when part of it needs painting: a new number repaints the text only.
void PaletteNumberView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (!contentsRect().contains(event->rect())) drawSunkenFrame(painter, frameRect(), palette());
    QStyleOption option;
    option.initFrom(this);
    const int flags = QStyle::visualAlignment(layoutDirection(), alignment()) |
                      (layoutDirection() == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    style()->drawItemText(&painter, contentsRect(), flags, option.palette, isEnabled(), text(), foregroundRole());
}
