#include "tools/remote_bench/benchclient.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <chrono>

#include "protocol/messagechannel.h"
#include "protocol/messageids.h"
#include "protocol/pairingproof.h"

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

BenchClient::BenchClient(QObject* parent)
    : QObject(parent)
{
}

void BenchClient::open(quint16 port)
{
    // Made here, not in the constructor, so the socket belongs to this thread.
    m_channel = new MessageChannel(nullptr, this);
    // The code the bench writes into the board's settings file.
    connect(m_channel, &MessageChannel::challengeReceived, this, [this](const QByteArray& challenge) {
        m_channel->sendLogin(pairingProof("246810", challenge, RemoteAppName), RemoteAppName);
    });
    connect(m_channel, &MessageChannel::loginAnswered, this, [this](bool accepted) {
        m_loggedIn = accepted;
        emit ready(accepted);
    });
    // The channel gives a peer up for one of two reasons; the backlog tells
    // which, and it is gone once the socket is aborted.
    connect(m_channel, &MessageChannel::peerDead, this, [this] {
        m_gaveUp = m_channel->socket()->bytesToWrite() > MessageChannel::MaxUnsentBytes
            ? QStringLiteral("the client gave up: the board left over %1 KiB of commands unread")
                  .arg(MessageChannel::MaxUnsentBytes / 1024)
            : QStringLiteral("the client gave up: nothing heard from the board for 4 s");
    });
    connect(m_channel, &MessageChannel::disconnected, this, [this] {
        if (m_loggedIn)
            emit dropped(steadyNanoseconds(), m_gaveUp.isEmpty() ? QStringLiteral("the board closed it") : m_gaveUp);
        else
            emit ready(false);
    });
    m_channel->socket()->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
}

void BenchClient::sendTimed(qint32 id)
{
    markSent();
    m_channel->send(id);
    // Out now rather than when this thread's loop gets round to it.
    m_channel->socket()->flush();
}

void BenchClient::sendBurst(const QVector<qint32>& ids)
{
    markSent();
    for (qint32 id : ids)
        m_channel->send(id);
    m_channel->socket()->flush();
}

void BenchClient::close()
{
    // Our own hang-up is no dropped link.
    m_loggedIn = false;
    if (m_channel)
        m_channel->socket()->abort();
}

void BenchClient::markSent()
{
    m_sentAt.store(steadyNanoseconds(), std::memory_order_release);
}
