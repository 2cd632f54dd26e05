/*
 * Checks the two encodings of BoardState against each other and against the shared field table
 * from boardStateFields: the line-based wire text from encodeBoardState and decodeBoardState, and
 * the JSON from webStateJson and webStateFromJson. fullState sets every field off its default so a
 * round trip shows any field a format drops, and wireKeys pulls each key from the wire text. Other
 * tests pin the exact bytes both encoders produce. The rest show that missing, malformed or
 * unknown values fall back to what an empty input reads as, the same way in both readers. Encode
 * and Decode are plain function pointers registered as metatypes so a data row can carry a format
 * pair.
 */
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
    s.doubles = true;
    s.playersA = {"LEE Zii Jia", "ONG Yew Sin"};
    // An empty second name checks that an empty slot survives rather than being dropped.
    s.playersB = {"石宇奇", ""};
    // Side B, player index 1, written on the wire as "server=B:1".
    s.server = {false, 1};
    s.receiver = {true, 1};
    s.serveFromRight = false;
    return s;
}

// Splits on newlines, skips empty pieces such as the one after the final newline, and keeps the
// text before each '=': "pointsA=13\npointsB=14\n" gives pointsA and pointsB.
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

// Lets QTest data columns hold the function-pointer types.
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
    void pairsReadBackWhole_data();
    void pairsReadBackWhole();
    void unknownPlayersAndCourtsReadAsTheEmptyState_data();
    void unknownPlayersAndCourtsReadAsTheEmptyState();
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
    // decode({}) below reads empty input, the baseline each field must differ from.
    const BoardState read = decode(encode(full));
    for (const BoardStateField& field : boardStateFields()) {
        // Guards the fixture itself: if a field matched either baseline, a format that lost it
        // would still compare equal.
        QVERIFY2(!field.same(full, BoardState{}) && !field.same(full, decode({})),
            qPrintable(QByteArray("the full state leaves ") + field.wireKey + " at its default"));
        QVERIFY2(field.same(read, full), field.wireKey);
    }
    // Beyond each field, the whole states must compare equal under operator==.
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
    // The wire encoder writes its keys in table order, so this list comparison is order-sensitive.
    QCOMPARE(wireKeys(encodeBoardState(fullState())), tableWireKeys);

    QStringList jsonKeys = QJsonDocument::fromJson(webStateJson(fullState())).object().keys();
    // JSON object keys come back sorted, so both lists are sorted before comparing.
    jsonKeys.sort();
    tableJsonKeys.sort();
    QCOMPARE(jsonKeys, tableJsonKeys);
    // A set the same size as its list proves no key appears twice.
    QCOMPARE(QSet<QByteArray>(tableWireKeys.begin(), tableWireKeys.end()).size(), tableWireKeys.size());
    QCOMPARE(QSet<QString>(tableJsonKeys.begin(), tableJsonKeys.end()).size(), tableJsonKeys.size());
}

// Remotes and pages already in the hall read exactly these bytes.
void TestWebState::bytesStayAsPeersReadThem()
{
    // Booleans go as 1, sides as A or B, finished games as space-separated "a-b" pairs, a side's
    // names split by TAB and a player as side:index, one key=value line each.
    QCOMPARE(encodeBoardState(fullState()),
        QByteArray("nameA=LEE Zii Jia\nnameB=石宇奇\npointsA=13\npointsB=14\ngamesA=1\ngamesB=1\ngame=3\n"
                   "serve=B\nbreak=timeout\nbreakLeft=45\nmatchOver=1\ncanPoint=1\ncanNextGame=1\n"
                   "scheme=3x21\nteamA=马来\nteamB=中国\nleft=B\nscores=21-10 19-21\n"
                   "yellowA=1\nyellowB=2\nredA=3\nredB=4\nsuspended=1\nsuspendedFor=125\nshuttles=7\n"
                   "ending=disqualified\nendedBy=B\nwinner=A\ncanUndo=1\n"
                   "doubles=1\nplayersA=LEE Zii Jia\tONG Yew Sin\nplayersB=石宇奇\t\nserver=B:1\nreceiver=A:1\n"
                   "serveCourt=left\n"));
    // The JSON keys are in alphabetical order, booleans are true, games are nested arrays and a
    // player is an object with side and player.
    QCOMPARE(webStateJson(fullState()),
        QByteArray(
            R"({"break":"timeout","breakLeft":45,"canNextGame":true,"canPoint":true,"canUndo":true,)"
            R"("doubles":true,"endedBy":"B","ending":"disqualified","game":3,)"
            R"("games":[[21,10],[19,21]],"gamesA":1,"gamesB":1,"leftSide":"B","matchOver":true,)"
            R"("nameA":"LEE Zii Jia","nameB":"石宇奇","playersA":["LEE Zii Jia","ONG Yew Sin"],"playersB":["石宇奇",""],)"
            R"("pointsA":13,"pointsB":14,"receiver":{"player":1,"side":"A"},"redA":3,"redB":4,)"
            R"("scheme":"3x21","serve":"B","serveCourt":"left","server":{"player":1,"side":"B"},)"
            R"("shuttles":7,"suspended":true,"suspendedFor":125,)"
            R"("teamA":"马来","teamB":"中国","winner":"A","yellowA":1,"yellowB":2})"));
}

