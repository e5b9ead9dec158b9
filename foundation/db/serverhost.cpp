#include "serverhost.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Where a database on a server is reached over TCP: "host[/port]:path", "[ipv6][/port]:path" or
// "inet[4|6]://host[:port]/path". None for a local file or another protocol.
struct ServerAddress
{
    QByteArray host;
    QByteArray port = "3050";
};

std::optional<ServerAddress> serverAddressOf(const QString &database)
{
    ServerAddress address;
    QString rest = database;
    if (const qsizetype scheme = rest.indexOf(u"://"_s); scheme >= 0) {
        const QString protocol = rest.left(scheme).toLower();
        if (protocol != u"inet"_s && protocol != u"inet4"_s && protocol != u"inet6"_s)
            return std::nullopt;
        rest = rest.mid(scheme + 3).section(u'/', 0, 0); // "host[:port]"
        const qsizetype close = rest.startsWith(u'[') ? rest.indexOf(u']') : -1;
        const qsizetype colon = rest.indexOf(u':', std::max<qsizetype>(close, 0));
        if (colon > 0) {
            address.port = rest.mid(colon + 1).toUtf8();
            rest.truncate(colon);
        }
    } else {
        const qsizetype close = rest.startsWith(u'[') ? rest.indexOf(u']') : -1;
        const qsizetype colon = rest.indexOf(u':', std::max<qsizetype>(close, 0));
        // A drive letter ("C:") or a path without a host is a local file.
        if (colon <= 1 || rest.startsWith(u'/'))
            return std::nullopt;
        rest.truncate(colon); // "host[/port]"
        if (const qsizetype slash = rest.indexOf(u'/', std::max<qsizetype>(close, 0)); slash > 0) {
            address.port = rest.mid(slash + 1).toUtf8();
            rest.truncate(slash);
        }
    }
    if (rest.startsWith(u'[') && rest.endsWith(u']'))
        rest = rest.mid(1, rest.size() - 2);
    if (rest.isEmpty() || address.port.isEmpty())
        return std::nullopt;
    address.host = rest.toUtf8();
    return address;
}

} // namespace

namespace ServerHost {

bool answers(const QString &database, const std::function<bool()> &giveUp)
{
    const std::optional<ServerAddress> address = serverAddressOf(database);
    if (!address)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(address->host.constData(), address->port.constData(), &hints, &found) != 0)
        return true;
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
    for (const addrinfo *candidate = found; candidate; candidate = candidate->ai_next) {
        const int socket = ::socket(candidate->ai_family,
                                    candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                    candidate->ai_protocol);
        if (socket < 0)
            continue;
        bool answered = ::connect(socket, candidate->ai_addr, candidate->ai_addrlen) == 0;
        bool failed = !answered && errno != EINPROGRESS;
        while (!answered && !failed && !giveUp()) {
            pollfd waiting{socket, POLLOUT, 0};
            if (::poll(&waiting, 1, 100) > 0) {
                int error = 0;
                socklen_t length = sizeof error;
                ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length);
                answered = error == 0 || error == ECONNREFUSED || error == ECONNRESET;
                failed = !answered;
            }
        }
        ::close(socket);
        if (answered)
            return true;
        if (!failed)
            return false; // given up: nothing answered in time
    }
    // Every address failed at once (no route, the host unreachable): the attempt to attach
    // fails at once too, and says so.
    return true;
}

bool answersWithin(const QString &database, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    return answers(database, [deadline] { return std::chrono::steady_clock::now() >= deadline; });
}

} // namespace ServerHost
