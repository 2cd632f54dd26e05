#pragma once

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

// A stranger opening connections to 127.0.0.1:port as fast as one thread
// can, and dropping each at once, until stopped or for at most maxMs. It
// never waits for the server: connects are non-blocking, so a full listen
// queue only makes them fail faster. The time limit ends the flood even when
// the server under test never returns to its event loop while it lasts.
class ConnectFlood {
public:
    explicit ConnectFlood(quint16 port, qint64 maxMs = 5000)
        : m_thread([this, port, maxMs] { run(port, maxMs); })
    {
    }
    ~ConnectFlood() { stop(); }

    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }

    // Connections made so far, and per second once it has stopped.
    int connects() const { return int(m_connects); }
    int rate() const { return m_elapsedMs > 0 ? int(m_connects * 1000 / m_elapsedMs) : 0; }

private:
    void run(quint16 port, qint64 maxMs)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QElapsedTimer clock;
        clock.start();
        while (m_running && clock.elapsed() < maxMs) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (fd < 0)
                continue;
            // Closed with a reset, so a long flood leaves no TIME_WAIT behind
            // and does not run out of local ports.
            const linger reset{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            // Waiting a moment for the handshake makes each connect one the
            // server must accept, not one the kernel drops unseen.
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 || errno == EINPROGRESS) {
                pollfd wait{fd, POLLOUT, 0};
                if (::poll(&wait, 1, 5) == 1 && (wait.revents & POLLOUT))
                    ++m_connects;
            }
            ::close(fd);
        }
        m_elapsedMs = clock.elapsed();
    }

    std::atomic<bool> m_running{true};
    std::atomic<qint64> m_connects{0};
    std::atomic<qint64> m_elapsedMs{0};
    std::thread m_thread;
};
