#include "protocol/frameencoder.h"

#include <QtEndian>

namespace {

bool encodable(const Frame& frame)
{
    if (!isKnownFrameKind(quint8(frame.kind)))
        return false;
    if (frame.kind != FrameKind::Message && frame.id != 0)
        return false;
    const PayloadBounds bounds = payloadBounds(frame.kind);
    return frame.payload.size() >= bounds.min && frame.payload.size() <= bounds.max;
}

QByteArray header(FrameKind kind, qint32 id, qsizetype payloadSize)
{
    QByteArray out(FrameHeaderSize, Qt::Uninitialized);
    out[0] = FrameMagic0;
    out[1] = FrameMagic1;
    out[2] = static_cast<char>(FrameVersion);
    out[3] = static_cast<char>(kind);
    qToBigEndian<qint32>(id, out.data() + 4);
    qToBigEndian<quint32>(static_cast<quint32>(payloadSize), out.data() + 8);
    return out;
}

} // namespace

QByteArray encodeFrame(const Frame& frame)
{
    if (!encodable(frame))
        return {};
    QByteArray out = header(frame.kind, frame.id, frame.payload.size());
    out.append(frame.payload);
    return out;
}

QByteArray encodeMessage(qint32 id, QByteArrayView text)
{
    return encodeFrame({FrameKind::Message, id, text.toByteArray()});
}

QByteArray encodeLogin(QByteArrayView proof, QByteArrayView appName)
{
    if (proof.size() != ProofSize)
        return {};
    return encodeFrame({FrameKind::Login, 0, proof.toByteArray() + appName.toByteArray()});
}

QByteArray encodeDeviceLogin(QByteArrayView deviceId, QByteArrayView proof, QByteArrayView appName)
{
    if (deviceId.size() != DeviceIdSize || proof.size() != ProofSize)
        return {};
    return encodeFrame(
        {FrameKind::DeviceLogin, 0, deviceId.toByteArray() + proof.toByteArray() + appName.toByteArray()});
}

QByteArray encodeDeviceKey(QByteArrayView deviceId, QByteArrayView wrappedKey)
{
    if (deviceId.size() != DeviceIdSize)
        return {};
    return encodeFrame({FrameKind::DeviceKey, 0, deviceId.toByteArray() + wrappedKey.toByteArray()});
}

QByteArray encodeLoginAccepted()
{
    return encodeFrame({FrameKind::LoginAccepted, 0, {}});
}

QByteArray encodeLoginRefused(LoginRefusal reason)
{
    return encodeFrame({FrameKind::LoginRefused, 0, QByteArray(1, char(reason))});
}

QByteArray encodeChallenge(QByteArrayView challenge)
{
    return encodeFrame({FrameKind::Challenge, 0, challenge.toByteArray()});
}

QByteArray encodeHeartbeat()
{
    return encodeFrame({FrameKind::Heartbeat, 0, {}});
}
