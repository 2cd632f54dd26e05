#include "scoreboard/web/matcharchive.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <utility>

#include "scoreboard/journal/journalfolder.h"

namespace {

const char* const NameKeys[] = {"nameA", "nameB", "teamA", "teamB"};

QString gameScore(int a, int b)
{
    return QStringLiteral("%1-%2").arg(a).arg(b);
}

// A journal written by hand may hold anything where a pair should be.
QJsonArray gameScores(const QJsonArray& pairs)
{
    QJsonArray scores;
    for (const QJsonValue& pair : pairs) {
        const QJsonArray points = pair.toArray();
        if (points.size() == 2)
            scores.append(gameScore(points[0].toInt(), points[1].toInt()));
    }
    return scores;
}

// A side as the journal spells it; anything else is nobody's.
QString sideText(const QString& text)
{
    return text == QLatin1String("A") || text == QLatin1String("B") ? text : QString();
}

QJsonObject headerLine(const QString& fileName, const JournalReading& reading)
{
    QJsonObject line{{QStringLiteral("file"), fileName}, {QStringLiteral("scheme"), QString()}};
    for (const char* key : NameKeys)
        line.insert(QLatin1String(key), QString());
    if (!reading.header)
        return line;
    const MatchEvent& header = *reading.header;
    for (const char* key : NameKeys)
        line.insert(QLatin1String(key), header.text(key));
    line.insert(QStringLiteral("scheme"), header.text("scheme"));
    line.insert(QStringLiteral("start"), header.t);
    return line;
}

// A JSON array or object from parts that are JSON already.
QByteArray joined(const QByteArrayList& parts, const char* open, const char* close)
{
    return open + parts.join(',') + close;
}

} // namespace

// Played through in order: the games closed, the names as last set, and the
// score of the game in play when an ending stopped it. What comes after the
// event that finished the match (the reset) changes nothing of it.
std::optional<QJsonObject> MatchArchive::summary(const QString& fileName, const JournalReading& reading)
{
    QJsonObject line = headerLine(fileName, reading);
    QJsonArray games;
    if (reading.header)
        games = gameScores(
            reading.header->fields.value(QLatin1String("start")).toObject().value(QLatin1String("games")).toArray());
    const QList<MatchEvent> events = effectiveEvents(reading.events);
    if (!line.contains(QLatin1String("start")) && !events.isEmpty())
        line.insert(QStringLiteral("start"), events.first().t);
    const MatchEvent* finish = nullptr;
    std::pair<int, int> inPlay{0, 0};
    for (const MatchEvent& event : events) {
        if (event.type == EventType::Names) {
            for (const char* key : NameKeys)
                line.insert(QLatin1String(key), event.text(key));
        } else if (event.type == EventType::Game) {
            for (const QJsonValue& closed : gameScores({event.fields.value(QLatin1String("closed"))}))
                games.append(closed);
        }
        if (event.has("a") && event.has("b"))
            inPlay = {event.number("a"), event.number("b")};
        if ((event.type == EventType::Game && event.has("matchWinner")) || event.type == EventType::End) {
            finish = &event;
            break;
        }
    }
    if (!finish)
        return std::nullopt;
    const bool ended = finish->type == EventType::End;
    // A retirement mid-game is reported with the score it stopped at.
    if (ended && inPlay.first + inPlay.second > 0)
        games.append(gameScore(inPlay.first, inPlay.second));
    line.insert(QStringLiteral("games"), games);
    line.insert(QStringLiteral("end"), finish->t);
    line.insert(QStringLiteral("winner"), sideText(finish->text(ended ? "winner" : "matchWinner")));
    line.insert(QStringLiteral("ending"), ended ? finish->text("how") : QString());
    return line;
}

QByteArray MatchArchive::matchJson() const
{
    const QList<MatchEvent> events = m_records.matchInPlay ? m_records.matchInPlay() : QList<MatchEvent>();
    QByteArrayList lines;
    lines.reserve(events.size());
    for (const MatchEvent& event : events)
        lines << event.toLine().chopped(1);
    // The frame's own bytes, with room for any count of omitted events.
    qint64 used = qint64(sizeof(R"({"events":[],"omitted":})")) + 20;
    if (!lines.isEmpty())
        used += lines.first().size();
    qsizetype keepFrom = lines.size();
    while (keepFrom > 1 && used + lines[keepFrom - 1].size() + 1 <= m_mostAnswerBytes) {
        --keepFrom;
        used += lines[keepFrom].size() + 1;
    }
    const qsizetype omitted = lines.isEmpty() ? 0 : keepFrom - 1;
    if (omitted > 0)
        lines.remove(1, omitted);
    QByteArray json = joined(lines, R"({"events":[)", "]");
    if (omitted > 0)
        json += R"(,"omitted":)" + QByteArray::number(omitted);
    return json + '}';
}

QByteArray MatchArchive::matchesJson()
{
    const QString folder = m_records.folder ? m_records.folder() : QString();
    const QStringList paths = folder.isEmpty() ? QStringList() : JournalFolder::journals(folder);
    const QSet<QString> present(paths.cbegin(), paths.cend());
    m_summaries.removeIf([&](const auto& kept) { return !present.contains(kept.key()); });
    QByteArrayList lines;
    qint64 used = 2;
    for (auto path = paths.crbegin(); path != paths.crend(); ++path) {
        const QByteArray& line = summaryOf(*path).json;
        if (line.isEmpty())
            continue;
        if (used + line.size() + 1 > m_mostAnswerBytes)
            break;
        used += line.size() + 1;
        lines.prepend(line);
    }
    return joined(lines, "[", "]");
}

// Only a file that changed is read again: the match in play, or one a hand
// edit touched.
const MatchArchive::Summary& MatchArchive::summaryOf(const QString& path)
{
    const QFileInfo info(path);
    Summary& kept = m_summaries[path];
    if (kept.modified.isValid() && kept.size == info.size() && kept.modified == info.lastModified())
        return kept;
    kept = Summary{info.size(), info.lastModified(), {}};
    if (info.size() > MostJournalBytes)
        return kept;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Tried again at the next request, when the file may be readable.
        kept.modified = QDateTime();
        return kept;
    }
    if (const std::optional<QJsonObject> line
        = summary(info.fileName(), JournalReading::read(file.read(MostJournalBytes))))
        kept.json = QJsonDocument(*line).toJson(QJsonDocument::Compact);
    return kept;
}
