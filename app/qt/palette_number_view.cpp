#include "palette_number_view.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "pattern.h"
#include "sunken_frame.h"

namespace {

// A plain label is known to assistive technology by its name only; this one
// keeps its name and carries the number as its value and value text.
class PaletteNumberAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit PaletteNumberAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? label()->text() : QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return label()->text().toInt(); }
    void setCurrentValue(const QVariant&) override {}  // shown, never edited
    QVariant maximumValue() const override { return kLastPalette; }
    QVariant minimumValue() const override { return kFirstPalette; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QLabel* label() const { return static_cast<QLabel*>(widget()); }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (className != PaletteNumberView::staticMetaObject.className() || !object->isWidgetType()) return nullptr;
    return new PaletteNumberAccessible(static_cast<QLabel*>(object));
}

}  // namespace

PaletteNumberView::PaletteNumberView(QWidget* parent) : QLabel(parent) {
    static const bool factoryInstalled = (QAccessible::installFactory(accessibleFor), true);
    Q_UNUSED(factoryInstalled);
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // 2 pixels wide, painted by paintEvent
}

void PaletteNumberView::showNumber(const QString& text) {
    setText(text);
    QAccessibleValueChangeEvent event(this, text.toInt());
    QAccessible::updateAccessibility(&event);
}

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
