#include "scoreboard/sheet/resultstable.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "os/durablefile.h"
#include "scoreboard/journal/journalfolder.h"
#include "scoreboard/sheet/sheettext.h"

namespace {

// The columns every row has, before the games' scores.
const QStringList FixedColumns{
    QStringLiteral("start"),
    QStringLiteral("end"),
    QStringLiteral("duration"),
    QStringLiteral("teamA"),
    QStringLiteral("teamB"),
    QStringLiteral("playersA"),
    QStringLiteral("playersB"),
    QStringLiteral("scheme"),
};

QString csvField(const QString& field)
{
    static const QString needsQuotes = QStringLiteral(",\"\r\n");
    if (std::none_of(field.cbegin(), field.cend(), [](QChar c) { return needsQuotes.contains(c); }))
        return field;
    return QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QString winnerOf(const MatchRecord& match)
{
    return match.winner >= 0 ? match.sideName(match.winner) : QString();
}

// Games the journal saw played or begun: a 0-0 game that never started
// is no result.
QStringList gameScores(const MatchRecord& match)
{
    QStringList scores;
    for (const SheetGame& game : match.games)
        if (game.winner >= 0 || game.a + game.b > 0)
            scores << game.score();
    return scores;
}

} // namespace

ResultsTable ResultsTable::fromFolder(const QString& folder, QStringList* skipped)
{
    return fromJournals(JournalFolder::journals(folder), skipped);
}

ResultsTable ResultsTable::fromJournals(const QStringList& paths, QStringList* skipped)
{
    ResultsTable table;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *skipped << QStringLiteral("%1: %2").arg(path, file.errorString());
            continue;
        }
        const JournalReading reading = JournalReading::read(file.readAll());
        if (!reading.header && reading.events.isEmpty()) {
            *skipped << QStringLiteral("%1: no match in it").arg(path);
            continue;
        }
        table.m_matches << MatchRecord::fromJournal(reading);
    }
    return table;
}

int ResultsTable::mostGames() const
{
    int most = 1;
    for (const MatchRecord& match : m_matches)
        most = std::max(most, int(gameScores(match).size()));
    return most;
}

QStringList ResultsTable::columns() const
{
    QStringList columns = FixedColumns;
    for (int g = 1; g <= mostGames(); ++g)
        columns << QStringLiteral("game%1").arg(g);
    return columns << QStringLiteral("winner") << QStringLiteral("ending");
}

QStringList ResultsTable::row(const MatchRecord& match) const
{
    QStringList row{SheetText::dateTime(match.start), SheetText::dateTime(match.end),
        SheetText::length(match.duration()), match.teamA, match.teamB, match.nameA, match.nameB, match.scheme};
    QStringList scores = gameScores(match);
    while (scores.size() < mostGames())
        scores << QString();
    return row + scores + QStringList{winnerOf(match), match.endingKey()};
}

QByteArray ResultsTable::csv() const
{
    QString text;
    QList<QStringList> rows{columns()};
    for (const MatchRecord& match : m_matches)
        rows << row(match);
    for (const QStringList& row : rows) {
        QStringList fields;
        for (const QString& field : row)
            fields << csvField(field);
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray ResultsTable::json() const
{
    QJsonArray array;
    for (const MatchRecord& match : m_matches) {
        const QStringList fields = row(match);
        QJsonObject object;
        for (qsizetype i = 0; i < FixedColumns.size(); ++i)
            object.insert(FixedColumns[i], fields[i]);
        object.insert(QStringLiteral("games"), QJsonArray::fromStringList(gameScores(match)));
        object.insert(QStringLiteral("winner"), winnerOf(match));
        object.insert(QStringLiteral("ending"), match.endingKey());
        array << object;
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

bool ResultsTable::writeFolder(const QString& folder, const QString& path, QStringList* skipped, QString* error)
{
    return fromFolder(folder, skipped).write(path, error);
}

bool ResultsTable::write(const QString& path, QString* error) const
{
    const bool asJson = QFileInfo(path).suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0;
    return DurableFile::replace(path, asJson ? json() : csv(), 0644, error);
}
