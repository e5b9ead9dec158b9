#include "data/lists/listcounter.h"

#include "data/lists/listlocate.h"
#include "foundation/db/connection.h"

#include <QMetaObject>
#include <QObject>

using namespace Qt::StringLiterals;

namespace {

int countOf(Connection &db, const QString &sql, const QVariantMap &params)
{
    Cursor count = db.openCursor(sql, params);
    return count.next() ? count.value(0).toInt() : 0;
}

} // namespace

ListRowCounter::ListRowCounter(DataSet &list)
    : m_list(&list)
{
    list.addLink(this);
}

ListRowCounter::~ListRowCounter()
{
    joinWorker();
    if (m_list)
        m_list->removeLink(this);
}

void ListRowCounter::joinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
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
                                                int openedAt)
{
    Counts counts;
    counts.total = countOf(db, place.countSql, place.params);
    if (openedAt == 0 || !place.countBefore)
        return counts;
    QVariantMap params = place.params;
    params[u"LISTROWID"_s] = openedAt;
    Cursor holds = db.openCursor(place.holdsSql, params);
    if (!holds.next())
        return counts;
    QVariantList key;
    for (int column = 1; column < holds.columnCount(); ++column)
        key.append(holds.value(column));
    holds.close();
    const ListAroundStatements before = place.countBefore(key);
    QVariantMap countParams = place.params;
    for (auto it = before.params.cbegin(); it != before.params.cend(); ++it)
        countParams[it.key()] = it.value();
    counts.before = 0;
    for (const QString &statement : before.before)
        counts.before += countOf(db, statement, countParams);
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
    joinWorker();
    m_handover.reset();
    if (!m_list || !m_list->isActive() || place.countSql.isEmpty())
        return;
    auto handover = std::make_shared<Handover>();
    m_handover = handover;
    m_shown = std::move(shown);
    const std::weak_ptr<int> alive = m_alive;
    m_worker = std::thread([this, handover, alive, params, place, openedAt = m_openedAt,
                            receiver] {
        Counts counts;
        bool counted = false;
        try {
            Connection db;
            db.open(params);
            counts = countRows(db, place, openedAt);
            counted = true;
        } catch (...) {
            // Not counted: the counter keeps showing the rows read.
        }
        {
            const std::lock_guard lock(handover->mutex);
            handover->ready = counted;
            handover->counts = counts;
        }
        // Taken on the receiver's thread, if the counter and this count are still current.
        QMetaObject::invokeMethod(receiver, [this, handover, alive] {
            if (!alive.lock() || m_handover != handover)
                return;
            finishCount();
        }, Qt::QueuedConnection);
    });
}

bool ListRowCounter::finishCount()
{
    joinWorker();
    const std::shared_ptr<Handover> handover = std::exchange(m_handover, nullptr);
    if (!handover)
        return false;
    Counts counts;
    {
        const std::lock_guard lock(handover->mutex);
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
