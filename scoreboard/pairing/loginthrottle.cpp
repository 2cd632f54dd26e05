#include "scoreboard/pairing/loginthrottle.h"

#include <QDeadlineTimer>

LoginThrottle::LoginThrottle()
    : m_now([] { return QDeadlineTimer::current().deadline(); })
{
}

QString LoginThrottle::peerKey(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4).toString();
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address.toString();
    Q_IPV6ADDR bytes = address.toIPv6Address();
    for (int i = 8; i < 16; ++i)
        bytes[i] = 0;
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}

bool LoginThrottle::mayCheck(const QString& peer) const
{
    if (hallLockedOut())
        return false;
    const auto it = m_peers.constFind(peer);
    return it == m_peers.cend() || it->lockedUntil <= m_now();
}

bool LoginThrottle::hallLockedOut() const
{
    return m_hallLockedUntil > m_now();
}

void LoginThrottle::noteWrongProof(const QString& peer)
{
    const qint64 now = m_now();
    if (m_peers.size() >= MaxPeers && !m_peers.contains(peer))
        forgetStale();
    Record& record = m_peers[peer];
    if (now - record.lastWrongMs > ForgetAfterMs || (record.lockedUntil != 0 && record.lockedUntil <= now))
        record = {};
    record.lastWrongMs = now;
    if (++record.wrongProofs >= WrongProofsPerPeer)
        record.lockedUntil = now + PeerLockoutMs;
    noteHallWideWrongProof(now);
}

void LoginThrottle::noteRightProof(const QString& peer)
{
    m_peers.remove(peer);
}

// A wave that fills the minute's allowance locks every code proof out; the
// next wave that comes before the hall has been quiet for the longest
// lockout waits twice as long.
void LoginThrottle::noteHallWideWrongProof(qint64 now)
{
    if (m_level > 0 && now - m_hallLockedUntil > MaxHallLockoutMs)
        m_level = 0;
    while (!m_recentWrong.empty() && now - m_recentWrong.front() >= MinuteMs)
        m_recentWrong.pop_front();
    m_recentWrong.push_back(now);
    if (int(m_recentWrong.size()) < WrongProofsPerMinute)
        return;
    m_recentWrong.clear();
    const qint64 lockout = qMin(MinuteMs << qMin(m_level, 10), MaxHallLockoutMs);
    m_hallLockedUntil = now + lockout;
    ++m_level;
}

// Keeps the peers locked out or counted recently; the others' counts would
// have been forgotten soon anyway.
void LoginThrottle::forgetStale()
{
    const qint64 now = m_now();
    m_peers.removeIf([now](const auto& entry) {
        const Record& r = entry.value();
        return r.lockedUntil <= now && now - r.lastWrongMs > PeerLockoutMs;
    });
    // Still full: a flood of fresh peers. The oldest counts go; the hall-wide
    // limit holds the flood whatever is forgotten here.
    while (m_peers.size() >= MaxPeers) {
        auto oldest = m_peers.begin();
        for (auto it = m_peers.begin(); it != m_peers.end(); ++it) {
            if (it->lastWrongMs < oldest->lastWrongMs)
                oldest = it;
        }
        m_peers.erase(oldest);
    }
}
