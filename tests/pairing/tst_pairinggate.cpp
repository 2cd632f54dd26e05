#include <QSignalSpy>
#include <QTest>

#include "protocol/frame.h"
#include "protocol/pairingproof.h"
#include "scoreboard/pairing/pairinggate.h"

namespace {

const QByteArray Code = "314159";
const QByteArray App = "HVT";

QHostAddress peer(int n)
{
    return QHostAddress(QStringLiteral("10.0.%1.%2").arg(n / 250).arg(n % 250 + 1));
}

// A gate on a clock the test moves by hand.
struct Court {
    qint64 now = 1'000'000;
    PairingGate gate;

    Court()
    {
        gate.setPairingCode(Code);
        gate.setClock([this] { return now; });
    }

    PairingVerdict guess(const QHostAddress& from, const QByteArray& code = "000000")
    {
        const QByteArray challenge = makeChallenge();
        return gate.checkCode(from, challenge, pairingProof(code, challenge, App), App).verdict;
    }
};

} // namespace

class TestPairingGate : public QObject {
    Q_OBJECT

private slots:
    void peersAreKeyedByMachine_data();
    void peersAreKeyedByMachine();
    void onePeerIsLockedOutThenForgiven();
    void guessesFromManyAddressesAreHeldBackHallWide();
    void codeGivesADeviceKeyThatOutlivesTheGuessing();
    void deviceKeysSurviveTheFileAndAreCapped();
};

void TestPairingGate::peersAreKeyedByMachine_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("v4 and v4 through v6") << "192.168.1.7" << "::ffff:192.168.1.7" << true;
    QTest::newRow("two v4") << "192.168.1.7" << "192.168.1.8" << false;
    QTest::newRow("one IPv6 /64") << "2001:db8:1:2::1" << "2001:db8:1:2:aaaa:bbbb:cccc:dddd" << true;
    QTest::newRow("two IPv6 /64s") << "2001:db8:1:2::1" << "2001:db8:1:3::1" << false;
}

void TestPairingGate::peersAreKeyedByMachine()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(LoginThrottle::peerKey(QHostAddress(a)) == LoginThrottle::peerKey(QHostAddress(b)), same);
}

// Five wrong codes lock a peer out for a minute, the right code included;
// a count left alone long enough is forgotten, so typos do not add up.
void TestPairingGate::onePeerIsLockedOutThenForgiven()
{
    Court court;
    for (int i = 0; i < LoginThrottle::WrongProofsPerPeer - 1; ++i)
        QCOMPARE(court.guess(peer(1)), PairingVerdict::WrongCode);
    court.now += LoginThrottle::ForgetAfterMs + 1;
    QCOMPARE(court.guess(peer(1)), PairingVerdict::WrongCode);
    for (int i = 0; i < LoginThrottle::WrongProofsPerPeer - 1; ++i)
        QCOMPARE(court.guess(peer(1)), PairingVerdict::WrongCode);
    QCOMPARE(court.guess(peer(1), Code), PairingVerdict::TooManyTries);
    QCOMPARE(court.guess(QHostAddress(QStringLiteral("::ffff:10.0.0.2")), Code), PairingVerdict::TooManyTries);
    QCOMPARE(court.guess(peer(2), Code), PairingVerdict::Paired);
    court.now += LoginThrottle::PeerLockoutMs;
    QCOMPARE(court.guess(peer(1), Code), PairingVerdict::Paired);
}

