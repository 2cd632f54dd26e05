#include "scoreboard/journal/journalfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "scoreboard/journal/journalreader.h"

namespace {

const char* const Suffix = ".jsonl";

QString safeSide(const QString& side, const QString& fallback)
{
    QString safe;
    for (const QChar c : side.trimmed()) {
        const bool refused = c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c);
        safe += refused ? QLatin1Char('_') : c;
    }
    safe = safe.left(JournalFolder::MostSideCharacters).trimmed();
    // A name of dots alone would read as a folder of its own.
    if (safe.isEmpty() || safe.count(QLatin1Char('.')) == safe.size())
        return fallback;
    return safe;
}

// The last few lines are enough to see whether a reset closed the match.
QByteArray tailOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 tail = 4096;
    if (file.size() > tail)
        file.seek(file.size() - tail);
    QByteArray bytes = file.readAll();
    if (file.size() > tail) // the first line read may be cut
        bytes = bytes.mid(bytes.indexOf('\n') + 1);
    return bytes;
}

} // namespace

QString JournalFolder::fileNameFor(qint64 startMs, const QString& sideA, const QString& sideB)
{
    const QString start
        = QDateTime::fromMSecsSinceEpoch(startMs, Qt::UTC).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    return QStringLiteral("%1 %2 vs %3%4")
        .arg(start, safeSide(sideA, QStringLiteral("A")), safeSide(sideB, QStringLiteral("B")),
            QLatin1String(Suffix));
}

QString JournalFolder::freePath(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    QString path = dir.filePath(fileName);
    // The count goes right after the time, zero-padded, so that a later
    // match of the same second still sorts after the earlier one.
    const qsizetype afterTime = fileName.indexOf(QLatin1Char(' '));
    for (int n = 2; QFileInfo::exists(path) && afterTime > 0; ++n) {
        path = dir.filePath(fileName.left(afterTime) + QStringLiteral("-%1").arg(n, 3, 10, QLatin1Char('0'))
            + fileName.mid(afterTime));
    }
    return path;
}

QStringList JournalFolder::journals(const QString& folder)
{
    const QDir dir(folder);
    // Plain code-unit order, as the names were made for; a locale's
    // collation may pass over the space and dash that order them.
    QStringList names = dir.entryList({QStringLiteral("*") + QLatin1String(Suffix)}, QDir::Files, QDir::NoSort);
    std::sort(names.begin(), names.end());
    QStringList paths;
    for (const QString& name : names)
        paths << dir.filePath(name);
    return paths;
}

QString JournalFolder::matchInPlay(const QString& folder)
{
    const QStringList all = journals(folder);
    if (all.isEmpty())
        return {};
    const QString newest = all.last();
    const JournalReading tail = JournalReading::read(tailOf(newest));
    if (!tail.events.isEmpty() && tail.events.last().type == EventType::Reset)
        return {};
    return newest;
}
