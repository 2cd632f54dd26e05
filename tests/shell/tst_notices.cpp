#include <QAction>
#include <QDir>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

#include "scoreboard/display/boardlabel.h"
#include "scoreboard/remote_server/remoteserver.h"
#include "scoreboard/shell/scoreboardwindow.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/programfolder.h"

namespace {

const QString Unsaved = QStringLiteral("比赛未能保存：无法写入 ");
const QString SavedAgain = QStringLiteral("比赛已重新保存");
const QString NotAnIni = QStringLiteral("不是可读取的设置文件");

// A port on 127.0.0.1 that nothing listens on right now.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool portTaken(quint16 port)
{
    QTcpServer probe;
    return !probe.listen(QHostAddress::LocalHost, port);
}

// One run of the scoreboard program on the folder; a new one is a restart.
struct Run {
    explicit Run(const TestProgramFolder& folder, QSize screen = QSize(1366, 768))
        : platform(screen, folder.dir.path())
        , window(platform)
    {
    }

    void trigger(const char* name, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            window.findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    QString shown(const char* name) const { return window.findChild<BoardLabel*>(QString::fromLatin1(name))->text(); }
    QTimer* retryTimer() const { return window.findChild<QTimer*>(QStringLiteral("SaveRetryTimer")); }
    int noticesContaining(const QString& part) const { return int(platform.noticeTexts().filter(part).size()); }

    FakePlatform platform;
    ScoreboardWindow window;
};

enum class Refusal { ReadOnlyFile, FileSizeLimit };

// The disk refusing oru.ini for real until lifted: a file marked read-only,
// or a file size limit below what one save writes, so that write() fails
// with EFBIG as on a full disk. Lifted at the latest when it goes out of
// scope, so a failed check never leaves the limit on the rest of the run.
class DiskRefusal {
public:
    DiskRefusal(Refusal how, const QString& path)
        : m_how(how)
        , m_path(path)
    {
        if (m_how == Refusal::ReadOnlyFile) {
            m_permissions = QFile::permissions(m_path);
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup);
            return;
        }
        getrlimit(RLIMIT_FSIZE, &m_limit);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_limit;
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~DiskRefusal() { lift(); }

