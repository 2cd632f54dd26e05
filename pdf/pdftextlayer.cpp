#include "pdf/pdftextlayer.h"

#include <QList>
#include <QMap>
#include <QRawFont>
#include <QRegularExpression>

#include <algorithm>

namespace {

// CJK Radicals Supplement and Kangxi Radicals, one run of code points.
constexpr char32_t RadicalsFirst = 0x2E80;
constexpr char32_t RadicalsLast = 0x2FDF;
// CJK Unified Ideographs, where every radical's ideograph lies.
constexpr char32_t IdeographsFirst = 0x4E00;
constexpr char32_t IdeographsLast = 0x9FFF;
// PostScript's CMap rules allow at most 100 entries between begin and end.
constexpr int EntriesPerBlock = 100;

QString fromUcs4(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// A ToUnicode map as glyph codes and the text each stands for.
using GlyphTexts = QMap<uint, QString>;

bool isHex(const QByteArray& token)
{
    return token.size() >= 2 && token.startsWith('<') && token.endsWith('>');
}

QByteArray hexDigits(const QByteArray& token)
{
    return token.mid(1, token.size() - 2).simplified().replace(' ', QByteArray());
}

uint glyphCode(const QByteArray& token)
{
    return hexDigits(token).toUInt(nullptr, 16);
}

// Text in a ToUnicode map is UTF-16, big-endian, in hex.
QString text(const QByteArray& token)
{
    const QByteArray bytes = QByteArray::fromHex(hexDigits(token));
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t((uchar(bytes[i]) << 8) | uchar(bytes[i + 1])));
    return text;
}

QByteArray hex(const QString& text)
{
    QByteArray hex;
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex;
}

QList<QByteArray> tokens(const QByteArray& cmap)
{
    static const QRegularExpression token(QStringLiteral(R"(<[0-9A-Fa-f\s]*>|\[|\]|[^\s<>\[\]]+)"));
    QList<QByteArray> found;
    for (auto it = token.globalMatch(QString::fromLatin1(cmap)); it.hasNext();)
        found << it.next().captured().toLatin1();
    return found;
}

// The bfchar and bfrange entries of a map; false on anything else between
// their begin and end.
bool readEntries(const QByteArray& cmap, GlyphTexts* glyphs)
{
    const QList<QByteArray> t = tokens(cmap);
    const auto hexAt = [&t](qsizetype i) { return i < t.size() && isHex(t[i]); };
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == "beginbfchar") {
            for (++i; i < t.size() && t[i] != "endbfchar"; i += 2) {
                if (!hexAt(i) || !hexAt(i + 1))
                    return false;
                glyphs->insert(glyphCode(t[i]), text(t[i + 1]));
            }
        } else if (t[i] == "beginbfrange") {
            for (++i; i < t.size() && t[i] != "endbfrange";) {
                if (!hexAt(i) || !hexAt(i + 1) || i + 2 >= t.size())
                    return false;
                const uint first = glyphCode(t[i]);
                const uint last = glyphCode(t[i + 1]);
                i += 2;
                if (t[i] == "[") {
                    for (uint g = first; g <= last; ++g)
                        if (hexAt(++i))
                            glyphs->insert(g, text(t[i]));
                        else
                            return false;
                    if (++i >= t.size() || t[i] != "]")
                        return false;
                    ++i;
                } else {
                    if (!hexAt(i))
                        return false;
                    // A run of consecutive glyphs for consecutive text: the
                    // last UTF-16 unit counts up.
                    QString run = text(t[i++]);
                    if (run.isEmpty())
                        return false;
                    for (uint g = first; g <= last; ++g) {
                        glyphs->insert(g, run);
                        run.back() = QChar(char16_t(run.back().unicode() + 1));
                    }
                }
            }
        }
    }
    return true;
}

QByteArray entryBlocks(const GlyphTexts& glyphs)
{
    QByteArray blocks;
    for (auto it = glyphs.cbegin(); it != glyphs.cend();) {
        QByteArray block;
        int count = 0;
        for (; it != glyphs.cend() && count < EntriesPerBlock; ++it, ++count)
            block += '<' + QByteArray::number(it.key(), 16).rightJustified(4, '0').toUpper() + "> <" + hex(it.value())
                + ">\n";
        blocks += QByteArray::number(count) + " beginbfchar\n" + block + "endbfchar\n";
    }
    return blocks;
}

