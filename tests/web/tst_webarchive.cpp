#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "scoreboard/web/matcharchive.h"
#include "scoreboard/web/webserver.h"

// The matches as the pages read them: the match in play's journal whole, and
// the finished matches of the journals' folder, each read as the board reads
// a journal, damage and all.

namespace {

const QByteArray Header = R"({"t":1000,"n":0,"type":"match","version":1,"nameA":"林丹","nameB":"李宗伟",)"
                          R"("teamA":"中国","teamB":"马来西亚","scheme":"3x21","games":3,"firstServer":"A",)"
                          R"("start":{"game":1,"a":0,"b":0,"games":[],"server":"A","left":"A"}})";

QByteArray line(qint64 t, int n, const QByteArray& typeAndFields)
{
    return "{\"t\":" + QByteArray::number(t) + ",\"n\":" + QByteArray::number(n) + ",\"type\":" + typeAndFields + "}\n";
}

// Won 21-19 21-15 by A, with a point taken back by undo and B's name
// changed on the way; the reset after it changes nothing.
QByteArray wonByGames()
{
    return Header + '\n' + line(2000, 1, R"("point","side":"A","game":1,"a":1,"b":0,"server":"A")")
        + line(2100, 2, R"("point","side":"B","game":1,"a":1,"b":1,"server":"B")")
        + line(2200, 3, R"("undo","undoes":2,"game":1,"a":1,"b":0,"server":"A")")
        + line(2300, 4, R"("names","nameA":"林丹","nameB":"李宗伟 / 陈炳顺","teamA":"中国","teamB":"马来西亚")")
        + line(3000, 5, R"("game","game":2,"a":0,"b":0,"server":"A","closed":[21,19],"winner":"A")")
        + line(4000, 6, R"("game","game":3,"a":0,"b":0,"server":"A","closed":[21,15],"winner":"A","matchWinner":"A")")
        + line(5000, 7, R"("reset")");
}

QByteArray stillPlaying()
{
    return Header + '\n' + line(2000, 1, R"("point","side":"A","game":1,"a":1,"b":0,"server":"A")");
}

// B retired at 5-3 in the second game; garbage in the middle, and the power
// went while a line was being written.
QByteArray retiredAndTorn()
{
    return Header + '\n' + line(2000, 1, R"("game","game":2,"a":0,"b":0,"server":"A","closed":[21,17],"winner":"A")")
        + "this is no json\n" + line(2500, 2, R"("point","side":"A","game":2,"a":5,"b":3,"server":"A")")
        + line(2600, 3, R"("end","how":"retired","side":"B","winner":"A")") + R"({"t":27)";
}

// The game that won the match was taken back: the match goes on.
QByteArray winTakenBack()
{
    return Header + '\n'
        + line(4000, 1, R"("game","game":3,"a":0,"b":0,"server":"A","closed":[21,15],"winner":"A","matchWinner":"A")")
        + line(4100, 2, R"("undo","undoes":1,"game":2,"a":21,"b":15,"server":"A")");
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QJsonArray array(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        qWarning() << "not a JSON array:" << json.left(200);
    return document.array();
}

QJsonObject object(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qWarning() << "not a JSON object:" << json.left(200);
    return document.object();
}

QList<MatchEvent> longMatch(int events)
{
    QList<MatchEvent> all{MatchEvent{1000, 0, EventType::Match, {{QStringLiteral("nameA"), QStringLiteral("林丹")}}}};
    for (int n = 1; n <= events; ++n) {
        all << MatchEvent{1000 + n, n, EventType::Note,
            {{QStringLiteral("text"), QStringLiteral("备注 %1 ").arg(n) + QString(40, QLatin1Char('x'))}}};
    }
    return all;
}

// The body of one GET on its own connection; empty when the link was cut
// before the whole body came.
QByteArray httpGet(quint16 port, const QByteArray& path)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(2000))
        return {};
    socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray received;
    qsizetype bodyAt = -1;
    qsizetype length = -1;
    (void)QTest::qWaitFor(
        [&] {
            received += socket.readAll();
            bodyAt = received.indexOf("\r\n\r\n");
            if (bodyAt >= 0 && length < 0) {
                const QByteArray head = received.left(bodyAt).toLower();
                const qsizetype at = head.indexOf("content-length:");
                length = at < 0 ? 0 : head.mid(at + 15).split('\r').first().trimmed().toLongLong();
            }
            return (length >= 0 && received.size() >= bodyAt + 4 + length)
                || socket.state() == QAbstractSocket::UnconnectedState;
        },
        5000);
    if (bodyAt < 0 || received.size() < bodyAt + 4 + length)
        return {};
    return received.mid(bodyAt + 4, length);
}

} // namespace

