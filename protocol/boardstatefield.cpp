#include "protocol/boardstatefield.h"

#include <QByteArrayList>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "protocol/boardstate.h"

namespace {

// How one kind of value is spelled in each format. Each codec reads back
// anything at all, the writer's own output or not, without complaint:
// a newer board's odd values must never stop an older viewer.

int numberFrom(QByteArrayView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

struct Number {
    static QByteArray toWire(int value) { return QByteArray::number(value); }
    static int fromWire(QByteArrayView text) { return numberFrom(text); }
    static QJsonValue toJson(int value) { return value; }
    static int fromJson(const QJsonValue& value) { return value.toInt(); }
};

// 1 or 0 on the wire, true or false in JSON.
struct Flag {
    static QByteArray toWire(bool value) { return value ? "1" : "0"; }
    static bool fromWire(QByteArrayView text) { return numberFrom(text) != 0; }
    static QJsonValue toJson(bool value) { return value; }
    static bool fromJson(const QJsonValue& value) { return value.toBool(); }
};

// A name as the settings file holds it: bytes on the wire, so an older
// remote shows what it always showed; text in JSON, as the pages need.
struct Name {
    static QByteArray toWire(const QByteArray& value) { return value; }
    static QByteArray fromWire(QByteArrayView text) { return text.toByteArray(); }
    static QJsonValue toJson(const QByteArray& value) { return QString::fromLocal8Bit(value); }
    static QByteArray fromJson(const QJsonValue& value) { return value.toString().toLocal8Bit(); }
};

// A name the board makes up itself (the counting scheme's), plain ASCII.
struct Word {
    static QByteArray toWire(const QByteArray& value) { return value; }
    static QByteArray fromWire(QByteArrayView text) { return text.toByteArray(); }
    static QJsonValue toJson(const QByteArray& value) { return QString::fromLatin1(value); }
    static QByteArray fromJson(const QJsonValue& value) { return value.toString().toLatin1(); }
};

// true for side A. Anything but "B" reads as A, as it always did.
struct Side {
    static QByteArray toWire(bool a) { return a ? "A" : "B"; }
    static bool fromWire(QByteArrayView text) { return text != "B"; }
    static QJsonValue toJson(bool a) { return QString::fromLatin1(toWire(a)); }
    static bool fromJson(const QJsonValue& value) { return value.toString() != QLatin1String("B"); }
};

struct Break {
    static QByteArray toWire(BoardState::Break kind)
    {
        switch (kind) {
        case BoardState::Break::None: return "none";
        case BoardState::Break::Interval: return "interval";
        case BoardState::Break::TechnicalTimeout: return "timeout";
        }
        return "none";
    }
    static BoardState::Break fromWire(QByteArrayView name)
    {
        if (name == "interval")
            return BoardState::Break::Interval;
        if (name == "timeout")
            return BoardState::Break::TechnicalTimeout;
        return BoardState::Break::None;
    }
    static QJsonValue toJson(BoardState::Break kind) { return QString::fromLatin1(toWire(kind)); }
    static BoardState::Break fromJson(const QJsonValue& value) { return fromWire(value.toString().toLatin1()); }
};

struct Ending {
    using Kind = BoardState::Ending;

    static QByteArray toWire(Kind ending)
    {
        switch (ending) {
        case Kind::None: return {};
        case Kind::Retired: return "retired";
        case Kind::Walkover: return "walkover";
        case Kind::Disqualified: return "disqualified";
        }
        return {};
    }
    static Kind fromWire(QByteArrayView name)
    {
        for (const Kind kind : {Kind::Retired, Kind::Walkover, Kind::Disqualified}) {
            if (name == toWire(kind))
                return kind;
        }
        return Kind::None;
    }
    static QJsonValue toJson(Kind ending) { return QString::fromLatin1(toWire(ending)); }
    static Kind fromJson(const QJsonValue& value) { return fromWire(value.toString().toLatin1()); }
};

// "A", "B", or empty for nobody: unlike the serve, a winner may not exist yet.
struct Party {
    using Who = BoardState::Party;

    static QByteArray toWire(Who who)
    {
        switch (who) {
        case Who::Nobody: return {};
        case Who::A: return "A";
        case Who::B: return "B";
        }
        return {};
    }
    static Who fromWire(QByteArrayView text)
    {
        if (text == "A")
            return Who::A;
        if (text == "B")
            return Who::B;
        return Who::Nobody;
    }
    static QJsonValue toJson(Who who) { return QString::fromLatin1(toWire(who)); }
    static Who fromJson(const QJsonValue& value) { return fromWire(value.toString().toLatin1()); }
};

// Every finished game, A's points first: "21-10 19-21" on the wire,
// [[21,10],[19,21]] in JSON.
struct Games {
    using List = std::vector<std::pair<int, int>>;

    static QByteArray toWire(const List& games)
    {
        QByteArrayList pairs;
        for (const auto& [a, b] : games)
            pairs << QByteArray::number(a) + '-' + QByteArray::number(b);
        return pairs.join(' ');
    }
    static List fromWire(QByteArrayView text)
    {
        List games;
        for (const QByteArray& pair : text.toByteArray().split(' ')) {
            const qsizetype dash = pair.indexOf('-');
            if (dash > 0)
                games.push_back({numberFrom(pair.left(dash)), numberFrom(pair.mid(dash + 1))});
        }
        return games;
    }
    static QJsonValue toJson(const List& games)
    {
        QJsonArray array;
        for (const auto& [a, b] : games)
            array.append(QJsonArray{a, b});
        return array;
    }
    static List fromJson(const QJsonValue& value)
    {
        List games;
        for (const QJsonValue& pair : value.toArray()) {
            if (pair.isArray())
                games.push_back({pair[0].toInt(), pair[1].toInt()});
        }
        return games;
    }
};

// A side's names in the order listed: on the wire one line, the names
// separated by a TAB (a TAB inside a name goes as a space, so a name never
// splits in two), in JSON an array of strings. No names is an empty line.
struct Names {
    static QByteArray toWire(const QByteArrayList& names)
    {
        QByteArrayList cleaned;
        for (QByteArray name : names)
            cleaned << name.replace('\t', ' ');
        return cleaned.join('\t');
    }
    static QByteArrayList fromWire(QByteArrayView text)
    {
        if (text.isEmpty())
            return {};
        return text.toByteArray().split('\t');
    }
    static QJsonValue toJson(const QByteArrayList& names)
    {
        QJsonArray array;
        for (const QByteArray& name : names)
            array.append(Name::toJson(name));
        return array;
    }
    static QByteArrayList fromJson(const QJsonValue& value)
    {
        QByteArrayList names;
        for (const QJsonValue& name : value.toArray())
            names << Name::fromJson(name);
        return names;
    }
};

// A player on court: "A:0" on the wire, {"side": "A", "player": 0} in JSON.
// A side that is neither A nor B, or a player index other than 0 or 1, reads
// as the player the empty state has (DefaultSideA, player 0), never as a
// guess at another player.
template <bool DefaultSideA> struct OnCourt {
    using Player = BoardState::Player;

    static Player read(QByteArrayView side, QByteArrayView index)
    {
        const bool known = (side == "A" || side == "B") && (index == "0" || index == "1");
        if (!known)
            return {DefaultSideA, 0};
        return {side == "A", index == "1" ? 1 : 0};
    }
    static QByteArray toWire(const Player& player)
    {
        return QByteArray(player.sideA ? "A" : "B") + ':' + QByteArray::number(player.index);
    }
    static Player fromWire(QByteArrayView text)
    {
        const qsizetype colon = text.indexOf(':');
        if (colon < 0)
            return read({}, {});
        return read(text.first(colon), text.sliced(colon + 1));
    }
    static QJsonValue toJson(const Player& player)
    {
        return QJsonObject{{QStringLiteral("side"), QString::fromLatin1(player.sideA ? "A" : "B")},
            {QStringLiteral("player"), player.index}};
    }
    static Player fromJson(const QJsonValue& value)
    {
        const QJsonValue index = value[QLatin1String("player")];
        if (!index.isDouble())
            return read({}, {});
        return read(value[QLatin1String("side")].toString().toLatin1(), QByteArray::number(index.toDouble()));
    }
};

// The service court: "right" or "left". Anything else is the right, where
// every game's first serve comes from.
struct Court {
    static QByteArray toWire(bool right) { return right ? "right" : "left"; }
    static bool fromWire(QByteArrayView text) { return text != "left"; }
    static QJsonValue toJson(bool right) { return QString::fromLatin1(toWire(right)); }
    static bool fromJson(const QJsonValue& value) { return value.toString() != QLatin1String("left"); }
};

// One row: the member it reads and writes, and the codec that spells it.
template <typename Codec, auto Member> BoardStateField row(const char* wireKey, const char* jsonKey)
{
    return {
        wireKey,
        jsonKey,
        [](const BoardState& s) { return Codec::toWire(s.*Member); },
        [](BoardState& s, QByteArrayView v) { s.*Member = Codec::fromWire(v); },
        [](const BoardState& s) { return Codec::toJson(s.*Member); },
        [](BoardState& s, const QJsonValue& v) { s.*Member = Codec::fromJson(v); },
        [](const BoardState& a, const BoardState& b) { return a.*Member == b.*Member; },
    };
}

} // namespace

const std::vector<BoardStateField>& boardStateFields()
{
    using S = BoardState;
    static const std::vector<BoardStateField> fields{
        row<Name, &S::nameA>("nameA", "nameA"),
        row<Name, &S::nameB>("nameB", "nameB"),
        row<Number, &S::pointsA>("pointsA", "pointsA"),
        row<Number, &S::pointsB>("pointsB", "pointsB"),
        row<Number, &S::gamesWonA>("gamesA", "gamesA"),
        row<Number, &S::gamesWonB>("gamesB", "gamesB"),
        row<Number, &S::game>("game", "game"),
        row<Side, &S::serveA>("serve", "serve"),
        row<Break, &S::breakKind>("break", "break"),
        row<Number, &S::breakSecondsLeft>("breakLeft", "breakLeft"),
        row<Flag, &S::matchOver>("matchOver", "matchOver"),
        row<Flag, &S::canAddPoint>("canPoint", "canPoint"),
        row<Flag, &S::canNextGame>("canNextGame", "canNextGame"),
        row<Word, &S::scheme>("scheme", "scheme"),
        row<Name, &S::teamA>("teamA", "teamA"),
        row<Name, &S::teamB>("teamB", "teamB"),
        row<Side, &S::leftSideA>("left", "leftSide"),
        row<Games, &S::finishedGames>("scores", "games"),
        row<Number, &S::yellowCardsA>("yellowA", "yellowA"),
        row<Number, &S::yellowCardsB>("yellowB", "yellowB"),
        row<Number, &S::redCardsA>("redA", "redA"),
        row<Number, &S::redCardsB>("redB", "redB"),
        row<Flag, &S::suspended>("suspended", "suspended"),
        row<Number, &S::suspendedSeconds>("suspendedFor", "suspendedFor"),
        row<Number, &S::shuttles>("shuttles", "shuttles"),
        row<Ending, &S::ending>("ending", "ending"),
        row<Party, &S::endedBy>("endedBy", "endedBy"),
        row<Party, &S::winner>("winner", "winner"),
        row<Flag, &S::canUndo>("canUndo", "canUndo"),
        row<Flag, &S::doubles>("doubles", "doubles"),
        row<Names, &S::playersA>("playersA", "playersA"),
        row<Names, &S::playersB>("playersB", "playersB"),
        row<OnCourt<true>, &S::server>("server", "server"),
        row<OnCourt<false>, &S::receiver>("receiver", "receiver"),
        row<Court, &S::serveFromRight>("serveCourt", "serveCourt"),
    };
    return fields;
}
