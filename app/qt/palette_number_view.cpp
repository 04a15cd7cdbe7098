#include "palette_number_view.h"

PaletteNumberView::PaletteNumberView(QWidget* parent) : QLabel(parent) {}

void PaletteNumberView::showNumber(const QString& text) { setText(text); }
