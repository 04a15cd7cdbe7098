#pragma once

#include <QGlyphRun>
#include <QLabel>

// A plain one-line label whose text is drawn fitted to its box: in the
// label's own font face, at the largest whole pixel size, up to the font's
// own, at which the text fits on one line.
//
// The smaller size comes from a QRawFont resized from the engine Qt already
// holds for the label's font. A QFont of another size would have the font
// database match the font through fontconfig and set up a second engine
// for it, a large part of start-up.
class FittedLabel : public QLabel {
    Q_OBJECT
public:
    FittedLabel(const QString& text, QWidget* parent);

    // The text as drawn, its glyphs placed along a baseline at y = 0.
    QGlyphRun fittedText() {
        fit();
        return fitted_;
    }
    // Where the text's baseline starts, in the label's coordinates.
    QPointF baselineOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Lays the text out again if the text, the font or the box changed.
    void fit();

    QGlyphRun fitted_;
    QString fittedFor_;
    QFont fittedFont_;
    QSize fittedBox_;
};
