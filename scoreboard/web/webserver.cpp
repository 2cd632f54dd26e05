#include "scoreboard/web/webserver.h"

#include <algorithm>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QWebSocket>

#include "protocol/messageids.h"
#include "protocol/pairingproof.h"
#include "scoreboard/web/guardedtcpserver.h"
#include "scoreboard/web/webhttpserver.h"

namespace {

QString message(const char* type, const QJsonObject& fields = {})
{
    QJsonObject object = fields;
    object.insert(QStringLiteral("type"), QString::fromLatin1(type));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString stateMessage(const QByteArray& stateJson)
{
    return QStringLiteral(R"({"type":"state","state":%1})").arg(QString::fromUtf8(stateJson));
}

QString fullText(int maxViewers)
{
    return QStringLiteral("观看人数已满（%1），请稍后再试").arg(maxViewers);
}

// A page of another site, open in the umpire's browser, could otherwise open
// the socket and spend the phone's pairing guesses. A browser names the
// page's site in Origin, and the board's own pages come from the address the
// browser asked for (Host). A program that is no browser sends no Origin and
// is let in: it could claim any origin anyway.
bool comesFromOwnPage(const QWebSocket& socket)
{
    const QNetworkRequest request = socket.request();
    if (!request.hasRawHeader("Origin"))
        return true;
    const QByteArray own = "http://" + request.rawHeader("Host");
    return request.rawHeader("Origin").compare(own, Qt::CaseInsensitive) == 0;
}

} // namespace

WebServer::WebServer(QObject* parent)
    : QObject(parent)
{
}

WebServer::~WebServer()
{
    stop();
}

bool WebServer::listen(const QHostAddress& address, quint16 port)
{
    if (isListening())
        return true;
    auto listener
        = std::make_unique<GuardedTcpServer>(MaxRequestBytes, m_maxHttpConnections, m_httpIdleTimeoutMs, this);
    if (!listener->listen(address, port)) {
        m_errorString = listener->errorString();
        return false;
    }
    m_listener = listener.release();
    m_http = new WebHttpServer([this] { return m_state; }, this);
    m_http->bind(m_listener);
    connect(m_http, &WebHttpServer::answered, m_listener, &GuardedTcpServer::noteAnswered);
    connect(m_http, &WebHttpServer::upgrading, m_listener, &GuardedTcpServer::release);
    connect(m_http, &WebHttpServer::newWebSocketConnection, this, &WebServer::acceptSockets);
    m_http->addJson(MatchPath, [this] { return m_archive.matchJson(); });
    m_http->addJson(MatchesPath, [this] { return m_archive.matchesJson(); });
    return true;
}

void WebServer::setMaxHttpConnections(int count)
{
    m_maxHttpConnections = count;
    if (m_listener)
        m_listener->setMaxConnections(count);
}

void WebServer::setHttpIdleTimeoutMs(int ms)
{
    m_httpIdleTimeoutMs = ms;
    if (m_listener)
        m_listener->setIdleTimeoutMs(ms);
}

void WebServer::stop()
{
    const auto viewers = m_viewers.keys();
    m_viewers.clear();
    for (QWebSocket* socket : viewers) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    // Binding hands the listener to the HTTP server, which deletes it with itself.
    delete m_http;
    m_http = nullptr;
    delete m_listener.data();
}

bool WebServer::isListening() const
{
    return m_listener && m_listener->isListening();
}

quint16 WebServer::serverPort() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

QHostAddress WebServer::serverAddress() const
{
    return m_listener ? m_listener->serverAddress() : QHostAddress();
}

QString WebServer::errorString() const
{
    return m_errorString;
}

int WebServer::viewerCount() const
{
    return int(m_viewers.size());
}

int WebServer::pairedViewerCount() const
{
    return int(std::count_if(m_viewers.cbegin(), m_viewers.cend(), [](const Viewer& v) { return v.paired; }));
}

void WebServer::publishState(const QByteArray& stateJson)
{
    if (stateJson == m_state)
        return;
    m_state = stateJson;
    // One text for every page: the JSON is built once, not once per viewer.
    const QString push = stateMessage(m_state);
    for (QWebSocket* socket : m_viewers.keys())
        socket->sendTextMessage(push);
}

void WebServer::acceptSockets()
{
    while (m_http && m_http->hasPendingWebSocketConnections())
        adopt(m_http->nextPendingWebSocketConnection());
}

void WebServer::adopt(std::unique_ptr<QWebSocket> owned)
{
    if (!owned)
        return;
    QWebSocket* socket = owned.release();
    socket->setParent(this);
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { onDisconnected(socket); });
    if (socket->requestUrl().path() != QLatin1String(SocketPath)) {
        refuse(socket, "path", QStringLiteral("没有这个地址"));
        return;
    }
    if (!comesFromOwnPage(*socket)) {
        refuse(socket, "origin", QStringLiteral("请直接打开记分牌的网页"));
        return;
    }
    if (!makeRoomForViewer()) {
        refuse(socket, "full", fullText(m_maxViewers));
        return;
    }
    socket->setMaxAllowedIncomingFrameSize(MaxSocketMessageBytes);
    socket->setMaxAllowedIncomingMessageSize(MaxSocketMessageBytes);
    Viewer& viewer = *m_viewers.insert(socket, Viewer{socket, {}, socket->peerAddress(), false, ++m_arrivals});
    connect(socket, &QWebSocket::textMessageReceived, this,
        [this, socket](const QString& text) { onMessage(socket, text); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
        [socket] { socket->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported, QStringLiteral("text only")); });
    sendState(socket);
    challenge(viewer);
}

