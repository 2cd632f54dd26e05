#include "scoreboard/web/guardedtcpserver.h"

#include <QTcpSocket>

#include <algorithm>

// Qt's listener accepts in a loop until the system has no connection left or
// its queue of pending connections is full, and the HTTP server empties that
// queue the moment a connection is queued. So a flood of connects would keep
// the loop accepting and the event loop from ever turning. Here the queue is
// only emptied by handOver(), posted for later: it fills after AcceptsPerTurn
// connections, which stops Qt's loop, and its listening, until handOver() runs.
GuardedTcpServer::GuardedTcpServer(qint64 maxRequestBytes, int maxConnections, int idleTimeoutMs, QObject* parent)
    : QTcpServer(parent)
    , m_maxRequestBytes(maxRequestBytes)
    , m_maxConnections(qMax(1, maxConnections))
    , m_idleTimeoutMs(qMax(1, idleTimeoutMs))
{
    setMaxPendingConnections(AcceptsPerTurn);
    m_clock.setSingleShot(true);
    connect(&m_clock, &QTimer::timeout, this, &GuardedTcpServer::closeExpired);
    connect(this, &QTcpServer::acceptError, this, &GuardedTcpServer::retryAccepting);
}

// A connection counts, and its clock runs, from the moment it is accepted.
// The guard is connected before anyone else hears of the socket, so it runs
// first on every read. The HTTP parser keeps an unfinished request in the
// socket's buffer, so what is available is the request so far. A socket
// upgraded to a WebSocket loses all its connections, the guard's too; from
// then on the WebSocket's own message cap applies.
void GuardedTcpServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { guard(socket); });
    makeRoom();
    m_connections.append({socket, QDeadlineTimer(m_idleTimeoutMs)});
    armClock();
    addPendingConnection(socket);
    scheduleHandOver();
}

bool GuardedTcpServer::hasPendingConnections() const
{
    return m_handingOver && QTcpServer::hasPendingConnections();
}

QTcpSocket* GuardedTcpServer::nextPendingConnection()
{
    return m_handingOver ? QTcpServer::nextPendingConnection() : nullptr;
}

void GuardedTcpServer::scheduleHandOver()
{
    if (m_handOverScheduled)
        return;
    m_handOverScheduled = true;
    QMetaObject::invokeMethod(this, &GuardedTcpServer::handOver, Qt::QueuedConnection);
}

// Runs on a later turn of the event loop, after other sockets have had
// theirs: the batch goes to the HTTP server, and the listener, which stopped
// itself when the queue was full, listens again for the next turn.
void GuardedTcpServer::handOver()
{
    m_handOverScheduled = false;
    QList<QTcpSocket*> batch;
    while (QTcpServer::hasPendingConnections())
        batch.append(QTcpServer::nextPendingConnection());
    if (isListening() && !m_retryScheduled)
        resumeAccepting();
    for (QTcpSocket* socket : std::as_const(batch)) {
        // Gone while it waited, closed to make room, or refused as oversized
        // (that one closes and deletes itself once its answer is out).
        if (socket->state() != QAbstractSocket::ConnectedState) {
            if (socket->state() == QAbstractSocket::UnconnectedState)
                socket->deleteLater();
            continue;
        }
        // Queued again, and this time given out: the HTTP server takes it now.
        m_handingOver = true;
        addPendingConnection(socket);
        m_handingOver = false;
        // What arrived while it waited was heard by the guard alone.
        if (socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(socket, &QAbstractSocket::readyRead, Qt::QueuedConnection);
    }
}

// A newcomer takes the place of the connection that has waited longest for
// its request. Refusing newcomers instead would let anyone who holds the
// cap's worth of idle connections, renewed every few seconds, keep every
// phone off the pages; this way holding a place takes a steady flood.
void GuardedTcpServer::makeRoom()
{
    forgetClosed();
    while (m_connections.size() >= m_maxConnections) {
        const QPointer<QTcpSocket> oldest = m_connections.takeFirst().socket;
        if (oldest)
            oldest->abort();
    }
}

// A closed connection holds no descriptor, whoever closed it.
void GuardedTcpServer::forgetClosed()
{
    m_connections.removeIf([](const Connection& connection) {
        return !connection.socket || connection.socket->state() == QAbstractSocket::UnconnectedState;
    });
}

// A client may send request after request without reading a byte; each
// answer waits in memory until it is read, so such a client is cut off.
void GuardedTcpServer::noteAnswered(QTcpSocket* socket)
{
    if (socket->bytesToWrite() > MaxUnsentBytes) {
        socket->abort();
        return;
    }
    const auto it = std::find_if(m_connections.begin(), m_connections.end(),
        [socket](const Connection& connection) { return connection.socket == socket; });
    if (it == m_connections.end())
        return;
    m_connections.erase(it);
    m_connections.append({socket, QDeadlineTimer(m_idleTimeoutMs)});
    armClock();
}

void GuardedTcpServer::release(QTcpSocket* socket)
{
    m_connections.removeIf([socket](const Connection& connection) { return connection.socket == socket; });
    armClock();
}

// A connection that has not finished a request in time is cut off without
// a word: it has either gone quiet or is trickling bytes to keep its place.
void GuardedTcpServer::closeExpired()
{
    forgetClosed();
    while (!m_connections.isEmpty() && m_connections.first().deadline.hasExpired()) {
        const QPointer<QTcpSocket> socket = m_connections.takeFirst().socket;
        if (socket)
            socket->abort();
    }
    armClock();
}

// One timer for all: the first connection's deadline is the nearest.
void GuardedTcpServer::armClock()
{
    if (m_connections.isEmpty()) {
        m_clock.stop();
        return;
    }
    m_clock.start(int(qMax<qint64>(0, m_connections.first().deadline.remainingTime())));
}

// Qt stops listening for good after an error such as running out of
// descriptors; the caps soon free some, so it listens again a moment later.
void GuardedTcpServer::retryAccepting()
{
    if (m_retryScheduled)
        return;
    m_retryScheduled = true;
    QTimer::singleShot(AcceptRetryMs, this, [this] {
        m_retryScheduled = false;
        if (isListening())
            resumeAccepting();
    });
}

void GuardedTcpServer::guard(QTcpSocket* socket)
{
    if (socket->bytesAvailable() <= m_maxRequestBytes)
        return;
    // Nobody else may parse what is left: the answer is final. The HTTP
    // server still hears of the disconnection and deletes what it kept for
    // the request; the clock still runs, in case a peer that reads nothing
    // keeps the answer from going out.
    disconnect(socket, &QIODevice::readyRead, nullptr, nullptr);
    socket->readAll();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}
