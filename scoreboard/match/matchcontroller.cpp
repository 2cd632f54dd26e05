#include "scoreboard/match/matchcontroller.h"

#include <QDir>

#include <algorithm>
#include <QFileInfo>
#include <QJsonArray>
#include <QTimer>

#include "protocol/messageids.h"
#include "scoreboard/journal/journalfolder.h"
#include "scoreboard/match/matchrules.h"
#include "scoreboard/match/matchstore.h"
#include "scoreboard/settings/boardsettings.h"
#include "scoreboard/settings/remotelinksettings.h"
#include "scoreboard/settings/settingkeys.h"
#include "scoreboard/settings/settingsfile.h"
#include "scoreboard/settings/settingswriteerror.h"

Side MatchSnapshot::matchWinner() const
{
    if (ending)
        return otherSide(endedBy);
    return isMatchWonBy(match, Side::A, games) ? Side::A : Side::B;
}

namespace {

const char* breakName(BreakKind kind)
{
    return kind == BreakKind::Interval ? "interval" : "technical";
}

std::optional<BreakKind> breakNamed(const QString& name)
{
    if (name == QLatin1String("interval"))
        return BreakKind::Interval;
    if (name == QLatin1String("technical"))
        return BreakKind::TechnicalTimeout;
    return std::nullopt;
}

// Events that move a stored key other than the points and the serve are
// saved whatever SaveEveryPoint says, as closing a game always was.
bool savedAlways(EventType type)
{
    return type == EventType::Game || type == EventType::Ends || type == EventType::End;
}

// The players of a header or a names event as one value, to tell whether
// the settings name anyone new since the record last did.
QString playersOf(const QJsonObject& names)
{
    QString players;
    for (const char* field : {"nameA", "nameB", "nameA2", "nameB2"})
        players += names.value(QLatin1String(field)).toString() + QLatin1Char('\n');
    return players;
}

QJsonArray gamesOf(const MatchState& m)
{
    QJsonArray games;
    for (int n = 1; n < m.game && n <= MatchState::SlotCount; ++n)
        games.append(QJsonArray{m.gameScoreA[n], m.gameScoreB[n]});
    return games;
}

MatchState stateFrom(const QJsonObject& start)
{
    MatchState m;
    m.game = qBound(1, start.value(QLatin1String("game")).toInt(1), MatchState::SlotCount + 1);
    m.pointsA = qMax(0, start.value(QLatin1String("a")).toInt());
    m.pointsB = qMax(0, start.value(QLatin1String("b")).toInt());
    const QJsonArray games = start.value(QLatin1String("games")).toArray();
    for (int n = 1; n <= MatchState::SlotCount && n <= games.size(); ++n) {
        m.gameScoreA[n] = qMax(0, games[n - 1].toArray().at(0).toInt());
        m.gameScoreB[n] = qMax(0, games[n - 1].toArray().at(1).toInt());
    }
    m.server = journalSideNamed(start.value(QLatin1String("server")).toString()).value_or(Side::A);
    m.leftSide = journalSideNamed(start.value(QLatin1String("left")).toString()).value_or(Side::A);
    return m;
}

} // namespace

MatchController::MatchController(SettingsFile& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_journal(QFileInfo(settings.path()).dir().filePath(QLatin1String(JournalFolder::FolderName)))
{
    m_saveRetryTimer = new QTimer(this);
    m_saveRetryTimer->setObjectName(QStringLiteral("SaveRetryTimer"));
    m_saveRetryTimer->setInterval(SaveRetrySeconds * 1000);
    connect(m_saveRetryTimer, &QTimer::timeout, this, &MatchController::retryMatchSave);
    // Every second of a break is a new snapshot, for the remotes as for the board.
    connect(&m_breaks, &Breaks::started, this, &MatchController::publish);
    connect(&m_breaks, &Breaks::ticked, this, &MatchController::publish);
    connect(&m_breaks, &Breaks::ended, this, &MatchController::onBreakRanOut);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("MatchClockTimer"));
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &MatchController::tickClock);
}