// One object of the file: its number and where its bytes lie.
struct PdfObject {
    int number = 0;
    QByteArray generation;
    qsizetype offset = 0;
    qsizetype end = 0;
};

// A file written at one go has one cross-reference table, found through the
// startxref at its end: a line for every object number, offset, generation
// and whether it is in use; the trailer follows it.
struct CrossReference {
    qsizetype at = 0;
    qsizetype trailerAt = 0;
    qsizetype startxrefAt = 0;
    QList<QByteArray> entries;
    // In use, in the order of the file.
    QList<PdfObject> objects;
};

bool readCrossReference(const QByteArray& pdf, CrossReference* xref, QString* why)
{
    xref->startxrefAt = pdf.lastIndexOf("startxref");
    bool ok = false;
    xref->at = pdf.mid(xref->startxrefAt + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    xref->trailerAt = pdf.indexOf("trailer", xref->at);
    if (xref->startxrefAt < 0 || !ok || !pdf.mid(xref->at).startsWith("xref") || xref->trailerAt < 0) {
        *why = QStringLiteral("no cross-reference table");
        return false;
    }
    const QList<QByteArray> lines = pdf.mid(xref->at, xref->trailerAt - xref->at).trimmed().split('\n');
    const QList<QByteArray> section = lines.value(1).simplified().split(' ');
    if (section.size() != 2 || section[0] != "0" || lines.size() != section[1].toInt() + 2) {
        *why = QStringLiteral("a cross-reference table of more than one section");
        return false;
    }
    for (qsizetype n = 0; n + 2 < lines.size(); ++n) {
        const QList<QByteArray> entry = lines[n + 2].simplified().split(' ');
        if (entry.size() != 3) {
            *why = QStringLiteral("a cross-reference line that is not offset, generation, kind");
            return false;
        }
        xref->entries << lines[n + 2].simplified();
        if (n > 0 && entry[2] == "n")
            xref->objects.append({int(n), entry[1], qsizetype(entry[0].toLongLong()), 0});
    }
    std::sort(xref->objects.begin(), xref->objects.end(),
        [](const PdfObject& a, const PdfObject& b) { return a.offset < b.offset; });
    for (qsizetype i = 0; i < xref->objects.size(); ++i) {
        PdfObject& object = xref->objects[i];
        object.end = i + 1 < xref->objects.size() ? xref->objects[i + 1].offset : xref->at;
        if (!pdf.mid(object.offset).startsWith(QByteArray::number(object.number) + ' ')) {
            *why = QStringLiteral("object %1 is not where the table says").arg(object.number);
            return false;
        }
    }
    if (xref->objects.isEmpty())
        *why = QStringLiteral("no objects");
    return !xref->objects.isEmpty();
}

// The file again with some objects replaced, every offset in its table
// counted anew; the trailer stays as it was.
QByteArray rebuilt(const QByteArray& pdf, const CrossReference& xref, const QHash<int, QByteArray>& replacements)
{
    QByteArray out = pdf.left(xref.objects.first().offset);
    QList<QByteArray> entries = xref.entries;
    for (const PdfObject& object : xref.objects) {
        entries[object.number] = QByteArray::number(out.size()).rightJustified(10, '0') + ' ' + object.generation + " n";
        out += replacements.value(object.number, pdf.mid(object.offset, object.end - object.offset));
    }
    const qsizetype xrefAt = out.size();
    out += "xref\n0 " + QByteArray::number(entries.size()) + '\n';
    for (const QByteArray& entry : entries)
        out += entry + " \n";
    out += pdf.mid(xref.trailerAt, xref.startxrefAt - xref.trailerAt);
    out += "startxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return out;
}

// The object numbers the fonts name as their ToUnicode maps.
QList<int> toUnicodeObjects(const QByteArray& pdf)
{
    static const QRegularExpression reference(QStringLiteral(R"(/ToUnicode\s+(\d+)\s+0\s+R)"));
    QList<int> numbers;
    for (auto it = reference.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
        numbers << it.next().captured(1).toInt();
    return numbers;
}

} // namespace

PdfTextLayer::PdfTextLayer(const QRawFont& face)
{
    // Unicode's own answer where it has one: every Kangxi radical and two of
    // the supplement decompose (NFKC) to their ideograph.
    QList<char32_t> undecided;
    for (char32_t r = RadicalsFirst; r <= RadicalsLast; ++r) {
        const QList<uint> decomposed = fromUcs4(r).normalized(QString::NormalizationForm_KC).toUcs4();
        if (decomposed.size() == 1 && decomposed[0] != r)
            m_ideographs.insert(r, decomposed[0]);
        else
            undecided << r;
    }
    // The rest of the supplement have none; what the reader saw printed is
    // the ideograph the face draws with the radical's own glyph.
    QString ideographs;
    for (char32_t c = IdeographsFirst; c <= IdeographsLast; ++c)
        ideographs += QChar(char16_t(c));
    const QList<quint32> glyphs = face.glyphIndexesForString(ideographs);
    QHash<quint32, char32_t> ideographOfGlyph;
    for (qsizetype i = glyphs.size() - 1; i >= 0; --i)
        if (glyphs[i] != 0)
            ideographOfGlyph.insert(glyphs[i], char32_t(IdeographsFirst + i));
    for (const char32_t r : undecided) {
        const quint32 glyph = face.glyphIndexesForString(fromUcs4(r)).value(0);
        if (glyph != 0 && ideographOfGlyph.contains(glyph))
            m_ideographs.insert(r, ideographOfGlyph.value(glyph));
    }
}

char32_t PdfTextLayer::readAs(char32_t c) const
{
    return m_ideographs.value(c, c);
}

QByteArray PdfTextLayer::mendedMap(const QByteArray& cmap, bool* changed) const
{
    *changed = false;
    const QByteArray codespaceEnd = "endcodespacerange\n";
    const qsizetype entriesStart = cmap.indexOf(codespaceEnd);
    const qsizetype entriesEnd = cmap.indexOf("endcmap");
    GlyphTexts glyphs;
    if (entriesStart < 0 || entriesEnd < entriesStart || !readEntries(cmap, &glyphs))
        return QByteArray();
    for (QString& text : glyphs) {
        QString read;
        for (const uint c : text.toUcs4())
            read += fromUcs4(readAs(c));
        *changed = *changed || read != text;
        text = read;
    }
    return cmap.left(entriesStart + codespaceEnd.size()) + entryBlocks(glyphs) + cmap.mid(entriesEnd);
}

bool PdfTextLayer::mendedObject(const QByteArray& bytes, int number, QByteArray* mended, QString* why) const
{
    static const QRegularExpression length(QStringLiteral(R"(/Length\s+(\d+)\s*>>)"));
    const qsizetype streamAt = bytes.indexOf("stream\n");
    const QByteArray dictionary = bytes.left(streamAt);
    const QRegularExpressionMatch size = length.match(QString::fromLatin1(dictionary));
    if (streamAt < 0 || !size.hasMatch() || dictionary.contains("/Filter")) {
        *why = QStringLiteral("ToUnicode map %1 is not a plain stream").arg(number);
        return false;
    }
    bool changed = false;
    const QByteArray cmap = mendedMap(bytes.mid(streamAt + 7, size.captured(1).toLongLong()), &changed);
    if (cmap.isEmpty()) {
        *why = QStringLiteral("ToUnicode map %1 cannot be read").arg(number);
        return false;
    }
    if (changed)
        *mended = bytes.left(bytes.indexOf("obj")) + "obj\n<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap
            + "\nendstream\nendobj\n";
    return true;
}

bool PdfTextLayer::mend(QByteArray* pdf, QString* error) const
{
    QString why;
    CrossReference xref;
    if (!readCrossReference(*pdf, &xref, &why)) {
        *error = QStringLiteral("cannot mend the text layer: ") + why;
        return false;
    }
    const QList<int> maps = toUnicodeObjects(*pdf);
    QHash<int, QByteArray> replacements;
    for (const PdfObject& object : xref.objects) {
        if (!maps.contains(object.number))
            continue;
        QByteArray mended;
        if (!mendedObject(pdf->mid(object.offset, object.end - object.offset), object.number, &mended, &why)) {
            *error = QStringLiteral("cannot mend the text layer: ") + why;
            return false;
        }
        if (!mended.isEmpty())
            replacements.insert(object.number, mended);
    }
    if (!replacements.isEmpty())
        *pdf = rebuilt(*pdf, xref, replacements);
    return true;
}
