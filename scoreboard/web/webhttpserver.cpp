#include "scoreboard/web/webhttpserver.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Framing = WebHttpServer::Framing;

struct Route {
    const char* path;
    const char* resource;
    const char* mimeType;
    Framing framing;
};

constexpr Route Routes[] = {
    {"/", ":/web/remote.html", "text/html; charset=utf-8", Framing::Nobody},
    {"/live", ":/web/live.html", "text/html; charset=utf-8", Framing::Nobody},
    {"/overlay", ":/web/overlay.html", "text/html; charset=utf-8", Framing::Anyone},
    {"/board.js", ":/web/board.js", "text/javascript; charset=utf-8", Framing::NotAPage},
    {"/remote.js", ":/web/remote.js", "text/javascript; charset=utf-8", Framing::NotAPage},
    {"/start.js", ":/web/start.js", "text/javascript; charset=utf-8", Framing::NotAPage},
    {"/sha256.js", ":/web/sha256.js", "text/javascript; charset=utf-8", Framing::NotAPage},
    {"/style.css", ":/web/style.css", "text/css; charset=utf-8", Framing::NotAPage},
};

const char* const StatePath = "/api/state";

using Status = QHttpServerResponder::StatusCode;
using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

// Pages change only with the program; a stale copy in a phone's cache would
// outlive an update, so nothing is cached. A HEAD request gets the same head,
// its Content-Length that of the body it would have got, and no body: a
// client that sends its next request behind it reads the next answer next.
void answer(QHttpServerResponder& responder, const QHttpServerRequest& request, const QByteArray& body,
    const QByteArray& mimeType, Status status, const Headers& extra = {})
{
    responder.writeStatusLine(status);
    responder.writeHeader("Content-Type", mimeType);
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    for (const auto& [name, value] : extra)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    // The first body write ends the head, even an empty one.
    responder.writeBody(request.method() == QHttpServerRequest::Method::Head ? QByteArray() : body);
}

void answerPlain(QHttpServerResponder& responder, const QHttpServerRequest& request, Status status, const char* text)
{
    answer(responder, request, QByteArray(text) + '\n', "text/plain; charset=utf-8", status);
}

// The address the browser used for the page, as it will use it for the page's
// socket; anything but a plain host and port is left out of the policy.
QByteArray socketSource(const QHttpServerRequest& request)
{
    const QByteArray host = request.value("host");
    const bool plain = !host.isEmpty() && host.size() <= 255 && std::all_of(host.cbegin(), host.cend(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
            || c == ':' || c == '[' || c == ']';
    });
    return plain ? " ws://" + host : QByteArray();
}

// Every script and style sheet is a file of ours, so nothing inline runs, and
// a page talks to the board alone. Older Safari does not count ws: as 'self',
// hence the socket's address besides. The phone page pairs itself with its
// stored code, so no other site may frame it and steer its buttons; nor the
// live board. The overlay is made to be framed by a streaming program's page.
Headers pageHeaders(const QHttpServerRequest& request, Framing framing)
{
    if (framing == Framing::NotAPage)
        return {};
    QByteArray policy
        = "default-src 'self'; connect-src 'self'" + socketSource(request) + "; base-uri 'none'; form-action 'self'";
    if (framing == Framing::Anyone)
        return {{"Content-Security-Policy", policy}};
    policy += "; frame-ancestors 'none'";
    return {{"Content-Security-Policy", policy}, {"X-Frame-Options", "DENY"}};
}

// An upgrade is answered by the base class, which hands the socket on as a
// WebSocket once the request counts as handled; the server checks the
// socket's path and origin there.
bool isWebSocketUpgrade(const QHttpServerRequest& request)
{
    return request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

} // namespace

WebHttpServer::WebHttpServer(StateSource state, QObject* parent)
    : QAbstractHttpServer(parent)
{
    addJson(StatePath, std::move(state));
    loadPages();
}

void WebHttpServer::addJson(const QByteArray& path, JsonSource source)
{
    m_json.insert(path, std::move(source));
}

void WebHttpServer::loadPages()
{
    for (const Route& route : Routes) {
        QFile file(QString::fromLatin1(route.resource));
        if (file.open(QIODevice::ReadOnly))
            m_pages.insert(route.path, Page{route.mimeType, file.readAll(), route.framing});
    }
}

bool WebHttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    if (isWebSocketUpgrade(request)) {
        emit upgrading(socket);
        return true;
    }
    respond(request, socket);
    emit answered(socket);
    return true;
}

void WebHttpServer::respond(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    const QByteArray path = request.url().path(QUrl::FullyEncoded).toLatin1();
    if (path.size() > MaxPathLength) {
        answerPlain(responder, request, Status::UriTooLong, "path too long");
        return;
    }
    const bool read
        = request.method() == QHttpServerRequest::Method::Get || request.method() == QHttpServerRequest::Method::Head;
    if (!read) {
        answerPlain(responder, request, Status::MethodNotAllowed, "only GET");
        return;
    }
    if (!request.body().isEmpty()) {
        answerPlain(responder, request, Status::PayloadTooLarge, "no body expected");
        return;
    }
    const auto json = m_json.constFind(path);
    if (json != m_json.constEnd()) {
        answer(responder, request, (*json)(), "application/json", Status::Ok);
        return;
    }
    const auto page = m_pages.constFind(path);
    if (page == m_pages.constEnd()) {
        answerPlain(responder, request, Status::NotFound, "not found");
        return;
    }
    answer(responder, request, page->body, page->mimeType, Status::Ok, pageHeaders(request, page->framing));
}

void WebHttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    if (isWebSocketUpgrade(request))
        return;
    QHttpServerResponder responder = makeResponder(request, socket);
    answerPlain(responder, request, Status::NotFound, "not found");
}
