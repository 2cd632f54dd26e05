#pragma once

#include <QString>

#include "scoreboard/sheet/matchrecord.h"

// How a sheet and a results table write times, lengths and endings, so
// both say the same thing the same way. Times are the board's local time.
class SheetText {
public:
    static QString date(qint64 t); // "2026-12-13"
    static QString clock(qint64 t); // "15:30:05"
    static QString dateTime(qint64 t); // "2026-12-13 15:30:05"
    static QString length(qint64 ms); // "1:12:05"; "0:00:45"
    // The side as set up, its letter first: "A 林丹", "B 国家队 (CHEN Qingchen / JIA Yifan)".
    static QString side(const MatchRecord& record, int side);
    // 退赛, 不战而胜 or 取消比赛资格; empty for a played or unfinished match.
    static QString endingWords(MatchRecord::Ending ending);
    // "21-19 15-21 11-8", the games in the journal's order.
    static QString scores(const MatchRecord& record);
};