// ---- start-up ----------------------------------------------------------------

// A stored match under way goes on under the scheme it began with, whatever
// oru.ini names now: its scores may mean nothing under another. A stored game
// or score no match can have gives a fresh match under the scheme named now.
void MatchController::open()
{
    m_saveEveryCommand = readBoolSetting(m_settings, Setting::SaveEveryCommand, SettingsReader::Board);
    const CountingScheme& configured = configuredScheme();
    MatchState stored;
    stored.game = MatchStore::readGame(m_settings);
    MatchStore::load(m_settings, stored);
    bool known = false;
    const CountingScheme& began = countingSchemeNamed(MatchStore::readSchemeName(m_settings), &known);
    playScheme(known && isMatchUnderway(stored) ? began : configured);
    MatchState start = m_match.engine().state();
    start.game = readStoredGame();
    m_match.engine().restore(start);
    rejectImpossibleMatch();
    if (m_rejectedKey)
        playScheme(configured);
    openJournal();
}

int MatchController::readStoredGame()
{
    const int stored = MatchStore::readGame(m_settings);
    if (isStoredGameInRange(stored, m_match.engine().matchFormat()))
        return stored;
    m_rejectedKey = QByteArray(settingKey(Setting::GameNumber).key);
    return 1;
}

// A stored match no game can reach would be shown as it stands and then
// counted on; a fresh match with one word to the operator is the lesser harm.
void MatchController::rejectImpossibleMatch()
{
    if (m_rejectedKey)
        return;
    MatchState stored = m_match.engine().state();
    MatchStore::load(m_settings, stored);
    m_rejectedKey = MatchStore::firstImpossibleKey(stored, m_match.engine().scheme());
    if (m_rejectedKey) {
        MatchState fresh = m_match.engine().state();
        fresh.game = 1;
        m_match.engine().restore(fresh);
    }
}

// The serve follows the first server and the game number unless the board
// saves every command: then the stored serve is the one the hall last saw.
void MatchController::resume()
{
    takeSettings();
    if (m_rebuiltFromJournal) {
        refreshPendingScheme();
        followBreak();
        publish();
        reportJournalDamage();
        // oru.ini's keys of the running match say what the journal says;
        // a file that already does is not written again.
        if (!fileHoldsMatchInPlay())
            saveMatch();
        return;
    }
    m_match.engine().serveFromParity();
    if (!m_rejectedKey) {
        MatchState stored = m_match.engine().state();
        MatchStore::load(m_settings, stored);
        m_match.engine().restore(stored);
    }
    m_match.engine().recountGamesWon();
    restoreServe();
    refreshPendingScheme();
    beginJournal();
    publish();
    if (m_rejectedKey)
        emit storedMatchRejected(*m_rejectedKey);
}

bool MatchController::fileHoldsMatchInPlay() const
{
    const QList<SettingsEntry> entries = MatchStore::matchEntries(m_match.state(), m_match.engine().schemeName());
    return std::all_of(entries.cbegin(), entries.cend(), [this](const SettingsEntry& entry) {
        return m_settings.readString(entry.section, entry.key, QByteArray()).trimmed() == entry.value;
    });
}

void MatchController::restoreServe()
{
    if (!m_saveEveryCommand || m_rejectedKey)
        return;
    if (const std::optional<Side> server = MatchStore::readServingSide(m_settings))
        m_match.engine().setServer(*server);
}

