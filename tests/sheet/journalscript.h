/*
 * Builds the bytes of a match journal for tests, keeping its own running game, score, games won,
 * server and clock so that each event it writes carries the state that follows it. The constructor
 * writes the opening Match event. Each later call appends one event through add, which stamps the
 * time and a number counting up from zero, and pushes the state from just before that event on a
 * stack. undo pops that stack, so it takes events back only in the reverse of the order they were
 * added. garbage and tear edit the raw bytes for tests of damaged journals.
 */
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "scoreboard/journal/matchevent.h"

// Writes a journal the way the board would for the rallies it is told: the
// rally's winner serves next, the first to 11 starts the technical timeout,
// a red card gives the rally to the other side, and undo takes back the last
// event still standing with the score before it. Times go up by the seconds
// each call is given, from a fixed start.
class JournalScript {
public:
    // Fields the caller passes are kept, but version, firstServer and start are always
    // overwritten, and scheme is set to 3x21 only when it is missing; start is a fresh game 1 at
    // 0-0 with A serving and on the left.
    explicit JournalScript(QJsonObject header, qint64 start = 1797170400000 /* 2026-12-13 14:00 UTC */)
        : m_t(start)
    {
        header.insert(QStringLiteral("version"), 1);
        if (!header.contains(QStringLiteral("scheme")))
            header.insert(QStringLiteral("scheme"), QStringLiteral("3x21"));
        header.insert(QStringLiteral("firstServer"), QStringLiteral("A"));
        header.insert(QStringLiteral("start"),
            QJsonObject{{QStringLiteral("game"), 1}, {QStringLiteral("a"), 0}, {QStringLiteral("b"), 0},
                {QStringLiteral("gamesA"), QJsonArray()}, {QStringLiteral("gamesB"), QJsonArray()},
                {QStringLiteral("server"), QStringLiteral("A")}, {QStringLiteral("left"), QStringLiteral("A")}});
        // Added with zero seconds, so the Match event is stamped with the start time itself; add
        // never pushes a Match event on the undo stack, so undo cannot take back the header.
        add(EventType::Match, header, 0);
    }

    // Rallies won in this order: "AAB" is two to A, then one to B.
    void rallies(const QString& winners, int seconds = 30)
    {
        for (const QChar side : winners)
            point(side, seconds);
    }

    void point(QChar side, int seconds = 30)
    {
        QJsonObject fields{{QStringLiteral("side"), QString(side)}};
        const int before = side == QLatin1Char('A') ? m_a : m_b;
        const int other = side == QLatin1Char('A') ? m_b : m_a;
        score(side, +1);
        // The score before the rally decides the technical timeout. At 10-10 a rally to A makes
        // 11-10 and marks the break; at 10-11 the other side already has 11, so no break is
        // marked.
        if (before == 10 && other < 11)
            fields.insert(QStringLiteral("break"), QStringLiteral("technical"));
        add(EventType::Point, withScore(fields), seconds);
    }

    // The −1 command on the last rally: the serve goes back with it.
    void minus(QChar side, int seconds = 5)
    {
        // score leaves the serve alone on a negative change, so it is set back here to the server
        // saved by the last positive score; only that one step back is kept.
        score(side, -1);
        m_server = m_serverBefore;
        add(EventType::Minus, withScore({{QStringLiteral("side"), QString(side)}}), seconds);
    }

