/*
 * Fills the queue of a loopback listener that nothing accepts from, until a further connection
 * stays unanswered. The constructor does all the work; the listener and the filling connections
 * stay open until the destructor, since a closed listener would refuse instead of staying silent.
 */
#include "unansweringport.h"

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

UnansweringPort::UnansweringPort()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(m_listener, 0) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    // Connections fill the queue until one is left waiting for an answer.
    for (int attempt = 0; attempt < 8 && !m_full; ++attempt) {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        m_fillers.push_back(socket);
        if (::connect(socket, reinterpret_cast<sockaddr *>(&address), length) == 0 ||
            errno != EINPROGRESS)
            continue;
        pollfd waiting{socket, POLLOUT, 0};
        // A socket still not writable after 500 ms has had no answer to its handshake, so poll
        // returning 0 marks the queue as full.
        m_full = ::poll(&waiting, 1, 500) == 0;
    }
}

UnansweringPort::~UnansweringPort()
{
    for (const int socket : m_fillers)
        ::close(socket);
    if (m_listener >= 0)
        ::close(m_listener);
}