// Mid-game the serve stays with who serves now; only a new first server
// moves it.
void MatchController::applySettings()
{
    takeConfiguredSchemeIfIdle();
    refreshPendingScheme();
    const bool firstServeA = m_match.engine().firstServeA();
    takeSettings();
    const bool recordStarted = !m_journal.path().isEmpty() || !m_journal.events().isEmpty();
    const bool serveMoves = m_match.engine().firstServeA() != firstServeA
        && serverForGame(m_match.state().game, m_match.engine().firstServeA()) != m_match.state().server;
    // Before the first event the new serve goes into the header; after it,
    // it is a serve swap of the record, so a restart rebuilds what the hall saw.
    if (serveMoves && !recordStarted)
        m_match.engine().serveFromParity();
    recordNamesIfChanged();
    if (serveMoves && recordStarted && play(EventType::Serve))
        return;
    publish();
    saveMatchInPlay();
}

// Names and teams are read here and nowhere else, so every viewer shows the
// names the board applied, not whatever the file holds by now.
void MatchController::takeSettings()
{
    m_nameA = playerNameA(m_settings);
    m_nameB = playerNameB(m_settings);
    m_teamA = readTextSetting(m_settings, Setting::TeamA, SettingsReader::Board);
    m_teamB = readTextSetting(m_settings, Setting::TeamB, SettingsReader::Board);
    m_nameA2 = readTextSetting(m_settings, Setting::PlayerA2, SettingsReader::Board);
    m_nameB2 = readTextSetting(m_settings, Setting::PlayerB2, SettingsReader::Board);
    m_doubles = readBoolSetting(m_settings, Setting::Doubles, SettingsReader::Board);
    m_match.engine().setFirstServeA(loadBoardSettings(m_settings).firstServeA);
}

// ---- counting scheme ---------------------------------------------------------

const CountingScheme& MatchController::configuredScheme()
{
    const QByteArray typed = readTextSetting(m_settings, Setting::Scoring, SettingsReader::Board);
    bool known = false;
    const CountingScheme& scheme = countingSchemeNamed(typed, &known);
    if (!known && m_reportedUnknownScheme != typed) {
        m_reportedUnknownScheme = typed;
        emit unknownSchemeNamed(typed, QByteArray(scheme.name));
    }
    return scheme;
}

// True when the number of games changed, which moves the board's bottom row.
bool MatchController::playScheme(const CountingScheme& scheme)
{
    const int gamesBefore = m_match.engine().matchFormat();
    m_match.engine().setScheme(scheme);
    m_match.setBreakLengths(scheme.breakBetweenGamesSeconds, scheme.inGameIntervalSeconds);
    m_breaks.setLengths(scheme);
    return m_match.engine().matchFormat() != gamesBefore;
}

void MatchController::refreshPendingScheme()
{
    m_configuredScheme = QByteArray(configuredScheme().name);
}

// Before the first point a changed scheme is taken at once; nothing is lost.
void MatchController::takeConfiguredSchemeIfIdle()
{
    const CountingScheme& configured = configuredScheme();
    if (isMatchUnderway(m_match.engine().state()) || m_match.engine().schemeName() == configured.name)
        return;
    playScheme(configured);
    beginJournal();
    storeMatch([this] { MatchStore::saveSchemeName(m_settings, m_match.engine().schemeName()); });
}

// ---- commands ------------------------------------------------------------------

