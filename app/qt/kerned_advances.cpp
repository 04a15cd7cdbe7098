#include "kerned_advances.h"

#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <optional>

namespace {
// Qt's glyph metrics are fixed-point numbers with 6 fraction bits; the
// kerning below is computed in them, rounded as Qt rounds, so that the
// advances come out bit for bit the same.
using Fixed = std::int64_t;
constexpr Fixed kOne = 64;

// A quotient of two fixed-point numbers, rounded to the nearest 1/64.
Fixed divide(Fixed a, Fixed b) {
    if (b == 0) return 0x7FFFFFFF;
    const bool negative = (a < 0) != (b < 0);
    const Fixed magnitude = ((qAbs(a) << 6) + (qAbs(b) >> 1)) / qAbs(b);
    return negative ? -magnitude : magnitude;
}

// A fixed-point number rounded to a whole pixel.
Fixed roundToPixel(Fixed value) { return (value + 32) & -kOne; }

class KernTable {
public:
    explicit KernTable(QByteArray table) : table_(std::move(table)) {}

    // The kerning of the pair in font units, from the first horizontal
    // subtable of pairs that lists it; nothing for a pair without kerning.
    std::optional<int> kerning(quint32 left, quint32 right) const {
        if (read16(0) != 0) return std::nullopt;  // version 0 only, as Qt reads it
        const quint32 key = left << 16 | right;
        const int tables = read16(2);
        qsizetype offset = 4;
        for (int i = 0; i < tables && fits(offset, 6); ++i) {
            const int length = read16(offset + 2);
            // Qt reads subtables of version 0 whose coverage is 1: horizontal pairs.
            if (read16(offset) == 0 && read16(offset + 4) == 1 && fits(offset, length)) {
                const qsizetype pairsAt = offset + 6 + 8;
                const int pairs = read16(offset + 6);
                if (pairs * 6 + 8 > length - 6) return std::nullopt;  // where Qt stops reading
                if (const auto value = find(pairsAt, pairs, key)) return value;
            }
            offset += length;
        }
        return std::nullopt;
    }

private:
    bool fits(qsizetype offset, qsizetype size) const { return offset >= 0 && offset + size <= table_.size(); }
    int read16(qsizetype offset) const {
        return fits(offset, 2) ? qFromBigEndian<quint16>(table_.constData() + offset) : -1;
    }

    // The pairs are sorted by their key, left glyph in the upper half.
    std::optional<int> find(qsizetype pairsAt, int count, quint32 key) const {
        int low = 0;
        int high = count - 1;
        while (low <= high) {
            const int middle = low + (high - low) / 2;
            const char* pair = table_.constData() + pairsAt + 6 * qsizetype(middle);
            const quint32 at = qFromBigEndian<quint32>(pair);
            if (at == key) return qFromBigEndian<qint16>(pair + 4);
            if (at < key)
                low = middle + 1;
            else
                high = middle - 1;
        }
        return std::nullopt;
    }

    QByteArray table_;
};
}  // namespace

QList<QPointF> kernedAdvances(const QRawFont& font, const QList<quint32>& glyphs) {
    QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::SeparateAdvances);
    const KernTable table(font.fontTable("kern"));
    const int pixels = qRound(font.pixelSize());
    if (glyphs.size() < 2 || pixels == 0 || font.unitsPerEm() <= 0) return advances;
    // Qt's kerning is in font units scaled to the pixel size. Hinted advances
    // are whole pixels, and so is their kerning; advances from the face's
    // design keep their fractions, and their kerning too.
    const Fixed scale = divide(Fixed(qRound(font.unitsPerEm())) * kOne, Fixed(pixels) * kOne);
    // Every advance is a whole number of 1/64 pixels.
    QList<Fixed> fixed;
    bool design = false;
    for (const QPointF& advance : advances) {
        fixed << qRound64(advance.x() * kOne);
        design |= fixed.last() % kOne != 0;
    }
    for (int i = 0; i + 1 < glyphs.size(); ++i)
        if (const auto units = table.kerning(glyphs[i], glyphs[i + 1])) {
            const Fixed kerning = divide(Fixed(*units) * kOne, scale);
            advances[i].setX(qreal(fixed[i] + (design ? kerning : roundToPixel(kerning))) / kOne);
        }
    return advances;
}
