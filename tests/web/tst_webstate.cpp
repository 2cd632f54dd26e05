#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "protocol/boardstate.h"
#include "protocol/boardstatefield.h"
#include "scoreboard/web/webstate.h"

// The state every viewer sees, as the remote link's text and as the pages'
// JSON, both written and read through the one table of fields.

namespace {

using Encode = QByteArray (*)(const BoardState&);
using Decode = BoardState (*)(QByteArrayView);

// Every field away from its default and from what a decoder makes of
// nothing, so a field a format loses cannot come back right by chance.
BoardState fullState()
{
    BoardState s;
    s.nameA = "LEE Zii Jia";
    s.nameB = "石宇奇";
    s.pointsA = 13;
    s.pointsB = 14;
    s.gamesWonA = 1;
    s.gamesWonB = 1;
    s.game = 3;
    s.serveA = false;
    s.breakKind = BoardState::Break::TechnicalTimeout;
    s.breakSecondsLeft = 45;
    s.matchOver = true;
    s.canAddPoint = true;
    s.canNextGame = true;
    s.scheme = "3x21";
    s.teamA = "马来";
    s.teamB = "中国";
    s.leftSideA = false;
    s.finishedGames = {{21, 10}, {19, 21}};
    s.yellowCardsA = 1;
    s.yellowCardsB = 2;
    s.redCardsA = 3;
    s.redCardsB = 4;
    s.suspended = true;
    s.suspendedSeconds = 125;
    s.shuttles = 7;
    s.ending = BoardState::Ending::Disqualified;
    s.endedBy = BoardState::Party::B;
    s.winner = BoardState::Party::A;
    s.canUndo = true;
    return s;
}

QByteArrayList wireKeys(const QByteArray& text)
{
    QByteArrayList keys;
    for (const QByteArray& line : text.split('\n')) {
        if (!line.isEmpty())
            keys << line.left(line.indexOf('='));
    }
    return keys;
}

} // namespace

Q_DECLARE_METATYPE(Encode)
Q_DECLARE_METATYPE(Decode)

class TestWebState : public QObject {
    Q_OBJECT

private slots:
    void fullStateRoundTrips_data();
    void fullStateRoundTrips();
    void everyFieldIsInBothFormats();
    void bytesStayAsPeersReadThem();
    void jsonReaderForgivesAsTheWireReaderDoes();
    void unknownEndingsAndSidesReadAsNone_data();
    void unknownEndingsAndSidesReadAsNone();
};

void TestWebState::fullStateRoundTrips_data()
{
    QTest::addColumn<Encode>("encode");
    QTest::addColumn<Decode>("decode");
    QTest::newRow("wire") << Encode(&encodeBoardState) << Decode(&decodeBoardState);
    QTest::newRow("json") << Encode(&webStateJson) << Decode(&webStateFromJson);
}

void TestWebState::fullStateRoundTrips()
{
    QFETCH(Encode, encode);
    QFETCH(Decode, decode);
    const BoardState full = fullState();
    const BoardState read = decode(encode(full));
    for (const BoardStateField& field : boardStateFields()) {
        QVERIFY2(!field.same(full, BoardState{}) && !field.same(full, decode({})),
            qPrintable(QByteArray("the full state leaves ") + field.wireKey + " at its default"));
        QVERIFY2(field.same(read, full), field.wireKey);
    }
    QVERIFY(read == full);
}

// A new row shows up in both outputs by itself; this keeps it that way, and
// keeps each key once.
void TestWebState::everyFieldIsInBothFormats()
{
    QByteArrayList tableWireKeys;
    QStringList tableJsonKeys;
    for (const BoardStateField& field : boardStateFields()) {
        tableWireKeys << field.wireKey;
        tableJsonKeys << QString::fromLatin1(field.jsonKey);
    }
    QCOMPARE(wireKeys(encodeBoardState(fullState())), tableWireKeys);

    QStringList jsonKeys = QJsonDocument::fromJson(webStateJson(fullState())).object().keys();
    jsonKeys.sort();
    tableJsonKeys.sort();
    QCOMPARE(jsonKeys, tableJsonKeys);
    QCOMPARE(QSet<QByteArray>(tableWireKeys.begin(), tableWireKeys.end()).size(), tableWireKeys.size());
    QCOMPARE(QSet<QString>(tableJsonKeys.begin(), tableJsonKeys.end()).size(), tableJsonKeys.size());
}

