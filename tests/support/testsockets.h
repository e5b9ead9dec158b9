#pragma once

#include <QByteArray>

#include <atomic>
#include <functional>

// Plain socket helpers of the test servers. Every socket is on 127.0.0.1.
namespace TestSockets {

// A listening socket on 127.0.0.1 with a port of its own; throws std::runtime_error.
int listenOnLoopback(quint16 &port);
// A connected socket to 127.0.0.1:port, or -1.
int connectToLoopback(quint16 port);
// Waits up to timeoutMs for a connection; -1 when none came.
int acceptWithin(int listener, int timeoutMs);
void closeSocket(int socket);
// Serves one connection at a time until stopping() says so: each accepted socket gets a read
// time-out (a client that stops talking must not hold the server for ever), is handed to serve,
// then closed. connections counts them.
void serveConnections(int listener, const std::function<bool()> &stopping,
                      const std::function<void(int socket)> &serve,
                      std::atomic<int> &connections);

// Reads through readSome (which answers bytes read, 0 at the end, negative on failure) until
// the blank line that ends an HTTP head; false when the peer ended first. head gets the text
// up to and including the blank line, rest what followed it.
bool readHead(const std::function<qsizetype(char *data, qsizetype size)> &readSome,
              QByteArray &head, QByteArray &rest);

} // namespace TestSockets