// Viewing needs no code, so anyone can fill the places; the oldest page that
// has not paired gives way to a newcomer, which may be the umpire's phone
// coming back. It is told why, so it does not come straight back itself.
// Paired pages keep their places.
bool WebServer::makeRoomForViewer()
{
    while (m_viewers.size() >= m_maxViewers) {
        const Viewer* oldest = nullptr;
        for (const Viewer& viewer : std::as_const(m_viewers)) {
            if (!viewer.paired && (!oldest || viewer.arrival < oldest->arrival))
                oldest = &viewer;
        }
        if (!oldest)
            return false;
        QWebSocket* socket = oldest->socket;
        m_viewers.remove(socket);
        refuse(socket, "full", fullText(m_maxViewers));
    }
    return true;
}

// Every page gets a challenge, as any page may turn out to be a remote; a
// new one after each refusal, so no proof is ever good twice.
void WebServer::challenge(Viewer& viewer)
{
    viewer.challenge = makeChallenge();
    viewer.socket->sendTextMessage(message("challenge",
        {{QStringLiteral("challenge"), QString::fromLatin1(viewer.challenge.toHex())},
            {QStringLiteral("app"), QString::fromLatin1(m_gate ? m_gate->appName() : QByteArray())}}));
}

// A page pairs with the code once; the board then gives it a device key of
// its own, and from then on it proves that key instead.
void WebServer::checkProof(Viewer& viewer, const QJsonObject& request)
{
    if (viewer.paired || !m_gate)
        return;
    const QByteArray proof = QByteArray::fromHex(request.value(QStringLiteral("proof")).toString().toLatin1());
    const QString device = request.value(QStringLiteral("device")).toString();
    const PairingAnswer answer = device.isEmpty()
        ? m_gate->checkCode(viewer.address, viewer.challenge, proof, m_gate->appName())
        : m_gate->checkDevice(QByteArray::fromHex(device.toLatin1()), viewer.challenge, proof, m_gate->appName());
    answerProof(viewer, answer);
}

void WebServer::answerProof(Viewer& viewer, const PairingAnswer& answer)
{
    const auto refuse = [&](const char* reason, const QString& text) {
        viewer.socket->sendTextMessage(message("refused",
            {{QStringLiteral("reason"), QString::fromLatin1(reason)}, {QStringLiteral("text"), text}}));
        challenge(viewer);
    };
    switch (answer.verdict) {
    case PairingVerdict::TooManyTries:
        refuse("throttled", QStringLiteral("配对码错误次数过多，请稍后再试"));
        return;
    case PairingVerdict::WrongCode:
    case PairingVerdict::WrongAppName:
        refuse("wrong-code", QStringLiteral("配对码不对"));
        return;
    case PairingVerdict::UnknownDevice:
        refuse("unknown-device", QStringLiteral("本机的配对已失效，请重新输入配对码"));
        return;
    case PairingVerdict::Paired: break;
    }
    viewer.paired = true;
    viewer.challenge.clear();
    QJsonObject fields;
    if (!answer.deviceId.isEmpty()) {
        fields.insert(QStringLiteral("device"), QString::fromLatin1(answer.deviceId.toHex()));
        fields.insert(QStringLiteral("key"), QString::fromLatin1(answer.wrappedKey.toHex()));
    }
    viewer.socket->sendTextMessage(message("paired", fields));
}

// A refused page hears why before the socket closes, so it can say so
// instead of trying again at once.
void WebServer::refuse(QWebSocket* socket, const char* reason, const QString& text)
{
    socket->sendTextMessage(
        message("refused", {{QStringLiteral("reason"), QString::fromLatin1(reason)}, {QStringLiteral("text"), text}}));
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QString::fromLatin1(reason));
}

void WebServer::sendState(QWebSocket* socket)
{
    socket->sendTextMessage(stateMessage(m_state));
}

void WebServer::onMessage(QWebSocket* socket, const QString& text)
{
    const auto viewer = m_viewers.find(socket);
    if (viewer == m_viewers.end())
        return;
    const QJsonObject request = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = request.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("proof"))
        checkProof(*viewer, request);
    else if (type == QLatin1String("command") && viewer->paired)
        emit commandRequested(request.value(QStringLiteral("id")).toInt());
}

void WebServer::onDisconnected(QWebSocket* socket)
{
    m_viewers.remove(socket);
    socket->deleteLater();
}
