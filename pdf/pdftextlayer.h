#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

class QRawFont;

// Mends the text layer of a PDF that Qt's PDF engine wrote, so that a reader
// copying or searching the guide gets the characters that are printed.
//
// The engine (Qt 6.4, QFontSubset::createToUnicodeMap) writes each font's
// ToUnicode map, the table that turns the glyphs on the page back into text,
// by walking the font's character map upwards from U+0000 and keeping, for
// every glyph, the first character that names it. Noto Sans CJK names one
// glyph both by a radical (U+2E80 … U+2FDF) and by the ideograph it looks
// like, and the radicals come first: 比 came back as ⽐ (U+2F50), 角 as ⻆
// (U+2EC6). This rewrites those maps, every radical read as its ideograph,
// and the cross-reference table after them, as the offsets move.
class PdfTextLayer {
public:
    // face: the font the guide is printed in; its own glyphs say which
    // ideograph a radical without a compatibility decomposition stands for.
    explicit PdfTextLayer(const QRawFont& face);

    // The character a reader is to get for c: c itself but for a radical.
    char32_t readAs(char32_t c) const;

    // Rewrites pdf in place. Leaves it untouched when no map names a radical;
    // false, saying why in *error, when it is not laid out as Qt writes one.
    bool mend(QByteArray* pdf, QString* error) const;

private:
    // The map with every radical read as its ideograph; empty when it
    // cannot be read.
    QByteArray mendedMap(const QByteArray& cmap, bool* changed) const;
    // Object number's bytes with its map mended, or nothing in *mended when
    // the map names no radical.
    bool mendedObject(const QByteArray& bytes, int number, QByteArray* mended, QString* why) const;

    QHash<char32_t, char32_t> m_ideographs;
};
