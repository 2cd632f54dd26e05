#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "os/appendonlyfile.h"
#include "scoreboard/journal/journalreader.h"
#include "scoreboard/journal/matchevent.h"

// The journal of the match in play: every event in memory, in order, and
// each one appended to its file and on disk before record() returns. The
// file is made at the first event after the header, so a board that only
// starts writes nothing.
class MatchJournal {
public:
    using Clock = std::function<qint64()>;

    // folder: where journals are kept (created when missing).
    explicit MatchJournal(QString folder);

    // Tests and benchmarks set the time; the board uses the system's.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    qint64 now() const { return m_clock(); }

    // The journal of the match in play, read back; no file: an empty reading.
    JournalReading loadMatchInPlay();
    // Goes on with a journal read back from path.
    void resume(const QString& path, const JournalReading& reading);
    // A new match with this header; its file is made at its first event.
    void begin(MatchEvent header);

    // The time the next event gets: now, or the last event's time when the
    // system clock was set back, so the journal never goes back in time.
    qint64 nextTime() const;
    // Numbers the event (and stamps it with nextTime() unless its t is set)
    // and appends it. It is kept in memory whatever the disk says; false,
    // with the reason, when the file did not take it.
    bool record(MatchEvent& event, QString* error = nullptr);
    // Events the disk refused so far wait in memory; this appends them.
    bool hasUnwritten() const { return m_syncPending || m_written < m_events.size(); }
    bool writeUnwritten(QString* error = nullptr);
    // The event numbered n, if this journal has it.
    const MatchEvent* eventNumbered(int n) const;

    const std::optional<MatchEvent>& header() const { return m_header; }
    const QList<MatchEvent>& events() const { return m_events; }
    QString path() const { return m_path; }
    QString folder() const { return m_folder; }

private:
    bool openFile(QString* error);

    QString m_folder;
    Clock m_clock;
    std::optional<MatchEvent> m_header;
    QList<MatchEvent> m_events;
    QString m_path; // empty until the first event made the file
    AppendOnlyFile m_file;
    bool m_headerWritten = false;
    qsizetype m_written = 0; // events on disk; the rest wait for the next append
    bool m_syncPending = false; // written, but the disk has not said it holds them
    int m_nextNumber = 1;
};
