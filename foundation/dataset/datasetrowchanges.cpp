// The changes of rows shared between a dataset and its clones: a row added, changed, removed or
// the whole store replaced reaches the view of every cursor on the store.

#include "foundation/dataset/datasetprivate.h"

#include <algorithm>

namespace {

// Takes an unposted new row out of a cursor's view while the shared rows change under it, and
// puts it back at the same place.
class NewRowAside
{
public:
    explicit NewRowAside(DataSetPrivate &d)
        : m_d(d)
        , m_at(d.newRow ? d.indexInView(d.newRow.get()) : -1)
    {
        if (m_at >= 0)
            d.view.erase(d.view.begin() + m_at);
    }
    ~NewRowAside()
    {
        if (m_at < 0)
            return;
        const int at = std::min(m_at, int(m_d.view.size()));
        m_d.view.insert(m_d.view.begin() + at, m_d.newRow.get());
        m_d.pos = at;
        m_d.bof = m_d.eof = false;
    }
    NewRowAside(const NewRowAside &) = delete;
    NewRowAside &operator=(const NewRowAside &) = delete;

private:
    DataSetPrivate &m_d;
    int m_at;
};

} // namespace

void DataSetPrivate::rowAdded(Row *row)
{
    NewRowAside aside(*this);
    const bool hadRow = currentRow() != nullptr;
    const int before = pos;
    sortedInsert(row);
    placedAt = viewInsert(row);
    placeCursor(!hadRow ? 0 : (placedAt >= 0 && placedAt <= before ? before + 1 : before));
}

void DataSetPrivate::rowChanged(Row *row)
{
    NewRowAside aside(*this);
    Row *current = currentRow();
    int before = pos;
    const int oldAt = indexInView(row);
    const auto inSorted = std::find(sorted.begin(), sorted.end(), row);
    if (inSorted != sorted.end())
        sorted.erase(inSorted);
    if (oldAt >= 0) {
        view.erase(view.begin() + oldAt);
        if (oldAt < before)
            --before;
    }
    sortedInsert(row);
    placedAt = viewInsert(row);
    if (current == row)
        placeCursor(placedAt >= 0 ? placedAt : oldAt);
    else if (current)
        placeCursor(placedAt >= 0 && placedAt <= before ? before + 1 : before);
    else
        placeCursor(0);
}

void DataSetPrivate::rowRemoved(Row *row)
{
    if (row == editRow) {
        editRow = nullptr;
        buffer.clear();
        state = DataSetState::Browse;
        notifyLinks([](DataLink *link) { link->editingChanged(DataSetState::Browse); });
    }
    if (row == rowBeforeInsert)
        rowBeforeInsert = nullptr;
    if (row == insertBefore)
        insertBefore = nullptr;
    NewRowAside aside(*this);
    Row *current = currentRow();
    const int oldAt = indexInView(row);
    const auto inSorted = std::find(sorted.begin(), sorted.end(), row);
    if (inSorted != sorted.end())
        sorted.erase(inSorted);
    if (oldAt >= 0)
        view.erase(view.begin() + oldAt);
    const int at = current && current != row ? indexInView(current) : -1;
    placeCursor(at >= 0 ? at : (oldAt >= 0 ? oldAt : pos));
}

// The rows are about to go: an edit of one of them goes too.
void DataSetPrivate::rowsReplaced()
{
    const bool wasEditing = state == DataSetState::Edit || state == DataSetState::Insert;
    newRow.reset();
    editRow = nullptr;
    buffer.clear();
    assigned.clear();
    modified = false;
    insertBefore = rowBeforeInsert = nullptr;
    if (wasEditing) {
        state = DataSetState::Browse;
        notifyLinks([](DataLink *link) { link->editingChanged(DataSetState::Browse); });
    }
    sorted.clear();
    view.clear();
    pos = -1;
}

// Tells every cursor over the shared rows, this one first; the others' links learn of it too.
void DataSetPrivate::forEachCursor(void (DataSetPrivate::*change)(Row *), Row *row)
{
    (this->*change)(row);
    const std::vector<DataSetPrivate *> cursors = store->cursors;
    for (DataSetPrivate *cursor : cursors) {
        if (cursor == this)
            continue;
        (cursor->*change)(row);
        cursor->notifyLinks([](DataLink *link) { link->dataSetChanged(); });
        cursor->notifyDetails();
    }
}
