#include "tools/remote_bench/benchclient.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <chrono>

#include "protocol/messagechannel.h"
#include "remote/boardlink.h"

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
    m_link = new BoardLink(this);
    // The code the bench writes into the board's settings file.
    m_link->setPairingCode("246810");
    connect(m_link, &BoardLink::paired, this, [this] {
        m_loggedIn = true;
        emit ready(true);
    });
    connect(m_link, &BoardLink::refused, this, [this] { emit ready(false); });
    connect(m_link, &BoardLink::disconnected, this, [this] {
        // A measurement reports the lost link; finding the board again would
        // only blur what it measures.
        m_link->disconnectFromBoard();
        if (m_loggedIn)
            emit dropped(steadyNanoseconds(), m_gaveUp.isEmpty() ? QStringLiteral("the board closed it") : m_gaveUp);
        else
            emit ready(false);
    });
    m_link->connectToBoard(QHostAddress(QHostAddress::LocalHost), port);
    // The channel gives a peer up for one of two reasons; the backlog tells
    // which, and it is gone once the socket is aborted. The link makes no
    // other channel here: it never reconnects on its own.
    MessageChannel* channel = m_link->channel();
    connect(channel, &MessageChannel::peerDead, this, [this, channel] {
        m_gaveUp = channel->socket()->bytesToWrite() > MessageChannel::MaxUnsentBytes
            ? QStringLiteral("the client gave up: the board left over %1 KiB of commands unread")
                  .arg(MessageChannel::MaxUnsentBytes / 1024)
            : QStringLiteral("the client gave up: nothing heard from the board for 4 s");
    });
}

void BenchClient::sendTimed(qint32 id)
{
    markSent();
    m_link->send(id);
    // Out now rather than when this thread's loop gets round to it.
    m_link->channel()->socket()->flush();
}

void BenchClient::sendBurst(const QVector<qint32>& ids)
{
    markSent();
    for (qint32 id : ids)
        m_link->send(id);
    m_link->channel()->socket()->flush();
}

void BenchClient::close()
{
    // Our own hang-up is no dropped link.
    m_loggedIn = false;
    if (m_link) {
        m_link->disconnectFromBoard();
        m_link->channel()->socket()->abort();
    }
}

void BenchClient::markSent()
{
    m_sentAt.store(steadyNanoseconds(), std::memory_order_release);
}
