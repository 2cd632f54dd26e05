#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "protocol/boardstate.h"
#include "protocol/messageids.h"
#include "scoreboard/match/matchengine.h"
#include "scoreboard/remote_server/remoteserver.h"
#include "scoreboard/shell/boardcommand.h"
#include "scoreboard/timing/breaks.h"

class BoardView;
class OperatorPanel;
enum class OperatorCue;
class Platform;
class SettingsFile;
class QrCodePanel;
class QTimer;
class WebServer;
struct BoardSettings;
class QAction;
class QMenu;

// The scoreboard window: start-up, the command table and the right-click
// menu. The rules live in MatchEngine and Breaks and the drawing in BoardView;
// this class wires commands to them and shows what they decided.
class ScoreboardWindow : public QWidget {
    Q_OBJECT
public:
    // The remote server's port is 9000 in the program; tests choose a free one.
    explicit ScoreboardWindow(Platform& platform, QWidget* parent = nullptr, quint16 remotePort = RemotePort);
    ~ScoreboardWindow() override;

    const MatchState& matchState() const { return m_engine.state(); }
    const MatchEngine& engine() const { return m_engine; }
    Breaks& breaks() { return m_breaks; }
    const Breaks& breaks() const { return m_breaks; }
    SettingsFile& settings() const { return *m_settings; }
    RemoteServer* remoteServer() const { return m_remoteServer; }
    WebServer* webServer() const { return m_webServer; }
    PairingGate* pairingGate() const { return m_pairingGate; }
    QMenu* contextMenu() const { return m_contextMenu; }
    QString programFolder() const { return m_programFolder; }
    QAction* action(BoardCommand command) const;

    // Runs a command as its shortcut would, guards included.
    void run(BoardCommand command);

    // The match as paired remotes are told it.
    BoardState boardState() const;

    // The menu's own entries.
    void confirmResetAll();
    void openSettings();
    void showAbout();
    void openHelp();
    // The phone remote's address as a QR code on the board, for QrCodeSeconds.
    void showWebAddress();
    QString webAddress() const;
    static constexpr int QrCodeSeconds = 30;

    // True while oru.ini lacks the match the board shows: a save was refused
    // and none has been taken since.
    bool isMatchUnsaved() const { return m_matchUnsaved; }
    // Saves the whole match again while it is unsaved; the retry timer calls
    // it every SaveRetrySeconds and every command calls it too.
    void retryMatchSave();
    static constexpr int SaveRetrySeconds = 5;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void startUp();
    void reportUnreadableSettings();
    void adviseOnScreenSize(const QSize& screen, bool filledAtFullSize);
    int readStoredGame();
    void createActions();
    void createContextMenu();
    void addMenuEntryWithHandler(
        QMenu* menu, const char* name, const QString& caption, const std::function<void()>& handler);
    void runGuarded(const std::function<void()>& work);

    void addPoint(Side side);
    void takePoint(Side side);
    void switchServe();
    void nextGame();
    void endBreak();
    void changeEnds();
    void offerChangeOfEnds();
    void showFinishedGame();
    QString matchWinnerName() const;
    // The operator's lines: on the board's operator strip, or on the
    // operator's own screen when the board stands on another.
    void showOperatorCue(OperatorCue cue, const QString& text);
    void hideOperatorCue(OperatorCue cue);
    void placeOperatorCues(const QByteArray& boardScreen);
    void toggleRemoteServer();
    void startRemoteServer();

    // The counting scheme: oru.ini names it, a match keeps the one it began
    // with until the next reset all.
    const CountingScheme& configuredScheme();
    void chooseSchemeAtStartUp();
    bool playScheme(const CountingScheme& scheme);
    void takeConfiguredSchemeIfIdle();
    void showPendingScheme();

    void applySettings();
    void showGameNumbers();
    void refreshScoreboard();
    void showServe();
    void resetMatch();
    void saveMatch();
    void storeMatch(const std::function<void()>& write);
    void onMatchSaveRefused(const QString& path);
    void onMatchSaved();
    void saveMatchInPlay();
    void loadMatch();
    void rejectImpossibleMatch();
    void restoreServe();
    void enablePauseCommands();

    void playBreakEndSound();
    void greetRemote(ClientId client);
    qint32 leftSideNotice() const;
    void onRemoteLoginChecked(ClientId client, bool verified);
    void reportGuessing(qint64 untilMs);
    void publishState();
    void sendChangedState();
    void runRemoteMessage(ClientId client, qint32 id, const QByteArray& text);
    void startWebServer(const QHostAddress& address, quint16 port);

    Platform& m_platform;
    MatchEngine m_engine;
    Breaks m_breaks;
    BoardView* m_board = nullptr;
    RemoteServer* m_remoteServer = nullptr;
    WebServer* m_webServer = nullptr;
    PairingGate* m_pairingGate = nullptr;
    QrCodePanel* m_qrCode = nullptr;
    // Only while the board stands on another screen than the operator's.
    OperatorPanel* m_operatorPanel = nullptr;
    QTimer* m_qrCodeTimer = nullptr;
    QTimer* m_saveRetryTimer = nullptr;
    QMenu* m_contextMenu = nullptr;
    QString m_programFolder;
    std::unique_ptr<SettingsFile> m_settings;
    // The key of a stored value no match can have (the game number, or any
    // other match key): the stored match is not taken, and the operator told.
    std::optional<QByteArray> m_rejectedKey;
    // The unknown scheme name last reported, so the operator hears of it once.
    std::optional<QByteArray> m_reportedUnknownScheme;
    // [SYSTEM] SaveEveryPoint: every change to the match is saved at once.
    bool m_saveEveryCommand = false;
    // A refused save is told once, on the change from saved to unsaved, and
    // the match saved again until the file takes it.
    bool m_matchUnsaved = false;
    // Counts the tries to write the match, so a command that already tried
    // is not made to try twice.
    quint64 m_saveAttempts = 0;
    // What the paired remotes were last told, so a change is sent once.
    BoardState m_publishedState;
    bool m_statePublishPending = false;
};
