#pragma once

#include <QList>
#include <QPointF>
#include <QRawFont>

// The advances of the glyphs with each one's kerning against the next, the
// same as QRawFont::advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances)
// gives for a face whose kerning is a 'kern' table, as Qt's text layout
// places them. Only the pairs of these glyphs are looked up: Qt loads and
// sorts every pair of the face for its first kerned text at a size, which
// for a face with thousands of pairs costs more than the rest of the layout.
QList<QPointF> kernedAdvances(const QRawFont& font, const QList<quint32>& glyphs);