void MatchController::run(BoardCommand command)
{
    switch (command) {
    case BoardCommand::PointA: play(EventType::Point, Side::A); break;
    case BoardCommand::PointB: play(EventType::Point, Side::B); break;
    case BoardCommand::UndoPointA: play(EventType::Minus, Side::A); break;
    case BoardCommand::UndoPointB: play(EventType::Minus, Side::B); break;
    case BoardCommand::SwitchServe: play(EventType::Serve); break;
    case BoardCommand::NextGame: play(EventType::Game); break;
    case BoardCommand::Pause1:
    case BoardCommand::Pause2:
        if (m_pausesEnabled)
            endBreak();
        break;
    // The operator's break commands cut a running break short; without one
    // they do nothing.
    case BoardCommand::EndInterval:
    case BoardCommand::EndTechnicalTimeout: endBreak(); break;
    case BoardCommand::ChangeEnds: play(EventType::Ends); break;
    case BoardCommand::RemoteServer: break;
    case BoardCommand::Undo: undo(); break;
    case BoardCommand::YellowCardA: showCard(Side::A, "yellow"); break;
    case BoardCommand::YellowCardB: showCard(Side::B, "yellow"); break;
    case BoardCommand::RedCardA: showCard(Side::A, "red"); break;
    case BoardCommand::RedCardB: showCard(Side::B, "red"); break;
    case BoardCommand::Suspend: play(EventType::Suspend); break;
    case BoardCommand::Resume: play(EventType::Resume); break;
    case BoardCommand::NewShuttle: play(EventType::Shuttle); break;
    case BoardCommand::SwapServingPlayers:
    case BoardCommand::SwapReceivingPlayers:
        if (m_doubles) {
            const Side serving = m_match.state().server;
            play(EventType::SwapPlayers,
                command == BoardCommand::SwapServingPlayers ? serving : otherSide(serving));
        }
        break;
    case BoardCommand::RetiredA: endMatch(Ending::Retired, Side::A); break;
    case BoardCommand::RetiredB: endMatch(Ending::Retired, Side::B); break;
    case BoardCommand::WalkoverA: endMatch(Ending::Walkover, Side::A); break;
    case BoardCommand::WalkoverB: endMatch(Ending::Walkover, Side::B); break;
    case BoardCommand::DisqualifiedA: endMatch(Ending::Disqualified, Side::A); break;
    case BoardCommand::DisqualifiedB: endMatch(Ending::Disqualified, Side::B); break;
    }
}

void MatchController::showCard(Side side, const char* colour)
{
    MatchEvent card;
    card.type = EventType::Card;
    card.fields.insert(QStringLiteral("side"), journalSide(side));
    card.fields.insert(QStringLiteral("card"), QLatin1String(colour));
    play(card);
}

// by: the side that retires, does not turn up or is disqualified.
void MatchController::endMatch(Ending how, Side by)
{
    MatchEvent end;
    end.type = EventType::End;
    end.fields.insert(QStringLiteral("how"), QLatin1String(endingName(how)));
    end.fields.insert(QStringLiteral("side"), journalSide(by));
    end.fields.insert(QStringLiteral("winner"), journalSide(otherSide(by)));
    play(end);
}

// Whoever sends it, the note is cut to what the record keeps.
void MatchController::addNote(const QString& text)
{
    const QString note = text.trimmed().left(MostNoteCharacters);
    if (note.isEmpty())
        return;
    MatchEvent event;
    event.type = EventType::Note;
    event.fields.insert(QStringLiteral("text"), note);
    play(event);
}

bool MatchController::play(EventType type, std::optional<Side> side)
{
    MatchEvent event;
    event.type = type;
    if (side)
        event.fields.insert(QStringLiteral("side"), journalSide(*side));
    return play(event);
}

// The rules decide on a copy; only an event they take is recorded, and it is
// on disk before any viewer sees it.
bool MatchController::play(MatchEvent event)
{
    event.t = m_journal.nextTime();
    PlayedMatch next = m_match;
    if (!next.apply(event))
        return false;
    fillEventDetails(event, m_match, next);
    m_before.append(m_match);
    m_match = next;
    record(event);
    m_standing.append(event.n);
    if (event.type == EventType::BreakEnd)
        emit breakEnded();
    followBreak();
    publish();
    saveAfter(event.type);
    return true;
}

