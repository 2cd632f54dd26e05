#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>

#include <functional>

#include "protocol/frame.h"
#include "scoreboard/pairing/pairinggate.h"

class MessageChannel;
class QTcpServer;

// A connected remote control, as the server names it to its owner. Numbers are
// never reused while the server lives, so a late send to a client that has gone
// cannot reach a newcomer that happens to get the same socket.
using ClientId = quint64;

// The scoreboard's server for remote controls. It knows nothing of the board:
// it greets nobody itself (clientConnected lets the window send the names),
// challenges each client to prove the pairing code, and hands on the coded
// messages of proven clients only. It keeps itself bounded: clients that do
// not prove themselves in time are closed, the number of connections has a
// ceiling that only proven remotes may fill, and a flood of connects is taken
// a few at a time, so the proven remotes are always heard.
class RemoteServer : public QObject {
    Q_OBJECT

public:
    static constexpr int MaxConnections = 32;
    // Connections taken from the listening socket per turn of the event loop.
    static constexpr int AcceptsPerTurn = 8;
    // After the system refused a connection, accepting waits this long.
    static constexpr int AcceptRetryMs = 200;
    static constexpr int ProofDeadlineMs = 5000;

    explicit RemoteServer(quint16 port, QObject* parent = nullptr);
    ~RemoteServer() override;

    // Listens on the port given at construction. False, and still stopped, when
    // the address is not one of this machine's or the port is taken. While
    // already listening it changes nothing and returns true.
    bool listen(const QHostAddress& address);
    // Stops listening and closes every client connection at once.
    void stop();

    bool isListening() const;
    // The port actually listened on; differs from the constructor's only for 0.
    quint16 serverPort() const;
    QString errorString() const;

    // Every open connection, proven or not.
    int clientCount() const;
    // The remotes that proved the pairing code: the board's users.
    int provenClientCount() const;
    bool isVerified(ClientId client) const;

    // Dropped silently when the client has gone: the name notices are a
    // courtesy, and a vanished peer is not the operator's problem.
    void send(ClientId client, qint32 id, const QByteArray& text);
    // To every connected client, as each was greeted on connecting.
    void sendToAll(qint32 id, const QByteArray& text);
    // To every proven client.
    void sendToProven(qint32 id, const QByteArray& text);

    // The door every login must pass; the board shares one with its web
    // pages. Until given one the server has a gate of its own.
    void setPairingGate(PairingGate* gate) { m_gate = gate ? gate : &m_ownGate; }
    PairingGate& pairingGate() const { return *m_gate; }

    // For tests: a shorter deadline and liveness tick. They apply to
    // connections accepted afterwards.
    void setProofDeadlineMs(int ms) { m_proofDeadlineMs = ms; }
    void setLivenessTickMs(int ms) { m_livenessTickMs = ms; }

signals:
    void clientConnected(ClientId client);
    void clientDisconnected(ClientId client);
    void clientLoginChecked(ClientId client, bool verified);
    void messageReceived(ClientId client, qint32 id, const QByteArray& text);

private:
    struct Client {
        MessageChannel* channel = nullptr;
        QByteArray challenge;
        QHostAddress address;
    };

    void scheduleAccepting();
    void acceptSome();
    bool makeRoom();
    void adopt(MessageChannel* channel);
    void onLogin(ClientId client, const QByteArray& proof, const QByteArray& appName);
    void onDeviceLogin(ClientId client, const QByteArray& deviceId, const QByteArray& proof, const QByteArray& appName);
    Client* clientAwaitingProof(ClientId client);
    void answer(ClientId client, const PairingAnswer& answer);
    void refuse(Client& client, LoginRefusal reason);
    void onMessage(ClientId client, qint32 id, const QByteArray& text);
    void onDisconnected(ClientId client);
    void closeUnproven(ClientId client);
    MessageChannel* channelOf(ClientId client) const;

    QTcpServer* m_listener;
    quint16 m_port;
    PairingGate m_ownGate;
    PairingGate* m_gate = &m_ownGate;
    bool m_acceptScheduled = false;
    int m_proofDeadlineMs = ProofDeadlineMs;
    int m_livenessTickMs = -1; // the channel's own
    ClientId m_lastId = 0;
    QHash<ClientId, Client> m_clients;
};
