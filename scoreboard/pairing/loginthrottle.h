#pragma once

#include <QHash>
#include <QHostAddress>
#include <QString>

#include <deque>
#include <functional>

// Wrong pairing-code proofs, counted per peer and across the whole hall.
//
// Six digits are a million codes. Per peer, five wrong proofs lock that peer
// out for a minute. But a guesser with many addresses (a whole IPv6 prefix,
// a loopback range) would multiply that, so all wrong proofs together are
// also limited: after WrongProofsPerMinute in a minute no code proof is
// checked at all for a while, and each further wave waits twice as long, up
// to MaxHallLockoutMs. A million codes then take years to try. Remotes that
// paired before log in with their device key, which never meets this count.
class LoginThrottle {
public:
    static constexpr int WrongProofsPerPeer = 5;
    static constexpr qint64 PeerLockoutMs = 60'000;
    // A peer's count is forgotten this long after its last wrong proof, so
    // the odd typo does not add up over days.
    static constexpr qint64 ForgetAfterMs = 10 * 60'000;
    static constexpr int WrongProofsPerMinute = 20;
    static constexpr qint64 MinuteMs = 60'000;
    static constexpr qint64 MaxHallLockoutMs = 30 * 60'000;
    // Peers remembered at most; beyond it the forgotten ones go first.
    static constexpr int MaxPeers = 1024;

    LoginThrottle();

    void setClock(std::function<qint64()> nowMs) { m_now = std::move(nowMs); }

    // One key per machine whatever the spelling of its address: an IPv4 peer
    // seen through an IPv6 listener (::ffff:a.b.c.d) is a.b.c.d, and an IPv6
    // peer counts by its /64, which any single laptop can fill with addresses.
    static QString peerKey(const QHostAddress& address);

    // False when a code proof from this peer must be refused unchecked.
    bool mayCheck(const QString& peer) const;
    void noteWrongProof(const QString& peer);
    void noteRightProof(const QString& peer);

    // Whether the hall-wide limit holds back every code proof now.
    bool hallLockedOut() const;
    qint64 hallLockoutEndsMs() const { return m_hallLockedUntil; }
    // How many hall-wide lockouts began since the count last fell quiet; 1 at
    // the start of a new wave of guessing.
    int hallLockoutLevel() const { return m_level; }

private:
    struct Record {
        int wrongProofs = 0;
        qint64 lastWrongMs = 0;
        qint64 lockedUntil = 0;
    };

    void noteHallWideWrongProof(qint64 now);
    void forgetStale();

    std::function<qint64()> m_now;
    QHash<QString, Record> m_peers;
    // Times of the wrong proofs of the last minute, oldest first.
    std::deque<qint64> m_recentWrong;
    qint64 m_hallLockedUntil = 0;
    int m_level = 0;
};