// A hundred addresses, each far below its own limit: together they get
// twenty checked guesses a minute, then none for a while, and each further
// wave waits twice as long. The operator hears of it once per wave.
void TestPairingGate::guessesFromManyAddressesAreHeldBackHallWide()
{
    Court court;
    QSignalSpy heldBack(&court.gate, &PairingGate::guessingHeldBack);
    const auto checkedInOneRound = [&] {
        int checked = 0;
        for (int n = 0; n < 100; ++n)
            checked += court.guess(peer(n)) == PairingVerdict::WrongCode ? 1 : 0;
        return checked;
    };
    QCOMPARE(checkedInOneRound(), LoginThrottle::WrongProofsPerMinute);
    QCOMPARE(heldBack.count(), 1);
    QCOMPARE(court.guess(peer(500), Code), PairingVerdict::TooManyTries);

    court.now += LoginThrottle::MinuteMs;
    QCOMPARE(checkedInOneRound(), LoginThrottle::WrongProofsPerMinute);
    court.now += LoginThrottle::MinuteMs;
    QCOMPARE(checkedInOneRound(), 0);
    court.now += LoginThrottle::MinuteMs;
    QCOMPARE(checkedInOneRound(), LoginThrottle::WrongProofsPerMinute);
    QCOMPARE(heldBack.count(), 1);

    // Quiet for longer than the longest lockout: a new wave starts afresh.
    court.now = court.gate.throttle().hallLockoutEndsMs() + LoginThrottle::MaxHallLockoutMs + 1;
    QCOMPARE(court.guess(peer(600), Code), PairingVerdict::Paired);
    QCOMPARE(checkedInOneRound(), LoginThrottle::WrongProofsPerMinute);
    QCOMPARE(heldBack.count(), 2);
}

// The code pairs a device once; its key then opens the door even while code
// logins are held back, and a new code shuts every device out.
void TestPairingGate::codeGivesADeviceKeyThatOutlivesTheGuessing()
{
    Court court;
    QSignalSpy stored(&court.gate, &PairingGate::deviceKeysChanged);
    const QByteArray challenge = makeChallenge();
    const PairingAnswer paired = court.gate.checkCode(peer(1), challenge, pairingProof(Code, challenge, App), App);
    QCOMPARE(paired.verdict, PairingVerdict::Paired);
    QCOMPARE(paired.deviceId.size(), DeviceIdSize);
    QCOMPARE(stored.count(), 1);
    const QByteArray key = wrapDeviceKey(Code, challenge, paired.wrappedKey);
    QCOMPARE(court.gate.deviceKeys().keyOf(paired.deviceId), std::optional<QByteArray>(key));
    QVERIFY(paired.wrappedKey != key);

    for (int n = 0; n < LoginThrottle::WrongProofsPerMinute; ++n)
        court.guess(peer(n));
    QVERIFY(court.gate.throttle().hallLockedOut());

    const auto deviceLogin = [&](const QByteArray& id, const QByteArray& withKey) {
        const QByteArray fresh = makeChallenge();
        return court.gate.checkDevice(id, fresh, pairingProof(withKey, fresh, App), App).verdict;
    };
    QCOMPARE(deviceLogin(paired.deviceId, key), PairingVerdict::Paired);
    QCOMPARE(deviceLogin(paired.deviceId, QByteArray(DeviceKeySize, 'k')), PairingVerdict::UnknownDevice);
    QCOMPARE(deviceLogin(QByteArray(DeviceIdSize, 'i'), key), PairingVerdict::UnknownDevice);
    // A proof made on another challenge is worth nothing.
    const QByteArray other = makeChallenge();
    QCOMPARE(court.gate.checkDevice(paired.deviceId, makeChallenge(), pairingProof(key, other, App), App).verdict,
        PairingVerdict::UnknownDevice);

    court.gate.forgetDevices();
    QCOMPARE(stored.count(), 2);
    QCOMPARE(deviceLogin(paired.deviceId, key), PairingVerdict::UnknownDevice);
}

void TestPairingGate::deviceKeysSurviveTheFileAndAreCapped()
{
    DeviceKeys keys;
    for (int i = 0; i <= DeviceKeys::MaxDevices; ++i)
        keys.add(QByteArray(DeviceIdSize, char(i)), QByteArray(DeviceKeySize, char(100 + i)));
    QCOMPARE(keys.count(), DeviceKeys::MaxDevices);
    QVERIFY(!keys.keyOf(QByteArray(DeviceIdSize, char(0))));
    QCOMPARE(DeviceKeys::fromText(keys.toText()), keys);
    // Hand-edited leftovers are skipped, not taken for keys.
    const QByteArray one = QByteArray(DeviceIdSize, 'a').toHex() + ':' + QByteArray(DeviceKeySize, 'b').toHex();
    QCOMPARE(DeviceKeys::fromText("junk " + one + " ab:cd :").count(), 1);
}

QTEST_GUILESS_MAIN(TestPairingGate)
#include "tst_pairinggate.moc"
