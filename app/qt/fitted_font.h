#pragma once

#include <QFont>
#include <QSize>
#include <QStringList>

// The font itself when every text fits the box on one line; otherwise the
// same font made smaller, in half points, in proportion to how far the widest
// text overflows, so that they all do.
QFont fittedFont(const QFont& font, const QStringList& texts, QSize box);

// Whether the text, drawn in this font, lies whole inside the box.
bool textFits(const QFont& font, const QString& text, QSize box);
