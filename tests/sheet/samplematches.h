#pragma once

#include <QByteArray>
#include <QString>

#include "tests/sheet/journalscript.h"

namespace SampleMatches {

// A whole match under 3x21, as the board would keep it: 林丹 against
// Lee Chong Wei, 21-19 and 15-21, then Lee retires in game 3 at 11-8.
// On the way: a warning to B in game 1 and a mistaken point taken back by
// undo; a fault to A in game 2 (its rally to B); an injury stop, a new
// shuttle and a note in game 3.
inline QByteArray wholeMatch()
{
    JournalScript script(
        {{QStringLiteral("nameA"), QStringLiteral("林丹")}, {QStringLiteral("nameB"), QStringLiteral("Lee Chong Wei")},
            {QStringLiteral("teamA"), QString()}, {QStringLiteral("teamB"), QString()},
            {QStringLiteral("matchName"), QStringLiteral("全国锦标赛 男子单打决赛")}});
    // Game 1, 21-19 to A: 11-10 at the technical timeout, level to 19-19,
    // then two to A.
    script.rallies(QStringLiteral("AB").repeated(10) + QLatin1Char('A'));
    script.breakEnd(QStringLiteral("technical"), 0, 60);
    script.card(QLatin1Char('B'), false);
    script.point(QLatin1Char('A'));
    script.undo();
    script.rallies(QLatin1Char('B') + QStringLiteral("AB").repeated(8) + QStringLiteral("AA"));
    script.nextGame();
    script.breakEnd(QStringLiteral("interval"), 0, 120);
    // Game 2, 15-21: six to B, 5-11 at the timeout, 15-20, and B's 21st
    // from A's fault.
    script.rallies(QStringLiteral("BBBBBB") + QStringLiteral("AB").repeated(5));
    script.breakEnd(QStringLiteral("technical"), 0, 60);
    script.rallies(QStringLiteral("AB").repeated(9) + QLatin1Char('A'));
    script.card(QLatin1Char('A'), true);
    script.nextGame();
    script.breakEnd(QStringLiteral("interval"), 15, 105);
    // Game 3: 11-8, B hurt, play stopped, then B retires.
    script.event(EventType::Shuttle, {{QStringLiteral("count"), 9}});
    script.rallies(QStringLiteral("AB").repeated(8) + QStringLiteral("AAA"));
    script.point(QLatin1Char('B'));
    script.undo();
    script.breakEnd(QStringLiteral("technical"), 0, 60);
    script.event(EventType::Suspend, {}, 20);
    script.event(EventType::Resume, {{QStringLiteral("seconds"), 200}}, 200);
    script.event(EventType::Note, {{QStringLiteral("text"), QStringLiteral("B 右膝受伤, 医疗暂停")}}, 5);
    script.end(QStringLiteral("retired"), QLatin1Char('B'));
    return script.bytes();
}

// Three games that each go to 30-29 or 29-30 (59 rallies, the longest a
// game can be), for the sheet's widest rows and for timing.
inline QByteArray longestMatch()
{
    JournalScript script({{QStringLiteral("nameA"), QStringLiteral("CHEN Qingchen / JIA Yifan")},
        {QStringLiteral("nameB"), QStringLiteral("陈清晨 / 贾一凡")},
        {QStringLiteral("teamA"), QStringLiteral("Guangdong")}, {QStringLiteral("teamB"), QStringLiteral("江苏队")}});
    const QString level = QStringLiteral("AB").repeated(29);
    script.rallies(level + QLatin1Char('A'), 20);
    script.nextGame();
    script.breakEnd(QStringLiteral("interval"), 0, 120);
    script.rallies(level + QLatin1Char('B'), 20);
    script.nextGame();
    script.breakEnd(QStringLiteral("interval"), 0, 120);
    script.rallies(level + QLatin1Char('A'), 20);
    script.nextGame();
    return script.bytes();
}

} // namespace SampleMatches
