#pragma once

#include "protocol/framedecoder.h"

#include <QByteArray>
#include <QObject>

class QTcpSocket;
class QTimer;

// Coded messages over one TCP connection, for either end of the remote link.
// The channel owns its socket: it takes the one it is given as a child (or
// makes its own), and deleting the channel drops the connection. Delete it
// with deleteLater() from a slot connected to its own signals.
//
// While connected the channel keeps the link alive: it sends a heartbeat when
// it has sent nothing for a while, and gives the peer up as dead when nothing
// has come from it for longer (a pulled cable, a frozen program).
class MessageChannel : public QObject {
    Q_OBJECT

public:
    // A liveness tick every 250 ms: a heartbeat after 4 quiet ticks (1 s),
    // the peer dead after 16 silent ones (4 s).
    static constexpr int DefaultTickMs = 250;
    static constexpr int HeartbeatAfterTicks = 4;
    static constexpr int DeadAfterTicks = 16;
    // More than this still unsent at a tick means the peer has stopped reading.
    static constexpr qint64 MaxUnsentBytes = 64 * 1024;

    explicit MessageChannel(QTcpSocket* socket = nullptr, QObject* parent = nullptr);
    ~MessageChannel() override;

    QTcpSocket* socket() const { return m_socket; }
    bool isConnected() const;

    // False, and nothing written, when the connection is not up, when this
    // channel has dropped the connection, or when the payload does not fit
    // its frame.
    bool send(qint32 id, const QByteArray& text = {});
    bool sendChallenge(const QByteArray& challenge);
    bool sendLogin(const QByteArray& proof, const QByteArray& appName);
    // A login with the key the board gave this device when it last paired.
    bool sendDeviceLogin(const QByteArray& deviceId, const QByteArray& proof, const QByteArray& appName);
    // The board's gift to a remote that just proved the code: its own key.
    bool sendDeviceKey(const QByteArray& deviceId, const QByteArray& wrappedKey);
    // The scoreboard's answer to a login; remembered as loginVerified().
    bool answerLogin(bool accepted, LoginRefusal reason = LoginRefusal::WrongCode);

    // Whether this end has accepted the peer's login (set by answerLogin).
    // Nothing else reads it: which messages to obey is the owner's choice.
    bool loginVerified() const { return m_loginVerified; }

    FrameError frameError() const { return m_decoder.error(); }

    // Tests shorten the tick to see a dead peer in well under a second; 0
    // stops the timer, leaving checkLiveness() to be called by hand.
    void setLivenessTickMs(int ms);

public slots:
    // One liveness tick: a heartbeat when this end has been quiet, the end of
    // the connection when the peer has been silent too long.
    void checkLiveness();

signals:
    void connected();
    void disconnected();
    void messageReceived(qint32 id, const QByteArray& text);
    void challengeReceived(const QByteArray& challenge);
    void loginReceived(const QByteArray& proof, const QByteArray& appName);
    void deviceLoginReceived(const QByteArray& deviceId, const QByteArray& proof, const QByteArray& appName);
    void deviceKeyReceived(const QByteArray& deviceId, const QByteArray& wrappedKey);
    // reason is meaningful only when refused.
    void loginAnswered(bool accepted, LoginRefusal reason);
    // The peer sent bytes that cannot be a frame. The connection is aborted
    // right after this signal (disconnected() follows); frames that arrived
    // whole before the bad one have been delivered.
    void protocolError(FrameError error);
    // Nothing came from the peer for too long, or it stopped reading what we
    // send. The connection is aborted right after (disconnected() follows).
    void peerDead();

private:
    void onReadyRead();
    void onConnected();
    void deliver(const Frame& frame);
    void dropForBadFrame();
    void dropDeadPeer();
    bool writeFrame(const QByteArray& frame);
    void startLiveness();

    QTcpSocket* m_socket;
    QTimer* m_livenessTimer;
    FrameDecoder m_decoder;
    bool m_loginVerified = false;
    bool m_dropped = false;
    int m_quietTicks = 0;
    int m_silentTicks = 0;
};
