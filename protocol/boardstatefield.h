#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>

#include <vector>

struct BoardState;

// One field of BoardState as every viewer gets it: its key on the remote
// link and in the web pages' JSON (a few differ, `left` and `leftSide`, and
// peers already speak both), and how its value is spelled in each. Both
// encoders, both decoders and BoardState's equality walk the same table, so
// a new field is one row and cannot be forgotten in one format. The rows
// are listed in protocol/README.md.
struct BoardStateField {
    const char* wireKey;
    const char* jsonKey;
    // The readers are given an empty (or undefined) value when the key is
    // missing, so a missing field reads as the same zero value in both formats.
    QByteArray (*toWire)(const BoardState& state);
    void (*fromWire)(BoardState& state, QByteArrayView value);
    QJsonValue (*toJson)(const BoardState& state);
    void (*fromJson)(BoardState& state, const QJsonValue& value);
    bool (*same)(const BoardState& a, const BoardState& b);
};

// In the order the remote link sends them; older remotes do not mind the
// order, but keeping it keeps the state text byte for byte what it was.
const std::vector<BoardStateField>& boardStateFields();
