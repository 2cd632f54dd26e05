#pragma once

#include "protocol/messageids.h"
#include "scoreboard/remote_server/remoteserver.h"

#include <QList>

const QByteArray ZhangSanUtf8 = "\xe5\xbc\xa0\xe4\xb8\x89"; // 张三
const QByteArray LiSiGbk = "\xc0\xee\xcb\xc4"; // 李四

// An id the board would ignore, used to mark "everything this peer sent before
// has been read" without looking like a command.
constexpr qint32 MarkerId = 4242;

struct Heard {
    ClientId client;
    qint32 id;
    QByteArray text;
};

// Does for the server what the scoreboard window does: greets each client
// with the two names and records every message handed on to it.
class BoardStandIn : public QObject {
public:
    BoardStandIn()
    {
        server.pairingGate().setPairingCode("246810");
        connect(&server, &RemoteServer::clientConnected, this, [this](ClientId client) {
            connected << client;
            server.send(client, wireId(ScoreboardNoticeId::NameA), ZhangSanUtf8);
            server.send(client, wireId(ScoreboardNoticeId::NameB), LiSiGbk);
        });
        connect(&server, &RemoteServer::clientDisconnected, this, [this](ClientId client) { disconnected << client; });
        connect(
            &server, &RemoteServer::messageReceived, this, [this](ClientId client, qint32 id, const QByteArray& text) {
                heard.append({client, id, text});
            });
    }

    bool start() { return server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return server.serverPort(); }

    bool heardText(const QByteArray& text) const
    {
        for (const Heard& h : heard) {
            if (h.text == text)
                return true;
        }
        return false;
    }

    // What was heard apart from markers: the commands that would have run.
    QList<Heard> commands() const
    {
        QList<Heard> result;
        for (const Heard& h : heard) {
            if (h.id != MarkerId)
                result << h;
        }
        return result;
    }

    RemoteServer server{0};
    QList<ClientId> connected;
    QList<ClientId> disconnected;
    QList<Heard> heard;
};
