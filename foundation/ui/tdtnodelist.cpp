#include "foundation/ui/tdtnodelist.h"

using namespace Qt::StringLiterals;

TDTNodeList::TDTNodeList() = default;

TDTNodeList::~TDTNodeList()
{
    Clear();
}

// The first position whose key is not less than the key, by halving.
int TDTNodeList::lowerBound(const QString &key) const
{
    int low = 0;
    int high = Count();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (QString::compare(m_items[size_t(middle)]->FKey, key, Qt::CaseSensitive) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int TDTNodeList::Search(const QString &key) const
{
    const int at = lowerBound(key);
    return at < Count() && m_items[size_t(at)]->FKey == key ? at : -1;
}

QTreeWidgetItem *TDTNodeList::NodeByID(const QString &key) const
{
    const TDTNodeItem *item = ItemByID(key);
    return item ? item->FNode : nullptr;
}

TDTNodeItem *TDTNodeList::ItemByID(const QString &key) const
{
    const int at = Search(key);
    return at >= 0 ? m_items[size_t(at)].get() : nullptr;
}

QTreeWidgetItem *TDTNodeList::GetNodes(int i) const
{
    return i >= 0 && i < Count() ? m_items[size_t(i)]->FNode : nullptr;
}

QString TDTNodeList::GetIDs(int i) const
{
    return i >= 0 && i < Count() ? m_items[size_t(i)]->FKey : QString();
}

TDTNodeItem *TDTNodeList::InsertItem(const QString &key, QTreeWidgetItem *node)
{
    const int at = lowerBound(key);
    if (at < Count() && m_items[size_t(at)]->FKey == key)
        throw TDTNodeListError(u"Duplicate list ID %1"_s.arg(key));
    auto item = std::make_unique<TDTNodeItem>(key, node);
    TDTNodeItem *result = item.get();
    m_items.insert(m_items.begin() + at, std::move(item));
    return result;
}

void TDTNodeList::DeleteItem(const QString &key)
{
    const int at = Search(key);
    if (at >= 0)
        m_items.erase(m_items.begin() + at);
}

void TDTNodeList::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
}
