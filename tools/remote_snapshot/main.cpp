// Renders the remote control to PNGs, without a display:
//
//   remote_snapshot OUTDIR [NAME_A] [NAME_B]
//
// writes OUTDIR/connect.png (the connect panel), control.png (mid-game),
// timeout.png (a technical timeout counting down), ended.png (cards shown
// and a side retired) and refused.png (the
// question after the board refused the pairing code). The window is paired
// over 127.0.0.1 with a stand-in scoreboard that proves the code and sends
// the names (default 张三 and 李四) and the states, so all of it travels the
// real way.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

#include "protocol/boardstate.h"
#include "protocol/messagechannel.h"
#include "protocol/messageids.h"
#include "protocol/pairingproof.h"
#include "remote/remoteplatform.h"
#include "remote/remotewindow.h"
#include "ui/fonts.h"
#include "ui/qttranslations.h"

namespace {

const QByteArray BoardCode = "246810";

// Reports a failed write on stderr and returns false, so each caller in main can end with exit
// code 1.
bool save(const QImage& image, const QString& path)
{
    if (image.save(path))
        return true;
    QTextStream(stderr) << "cannot write " << path << '\n';
    return false;
}

// Boxes would wait for a click nobody gives; they are printed instead. The
// code question is answered from a list, and drawn over the window when asked.
class SnapshotPlatform : public RemotePlatform {
public:
    void showWarning(QWidget*, const QString& title, const QString& text) override
    {
        QTextStream(stderr) << title << ": " << text << '\n';
    }
    bool askYesNo(QWidget*, const QString&, const QString&) override { return false; }
    void showError(QWidget*, const QString& text) override { QTextStream(stderr) << text << '\n'; }
    // Answers are taken off the front of the list, one per question; once the list is empty, the
    // question is drawn to questionPath when one is set, and nullopt tells the window that no code
    // was given.
    std::optional<QString> askPairingCode(QWidget* parent, const QString& text) override
    {
        if (!answers.isEmpty())
            return answers.takeFirst();
        if (!questionPath.isEmpty())
            drawQuestion(parent, text);
        return std::nullopt;
    }
    // Each platform owns its own temporary folder, so each window reads and writes a settings file
    // of its own that goes away with the platform.
    QString settingsFilePath() const override { return folder.filePath(QStringLiteral("oru_admin.ini")); }

    QStringList answers;
    QString questionPath;
    // Set by drawQuestion from the result of the write; main waits on it to know the refusal
    // picture exists.
    bool questionSaved = false;
    QTemporaryDir folder;

private:
    // The box as Qt's own input dialog draws it, centred on the window.
    void drawQuestion(QWidget* parent, const QString& text)
    {
        // The dialog is shown and sized only so that grab() draws it at its natural size; it never
        // runs its own loop, so nothing waits for input.
        QInputDialog box(parent);
        box.setWindowTitle(QStringLiteral("配对码"));
        box.setLabelText(text);
        box.show();
        box.adjustSize();
        QImage shot = parent->window()->grab().toImage();
        const QImage dialog = box.grab().toImage();
        QPainter painter(&shot);
        // A translucent black wash dims the window behind the box; for a 400 x 300 window and a
        // 200 x 100 box, the box lands at (100, 100), and the border drawn one pixel up and left
        // of it surrounds it.
        painter.fillRect(shot.rect(), QColor(0, 0, 0, 60));
        const QPoint at((shot.width() - dialog.width()) / 2, (shot.height() - dialog.height()) / 2);
        painter.setPen(Qt::darkGray);
        painter.drawRect(QRect(at, dialog.size()).adjusted(-1, -1, 0, 0));
        painter.drawImage(at, dialog);
        painter.end();
        // A failed write leaves questionSaved false, so main's wait runs out and reports that the
        // refusal did not come.
        questionSaved = save(shot, questionPath);
    }
};

// Pumps events in turns of at most 50 ms until done() holds or 5000 ms have passed, then checks
// done() once more, so a condition met at the limit still counts.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

// Side A leads 15 to 12 in game 2, having won one game, and is serving with a point allowed; the
// later states start from this and change only a few fields.
BoardState midGame(const QByteArray& nameA, const QByteArray& nameB)
{
    BoardState s;
    s.nameA = nameA;
    s.nameB = nameB;
    s.pointsA = 15;
    s.pointsB = 12;
    s.gamesWonA = 1;
    s.game = 2;
    s.serveA = true;
    s.canAddPoint = true;
    s.scheme = "3x21";
    return s;
}

// Proves codes as the scoreboard does, greets with the names, and keeps the
// latest paired channel for the states.
class StandInBoard : public QObject {
public:
    StandInBoard(QByteArray nameA, QByteArray nameB)
        : m_nameA(std::move(nameA))
        , m_nameB(std::move(nameB))
    {
        // Several connections may be pending when the signal fires, so all of them are drained;
        // each socket is wrapped in a channel that the board owns.
        connect(&m_listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_listener.nextPendingConnection())
                adopt(new MessageChannel(socket, this));
        });
    }

    // Port 0 lets the system pick a free port, which port() then hands to the windows.
    bool listen() { return m_listener.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_listener.serverPort(); }
    void tell(const BoardState& state)
    {
        // A state told before any login has succeeded is dropped; after several pairings, only the
        // latest channel gets it.
        if (paired)
            paired->send(wireId(ScoreboardNoticeId::State), encodeBoardState(state));
    }

    MessageChannel* paired = nullptr;

