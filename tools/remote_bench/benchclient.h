#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>

class BoardLink;

// A remote control without a window, meant to live on a thread of its own so
// that its sending competes with the scoreboard for nothing but the CPU. Every
// slot runs on that thread; call them through queued invocations.
class BenchClient : public QObject {
    Q_OBJECT

public:
    explicit BenchClient(QObject* parent = nullptr);

    // Connects to 127.0.0.1:port and logs in; ready() tells the outcome.
    void open(quint16 port);
    // Sends one command, noting the moment just before it goes to the socket.
    void sendTimed(qint32 id);
    // Sends the ids back to back, noting the moment before the first.
    void sendBurst(const QVector<qint32>& ids);
    // Drops the connection; call on the client's thread before it ends.
    void close();

    // Steady-clock nanoseconds of the last send; safe to read from any thread.
    qint64 sentAt() const { return m_sentAt.load(std::memory_order_acquire); }

signals:
    void ready(bool loggedIn);
    // The link went down after the login, at that steadyNanoseconds(); why,
    // as far as this end can tell.
    void dropped(qint64 at, const QString& how);

private:
    void markSent();

    BoardLink* m_link = nullptr;
    bool m_loggedIn = false;
    QString m_gaveUp; // why this end took the board for dead; empty if it did not
    std::atomic<qint64> m_sentAt{0};
};

// Nanoseconds on the steady clock, comparable across threads.
qint64 steadyNanoseconds();
