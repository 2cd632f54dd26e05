#pragma once

#include <QByteArray>
#include <QByteArrayView>

struct BoardState;

// The match as the web pages read it: one JSON object, the same fields the
// remote controls get under the JSON keys of boardStateFields()
// (protocol/boardstatefield.h), names turned from the settings file's bytes
// into text. The fields are listed in protocol/README.md.
QByteArray webStateJson(const BoardState& state);
// Reads what webStateJson writes. Keys it does not know are skipped, and a
// missing or mistyped value reads as the wire decoder reads a missing one.
BoardState webStateFromJson(QByteArrayView json);
