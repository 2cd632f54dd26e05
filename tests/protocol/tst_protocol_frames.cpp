#include "protocol/framedecoder.h"
#include "protocol/frameencoder.h"
#include "protocol/messageids.h"

#include <QtEndian>
#include <QtTest>

#include <limits>
#include <optional>
#include <vector>

using Frames = std::vector<Frame>;
Q_DECLARE_METATYPE(Frame)
Q_DECLARE_METATYPE(Frames)
using CommandOnWire = std::optional<RemoteCommandId>;
using NoticeOnWire = std::optional<ScoreboardNoticeId>;
Q_DECLARE_METATYPE(CommandOnWire)
Q_DECLARE_METATYPE(NoticeOnWire)

namespace {

// Headers are built here by hand from the documented layout, not with the
// encoder, so that a fault shared by encoder and decoder still shows.
QByteArray header(quint8 kind, qint32 id, quint32 length, char m0 = 'S', char m1 = 'M', quint8 version = 2)
{
    QByteArray h(12, '\0');
    h[0] = m0;
    h[1] = m1;
    h[2] = char(version);
    h[3] = char(kind);
    qToBigEndian<qint32>(id, h.data() + 4);
    qToBigEndian<quint32>(length, h.data() + 8);
    return h;
}

QByteArray message(qint32 id, const QByteArray& text)
{
    return header(1, id, quint32(text.size())) + text;
}

Frame msg(qint32 id, const QByteArray& text)
{
    return {FrameKind::Message, id, text};
}

const QByteArray Proof(ProofSize, '\xab');
const QByteArray Challenge(ChallengeSize, '\x5c');
const QByteArray DeviceId(DeviceIdSize, '\x1d');
const QByteArray ZhangSanUtf8 = "\xe5\xbc\xa0\xe4\xb8\x89"; // 张三
const QByteArray LiSiGbk = "\xc0\xee\xcb\xc4"; // 李四

Frames drain(FrameDecoder& d)
{
    Frames out;
    while (auto f = d.takeFrame())
        out.push_back(*f);
    return out;
}

QByteArray allByteValues()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

// A stream mixing every kind, empty and full payloads and foreign encodings.
struct Stream {
    QByteArray bytes;
    Frames frames;
    std::vector<qsizetype> ends; // offset just past each frame
};

Stream mixedStream()
{
    Stream s;
    auto add = [&s](const QByteArray& raw, const Frame& f) {
        s.bytes += raw;
        s.frames.push_back(f);
        s.ends.push_back(s.bytes.size());
    };
    add(header(5, 0, ChallengeSize) + Challenge, {FrameKind::Challenge, 0, Challenge});
    add(header(2, 0, ProofSize + 3) + Proof + "HVT", {FrameKind::Login, 0, Proof + "HVT"});
    add(header(3, 0, 0), {FrameKind::LoginAccepted, 0, {}});
    add(header(6, 0, 0), {FrameKind::Heartbeat, 0, {}});
    add(message(1, ZhangSanUtf8), msg(1, ZhangSanUtf8));
    add(message(2, LiSiGbk), msg(2, LiSiGbk));
    add(message(8, {}), msg(8, {}));
    add(message(-1, allByteValues()), msg(-1, allByteValues()));
    add(header(4, 0, 1) + "\x02", {FrameKind::LoginRefused, 0, "\x02"});
    add(header(2, 0, ProofSize) + Proof, {FrameKind::Login, 0, Proof});
    add(header(7, 0, DeviceIdSize + ProofSize + 3) + DeviceId + Proof + "HVT",
        {FrameKind::DeviceLogin, 0, DeviceId + Proof + "HVT"});
    add(header(8, 0, DeviceIdSize + DeviceKeySize) + DeviceId + Proof, {FrameKind::DeviceKey, 0, DeviceId + Proof});
    return s;
}

} // namespace

class TestProtocolFrames : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void splitAtEveryByteBoundary();
    void eachFrameAppearsOnItsLastByte();
    void manyFramesInOneChunk();
    void inputAfterAFailureIsIgnored();
    void encoderWritesTheDocumentedBytes_data();
    void encoderWritesTheDocumentedBytes();
    void roundTripKeepsBytes_data();
    void roundTripKeepsBytes();
    void encoderRefusesWhatNoReceiverAccepts();
    void idsFromTheWire_data();
    void idsFromTheWire();
};