void TestWebState::jsonReaderForgivesAsTheWireReaderDoes()
{
    // A missing field reads the same in both formats.
    QVERIFY(webStateFromJson("{}") == decodeBoardState({}));
    // Text that is not JSON reads like empty wire text.
    QVERIFY(webStateFromJson("not json") == decodeBoardState({}));

    // The unknown key "future" is ignored, a text where a number belongs reads 0, and an unknown
    // break kind reads as None. In games, the bare 5 is dropped and [3] is padded to (3, 0).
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
    // Enums travel as int so the columns need no registered enum types.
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
    // Matching is exact: lowercase "a", "C" and a JSON number all read as Nobody, and "fainted"
    // reads as None.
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
    // Each row goes through both readers with the same expectations.
    for (const BoardState& read : {decodeBoardState(wire), webStateFromJson(json)}) {
        QCOMPARE(int(read.ending), ending);
        QCOMPARE(int(read.endedBy), endedBy);
        QCOMPARE(int(read.winner), winner);
    }
}

// A side's names come back as many and as whole as they went, in both
// formats; a TAB inside a name would split it on the wire, so it goes as a
// space there, and the JSON keeps it.
void TestWebState::pairsReadBackWhole_data()
{
    // Columns: the names sent, what the wire should give back, and the exact line the wire text
    // must contain.
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QByteArrayList>("overWire");
    QTest::addColumn<QByteArray>("wireLine");
    // No names still writes the key, with an empty value.
    QTest::newRow("none") << QByteArrayList{} << QByteArrayList{} << QByteArray("playersA=");
    QTest::newRow("singles") << QByteArrayList{"石宇奇"} << QByteArrayList{"石宇奇"} << QByteArray("playersA=石宇奇");
    QTest::newRow("pair") << QByteArrayList{"CHEN Qingchen", "JIA Yifan"}
                          << QByteArrayList{"CHEN Qingchen", "JIA Yifan"}
                          << QByteArray("playersA=CHEN Qingchen\tJIA Yifan");
    QTest::newRow("second empty") << QByteArrayList{"郑思维", ""} << QByteArrayList{"郑思维", ""}
                                  << QByteArray("playersA=郑思维\t");
    QTest::newRow("both empty") << QByteArrayList{"", ""} << QByteArrayList{"", ""} << QByteArray("playersA=\t");
    QTest::newRow("tab in a name") << QByteArrayList{"CHEN\tQingchen", "JIA Yifan"}
                                   << QByteArrayList{"CHEN Qingchen", "JIA Yifan"}
                                   << QByteArray("playersA=CHEN Qingchen\tJIA Yifan");
    // CR and LF inside a name would end the line early, so on the wire they become spaces too.
    QTest::newRow("line break in a name")
        << QByteArrayList{"CHEN\nQingchen", "JIA\rYifan"} << QByteArrayList{"CHEN Qingchen", "JIA Yifan"}
        << QByteArray("playersA=CHEN Qingchen\tJIA Yifan");
}

