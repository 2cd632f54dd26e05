#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class IniDocument;

// One key and the value to give it, for a write of several keys at once.
struct SettingsEntry {
    QByteArray section;
    QByteArray key;
    QByteArray value;
};

// The scoreboard's oru.ini. Every read takes its own default and sees the
// file as it is on disk now; every write is on disk, replaced atomically
// (through DurableFile), before it returns, or throws SettingsWriteError and
// leaves the old file as it was. Values are bytes in the local 8-bit
// encoding, passed through unchanged.
class SettingsFile {
public:
    explicit SettingsFile(const QString& path);
    ~SettingsFile();

    QString path() const;

    // True while something lies at the path that cannot be read as an INI
    // file: it cannot be opened or read (a folder, no read permission), or
    // its bytes are plainly no INI text (NUL bytes, a UTF-16 byte order mark,
    // or lines but not one [section]; see IniDocument::isIniText). Reads
    // then give their defaults and every write throws SettingsWriteError,
    // so the file is left as it is: it may be the operator's, saved in the
    // wrong format, and one saved key would bury it. Like every read, it
    // follows the file on disk: mended, the file counts again.
    bool isUnreadable() const;

    QByteArray readString(const QByteArray& section, const QByteArray& key, const QByteArray& def) const;
    int readInteger(const QByteArray& section, const QByteArray& key, int def) const;
    bool readBool(const QByteArray& section, const QByteArray& key, bool def) const;

    void writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    void writeInteger(const QByteArray& section, const QByteArray& key, int value);
    void writeBool(const QByteArray& section, const QByteArray& key, bool value);
    // All the entries in one replace of the file: a reader, a crash or a
    // refused write sees either none of them or all of them.
    void writeAll(const QList<SettingsEntry>& entries);

private:
    struct ParsedCopy;

    const ParsedCopy& current() const;
    IniDocument readForWriting() const;
    void replaceFile(const QByteArray& content);

    QString m_path;
    // The file as last read or written, with what its directory entry said
    // then; taken again whenever the file on disk differs from that.
    mutable std::unique_ptr<ParsedCopy> m_copy;
};