// What a reader of the journal needs without the board's rules: the score
// after the event, and what it started or ended.
void MatchController::fillEventDetails(MatchEvent& event, const PlayedMatch& before, const PlayedMatch& after) const
{
    switch (event.type) {
    case EventType::Point:
    case EventType::Minus:
    case EventType::Serve:
    case EventType::SwapPlayers:
    case EventType::Card: after.stampScore(event); break;
    case EventType::Game: {
        after.stampScore(event);
        const MatchState& closed = before.state();
        event.fields.insert(QStringLiteral("closed"), QJsonArray{closed.pointsA, closed.pointsB});
        event.fields.insert(QStringLiteral("winner"), journalSide(gameWinner(closed.pointsA, closed.pointsB)));
        if (after.engine().matchWon())
            event.fields.insert(QStringLiteral("matchWinner"),
                journalSide(isMatchWonBy(after.state(), Side::A, after.engine().matchFormat()) ? Side::A : Side::B));
        break;
    }
    case EventType::Ends: event.fields.insert(QStringLiteral("left"), journalSide(after.state().leftSide)); break;
    case EventType::Shuttle: event.fields.insert(QStringLiteral("count"), after.shuttles()); break;
    case EventType::Resume:
        event.fields.insert(QStringLiteral("seconds"), int((event.t - before.suspendedSinceMs().value_or(event.t)) / 1000));
        break;
    default: break;
    }
    if (event.type == EventType::Point && before.suspendedSinceMs())
        event.fields.insert(QStringLiteral("resumed"), int((event.t - *before.suspendedSinceMs()) / 1000));
    // A break that starts with this very event.
    if (after.runningBreak() && after.runningBreak()->asOfMs == event.t
        && (!before.runningBreak() || before.runningBreak()->asOfMs != event.t))
        event.fields.insert(QStringLiteral("break"), QLatin1String(breakName(after.runningBreak()->kind)));
}

void MatchController::endBreak()
{
    const std::optional<PlayedMatch::RunningBreak>& running = m_match.runningBreak();
    if (!running)
        return;
    MatchEvent event;
    event.type = EventType::BreakEnd;
    event.fields.insert(QStringLiteral("break"), QLatin1String(breakName(running->kind)));
    event.fields.insert(QStringLiteral("left"), m_breaks.isRunning() ? m_breaks.secondsLeft() : 0);
    play(event);
}

void MatchController::onBreakRanOut()
{
    m_followedBreak.reset();
    endBreak();
}

void MatchController::undo()
{
    const qint64 t = m_journal.nextTime();
    const int undone = takeBack(t);
    if (!undone)
        return;
    MatchEvent event;
    event.type = EventType::Undo;
    event.t = t;
    event.fields.insert(QStringLiteral("undoes"), undone);
    m_match.stampScore(event);
    record(event);
    const MatchEvent* taken = m_journal.eventNumbered(undone);
    followBreak();
    publish();
    saveAfter(taken ? taken->type : EventType::Game);
}

// The match before the last standing event comes back as it was, with the
// settings of now (the first server). A break whose end is taken back runs
// again with the seconds it had then; one that had run out stays over.
int MatchController::takeBack(qint64 t)
{
    if (m_before.isEmpty())
        return 0;
    const bool firstServeA = m_match.engine().firstServeA();
    m_match = m_before.takeLast();
    m_match.engine().setFirstServeA(firstServeA);
    const int undone = m_standing.takeLast();
    const MatchEvent* taken = m_journal.eventNumbered(undone);
    if (taken && taken->type == EventType::BreakEnd) {
        const std::optional<BreakKind> kind = breakNamed(taken->text("break"));
        m_match.resumeBreak(kind.value_or(BreakKind::Interval), taken->number("left"), t);
    }
    return undone;
}

// The countdown shows the break the record has running. Restarted only
// when the record's break is another one, so a tick is never lost.
void MatchController::followBreak()
{
    const std::optional<PlayedMatch::RunningBreak>& wanted = m_match.runningBreak();
    if (!wanted) {
        m_followedBreak.reset();
        m_breaks.stop();
        return;
    }
    const std::pair<BreakKind, qint64> identity{wanted->kind, wanted->asOfMs};
    if (m_followedBreak == identity && m_breaks.isRunning())
        return;
    m_followedBreak = identity;
    const qint64 elapsed = qMax<qint64>(0, m_journal.now() - wanted->asOfMs) / 1000;
    const int left = wanted->secondsLeft - int(elapsed);
    if (left > 0) {
        m_breaks.startFor(wanted->kind, left);
        return;
    }
    // It ran out while the board was down.
    m_followedBreak.reset();
    m_breaks.stop();
    endBreak();
}

