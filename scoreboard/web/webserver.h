#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <memory>

#include "scoreboard/pairing/pairinggate.h"
#include "scoreboard/web/matcharchive.h"


class GuardedTcpServer;
class QJsonObject;
class QWebSocket;
class WebHttpServer;

// The board on the web: the pages, GET /api/state, and one WebSocket per
// open page that gets the match pushed on every change. It knows nothing of
// badminton: the board hands it the state as JSON, and it hands back the
// remote command ids a paired page asked for. A page pairs as a remote
// control does: it proves the pairing code on a fresh challenge.
class WebServer : public QObject {
    Q_OBJECT

public:
    // Open pages at once. A newcomer takes the place of the oldest page that
    // has not paired; only when every place is a paired page's is it told
    // so and closed.
    static constexpr int MaxViewers = 200;
    // Plain HTTP connections at once (a WebSocket no longer counts); a
    // newcomer takes the place of the one that has waited longest.
    static constexpr int MaxHttpConnections = 64;
    // The time a connection has to deliver a whole request, from its start
    // or from its last answer.
    static constexpr int HttpIdleTimeoutMs = 5000;
    // A request's head and body together; the pages send no body at all.
    static constexpr qint64 MaxRequestBytes = 16 * 1024;
    // A page's messages are a few dozen bytes.
    static constexpr qint64 MaxSocketMessageBytes = 1024;
    static constexpr const char* SocketPath = "/ws";
    static constexpr const char* MatchPath = "/api/match";
    static constexpr const char* MatchesPath = "/api/matches";

    explicit WebServer(QObject* parent = nullptr);
    ~WebServer() override;

    // False, and still stopped, when the address is not this machine's or
    // the port is taken; true and unchanged while already listening.
    bool listen(const QHostAddress& address, quint16 port);
    // Closes every page's socket and stops listening.
    void stop();
    bool isListening() const;
    quint16 serverPort() const;
    QHostAddress serverAddress() const;
    QString errorString() const;

    int viewerCount() const;
    // Pages that proved the pairing code: they can command the board.
    int pairedViewerCount() const;

    // One JSON object; pushed to every open page when it differs from the last.
    void publishState(const QByteArray& stateJson);
    QByteArray state() const { return m_state; }

    // Where GET /api/match and /api/matches read; without it both are empty.
    void setMatchRecords(MatchRecords records) { m_archive.setRecords(std::move(records)); }
    // For tests: the answers' cap, small enough to reach.
    MatchArchive& archive() { return m_archive; }

    // The door a page's proof must pass: the board's one gate, shared with
    // the remote controls' server, so a guesser gains nothing by switching
    // doors. Without one no page pairs.
    void setPairingGate(PairingGate* gate) { m_gate = gate; }

    // For tests: smaller caps and a shorter wait. The HTTP ones apply to
    // connections accepted afterwards.
    void setMaxViewers(int count) { m_maxViewers = count; }
    void setMaxHttpConnections(int count);
    void setHttpIdleTimeoutMs(int ms);

signals:
    // A paired page asked for a command: a RemoteCommandId as on the wire.
    void commandRequested(qint32 id);

private:
    struct Viewer {
        QWebSocket* socket = nullptr;
        QByteArray challenge;
        QHostAddress address;
        bool paired = false;
        // Order of arrival: the lowest unpaired one gives way first.
        quint64 arrival = 0;
    };

    void acceptSockets();
    void adopt(std::unique_ptr<QWebSocket> socket);
    bool makeRoomForViewer();
    void refuse(QWebSocket* socket, const char* reason, const QString& text);
    void onMessage(QWebSocket* socket, const QString& message);
    void onDisconnected(QWebSocket* socket);
    void sendState(QWebSocket* socket);
    void challenge(Viewer& viewer);
    void checkProof(Viewer& viewer, const QJsonObject& request);
    void answerProof(Viewer& viewer, const PairingAnswer& answer);

    QPointer<GuardedTcpServer> m_listener;
    WebHttpServer* m_http = nullptr;
    QString m_errorString;
    QByteArray m_state = "{}";
    QHash<QWebSocket*, Viewer> m_viewers;
    quint64 m_arrivals = 0;
    int m_maxViewers = MaxViewers;
    int m_maxHttpConnections = MaxHttpConnections;
    int m_httpIdleTimeoutMs = HttpIdleTimeoutMs;
    QPointer<PairingGate> m_gate;
    MatchArchive m_archive;
};