class TestWebArchive : public QObject {
    Q_OBJECT

private slots:
    void init();

    void listsOnlyFinishedMatches();
    void finishedMatchLinesSayHowItEnded_data();
    void finishedMatchLinesSayHowItEnded();
    void aChangedJournalIsReadAgain();
    void matchesPastTheCapLoseTheOldest();
    void matchInPlayIsEveryEventAsWritten();
    void matchPastTheCapKeepsHeaderAndNewest();
    void noRecordsAnswerEmpty();
    void servedOverHttpWholeEvenWhenLarge();

private:
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    QJsonObject lineFor(const QJsonArray& lines, const QString& file) const;

    QTemporaryDir m_dir;
    MatchArchive m_archive;
};

void TestWebArchive::init()
{
    QVERIFY(m_dir.isValid());
    for (const QString& name : QDir(m_dir.path()).entryList(QDir::Files))
        QVERIFY(QFile::remove(m_dir.filePath(name)));
    write(path("20261213T100000Z 林丹 vs 李宗伟.jsonl"), wonByGames());
    write(path("20261213T110000Z A vs B.jsonl"), stillPlaying());
    write(path("20261213T120000Z C vs D.jsonl"), retiredAndTorn());
    write(path("20261213T130000Z E vs F.jsonl"), winTakenBack());
    // No journal at all under a journal's name, and a file of another kind.
    write(path("20261213T140000Z junk.jsonl"), QByteArray("\x00\xff\x7b\x22garbage", 11) + QByteArray(3000, '\n'));
    write(path("notes.txt"), Header + '\n');
    m_archive = MatchArchive();
    const QString folder = m_dir.path();
    m_archive.setRecords({{}, [folder] { return folder; }});
}

QJsonObject TestWebArchive::lineFor(const QJsonArray& lines, const QString& file) const
{
    for (const QJsonValue& line : lines) {
        if (line[QLatin1String("file")].toString() == file)
            return line.toObject();
    }
    return {};
}

void TestWebArchive::listsOnlyFinishedMatches()
{
    const QJsonArray lines = array(m_archive.matchesJson());
    QStringList files;
    for (const QJsonValue& line : lines)
        files << line[QLatin1String("file")].toString();
    // Oldest first, as the folder sorts; the open, undone and junk ones left out.
    QCOMPARE(files,
        (QStringList{
            QStringLiteral("20261213T100000Z 林丹 vs 李宗伟.jsonl"), QStringLiteral("20261213T120000Z C vs D.jsonl")}));
}

void TestWebArchive::finishedMatchLinesSayHowItEnded_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("won by games")
        << QStringLiteral("20261213T100000Z 林丹 vs 李宗伟.jsonl")
        << QByteArray(R"({"end":4000,"ending":"","file":"20261213T100000Z 林丹 vs 李宗伟.jsonl",)"
                      R"("games":["21-19","21-15"],"nameA":"林丹","nameB":"李宗伟 / 陈炳顺",)"
                      R"("scheme":"3x21","start":1000,"teamA":"中国","teamB":"马来西亚","winner":"A"})");
    QTest::newRow("retired, torn")
        << QStringLiteral("20261213T120000Z C vs D.jsonl")
        << QByteArray(R"({"end":2600,"ending":"retired","file":"20261213T120000Z C vs D.jsonl",)"
                      R"("games":["21-17","5-3"],"nameA":"林丹","nameB":"李宗伟",)"
                      R"("scheme":"3x21","start":1000,"teamA":"中国","teamB":"马来西亚","winner":"A"})");
}

void TestWebArchive::finishedMatchLinesSayHowItEnded()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, expected);
    const QJsonObject line = lineFor(array(m_archive.matchesJson()), file);
    QCOMPARE(QJsonDocument(line).toJson(QJsonDocument::Compact), expected);
}

// The match in play grows after it was first listed: its new end is seen.
void TestWebArchive::aChangedJournalIsReadAgain()
{
    const QString playing = QStringLiteral("20261213T110000Z A vs B.jsonl");
    QVERIFY(lineFor(array(m_archive.matchesJson()), playing).isEmpty());
    QFile file(m_dir.filePath(playing));
    QVERIFY(file.open(QIODevice::Append));
    file.write(line(9000, 2, R"("end","how":"walkover","side":"A","winner":"B")"));
    file.close();
    const QJsonObject line = lineFor(array(m_archive.matchesJson()), playing);
    QCOMPARE(line[QLatin1String("ending")].toString(), QStringLiteral("walkover"));
    QCOMPARE(line[QLatin1String("winner")].toString(), QStringLiteral("B"));
    QCOMPARE(line[QLatin1String("games")].toArray(), (QJsonArray{QStringLiteral("1-0")}));
}

