#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

#include <memory>

#include "protocol/pairingproof.h"

// A page on the board's socket as a test drives it: it keeps every message it
// hears, and pairs with the code when asked. The server shares the test's
// thread, so every wait lets the event loop run.
class TestPage {
    Q_DISABLE_COPY_MOVE(TestPage)

public:
    explicit TestPage(quint16 port, const QString& origin = QString(), const QString& path = QStringLiteral("/ws"))
        : m_socket(std::make_unique<QWebSocket>(origin))
    {
        QObject::connect(m_socket.get(), &QWebSocket::textMessageReceived, m_socket.get(),
            [this](const QString& text) { m_heard << QJsonDocument::fromJson(text.toUtf8()).object(); });
        QObject::connect(m_socket.get(), &QWebSocket::disconnected, m_socket.get(), [this] { m_closed = true; });
        m_socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
    }

    QWebSocket& socket() { return *m_socket; }
    bool isClosed() const { return m_closed; }

    // The last message of that type, or an empty object.
    QJsonObject last(const QString& type) const
    {
        for (auto it = m_heard.crbegin(); it != m_heard.crend(); ++it) {
            if (it->value(QStringLiteral("type")).toString() == type)
                return *it;
        }
        return {};
    }
    bool waitFor(const QString& type, int ms = 3000)
    {
        return QTest::qWaitFor([&] { return !last(type).isEmpty(); }, ms);
    }
    bool waitForClose(int ms = 3000)
    {
        return QTest::qWaitFor([&] { return m_closed; }, ms);
    }

    // Proves the code on the latest challenge, as the phone page does.
    bool pair(const QByteArray& code)
    {
        if (!waitFor(QStringLiteral("challenge")))
            return false;
        const QJsonObject challenge = last(QStringLiteral("challenge"));
        const QByteArray proof = pairingProof(code,
            QByteArray::fromHex(challenge.value(QStringLiteral("challenge")).toString().toLatin1()),
            challenge.value(QStringLiteral("app")).toString().toLatin1());
        m_socket->sendTextMessage(
            QStringLiteral(R"({"type":"proof","proof":"%1"})").arg(QString::fromLatin1(proof.toHex())));
        return waitFor(QStringLiteral("paired"));
    }

private:
    // Declared first so the socket, which may still report on its way out,
    // goes before them.
    QList<QJsonObject> m_heard;
    bool m_closed = false;
    std::unique_ptr<QWebSocket> m_socket;
};
