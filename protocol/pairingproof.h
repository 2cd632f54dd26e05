#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The pairing code proves itself without crossing the network: the board
// sends fresh random bytes, the remote answers with an HMAC of them keyed by
// the code, and the board checks that answer against its own.

// ChallengeSize bytes from the system's cryptographic random source.
QByteArray makeChallenge();

// HMAC-SHA256 keyed by the code over the challenge followed by the
// application name, so the name cannot be swapped under a valid proof.
QByteArray pairingProof(QByteArrayView code, QByteArrayView challenge, QByteArrayView appName);

// A device key travels to the remote that proved the code, masked with an
// HMAC of that connection's challenge keyed by the code: the key is never on
// the wire in the clear, and only a peer that knows the code can unmask it.
// Masking twice gives the key back, so the remote calls it too.
QByteArray wrapDeviceKey(QByteArrayView code, QByteArrayView challenge, QByteArrayView key);

// DeviceIdSize or DeviceKeySize bytes from the system's cryptographic random
// source.
QByteArray makeRandomBytes(int size);

// Compares two proofs in time that depends on their length only, so a
// stranger cannot learn a correct proof byte by byte from the answer times.
bool proofMatches(QByteArrayView expected, QByteArrayView given);
