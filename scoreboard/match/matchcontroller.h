#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

#include <optional>

#include "scoreboard/journal/matchjournal.h"
#include "scoreboard/match/boardcommandid.h"
#include "scoreboard/match/matchengine.h"
#include "scoreboard/match/playedmatch.h"
#include "scoreboard/timing/breaks.h"

class QTimer;
class SettingsFile;

// The match as every viewer shows it: the board, the remote controls and the
// web pages are all drawn from one of these, so they cannot disagree.
struct MatchSnapshot {
    MatchState match;
    // The running break, if any, and its seconds left.
    std::optional<BreakKind> breakKind;
    int breakSecondsLeft = 0;
    // The operator is offered the change of ends (deciding game's interval).
    bool changeEndsCue = false;
    // The game in play is over and waits for the next game: its winner.
    std::optional<Side> finishedGameWinner;
    bool matchOver = false;
    // The match was closed on this board since the last reset: the banner.
    bool matchOverBanner = false;
    // Names and teams as the board last applied them from the settings.
    QByteArray nameA;
    QByteArray nameB;
    QByteArray teamA;
    QByteArray teamB;
    bool canAddPoint = false;
    bool canNextGame = false;
    // The pause commands do nothing until the first reset all.
    bool pausesEnabled = false;
    QByteArray scheme;
    int games = 0;
    // The scheme oru.ini names when it waits for the next reset all.
    std::optional<QByteArray> pendingScheme;
    // Cards shown so far in the match, per side.
    Cards cardsA;
    Cards cardsB;
    // Play is suspended (injury …), for this many seconds so far.
    bool suspended = false;
    int suspendedSeconds = 0;
    int shuttles = 0;
    // How the match ended when not by its last rally, and by whom.
    std::optional<Ending> ending;
    Side endedBy = Side::A;
    // Undo has an event to take back.
    bool canUndo = false;
    // Doubles: the second players, and who serves to whom from which court.
    // In singles the server and receiver are player 0 of their sides.
    bool doubles = false;
    QByteArray nameA2;
    QByteArray nameB2;
    PlayerRef server;
    PlayerRef receiver{Side::B, 0};
    bool serveFromRight = true;

    Side matchWinner() const;
};

// The rules of a match in play, with no widget: it owns the engine, the
// counting scheme, the breaks, the operator's cues and when the match is
// saved. Commands come in through run(); every change goes out as one
// snapshot through changed(). Notices for the operator are signals, so the
// one who shows them chooses how.
class MatchController : public QObject {
    Q_OBJECT
public:
    explicit MatchController(SettingsFile& settings, QObject* parent = nullptr);

    const MatchSnapshot& snapshot() const { return m_snapshot; }
    const MatchEngine& engine() const { return m_match.engine(); }
    const MatchState& state() const { return m_match.state(); }
    const MatchJournal& journal() const { return m_journal; }
    // Tests set the journal's clock; the board runs on the system's.
    void setClock(MatchJournal::Clock clock) { m_journal.setClock(std::move(clock)); }
    // The tick of the running break is a public slot of Breaks; tests drive it.
    Breaks& breaks() { return m_breaks; }
    const Breaks& breaks() const { return m_breaks; }
    int matchFormat() const { return m_match.engine().matchFormat(); }

    // Start-up in two steps around the board's layout, which needs the
    // number of games: open() chooses the scheme and checks the stored match;
    // resume() takes the names, the first server, the stored match and its serve.
    void open();
    void resume();
    // After the settings were edited: names, teams, the first server and an
    // idle scheme change are taken from the file; only here and at start-up.
    void applySettings();

    // A board command with its guards; commands that are no match's
    // (the network switch) do nothing here.
    void run(BoardCommand command);
    void resetMatch();
    // The umpire's note, recorded in the journal (at most MostNoteCharacters).
    void addNote(const QString& text);
    // Seconds on a clock that counts up (a suspension): a new snapshot.
    // The board's one-second timer calls it; tests call it by hand.
    void tickClock();

