#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <functional>

#include "scoreboard/pairing/devicekeys.h"
#include "scoreboard/pairing/loginthrottle.h"

// What a login came to.
enum class PairingVerdict {
    Paired,
    WrongCode,
    // Refused unchecked: this peer, or the whole hall, guessed too often.
    TooManyTries,
    WrongAppName,
    // A device login with an id or key the board does not hold.
    UnknownDevice,
};

struct PairingAnswer {
    PairingVerdict verdict = PairingVerdict::WrongCode;
    // After a code login only: the new device's id and its key, masked for
    // the wire with wrapDeviceKey.
    QByteArray deviceId;
    QByteArray wrappedKey;
};

// The one door to the board's commands, shared by the remote controls' server
// and the web pages: a peer proves the pairing code on a fresh challenge, or
// the key the board gave its device when it paired. Wrong codes meet one
// throttle, whatever door they come through. The gate knows nothing of files:
// its owner stores the device keys when they change and hands them back at
// start.
class PairingGate : public QObject {
    Q_OBJECT

public:
    explicit PairingGate(QObject* parent = nullptr);

    // Six digits; without one no code proof is accepted.
    void setPairingCode(const QByteArray& code) { m_code = code; }
    QByteArray pairingCode() const { return m_code; }
    // The name a peer presents with its proof; the proof covers it.
    void setAppName(const QByteArray& appName) { m_appName = appName; }
    QByteArray appName() const { return m_appName; }

    void setDeviceKeys(const DeviceKeys& keys) { m_devices = keys; }
    const DeviceKeys& deviceKeys() const { return m_devices; }
    // Every paired device must show the code again, as after the code changed.
    void forgetDevices();

    void setClock(std::function<qint64()> nowMs) { m_throttle.setClock(std::move(nowMs)); }
    const LoginThrottle& throttle() const { return m_throttle; }

    // A proof of the code on the challenge this peer was sent. A right one
    // pairs a new device: its key is made here, kept, and returned masked.
    PairingAnswer checkCode(
        const QHostAddress& peer, const QByteArray& challenge, const QByteArray& proof, const QByteArray& appName);
    // A proof of a device key on the challenge this peer was sent.
    PairingAnswer checkDevice(
        const QByteArray& deviceId, const QByteArray& challenge, const QByteArray& proof, const QByteArray& appName);

signals:
    // A device paired or all were forgotten: the owner stores deviceKeys().
    void deviceKeysChanged();
    // Wrong codes filled the hall's allowance and code logins are held back
    // until the given time; sent at the start of each wave of guessing only.
    void guessingHeldBack(qint64 untilMs);

private:
    PairingAnswer pairNewDevice(const QByteArray& challenge);

    QByteArray m_code;
    QByteArray m_appName;
    DeviceKeys m_devices;
    LoginThrottle m_throttle;
};