void MatchController::tickClock()
{
    if (m_match.suspendedSinceMs())
        publish();
    else
        m_clockTimer->stop();
}

// Recorded before it is shown; a folder that refuses it is told as a refused
// save is, once, and the match goes on from memory until the folder takes
// the record again.
void MatchController::record(MatchEvent& event)
{
    if (m_journal.record(event))
        onStoreWritten(m_journalRefused);
    else
        onStoreRefused(m_journalRefused, m_journal.path().isEmpty() ? m_journal.folder() : m_journal.path());
}

void MatchController::saveAfter(EventType type)
{
    if (savedAlways(type))
        saveMatch();
    else
        saveMatchInPlay();
}

// A reset all closes the match's journal and takes the scheme oru.ini names
// now; it unlocks the pauses.
void MatchController::resetMatch()
{
    if (!m_journal.path().isEmpty() || !m_journal.events().isEmpty()) {
        MatchEvent reset;
        reset.type = EventType::Reset;
        record(reset);
    }
    // A break running at the reset runs on: the players are still resting.
    const std::optional<PlayedMatch::RunningBreak> running = m_match.runningBreak();
    m_match.engine().clearMatch();
    m_match = PlayedMatch(m_match.engine());
    if (running && m_breaks.isRunning()) {
        const qint64 now = m_journal.now();
        m_match.resumeBreak(running->kind, m_breaks.secondsLeft(), now);
        m_followedBreak = std::pair{running->kind, now}; // the countdown goes on as it is
    }
    // A new number of games lays the board out anew, from the settings as
    // they are now; the names go with it.
    if (playScheme(configuredScheme()))
        takeSettings();
    refreshPendingScheme();
    m_pausesEnabled = true;
    m_match.engine().serveFromFirstServer();
    m_before.clear();
    m_standing.clear();
    beginJournal();
    followBreak();
    publish();
    saveMatch();
}

// ---- the journal -----------------------------------------------------------------

// The match in play is the one its journal records, when there is one: the
// journal has every event on disk, oru.ini only what the save policy wrote.
void MatchController::openJournal()
{
    m_journalReading = m_journal.loadMatchInPlay();
    m_rebuiltFromJournal = !m_journal.path().isEmpty();
    if (m_rebuiltFromJournal)
        rebuildFrom(m_journalReading);
}

void MatchController::reportJournalDamage()
{
    const JournalReading& reading = m_journalReading;
    QStringList damage;
    if (reading.skipped())
        damage << reading.skippedText();
    if (!reading.header)
        damage << QStringLiteral("缺少比赛信息行，按新比赛从 0:0 重建");
    bool known = true;
    if (reading.header)
        countingSchemeNamed(reading.header->text("scheme").toLatin1(), &known);
    if (!known)
        damage << QStringLiteral("未知的计分制“%1”，按 %2 重建")
                      .arg(reading.header->text("scheme"), QLatin1String(m_match.engine().schemeName()));
    m_journalReading = {};
    if (!damage.isEmpty())
        emit journalDamaged(m_journal.path(), damage.join(QStringLiteral("；")));
}

