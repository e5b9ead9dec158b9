#include "serverwatch.h"

#include "connection_p.h"
#include "dberror.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;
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

// Whether the server's host takes (or refuses) a TCP connection to its port before stop() says
// to give up. The client library's attempt to attach waits for the system's own time-outs (two
// minutes) when nothing answers, as on a cut network; this one is given up at once, and a later
// one sends its request afresh instead of waiting for a retry that the network dropped. An
// address that cannot be looked up counts as answered: the attempt to attach says why.
bool hostAnswers(const ServerAddress &address, const std::function<bool()> &stop)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(address.host.constData(), address.port.constData(), &hints, &found) != 0)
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
        while (!answered && !failed && !stop()) {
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

} // namespace

struct ServerWatch::State
{
    ConnectionParams params;
    Connection::Cutter watched;
    Timing timing;
    std::function<void()> changed;

    Connection own; // used by the asking thread only; cut off by the guard's through ownCutter
    Connection::Cutter ownCutter;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool asking = false;
    Clock::time_point askedAt;
    bool questionTimedOut = false; // the question now asked got no answer in time
    bool silent = false;
    bool attached = false; // the watch's own attachment stands, its last question answered
    quint64 lost = 0;

    std::optional<ServerAddress> address; // asked first while the watch is not attached

    std::thread asker;
    std::thread guard;
};

ServerWatch::ServerWatch(const ConnectionParams &params, Connection::Cutter watched, Timing timing,
                         std::function<void()> changed)
    : m_state(std::make_shared<State>())
{
    m_state->params = params;
    m_state->watched = std::move(watched);
    m_state->timing = timing;
    m_state->changed = std::move(changed);
    m_state->ownCutter = m_state->own.cutter();
    m_state->address = serverAddressOf(params.database);
    m_state->guard = std::thread([this] { guard(); });
    m_state->asker = std::thread([this] { ask(); });
}

ServerWatch::~ServerWatch()
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
    // A ping waiting for a server that hangs ends at once, and so does a look for its host that
    // gets no answer; an attempt to attach, made once the host answered, ends by its own time
    // limit.
    m_state->ownCutter.cut();
    m_state->asker.join();
    m_state->guard.join();
}

bool ServerWatch::silent() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->silent;
}

quint64 ServerWatch::lostAttachments() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->lost;
}

bool ServerWatch::attached() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->attached;
}

bool ServerWatch::asking() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->asking;
}

void ServerWatch::ask()
{
    State &state = *m_state;
    const auto connectTimeout = std::max(
        std::chrono::seconds(1), std::chrono::ceil<std::chrono::seconds>(state.timing.answerLimit));
    std::unique_lock lock(state.mutex);
    while (!state.stopping) {
        state.asking = true;
        state.askedAt = Clock::now();
        state.questionTimedOut = false;
        lock.unlock();
        state.wake.notify_all();

        bool succeeded = false;
        bool lostNow = false;
        // Not attached, the host is asked first: with no answer, no attempt to attach is made
        // that would wait on the network's own time-outs.
        const bool reachable = state.own.isOpen() || !state.address ||
                               hostAnswers(*state.address, [&state] {
                                   const std::lock_guard guard(state.mutex);
                                   return state.stopping || state.questionTimedOut;
                               });
        try {
            if (reachable) {
                if (!state.own.isOpen())
                    state.own.open(state.params, connectTimeout);
                state.own.ping();
                succeeded = true;
            }
        } catch (const DbError &e) {
            lostNow = state.own.isOpen() && e.isConnectionLost();
            state.own.close();
        } catch (const std::exception &) {
            state.own.close();
        }

        lock.lock();
        state.asking = false;
        const bool timedOut = state.questionTimedOut;
        const bool wasSilent = state.silent;
        const bool wasAttached = state.attached;
        // Refused or reset in time, the server (or its host) answered all the same; an attachment
        // that the guard cut off was not dropped by the server.
        lostNow = lostNow && !timedOut;
        if (lostNow)
            ++state.lost;
        state.silent = timedOut && !succeeded;
        state.attached = succeeded;
        const bool change = lostNow || state.silent != wasSilent || state.attached != wasAttached;
        lock.unlock();
        if (change && state.changed)
            state.changed();
        lock.lock();
        state.wake.wait_for(lock, state.timing.pingInterval, [&] { return state.stopping; });
    }
}

void ServerWatch::guard()
{
    State &state = *m_state;
    std::unique_lock lock(state.mutex);
    while (!state.stopping) {
        if (!state.asking || state.questionTimedOut) {
            state.wake.wait(lock);
            continue;
        }
        const Clock::time_point limit = state.askedAt + state.timing.answerLimit;
        if (Clock::now() < limit) {
            state.wake.wait_until(lock, limit);
            continue;
        }
        state.questionTimedOut = true;
        const bool change = !state.silent || state.attached;
        state.silent = true;
        state.attached = false;
        lock.unlock();
        // No answer in time: the program's attachment is useless as long as this lasts, and a call
        // waiting on it would wait on; the watch's own question is ended too.
        state.watched.cut();
        state.ownCutter.cut();
        if (change && state.changed)
            state.changed();
        lock.lock();
    }
}
