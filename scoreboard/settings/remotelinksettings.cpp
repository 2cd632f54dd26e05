#include "scoreboard/settings/remotelinksettings.h"

#include "protocol/messageids.h"

#include "scoreboard/settings/settingkeys.h"
#include "scoreboard/settings/settingsfile.h"

#include <QFile>
#include <QRandomGenerator>

#include <sys/stat.h>

RemoteLinkSettings loadRemoteLinkSettings(SettingsFile& file, const QByteArray& localHostAddress)
{
    RemoteLinkSettings s;
    s.address = readTextSetting(file, Setting::ServerAddress, localHostAddress);
    s.appName = readTextSetting(file, Setting::RemoteAppName, SettingsReader::Board);
    s.pairingCode = pairingCodeOf(file);
    const int webPort = readIntegerSetting(file, Setting::WebPort, SettingsReader::Board);
    s.webPort = webPort > 0 && webPort <= 65535 ? quint16(webPort) : 0;
    return s;
}

namespace {

// The code lets anyone who knows it command the board, so the file that keeps
// it is for its owner's eyes only (our writes keep the permissions): group
// and others lose their bits, the owner's stay as they are, so a read-only
// file stays read-only (and every write to it is refused).
void keepPrivate(const SettingsFile& file)
{
    const QByteArray path = QFile::encodeName(file.path());
    struct stat info { };
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const mode_t mode = info.st_mode & 07777;
    const mode_t ownerOnly = mode & ~mode_t(S_IRWXG | S_IRWXO);
    if (ownerOnly != mode)
        ::chmod(path.constData(), ownerOnly);
}

} // namespace

QByteArray pairingCodeOf(SettingsFile& file)
{
    const QByteArray stored = readTextSetting(file, Setting::PairingCode, QByteArray()).trimmed();
    if (isPairingCode(stored)) {
        keepPrivate(file);
        return stored;
    }
    const QByteArray made = makePairingCode();
    writeTextSetting(file, Setting::PairingCode, made);
    keepPrivate(file);
    return made;
}

QByteArray playerNameA(const SettingsFile& file)
{
    return readTextSetting(file, Setting::PlayerA, SettingsReader::Board);
}

QByteArray playerNameB(const SettingsFile& file)
{
    return readTextSetting(file, Setting::PlayerB, SettingsReader::Board);
}

QByteArray makePairingCode()
{
    QByteArray code(PairingCodeLength, Qt::Uninitialized);
    for (char& digit : code)
        digit = char('0' + QRandomGenerator::system()->bounded(10));
    return code;
}

bool isPairingCode(QByteArrayView text)
{
    if (text.size() != PairingCodeLength)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}