void MatchController::rebuildFrom(const JournalReading& reading)
{
    MatchState start;
    if (reading.header) {
        bool known = false;
        const CountingScheme& scheme = countingSchemeNamed(reading.header->text("scheme").toLatin1(), &known);
        playScheme(known ? scheme : defaultCountingScheme());
        start = stateFrom(reading.header->fields.value(QLatin1String("start")).toObject());
        m_recordedNames = playersOf(reading.header->fields);
    }
    MatchEngine engine = m_match.engine();
    engine.restore(start);
    engine.recountGamesWon();
    m_match = PlayedMatch(engine);
    m_match.setBreakLengths(engine.scheme().breakBetweenGamesSeconds, engine.scheme().inGameIntervalSeconds);
    m_before.clear();
    m_standing.clear();
    m_rejectedKey.reset();
    for (const MatchEvent& event : reading.events) {
        if (event.type == EventType::Undo) {
            takeBack(event.t);
            continue;
        }
        if (event.type == EventType::Names)
            m_recordedNames = playersOf(event.fields);
        PlayedMatch next = m_match;
        if (!next.apply(event))
            continue; // no play (names, reset) or not playable here
        m_before.append(m_match);
        m_match = next;
        m_standing.append(event.n);
    }
    // The banner greets a match closed on this board since it started; a
    // finished match read back is shown closed, as the file has it.
    m_match.setMatchOverBanner(false);
}

// A new journal for the match about to be played; its file is made at the
// first event, so the header can still change until then.
void MatchController::beginJournal()
{
    m_journal.begin(headerEvent());
    m_recordedNames = playersOf(namesFields());
}

MatchEvent MatchController::headerEvent() const
{
    const MatchState& m = m_match.state();
    QJsonObject start{
        {QStringLiteral("game"), m.game},
        {QStringLiteral("a"), m.pointsA},
        {QStringLiteral("b"), m.pointsB},
        {QStringLiteral("games"), gamesOf(m)},
        {QStringLiteral("server"), journalSide(m.server)},
        {QStringLiteral("left"), journalSide(m.leftSide)},
    };
    MatchEvent header;
    header.type = EventType::Match;
    header.fields = namesFields();
    header.fields.insert(QStringLiteral("version"), 1);
    header.fields.insert(QStringLiteral("doubles"), m_doubles);
    header.fields.insert(QStringLiteral("scheme"), QString::fromLatin1(m_match.engine().schemeName()));
    header.fields.insert(QStringLiteral("games"), m_match.engine().matchFormat());
    header.fields.insert(
        QStringLiteral("firstServer"), journalSide(m_match.engine().firstServeA() ? Side::A : Side::B));
    header.fields.insert(QStringLiteral("start"), start);
    return header;
}

// Names edited before the first event rewrite the header still in memory;
// after it, the change is an event of the record.
void MatchController::recordNamesIfChanged()
{
    if (m_journal.path().isEmpty() && m_journal.events().isEmpty()) {
        beginJournal();
        return;
    }
    MatchEvent event;
    event.type = EventType::Names;
    event.fields = namesFields();
    const QString players = playersOf(event.fields);
    if (players == m_recordedNames)
        return;
    m_recordedNames = players;
    record(event);
}

// The names and teams as the header and a names event spell them.
QJsonObject MatchController::namesFields() const
{
    return QJsonObject{
        {QStringLiteral("nameA"), QString::fromLocal8Bit(m_nameA)},
        {QStringLiteral("nameB"), QString::fromLocal8Bit(m_nameB)},
        {QStringLiteral("teamA"), QString::fromLocal8Bit(m_teamA)},
        {QStringLiteral("teamB"), QString::fromLocal8Bit(m_teamB)},
        {QStringLiteral("nameA2"), QString::fromLocal8Bit(m_nameA2)},
        {QStringLiteral("nameB2"), QString::fromLocal8Bit(m_nameB2)},
    };
}

// ---- saving ------------------------------------------------------------------

void MatchController::saveMatch()
{
    storeMatch([this] { MatchStore::save(m_settings, m_match.engine().state(), m_match.engine().schemeName()); });
}

// Points, serve switches and undos are saved only where the operator asked
// for it; otherwise they live in memory until the game is closed.
void MatchController::saveMatchInPlay()
{
    if (m_saveEveryCommand)
        saveMatch();
}