void TestProtocolFrames::decode_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Frames>("frames");
    QTest::addColumn<FrameError>("error");
    QTest::addColumn<qsizetype>("pending");

    const QByteArray full(MaxPayloadSize, 'x');
    const QByteArray good = message(5, "abc");
    const auto None = FrameError::None;

    QTest::newRow("message") << good << Frames{msg(5, "abc")} << None << qsizetype(0);
    QTest::newRow("empty text") << message(3, {}) << Frames{msg(3, {})} << None << qsizetype(0);
    QTest::newRow("lowest id") << message(std::numeric_limits<qint32>::min(), "t")
                               << Frames{msg(std::numeric_limits<qint32>::min(), "t")} << None << qsizetype(0);
    QTest::newRow("largest payload") << message(1, full) << Frames{msg(1, full)} << None << qsizetype(0);
    QTest::newRow("payload holding a frame") << message(7, good) << Frames{msg(7, good)} << None << qsizetype(0);
    QTest::newRow("partial header") << good.left(7) << Frames{} << None << qsizetype(7);
    QTest::newRow("partial payload") << good.left(13) << Frames{} << None << qsizetype(13);
    QTest::newRow("whole then partial") << good + good.left(5) << Frames{msg(5, "abc")} << None << qsizetype(5);

    QTest::newRow("first byte wrong") << QByteArray("X") << Frames{} << FrameError::BadMagic << qsizetype(0);
    QTest::newRow("http request") << QByteArray("GET / HTTP/1.1\r\n") << Frames{} << FrameError::BadMagic
                                  << qsizetype(0);
    QTest::newRow("second byte wrong") << QByteArray("SN") << Frames{} << FrameError::BadMagic << qsizetype(0);
    QTest::newRow("version 0") << header(1, 1, 0, 'S', 'M', 0) << Frames{} << FrameError::BadVersion << qsizetype(0);
    QTest::newRow("version 1, seen early")
        << QByteArray("SM\x01") << Frames{} << FrameError::BadVersion << qsizetype(0);
    QTest::newRow("kind 0") << header(0, 0, 0) << Frames{} << FrameError::BadKind << qsizetype(0);
    QTest::newRow("kind 9, seen early") << QByteArray("SM\x02\x09") << Frames{} << FrameError::BadKind << qsizetype(0);
    QTest::newRow("kind 255") << header(255, 0, 0) << Frames{} << FrameError::BadKind << qsizetype(0);
    QTest::newRow("id on login") << header(2, 1, 3).left(8) << Frames{} << FrameError::IdNotAllowed << qsizetype(0);
    QTest::newRow("id on refusal") << header(4, -1, 0) << Frames{} << FrameError::IdNotAllowed << qsizetype(0);
    QTest::newRow("payload on acceptance")
        << header(3, 0, 1) + "x" << Frames{} << FrameError::PayloadNotAllowed << qsizetype(0);
    QTest::newRow("one byte too long, before the payload")
        << header(1, 1, MaxPayloadSize + 1) << Frames{} << FrameError::PayloadTooLong << qsizetype(0);
    QTest::newRow("login too long") << header(2, 0, ProofSize + MaxAppNameSize + 1) << Frames{}
                                    << FrameError::PayloadTooLong << qsizetype(0);
    QTest::newRow("longest login") << header(2, 0, ProofSize + MaxAppNameSize) + Proof + QByteArray(MaxAppNameSize, 'n')
                                   << Frames{{FrameKind::Login, 0, Proof + QByteArray(MaxAppNameSize, 'n')}} << None
                                   << qsizetype(0);
    QTest::newRow("login without a whole proof")
        << header(2, 0, ProofSize - 1) << Frames{} << FrameError::PayloadTooShort << qsizetype(0);
    QTest::newRow("challenge") << header(5, 0, ChallengeSize) + Challenge
                               << Frames{{FrameKind::Challenge, 0, Challenge}} << None << qsizetype(0);
    QTest::newRow("challenge one byte short")
        << header(5, 0, ChallengeSize - 1) << Frames{} << FrameError::PayloadTooShort << qsizetype(0);
    QTest::newRow("challenge one byte long")
        << header(5, 0, ChallengeSize + 1) << Frames{} << FrameError::PayloadTooLong << qsizetype(0);
    QTest::newRow("id on challenge") << header(5, 7, ChallengeSize) << Frames{} << FrameError::IdNotAllowed
                                     << qsizetype(0);
    QTest::newRow("refusal without its reason")
        << header(4, 0, 0) << Frames{} << FrameError::PayloadTooShort << qsizetype(0);
    QTest::newRow("refusal with two bytes")
        << header(4, 0, 2) << Frames{} << FrameError::PayloadTooLong << qsizetype(0);
    QTest::newRow("heartbeat") << header(6, 0, 0) << Frames{{FrameKind::Heartbeat, 0, {}}} << None << qsizetype(0);
    QTest::newRow("payload on heartbeat")
        << header(6, 0, 1) + "x" << Frames{} << FrameError::PayloadNotAllowed << qsizetype(0);
    QTest::newRow("id on heartbeat") << header(6, 1, 0) << Frames{} << FrameError::IdNotAllowed << qsizetype(0);
    QTest::newRow("negative as signed") << header(1, 1, 0x80000000u) << Frames{} << FrameError::PayloadTooLong
                                        << qsizetype(0);
    QTest::newRow("all ones") << header(1, 1, 0xFFFFFFFFu) << Frames{} << FrameError::PayloadTooLong << qsizetype(0);
    QTest::newRow("good, bad, good") << good + "XYZ" + good << Frames{msg(5, "abc")} << FrameError::BadMagic
                                     << qsizetype(0);
    QTest::newRow("good then a frame too long") << good + header(1, 2, MaxPayloadSize + 1) + full
                                                << Frames{msg(5, "abc")} << FrameError::PayloadTooLong << qsizetype(0);
}

