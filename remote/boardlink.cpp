#include "remote/boardlink.h"

#include "protocol/messagechannel.h"
#include "protocol/pairingproof.h"

#include <QTcpSocket>
#include <QTimer>

BoardLink::BoardLink(QObject* parent)
    : QObject(parent)
    , m_reconnectTimer(new QTimer(this))
    , m_attemptTimer(new QTimer(this))
{
    m_reconnectTimer->setObjectName(QStringLiteral("reconnectTimer"));
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer, &QTimer::timeout, this, &BoardLink::reconnect);
    m_attemptTimer->setSingleShot(true);
    m_attemptTimer->setInterval(AttemptTimeoutMs);
    connect(m_attemptTimer, &QTimer::timeout, this, &BoardLink::giveUpAttempt);
    renewChannel();
}

BoardLink::~BoardLink()
{
    // The connection closes as the link goes; that is no news for it.
    if (m_channel)
        m_channel->disconnect(this);
}

void BoardLink::setDevice(const QByteArray& deviceId, const QByteArray& deviceKey)
{
    m_deviceId = deviceId;
    m_deviceKey = deviceKey;
}

bool BoardLink::isConnected() const
{
    return m_channel && m_channel->isConnected();
}

void BoardLink::connectToBoard(const QHostAddress& address, quint16 port)
{
    m_address = address;
    m_port = port;
    retry();
}

void BoardLink::retry()
{
    m_autoReconnect = false;
    m_reconnectTimer->stop();
    m_attemptTimer->stop();
    startAttempt();
}

void BoardLink::disconnectFromBoard()
{
    m_autoReconnect = false;
    m_reconnectTimer->stop();
    m_attemptTimer->stop();
    if (m_channel)
        m_channel->socket()->disconnectFromHost();
}

// A channel serves one connection: after a drop it may hold half a frame, or
// a decoder that gave up on a bad one. Every attempt gets a fresh one.
void BoardLink::renewChannel()
{
    if (m_channel) {
        m_channel->disconnect(this);
        m_channel->socket()->disconnect(this);
        m_channel->socket()->abort();
        m_channel->deleteLater();
    }
    m_channel = new MessageChannel(nullptr, this);
    m_channel->setObjectName(QStringLiteral("CS"));
    if (m_livenessTickMs >= 0)
        m_channel->setLivenessTickMs(m_livenessTickMs);
    m_paired = false;
    m_challenge.clear();
    connect(m_channel, &MessageChannel::connected, this, &BoardLink::onChannelConnected);
    connect(m_channel, &MessageChannel::disconnected, this, &BoardLink::onChannelDisconnected);
    connect(m_channel, &MessageChannel::challengeReceived, this, &BoardLink::onChallenge);
    connect(m_channel, &MessageChannel::loginAnswered, this, &BoardLink::onLoginAnswered);
    connect(m_channel, &MessageChannel::deviceKeyReceived, this, &BoardLink::onDeviceKey);
    connect(m_channel, &MessageChannel::messageReceived, this, &BoardLink::onNotice);
    connect(m_channel->socket(), &QAbstractSocket::errorOccurred, this, &BoardLink::onSocketError);
}

void BoardLink::startAttempt()
{
    renewChannel();
    m_channel->socket()->connectToHost(m_address, m_port);
}

void BoardLink::onChannelConnected()
{
    m_attemptTimer->stop();
    // The board speaks first, with the challenge; until we have answered it
    // and been accepted, no command would be obeyed.
    emit connected();
}

void BoardLink::onChallenge(const QByteArray& challenge)
{
    m_challenge = challenge;
    if (!hasDevice() && m_pairingCode.isEmpty())
        emit pairingCodeNeeded();
    m_loggedInByCode = !hasDevice();
    if (hasDevice()) {
        m_channel->sendDeviceLogin(m_deviceId, pairingProof(m_deviceKey, challenge, RemoteAppName), RemoteAppName);
    } else if (!m_pairingCode.isEmpty()) {
        m_channel->sendLogin(pairingProof(m_pairingCode, challenge, RemoteAppName), RemoteAppName);
    } else {
        m_autoReconnect = false;
        m_channel->socket()->disconnectFromHost();
    }
}

// The board's answer to the code: a key of this machine's own, masked with
// the code over this connection's challenge.
void BoardLink::onDeviceKey(const QByteArray& deviceId, const QByteArray& wrappedKey)
{
    if (!m_loggedInByCode || m_challenge.isEmpty())
        return;
    setDevice(deviceId, wrapDeviceKey(m_pairingCode, m_challenge, wrappedKey));
    emit deviceKeyReceived(m_deviceId, m_deviceKey);
}

void BoardLink::onLoginAnswered(bool accepted, LoginRefusal reason)
{
    if (!accepted) {
        m_autoReconnect = false;
        m_reconnectTimer->stop();
        if (reason == LoginRefusal::WrongCode)
            m_pairingCode.clear();
        else if (reason == LoginRefusal::UnknownDevice)
            setDevice({}, {});
        emit refused(reason);
        return;
    }
    m_paired = true;
    m_autoReconnect = true;
    m_retryMs = FirstRetryMs;
    emit paired();
}

void BoardLink::onChannelDisconnected()
{
    m_paired = false;
    emit disconnected();
    scheduleReconnect();
}

// An automatic try that fails brings the next one; the owner's own attempt
// is the owner's to judge.
void BoardLink::onSocketError()
{
    emit attemptFailed();
    if (m_autoReconnect && !isConnected())
        scheduleReconnect();
}

void BoardLink::scheduleReconnect()
{
    if (!m_autoReconnect || m_reconnectTimer->isActive())
        return;
    m_attemptTimer->stop();
    m_reconnectTimer->start(m_retryMs);
    m_retryMs = qMin(m_retryMs * 2, LongestRetryMs);
}

void BoardLink::reconnect()
{
    m_reconnectTimer->stop();
    if (!m_autoReconnect || isConnected())
        return;
    startAttempt();
    m_attemptTimer->start();
}

// A board that vanished from the network lets a connect hang for minutes;
// the next try is worth more than waiting for this one.
void BoardLink::giveUpAttempt()
{
    if (isConnected())
        return;
    m_channel->socket()->abort();
    scheduleReconnect();
}

bool BoardLink::send(RemoteCommandId command)
{
    return send(wireId(command));
}

bool BoardLink::send(qint32 id)
{
    return m_paired && m_channel->send(id);
}

void BoardLink::onNotice(qint32 id, const QByteArray& text)
{
    const std::optional<ScoreboardNoticeId> notice = scoreboardNoticeFromWire(id);
    if (!notice)
        return;
    switch (*notice) {
    case ScoreboardNoticeId::NameA:
        m_nameA = text;
        emit nameChanged(Side::A, text);
        break;
    case ScoreboardNoticeId::NameB:
        m_nameB = text;
        emit nameChanged(Side::B, text);
        break;
    case ScoreboardNoticeId::SideBLeft:
        m_sideALeft = false;
        emit sideChanged(false);
        break;
    case ScoreboardNoticeId::SideALeft:
        m_sideALeft = true;
        emit sideChanged(true);
        break;
    case ScoreboardNoticeId::State:
        m_state = decodeBoardState(text);
        emit stateChanged(m_state);
        break;
    }
}
