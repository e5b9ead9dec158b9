/*
 * Passes bytes between a client and a loopback port once the client has shown the expected
 * credentials. The constructor starts a thread that accepts a connection, serves it to its end and
 * then takes the next, so a second client waits while a tunnel is open. The test's thread reads
 * the counters as atomics and the recorded credentials under the mutex.
 */
#include "tests/support/proxytestserver.h"

#include "tests/support/testsockets.h"

#include <csignal>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool sendAll(int socket, const char *data, qsizetype size)
{
    while (size > 0) {
        // A send may take fewer bytes than asked, so the loop goes on from where it stopped; a
        // size of 0 succeeds without sending.
        const ssize_t sent = ::send(socket, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

bool sendAll(int socket, const QByteArray &bytes)
{
    return sendAll(socket, bytes.constData(), bytes.size());
}

QByteArray headerValue(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &rawLine : head.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

ProxyTestServer::ProxyTestServer(const QByteArray &user, const QByteArray &password)
    : m_expectedAuthorization("Basic " + QByteArray(user + ':' + password).toBase64())
{
    std::signal(SIGPIPE, SIG_IGN);
    m_listener = TestSockets::listenOnLoopback(m_port);
    m_thread = std::thread([this] { run(); });
}

ProxyTestServer::~ProxyTestServer()
{
    // The thread uses the listener until it is joined, so the socket is closed last; the 50 ms
    // waits in run and relay let it see the flag.
    m_stopping = true;
    m_thread.join();
    TestSockets::closeSocket(m_listener);
}

QList<QByteArray> ProxyTestServer::authorizations() const
{
    const std::lock_guard lock(m_mutex);
    return m_authorizations;
}

void ProxyTestServer::run()
{
    while (!m_stopping) {
        const int socket = TestSockets::acceptWithin(m_listener, 50);
        if (socket < 0)
            continue;
        serve(socket);
        TestSockets::closeSocket(socket);
    }
}

void ProxyTestServer::serve(int socket)
{
    QByteArray head;
    QByteArray pending;
    auto readSome = [socket](char *data, qsizetype size) -> qsizetype {
        pollfd watch{socket, POLLIN, 0};
        if (::poll(&watch, 1, 10000) <= 0)
            return -1;
        return ::recv(socket, data, size_t(size), 0);
    };
    if (!TestSockets::readHead(readSome, head, pending))
        return;

    const QByteArray authorization = headerValue(head, "Proxy-Authorization");
    {
        const std::lock_guard lock(m_mutex);
        m_authorizations.append(authorization);
    }
    if (authorization != m_expectedAuthorization) {
        // Counted before the reply goes out, so a client that has read the 407 finds its refusal
        // in the count.
        ++m_refusals;
        sendAll(socket, "HTTP/1.1 407 Proxy Authentication Required\r\n"
                        "Proxy-Authenticate: Basic realm=\"ledgora-test\"\r\n"
                        "Content-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }

    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    const QByteArray target = requestLine.value(1);
    const qsizetype colon = target.lastIndexOf(':');
    const int targetSocket =
        requestLine.value(0) == "CONNECT" && target.left(colon) == "127.0.0.1"
            ? TestSockets::connectToLoopback(quint16(target.mid(colon + 1).toUInt()))
            : -1;
    if (targetSocket < 0) {
        sendAll(socket, "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    ++m_tunnels;
    if (sendAll(socket, "HTTP/1.1 200 Connection established\r\n\r\n"))
        relay(socket, targetSocket, pending);
    TestSockets::closeSocket(targetSocket);
}

void ProxyTestServer::relay(int client, int target, const QByteArray &pending)
{
    // These bytes were read along with the request head, so they go to the target before newer
    // ones.
    if (!sendAll(target, pending))
        return;
    pollfd watch[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
    char buffer[16384];
    while (!m_stopping) {
        const int ready = ::poll(watch, 2, 50);
        if (ready < 0)
            return;
        for (int side = 0; side < 2; ++side) {
            if (!(watch[side].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t count = ::recv(watch[side].fd, buffer, sizeof buffer, 0);
            // Side 0 writes to side 1 and the reverse; the end of either side's stream ends the
            // tunnel in both directions.
            if (count <= 0 || !sendAll(watch[1 - side].fd, buffer, count))
                return;
        }
    }
}
