#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>

#include <functional>

class QTcpSocket;

// The board's HTTP side: a fixed table of paths, each a page compiled into the
// program, and the match as JSON. A path is served only when it is one of the
// table's own, spelled exactly so; nothing is ever looked up by a name taken
// from the request, so no spelling of ".." can reach anything else. A HEAD
// request gets the head GET would get, and no body.
class WebHttpServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    // Longer paths are refused with 414 before anything looks at them.
    static constexpr int MaxPathLength = 512;

    // Who may show a path's page inside a frame of theirs.
    enum class Framing { NotAPage, Nobody, Anyone };

    using StateSource = std::function<QByteArray()>;
    explicit WebHttpServer(StateSource state, QObject* parent = nullptr);

    // A JSON answer made afresh for each request to that path.
    using JsonSource = std::function<QByteArray()>;
    void addJson(const QByteArray& path, JsonSource source);

signals:
    // A whole request on this connection was answered; the next may follow.
    void answered(QTcpSocket* socket);
    // This connection is about to become a WebSocket.
    void upgrading(QTcpSocket* socket);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Page {
        QByteArray mimeType;
        QByteArray body;
        Framing framing;
    };

    void loadPages();
    void respond(const QHttpServerRequest& request, QTcpSocket* socket);

    QHash<QByteArray, JsonSource> m_json;
    QHash<QByteArray, Page> m_pages;
};
