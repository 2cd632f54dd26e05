// The web server against an attacker on the hall's network: floods of
// connects, idle and trickling requests, pages of other sites, and the
// answers a browser or a pipelining client relies on. The attacker's side is
// plain POSIX sockets, so nothing of Qt's tidies what reaches the board.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "scoreboard/web/guardedtcpserver.h"
#include "scoreboard/web/webserver.h"
#include "tests/support/connectflood.h"
#include "tests/web/testpage.h"

namespace {

// Every descriptor this process holds: the board's and the attacker's alike.
int openDescriptors()
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return -1;
    int count = 0;
    while (readdir(dir))
        ++count;
    closedir(dir);
    return count - 3; // ".", ".." and the listing's own descriptor
}

// Connecting does not block: the board shares this thread and must get to
// accept while the attack goes on.
int connectRaw(quint16 port, bool resetOnClose = false)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (resetOnClose) {
        // No TIME_WAIT left behind, so a long flood does not run out of ports.
        const linger reset{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return fd;
}

bool isConnected(int fd)
{
    pollfd ready{fd, POLLOUT, 0};
    return ::poll(&ready, 1, 0) == 1 && (ready.revents & POLLOUT) && !(ready.revents & (POLLERR | POLLHUP));
}

// True once the board has closed its end: a read sees the end or a reset.
bool closedByBoard(int fd)
{
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0)
            return true;
        if (n < 0)
            return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
    }
}

// An attacker that sends half a request head and then, if it trickles, one
// more byte of an endless header now and then, as a slowloris does.
struct SlowClient {
    int fd = -1;
    bool trickles = false;
    bool started = false;

    void pump()
    {
        if (fd < 0 || !isConnected(fd))
            return;
        if (!started)
            started = ::send(fd, "GET /api/state HTTP/1.1\r\nHost: x\r\nX-Pad: ", 41, MSG_NOSIGNAL) == 41;
        else if (trickles)
            (void)::send(fd, "a", 1, MSG_NOSIGNAL);
    }
};

struct HttpAnswer {
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// One GET on its own connection, waiting for the whole answer.
HttpAnswer get(quint16 port, const QByteArray& path)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n");
    QByteArray received;
    const auto complete = [&] {
        received += socket.readAll();
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QRegularExpressionMatch length = QRegularExpression(QStringLiteral("(?i)content-length: *(\\d+)"))
                                                   .match(QString::fromLatin1(received.left(end)));
        return received.size() >= end + 4 + length.captured(1).toInt();
    };
    if (!QTest::qWaitFor(complete, 3000))
        return {};
    const qsizetype end = received.indexOf("\r\n\r\n");
    return {received.mid(9, 3).toInt(), received.left(end), received.mid(end + 4)};
}

