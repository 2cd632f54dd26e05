#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

// The listening socket under the web server. It keeps every plain HTTP
// connection in bounds before the HTTP parser sees it:
// - a flood of connects is taken a few per turn of the event loop, so the
//   pages' sockets and the board's own work are served between batches;
// - at most maxConnections are kept open; a newcomer takes the place of the
//   one that has waited longest for its request;
// - a connection has idleTimeoutMs to deliver a whole request, counted from
//   its start or from its last answer, so an idle or trickling one is closed;
// - a request that grows past maxRequestBytes is answered 413 and closed
//   instead of being buffered whole in memory, and a client whose answers
//   pile up unread is cut off.
// A connection upgraded to a WebSocket leaves these bounds (release()); the
// web server's own cap on pages holds it from then on.
class GuardedTcpServer : public QTcpServer {
    Q_OBJECT

public:
    // Connections taken from the listening socket per turn of the event loop.
    static constexpr int AcceptsPerTurn = 8;
    // After the system refused a connection (no descriptors left, say),
    // accepting waits this long before it tries again.
    static constexpr int AcceptRetryMs = 200;
    // Answers written but not yet taken by the client; the largest page is
    // a few KiB, so only a client that asks and never reads gets near it.
    static constexpr qint64 MaxUnsentBytes = 256 * 1024;

    GuardedTcpServer(qint64 maxRequestBytes, int maxConnections, int idleTimeoutMs, QObject* parent = nullptr);

    // Both apply to connections accepted, and clocks restarted, afterwards.
    void setMaxConnections(int count) { m_maxConnections = qMax(1, count); }
    void setIdleTimeoutMs(int ms) { m_idleTimeoutMs = qMax(1, ms); }

    // A whole request on this connection was answered: its clock starts
    // again, unless its answers pile up unread.
    void noteAnswered(QTcpSocket* socket);
    // The connection became a WebSocket and is no longer this server's to bound.
    void release(QTcpSocket* socket);

    // Only handOver() gives out connections; see there.
    bool hasPendingConnections() const override;
    QTcpSocket* nextPendingConnection() override;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QDeadlineTimer deadline;
    };

    void scheduleHandOver();
    void handOver();
    void makeRoom();
    void forgetClosed();
    void closeExpired();
    void armClock();
    void retryAccepting();
    void guard(QTcpSocket* socket);

    qint64 m_maxRequestBytes;
    int m_maxConnections;
    int m_idleTimeoutMs;
    // Ordered by deadline: the one that has waited longest for its request first.
    QList<Connection> m_connections;
    QTimer m_clock;
    bool m_handOverScheduled = false;
    bool m_handingOver = false;
    bool m_retryScheduled = false;
};
