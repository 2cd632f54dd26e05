#pragma once

#include <QList>
#include <QWidget>

#include "protocol/boardstate.h"
#include "protocol/frame.h"
#include "protocol/messageids.h"
#include "remote/boardlink.h"
#include "remote/remotesettings.h"

class GradientSeparator;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class RemotePlatform;

// The remote control's one window: a connect panel over a control panel of big
// buttons that send the scoreboard its commands. Its BoardLink proves the
// board's pairing code and finds the board again by itself when the link dies;
// the window asks the operator what the link needs, keeps what it learns in
// the settings file, and shows the match as the board reports it (it keeps no
// score of its own).
class RemoteWindow : public QWidget {
    Q_OBJECT

public:
    explicit RemoteWindow(RemotePlatform& platform, quint16 port = RemotePort, QWidget* parent = nullptr);

    ~RemoteWindow() override;

    // The TCP connection is up (the board may not have accepted us yet).
    bool isConnected() const { return m_link->isConnected(); }
    // The board accepted our proof: the buttons are obeyed.
    bool isPaired() const { return m_link->isPaired(); }
    const BoardState& boardState() const { return m_state; }

    // The link's reconnection, named here for the window's tests.
    static constexpr int FirstRetryMs = BoardLink::FirstRetryMs;
    static constexpr int LongestRetryMs = BoardLink::LongestRetryMs;
    static constexpr int AttemptTimeoutMs = BoardLink::AttemptTimeoutMs;
    bool isReconnecting() const { return m_link->isReconnecting(); }

    // What the buttons and the watchdog do; public so that tests can run them
    // as the click or the tick would.
    void connectToBoard();
    void checkConnection();
    void sendCommand(const QAbstractButton* button);
    void sendPause(const QAbstractButton* button);
    // An ending closes the match, so it asks first.
    void sendEnding(const QAbstractButton* button);
    void confirmExit();
    // One try of the automatic reconnection, as its timer would run it.
    void reconnect() { m_link->reconnect(); }
    // Shows a state as if the board had sent it; for snapshots and tests.
    void showBoardState(const BoardState& state);
    // Tests shorten the liveness tick of the channels made afterwards.
    void setLivenessTickMs(int ms) { m_link->setLivenessTickMs(ms); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildConnectPanel();
    void buildControlPanel();
    void showStartPanel();
    void buildMatchDisplay();
    void buildUmpireRow();
    void showUmpireState(const BoardState& state);
    void showPairs(const BoardState& state);
    void showCards(QLabel* label, int yellow, int red);
    void connectLink();
    bool ensurePairingCode(const QString& question);
    void onPaired();
    void onRefused(LoginRefusal reason);
    void handleRefusal(LoginRefusal reason);
    void onDisconnected();
    void showSides(bool sideALeft);
    void showName(QLabel* label, const QByteArray& text);
    void showPoints(QLabel* label, int points);

    RemotePlatform& m_platform;
    quint16 m_port;
    RemoteSettings m_settings;
    BoardLink* m_link = nullptr;
    // What the window shows: the link's last state, or one shown for a snapshot.
    BoardState m_state;

    QWidget* m_controlPanel = nullptr;
    QWidget* m_connectPanel = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QPushButton* m_connectButton = nullptr;
    QWidget* m_sideAGroup = nullptr;
    QWidget* m_sideBGroup = nullptr;
    QLabel* m_nameALabel = nullptr;
    QLabel* m_nameBLabel = nullptr;
    QPushButton* m_pointAButton = nullptr;
    QPushButton* m_undoPointAButton = nullptr;
    QPushButton* m_pauseAButton = nullptr;
    QPushButton* m_pointBButton = nullptr;
    QPushButton* m_undoPointBButton = nullptr;
    QPushButton* m_pauseBButton = nullptr;
    GradientSeparator* m_bottomRowSeparator = nullptr;
    GradientSeparator* m_sidesSeparator = nullptr;
    QPushButton* m_nextGameButton = nullptr;
    QPushButton* m_swapServeButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QPushButton* m_endBreakButton = nullptr;
    QLabel* m_pointsALabel = nullptr;
    QLabel* m_pointsBLabel = nullptr;
    QLabel* m_serveALabel = nullptr;
    QLabel* m_serveBLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_cardsALabel = nullptr;
    QLabel* m_cardsBLabel = nullptr;
    GradientSeparator* m_umpireRowSeparator = nullptr;
    QPushButton* m_undoButton = nullptr;
    QPushButton* m_suspendButton = nullptr;
    QPushButton* m_resumeButton = nullptr;
    QPushButton* m_newShuttleButton = nullptr;
    QPushButton* m_swapServersButton = nullptr;
    QPushButton* m_swapReceiversButton = nullptr;
    QLabel* m_pairsLabel = nullptr;
    QList<QPushButton*> m_cardButtons;
    QList<QPushButton*> m_endingButtons;
    QTimer* m_connectWatchdog = nullptr;
};
