#include "data/lists/listcounter.h"

#include "data/lists/listlocate.h"
#include "foundation/db/connection.h"

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

int countOf(Connection &db, const QString &sql, const QVariantMap &params)
{
    Cursor count = db.openCursor(sql, params);
    return count.next() ? count.value(0).toInt() : 0;
}

// The counts under way on threads of their own, abandoned ones among them: the process waits for
// them only as it ends (cancelled, they end at once), so that no count still runs in the database
// library as it goes.
class RunningCounts
{
public:
    ~RunningCounts() { waitForAll(); }
    void started()
    {
        const std::lock_guard lock(m_mutex);
        ++m_running;
    }
    void ended()
    {
        const std::lock_guard lock(m_mutex);
        --m_running;
        m_ended.notify_all();
    }
    void waitForAll()
    {
        std::unique_lock lock(m_mutex);
        m_ended.wait(lock, [this] { return m_running == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_running = 0;
};

RunningCounts &runningCounts()
{
    static RunningCounts counts;
    return counts;
}

} // namespace

struct ListRowCounter::Handover
{
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;  // the count's thread has handed over
    bool ready = false; // counted
    Counts counts;
    // No longer wanted: the counts are not taken, nor handed to the receiver.
    std::atomic<bool> dropped = false;
    // The count's attachment, while it counts: the statement under way is cancelled by it.
    std::optional<Connection::Cutter> cutter;
};

ListRowCounter::ListRowCounter(DataSet &list)
    : m_list(&list)
{
    list.addLink(this);
}

ListRowCounter::~ListRowCounter()
{
    abandonCount();
    if (m_list)
        m_list->removeLink(this);
}

void ListRowCounter::abandonCount()
{
    const std::shared_ptr<Handover> handover = std::exchange(m_handover, nullptr);
    if (!handover)
        return;
    const std::lock_guard lock(handover->mutex);
    handover->dropped = true;
    if (handover->cutter)
        handover->cutter->cancel();
}

void ListRowCounter::waitForAbandonedCounts()
{
    runningCounts().waitForAll();
}

void ListRowCounter::opened(int id)
{
    m_total = -1;
    m_unreadBefore = -1;
    m_prepended = 0;
    const bool current = id != 0 && m_list && m_list->isActive() && !m_list->isEmpty() &&
                         m_list->fieldByName(u"ID"_s).asInteger() == id;
    m_openedAt = current ? id : 0;
    m_openedAtRow = current ? m_list->recNo() - 1 : -1;
}

ListRowCounter::Counts ListRowCounter::countRows(Connection &db, const ListRowPlace &place,
                                                int openedAt,
                                                const std::function<bool()> &wanted)
{
    Counts counts;
    if (openedAt != 0 && place.countBefore) {
        QVariantMap params = place.params;
        params[u"LISTROWID"_s] = openedAt;
        Cursor holds = db.openCursor(place.holdsSql, params);
        if (holds.next()) {
            const QVariantList key = listRowKey(holds);
            holds.close();
            if (!wanted())
                return counts;
            // One pass: the rows before the row's place and all of them.
            const ListAroundStatements before = place.countBefore(key);
            QVariantMap countParams = place.params;
            for (auto it = before.params.cbegin(); it != before.params.cend(); ++it)
                countParams[it.key()] = it.value();
            if (!before.before.isEmpty()) {
                Cursor count = db.openCursor(before.before.first(), countParams);
                if (count.next()) {
                    counts.before = count.value(0).toInt();
                    counts.total = count.value(1).toInt();
                }
                return counts;
            }
        }
    }
    if (wanted())
        counts.total = countOf(db, place.countSql, place.params);
    return counts;
}

void ListRowCounter::take(const Counts &counts)
{
    m_total = counts.total;
    if (counts.before >= 0 && m_openedAt != 0 && m_openedAtRow >= 0)
        m_unreadBefore = counts.before - m_openedAtRow - m_prepended;
}

void ListRowCounter::countInBackground(const ConnectionParams &params, const ListRowPlace &place,
                                       QObject *receiver, std::function<void()> shown)
{
    abandonCount();
    if (!m_list || !m_list->isActive() || place.countSql.isEmpty())
        return;
    auto handover = std::make_shared<Handover>();
    m_handover = handover;
    m_shown = std::move(shown);
    const std::weak_ptr<int> alive = m_alive;
    runningCounts().started();
    // The thread touches neither the counter nor the receiver: a count abandoned goes on ending
    // on its own attachment after both are gone.
    auto count = std::make_unique<std::function<void()>>([this, handover, alive, params, place,
                                                         openedAt = m_openedAt, receiver] {
        Counts counts;
        bool counted = false;
        try {
            Connection db;
            db.open(params);
            {
                const std::lock_guard lock(handover->mutex);
                if (!handover->dropped)
                    handover->cutter = db.cutter();
            }
            const auto wanted = [&handover] { return !handover->dropped; };
            if (wanted()) {
                counts = countRows(db, place, openedAt, wanted);
                counted = wanted();
            }
        } catch (...) {
            // Not counted (or cancelled): the counter keeps showing the rows read.
        }
        {
            const std::lock_guard lock(handover->mutex);
            handover->cutter.reset();
            handover->ready = counted;
            handover->counts = counts;
            handover->done = true;
            // Taken on the receiver's thread, if the counter and this count are still current.
            // Handed over under the lock: a counter dropping the count (before the receiver
            // goes) is sure no call reaches the receiver after it.
            if (!handover->dropped)
                QMetaObject::invokeMethod(receiver, [this, handover, alive] {
                    if (!alive.lock() || m_handover != handover)
                        return;
                    finishCount();
                }, Qt::QueuedConnection);
        }
        handover->ended.notify_all();
    });
    std::thread([count = std::move(count)]() mutable {
        (*count)();
        // Its copies go before the process, waiting for the counts to end, may go on ending.
        count.reset();
        runningCounts().ended();
    }).detach();
}

bool ListRowCounter::finishCount()
{
    const std::shared_ptr<Handover> handover = std::exchange(m_handover, nullptr);
    if (!handover)
        return false;
    Counts counts;
    {
        std::unique_lock lock(handover->mutex);
        handover->ended.wait(lock, [&handover] { return handover->done; });
        if (!handover->ready)
            return false;
        counts = handover->counts;
    }
    take(counts);
    if (m_shown)
        m_shown();
    return true;
}

QString ListRowCounter::text() const
{
    const DataSet *list = m_list;
    if (!list || !list->isActive() || list->isEmpty())
        return u"# 0 / 0"_s;
    if (!list->canFetchMore())
        return u"# %1 / %2"_s.arg(list->recordCount()).arg(list->recNo());
    int unreadBefore = -1;
    if (m_total >= 0) {
        if (!list->rowsWaitBefore())
            unreadBefore = 0;
        else if (!list->rowsWaitAfter())
            unreadBefore = m_total - list->fetchedRecordCount();
        else
            unreadBefore = m_unreadBefore;
    }
    if (unreadBefore < 0)
        return u"# %1+ / %2"_s.arg(list->fetchedRecordCount()).arg(list->recNo());
    return u"# %1 / %2"_s.arg(m_total).arg(unreadBefore + list->recNo());
}

void ListRowCounter::activeChanged(bool active)
{
    if (!active) {
        m_total = -1;
        m_openedAt = 0;
        m_openedAtRow = -1;
        m_unreadBefore = -1;
    }
}

void ListRowCounter::dataSetChanged()
{
    // Read again (Last reading the last rows, a filter, an order): the rows before the first
    // one read are known again only when none wait at one end.
    m_openedAt = 0;
    m_openedAtRow = -1;
    m_unreadBefore = -1;
}

void ListRowCounter::rowsPrepended(int count)
{
    m_prepended += count;
    if (m_unreadBefore >= 0)
        m_unreadBefore -= count;
}
