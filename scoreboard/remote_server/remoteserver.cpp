#include "scoreboard/remote_server/remoteserver.h"

#include "protocol/messagechannel.h"
#include "protocol/messageids.h"
#include "protocol/pairingproof.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <utility>

RemoteServer::RemoteServer(quint16 port, QObject* parent)
    : QObject(parent)
    , m_listener(new QTcpServer(this))
    , m_port(port)
{
    // Qt's listener accepts in a loop until the queue of pending connections
    // is full; kept short and emptied from a posted call, that loop stops
    // after a few, and a connect flood cannot keep the event loop from
    // reading the proven remotes' commands.
    m_listener->setMaxPendingConnections(AcceptsPerTurn);
    connect(m_listener, &QTcpServer::newConnection, this, &RemoteServer::scheduleAccepting);
    // Qt stops accepting for good after an error such as running out of
    // descriptors; connections closed meanwhile soon free some.
    connect(m_listener, &QTcpServer::acceptError, this, [this] {
        QTimer::singleShot(AcceptRetryMs, m_listener, [this] {
            if (m_listener->isListening())
                m_listener->resumeAccepting();
        });
    });
}

RemoteServer::~RemoteServer()
{
    // The channels die with us; their last disconnections are nobody's news.
    for (const Client& client : std::as_const(m_clients))
        client.channel->disconnect(this);
}

bool RemoteServer::listen(const QHostAddress& address)
{
    if (m_listener->isListening())
        return true;
    return m_listener->listen(address, m_port);
}

void RemoteServer::stop()
{
    m_listener->close();
    const QHash<ClientId, Client> clients = std::exchange(m_clients, {});
    for (auto it = clients.cbegin(); it != clients.cend(); ++it) {
        MessageChannel* channel = it->channel;
        channel->disconnect(this);
        channel->socket()->disconnectFromHost();
        channel->deleteLater();
        emit clientDisconnected(it.key());
    }
}

bool RemoteServer::isListening() const
{
    return m_listener->isListening();
}

quint16 RemoteServer::serverPort() const
{
    return m_listener->isListening() ? m_listener->serverPort() : m_port;
}

QString RemoteServer::errorString() const
{
    return m_listener->errorString();
}

int RemoteServer::clientCount() const
{
    return int(m_clients.size());
}

int RemoteServer::provenClientCount() const
{
    int proven = 0;
    for (const Client& client : m_clients)
        proven += client.channel->loginVerified() ? 1 : 0;
    return proven;
}

bool RemoteServer::isVerified(ClientId client) const
{
    const MessageChannel* channel = channelOf(client);
    return channel && channel->loginVerified();
}

void RemoteServer::send(ClientId client, qint32 id, const QByteArray& text)
{
    if (MessageChannel* channel = channelOf(client))
        channel->send(id, text);
}

void RemoteServer::sendToAll(qint32 id, const QByteArray& text)
{
    for (const Client& client : std::as_const(m_clients))
        client.channel->send(id, text);
}

void RemoteServer::sendToProven(qint32 id, const QByteArray& text)
{
    for (const Client& client : std::as_const(m_clients)) {
        if (client.channel->loginVerified())
            client.channel->send(id, text);
    }
}

void RemoteServer::scheduleAccepting()
{
    if (m_acceptScheduled)
        return;
    m_acceptScheduled = true;
    QMetaObject::invokeMethod(this, &RemoteServer::acceptSome, Qt::QueuedConnection);
}

// Taking a connection off the queue lets the listener accept again, on the
// next turn of the event loop, after every socket with bytes has been read.
void RemoteServer::acceptSome()
{
    m_acceptScheduled = false;
    for (int taken = 0; taken < AcceptsPerTurn; ++taken) {
        QTcpSocket* socket = m_listener->nextPendingConnection();
        if (!socket)
            return;
        if (makeRoom()) {
            adopt(new MessageChannel(socket, this));
        } else {
            socket->abort();
            socket->deleteLater();
        }
    }
    if (m_listener->hasPendingConnections())
        scheduleAccepting();
}

// A newcomer may take the place of the oldest connection that has not proved
// itself: otherwise a few dozen idle connections, held open by anyone on the
// network, would lock the board's own remote out until each timed out.
bool RemoteServer::makeRoom()
{
    if (m_clients.size() < MaxConnections)
        return true;
    ClientId oldest = 0;
    for (auto it = m_clients.cbegin(); it != m_clients.cend(); ++it) {
        if (!it->channel->loginVerified() && (oldest == 0 || it.key() < oldest))
            oldest = it.key();
    }
    if (oldest == 0)
        return false;
    closeUnproven(oldest);
    return true;
}

