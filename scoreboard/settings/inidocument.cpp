#include "scoreboard/settings/inidocument.h"

#include "scoreboard/settings/inivalue.h"

namespace {

const QByteArray utf8ByteOrderMark("\xEF\xBB\xBF");

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Names are ASCII in practice; anything else (a local 8-bit name) must match
// byte for byte rather than through some code page's idea of case.
bool sameName(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a.at(i)) != asciiLower(b.at(i)))
            return false;
    }
    return true;
}

std::optional<QByteArray> sectionNameOf(const QByteArray& line)
{
    const QByteArray text = trimIniBlanks(line);
    if (!text.startsWith('['))
        return std::nullopt;
    const qsizetype close = text.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimIniBlanks(text.mid(1, close - 1));
}

bool isComment(const QByteArray& line)
{
    const QByteArray text = trimIniBlanks(line);
    return text.startsWith(';') || text.startsWith('#');
}

bool isUtf16(const QByteArray& line)
{
    return line.startsWith("\xFF\xFE") || line.startsWith("\xFE\xFF");
}

// A key line is "name=value" with a non-empty name that is not a comment
// and not a section header.
std::optional<QByteArray> keyNameOf(const QByteArray& line)
{
    if (isComment(line) || sectionNameOf(line))
        return std::nullopt;
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    const QByteArray name = trimIniBlanks(line.left(equals));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QByteArray firstLineEnding(const QByteArray& content)
{
    const qsizetype newline = content.indexOf('\n');
    if (newline > 0 && content.at(newline - 1) == '\r')
        return QByteArrayLiteral("\r\n");
    return QByteArrayLiteral("\n");
}

// A value is one line: a line break inside it would end the key there and
// start whatever followed as a line of its own, possibly another key.
QByteArray singleLine(QByteArray value)
{
    value.replace('\r', ' ');
    value.replace('\n', ' ');
    return value;
}

} // namespace

IniDocument::IniDocument(const QByteArray& content)
{
    QByteArray body = content;
    if (body.startsWith(utf8ByteOrderMark)) {
        m_byteOrderMark = utf8ByteOrderMark;
        body.remove(0, utf8ByteOrderMark.size());
    }
    m_newline = firstLineEnding(body);

    qsizetype start = 0;
    while (start < body.size()) {
        const qsizetype newline = body.indexOf('\n', start);
        if (newline < 0) {
            m_lines.append({body.mid(start), QByteArray()});
            break;
        }
        const bool crlf = newline > start && body.at(newline - 1) == '\r';
        const qsizetype textEnd = crlf ? newline - 1 : newline;
        m_lines.append({body.mid(start, textEnd - start), crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n")});
        start = newline + 1;
    }
}

std::optional<QByteArray> IniDocument::rawValue(const QByteArray& section, const QByteArray& key) const
{
    const auto range = findSection(section);
    if (!range)
        return std::nullopt;
    const auto line = findKey(*range, key);
    if (!line)
        return std::nullopt;
    const QByteArray& text = m_lines.at(*line).text;
    return text.mid(text.indexOf('=') + 1);
}

void IniDocument::setValue(const QByteArray& section, const QByteArray& key, const QByteArray& text)
{
    const QByteArray value = singleLine(text);
    const auto range = findSection(section);
    if (!range) {
        insertLine(m_lines.size(), '[' + section + ']');
        insertLine(m_lines.size(), key + '=' + value);
        return;
    }
    if (const auto line = findKey(*range, key)) {
        // Keep the name as the file spells it; only the value changes.
        Line& target = m_lines[*line];
        target.text = trimIniBlanks(target.text.left(target.text.indexOf('='))) + '=' + value;
        return;
    }
    insertLine(lastKeyLine(*range) + 1, key + '=' + value);
}

QByteArray IniDocument::toBytes() const
{
    QByteArray bytes = m_byteOrderMark;
    for (const Line& line : m_lines)
        bytes += line.text + line.ending;
    return bytes;
}

bool IniDocument::isIniText() const
{
    if (!m_lines.isEmpty() && isUtf16(m_lines.first().text))
        return false;
    bool hasSection = false;
    bool hasOtherLines = false;
    for (const Line& line : m_lines) {
        if (line.text.contains('\0'))
            return false;
        if (sectionNameOf(line.text))
            hasSection = true;
        else if (!isComment(line.text) && !trimIniBlanks(line.text).isEmpty())
            hasOtherLines = true;
    }
    return hasSection || !hasOtherLines;
}

std::optional<IniDocument::SectionRange> IniDocument::findSection(const QByteArray& section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionNameOf(m_lines.at(i).text);
        if (!name || !sameName(*name, section))
            continue;
        qsizetype end = i + 1;
        while (end < m_lines.size() && !sectionNameOf(m_lines.at(end).text))
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

std::optional<qsizetype> IniDocument::findKey(const SectionRange& range, const QByteArray& key) const
{
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const auto name = keyNameOf(m_lines.at(i).text);
        if (name && sameName(*name, key))
            return i;
    }
    return std::nullopt;
}

qsizetype IniDocument::lastKeyLine(const SectionRange& range) const
{
    qsizetype last = range.header;
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        if (keyNameOf(m_lines.at(i).text))
            last = i;
    }
    return last;
}

void IniDocument::insertLine(qsizetype index, const QByteArray& text)
{
    // A last line without its line ending must get one before anything
    // can follow it.
    if (index > 0 && m_lines.at(index - 1).ending.isEmpty())
        m_lines[index - 1].ending = m_newline;
    m_lines.insert(index, Line{text, m_newline});
}
