/*
 * Converts a BoardState to compact JSON and back by walking the field table from
 * boardStateFields(). Each field writes its value under its jsonKey, and when reading, each field
 * fills the state from the value under that key.
 */
#include "scoreboard/web/webstate.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "protocol/boardstate.h"
#include "protocol/boardstatefield.h"

QByteArray webStateJson(const BoardState& state)
{
    QJsonObject object;
    for (const BoardStateField& field : boardStateFields())
        object.insert(QLatin1String(field.jsonKey), field.toJson(state));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

BoardState webStateFromJson(QByteArrayView json)
{
    // Text that does not parse gives a null document whose object() is empty, so every field then
    // reads an undefined value.
    const QJsonObject object = QJsonDocument::fromJson(json.toByteArray()).object();
    BoardState state;
    for (const BoardStateField& field : boardStateFields())
        field.fromJson(state, object.value(QLatin1String(field.jsonKey)));
    return state;
}