private:
    void adopt(MessageChannel* channel)
    {
        // Each connection gets its own challenge, captured by the lambda, so a proof is checked
        // against the challenge that this connection was sent.
        const QByteArray challenge = makeChallenge();
        connect(channel, &MessageChannel::loginReceived, this,
            [this, channel, challenge](const QByteArray& proof, const QByteArray& name) {
                const bool right = proofMatches(pairingProof(BoardCode, challenge, name), proof);
                channel->answerLogin(right, LoginRefusal::WrongCode);
                // A wrong proof is answered with WrongCode and the socket is closed, leaving
                // paired unchanged; a right one becomes paired and at once receives the mid-game
                // state.
                if (!right) {
                    channel->socket()->disconnectFromHost();
                    return;
                }
                paired = channel;
                tell(midGame(m_nameA, m_nameB));
            });
        // The challenge and both names go out as soon as the connection is adopted, before any
        // login arrives.
        channel->sendChallenge(challenge);
        channel->send(wireId(ScoreboardNoticeId::NameA), m_nameA);
        channel->send(wireId(ScoreboardNoticeId::NameB), m_nameB);
    }

    QTcpServer m_listener;
    QByteArray m_nameA;
    QByteArray m_nameB;
};

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        QTextStream(stderr) << "usage: remote_snapshot OUTDIR [NAME_A] [NAME_B]\n";
        return 2;
    }
    // Offscreen is forced even when the environment names another platform, so the pictures never
    // depend on a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installFontSubstitutions();
    installQtChineseTranslations(app);
    const QStringList args = QCoreApplication::arguments();
    const QDir out(args[1]);
    // Names given on the command line are passed on in the local 8-bit encoding; a missing one
    // falls back to its default.
    const QByteArray nameA = args.size() > 2 ? args[2].toLocal8Bit() : QByteArray("张三");
    const QByteArray nameB = args.size() > 3 ? args[3].toLocal8Bit() : QByteArray("李四");

    StandInBoard board(nameA, nameB);
    if (!board.listen()) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1\n";
        return 1;
    }

    SnapshotPlatform platform;
    // The right code, so this window pairs on its first attempt.
    platform.answers << QString::fromLatin1(BoardCode);
    RemoteWindow window(platform, board.port());
    window.show();
    auto* addressEdit = window.findChild<QLineEdit*>(QStringLiteral("Server"));
    // connect.png shows a sample address in the field; it is replaced with loopback before
    // connecting.
    addressEdit->setText(QStringLiteral("192.168.1.20"));
    if (!save(window.grab().toImage(), out.filePath(QStringLiteral("connect.png"))))
        return 1;

    addressEdit->setText(QStringLiteral("127.0.0.1"));
    window.connectToBoard();
    auto* pointsA = window.findChild<QLabel*>(QStringLiteral("lbl_pointsA"));
    // Waiting for "15" as well as for the pairing ensures that the mid-game state, not just the
    // login, has reached the label.
    if (!waitFor([&] { return window.isPaired() && pointsA->text() == QStringLiteral("15"); })) {
        QTextStream(stderr) << "the match did not arrive\n";
        return 1;
    }
    if (!save(window.grab().toImage(), out.filePath(QStringLiteral("control.png"))))
        return 1;

    BoardState timeout = midGame(nameA, nameB);
    timeout.pointsA = 11;
    timeout.pointsB = 8;
    timeout.breakKind = BoardState::Break::TechnicalTimeout;
    timeout.breakSecondsLeft = 45;
    timeout.canAddPoint = false;
    board.tell(timeout);
    auto* status = window.findChild<QLabel*>(QStringLiteral("lbl_status"));
    // With 45 seconds left, the status label is expected to read "0:45".
    if (!waitFor([&] { return status->text().contains(QStringLiteral("0:45")); })) {
        QTextStream(stderr) << "the timeout did not arrive\n";
        return 1;
    }
    if (!save(window.grab().toImage(), out.filePath(QStringLiteral("timeout.png"))))
        return 1;

    // The umpire's band: B carded and retired, the match over.
    BoardState retired = midGame(nameA, nameB);
    retired.yellowCardsA = 1;
    retired.yellowCardsB = 1;
    retired.redCardsB = 1;
    retired.canAddPoint = false;
    retired.canUndo = true;
    retired.matchOver = true;
    retired.ending = BoardState::Ending::Retired;
    retired.endedBy = BoardState::Party::B;
    retired.winner = BoardState::Party::A;
    board.tell(retired);
    // Waits until the status label carries the ending's wording, which shows that the retired
    // state has arrived.
    if (!waitFor([&] { return status->text().contains(QStringLiteral("退赛")); })) {
        QTextStream(stderr) << "the ending did not arrive\n";
        return 1;
    }
    if (!save(window.grab().toImage(), out.filePath(QStringLiteral("ended.png"))))
        return 1;

    // A second remote with a wrong code remembered: refused, and asked again.
    SnapshotPlatform wrong;
    wrong.answers << QStringLiteral("111111");
    wrong.questionPath = out.filePath(QStringLiteral("refused.png"));
    RemoteWindow refused(wrong, board.port());
    refused.show();
    refused.findChild<QLineEdit*>(QStringLiteral("Server"))->setText(QStringLiteral("127.0.0.1"));
    refused.connectToBoard();
    if (!waitFor([&] { return wrong.questionSaved; })) {
        QTextStream(stderr) << "the refusal did not come\n";
        return 1;
    }
    return 0;
}
