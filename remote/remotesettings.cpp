#include "remote/remotesettings.h"

#include "os/durablefile.h"

#include <QList>
#include <QSettings>
#include <QtDebug>

#include <utility>

namespace {

// One section holds every key; a key is added by a line in the constructor
// and one in save().
const QString Section = QStringLiteral("Link");
const QString AddressKey = QStringLiteral("Address");
const QString PairingCodeKey = QStringLiteral("PairingCode");
const QString DeviceIdKey = QStringLiteral("DeviceId");
const QString DeviceKeyKey = QStringLiteral("DeviceKey");

// The code lets anyone who reads it command the board.
constexpr mode_t OwnerOnly = 0600;

QString keyPath(const QString& key)
{
    return Section + QLatin1Char('/') + key;
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A value as QSettings reads it back unchanged: always in double quotes, so
// ';' ',' '=' and blanks at either end are plain text; '"' and '\' escaped;
// control characters as \x escapes, and a hex digit right after one escaped
// too, since QSettings reads \x digits for as long as they come. A leading
// '@' would announce a typed value (@ByteArray(...)): QSettings reads "@@"
// as a plain '@'. Everything else is UTF-8, as QSettings 6 reads it.
QByteArray iniValue(const QString& value)
{
    QString text = QStringLiteral("\"");
    if (value.startsWith(QLatin1Char('@')))
        text += QLatin1Char('@');
    bool afterHexEscape = false;
    for (const QChar c : value) {
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
        if (control || (afterHexEscape && isHexDigit(c))) {
            text += QStringLiteral("\\x") + QString::number(int(c.unicode()), 16);
            afterHexEscape = true;
            continue;
        }
        afterHexEscape = false;
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            text += QLatin1Char('\\');
        text += c;
    }
    text += QLatin1Char('"');
    return text.toUtf8();
}

QByteArray iniText(const QList<std::pair<QString, QString>>& entries)
{
    QByteArray text = '[' + Section.toUtf8() + "]\n";
    for (const auto& [key, value] : entries)
        text += key.toUtf8() + '=' + iniValue(value) + '\n';
    return text;
}

} // namespace

RemoteSettings::RemoteSettings(QString path)
    : m_path(std::move(path))
{
    if (m_path.isEmpty())
        return;
    const QSettings file(m_path, QSettings::IniFormat);
    m_address = file.value(keyPath(AddressKey)).toString();
    m_pairingCode = file.value(keyPath(PairingCodeKey)).toString().toLatin1();
    m_deviceId = QByteArray::fromHex(file.value(keyPath(DeviceIdKey)).toString().toLatin1());
    m_deviceKey = QByteArray::fromHex(file.value(keyPath(DeviceKeyKey)).toString().toLatin1());
}

bool RemoteSettings::rememberDevice(const QByteArray& deviceId, const QByteArray& deviceKey)
{
    m_deviceId = deviceId;
    m_deviceKey = deviceKey;
    // The key replaces the code: this machine never needs it again, so it
    // does not keep it.
    m_pairingCode.clear();
    return save();
}

bool RemoteSettings::forgetDevice()
{
    m_deviceId.clear();
    m_deviceKey.clear();
    return save();
}

bool RemoteSettings::remember(const QString& address, const QByteArray& pairingCode)
{
    m_address = address;
    m_pairingCode = pairingCode;
    return save();
}

bool RemoteSettings::forgetPairingCode()
{
    m_pairingCode.clear();
    return save();
}

// The whole file is written anew through DurableFile, like every file the
// programs write: on disk when this says so, the old file kept when not.
bool RemoteSettings::save() const
{
    if (m_path.isEmpty())
        return true;
    const QByteArray text = iniText({
        {AddressKey, m_address},
        {PairingCodeKey, QString::fromLatin1(m_pairingCode)},
        {DeviceIdKey, QString::fromLatin1(m_deviceId.toHex())},
        {DeviceKeyKey, QString::fromLatin1(m_deviceKey.toHex())},
    });
    QString error;
    if (DurableFile::replace(m_path, text, OwnerOnly, &error))
        return true;
    qWarning().noquote() << "Settings not saved:" << error;
    return false;
}