// Every write of the match goes through here, so a refused one never stops
// the command that asked for it: the match stays in memory and play goes on.
// While the file lacks the match, one key alone would leave it lacking still,
// so the whole match is written instead. The match is drawn before the disk
// is touched: a save waits for the disk, and the hall should not wait with it.
void MatchController::storeMatch(const std::function<void()>& write)
{
    emit aboutToSave();
    ++m_saveAttempts;
    try {
        if (m_matchUnsaved)
            MatchStore::save(m_settings, m_match.engine().state(), m_match.engine().schemeName());
        else
            write();
    } catch (const SettingsWriteError& error) {
        onMatchSaveRefused(error.path());
        return;
    }
    onMatchSaved();
}

void MatchController::retryMatchSave()
{
    if (m_matchUnsaved)
        saveMatch();
    if (m_journalRefused && m_journal.writeUnwritten())
        onStoreWritten(m_journalRefused);
}

// Told once, on the change from saved to unsaved, whether oru.ini or the
// journal refused first: with SaveEveryPoint a full disk would otherwise
// raise a box at every point.
void MatchController::onMatchSaveRefused(const QString& path)
{
    onStoreRefused(m_matchUnsaved, path);
}

void MatchController::onMatchSaved()
{
    onStoreWritten(m_matchUnsaved);
}

void MatchController::onStoreRefused(bool& refused, const QString& where)
{
    if (refused)
        return;
    const bool wasSaved = !m_matchUnsaved && !m_journalRefused;
    refused = true;
    if (!wasSaved)
        return;
    m_saveRetryTimer->start();
    emit saveRefused(where);
}

// The operator, who was told the match was not saved, hears that it is once
// both oru.ini and the journal have it; a later refusal is told again.
void MatchController::onStoreWritten(bool& refused)
{
    if (!refused)
        return;
    refused = false;
    if (m_matchUnsaved || m_journalRefused)
        return;
    m_saveRetryTimer->stop();
    emit saveRecovered(m_settings.path());
}

// ---- the snapshot --------------------------------------------------------------

void MatchController::publish()
{
    MatchSnapshot s;
    s.match = m_match.state();
    if (m_breaks.isRunning()) {
        s.breakKind = m_breaks.kind();
        s.breakSecondsLeft = m_breaks.secondsLeft();
    }
    s.changeEndsCue = m_match.changeEndsCue() && m_breaks.isRunning();
    if (m_match.canCloseGame())
        s.finishedGameWinner = gameWinner(s.match.pointsA, s.match.pointsB);
    s.matchOver = m_match.isOver();
    s.matchOverBanner = m_match.matchOverBanner();
    s.nameA = m_nameA;
    s.nameB = m_nameB;
    s.teamA = m_teamA;
    s.teamB = m_teamB;
    s.canAddPoint = m_match.canAddPoint();
    s.canNextGame = m_match.canCloseGame();
    s.pausesEnabled = m_pausesEnabled;
    s.scheme = m_match.engine().schemeName();
    s.games = m_match.engine().matchFormat();
    if (m_configuredScheme != s.scheme)
        s.pendingScheme = m_configuredScheme;
    s.cardsA = m_match.cards(Side::A);
    s.cardsB = m_match.cards(Side::B);
    if (const std::optional<qint64> since = m_match.suspendedSinceMs()) {
        s.suspended = true;
        s.suspendedSeconds = int(qMax<qint64>(0, m_journal.now() - *since) / 1000);
        if (!m_clockTimer->isActive())
            m_clockTimer->start();
    }
    s.shuttles = m_match.shuttles();
    s.ending = m_match.ending();
    s.endedBy = m_match.endedBy();
    s.canUndo = !m_before.isEmpty();
    s.doubles = m_doubles;
    s.nameA2 = m_nameA2;
    s.nameB2 = m_nameB2;
    s.server = m_match.server(m_doubles);
    s.receiver = m_match.receiver(m_doubles);
    s.serveFromRight = m_match.serveFromRight();
    m_snapshot = s;
    emit changed(m_snapshot);
}
