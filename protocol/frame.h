#pragma once

#include <QByteArray>
#include <QtGlobal>

// One unit on the wire. The byte layout is written down in protocol/README.md;
// change both together.

enum class FrameKind : quint8 {
    Message = 1, // a coded message: id and text
    Login = 2, // remote -> scoreboard: the proof, then the application name
    LoginAccepted = 3, // scoreboard -> remote: no payload
    LoginRefused = 4, // scoreboard -> remote: one byte, a LoginRefusal
    Challenge = 5, // scoreboard -> remote: fresh random bytes to prove the code on
    Heartbeat = 6, // both ways when idle: no payload
    // remote -> scoreboard: a device id, the proof made with that device's
    // key, then the application name
    DeviceLogin = 7,
    // scoreboard -> remote, right before LoginAccepted for a code login: the
    // new device's id and its key, wrapped (see wrapDeviceKey)
    DeviceKey = 8,
};

enum class LoginRefusal : quint8 {
    WrongCode = 1,
    TooManyTries = 2, // this address gave too many wrong proofs; it waits
    WrongAppName = 3,
    UnknownDevice = 4, // the board holds no key for this device (any more)
};

struct Frame {
    FrameKind kind = FrameKind::Message;
    qint32 id = 0;
    QByteArray payload;

    friend bool operator==(const Frame& a, const Frame& b)
    {
        return a.kind == b.kind && a.id == b.id && a.payload == b.payload;
    }
    friend bool operator!=(const Frame& a, const Frame& b) { return !(a == b); }
};

constexpr char FrameMagic0 = 'S';
constexpr char FrameMagic1 = 'M';
constexpr quint8 FrameVersion = 2;
constexpr int FrameHeaderSize = 12;
// Texts are player names; anything near this is garbage or an attack, and a
// small bound keeps a hostile peer from making us buffer much.
constexpr int MaxPayloadSize = 4096;
constexpr int MaxFrameSize = FrameHeaderSize + MaxPayloadSize;

constexpr int ChallengeSize = 32;
constexpr int ProofSize = 32; // an HMAC-SHA256
constexpr int MaxAppNameSize = 64;
constexpr int DeviceIdSize = 16;
constexpr int DeviceKeySize = 32;

// The payload sizes a kind allows; anything else makes its header impossible.
struct PayloadBounds {
    int min;
    int max;
};

constexpr PayloadBounds payloadBounds(FrameKind kind)
{
    switch (kind) {
    case FrameKind::Message: return {0, MaxPayloadSize};
    case FrameKind::Login: return {ProofSize, ProofSize + MaxAppNameSize};
    case FrameKind::LoginAccepted: return {0, 0};
    case FrameKind::LoginRefused: return {1, 1};
    case FrameKind::Challenge: return {ChallengeSize, ChallengeSize};
    case FrameKind::Heartbeat: return {0, 0};
    case FrameKind::DeviceLogin: return {DeviceIdSize + ProofSize, DeviceIdSize + ProofSize + MaxAppNameSize};
    case FrameKind::DeviceKey: return {DeviceIdSize + DeviceKeySize, DeviceIdSize + DeviceKeySize};
    }
    return {0, 0};
}

constexpr bool isKnownFrameKind(quint8 kind)
{
    return kind >= quint8(FrameKind::Message) && kind <= quint8(FrameKind::DeviceKey);
}
