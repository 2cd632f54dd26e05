#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "protocol/boardstate.h"
#include "protocol/messageids.h"
#include "scoreboard/match/matchcontroller.h"
#include "scoreboard/remote_server/remoteserver.h"
#include "scoreboard/shell/boardcommand.h"

class BoardView;
class OperatorPanel;
class Platform;
class SettingsFile;
class QrCodePanel;
class QTimer;
class WebServer;
struct BoardSettings;
class QAction;
class QMenu;

// The scoreboard window: start-up, the command table and the right-click
// menu. The rules of the match live in MatchController and the drawing in
// BoardView; this class wires commands to the one and the controller's
// snapshots to the board, the remotes, the web pages and the operator.
class ScoreboardWindow : public QWidget {
    Q_OBJECT
public:
    // The remote server's port is 9000 in the program; tests choose a free one.
    explicit ScoreboardWindow(Platform& platform, QWidget* parent = nullptr, quint16 remotePort = RemotePort);
    ~ScoreboardWindow() override;

    MatchController& controller() const { return *m_controller; }
    const MatchState& matchState() const { return m_controller->state(); }
    const MatchEngine& engine() const { return m_controller->engine(); }
    Breaks& breaks() { return m_controller->breaks(); }
    const Breaks& breaks() const { return m_controller->breaks(); }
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
    void askForNote();
    void openScoreSheet();
    QMenu* addSubmenu(const char* caption);
    void openHelp();
    // The phone remote's address as a QR code on the board, for QrCodeSeconds.
    void showWebAddress();
    QString webAddress() const;
    static constexpr int QrCodeSeconds = 30;

    // True while oru.ini lacks the match the board shows: a save was refused
    // and none has been taken since.
    bool isMatchUnsaved() const { return m_controller->isMatchUnsaved(); }
    // Saves the whole match again while it is unsaved; the retry timer calls
    // it every SaveRetrySeconds and every command calls it too.
    void retryMatchSave() { m_controller->retryMatchSave(); }
    static constexpr int SaveRetrySeconds = MatchController::SaveRetrySeconds;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void startUp();
    void wireController();
    void reportUnreadableSettings();
    void adviseOnScreenSize(const QSize& screen, bool filledAtFullSize);
    void createActions();
    void createContextMenu();
    void addMenuEntryWithHandler(
        QMenu* menu, const char* name, const QString& caption, const std::function<void()>& handler);
    void runGuarded(const std::function<void()>& work);

    // Every snapshot, after every command, remote message, break tick and
    // settings change, reaches the board through here and nowhere else.
    void followMatch(const MatchSnapshot& match);
    void nameOperatorKeys();
    // The operator's lines: on the board's operator strip, or on the
    // operator's own screen when the board stands on another.
    void placeOperatorCues(const QByteArray& boardScreen);
    void toggleRemoteServer();
    void startRemoteServer();

    void applySettings();
    void resetMatch();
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
    MatchController* m_controller = nullptr;
    BoardView* m_board = nullptr;
    RemoteServer* m_remoteServer = nullptr;
    WebServer* m_webServer = nullptr;
    PairingGate* m_pairingGate = nullptr;
    QrCodePanel* m_qrCode = nullptr;
    // Only while the board stands on another screen than the operator's.
    OperatorPanel* m_operatorPanel = nullptr;
    QTimer* m_qrCodeTimer = nullptr;
    QMenu* m_contextMenu = nullptr;
    QString m_programFolder;
    std::unique_ptr<SettingsFile> m_settings;
    // Each command's action and context-menu entry, by the command's row.
    std::array<QAction*, BoardCommands.size()> m_actions{};
    std::array<QAction*, BoardCommands.size()> m_menuEntries{};
    // The side shown on the left, so the remotes hear of a change of ends once.
    std::optional<Side> m_shownLeftSide;
    // What the paired remotes were last told, so a change is sent once.
    BoardState m_publishedState;
    bool m_statePublishPending = false;
};