// Each row is fed whole and byte by byte: the verdict must not depend on how
// the bytes were sliced.
void TestProtocolFrames::decode()
{
    QFETCH(QByteArray, input);
    QFETCH(Frames, frames);
    QFETCH(FrameError, error);
    QFETCH(qsizetype, pending);

    FrameDecoder whole;
    whole.feed(input);
    QVERIFY(drain(whole) == frames);
    QCOMPARE(whole.error(), error);
    QCOMPARE(whole.pendingBytes(), pending);

    FrameDecoder bytewise;
    for (char c : input)
        bytewise.feed(QByteArrayView(&c, 1));
    QVERIFY(drain(bytewise) == frames);
    QCOMPARE(bytewise.error(), error);
    QCOMPARE(bytewise.pendingBytes(), pending);
}

void TestProtocolFrames::splitAtEveryByteBoundary()
{
    const Stream s = mixedStream();
    for (qsizetype cut = 0; cut <= s.bytes.size(); ++cut) {
        FrameDecoder d;
        d.feed(QByteArrayView(s.bytes).first(cut));
        Frames got = drain(d);
        d.feed(QByteArrayView(s.bytes).sliced(cut));
        const Frames rest = drain(d);
        got.insert(got.end(), rest.begin(), rest.end());
        if (got != s.frames || d.failed() || d.pendingBytes() != 0)
            QFAIL(qPrintable(QStringLiteral("wrong result when cut at byte %1").arg(cut)));
    }
}

// A frame must be handed out exactly when its last byte arrives: not before
// (half a text) and not later (a click left waiting for the next one).
void TestProtocolFrames::eachFrameAppearsOnItsLastByte()
{
    const Stream s = mixedStream();
    FrameDecoder d;
    size_t next = 0;
    for (qsizetype i = 0; i < s.bytes.size(); ++i) {
        d.feed(QByteArrayView(s.bytes).sliced(i, 1));
        const bool due = next < s.ends.size() && s.ends[next] == i + 1;
        const auto f = d.takeFrame();
        QCOMPARE(f.has_value(), due);
        if (due)
            QVERIFY(*f == s.frames[next++]);
    }
    QCOMPARE(next, s.frames.size());
}

void TestProtocolFrames::manyFramesInOneChunk()
{
    QByteArray chunk;
    Frames expected;
    for (int i = 0; i < 1000; ++i) {
        const QByteArray text(i % 40, char('a' + i % 26));
        chunk += message(i, text);
        expected.push_back(msg(i, text));
    }
    FrameDecoder d;
    d.feed(chunk);
    QVERIFY(drain(d) == expected);
    QVERIFY(!d.failed());
}

void TestProtocolFrames::inputAfterAFailureIsIgnored()
{
    FrameDecoder d;
    d.feed("S");
    d.feed("Mx");
    QCOMPARE(d.error(), FrameError::BadVersion);
    d.feed(message(1, "late"));
    QVERIFY(!d.takeFrame());
    QCOMPARE(d.error(), FrameError::BadVersion);
    QCOMPARE(d.pendingBytes(), 0);
}

