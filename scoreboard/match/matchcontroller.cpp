#include "scoreboard/match/matchcontroller.h"

#include <QTimer>

#include "scoreboard/match/matchrules.h"
#include "scoreboard/match/matchstore.h"
#include "scoreboard/settings/boardsettings.h"
#include "scoreboard/settings/remotelinksettings.h"
#include "scoreboard/settings/settingkeys.h"
#include "scoreboard/settings/settingsfile.h"
#include "scoreboard/settings/settingswriteerror.h"

Side MatchSnapshot::matchWinner() const
{
    return isMatchWonBy(match, Side::A, games) ? Side::A : Side::B;
}

MatchController::MatchController(SettingsFile& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
    m_saveRetryTimer = new QTimer(this);
    m_saveRetryTimer->setObjectName(QStringLiteral("SaveRetryTimer"));
    m_saveRetryTimer->setInterval(SaveRetrySeconds * 1000);
    connect(m_saveRetryTimer, &QTimer::timeout, this, &MatchController::retryMatchSave);
    // Every second of a break is a new snapshot, for the remotes as for the board.
    connect(&m_breaks, &Breaks::started, this, &MatchController::publish);
    connect(&m_breaks, &Breaks::ticked, this, &MatchController::publish);
    connect(&m_breaks, &Breaks::ended, this, [this] {
        // The change of ends is offered for the interval only.
        m_changeEndsCue = false;
        emit breakEnded();
        publish();
    });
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
    MatchState start = m_engine.state();
    start.game = readStoredGame();
    m_engine.restore(start);
    rejectImpossibleMatch();
    if (m_rejectedKey)
        playScheme(configured);
}

int MatchController::readStoredGame()
{
    const int stored = MatchStore::readGame(m_settings);
    if (isStoredGameInRange(stored, m_engine.matchFormat()))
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
    MatchState stored = m_engine.state();
    MatchStore::load(m_settings, stored);
    m_rejectedKey = MatchStore::firstImpossibleKey(stored, m_engine.scheme());
    if (m_rejectedKey) {
        MatchState fresh = m_engine.state();
        fresh.game = 1;
        m_engine.restore(fresh);
    }
}

// The serve follows the first server and the game number unless the board
// saves every command: then the stored serve is the one the hall last saw.
void MatchController::resume()
{
    takeSettings();
    m_engine.serveFromParity();
    if (!m_rejectedKey) {
        MatchState stored = m_engine.state();
        MatchStore::load(m_settings, stored);
        m_engine.restore(stored);
    }
    m_engine.recountGamesWon();
    restoreServe();
    refreshPendingScheme();
    publish();
    if (m_rejectedKey)
        emit storedMatchRejected(*m_rejectedKey);
}

void MatchController::restoreServe()
{
    if (!m_saveEveryCommand || m_rejectedKey)
        return;
    if (const std::optional<Side> server = MatchStore::readServingSide(m_settings))
        m_engine.setServer(*server);
}

// Mid-game the serve stays with who serves now; only a new first server
// moves it.
void MatchController::applySettings()
{
    takeConfiguredSchemeIfIdle();
    refreshPendingScheme();
    const bool firstServeA = m_engine.firstServeA();
    takeSettings();
    if (m_engine.firstServeA() != firstServeA)
        m_engine.serveFromParity();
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
    m_engine.setFirstServeA(loadBoardSettings(m_settings).firstServeA);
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
    const int gamesBefore = m_engine.matchFormat();
    m_engine.setScheme(scheme);
    m_breaks.setLengths(scheme);
    return m_engine.matchFormat() != gamesBefore;
}

void MatchController::refreshPendingScheme()
{
    m_configuredScheme = QByteArray(configuredScheme().name);
}

// Before the first point a changed scheme is taken at once; nothing is lost.
void MatchController::takeConfiguredSchemeIfIdle()
{
    const CountingScheme& configured = configuredScheme();
    if (isMatchUnderway(m_engine.state()) || m_engine.schemeName() == configured.name)
        return;
    playScheme(configured);
    storeMatch([this] { MatchStore::saveSchemeName(m_settings, m_engine.schemeName()); });
}

// ---- commands ------------------------------------------------------------------

void MatchController::run(BoardCommand command)
{
    switch (command) {
    case BoardCommand::PointA: addPoint(Side::A); break;
    case BoardCommand::PointB: addPoint(Side::B); break;
    case BoardCommand::UndoPointA: takePoint(Side::A); break;
    case BoardCommand::UndoPointB: takePoint(Side::B); break;
    case BoardCommand::SwitchServe: switchServe(); break;
    case BoardCommand::NextGame: nextGame(); break;
    case BoardCommand::Pause1:
    case BoardCommand::Pause2:
        if (m_pausesEnabled)
            m_breaks.end();
        break;
    // The operator's break commands cut a running break short; without one
    // they do nothing.
    case BoardCommand::EndInterval:
    case BoardCommand::EndTechnicalTimeout: m_breaks.end(); break;
    case BoardCommand::ChangeEnds: changeEnds(); break;
    case BoardCommand::RemoteServer: break;
    }
}

