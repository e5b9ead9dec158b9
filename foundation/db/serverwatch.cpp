#include "serverwatch.h"

#include "connection_p.h"
#include "dberror.h"
#include "serverhost.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>


using Clock = std::chrono::steady_clock;


struct ServerWatch::State
{
    ConnectionParams params;
    Connection::Cutter watched;
    Timing timing;
    std::function<void()> changed;
    std::function<void(Connection &)> answered;

    Connection own; // used by the asking thread only; cut off by the guard's through ownCutter
    Connection::Cutter ownCutter;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    bool asking = false;
    bool attaching = false; // the question attaches first (or looks for the host)
    Clock::time_point askedAt;
    bool questionTimedOut = false; // the question now asked got no answer in time
    bool silent = false;
    bool attached = false; // the watch's own attachment stands, its last question answered
    quint64 lost = 0;
    quint64 reattached = 0;

    std::thread asker;
    std::thread guard;
};

ServerWatch::ServerWatch(const ConnectionParams &params, Connection::Cutter watched, Timing timing,
                         std::function<void()> changed,
                         std::function<void(Connection &)> answered)
    : m_state(std::make_shared<State>())
{
    m_state->params = params;
    m_state->watched = std::move(watched);
    m_state->timing = timing;
    m_state->changed = std::move(changed);
    m_state->answered = std::move(answered);
    m_state->ownCutter = m_state->own.cutter();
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

quint64 ServerWatch::reattachments() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->reattached;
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
    bool lastFailed = false;
    std::unique_lock lock(state.mutex);
    while (!state.stopping) {
        state.asking = true;
        state.attaching = !state.own.isOpen();
        state.askedAt = Clock::now();
        state.questionTimedOut = false;
        lock.unlock();
        state.wake.notify_all();

        bool succeeded = false;
        bool lostNow = false;
        bool reattachedNow = false;
        // Not attached, the host is asked first: with no answer, no attempt to attach is made
        // that would wait on the network's own time-outs.
        const bool reachable = state.own.isOpen() ||
                               ServerHost::answers(state.params.database, [&state] {
                                   const std::lock_guard guard(state.mutex);
                                   return state.stopping || state.questionTimedOut;
                               });
        try {
            if (reachable) {
                if (!state.own.isOpen()) {
                    state.own.open(state.params, connectTimeout);
                    reattachedNow = lastFailed;
                }
                state.own.ping();
                if (state.answered) {
                    try {
                        state.answered(state.own);
                    } catch (const DbError &e) {
                        if (e.isConnectionLost())
                            throw;
                    }
                }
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
        reattachedNow = reattachedNow && succeeded;
        if (reattachedNow)
            ++state.reattached;
        lastFailed = !succeeded;
        state.silent = timedOut && !succeeded;
        state.attached = succeeded;
        const bool change =
            lostNow || reattachedNow || state.silent != wasSilent || state.attached != wasAttached;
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
    // The guard looks at the question at least every Step. A look that comes later than due by
    // more than Slack shows a machine too busy to run the program meanwhile (or one that stood
    // still): the question had no time either, and its limit moves on by as much. A busy
    // workstation does not take a live server for a silent one.
    constexpr auto Step = std::chrono::milliseconds(250);
    constexpr auto Slack = std::chrono::milliseconds(250);
    Clock::time_point timed;              // the question timed (its askedAt)
    Clock::duration starved{};            // the time it was kept from running
    std::optional<Clock::time_point> due; // when the guard's last wait should have ended
    std::unique_lock lock(state.mutex);
    while (!state.stopping) {
        if (!state.asking || state.questionTimedOut) {
            due.reset();
            state.wake.wait(lock);
            continue;
        }
        const Clock::time_point now = Clock::now();
        if (state.askedAt != timed) {
            timed = state.askedAt;
            starved = {};
            due.reset();
        }
        if (due && now > *due + Slack)
            starved += now - *due;
        // Attaching takes more than a question on an attachment (the login, the database
        // opened on the server): it is given the limit twice.
        const Clock::time_point limit =
            timed + state.timing.answerLimit +
            (state.attaching ? state.timing.answerLimit : Clock::duration{}) + starved;
        if (now < limit) {
            due = std::min(limit, now + Step);
            state.wake.wait_until(lock, *due);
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
