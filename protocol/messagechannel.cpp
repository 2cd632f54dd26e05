#include "protocol/messagechannel.h"

#include "protocol/frameencoder.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

MessageChannel::MessageChannel(QTcpSocket* socket, QObject* parent)
    : QObject(parent)
    , m_socket(socket ? socket : new QTcpSocket)
    , m_livenessTimer(new QTimer(this))
{
    m_socket->setParent(this);
    m_livenessTimer->setInterval(DefaultTickMs);
    connect(m_livenessTimer, &QTimer::timeout, this, &MessageChannel::checkLiveness);
    connect(m_socket, &QTcpSocket::readyRead, this, &MessageChannel::onReadyRead);
    connect(m_socket, &QTcpSocket::connected, this, &MessageChannel::onConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        m_livenessTimer->stop();
        emit disconnected();
    });
    if (isConnected()) {
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        startLiveness();
        // A server may wrap a socket whose first bytes are already waiting.
        if (m_socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(this, &MessageChannel::onReadyRead, Qt::QueuedConnection);
    }
}

MessageChannel::~MessageChannel()
{
    // The socket dies with us and may announce its disconnection on the way;
    // nobody should hear that from a half-destroyed channel.
    m_socket->disconnect(this);
}

bool MessageChannel::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

bool MessageChannel::send(qint32 id, const QByteArray& text)
{
    return writeFrame(encodeMessage(id, text));
}

bool MessageChannel::sendChallenge(const QByteArray& challenge)
{
    return writeFrame(encodeChallenge(challenge));
}

bool MessageChannel::sendLogin(const QByteArray& proof, const QByteArray& appName)
{
    return writeFrame(encodeLogin(proof, appName));
}

bool MessageChannel::sendDeviceLogin(const QByteArray& deviceId, const QByteArray& proof, const QByteArray& appName)
{
    return writeFrame(encodeDeviceLogin(deviceId, proof, appName));
}

bool MessageChannel::sendDeviceKey(const QByteArray& deviceId, const QByteArray& wrappedKey)
{
    return writeFrame(encodeDeviceKey(deviceId, wrappedKey));
}

bool MessageChannel::answerLogin(bool accepted, LoginRefusal reason)
{
    m_loginVerified = accepted;
    return writeFrame(accepted ? encodeLoginAccepted() : encodeLoginRefused(reason));
}

void MessageChannel::setLivenessTickMs(int ms)
{
    if (ms <= 0) {
        m_livenessTimer->stop();
        m_livenessTimer->setInterval(0);
        return;
    }
    m_livenessTimer->setInterval(ms);
    if (isConnected())
        m_livenessTimer->start();
}

void MessageChannel::startLiveness()
{
    m_quietTicks = 0;
    m_silentTicks = 0;
    if (m_livenessTimer->interval() > 0)
        m_livenessTimer->start();
}

void MessageChannel::checkLiveness()
{
    if (!isConnected() || m_dropped)
        return;
    // Judged on the tick, not on each write: a burst may outrun the system
    // for a moment, but a peer that reads nothing leaves its backlog growing
    // from one tick to the next, and we would buffer for it without end.
    if (++m_silentTicks >= DeadAfterTicks || m_socket->bytesToWrite() > MaxUnsentBytes) {
        dropDeadPeer();
        return;
    }
    if (++m_quietTicks >= HeartbeatAfterTicks)
        writeFrame(encodeHeartbeat());
}

bool MessageChannel::writeFrame(const QByteArray& frame)
{
    if (frame.isEmpty() || !isConnected() || m_decoder.failed() || m_dropped)
        return false;
    m_quietTicks = 0;
    return m_socket->write(frame) == frame.size();
}

void MessageChannel::onConnected()
{
    // Button presses are single small frames; Nagle would hold the second of
    // two quick clicks back until the scoreboard's delayed ACK.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    startLiveness();
    emit connected();
}

void MessageChannel::onReadyRead()
{
    if (m_decoder.failed() || m_dropped)
        return;
    const QByteArray bytes = m_socket->readAll();
    if (!bytes.isEmpty())
        m_silentTicks = 0;
    m_decoder.feed(bytes);
    QPointer<MessageChannel> alive(this);
    while (auto frame = m_decoder.takeFrame()) {
        deliver(*frame);
        // A receiver may have dropped the connection (or the channel): the
        // rest of what was read is then no longer wanted.
        if (!alive || !m_socket->isOpen())
            return;
    }
    if (m_decoder.failed())
        dropForBadFrame();
}

void MessageChannel::deliver(const Frame& frame)
{
    switch (frame.kind) {
    case FrameKind::Message: emit messageReceived(frame.id, frame.payload); break;
    case FrameKind::Challenge: emit challengeReceived(frame.payload); break;
    case FrameKind::Login: emit loginReceived(frame.payload.left(ProofSize), frame.payload.mid(ProofSize)); break;
    case FrameKind::LoginAccepted: emit loginAnswered(true, LoginRefusal::WrongCode); break;
    case FrameKind::LoginRefused: {
        // A reason this end does not know (a newer board's) reads as a wrong
        // code: the operator is asked for the code again, which is safe.
        const auto reason = static_cast<quint8>(frame.payload.at(0));
        const bool known = reason >= quint8(LoginRefusal::WrongCode) && reason <= quint8(LoginRefusal::UnknownDevice);
        emit loginAnswered(false, known ? static_cast<LoginRefusal>(reason) : LoginRefusal::WrongCode);
        break;
    }
    case FrameKind::DeviceLogin:
        emit deviceLoginReceived(frame.payload.left(DeviceIdSize), frame.payload.mid(DeviceIdSize, ProofSize),
            frame.payload.mid(DeviceIdSize + ProofSize));
        break;
    case FrameKind::DeviceKey:
        emit deviceKeyReceived(frame.payload.left(DeviceIdSize), frame.payload.mid(DeviceIdSize));
        break;
    case FrameKind::Heartbeat: break; // its arrival was the point
    }
}

void MessageChannel::dropForBadFrame()
{
    m_livenessTimer->stop();
    QPointer<MessageChannel> alive(this);
    emit protocolError(m_decoder.error());
    if (alive)
        m_socket->abort();
}

void MessageChannel::dropDeadPeer()
{
    m_dropped = true;
    m_livenessTimer->stop();
    QPointer<MessageChannel> alive(this);
    emit peerDead();
    if (alive)
        m_socket->abort();
}
