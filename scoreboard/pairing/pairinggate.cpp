#include "scoreboard/pairing/pairinggate.h"

#include "protocol/frame.h"
#include "protocol/messageids.h"
#include "protocol/pairingproof.h"

PairingGate::PairingGate(QObject* parent)
    : QObject(parent)
    , m_appName(RemoteAppName)
{
}

void PairingGate::forgetDevices()
{
    if (m_devices.count() == 0)
        return;
    m_devices.clear();
    emit deviceKeysChanged();
}

PairingAnswer PairingGate::checkCode(
    const QHostAddress& peer, const QByteArray& challenge, const QByteArray& proof, const QByteArray& appName)
{
    const QString key = LoginThrottle::peerKey(peer);
    if (!m_throttle.mayCheck(key))
        return {PairingVerdict::TooManyTries, {}, {}};
    if (m_code.size() != PairingCodeLength || challenge.isEmpty()
        || !proofMatches(pairingProof(m_code, challenge, appName), proof)) {
        const int levelBefore = m_throttle.hallLockoutLevel();
        m_throttle.noteWrongProof(key);
        if (m_throttle.hallLockoutLevel() == 1 && levelBefore == 0)
            emit guessingHeldBack(m_throttle.hallLockoutEndsMs());
        return {PairingVerdict::WrongCode, {}, {}};
    }
    if (appName != m_appName)
        return {PairingVerdict::WrongAppName, {}, {}};
    m_throttle.noteRightProof(key);
    return pairNewDevice(challenge);
}

PairingAnswer PairingGate::checkDevice(
    const QByteArray& deviceId, const QByteArray& challenge, const QByteArray& proof, const QByteArray& appName)
{
    const std::optional<QByteArray> key = m_devices.keyOf(deviceId);
    if (!key || challenge.isEmpty() || !proofMatches(pairingProof(*key, challenge, appName), proof))
        return {PairingVerdict::UnknownDevice, {}, {}};
    if (appName != m_appName)
        return {PairingVerdict::WrongAppName, {}, {}};
    return {PairingVerdict::Paired, {}, {}};
}

PairingAnswer PairingGate::pairNewDevice(const QByteArray& challenge)
{
    const QByteArray id = makeRandomBytes(DeviceIdSize);
    const QByteArray key = makeRandomBytes(DeviceKeySize);
    m_devices.add(id, key);
    emit deviceKeysChanged();
    return {PairingVerdict::Paired, id, wrapDeviceKey(m_code, challenge, key)};
}