void TestProtocolFrames::encoderWritesTheDocumentedBytes_data()
{
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("message") << encodeMessage(0x01020304, "ab")
                             << QByteArray("SM\x02\x01\x01\x02\x03\x04\x00\x00\x00\x02"
                                           "ab",
                                    14);
    QTest::newRow("negative id") << encodeMessage(-2, {})
                                 << QByteArray("SM\x02\x01\xff\xff\xff\xfe\x00\x00\x00\x00", 12);
    QTest::newRow("login") << encodeLogin(Proof, RemoteAppName)
                           << QByteArray("SM\x02\x02\x00\x00\x00\x00\x00\x00\x00\x23", 12) + Proof + "HVT";
    QTest::newRow("accepted") << encodeLoginAccepted() << QByteArray("SM\x02\x03\x00\x00\x00\x00\x00\x00\x00\x00", 12);
    QTest::newRow("refused, wrong code") << encodeLoginRefused(LoginRefusal::WrongCode)
                                         << QByteArray("SM\x02\x04\x00\x00\x00\x00\x00\x00\x00\x01\x01", 13);
    QTest::newRow("refused, too many tries") << encodeLoginRefused(LoginRefusal::TooManyTries)
                                             << QByteArray("SM\x02\x04\x00\x00\x00\x00\x00\x00\x00\x01\x02", 13);
    QTest::newRow("refused, wrong name") << encodeLoginRefused(LoginRefusal::WrongAppName)
                                         << QByteArray("SM\x02\x04\x00\x00\x00\x00\x00\x00\x00\x01\x03", 13);
    QTest::newRow("challenge") << encodeChallenge(Challenge)
                               << QByteArray("SM\x02\x05\x00\x00\x00\x00\x00\x00\x00\x20", 12) + Challenge;
    QTest::newRow("device login") << encodeDeviceLogin(DeviceId, Proof, RemoteAppName)
                                  << QByteArray("SM\x02\x07\x00\x00\x00\x00\x00\x00\x00\x33", 12) + DeviceId + Proof
            + "HVT";
    QTest::newRow("device key") << encodeDeviceKey(DeviceId, Proof)
                                << QByteArray("SM\x02\x08\x00\x00\x00\x00\x00\x00\x00\x30", 12) + DeviceId + Proof;
    QTest::newRow("refused, unknown device") << encodeLoginRefused(LoginRefusal::UnknownDevice)
                                             << QByteArray("SM\x02\x04\x00\x00\x00\x00\x00\x00\x00\x01\x04", 13);
    QTest::newRow("heartbeat") << encodeHeartbeat() << QByteArray("SM\x02\x06\x00\x00\x00\x00\x00\x00\x00\x00", 12);
    QTest::newRow("length above 255") << encodeMessage(1, QByteArray(0x123, 'z')).left(12)
                                      << QByteArray("SM\x02\x01\x00\x00\x00\x01\x00\x00\x01\x23", 12);
}

void TestProtocolFrames::encoderWritesTheDocumentedBytes()
{
    QFETCH(QByteArray, encoded);
    QFETCH(QByteArray, expected);
    QCOMPARE(encoded.toHex(' '), expected.toHex(' '));
}

void TestProtocolFrames::roundTripKeepsBytes_data()
{
    QTest::addColumn<qint32>("id");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("empty") << wireId(RemoteCommandId::PointA) << QByteArray();
    QTest::newRow("UTF-8 name") << wireId(ScoreboardNoticeId::NameA) << ZhangSanUtf8;
    QTest::newRow("GBK name") << wireId(ScoreboardNoticeId::NameB) << LiSiGbk;
    QTest::newRow("GBK default name") << wireId(ScoreboardNoticeId::NameB)
                                      << QByteArray("\xd0\xd5\xc3\xfb\x32"); // 姓名2
    QTest::newRow("every byte value") << std::numeric_limits<qint32>::max() << allByteValues();
    QTest::newRow("NULs and the magic") << std::numeric_limits<qint32>::min() << QByteArray("\0SM\x01\x01\0", 6);
    QTest::newRow("largest") << qint32(-1) << QByteArray(MaxPayloadSize, '\xff');
}

void TestProtocolFrames::roundTripKeepsBytes()
{
    QFETCH(qint32, id);
    QFETCH(QByteArray, text);
    FrameDecoder d;
    d.feed(encodeMessage(id, text));
    Frames expected{msg(id, text)};
    if (text.size() <= MaxAppNameSize) {
        d.feed(encodeLogin(Proof, text));
        expected.push_back({FrameKind::Login, 0, Proof + text});
    }
    QVERIFY(drain(d) == expected);
    QVERIFY(!d.failed());
    QCOMPARE(d.pendingBytes(), 0);
}