// The value of one header in an answer's head, or a null array.
QByteArray header(const QByteArray& head, const QByteArray& name)
{
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

class TestWebDefences : public QObject {
    Q_OBJECT

private slots:
    void idleConnectionsAreCappedAndClosed();
    void answerRestartsTheIdleClock();
    void unreadAnswersCutTheClientOff();
    void aTurnOfTheEventLoopAcceptsAFew();
    void connectFloodLeavesPagesAnswered();
    void acceptingResumesAfterDescriptorsRunOut();
    void onlyTheBoardsOwnPagesOpenTheSocket_data();
    void onlyTheBoardsOwnPagesOpenTheSocket();
    void headAnswersWithoutABody();
    void pagesSayWhoMayFrameThem_data();
    void pagesSayWhoMayFrameThem();
};

// 150 connections that send half a request against a cap of 16: a newcomer
// takes the place of the one that has waited longest, so a GET is answered
// in the middle of the flood; the board never holds more than its cap; and
// once the idle time has passed every attacker, trickling or not, has been
// cut off and the board is back at the descriptors it started with. A page's
// socket, the oldest connection of all, is no HTTP connection any more and
// keeps its place throughout.
void TestWebDefences::idleConnectionsAreCappedAndClosed()
{
    constexpr int Cap = 16;
    constexpr int IdleMs = 400;
    WebServer server;
    server.setMaxHttpConnections(Cap);
    server.setHttpIdleTimeoutMs(IdleMs);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    server.publishState(R"({"pointsA":7})");
    const quint16 port = server.serverPort();
    TestPage page(port);
    QVERIFY(page.waitFor("state"));
    const int baseline = openDescriptors();

    std::vector<SlowClient> attackers;
    int peak = 0;
    const auto boardDescriptors = [&] {
        const int held = openDescriptors() - int(attackers.size()) - baseline;
        peak = std::max(peak, held);
        return held;
    };
    QElapsedTimer trickle;
    trickle.start();
    const auto pumpAll = [&] {
        if (trickle.elapsed() < 50)
            return;
        trickle.restart();
        for (SlowClient& attacker : attackers)
            attacker.pump();
    };
    for (int i = 0; i < 150; ++i) {
        attackers.push_back({connectRaw(port), i % 10 == 9});
        QVERIFY(attackers.back().fd >= 0);
        if (i % 8 == 7) {
            QCoreApplication::processEvents();
            pumpAll();
            boardDescriptors();
        }
    }
    QVERIFY(QTest::qWaitFor(
        [&] {
            pumpAll();
            boardDescriptors();
            return std::all_of(attackers.cbegin(), attackers.cend(), [](const SlowClient& a) { return a.started; });
        },
        3000));

    const HttpAnswer state = get(port, "/api/state");
    QCOMPARE(state.status, 200);
    QCOMPARE(state.body, QByteArray(R"({"pointsA":7})"));

    QVERIFY(QTest::qWaitFor(
        [&] {
            pumpAll();
            return boardDescriptors() == 0
                && std::all_of(
                    attackers.cbegin(), attackers.cend(), [](const SlowClient& a) { return closedByBoard(a.fd); });
        },
        IdleMs * 10));
    QVERIFY2(peak <= Cap + 1, qPrintable(QStringLiteral("peak %1 over the baseline").arg(peak)));
    QVERIFY(!page.isClosed());
    server.publishState(R"({"pointsA":8})");
    QTRY_COMPARE(page.last("state").value("state").toObject().value("pointsA").toInt(), 8);
    for (const SlowClient& attacker : attackers)
        ::close(attacker.fd);
    QCOMPARE(openDescriptors(), baseline);
}

// The idle time counts from the last answer: a connection that keeps asking
// keeps its place past the first deadline, and loses it once it goes quiet.
void TestWebDefences::answerRestartsTheIdleClock()
{
    constexpr int IdleMs = 1000;
    WebServer server;
    server.setHttpIdleTimeoutMs(IdleMs);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(socket.waitForConnected(2000));
    QElapsedTimer since;
    since.start();
    for (const int at : {IdleMs * 6 / 10, IdleMs * 12 / 10}) {
        QTest::qWait(int(at - since.elapsed()));
        socket.readAll();
        socket.write("GET /api/state HTTP/1.1\r\nHost: x\r\n\r\n");
        QVERIFY(QTest::qWaitFor([&] { return socket.bytesAvailable() > 0; }, 300));
        QVERIFY(socket.peek(12).startsWith("HTTP/1.1 200"));
    }
    QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, IdleMs * 2));
    QVERIFY(since.elapsed() >= IdleMs * 2);
}

// A client that sends request after request and reads nothing would have its
// answers pile up in the board's memory; it is cut off instead, long before
// its idle time (which each answer starts again) runs out. It asks two at a
// time, which the board answers as fast as they come, so the cap on a
// request's size never comes into it.
void TestWebDefences::unreadAnswersCutTheClientOff()
{
    WebServer server;
    server.setHttpIdleTimeoutMs(60 * 1000);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int smallWindow = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &smallWindow, sizeof smallWindow);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.serverPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const qsizetype answerSize = get(server.serverPort(), "/remote.js").body.size();
    QVERIFY(answerSize > 1000);
    const QByteArray request = "GET /remote.js HTTP/1.1\r\nHost: x\r\n\r\n";
    const QByteArray requests = request.repeated(2);
    qint64 sent = 0;
    bool cutOff = false;
    QVERIFY(QTest::qWaitFor(
        [&] {
            const ssize_t n = ::send(fd, requests.constData(), size_t(requests.size()), MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            cutOff = n < 0 && (errno == EPIPE || errno == ECONNRESET);
            return cutOff;
        },
        10000));
    // Cut off once the answers passed the cap, not at the first one.
    const qint64 answersAsked = sent / request.size();
    QVERIFY2(answersAsked * answerSize > GuardedTcpServer::MaxUnsentBytes, qPrintable(QString::number(answersAsked)));
    ::close(fd);
}

// Connections waiting in the listening queue are taken a few per turn of the
// event loop, not all at once: Qt's accepting loop really stops in between.
void TestWebDefences::aTurnOfTheEventLoopAcceptsAFew()
{
    WebServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    std::vector<int> clients;
    for (int i = 0; i < 40; ++i)
        clients.push_back(connectRaw(server.serverPort()));
    // The handshakes complete in the kernel, not in the event loop.
    QThread::msleep(100);
    QVERIFY(std::all_of(clients.cbegin(), clients.cend(), isConnected));
    const int before = openDescriptors();
    QCoreApplication::processEvents();
    const int taken = openDescriptors() - before;
    QVERIFY2(taken > 0 && taken <= GuardedTcpServer::AcceptsPerTurn, qPrintable(QString::number(taken)));
    QTRY_COMPARE(openDescriptors() - before, 40);
    for (const int fd : clients)
        ::close(fd);
}