    // True while oru.ini or the journal lacks the match the board shows.
    bool isMatchUnsaved() const { return m_matchUnsaved || m_journalRefused; }
    // Saves the whole match again while it is unsaved; the retry timer calls
    // it every SaveRetrySeconds.
    void retryMatchSave();
    // Counts the tries to write the match, so a caller that already tried
    // within one command is not made to try twice.
    quint64 saveAttempts() const { return m_saveAttempts; }
    static constexpr int SaveRetrySeconds = 5;

signals:
    void changed(const MatchSnapshot& snapshot);
    // The board is about to wait for the disk: whatever shows the match
    // should be drawn first.
    void aboutToSave();
    void saveRefused(const QString& path);
    void saveRecovered(const QString& path);
    void unknownSchemeNamed(const QByteArray& typed, const QByteArray& playing);
    void storedMatchRejected(const QByteArray& key);
    // A break ran out or was cut short: the cue for the end sound.
    void breakEnded();
    // Lines of the journal that could not be played back, in Chinese.
    void journalDamaged(const QString& path, const QString& what);

private:
    // One event of play: applied to a copy of the match, recorded, then shown.
    bool play(MatchEvent event);
    bool play(EventType type, std::optional<Side> side = std::nullopt);
    void showCard(Side side, const char* colour);
    void endMatch(Ending how, Side by);
    void fillEventDetails(MatchEvent& event, const PlayedMatch& before, const PlayedMatch& after) const;
    void undo();
    // Takes the last standing event back; its number, or 0 when none stands.
    int takeBack(qint64 t);
    void endBreak();
    void onBreakRanOut();
    // Starts, restarts or stops the countdown as the record says.
    void followBreak();
    void record(MatchEvent& event);
    void saveAfter(EventType type);

    // The journal: the match in play read back, or a new one begun.
    void openJournal();
    void reportJournalDamage();
    void rebuildFrom(const JournalReading& reading);
    void beginJournal();
    MatchEvent headerEvent() const;
    QJsonObject namesFields() const;
    void recordNamesIfChanged();
    void takeSettings();
    const CountingScheme& configuredScheme();
    void refreshPendingScheme();
    bool playScheme(const CountingScheme& scheme);
    void takeConfiguredSchemeIfIdle();
    int readStoredGame();
    void rejectImpossibleMatch();
    void restoreServe();
    bool fileHoldsMatchInPlay() const;

    void saveMatch();
    void saveMatchInPlay();
    void storeMatch(const std::function<void()>& write);
    void onMatchSaveRefused(const QString& path);
    void onMatchSaved();
    void onStoreRefused(bool& refused, const QString& where);
    void onStoreWritten(bool& refused);

    void publish();

    SettingsFile& m_settings;
    PlayedMatch m_match;
    // The match before each standing event, and that event's number: undo
    // steps back one without replaying anything.
    QList<PlayedMatch> m_before;
    QList<int> m_standing;
    MatchJournal m_journal;
    bool m_journalRefused = false;
    // Start-up found the match in play in its journal; what it skipped is
    // told once the board is up.
    bool m_rebuiltFromJournal = false;
    JournalReading m_journalReading;
    // The players the journal last recorded, so a change is recorded once.
    QString m_recordedNames;
    // The break the countdown follows: its kind and the record's moment.
    std::optional<std::pair<BreakKind, qint64>> m_followedBreak;
    QTimer* m_clockTimer = nullptr;
    Breaks m_breaks;
    QTimer* m_saveRetryTimer = nullptr;
    MatchSnapshot m_snapshot;
    QByteArray m_nameA;
    QByteArray m_nameB;
    QByteArray m_teamA;
    QByteArray m_teamB;
    QByteArray m_nameA2;
    QByteArray m_nameB2;
    bool m_doubles = false;
    // The scheme oru.ini named when last read: start-up, settings, reset all.
    QByteArray m_configuredScheme;
    bool m_pausesEnabled = false;
    // The key of a stored value no match can have: the stored match is not taken.
    std::optional<QByteArray> m_rejectedKey;
    // The unknown scheme name last reported, so the operator hears of it once.
    std::optional<QByteArray> m_reportedUnknownScheme;
    // [SYSTEM] SaveEveryPoint: every change to the match is saved at once.
    bool m_saveEveryCommand = false;
    // A refused save is told once, on the change from saved to unsaved, and
    // the match saved again until the file takes it.
    bool m_matchUnsaved = false;
    quint64 m_saveAttempts = 0;
};
