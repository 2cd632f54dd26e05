#pragma once

#include "protocol/frame.h"

#include <QByteArray>
#include <QByteArrayView>

// Each returns one whole frame, or an empty array when the payload is outside
// its kind's bounds: every receiver would refuse such a frame and drop the
// connection, so it is better never to send it.
QByteArray encodeMessage(qint32 id, QByteArrayView text);
// The proof followed by the application name.
QByteArray encodeLogin(QByteArrayView proof, QByteArrayView appName);
// The device's id, the proof made with its key, then the application name.
QByteArray encodeDeviceLogin(QByteArrayView deviceId, QByteArrayView proof, QByteArrayView appName);
// The device's id followed by its wrapped key.
QByteArray encodeDeviceKey(QByteArrayView deviceId, QByteArrayView wrappedKey);
QByteArray encodeLoginAccepted();
QByteArray encodeLoginRefused(LoginRefusal reason);
QByteArray encodeChallenge(QByteArrayView challenge);
QByteArray encodeHeartbeat();

// The frame as the functions above would write it; empty when no well-formed
// frame can carry it (a payload outside the kind's bounds, an id on a kind
// that has none).
QByteArray encodeFrame(const Frame& frame);
