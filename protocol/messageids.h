#pragma once

#include <QtGlobal>

#include <optional>

// The vocabulary of the remote link. The two directions are separate number
// spaces: a 1 from the remote control is a point for A, a 1 from the
// scoreboard is A's name. Ids travel as plain qint32 so that a receiver can see
// (and ignore) numbers that are in neither list.

// Remote control -> scoreboard. The text is sent empty and never read, but
// for Note's.
enum class RemoteCommandId : qint32 {
    PointA = 1,
    UndoPointA = 2,
    PointB = 3,
    UndoPointB = 4,
    SwapServe = 5,
    PauseA = 6,
    PauseB = 7,
    NextGame = 8,
    EndBreak = 9, // ends the running interval or technical timeout
    Undo = 10, // takes back the match's last event, whatever it was
    YellowCardA = 11,
    YellowCardB = 12,
    RedCardA = 13, // a fault: the rally goes to B
    RedCardB = 14,
    Suspend = 15, // play suspended; a clock counts up
    Resume = 16,
    NewShuttle = 17,
    Note = 18, // text: the umpire's note, UTF-8
    RetiredA = 19, // A gives up: B wins
    RetiredB = 20,
    WalkoverA = 21, // A did not turn up: B wins
    WalkoverB = 22,
    DisqualifiedA = 23,
    DisqualifiedB = 24,
    SwapServingPlayers = 25, // doubles: the serving side's players change service courts
    SwapReceivingPlayers = 26, // doubles: the receiving side's players change service courts
};

// The longest note the board records, in characters; the rest is cut.
constexpr int MostNoteCharacters = 500;

// Scoreboard -> remote control.
enum class ScoreboardNoticeId : qint32 {
    NameA = 1, // text: side A's player name, as the settings file holds it
    NameB = 2, // text: side B's player name
    SideBLeft = 3, // text empty
    SideALeft = 4, // text empty
    State = 5, // text: the match, as encodeBoardState writes it
};

constexpr qint32 wireId(RemoteCommandId id)
{
    return static_cast<qint32>(id);
}
constexpr qint32 wireId(ScoreboardNoticeId id)
{
    return static_cast<qint32>(id);
}

// The command (or notice) a raw id from the wire names, or nothing for a
// number outside its list: the receiver ignores those, so it must never cast
// a raw id into the enum unchecked.
constexpr std::optional<RemoteCommandId> remoteCommandFromWire(qint32 id)
{
    if (id < wireId(RemoteCommandId::PointA) || id > wireId(RemoteCommandId::SwapReceivingPlayers))
        return std::nullopt;
    return static_cast<RemoteCommandId>(id);
}

constexpr std::optional<ScoreboardNoticeId> scoreboardNoticeFromWire(qint32 id)
{
    if (id < wireId(ScoreboardNoticeId::NameA) || id > wireId(ScoreboardNoticeId::State))
        return std::nullopt;
    return static_cast<ScoreboardNoticeId>(id);
}

constexpr quint16 RemotePort = 9000;

// The board's pairing code is this many decimal digits.
constexpr int PairingCodeLength = 6;

// The application name the remote control presents with its proof; the
// scoreboard compares it byte for byte against its own setting. It says which
// program is talking; the pairing code is what proves it may.
constexpr char RemoteAppName[] = "HVT";
