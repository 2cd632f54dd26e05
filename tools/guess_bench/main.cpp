// Guesses the pairing code the way a stranger on the hall's network would:
// from many addresses at once (127.0.0.2 … on loopback), each connection
// proving one wrong code, for as long as asked. Prints how many guesses the
// board answered, how many it actually checked, and how many it refused
// unchecked; the rate of checked guesses is what decides how long the code
// holds. A paired remote logs in with its device key at the end, to show the
// guessing does not keep it out.
//
//   build/tools/guess_bench/guess_bench [--addresses N] [--parallel N] [--seconds S]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>

#include <QThread>

#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "protocol/messagechannel.h"
#include "protocol/messageids.h"
#include "protocol/pairingproof.h"
#include "scoreboard/remote_server/remoteserver.h"

namespace {

const QByteArray Code = "246810";
const QByteArray WrongCode = "000000";

struct Tally {
    std::atomic<qint64> wrong{0};
    std::atomic<qint64> refusedUnchecked{0};
};

// One guessing connection at a time: connect from the next of the source
// addresses, prove a wrong code on the challenge, and again as soon as the
// board closes the connection.
class Guesser : public QObject {
public:
    Guesser(int addresses, quint16 port, Tally& tally)
        : m_addresses(addresses)
        , m_port(port)
        , m_tally(tally)
    {
    }

    void start() { next(); }

private:
    void next()
    {
        auto* channel = new MessageChannel(nullptr, this);
        static std::atomic<int> turn{0};
        channel->socket()->bind(QHostAddress(quint32(0x7f000002 + turn++ % m_addresses)));
        connect(channel, &MessageChannel::challengeReceived, channel, [channel](const QByteArray& challenge) {
            channel->sendLogin(pairingProof(WrongCode, challenge, RemoteAppName), RemoteAppName);
        });
        connect(channel, &MessageChannel::loginAnswered, this, [this](bool, LoginRefusal reason) {
            if (reason == LoginRefusal::TooManyTries)
                ++m_tally.refusedUnchecked;
            else
                ++m_tally.wrong;
        });
        connect(channel, &MessageChannel::disconnected, this, [this, channel] {
            channel->deleteLater();
            QTimer::singleShot(0, this, [this] { next(); });
        });
        channel->socket()->connectToHost(QHostAddress::LocalHost, m_port);
    }

    int m_addresses;
    quint16 m_port;
    Tally& m_tally;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({"addresses", "Source addresses guessing at once.", "N", "100"});
    options.addOption({"parallel", "Guessing connections open at once.", "N", "16"});
    options.addOption({"seconds", "How long to guess.", "S", "60"});
    options.process(app);
    const int addresses = qBound(1, options.value("addresses").toInt(), 250);
    const int seconds = qMax(1, options.value("seconds").toInt());
    const int parallel = qBound(1, options.value("parallel").toInt(), 24);

    RemoteServer board(0);
    board.pairingGate().setPairingCode(Code);
    if (!board.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(board.errorString()));
        return 1;
    }

    // A remote paired before the guessing began.
    QByteArray deviceId;
    QByteArray deviceKey;
    {
        MessageChannel remote;
        QByteArray challenge;
        QObject::connect(&remote, &MessageChannel::challengeReceived, [&](const QByteArray& c) {
            challenge = c;
            remote.sendLogin(pairingProof(Code, c, RemoteAppName), RemoteAppName);
        });
        QObject::connect(&remote, &MessageChannel::deviceKeyReceived, [&](const QByteArray& id, const QByteArray& k) {
            deviceId = id;
            deviceKey = wrapDeviceKey(Code, challenge, k);
        });
        remote.socket()->connectToHost(QHostAddress::LocalHost, board.serverPort());
        QElapsedTimer wait;
        wait.start();
        while (deviceKey.isEmpty() && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    // The guessers run on a thread of their own, as they would on a machine
    // of their own: the board's thread serves only the board.
    Tally tally;
    QThread guessing;
    guessing.start();
    std::vector<Guesser*> guessers;
    for (int i = 0; i < parallel; ++i) {
        auto* guesser = new Guesser(addresses, board.serverPort(), tally);
        guesser->moveToThread(&guessing);
        QMetaObject::invokeMethod(guesser, [guesser] { guesser->start(); });
        guessers.push_back(guesser);
    }

    // A remote that paired before stays connected and keeps scoring.
    MessageChannel scorer;
    QObject::connect(&scorer, &MessageChannel::challengeReceived, [&](const QByteArray& c) {
        scorer.sendDeviceLogin(deviceId, pairingProof(deviceKey, c, RemoteAppName), RemoteAppName);
    });
    bool scorerPaired = false;
    QObject::connect(&scorer, &MessageChannel::loginAnswered, [&](bool ok, LoginRefusal) { scorerPaired = ok; });
    QElapsedTimer sent;
    qint64 slowestCommand = 0;
    int commands = 0;
    QObject::connect(&board, &RemoteServer::messageReceived, [&] {
        slowestCommand = qMax(slowestCommand, sent.elapsed());
        ++commands;
    });
    scorer.socket()->connectToHost(QHostAddress::LocalHost, board.serverPort());

    QElapsedTimer clock;
    clock.start();
    qint64 nextCommandMs = 1000;
    while (clock.elapsed() < seconds * 1000LL) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (clock.elapsed() >= nextCommandMs && scorerPaired && scorer.isConnected()) {
            nextCommandMs += 500;
            sent.start();
            scorer.send(wireId(RemoteCommandId::PointA));
        }
    }
    const double minutes = clock.elapsed() / 60000.0;

    // Still guessing: a paired remote connects anew with its key.
    MessageChannel remote;
    bool accepted = false;
    bool answered = false;
    QElapsedTimer login;
    QObject::connect(&remote, &MessageChannel::challengeReceived, [&](const QByteArray& c) {
        remote.sendDeviceLogin(deviceId, pairingProof(deviceKey, c, RemoteAppName), RemoteAppName);
    });
    QObject::connect(&remote, &MessageChannel::loginAnswered, [&](bool ok, LoginRefusal) {
        accepted = ok;
        answered = true;
    });
    login.start();
    remote.socket()->connectToHost(QHostAddress::LocalHost, board.serverPort());
    while (!answered && login.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    for (Guesser* guesser : guessers)
        QMetaObject::invokeMethod(guesser, [guesser] { guesser->deleteLater(); });
    guessing.quit();
    guessing.wait();

    const qint64 answeredGuesses = tally.wrong + tally.refusedUnchecked;
    std::printf("%d addresses, %.2f min: %lld guesses answered (%.0f/s), %lld checked (%.1f per minute), "
                "%lld refused unchecked\n",
        addresses, minutes, static_cast<long long>(answeredGuesses), answeredGuesses / (minutes * 60),
        static_cast<long long>(tally.wrong), tally.wrong / minutes, static_cast<long long>(tally.refusedUnchecked));
    std::printf("paired remote during the guessing: %d commands obeyed, the slowest %lld ms after it was sent; "
                "a new device login %s in %lld ms\n",
        commands, static_cast<long long>(slowestCommand), accepted ? "accepted" : "NOT accepted",
        static_cast<long long>(login.elapsed()));
    std::printf("whole code space at this rate: %.1f days\n", 1e6 / (tally.wrong / minutes) / 60 / 24);
    return accepted ? 0 : 1;
}