    void card(QChar side, bool red, int seconds = 20)
    {
        // A red card scores for the opposite side through score, which also gives that side the
        // serve; a yellow card changes neither the score nor the server.
        if (red)
            score(side == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A'), +1);
        add(EventType::Card,
            withScore({{QStringLiteral("side"), QString(side)},
                {QStringLiteral("card"), red ? QStringLiteral("red") : QStringLiteral("yellow")}}),
            seconds);
    }

    // 下一局 after a finished game; the winner serves first in the next.
    void nextGame(int seconds = 10)
    {
        // A level score counts as a win for B, so call this only once a game has a winner.
        const QString winner = m_a > m_b ? QStringLiteral("A") : QStringLiteral("B");
        (m_a > m_b ? m_gamesA : m_gamesB) += 1;
        QJsonObject fields{{QStringLiteral("closed"), QJsonArray{m_a, m_b}}, {QStringLiteral("winner"), winner}};
        // Scores are reset before withScore runs, so the Game event carries 0-0 while closed keeps
        // the final score, for example [21, 19].
        m_a = m_b = 0;
        m_server = winner;
        // Two games won ends the match, and the game number stays as it is; otherwise the game
        // number moves on and an interval break is recorded.
        if (m_gamesA == 2 || m_gamesB == 2) {
            fields.insert(QStringLiteral("matchWinner"), winner);
        } else {
            ++m_game;
            fields.insert(QStringLiteral("break"), QStringLiteral("interval"));
        }
        add(EventType::Game, withScore(fields), seconds);
    }

    // 交换发球权.
    void serve(int seconds = 5)
    {
        m_server = m_server == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
        add(EventType::Serve, withScore({}), seconds);
    }

    void breakEnd(const QString& kind, int left, int seconds)
    {
        // Carries no score or server, unlike the rally events; left is written as given.
        add(EventType::BreakEnd, {{QStringLiteral("break"), kind}, {QStringLiteral("left"), left}}, seconds);
    }

    // Writes the fields exactly as given with no score added and leaves the script's state
    // unchanged, though the event can still be undone.
    void event(EventType type, const QJsonObject& fields, int seconds = 10) { add(type, fields, seconds); }

    // Takes back the last event still standing.
    void undo(int seconds = 5)
    {
        // Restores the state saved just before the last undoable event. Undo events are not pushed
        // themselves, so a second undo takes back the event before the one already undone.
        const Standing undone = m_standing.takeLast();
        m_game = undone.game;
        m_a = undone.a;
        m_b = undone.b;
        m_server = undone.server;
        m_gamesA = undone.gamesA;
        m_gamesB = undone.gamesB;
        // undoes holds the number of the event taken back, which is what Standing.n stores.
        add(EventType::Undo, withScore({{QStringLiteral("undoes"), undone.n}}), seconds, false);
    }

    void end(const QString& how, QChar side, int seconds = 10)
    {
        // side is the side that stops, for example by retiring, and the win is written for the
        // other side; the score is not changed.
        const QString winner = side == QLatin1Char('A') ? QStringLiteral("B") : QStringLiteral("A");
        add(EventType::End,
            {{QStringLiteral("how"), how}, {QStringLiteral("side"), QString(side)}, {QStringLiteral("winner"), winner}},
            seconds);
    }

    // Appends the line and a newline with no number or time, so the event counter and the clock do
    // not move.
    void garbage(const QByteArray& line) { m_bytes += line + '\n'; }
    // Cuts bytes from the end of everything written so far, leaving the last line cut short.
    void tear(int bytes) { m_bytes.chop(bytes); }

    QByteArray bytes() const { return m_bytes; }
    qint64 now() const { return m_t; }

private:
    // The state from before one event: n is that event's number, and the other members are what
    // undo restores.
    struct Standing {
        int n, game, a, b, gamesA, gamesB;
        QString server;
    };

    void score(QChar side, int by)
    {
        (side == QLatin1Char('A') ? m_a : m_b) += by;
        // Only a positive change moves the serve to the scoring side, and it remembers the
        // previous server for minus.
        if (by > 0) {
            m_serverBefore = m_server;
            m_server = QString(side);
        }
    }

    // Adds the state after the caller's change, so each event records the score it leaves behind.
    QJsonObject withScore(QJsonObject fields) const
    {
        fields.insert(QStringLiteral("game"), m_game);
        fields.insert(QStringLiteral("a"), m_a);
        fields.insert(QStringLiteral("b"), m_b);
        fields.insert(QStringLiteral("server"), m_server);
        return fields;
    }

    void add(EventType type, const QJsonObject& fields, int seconds, bool standing = true)
    {
        // m_before was saved at the end of the previous add, so it is the state just before this
        // event, and its n is this event's number.
        if (standing && type != EventType::Match)
            m_standing << m_before;
        // The clock moves before stamping, so an event's time marks the end of its seconds: a
        // 30-second rally added at start plus 60 s is stamped at start plus 90 s.
        m_t += qint64(seconds) * 1000;
        MatchEvent event;
        event.t = m_t;
        event.n = m_n++;
        event.type = type;
        event.fields = fields;
        m_bytes += event.toLine();
        // n is taken after the increment, so it is the number the next event will get.
        m_before = {m_n, m_game, m_a, m_b, m_gamesA, m_gamesB, m_server};
    }

    qint64 m_t;
    int m_n = 0;
    int m_game = 1;
    int m_a = 0;
    int m_b = 0;
    int m_gamesA = 0;
    int m_gamesB = 0;
    QString m_server = QStringLiteral("A");
    QString m_serverBefore = QStringLiteral("A");
    QList<Standing> m_standing;
    Standing m_before{0, 1, 0, 0, 0, 0, QStringLiteral("A")};
    QByteArray m_bytes;
};
