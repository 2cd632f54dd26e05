// Doubles through MatchController alone: who serves, who receives and from
// which service court, by the Laws of Badminton, through every rally, undo,
// game and restart.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "scoreboard/match/matchcontroller.h"
#include "scoreboard/settings/settingsfile.h"

namespace {

// A and B play for side A, C and D for side B, each pair first-listed first.
const QByteArray DoublesIni = "[SYSTEM]\nSaveEveryPoint=0\n"
                              "[SYS]\nDoubles=1\nname1=A\nname1b=B\nname2=C\nname2b=D\nFQQat1=1\n";

QString playerName(const PlayerRef& p)
{
    static const char* const names[2][2] = {{"A", "B"}, {"C", "D"}};
    return QString::fromLatin1(names[p.side == Side::A ? 0 : 1][p.player]);
}

struct Board {
    explicit Board(const QString& ini)
        : file(ini)
        , match(file)
    {
        match.open();
        match.resume();
    }
    const MatchSnapshot& now() const { return match.snapshot(); }
    // "A served to C from the right", as the Laws' table says it.
    QString service() const
    {
        return QStringLiteral("%1 served to %2 from the %3")
            .arg(playerName(now().server), playerName(now().receiver),
                now().serveFromRight ? QStringLiteral("right") : QStringLiteral("left"));
    }
    QString score() const { return QStringLiteral("%1-%2").arg(now().match.pointsA).arg(now().match.pointsB); }

    SettingsFile file;
    MatchController match;
};

} // namespace

class TestDoubles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void lawsExample_data();
    void lawsExample();
    void wholeGameWithUndoAndARestart();
    void singlesServerIsAlwaysTheOnePlayer();

private:
    std::unique_ptr<Board> start() { return std::make_unique<Board>(m_dir->filePath(QStringLiteral("oru.ini"))); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDoubles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QFile ini(m_dir->filePath(QStringLiteral("oru.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(DoublesIni);
}

void TestDoubles::lawsExample_data()
{
    QTest::addColumn<int>("rallies"); // how many rows of the table before this one

    // The worked example of a doubles game in the Laws of Badminton: A and B
    // (A first server) against C and D (C first receiver).
    for (int row = 0; row < 10; ++row)
        QTest::newRow(qPrintable(QStringLiteral("row %1").arg(row + 1))) << row;
}

// Each row: the score, the service court, server and receiver, and who won
// the rally; the board must get every row from the winners of the rows
// before it alone.
void TestDoubles::lawsExample()
{
    QFETCH(int, rallies);
    struct Row {
        const char* score;
        const char* service;
        char winner; // 'A': A & B win the rally, 'C': C & D win it
    };
    const Row table[] = {
        {"0-0", "A served to C from the right", 'A'},
        {"1-0", "A served to D from the left", 'C'},
        {"1-1", "D served to A from the left", 'A'},
        {"2-1", "B served to C from the right", 'C'},
        {"2-2", "C served to B from the right", 'C'},
        {"2-3", "C served to A from the left", 'A'},
        {"3-3", "A served to C from the left", 'A'},
        {"4-3", "A served to D from the right", 'C'},
        {"4-4", "D served to A from the right", 'A'},
        {"5-4", "B served to C from the left", 'C'},
    };
    auto board = start();
    QVERIFY(board->now().doubles);
    for (int i = 0; i < rallies; ++i)
        board->match.run(table[i].winner == 'A' ? BoardCommand::PointA : BoardCommand::PointB);
    QCOMPARE(board->score(), QString::fromLatin1(table[rallies].score));
    QCOMPARE(board->service(), QString::fromLatin1(table[rallies].service));
}

void TestDoubles::wholeGameWithUndoAndARestart()
{
    auto board = start();
    // Before the first rally the receiving pair puts D to receive first.
    board->match.run(BoardCommand::SwapReceivingPlayers);
    QCOMPARE(board->service(), QStringLiteral("A served to D from the right"));
    board->match.run(BoardCommand::PointA); // 1-0: A and B change courts
    board->match.run(BoardCommand::PointB); // 1-1: C and D stay; the left one serves
    QCOMPARE(board->service(), QStringLiteral("C served to A from the left"));

    // A rally put right: −1 on the last one, and undo of a whole rally, give
    // back the server, the receiver and the courts.
    board->match.run(BoardCommand::UndoPointB);
    QCOMPARE(board->service(), QStringLiteral("A served to C from the left"));
    board->match.run(BoardCommand::PointB);
    board->match.run(BoardCommand::PointB); // 1-2: C wins on the serve, C and D change courts
    QCOMPARE(board->service(), QStringLiteral("C served to B from the right"));
    board->match.run(BoardCommand::Undo);
    QCOMPARE(board->service(), QStringLiteral("C served to A from the left"));
    board->match.run(BoardCommand::PointB);

    // A restart mid-game rebuilds the courts from the record.
    board.reset();
    board = start();
    QCOMPARE(board->score(), QStringLiteral("1-2"));
    QCOMPARE(board->service(), QStringLiteral("C served to B from the right"));

    // C and D take the game: they serve first in the next, first-listed
    // players in the right courts again.
    for (int guard = 0; guard < 40 && !board->now().canNextGame; ++guard) {
        if (board->now().breakKind)
            board->match.run(BoardCommand::EndTechnicalTimeout);
        board->match.run(BoardCommand::PointB);
    }
    QCOMPARE(board->score(), QStringLiteral("1-21"));
    board->match.run(BoardCommand::NextGame);
    board->match.run(BoardCommand::EndInterval);
    QCOMPARE(board->service(), QStringLiteral("C served to A from the right"));
    board->match.run(BoardCommand::SwapServingPlayers);
    QCOMPARE(board->service(), QStringLiteral("D served to A from the right"));
}

void TestDoubles::singlesServerIsAlwaysTheOnePlayer()
{
    QFile ini(m_dir->filePath(QStringLiteral("oru.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[SYS]\nname1=A\nname2=C\n");
    ini.close();
    auto board = start();
    QVERIFY(!board->now().doubles);
    board->match.run(BoardCommand::PointA);
    board->match.run(BoardCommand::SwapServingPlayers); // no pairs in singles: nothing
    QCOMPARE(board->service(), QStringLiteral("A served to C from the left"));
    board->match.run(BoardCommand::PointB);
    QCOMPARE(board->service(), QStringLiteral("C served to A from the left"));
    board->match.run(BoardCommand::PointB);
    QCOMPARE(board->service(), QStringLiteral("C served to A from the right"));
}

QTEST_GUILESS_MAIN(TestDoubles)
#include "tst_doubles.moc"
