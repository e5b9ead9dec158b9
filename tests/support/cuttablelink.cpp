/*
 * Relays TCP connections between a listening port chosen by the system and the target port, in one
 * poll loop on one thread. The constructor makes the listener and the wake pipe before it starts
 * the thread, and from then on the relays belong to run alone. Other threads reach the loop only
 * through the atomic cut flag, the atomic counter and the pipe. The destructor writes to the pipe
 * and joins the thread before it closes the descriptors the loop polls.
 */
#include "cuttablelink.h"

#include <QByteArray>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// One relayed connection: what is read from one end waits in its buffer until the other end
// takes it.
struct Relay
{
    // ends[0] is the accepted client, ends[1] the connection made to the target.
    int ends[2] = {-1, -1};
    QByteArray waiting[2]; // waiting[i]: read from ends[i], for the other end
    // closed[i]: reading from ends[i] gave the end of the stream or an error. It is not read
    // again, but what waits for it is still sent.
    bool closed[2] = {false, false};
};

} // namespace

CuttableLink::CuttableLink(quint16 target)
    : m_target(target)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system choose; getsockname below puts the chosen port into the same address.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0 ||
        ::pipe2(m_wake, O_CLOEXEC) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        throw std::runtime_error("the cuttable link cannot listen");
    }
    m_port = ntohs(address.sin_port);
    // Started last, since run uses the listener and the wake pipe at once.
    m_thread = std::thread([this] { run(); });
}

CuttableLink::~CuttableLink()
{
    const char stop = 's';
    // The wake pipe is watched whether the link is cut or not, so this ends the loop in both
    // states. The join must come before the descriptors are closed.
    [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &stop, 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

void CuttableLink::run()
{
    std::vector<Relay> relays;
    for (;;) {
        // Read once a turn, so that the list built below and the handling after poll agree. cut()
        // does not wake the loop; poll's timeout brings it back here to see the change.
        const bool cut = m_cut;
        // The order matters to the code after poll: 0 is the wake pipe, 1 the listener, then two
        // entries for each relay.
        std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}};
        // A cut network takes no new connection and carries nothing: the sockets are not read,
        // so the closing of a connection is not seen either.
        if (!cut) {
            watched.push_back({m_listener, POLLIN, 0});
            for (const Relay &relay : relays) {
                for (int end = 0; end < 2; ++end) {
                    short events = relay.closed[end] ? 0 : POLLIN;
                    // Asked for only while something waits: an idle socket is nearly always
                    // writable, and poll would return at once, turn after turn.
                    if (!relay.waiting[1 - end].isEmpty())
                        events |= POLLOUT;
                    // An end that closed and has nothing to take is left out (poll skips -1).
                    watched.push_back({events ? relay.ends[end] : -1, events, 0});
                }
            }
        }
        ::poll(watched.data(), watched.size(), cut ? 100 : 50);
        if (watched[0].revents)
            break;
        if (cut)
            continue;
        if (watched[1].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in address = loopback(m_target);
                if (server >= 0 && ::connect(server, reinterpret_cast<const sockaddr *>(&address),
                                             sizeof address) == 0) {
                    ::fcntl(client, F_SETFL, O_NONBLOCK);
                    ::fcntl(server, F_SETFL, O_NONBLOCK);
                    Relay relay;
                    relay.ends[0] = client;
                    relay.ends[1] = server;
                    relays.push_back(relay);
                    // Counts only connections that also reached the target; a client whose target
                    // refused is closed and not counted.
                    ++m_connections;
                } else {
                    ::close(client);
                    if (server >= 0)
                        ::close(server);
                }
            }
            continue; // the relays' entries were made for the list before this one
        }
        // Walks the entries in the order they were added above, so index must advance for every
        // end, even one that poll skipped.
        std::size_t index = 2;
        for (Relay &relay : relays) {
            for (int end = 0; end < 2; ++end, ++index) {
                const short events = watched[index].revents;
                if (events & POLLOUT) {
                    QByteArray &out = relay.waiting[1 - end];
                    // The socket may take only a part: of 10000 bytes with 4000 sent, 6000 wait
                    // for a later turn. MSG_NOSIGNAL turns a broken connection into an error
                    // instead of a signal that would end the test program.
                    const ssize_t sent =
                        ::send(relay.ends[end], out.constData(), out.size(), MSG_NOSIGNAL);
                    if (sent > 0)
                        out.remove(0, sent);
                    else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                        out.clear(); // that end is gone
                }
                // poll reports POLLHUP and POLLERR unasked; recv then tells whether there is data,
                // the end or an error.
                if (!relay.closed[end] && (events & (POLLIN | POLLHUP | POLLERR))) {
                    char buffer[16384];
                    const ssize_t got = ::recv(relay.ends[end], buffer, sizeof buffer, 0);
                    if (got > 0) {
                        relay.waiting[end].append(buffer, got);
                    } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                        relay.closed[end] = true;
                        ::shutdown(relay.ends[1 - end], SHUT_WR);
                    }
                }
            }
        }
    }
    // The relays' sockets are closed only here, so until the loop ends both stay open.
    for (const Relay &relay : relays) {
        ::close(relay.ends[0]);
        ::close(relay.ends[1]);
    }
}
