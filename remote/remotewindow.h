#pragma once

#include <QWidget>

#include "protocol/boardstate.h"
#include "protocol/frame.h"
#include "protocol/messageids.h"
#include "remote/remotesettings.h"

class GradientSeparator;
class MessageChannel;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class RemotePlatform;

// The remote control's one window: a connect panel over a control panel of big
// buttons that send the scoreboard its commands. It proves the board's pairing
// code, shows the match as the board reports it (it keeps no score of its
// own), and finds the board again by itself when the link dies.
class RemoteWindow : public QWidget {
    Q_OBJECT

public:
    explicit RemoteWindow(RemotePlatform& platform, quint16 port = RemotePort, QWidget* parent = nullptr);

    ~RemoteWindow() override;

    // The TCP connection is up (the board may not have accepted us yet).
    bool isConnected() const;
    // The board accepted our proof: the buttons are obeyed.
    bool isPaired() const { return m_paired; }
    const BoardState& boardState() const { return m_state; }

    // Reconnection waits 1 s after a drop, then twice as long after each
    // failed try, up to 5 s; an attempt that is not up within 3 s is given up.
    static constexpr int FirstRetryMs = 1000;
    static constexpr int LongestRetryMs = 5000;
    static constexpr int AttemptTimeoutMs = 3000;
    bool isReconnecting() const { return m_autoReconnect; }

    // What the buttons and the watchdog do; public so that tests can run them
    // as the click or the tick would.
    void connectToBoard();
    void checkConnection();
    void sendCommand(const QAbstractButton* button);
    void sendPause(const QAbstractButton* button);
    void confirmExit();
    // One try of the automatic reconnection, as its timer would run it.
    void reconnect();
    // Shows a state as if the board had sent it; for snapshots and tests.
    void showBoardState(const BoardState& state);
    // Tests shorten the liveness tick of the channels made afterwards.
    void setLivenessTickMs(int ms) { m_livenessTickMs = ms; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildConnectPanel();
    void buildControlPanel();
    void showStartPanel();
    void buildMatchDisplay();
    void renewChannel();
    void startAttempt();
    bool ensurePairingCode(const QString& question);
    void onConnected();
    void onChallenge(const QByteArray& challenge);
    void onDeviceKeyReceived(const QByteArray& deviceId, const QByteArray& wrappedKey);
    void onLoginAnswered(bool accepted, LoginRefusal reason);
    void handleRefusal(LoginRefusal reason);
    void onDisconnected();
    void onNoticeReceived(qint32 id, const QByteArray& text);
    void onSocketError();
    void scheduleReconnect();
    void giveUpAttempt();
    void showName(QLabel* label, const QByteArray& text);
    void showPoints(QLabel* label, int points);

    RemotePlatform& m_platform;
    quint16 m_port;
    RemoteSettings m_settings;
    // The challenge of the connection in hand, to unmask a device key with.
    QByteArray m_challenge;
    bool m_paired = false;
    // Set once paired; a refused code or the operator's own attempt clears it.
    bool m_autoReconnect = false;
    int m_retryMs = FirstRetryMs;
    int m_livenessTickMs = -1;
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
    QTimer* m_connectWatchdog = nullptr;
    QTimer* m_reconnectTimer = nullptr;
    QTimer* m_attemptTimer = nullptr;
    MessageChannel* m_channel = nullptr;
};
