#include "scoreboard/settings/settingsfile.h"

#include "os/durablefile.h"
#include "scoreboard/settings/inidocument.h"
#include "scoreboard/settings/inivalue.h"
#include "scoreboard/settings/settingswriteerror.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sys/stat.h>

namespace {

// What the directory entry says about the file. Any write by anyone (an
// editor saving in place or by rename, a chmod, a copy over it) changes at
// least one of these, so an equal stamp means the parsed copy is still the
// file.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
            && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileStamp stampOf(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// Nothing when the file cannot be opened or read to its end: a failed read
// must not pass for an empty file.
std::optional<QByteArray> readContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

// root may write anything, so the permission bits are asked as well:
// a file someone marked read-only is not replaced behind their back.
bool mayReplace(const QFileInfo& info)
{
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isFile() && info.isWritable() && (info.permissions() & anyWrite);
}

} // namespace

struct SettingsFile::ParsedCopy {
    FileStamp stamp;
    IniDocument document;
    bool unreadable = false;

    // An unreadable file is read as an empty one, so every read gives its
    // default, and is never taken as the base of a write.
    static ParsedCopy of(const FileStamp& stamp, const QString& path)
    {
        if (!stamp.exists)
            return {stamp, IniDocument(QByteArray()), false};
        const std::optional<QByteArray> content = readContent(path);
        if (!content)
            return {stamp, IniDocument(QByteArray()), true};
        IniDocument document(*content);
        if (!document.isIniText())
            return {stamp, IniDocument(QByteArray()), true};
        return {stamp, std::move(document), false};
    }
};

SettingsFile::SettingsFile(const QString& path)
    : m_path(path)
{
}

SettingsFile::~SettingsFile() = default;

QString SettingsFile::path() const
{
    return m_path;
}

bool SettingsFile::isUnreadable() const
{
    return current().unreadable;
}

QByteArray SettingsFile::readString(const QByteArray& section, const QByteArray& key, const QByteArray& def) const
{
    const auto raw = current().document.rawValue(section, key);
    return raw ? cleanIniValue(*raw) : def;
}

int SettingsFile::readInteger(const QByteArray& section, const QByteArray& key, int def) const
{
    const auto raw = current().document.rawValue(section, key);
    if (!raw)
        return def;
    return parseIniInteger(cleanIniValue(*raw)).value_or(def);
}

bool SettingsFile::readBool(const QByteArray& section, const QByteArray& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void SettingsFile::writeString(const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    writeAll({{section, key, value}});
}

void SettingsFile::writeInteger(const QByteArray& section, const QByteArray& key, int value)
{
    writeString(section, key, QByteArray::number(value));
}

void SettingsFile::writeBool(const QByteArray& section, const QByteArray& key, bool value)
{
    writeString(section, key, value ? QByteArrayLiteral("1") : QByteArrayLiteral("0"));
}

void SettingsFile::writeAll(const QList<SettingsEntry>& entries)
{
    IniDocument document = readForWriting();
    for (const SettingsEntry& entry : entries)
        document.setValue(entry.section, entry.key, entry.value);
    replaceFile(document.toBytes());
}

// A hand edit is seen at the next read, as when every read opened the file,
// but an unchanged file costs one stat instead of a read and a parse.
const SettingsFile::ParsedCopy& SettingsFile::current() const
{
    const FileStamp now = stampOf(m_path);
    if (!m_copy || !(m_copy->stamp == now))
        m_copy = std::make_unique<ParsedCopy>(ParsedCopy::of(now, m_path));
    return *m_copy;
}

IniDocument SettingsFile::readForWriting() const
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return IniDocument(QByteArray());
    if (!mayReplace(info))
        throw SettingsWriteError(m_path, QStringLiteral("%1 is read-only").arg(m_path));
    // A file that cannot be read must not be taken for an empty one: writing
    // one key would then wipe all the others.
    const ParsedCopy& copy = current();
    if (copy.unreadable)
        throw SettingsWriteError(m_path, QStringLiteral("%1 cannot be read as an INI file").arg(m_path));
    return copy.document;
}

void SettingsFile::replaceFile(const QByteArray& content)
{
    // The new file keeps the old one's permissions (owner only for a new
    // one: it will hold the pairing code).
    QString reason;
    if (!DurableFile::replace(m_path, content, &reason))
        throw SettingsWriteError(m_path, reason);
    m_copy = std::make_unique<ParsedCopy>(ParsedCopy{stampOf(m_path), IniDocument(content), false});
}