void TestWebArchive::matchesPastTheCapLoseTheOldest()
{
    const qsizetype whole = m_archive.matchesJson().size();
    m_archive.setMostAnswerBytes(whole - 1);
    const QByteArray capped = m_archive.matchesJson();
    QVERIFY(capped.size() <= whole - 1);
    const QJsonArray lines = array(capped);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0][QLatin1String("file")].toString(), QStringLiteral("20261213T120000Z C vs D.jsonl"));
    m_archive.setMostAnswerBytes(10);
    QCOMPARE(m_archive.matchesJson(), QByteArray("[]"));
}

void TestWebArchive::matchInPlayIsEveryEventAsWritten()
{
    const JournalReading reading = JournalReading::read(wonByGames());
    QList<MatchEvent> events{*reading.header};
    events += reading.events;
    m_archive.setRecords({[events] { return events; }, {}});
    const QJsonObject match = object(m_archive.matchJson());
    QCOMPARE(match.keys(), QStringList{QStringLiteral("events")});
    const QJsonArray written = match[QLatin1String("events")].toArray();
    QCOMPARE(written.size(), 8);
    // Each event is its journal line: undone ones and the undo included.
    const QList<QByteArray> lines = wonByGames().split('\n');
    for (qsizetype i = 0; i < written.size(); ++i)
        QCOMPARE(written[i].toObject(), QJsonDocument::fromJson(lines[i]).object());
}

void TestWebArchive::matchPastTheCapKeepsHeaderAndNewest()
{
    const QList<MatchEvent> events = longMatch(2000);
    m_archive.setRecords({[events] { return events; }, {}});
    m_archive.setMostAnswerBytes(8 * 1024);
    const QByteArray json = m_archive.matchJson();
    QVERIFY2(json.size() <= 8 * 1024, QByteArray::number(json.size()).constData());
    const QJsonObject match = object(json);
    const QJsonArray kept = match[QLatin1String("events")].toArray();
    QVERIFY(kept.size() > 10);
    QCOMPARE(kept.first()[QLatin1String("type")].toString(), QStringLiteral("match"));
    QCOMPARE(kept.last()[QLatin1String("n")].toInt(), 2000);
    // The kept events follow on without a gap, and the count says what went.
    const int firstKept = kept[1][QLatin1String("n")].toInt();
    QCOMPARE(kept.last()[QLatin1String("n")].toInt() - firstKept + 1, kept.size() - 1);
    QCOMPARE(match[QLatin1String("omitted")].toInt(), firstKept - 1);
}

void TestWebArchive::noRecordsAnswerEmpty()
{
    MatchArchive empty;
    QCOMPARE(empty.matchJson(), QByteArray(R"({"events":[]})"));
    QCOMPARE(empty.matchesJson(), QByteArray("[]"));
    // A folder that is not there (yet) lists nothing.
    empty.setRecords({[] { return QList<MatchEvent>(); }, [this] { return m_dir.filePath(QStringLiteral("gone")); }});
    QCOMPARE(empty.matchJson(), QByteArray(R"({"events":[]})"));
    QCOMPARE(empty.matchesJson(), QByteArray("[]"));
}

// A journal far larger than a client may leave unread still comes whole:
// the cap keeps the answer inside what the connection's guard allows.
void TestWebArchive::servedOverHttpWholeEvenWhenLarge()
{
    WebServer server;
    const QList<MatchEvent> events = longMatch(20000);
    const QString folder = m_dir.path();
    server.setMatchRecords({[events] { return events; }, [folder] { return folder; }});
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));

    const QByteArray match = httpGet(server.serverPort(), WebServer::MatchPath);
    QVERIFY(match.size() > 100 * 1024);
    QVERIFY(match.size() <= MatchArchive::MostAnswerBytes);
    const QJsonObject read = object(match);
    QCOMPARE(read[QLatin1String("events")].toArray().last()[QLatin1String("n")].toInt(), 20000);
    QVERIFY(read[QLatin1String("omitted")].toInt() > 0);

    QCOMPARE(array(httpGet(server.serverPort(), WebServer::MatchesPath)).size(), 2);
}

QTEST_GUILESS_MAIN(TestWebArchive)
#include "tst_webarchive.moc"
