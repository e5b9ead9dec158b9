/*
 * Opens, accepts and reads plain TCP sockets on the loopback address for test servers. A server
 * gets its listener and port from listenOnLoopback, then runs serveConnections, which takes
 * clients through acceptWithin and gives each to a callback; such a callback can use readHead to
 * split an HTTP head from the bytes behind it. Descriptors are bare ints that the caller closes,
 * apart from those serveConnections accepts.
 */
#include "tests/support/testsockets.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace TestSockets {

namespace {

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

int listenOnLoopback(quint16 &port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        throw std::runtime_error("test server: no socket");
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Port 0 lets the system pick a free port; getsockname below writes the picked one back into
    // address, from which port is set.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(listener);
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    port = ntohs(address.sin_port);
    return listener;
}

int connectToLoopback(quint16 port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    sockaddr_in address = loopback(port);
    if (::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

int acceptWithin(int listener, int timeoutMs)
{
    pollfd watch{listener, POLLIN, 0};
    if (::poll(&watch, 1, timeoutMs) <= 0)
        return -1;
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

void closeSocket(int socket)
{
    if (socket >= 0)
        ::close(socket);
}

void serveConnections(int listener, const std::function<bool()> &stopping,
                      const std::function<void(int socket)> &serve,
                      std::atomic<int> &connections)
{
    while (!stopping()) {
        // The 50 ms limit bounds how long a stop goes unnoticed while no client comes; a failed
        // accept also gives -1 and goes round again.
        const int socket = acceptWithin(listener, 50);
        if (socket < 0)
            continue;
        ++connections;
        timeval timeout{10, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        serve(socket);
        closeSocket(socket);
    }
}

bool readHead(const std::function<qsizetype(char *data, qsizetype size)> &readSome,
              QByteArray &head, QByteArray &rest)
{
    QByteArray received;
    char buffer[4096];
    for (;;) {
        // The search covers everything received so far, so a blank line split over two reads (CR
        // LF ending one, CR LF opening the next) is still found.
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end >= 0) {
            head = received.left(end + 4);
            rest = received.mid(end + 4);
            return true;
        }
        const qsizetype count = readSome(buffer, sizeof buffer);
        if (count <= 0)
            return false;
        received.append(buffer, count);
    }
}

} // namespace TestSockets