void MatchController::addPoint(Side scorer)
{
    const PointOutcome outcome = m_engine.addPoint(scorer, m_breaks.refusesPoints());
    if (outcome == PointOutcome::Refused)
        return;
    if (outcome == PointOutcome::TechTimeoutDue) {
        m_breaks.askFor(BreakKind::TechnicalTimeout);
        // In the deciding game the players change ends at the interval; the
        // board only offers it, as the operator sees whether they really do.
        if (m_engine.isDecidingGame() && m_breaks.isRunning())
            m_changeEndsCue = true;
    }
    publish();
    saveMatchInPlay();
}

void MatchController::takePoint(Side side)
{
    if (!m_engine.takePoint(side))
        return;
    publish();
    saveMatchInPlay();
}

void MatchController::switchServe()
{
    m_engine.switchServe();
    publish();
    saveMatchInPlay();
}

// The closed game is shown whether or not the file takes it: a refused save
// is reported, and the next save writes the whole match again.
void MatchController::nextGame()
{
    if (!m_engine.closeGame())
        return;
    m_engine.recountGamesWon();
    if (m_engine.matchWon())
        m_matchOverBanner = true;
    else
        m_breaks.askFor(BreakKind::Interval);
    publish();
    saveMatch();
}

// Only the display follows the players; the side on the left is kept at
// once, so a restart shows the players' ends.
void MatchController::changeEnds()
{
    m_engine.changeEnds();
    m_changeEndsCue = false;
    publish();
    storeMatch([this] { MatchStore::saveLeftSide(m_settings, m_engine.state().leftSide); });
}

// A reset all takes the scheme oru.ini names now and unlocks the pauses.
void MatchController::resetMatch()
{
    m_engine.clearMatch();
    // A new number of games lays the board out anew, from the settings as
    // they are now; the names go with it.
    if (playScheme(configuredScheme()))
        takeSettings();
    refreshPendingScheme();
    m_changeEndsCue = false;
    m_matchOverBanner = false;
    m_pausesEnabled = true;
    m_engine.serveFromFirstServer();
    publish();
    saveMatch();
}

// ---- saving ------------------------------------------------------------------

void MatchController::saveMatch()
{
    storeMatch([this] { MatchStore::save(m_settings, m_engine.state(), m_engine.schemeName()); });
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
            MatchStore::save(m_settings, m_engine.state(), m_engine.schemeName());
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
}

// Told once, on the change from saved to unsaved: with SaveEveryPoint a full
// disk would otherwise raise a box at every point.
void MatchController::onMatchSaveRefused(const QString& path)
{
    if (m_matchUnsaved)
        return;
    m_matchUnsaved = true;
    m_saveRetryTimer->start();
    emit saveRefused(path);
}

// The operator, who was told the match was not saved, hears that it is; a
// later refusal is told again.
void MatchController::onMatchSaved()
{
    if (!m_matchUnsaved)
        return;
    m_matchUnsaved = false;
    m_saveRetryTimer->stop();
    emit saveRecovered(m_settings.path());
}

// ---- the snapshot --------------------------------------------------------------

void MatchController::publish()
{
    MatchSnapshot s;
    s.match = m_engine.state();
    if (m_breaks.isRunning()) {
        s.breakKind = m_breaks.kind();
        s.breakSecondsLeft = m_breaks.secondsLeft();
    }
    s.changeEndsCue = m_changeEndsCue;
    if (m_engine.canCloseGame())
        s.finishedGameWinner = gameWinner(s.match.pointsA, s.match.pointsB);
    s.matchOver = m_engine.matchWon();
    s.matchOverBanner = m_matchOverBanner;
    s.nameA = m_nameA;
    s.nameB = m_nameB;
    s.teamA = m_teamA;
    s.teamB = m_teamB;
    s.canAddPoint = m_engine.canAddPoint(m_breaks.refusesPoints());
    s.canNextGame = m_engine.canCloseGame();
    s.pausesEnabled = m_pausesEnabled;
    s.scheme = m_engine.schemeName();
    s.games = m_engine.matchFormat();
    if (m_configuredScheme != s.scheme)
        s.pendingScheme = m_configuredScheme;
    m_snapshot = s;
    emit changed(m_snapshot);
}
