#include "scoreboard/journal/matchevent.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<EventType, const char*>, 17> TypeNames{{
    {EventType::Match, "match"},
    {EventType::Point, "point"},
    {EventType::Minus, "minus"},
    {EventType::Serve, "serve"},
    {EventType::Game, "game"},
    {EventType::Ends, "ends"},
    {EventType::BreakEnd, "breakEnd"},
    {EventType::Card, "card"},
    {EventType::Suspend, "suspend"},
    {EventType::Resume, "resume"},
    {EventType::Shuttle, "shuttle"},
    {EventType::Note, "note"},
    {EventType::Names, "names"},
    {EventType::End, "end"},
    {EventType::Undo, "undo"},
    {EventType::Reset, "reset"},
    {EventType::SwapPlayers, "swapPlayers"},
}};

} // namespace

const char* eventTypeName(EventType type)
{
    for (const auto& [each, name] : TypeNames) {
        if (each == type)
            return name;
    }
    return "";
}

std::optional<EventType> eventTypeNamed(const QString& name)
{
    for (const auto& [each, typeName] : TypeNames) {
        if (name == QLatin1String(typeName))
            return each;
    }
    return std::nullopt;
}

QByteArray MatchEvent::toLine() const
{
    QByteArray line = "{\"t\":" + QByteArray::number(t) + ",\"n\":" + QByteArray::number(n) + ",\"type\":\""
        + eventTypeName(type) + '"';
    if (!fields.isEmpty()) {
        QByteArray rest = QJsonDocument(fields).toJson(QJsonDocument::Compact);
        // "{…}": the fields go on after the type, in the same object.
        line += ',' + rest.mid(1, rest.size() - 2);
    }
    return line + "}\n";
}

MatchEvent parseEventLine(const QByteArray& line, qint64 previousT, LineFault* fault)
{
    MatchEvent event;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        *fault = LineFault::NotJson;
        return event;
    }
    QJsonObject object = document.object();
    const QJsonValue t = object.take(QLatin1String("t"));
    // Integers only: a time is a count of milliseconds.
    if (!t.isDouble() || t.toDouble() != double(t.toInteger())) {
        *fault = LineFault::NoTime;
        return event;
    }
    const QJsonValue type = object.take(QLatin1String("type"));
    if (!type.isString()) {
        *fault = LineFault::NoType;
        return event;
    }
    const std::optional<EventType> known = eventTypeNamed(type.toString());
    if (!known) {
        *fault = LineFault::UnknownType;
        return event;
    }
    event.t = t.toInteger();
    if (event.t < previousT) {
        *fault = LineFault::BackInTime;
        return event;
    }
    event.n = object.take(QLatin1String("n")).toInt(-1);
    event.type = *known;
    event.fields = object;
    *fault = LineFault::None;
    return event;
}