void RemoteServer::adopt(MessageChannel* channel)
{
    const ClientId client = ++m_lastId;
    if (m_livenessTickMs >= 0)
        channel->setLivenessTickMs(m_livenessTickMs);
    const QHostAddress peer = channel->socket()->peerAddress();
    m_clients.insert(client, {channel, makeChallenge(), peer});
    connect(channel, &MessageChannel::loginReceived, this,
        [this, client](const QByteArray& proof, const QByteArray& appName) { onLogin(client, proof, appName); });
    connect(channel, &MessageChannel::deviceLoginReceived, this,
        [this, client](const QByteArray& deviceId, const QByteArray& proof, const QByteArray& appName) {
            onDeviceLogin(client, deviceId, proof, appName);
        });
    connect(channel, &MessageChannel::messageReceived, this,
        [this, client](qint32 id, const QByteArray& text) { onMessage(client, id, text); });
    // A bad frame or a dead peer needs no handler of its own: the channel
    // aborts the socket, and the disconnection below cleans up that client alone.
    connect(channel, &MessageChannel::disconnected, this, [this, client] { onDisconnected(client); });
    QTimer::singleShot(m_proofDeadlineMs, channel, [this, client] { closeUnproven(client); });
    channel->sendChallenge(m_clients.value(client).challenge);
    emit clientConnected(client);
    // The peer may have gone before we got round to accepting it.
    if (m_clients.contains(client) && !channel->isConnected())
        onDisconnected(client);
}

void RemoteServer::onLogin(ClientId id, const QByteArray& proof, const QByteArray& appName)
{
    if (Client* client = clientAwaitingProof(id))
        answer(id, m_gate->checkCode(client->address, client->challenge, proof, appName));
}

void RemoteServer::onDeviceLogin(
    ClientId id, const QByteArray& deviceId, const QByteArray& proof, const QByteArray& appName)
{
    if (Client* client = clientAwaitingProof(id))
        answer(id, m_gate->checkDevice(deviceId, client->challenge, proof, appName));
}

RemoteServer::Client* RemoteServer::clientAwaitingProof(ClientId id)
{
    const auto it = m_clients.find(id);
    if (it == m_clients.end() || it->channel->loginVerified() || it->challenge.isEmpty())
        return nullptr;
    return &*it;
}

void RemoteServer::answer(ClientId id, const PairingAnswer& answer)
{
    Client& client = m_clients[id];
    switch (answer.verdict) {
    case PairingVerdict::TooManyTries: refuse(client, LoginRefusal::TooManyTries); break;
    case PairingVerdict::WrongCode: refuse(client, LoginRefusal::WrongCode); break;
    case PairingVerdict::WrongAppName: refuse(client, LoginRefusal::WrongAppName); break;
    case PairingVerdict::UnknownDevice: refuse(client, LoginRefusal::UnknownDevice); break;
    case PairingVerdict::Paired:
        client.challenge.clear();
        if (!answer.deviceId.isEmpty())
            client.channel->sendDeviceKey(answer.deviceId, answer.wrappedKey);
        client.channel->answerLogin(true);
        break;
    }
    emit clientLoginChecked(id, isVerified(id));
}

// One try per connection: the challenge is spent, the answer sent, and the
// connection closed once the answer is out.
void RemoteServer::refuse(Client& client, LoginRefusal reason)
{
    client.challenge.clear();
    client.channel->answerLogin(false, reason);
    QMetaObject::invokeMethod(client.channel->socket(), &QAbstractSocket::disconnectFromHost, Qt::QueuedConnection);
}

void RemoteServer::onMessage(ClientId client, qint32 id, const QByteArray& text)
{
    // Only a client that proved the pairing code may drive the board.
    // Anything on the hall's network can open port 9000; without this check a
    // stray program, a scanner or a prankster's script would score points.
    const MessageChannel* channel = channelOf(client);
    if (!channel || !channel->loginVerified())
        return;
    emit messageReceived(client, id, text);
}

void RemoteServer::onDisconnected(ClientId client)
{
    const auto it = m_clients.constFind(client);
    if (it == m_clients.cend())
        return;
    MessageChannel* channel = it->channel;
    m_clients.erase(it);
    channel->disconnect(this);
    channel->deleteLater();
    emit clientDisconnected(client);
}

void RemoteServer::closeUnproven(ClientId client)
{
    MessageChannel* channel = channelOf(client);
    if (!channel || channel->loginVerified())
        return;
    channel->socket()->abort();
    // abort() announces the disconnection only for a connected socket.
    onDisconnected(client);
}

MessageChannel* RemoteServer::channelOf(ClientId client) const
{
    const auto it = m_clients.constFind(client);
    return it == m_clients.cend() ? nullptr : it->channel;
}
