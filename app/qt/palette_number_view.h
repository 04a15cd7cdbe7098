#pragma once

#include <QLabel>

// The framed label that shows the palette number. To assistive technology it
// is the "Palette number" whose value is the number shown, and every change
// of the number is announced as a change of that value.
class PaletteNumberView : public QLabel {
    Q_OBJECT
public:
    explicit PaletteNumberView(QWidget* parent);
    void showNumber(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
};
