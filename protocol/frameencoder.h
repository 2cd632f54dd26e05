#pragma once

#include "protocol/frame.h"

#include <QByteArray>
#include <QByteArrayView>

// Each returns one whole frame, or an empty array when the payload is longer
// than MaxPayloadSize: every receiver would refuse such a frame and drop the
// connection, so it is better never to send it.
QByteArray encodeMessage(qint32 id, QByteArrayView text);
QByteArray encodeLogin(QByteArrayView appName);
QByteArray encodeLoginAnswer(bool accepted);

// The frame as encodeMessage/encodeLogin/encodeLoginAnswer would write it;
// empty when no well-formed frame can carry it (payload too long, an id or a
// payload on a kind that has none).
QByteArray encodeFrame(const Frame& frame);
