#pragma once

#include "tests/support/testcertificates.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// One HTTP request as the server read it.
struct HttpRequest
{
    QByteArray method;
    QByteArray target; // path and query
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
};

// What the server does with a request.
struct HttpReply
{
    int status = 200;
    QByteArray reason = "OK";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray raw;  // when set, sent instead of an HTTP reply (a peer that speaks no HTTP)
    int delayMs = 0; // waited before answering; the server's end cuts the wait short
    int trickleMs = 0; // when set, the reply's body goes out a byte at a time with this pause between
};

// An HTTPS server on 127.0.0.1 (a port of its own) for tests: a thread of its own serves one
// connection at a time over OpenSSL, reads one request (Content-Length bodies), records it,
// answers it through the handler and closes the connection.
class HttpsTestServer
{
public:
    enum class Protocols {
        Current, // TLS 1.2 and later
        Tls11,   // TLS 1.1 only, as an outdated server offers
        Tls13,   // TLS 1.3 only, as a server that has dropped 1.2 offers
    };

    using Handler = std::function<HttpReply(const HttpRequest &request)>;

    // Throws std::runtime_error when it cannot listen or load the identity.
    explicit HttpsTestServer(const TestIdentity &identity,
                             Protocols protocols = Protocols::Current);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer &) = delete;
    HttpsTestServer &operator=(const HttpsTestServer &) = delete;

    void setHandler(Handler handler); // default: 200 with an empty body
    // Accepts connections but never starts TLS on them, as a server that hangs would.
    void setStallBeforeHandshake(bool stall) { m_stallBeforeHandshake = stall; }

    quint16 port() const { return m_port; }
    QString url(const QString &path = QStringLiteral("/")) const;
    QList<HttpRequest> requests() const;
    int connectionCount() const { return m_connections; }

private:
    void run();
    void serve(int socket);
    bool waitForStop(int milliseconds); // true when the server is ending

    void *m_context = nullptr; // SSL_CTX
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stallBeforeHandshake = false;
    std::atomic<int> m_connections = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    Handler m_handler;
    QList<HttpRequest> m_requests;
    std::thread m_thread;
};