// A thread connects and closes as fast as it can while a paired page keeps
// scoring: every command is obeyed and its state pushed back within a second.
// The page is driven from a plain event loop, as the board runs, so nothing
// but the server decides how often the loop turns.
void TestWebDefences::connectFloodLeavesPagesAnswered()
{
    PairingGate gate;
    gate.setPairingCode("314159");
    WebServer server;
    server.setPairingGate(&gate);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    int obeyed = 0;
    connect(&server, &WebServer::commandRequested, this,
        [&] { server.publishState(R"({"obeyed":)" + QByteArray::number(++obeyed) + '}'); });
    TestPage page(server.serverPort());
    QVERIFY(page.pair("314159"));
    // The board's machine is slower than this one, and a real flood comes
    // from other machines: each connection costs the board a millisecond
    // here, so the flood outruns it as it would there.
    connect(server.findChild<QTcpServer*>(), &QTcpServer::newConnection, this, [] {
        QElapsedTimer spent;
        spent.start();
        while (spent.nsecsElapsed() < 1000 * 1000) { }
    });

    QEventLoop loop;
    QElapsedTimer round;
    qint64 slowest = 0;
    int rounds = 0;
    const auto command = [&] {
        round.start();
        page.socket().sendTextMessage(R"({"type":"command","id":1})");
    };
    connect(&page.socket(), &QWebSocket::textMessageReceived, &loop, [&](const QString& text) {
        if (!text.contains(QStringLiteral(R"("obeyed":%1})").arg(rounds + 1)))
            return;
        slowest = std::max(slowest, round.elapsed());
        ++rounds;
        command();
    });
    // A command that gets no answer at all shows as the slowest round.
    QTimer stall;
    connect(&stall, &QTimer::timeout, &loop, [&] { slowest = std::max(slowest, round.elapsed()); });
    int connects = 0;
    {
        ConnectFlood flood(server.serverPort());
        QVERIFY(QTest::qWaitFor([&] { return flood.connects() > 100; }, 3000));
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        command();
        stall.start(100);
        loop.exec();
        connects = flood.connects();
    }
    qInfo("%d connects in the flood; %d commands answered, the slowest in %lld ms", connects, rounds, slowest);
    QVERIFY(connects > 400);
    QVERIFY(rounds > 10);
    QVERIFY2(slowest < 1000, qPrintable(QStringLiteral("%1 ms").arg(slowest)));
}

// Running out of descriptors makes Qt stop listening; the board listens again
// once some are free instead of leaving its port dead until it is restarted.
void TestWebDefences::acceptingResumesAfterDescriptorsRunOut()
{
    WebServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    server.publishState(R"({"pointsA":9})");
    auto* listener = server.findChild<QTcpServer*>();
    QVERIFY(listener);
    QSignalSpy refused(listener, &QTcpServer::acceptError);

    rlimit limit{};
    QVERIFY(getrlimit(RLIMIT_NOFILE, &limit) == 0);
    const rlimit usual = limit;
    limit.rlim_cur = rlim_t(openDescriptors() + 16);
    QVERIFY(setrlimit(RLIMIT_NOFILE, &limit) == 0);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    std::vector<int> filler;
    for (int fd = ::dup(client); fd >= 0; fd = ::dup(client))
        filler.push_back(fd);
    const int exhausted = errno;

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server.serverPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const bool sawRefusal = QTest::qWaitFor([&] { return refused.count() > 0; }, 2000);
    for (const int fd : filler)
        ::close(fd);
    setrlimit(RLIMIT_NOFILE, &usual);
    QCOMPARE(exhausted, EMFILE);
    QVERIFY(sawRefusal);

    QVERIFY(QTest::qWaitFor([&] { return isConnected(client); }, 1000));
    const QByteArray request = "GET /api/state HTTP/1.1\r\nHost: x\r\n\r\n";
    QCOMPARE(::send(client, request.constData(), size_t(request.size()), MSG_NOSIGNAL), ssize_t(request.size()));
    QByteArray received;
    QVERIFY(QTest::qWaitFor(
        [&] {
            char buffer[512];
            const ssize_t n = ::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0)
                received.append(buffer, n);
            return received.endsWith(R"({"pointsA":9})");
        },
        3000));
    QVERIFY(received.startsWith("HTTP/1.1 200"));
    ::close(client);
}