void TestProtocolFrames::encoderRefusesWhatNoReceiverAccepts()
{
    const QByteArray tooLong(MaxPayloadSize + 1, 'x');
    QVERIFY(encodeMessage(1, tooLong).isEmpty());
    QVERIFY(encodeLogin(Proof, QByteArray(MaxAppNameSize + 1, 'n')).isEmpty());
    QVERIFY(encodeLogin(Proof.left(ProofSize - 1), RemoteAppName).isEmpty());
    QVERIFY(encodeLogin(Proof + "x", RemoteAppName).isEmpty());
    QVERIFY(encodeFrame({FrameKind::Login, 1, Proof}).isEmpty());
    QVERIFY(encodeFrame({FrameKind::LoginAccepted, 0, "x"}).isEmpty());
    QVERIFY(encodeFrame({FrameKind::LoginRefused, 7, "\x01"}).isEmpty());
    QVERIFY(encodeFrame({FrameKind::LoginRefused, 0, {}}).isEmpty());
    QVERIFY(encodeChallenge(Challenge.left(ChallengeSize - 1)).isEmpty());
    QVERIFY(encodeChallenge(Challenge + "x").isEmpty());
    QVERIFY(encodeFrame({FrameKind::Heartbeat, 0, "x"}).isEmpty());
    QVERIFY(encodeFrame({static_cast<FrameKind>(0), 0, {}}).isEmpty());
    QVERIFY(encodeFrame({static_cast<FrameKind>(9), 0, {}}).isEmpty());
    QVERIFY(encodeDeviceLogin(DeviceId.left(DeviceIdSize - 1), Proof, RemoteAppName).isEmpty());
    QVERIFY(encodeDeviceLogin(DeviceId, Proof, QByteArray(MaxAppNameSize + 1, 'n')).isEmpty());
    QVERIFY(encodeDeviceKey(DeviceId, Proof + "x").isEmpty());
}

void TestProtocolFrames::idsFromTheWire_data()
{
    QTest::addColumn<qint32>("wire");
    QTest::addColumn<CommandOnWire>("command");
    QTest::addColumn<NoticeOnWire>("notice");
    using C = RemoteCommandId;
    using N = ScoreboardNoticeId;
    // The numbers are the wire's, shared with every remote control in the field.
    QTest::newRow("0") << 0 << CommandOnWire() << NoticeOnWire();
    QTest::newRow("1") << 1 << CommandOnWire(C::PointA) << NoticeOnWire(N::NameA);
    QTest::newRow("2") << 2 << CommandOnWire(C::UndoPointA) << NoticeOnWire(N::NameB);
    QTest::newRow("3") << 3 << CommandOnWire(C::PointB) << NoticeOnWire(N::SideBLeft);
    QTest::newRow("4") << 4 << CommandOnWire(C::UndoPointB) << NoticeOnWire(N::SideALeft);
    QTest::newRow("5") << 5 << CommandOnWire(C::SwapServe) << NoticeOnWire(N::State);
    QTest::newRow("6") << 6 << CommandOnWire(C::PauseA) << NoticeOnWire();
    QTest::newRow("7") << 7 << CommandOnWire(C::PauseB) << NoticeOnWire();
    QTest::newRow("8") << 8 << CommandOnWire(C::NextGame) << NoticeOnWire();
    QTest::newRow("9") << 9 << CommandOnWire(C::EndBreak) << NoticeOnWire();
    QTest::newRow("10") << 10 << CommandOnWire(C::Undo) << NoticeOnWire();
    QTest::newRow("18") << 18 << CommandOnWire(C::Note) << NoticeOnWire();
    QTest::newRow("24") << 24 << CommandOnWire(C::DisqualifiedB) << NoticeOnWire();
    QTest::newRow("26") << 26 << CommandOnWire(C::SwapReceivingPlayers) << NoticeOnWire();
    QTest::newRow("27") << 27 << CommandOnWire() << NoticeOnWire();
    QTest::newRow("-1") << -1 << CommandOnWire() << NoticeOnWire();
    QTest::newRow("min") << std::numeric_limits<qint32>::min() << CommandOnWire() << NoticeOnWire();
    QTest::newRow("max") << std::numeric_limits<qint32>::max() << CommandOnWire() << NoticeOnWire();
}

void TestProtocolFrames::idsFromTheWire()
{
    QFETCH(qint32, wire);
    QFETCH(CommandOnWire, command);
    QFETCH(NoticeOnWire, notice);
    QVERIFY(remoteCommandFromWire(wire) == command);
    QVERIFY(scoreboardNoticeFromWire(wire) == notice);
    if (command)
        QCOMPARE(wireId(*command), wire);
    if (notice)
        QCOMPARE(wireId(*notice), wire);
}

QTEST_GUILESS_MAIN(TestProtocolFrames)
#include "tst_protocol_frames.moc"