void TestWebState::pairsReadBackWhole()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QByteArrayList, overWire);
    QFETCH(QByteArray, wireLine);
    BoardState sent;
    // doubles follows the count, so only a two-name row is sent as doubles.
    sent.doubles = names.size() == 2;
    sent.playersA = names;
    sent.playersB = {"B1", "B2"};
    const QByteArray wire = encodeBoardState(sent);
    // The whole line must appear among the split lines, not just a substring.
    QVERIFY2(wire.split('\n').contains(wireLine), wire.constData());
    const BoardState overLink = decodeBoardState(wire);
    QCOMPARE(overLink.playersA, overWire);
    QCOMPARE(overLink.playersB, (QByteArrayList{"B1", "B2"}));
    const BoardState overJson = webStateFromJson(webStateJson(sent));
    // The JSON keeps names exactly, TAB and line breaks included.
    QCOMPARE(overJson.playersA, names);
    QCOMPARE(overJson.playersB, (QByteArrayList{"B1", "B2"}));
}

// A player or a court a newer board spells otherwise reads as the empty
// state's (server A:0, receiver B:0, the right court), never as some other
// player: a page then marks the first players, as in singles.
void TestWebState::unknownPlayersAndCourtsReadAsTheEmptyState_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("json");
    // The expected server and receiver in the form "A:1", and whether the serve is from the right
    // court.
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("receiver");
    QTest::addColumn<bool>("right");
    QTest::newRow("as sent") << QByteArray("server=B:1\nreceiver=A:0\nserveCourt=left\n")
                             << QByteArray(R"({"server":{"side":"B","player":1},"receiver":{"side":"A","player":0},)"
                                           R"("serveCourt":"left"})")
                             << QByteArray("B:1") << QByteArray("A:0") << false;
    // Index 2 and -1 are out of range and "centre" is no court, so all fall back to A:0, B:0 and
    // right.
    QTest::newRow("third player") << QByteArray("server=B:2\nreceiver=A:-1\nserveCourt=centre\n")
                                  << QByteArray(
                                         R"({"server":{"side":"B","player":2},"receiver":{"side":"A","player":-1},)"
                                         R"("serveCourt":"centre"})")
                                  << QByteArray("A:0") << QByteArray("B:0") << true;
    // Sides must be exactly "A" or "B" and the court exactly "left"; "a", "C" and "LEFT" are not
    // recognised.
    QTest::newRow("unknown side") << QByteArray("server=C:1\nreceiver=a:1\nserveCourt=LEFT\n")
                                  << QByteArray(
                                         R"({"server":{"side":"C","player":1},"receiver":{"side":"a","player":1},)"
                                         R"("serveCourt":"LEFT"})")
                                  << QByteArray("A:0") << QByteArray("B:0") << true;
    // A missing index, an extra field and an empty court on the wire; a string in place of an
    // object, a string index and a numeric court in JSON.
    QTest::newRow("odd shapes") << QByteArray("server=B\nreceiver=A:1:1\nserveCourt=\n")
                                << QByteArray(R"({"server":"B:1","receiver":{"side":"A","player":"1"},"serveCourt":1})")
                                << QByteArray("A:0") << QByteArray("B:0") << true;
    // A fractional index, a space before the index and a JSON player without a side are each
    // rejected.
    QTest::newRow("half a player") << QByteArray("server=B:0.5\nreceiver=A: 1\n")
                                   << QByteArray(R"({"server":{"side":"B","player":0.5},"receiver":{"player":1}})")
                                   << QByteArray("A:0") << QByteArray("B:0") << true;
    QTest::newRow("missing") << QByteArray() << QByteArray("{}") << QByteArray("A:0") << QByteArray("B:0") << true;
}

void TestWebState::unknownPlayersAndCourtsReadAsTheEmptyState()
{
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, receiver);
    QFETCH(bool, right);
    // Spells a player as side:index so the expected values read the same way as the wire text.
    const auto spelled = [](const BoardState::Player& p) {
        return QByteArray(p.sideA ? "A" : "B") + ':' + QByteArray::number(p.index);
    };
    for (const BoardState& read : {decodeBoardState(wire), webStateFromJson(json)}) {
        QCOMPARE(spelled(read.server), server);
        QCOMPARE(spelled(read.receiver), receiver);
        QCOMPARE(read.serveFromRight, right);
    }
}

// Builds main on a QCoreApplication for these non-widget tests.
QTEST_GUILESS_MAIN(TestWebState)
#include "tst_webstate.moc"
