/*
 * Answers a test's HTTPS requests with scripted replies over OpenSSL. The constructor prepares the
 * TLS context and the listener, then starts a thread in which run() passes sockets to serve(),
 * which does the handshake, reads one request, records it and sends what the handler returns. The
 * handler, the request list and the stop flag are shared with the test's thread under m_mutex. The
 * pauses in serve() wait on that flag, so the destructor can cut them short before it joins the
 * thread.
 */
#include "tests/support/httpstestserver.h"

#include "tests/support/testsockets.h"

#include <chrono>
#include <csignal>
#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <sys/time.h>

using namespace Qt::StringLiterals;

namespace {

SSL_CTX *sslContext(void *context)
{
    return static_cast<SSL_CTX *>(context);
}

struct SslDeleter
{
    void operator()(SSL *ssl) const { SSL_free(ssl); }
};

// Content-Length and Connection follow the handler's own headers, so a handler that sets either
// sends it twice.
QByteArray replyBytes(const HttpReply &reply)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reply.reason + "\r\n";
    for (const auto &[name, value] : reply.headers)
        bytes += name + ": " + value + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    bytes += "Connection: close\r\n\r\n";
    return bytes + reply.body;
}

bool parseHead(const QByteArray &head, HttpRequest &request)
{
    const QList<QByteArray> lines = head.split('\n');
    // "GET /a HTTP/1.1" gives three parts and passes; "GET /a" gives two, and serve() then closes
    // without a reply.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3)
        return false;
    request.method = requestLine[0];
    request.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Trimming drops the '\r' that splitting at '\n' leaves. Lines with no colon, or with
        // nothing before it, are skipped.
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return true;
}

} // namespace

QByteArray HttpRequest::header(const QByteArray &name) const
{
    // The first of several headers with the same name wins.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HttpsTestServer::HttpsTestServer(const TestIdentity &identity, Protocols protocols)
    : m_handler([](const HttpRequest &) { return HttpReply{}; })
{
    // A client that gives up mid-reply must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);

    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    if (!context)
        throw std::runtime_error("test server: no TLS context");
    m_context = context;
    if (protocols == Protocols::Tls11) {
        // Newer OpenSSL releases refuse TLS 1.1 at their default security level.
        SSL_CTX_set_security_level(context, 0);
        SSL_CTX_set_cipher_list(context, "DEFAULT:@SECLEVEL=0");
        SSL_CTX_set_min_proto_version(context, TLS1_1_VERSION);
        SSL_CTX_set_max_proto_version(context, TLS1_1_VERSION);
    } else if (protocols == Protocols::Tls13) {
        SSL_CTX_set_min_proto_version(context, TLS1_3_VERSION);
    } else {
        SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    }
    m_listener = listenWithTestIdentity(context, identity, m_port);
    // Started last, as the thread uses the listener and the context at once.
    m_thread = std::thread([this] { run(); });
}

HttpsTestServer::~HttpsTestServer()
{
    {
        // Set under the lock, or a waiter between its check and its sleep would miss the
        // notification.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stopped.notify_all();
    // The thread must be gone before the listener and the context it uses are released.
    m_thread.join();
    TestSockets::closeSocket(m_listener);
    SSL_CTX_free(sslContext(m_context));
}

void HttpsTestServer::setHandler(Handler handler)
{
    const std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

QString HttpsTestServer::url(const QString &path) const
{
    return u"https://127.0.0.1:%1%2"_s.arg(m_port).arg(path);
}

QList<HttpRequest> HttpsTestServer::requests() const
{
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

// With 0 this only polls the flag, as run() does.
bool HttpsTestServer::waitForStop(int milliseconds)
{
    std::unique_lock lock(m_mutex);
    return m_stopped.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [this] { return m_stopping; });
}

void HttpsTestServer::run()
{
    TestSockets::serveConnections(
        m_listener, [this] { return waitForStop(0); }, [this](int socket) { serve(socket); },
        m_connections);
}

void HttpsTestServer::serve(int socket)
{
    if (m_stallBeforeHandshake) {
        waitForStop(60000);
        return;
    }
    std::unique_ptr<SSL, SslDeleter> ssl(SSL_new(sslContext(m_context)));
    SSL_set_fd(ssl.get(), socket);
    if (SSL_accept(ssl.get()) != 1)
        return;

    auto readSome = [&ssl](char *data, qsizetype size) -> qsizetype {
        return SSL_read(ssl.get(), data, int(size));
    };
    QByteArray head;
    HttpRequest request;
    if (!TestSockets::readHead(readSome, head, request.body) || !parseHead(head, request))
        return;
    // A missing header reads as 0, so nothing more is read. Bytes already in the body count: with
    // a length of 10 and 4 there, the loop waits for 6.
    const qsizetype length = request.header("Content-Length").toLongLong();
    char buffer[16384];
    while (request.body.size() < length) {
        const qsizetype count = readSome(buffer, sizeof buffer);
        if (count <= 0)
            return;
        request.body.append(buffer, count);
    }

    Handler handler;
    {
        // Recorded before the reply, so a client that has its answer finds the request in
        // requests(). The handler is copied and called unlocked, so it may call setHandler() or
        // requests() itself.
        const std::lock_guard lock(m_mutex);
        m_requests.append(request);
        handler = m_handler;
    }
    const HttpReply reply = handler(request);
    if (reply.delayMs > 0 && waitForStop(reply.delayMs))
        return;
    const QByteArray bytes = reply.raw.isEmpty() ? replyBytes(reply) : reply.raw;
    if (reply.trickleMs > 0) {
        // The head goes out whole, the body a byte at a time.
        const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
        // A raw reply without a blank line has no head, so all of it trickles from byte 0.
        const qsizetype bodyStart = headEnd < 0 ? 0 : headEnd + 4;
        if (bodyStart > 0 && SSL_write(ssl.get(), bytes.constData(), int(bodyStart)) != int(bodyStart))
            return;
        for (qsizetype i = bodyStart; i < bytes.size(); ++i) {
            if (SSL_write(ssl.get(), bytes.constData() + i, 1) != 1 ||
                waitForStop(reply.trickleMs))
                return;
        }
    } else {
        SSL_write(ssl.get(), bytes.constData(), int(bytes.size()));
    }
    // Sends TLS's closing alert, so the client can tell a complete reply from a cut one.
    SSL_shutdown(ssl.get());
}
