#include "serverhost.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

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
    qsizetype hostStart = 0;  // where the host stands in the database text
    qsizetype hostLength = 0; // with its brackets, if any
};

std::optional<ServerAddress> serverAddressOf(const QString &database)
{
    ServerAddress address;
    QString rest = database;
    if (const qsizetype scheme = rest.indexOf(u"://"_s); scheme >= 0) {
        address.hostStart = scheme + 3;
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
    address.hostLength = rest.size();
    if (rest.startsWith(u'[') && rest.endsWith(u']'))
        rest = rest.mid(1, rest.size() - 2);
    if (rest.isEmpty() || address.port.isEmpty())
        return std::nullopt;
    address.host = rest.toUtf8();
    return address;
}

std::mutex lookUpMutex;
ServerHost::LookUp currentLookUp = [](const char *host, const char *port, const addrinfo *hints,
                                      addrinfo **found) {
    return ::getaddrinfo(host, port, hints, found);
};

// One look-up of a host's name, shared by the thread that makes it and the one that waits.
struct LookUpRun
{
    QByteArray host;
    QByteArray port;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    int result = 0;
    addrinfo *found = nullptr;

    ~LookUpRun()
    {
        if (found)
            ::freeaddrinfo(found);
    }
};

// The look-up's run when it ended before giveUp() said so, none otherwise: the system's look-up
// has no time limit of its own (a silent name server keeps it for the resolver's time-outs), so it
// runs on a thread of its own, which the run keeps alive.
std::shared_ptr<LookUpRun> lookUpInTime(const ServerAddress &address,
                                        const std::function<bool()> &giveUp)
{
    auto run = std::make_shared<LookUpRun>();
    run->host = address.host;
    run->port = address.port;
    ServerHost::LookUp lookUp;
    {
        const std::lock_guard lock(lookUpMutex);
        lookUp = currentLookUp;
    }
    std::thread([run, lookUp = std::move(lookUp)] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        const int result = lookUp(run->host.constData(), run->port.constData(), &hints, &found);
        const std::lock_guard lock(run->mutex);
        run->result = result;
        run->found = found;
        run->done = true;
        run->finished.notify_all();
    }).detach();
    std::unique_lock lock(run->mutex);
    while (!run->done && !giveUp())
        run->finished.wait_for(lock, std::chrono::milliseconds(100));
    if (!run->done)
        return nullptr;
    return run;
}

// The database with its host named by the address.
QString databaseAt(const QString &database, const ServerAddress &address, const addrinfo &at)
{
    char numeric[NI_MAXHOST] = {};
    if (::getnameinfo(at.ai_addr, at.ai_addrlen, numeric, sizeof numeric, nullptr, 0,
                      NI_NUMERICHOST) != 0)
        return database;
    QString host = QString::fromLatin1(numeric);
    if (at.ai_family == AF_INET6)
        host = u'[' + host + u']';
    return QString(database).replace(address.hostStart, address.hostLength, host);
}

} // namespace

namespace ServerHost {

LookUp useLookUp(LookUp lookUp)
{
    const std::lock_guard lock(lookUpMutex);
    std::swap(currentLookUp, lookUp);
    return lookUp;
}

bool answers(const QString &database, const std::function<bool()> &giveUp, QString *reachedAs)
{
    if (reachedAs)
        *reachedAs = database;
    const std::optional<ServerAddress> address = serverAddressOf(database);
    if (!address)
        return true;
    const std::shared_ptr<LookUpRun> lookedUp = lookUpInTime(*address, giveUp);
    if (!lookedUp)
        return false; // the name server gave no answer in time
    // A name server that failed to answer (EAI_AGAIN) answered nothing; a name that does not
    // exist is the attempt's to tell.
    if (lookedUp->result == EAI_AGAIN)
        return false;
    if (lookedUp->result != 0)
        return true;
    for (const addrinfo *candidate = lookedUp->found; candidate; candidate = candidate->ai_next) {
        const int socket =
            ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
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
        if (answered) {
            if (reachedAs)
                *reachedAs = databaseAt(database, *address, *candidate);
            return true;
        }
        if (!failed)
            return false; // given up: nothing answered in time
    }
    // Every address failed at once (no route, the host unreachable): the attempt to attach
    // fails at once too, and says so.
    return true;
}

bool answersWithin(const QString &database, std::chrono::milliseconds limit, QString *reachedAs)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    return answers(
        database, [deadline] { return std::chrono::steady_clock::now() >= deadline; }, reachedAs);
}

} // namespace ServerHost