// Remotes and pages already in the hall read exactly these bytes.
void TestWebState::bytesStayAsPeersReadThem()
{
    QCOMPARE(encodeBoardState(fullState()),
        QByteArray("nameA=LEE Zii Jia\nnameB=石宇奇\npointsA=13\npointsB=14\ngamesA=1\ngamesB=1\ngame=3\n"
                   "serve=B\nbreak=timeout\nbreakLeft=45\nmatchOver=1\ncanPoint=1\ncanNextGame=1\n"
                   "scheme=3x21\nteamA=马来\nteamB=中国\nleft=B\nscores=21-10 19-21\n"
                   "yellowA=1\nyellowB=2\nredA=3\nredB=4\nsuspended=1\nsuspendedFor=125\nshuttles=7\n"
                   "ending=disqualified\nendedBy=B\nwinner=A\ncanUndo=1\n"));
    QCOMPARE(webStateJson(fullState()),
        QByteArray(R"({"break":"timeout","breakLeft":45,"canNextGame":true,"canPoint":true,"canUndo":true,)"
                   R"("endedBy":"B","ending":"disqualified","game":3,)"
                   R"("games":[[21,10],[19,21]],"gamesA":1,"gamesB":1,"leftSide":"B","matchOver":true,)"
                   R"("nameA":"LEE Zii Jia","nameB":"石宇奇","pointsA":13,"pointsB":14,"redA":3,"redB":4,)"
                   R"("scheme":"3x21","serve":"B","shuttles":7,"suspended":true,"suspendedFor":125,)"
                   R"("teamA":"马来","teamB":"中国","winner":"A","yellowA":1,"yellowB":2})"));
}

void TestWebState::jsonReaderForgivesAsTheWireReaderDoes()
{
    // A missing field reads the same in both formats.
    QVERIFY(webStateFromJson("{}") == decodeBoardState({}));
    QVERIFY(webStateFromJson("not json") == decodeBoardState({}));

    const BoardState odd = webStateFromJson(
        R"({"future":1,"pointsA":"abc","pointsB":7,"serve":"B","break":"lunch","games":[[21,10],5,[3]]})");
    QCOMPARE(odd.pointsA, 0);
    QCOMPARE(odd.pointsB, 7);
    QVERIFY(!odd.serveA);
    QCOMPARE(odd.breakKind, BoardState::Break::None);
    QCOMPARE(odd.finishedGames, (std::vector<std::pair<int, int>>{{21, 10}, {3, 0}}));
}

// An ending or a side a newer board spells otherwise reads as none, and a
// winner is never guessed: an unknown spelling is nobody, not side A.
void TestWebState::unknownEndingsAndSidesReadAsNone_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("ending");
    QTest::addColumn<int>("endedBy");
    QTest::addColumn<int>("winner");
    using E = BoardState::Ending;
    using P = BoardState::Party;
    QTest::newRow("retired by A") << QByteArray("ending=retired\nendedBy=A\nwinner=B\n")
                                  << QByteArray(R"({"ending":"retired","endedBy":"A","winner":"B"})") << int(E::Retired)
                                  << int(P::A) << int(P::B);
    QTest::newRow("walkover") << QByteArray("ending=walkover\nendedBy=B\nwinner=A\n")
                              << QByteArray(R"({"ending":"walkover","endedBy":"B","winner":"A"})") << int(E::Walkover)
                              << int(P::B) << int(P::A);
    QTest::newRow("unknown spellings") << QByteArray("ending=fainted\nendedBy=a\nwinner=C\n")
                                       << QByteArray(R"({"ending":"fainted","endedBy":"a","winner":1})") << int(E::None)
                                       << int(P::Nobody) << int(P::Nobody);
    QTest::newRow("missing") << QByteArray() << QByteArray("{}") << int(E::None) << int(P::Nobody)
                             << int(P::Nobody);
}

void TestWebState::unknownEndingsAndSidesReadAsNone()
{
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, json);
    QFETCH(int, ending);
    QFETCH(int, endedBy);
    QFETCH(int, winner);
    for (const BoardState& read : {decodeBoardState(wire), webStateFromJson(json)}) {
        QCOMPARE(int(read.ending), ending);
        QCOMPARE(int(read.endedBy), endedBy);
        QCOMPARE(int(read.winner), winner);
    }
}

QTEST_GUILESS_MAIN(TestWebState)
#include "tst_webstate.moc"
