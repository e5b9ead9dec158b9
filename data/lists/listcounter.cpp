#include "data/lists/listcounter.h"

#include "data/lists/listlocate.h"
#include "foundation/db/connection.h"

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
    if (m_list)
        m_list->removeLink(this);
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

bool ListRowCounter::count(Connection &db, const ListRowPlace &place)
{
    if (!m_list || !m_list->isActive() || place.countSql.isEmpty())
        return false;
    m_total = countOf(db, place.countSql, place.params);
    if (m_openedAt == 0 || m_openedAtRow < 0 || !place.countBefore)
        return true;
    QVariantMap params = place.params;
    params[u"LISTROWID"_s] = m_openedAt;
    Cursor holds = db.openCursor(place.holdsSql, params);
    if (!holds.next())
        return true;
    QVariantList key;
    for (int column = 1; column < holds.columnCount(); ++column)
        key.append(holds.value(column));
    holds.close();
    const ListAroundStatements counts = place.countBefore(key);
    QVariantMap countParams = place.params;
    for (auto it = counts.params.cbegin(); it != counts.params.cend(); ++it)
        countParams[it.key()] = it.value();
    int before = 0;
    for (const QString &statement : counts.before)
        before += countOf(db, statement, countParams);
    m_unreadBefore = before - m_openedAtRow - m_prepended;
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
