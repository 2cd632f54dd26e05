#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// oru.ini as a list of lines, so that setting one key rewrites one line and
// hands every other byte of a hand-edited file back untouched: comments,
// blank lines, unknown keys, their order and each line's own line ending.
//
// Section and key names match without regard to ASCII case; of duplicated
// sections and keys only the first counts, for reading and for writing.
// Lines starting with ';' or '#' are comments.
class IniDocument {
public:
    explicit IniDocument(const QByteArray& content);

    // The text after the first '=' of the key's line, exactly as stored.
    std::optional<QByteArray> rawValue(const QByteArray& section, const QByteArray& key) const;

    // Replaces the key's value in place, or adds the key after the last key
    // of its section, or adds the section at the end of the document.
    // Line breaks in the value become blanks: a value is one line.
    void setValue(const QByteArray& section, const QByteArray& key, const QByteArray& value);

    QByteArray toBytes() const;

    // False for bytes that are plainly no INI text: a NUL byte or a UTF-16
    // byte order mark (a file saved as "Unicode"), or lines other than blanks
    // and comments without a single [section] among them. An empty file, or
    // one of comments only, is INI text with nothing in it yet.
    bool isIniText() const;

private:
    struct Line {
        QByteArray text;
        QByteArray ending;
    };

    struct SectionRange {
        qsizetype header;
        qsizetype end;
    };

    std::optional<SectionRange> findSection(const QByteArray& section) const;
    std::optional<qsizetype> findKey(const SectionRange& range, const QByteArray& key) const;
    qsizetype lastKeyLine(const SectionRange& range) const;
    void insertLine(qsizetype index, const QByteArray& text);

    QByteArray m_byteOrderMark;
    QList<Line> m_lines;
    QByteArray m_newline;
};
