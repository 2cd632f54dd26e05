#include "scoreboard/journal/journalreader.h"

#include <QStringList>

JournalReading JournalReading::read(const QByteArray& bytes)
{
    JournalReading reading;
    qint64 lastT = 0;
    int highest = 0;
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        const bool lastLineOpen = end < 0;
        if (lastLineOpen)
            end = bytes.size();
        const QByteArray line = bytes.mid(from, end - from).trimmed();
        from = end + 1;
        if (line.isEmpty())
            continue;
        LineFault fault = LineFault::None;
        const MatchEvent event = parseEventLine(line, lastT, &fault);
        switch (fault) {
        case LineFault::None: break;
        case LineFault::NotJson:
            // A power cut's half line is told apart from garbage.
            if (lastLineOpen)
                reading.tornLastLine = true;
            else
                ++reading.notJson;
            continue;
        case LineFault::NoTime:
        case LineFault::NoType: ++reading.incomplete; continue;
        case LineFault::UnknownType: ++reading.unknownType; continue;
        case LineFault::BackInTime: ++reading.backInTime; continue;
        }
        // A number already taken is an event written again after a torn
        // append: the first copy stands.
        if (event.n > 0 && event.n <= highest)
            continue;
        lastT = event.t;
        highest = qMax(highest, event.n);
        if (event.type == EventType::Match) {
            // Only the first line can be the header; a later one is an
            // event out of place.
            if (!reading.header && reading.events.isEmpty())
                reading.header = event;
            else
                ++reading.unknownType;
            continue;
        }
        reading.events.append(event);
    }
    reading.nextNumber = highest + 1;
    return reading;
}

QString JournalReading::skippedText() const
{
    QStringList parts;
    if (tornLastLine)
        parts << QStringLiteral("最后一行不完整（可能是写入时断电）");
    if (notJson)
        parts << QStringLiteral("%1 行无法识别").arg(notJson);
    if (incomplete)
        parts << QStringLiteral("%1 行缺少时间或类型").arg(incomplete);
    if (unknownType)
        parts << QStringLiteral("%1 行是未知的事件").arg(unknownType);
    if (backInTime)
        parts << QStringLiteral("%1 行时间早于前一行").arg(backInTime);
    return parts.join(QStringLiteral("，"));
}

QList<MatchEvent> effectiveEvents(const QList<MatchEvent>& events)
{
    QList<MatchEvent> standing;
    standing.reserve(events.size());
    int barrier = 0; // nothing before a reset is taken back
    for (const MatchEvent& event : events) {
        if (event.type == EventType::Undo) {
            // Names changed in the settings are no play: undo passes them by.
            for (qsizetype i = standing.size() - 1; i >= barrier; --i) {
                if (standing[i].type != EventType::Names) {
                    standing.removeAt(i);
                    break;
                }
            }
            continue;
        }
        standing.append(event);
        if (event.type == EventType::Reset || event.type == EventType::Match)
            barrier = int(standing.size());
    }
    return standing;
}