    void lift()
    {
        if (m_lifted)
            return;
        m_lifted = true;
        if (m_how == Refusal::ReadOnlyFile) {
            QFile::setPermissions(m_path, m_permissions);
            return;
        }
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    Refusal m_how;
    QString m_path;
    QFile::Permissions m_permissions;
    rlimit m_limit{};
    void (*m_signal)(int) = nullptr;
    bool m_lifted = false;
};

// Records, at every notice, whether the remote server's port was open then.
class WatchingDesktop : public FakePlatform {
public:
    WatchingDesktop(QSize screen, const QString& folder, quint16 port)
        : FakePlatform(screen, folder)
        , m_port(port)
    {
    }
    void notify(QWidget* parent, const QString& title, const QString& text, MessageIcon icon) override
    {
        listeningAtNotice << portTaken(m_port);
        FakePlatform::notify(parent, title, text, icon);
    }
    QList<bool> listeningAtNotice;

private:
    quint16 m_port;
};

} // namespace

class TestNotices : public QObject {
    Q_OBJECT
private slots:
    void refusedSaveIsToldOnceAndRetried_data();
    void refusedSaveIsToldOnceAndRetried();
    void serverAtStartListensBeforeAnyNotice();
    void unreadableSettingsFileIsNamedAndLeftAlone();
};

void TestNotices::refusedSaveIsToldOnceAndRetried_data()
{
    QTest::addColumn<Refusal>("refusal");
    QTest::newRow("read-only file") << Refusal::ReadOnlyFile;
    QTest::newRow("disk full") << Refusal::FileSizeLimit;
}

// With SaveEveryPoint every point tries to save; a disk that refuses them
// all gets one notice, never a box that holds the board, and the match
// reaches the file once the disk takes it again.
void TestNotices::refusedSaveIsToldOnceAndRetried()
{
    QFETCH(Refusal, refusal);
    TestProgramFolder folder;
    folder.writeIni("[SYSTEM]\nSaveEveryPoint=1\n[SYS]\nGame=1\n");
    Run run(folder);
    QVERIFY(run.platform.messages.isEmpty());
    const QByteArray before = folder.ini();

    DiskRefusal disk(refusal, folder.path());
    run.trigger("Act_A_inc", 2);
    run.trigger("Act_B_inc");
    QCOMPARE(run.shown("S1"), QStringLiteral("2"));
    QCOMPARE(run.shown("S2"), QStringLiteral("1"));
    QCOMPARE(folder.ini(), before);
    QCOMPARE(run.platform.noticeTexts().size(), 1);
    // The match's journal is written first, so a full disk names it.
    const QString refusedFile
        = refusal == Refusal::FileSizeLimit ? folder.dir.filePath(QStringLiteral("matches/")) : folder.path();
    QVERIFY2(run.platform.noticeTexts()[0].startsWith(Unsaved + refusedFile), qPrintable(run.platform.noticeTexts()[0]));
    QCOMPARE(run.platform.modalCalls, 0);
    QVERIFY(run.window.isMatchUnsaved());
    QVERIFY(run.retryTimer()->isActive());
    QCOMPARE(run.retryTimer()->interval(), ScoreboardWindow::SaveRetrySeconds * 1000);

    run.window.retryMatchSave(); // still refused: not told again
    QCOMPARE(folder.ini(), before);
    QCOMPARE(run.platform.noticeTexts().size(), 1);

    disk.lift();
    run.retryTimer()->setInterval(0); // the timer's own retry, without the wait
    QTRY_VERIFY(!run.window.isMatchUnsaved());
    QVERIFY(!run.retryTimer()->isActive());
    QCOMPARE(run.noticesContaining(SavedAgain), 1);
    {
        Run again(folder);
        QCOMPARE(again.shown("S1"), QStringLiteral("2"));
        QCOMPARE(again.shown("S2"), QStringLiteral("1"));
        QCOMPARE(again.window.matchState().server, run.window.matchState().server);
    }

    // A later refusal is a new one, and told again.
    DiskRefusal again(refusal, folder.path());
    run.trigger("Act_B_inc");
    QCOMPARE(run.noticesContaining(Unsaved), 2);
    QCOMPARE(run.platform.modalCalls, 0);
}

// A board restarting unattended with everything that makes start-up speak:
// a screen the design was not drawn for, an unknown counting scheme, a
// logo of a kind the board cannot draw, a web port someone else holds. The remote server is open
// before the first notice, and nothing waits for a click.
void TestNotices::serverAtStartListensBeforeAnyNotice()
{
    TestProgramFolder folder;
    const quint16 port = freePort();
    QTcpServer squatter;
    QVERIFY(squatter.listen(QHostAddress::LocalHost, 0));
    QFile logo(folder.path(QStringLiteral("logo.gif")));
    QVERIFY(logo.open(QIODevice::WriteOnly) && logo.write("GIF89a") == 6);
    logo.close();
    folder.writeIni("[SYS]\nGame=1\nlogo1=logo.gif\n[SYSTEM]\nServerAtStart=1\nIP=127.0.0.001\n"
                    "PairingCode=246810\nScoring=3x17\nWebPort="
        + QByteArray::number(squatter.serverPort()) + '\n');
    WatchingDesktop platform(QSize(1280, 800), folder.dir.path(), port);
    ScoreboardWindow window(platform, nullptr, port);
    QVERIFY(window.remoteServer()->isListening());
    QCOMPARE(window.remoteServer()->serverPort(), port);
    QCOMPARE(platform.modalCalls, 0);
    const QStringList notices = platform.noticeTexts();
    QCOMPARE(notices.filter(QStringLiteral("1366*768")).size(), 1);
    QCOMPARE(notices.filter(QStringLiteral("3x17")).size(), 1);
    QCOMPARE(notices.filter(QStringLiteral("加载队标1")).size(), 1);
    QCOMPARE(notices.filter(QStringLiteral("WebPort")).size(), 1);
    QCOMPARE(platform.listeningAtNotice, QList<bool>(notices.size(), true));
}

// Bytes that are no INI file: the board runs on its defaults, names the file
// once, and never writes over it, whatever is scored.
void TestNotices::unreadableSettingsFileIsNamedAndLeftAlone()
{
    TestProgramFolder folder;
    const QByteArray garbage("\x00\x01\xff\xfe[\x00S\x00Y\x00S\x00]\x00\n\x89PNG\r\n\x1a\n\x00\x00", 24);
    folder.writeIni(garbage);
    Run run(folder);
    QCOMPARE(run.noticesContaining(folder.path() + QLatin1Char(' ') + NotAnIni), 1);
    run.trigger("Act_A_inc", 3);
    run.trigger("Act_B_inc");
    run.trigger("Action_ChangeEnds"); // a write of its own
    QCOMPARE(run.window.matchState().pointsA, 3);
    QCOMPARE(folder.ini(), garbage);
    QCOMPARE(run.noticesContaining(NotAnIni), 1);
    QVERIFY(run.noticesContaining(Unsaved) <= 1);
    QCOMPARE(run.platform.modalCalls, 0);
}

QTEST_MAIN(TestNotices)
#include "tst_notices.moc"
