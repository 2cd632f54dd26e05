#pragma once

#include "protocol/boardstate.h"
#include "protocol/frame.h"
#include "protocol/messageids.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class MessageChannel;
class QTimer;

// A remote control's link to one scoreboard, without any widget: it connects,
// proves itself (with the device key it holds, else with the pairing code),
// keeps the key the board gives it, lets the channel keep the link alive, and
// finds the board again after a drop. It holds what the board last reported.
//
// It keeps its credentials in memory only: its owner stores them (the remote
// control in its settings file) and hands them in before connecting.
class BoardLink : public QObject {
    Q_OBJECT

public:
    enum class Side { A, B };

    // Reconnection waits 1 s after a drop, then twice as long after each
    // failed try, up to 5 s; an attempt that is not up within 3 s is given up.
    static constexpr int FirstRetryMs = 1000;
    static constexpr int LongestRetryMs = 5000;
    static constexpr int AttemptTimeoutMs = 3000;

    explicit BoardLink(QObject* parent = nullptr);
    ~BoardLink() override;

    void setPairingCode(const QByteArray& code) { m_pairingCode = code; }
    QByteArray pairingCode() const { return m_pairingCode; }
    // The id and the unmasked key of an earlier pairing; empty ones forget it.
    void setDevice(const QByteArray& deviceId, const QByteArray& deviceKey);
    QByteArray deviceId() const { return m_deviceId; }
    QByteArray deviceKey() const { return m_deviceKey; }
    bool hasDevice() const { return !m_deviceId.isEmpty() && !m_deviceKey.isEmpty(); }

    // The owner's own attempt: a failure is not retried (see isReconnecting).
    // Only a numeric address is taken; a name is never looked up, so a typo
    // cannot hang on a resolver.
    void connectToBoard(const QHostAddress& address, quint16 port);
    // Another attempt at the last address, e.g. with the code asked again
    // after a refusal; like connectToBoard, not retried on failure.
    void retry();
    void disconnectFromBoard();

    // The TCP connection is up (the board may not have accepted us yet).
    bool isConnected() const;
    // The board accepted our proof: commands are obeyed.
    bool isPaired() const { return m_paired; }
    // Set once paired; a refusal or the owner's own attempt clears it.
    bool isReconnecting() const { return m_autoReconnect; }
    // One try of the automatic reconnection, as its timer would run it.
    void reconnect();

    // False, and nothing sent, until the board has accepted us.
    bool send(RemoteCommandId command);
    bool send(qint32 id);

    const BoardState& boardState() const { return m_state; }
    QByteArray name(Side side) const { return side == Side::A ? m_nameA : m_nameB; }
    bool sideALeft() const { return m_sideALeft; }

    // Tests shorten the liveness tick of the channels made afterwards.
    void setLivenessTickMs(int ms) { m_livenessTickMs = ms; }
    // The channel of the connection in hand; for tests that misuse it.
    MessageChannel* channel() const { return m_channel; }

signals:
    void connected();
    void paired();
    // The board refused the proof. A wrong code forgets the code, an unknown
    // device forgets the device; no reconnection follows.
    void refused(LoginRefusal reason);
    void disconnected();
    // The board gave this machine a key of its own (unmasked here): its owner
    // stores it, and this link logs in with it from now on.
    void deviceKeyReceived(const QByteArray& deviceId, const QByteArray& deviceKey);
    // The board asks for a proof and there is neither a device key nor a code:
    // a slot connected directly may call setPairingCode(); without a code
    // then the attempt ends.
    void pairingCodeNeeded();
    void stateChanged(const BoardState& state);
    void nameChanged(BoardLink::Side side, const QByteArray& name);
    void sideChanged(bool sideALeft);
    // A socket error: the attempt failed or the link broke.
    void attemptFailed();

private:
    void renewChannel();
    void startAttempt();
    void onChannelConnected();
    void onChallenge(const QByteArray& challenge);
    void onDeviceKey(const QByteArray& deviceId, const QByteArray& wrappedKey);
    void onLoginAnswered(bool accepted, LoginRefusal reason);
    void onChannelDisconnected();
    void onNotice(qint32 id, const QByteArray& text);
    void onSocketError();
    void scheduleReconnect();
    void giveUpAttempt();

    QHostAddress m_address;
    quint16 m_port = 0;
    QByteArray m_pairingCode;
    QByteArray m_deviceId;
    QByteArray m_deviceKey;
    // The challenge of the connection in hand, to unmask a device key with.
    QByteArray m_challenge;
    bool m_loggedInByCode = false;
    bool m_paired = false;
    bool m_autoReconnect = false;
    int m_retryMs = FirstRetryMs;
    int m_livenessTickMs = -1;
    BoardState m_state;
    QByteArray m_nameA;
    QByteArray m_nameB;
    bool m_sideALeft = true;
    QTimer* m_reconnectTimer;
    QTimer* m_attemptTimer;
    MessageChannel* m_channel = nullptr;
};
