#pragma once

#include <QByteArray>
#include <QString>

// What the remote control remembers between runs, in its own small INI file
// beside the program: the board's last address and its pairing code, so the
// operator types them once. The file is for its owner's eyes only (0600) and
// stays readable by QSettings (IniFormat), section Link.
class RemoteSettings {
public:
    // An empty path remembers nothing.
    explicit RemoteSettings(QString path);

    QString address() const { return m_address; }
    QByteArray pairingCode() const { return m_pairingCode; }

    // Both written at once, on disk before it returns. False when the file
    // could not be written (a full disk, a read-only file): the old file is
    // then left as it was, and the values are kept for this run. That is no
    // reason to stop the operator, who can type them again next time.
    bool remember(const QString& address, const QByteArray& pairingCode);
    bool forgetPairingCode();

    // The id and key the board gave this machine when it proved the code;
    // it logs in with them from then on. Remembering them forgets the code.
    QByteArray deviceId() const { return m_deviceId; }
    QByteArray deviceKey() const { return m_deviceKey; }
    bool hasDevice() const { return !m_deviceId.isEmpty() && !m_deviceKey.isEmpty(); }
    bool rememberDevice(const QByteArray& deviceId, const QByteArray& deviceKey);
    bool forgetDevice();

private:
    bool save() const;

    QString m_path;
    QString m_address;
    QByteArray m_pairingCode;
    QByteArray m_deviceId;
    QByteArray m_deviceKey;
};
