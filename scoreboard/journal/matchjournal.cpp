#include "scoreboard/journal/matchjournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>

#include "scoreboard/journal/journalfolder.h"

MatchJournal::MatchJournal(QString folder)
    : m_folder(std::move(folder))
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

JournalReading MatchJournal::loadMatchInPlay()
{
    const QString path = JournalFolder::matchInPlay(m_folder);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    JournalReading reading = JournalReading::read(file.readAll());
    resume(path, reading);
    return reading;
}

void MatchJournal::resume(const QString& path, const JournalReading& reading)
{
    m_file.close();
    m_path = path;
    m_header = reading.header;
    m_events = reading.events;
    m_nextNumber = reading.nextNumber;
    m_written = m_events.size();
    m_syncPending = false;
    // Whatever the file holds stays as it is; later events go after it.
    m_headerWritten = true;
}

void MatchJournal::begin(MatchEvent header)
{
    m_file.close();
    m_path.clear();
    header.type = EventType::Match;
    header.n = 0;
    header.t = now();
    m_header = header;
    m_events.clear();
    m_nextNumber = 1;
    m_written = 0;
    m_syncPending = false;
    m_headerWritten = false;
}

qint64 MatchJournal::nextTime() const
{
    const qint64 last = m_events.isEmpty() ? (m_header ? m_header->t : 0) : m_events.last().t;
    return qMax(now(), last);
}

bool MatchJournal::record(MatchEvent& event, QString* error)
{
    event.n = m_nextNumber++;
    if (event.t == 0)
        event.t = nextTime();
    m_events.append(event);
    return writeUnwritten(error);
}

// Events the disk refused before go first, in order, so a folder that takes
// writes again ends up holding the whole match.
bool MatchJournal::writeUnwritten(QString* error)
{
    // Lines in the file whose wait for the disk failed are finished, never
    // written twice.
    if (m_syncPending) {
        if (!m_file.sync(error))
            return false;
        m_syncPending = false;
    }
    if (!hasUnwritten())
        return true;
    if (!m_file.isOpen() && !openFile(error))
        return false;
    QByteArray lines;
    if (!m_headerWritten && m_header)
        lines += m_header->toLine();
    for (qsizetype i = m_written; i < m_events.size(); ++i)
        lines += m_events[i].toLine();
    const bool durable = m_file.append(lines, error);
    if (durable || m_file.lastAppendWritten()) {
        m_headerWritten = true;
        m_written = m_events.size();
        m_syncPending = !durable;
    }
    return durable;
}

const MatchEvent* MatchJournal::eventNumbered(int n) const
{
    const auto it = std::lower_bound(
        m_events.cbegin(), m_events.cend(), n, [](const MatchEvent& e, int number) { return e.n < number; });
    return it != m_events.cend() && it->n == n ? &*it : nullptr;
}

// The first event names the file: the match starts when it is first played.
bool MatchJournal::openFile(QString* error)
{
    if (m_path.isEmpty()) {
        if (!QDir().mkpath(m_folder)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(m_folder, qt_error_string(EACCES));
            return false;
        }
        // The players name a match better than the teams, which the board
        // fills with placeholders when none is set.
        const QString playerA = m_header ? m_header->text("nameA") : QString();
        const QString playerB = m_header ? m_header->text("nameB") : QString();
        const QString nameA = playerA.trimmed().isEmpty() && m_header ? m_header->text("teamA") : playerA;
        const QString nameB = playerB.trimmed().isEmpty() && m_header ? m_header->text("teamB") : playerB;
        m_path = JournalFolder::freePath(m_folder, JournalFolder::fileNameFor(m_events.first().t, nameA, nameB));
    }
    return m_file.open(m_path, error);
}
