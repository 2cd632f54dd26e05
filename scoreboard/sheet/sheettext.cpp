/*
 * Formats times, lengths, sides, endings and score lists as text shared by the sheet and the
 * table. A negative time or length means unknown and prints as a dash.
 */
#include "scoreboard/sheet/sheettext.h"

#include <QDateTime>
#include <QStringList>

namespace {

QString localTime(qint64 t, const QString& format)
{
    if (t < 0)
        return QStringLiteral("—");
    // The conversion gives local time, so the text follows the time zone of the machine it runs
    // on.
    return QDateTime::fromMSecsSinceEpoch(t).toString(format);
}

} // namespace

QString SheetText::date(qint64 t)
{
    return localTime(t, QStringLiteral("yyyy-MM-dd"));
}

QString SheetText::clock(qint64 t)
{
    return localTime(t, QStringLiteral("HH:mm:ss"));
}

QString SheetText::dateTime(qint64 t)
{
    return localTime(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString SheetText::length(qint64 ms)
{
    if (ms < 0)
        return QStringLiteral("—");
    // Rounds to the nearest second: 44,500 ms becomes 45 s, printed as "0:00:45". Hours are not
    // padded and do not wrap at 24.
    const qint64 seconds = (ms + 500) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString SheetText::side(const MatchRecord& record, int side)
{
    const QString letter = side == 0 ? QStringLiteral("A") : QStringLiteral("B");
    const QString team = record.team(side);
    const QString name = record.name(side);
    // The bracketed form needs both team and name; otherwise the record's side name is used.
    if (team.isEmpty() || name.isEmpty())
        return letter + QLatin1Char(' ') + record.sideName(side);
    return QStringLiteral("%1 %2 (%3)").arg(letter, team, name);
}

QString SheetText::endingWords(MatchRecord::Ending ending)
{
    switch (ending) {
    case MatchRecord::Retired: return QStringLiteral("退赛");
    case MatchRecord::Walkover: return QStringLiteral("不战而胜");
    case MatchRecord::Disqualified: return QStringLiteral("取消比赛资格");
    case MatchRecord::Played:
    case MatchRecord::Unfinished: break;
    }
    return QString();
}

QString SheetText::scores(const MatchRecord& record)
{
    QStringList scores;
    for (const SheetGame& game : record.games)
        if (game.winner >= 0 || game.a + game.b > 0)
            scores << game.score();
    return scores.join(QLatin1Char(' '));
}