void TestWebDefences::onlyTheBoardsOwnPagesOpenTheSocket_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<bool>("welcome");
    // %1 is the board's port.
    QTest::newRow("no origin: not a browser") << QString() << true;
    QTest::newRow("the board's own page") << QStringLiteral("http://127.0.0.1:%1") << true;
    QTest::newRow("another site") << QStringLiteral("http://evil.example") << false;
    QTest::newRow("same host, another port") << QStringLiteral("http://127.0.0.1:1") << false;
    QTest::newRow("same address over https") << QStringLiteral("https://127.0.0.1:%1") << false;
    QTest::newRow("an opaque origin") << QStringLiteral("null") << false;
    QTest::newRow("a longer name") << QStringLiteral("http://127.0.0.1:%1.evil.example") << false;
}

// A page of another site open in the umpire's browser is refused before it
// hears a challenge, so it cannot spend the phone's pairing guesses.
void TestWebDefences::onlyTheBoardsOwnPagesOpenTheSocket()
{
    QFETCH(QString, origin);
    QFETCH(bool, welcome);
    WebServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    TestPage page(server.serverPort(), origin.contains(QLatin1String("%1")) ? origin.arg(server.serverPort()) : origin);
    if (welcome) {
        QVERIFY(page.waitFor("challenge"));
        QVERIFY(!page.last("state").isEmpty());
        QCOMPARE(server.viewerCount(), 1);
        return;
    }
    QVERIFY(page.waitForClose());
    QCOMPARE(page.last("refused").value("reason").toString(), QStringLiteral("origin"));
    QVERIFY(page.last("challenge").isEmpty());
    QCOMPARE(server.viewerCount(), 0);
}

// HEAD, then GET pipelined behind it on one connection: the HEAD answer
// names the page's length and ends with its head, so the next bytes are the
// GET's answer.
void TestWebDefences::headAnswersWithoutABody()
{
    WebServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.serverPort());
    socket.write("HEAD /live HTTP/1.1\r\nHost: x\r\n\r\nGET /live HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray received;
    QVERIFY(QTest::qWaitFor(
        [&] {
            received += socket.readAll();
            return received.contains("</html>");
        },
        3000));
    const qsizetype headEnd = received.indexOf("\r\n\r\n") + 4;
    const QByteArray headAnswer = received.left(headEnd);
    const QByteArray getAnswer = received.mid(headEnd);
    QVERIFY2(headAnswer.startsWith("HTTP/1.1 200"), headAnswer.constData());
    QVERIFY2(getAnswer.startsWith("HTTP/1.1 200"), getAnswer.left(80).constData());
    const qsizetype getHeadEnd = getAnswer.indexOf("\r\n\r\n") + 4;
    const QByteArray page = getAnswer.mid(getHeadEnd);
    QVERIFY(page.contains("live-pointsA"));
    QCOMPARE(header(headAnswer, "Content-Length").toInt(), page.size());
    QCOMPARE(header(headAnswer, "Content-Type"), header(getAnswer.left(getHeadEnd), "Content-Type"));
}

void TestWebDefences::pagesSayWhoMayFrameThem_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("framable");
    QTest::newRow("phone remote") << QByteArray("/") << false;
    QTest::newRow("live board") << QByteArray("/live") << false;
    QTest::newRow("overlay for streaming") << QByteArray("/overlay") << true;
}

// The phone page pairs itself from its stored code, so no other site may
// frame it; the overlay exists to be framed. Each page runs under a policy
// that allows only the board's own files and socket, so it must hold no
// inline script, style or handler, which that policy would silently block.
void TestWebDefences::pagesSayWhoMayFrameThem()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, framable);
    WebServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const HttpAnswer answer = get(server.serverPort(), path);
    QCOMPARE(answer.status, 200);
    const QByteArray policy = header(answer.head, "Content-Security-Policy");
    QVERIFY2(policy.contains("default-src 'self'"), policy.constData());
    QVERIFY2(policy.contains("connect-src 'self' ws://127.0.0.1:" + QByteArray::number(server.serverPort())),
        policy.constData());
    QCOMPARE(policy.contains("frame-ancestors 'none'"), !framable);
    QCOMPARE(policy.contains("frame-ancestors"), !framable);
    QCOMPARE(header(answer.head, "X-Frame-Options"), framable ? QByteArray() : QByteArray("DENY"));

    const QString html = QString::fromUtf8(answer.body);
    QVERIFY(html.contains(QLatin1String("<script src=")));
    QVERIFY2(!html.contains(QRegularExpression(QStringLiteral("<script(?![^>]*\\bsrc=)"))), "inline script");
    QVERIFY2(!html.contains(QRegularExpression(QStringLiteral("<style|\\sstyle=|\\son[a-z]+="))), "inline style");
}

QTEST_GUILESS_MAIN(TestWebDefences)
#include "tst_webdefences.moc"
