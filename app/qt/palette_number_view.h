#pragma once

#include <QLabel>

// The framed label that shows the palette number. To assistive technology it
// is read-only text named by the number it shows (control_accessibility.h), so
// every change of the number is a change of that name.
class PaletteNumberView : public QLabel {
    Q_OBJECT
public:
    explicit PaletteNumberView(QWidget* parent);
    // QLabel tells assistive technology of the new name itself.
    void showNumber(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
};
