#include "protocol/pairingproof.h"

#include "protocol/frame.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

QByteArray makeRandomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

QByteArray makeChallenge()
{
    return makeRandomBytes(ChallengeSize);
}

QByteArray pairingProof(QByteArrayView code, QByteArrayView challenge, QByteArrayView appName)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, code.toByteArray());
    mac.addData(challenge.data(), challenge.size());
    mac.addData(appName.data(), appName.size());
    return mac.result();
}

QByteArray wrapDeviceKey(QByteArrayView code, QByteArrayView challenge, QByteArrayView key)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, code.toByteArray());
    mac.addData(QByteArrayLiteral("device-key"));
    mac.addData(challenge.data(), challenge.size());
    const QByteArray mask = mac.result();
    if (key.size() != mask.size())
        return {};
    QByteArray wrapped(key.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < key.size(); ++i)
        wrapped[i] = char(key[i] ^ mask[i]);
    return wrapped;
}

bool proofMatches(QByteArrayView expected, QByteArrayView given)
{
    if (expected.size() != given.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i] ^ given[i]);
    return difference == 0;
}
