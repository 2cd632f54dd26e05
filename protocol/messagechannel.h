#pragma once

#include "protocol/framedecoder.h"

#include <QByteArray>
#include <QObject>

class QTcpSocket;

// Coded messages over one TCP connection, for either end of the remote link.
// The channel owns its socket: it takes the one it is given as a child (or
// makes its own), and deleting the channel drops the connection. Delete it
// with deleteLater() from a slot connected to its own signals.
class MessageChannel : public QObject {
    Q_OBJECT

public:
    explicit MessageChannel(QTcpSocket* socket = nullptr, QObject* parent = nullptr);
    ~MessageChannel() override;

    QTcpSocket* socket() const { return m_socket; }
    bool isConnected() const;

    // False, and nothing written, when the connection is not up, when this
    // channel has dropped the connection for a bad frame, or when the text is
    // longer than a frame can carry.
    bool send(qint32 id, const QByteArray& text = {});
    bool sendLogin(const QByteArray& appName);
    // The scoreboard's answer to a login; remembered as loginVerified().
    bool answerLogin(bool accepted);

    // Whether this end has accepted the peer's login (set by answerLogin).
    // Nothing else reads it: which messages to obey is the owner's choice.
    bool loginVerified() const { return m_loginVerified; }

    FrameError frameError() const { return m_decoder.error(); }

signals:
    void connected();
    void disconnected();
    void messageReceived(qint32 id, const QByteArray& text);
    void loginReceived(const QByteArray& appName);
    void loginAnswered(bool accepted);
    // The peer sent bytes that cannot be a frame. The connection is aborted
    // right after this signal (disconnected() follows); frames that arrived
    // whole before the bad one have been delivered.
    void protocolError(FrameError error);

private:
    void onReadyRead();
    void onConnected();
    void deliver(const Frame& frame);
    void dropForBadFrame();
    bool writeFrame(const QByteArray& frame);

    QTcpSocket* m_socket;
    FrameDecoder m_decoder;
    bool m_loginVerified = false;
};
