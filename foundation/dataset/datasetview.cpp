// The cursor's view of a dataset's rows: the sort order and its keys, the range, the filter, and
// the cursor's place in the view. The rows themselves are in datasetrowstore.cpp, their values
// in datasetvalues.cpp, the changes of shared rows in datasetrowchanges.cpp and the
// master-detail link in datasetmasterlink.cpp.

#include "foundation/dataset/datasetprivate.h"

#include "foundation/dataset/datasetsortkey.h"
#include "foundation/dataset/fieldvalue.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using DataSetSortKey::appendValue;
using DataSetSortKey::compareBytes;

namespace {

// Field values of one row for a filter expression.
class RowAccess : public FilterRow
{
public:
    RowAccess(DataSetPrivate &d, Row *row)
        : m_d(d)
        , m_row(row)
    {}
    const QVariant &value(int fieldIndex) const override
    {
        const FieldKind kind = m_d.fields[size_t(fieldIndex)]->kind();
        if (kind == FieldKind::Data || kind == FieldKind::Internal)
            return m_row->values()[size_t(fieldIndex)];
        m_computed = m_d.rowValue(m_row, fieldIndex);
        return m_computed;
    }

private:
    DataSetPrivate &m_d;
    Row *m_row;
    mutable QVariant m_computed;
};

} // namespace

void DataSetPrivate::resolveOrder()
{
    key.clear();
    linkParts = 0;
    if (master) {
        for (Field *field : fieldList(detailFields))
            key.push_back({field->index(), false, false});
        linkParts = key.size();
    }
    QString fieldsText = indexFieldNames;
    IndexOptions options;
    QString descending;
    if (!indexName.isEmpty()) {
        const auto found = std::find_if(indexes.begin(), indexes.end(), [&](const auto &index) {
            return index.name.compare(indexName, Qt::CaseInsensitive) == 0;
        });
        if (found == indexes.end())
            fail(u"no index named %1"_s.arg(indexName));
        fieldsText = found->fields;
        options = found->options;
        descending = found->descendingFields;
    }
    const std::vector<Field *> descendingList = fieldList(descending);
    for (Field *field : fieldList(fieldsText)) {
        const bool isDescending =
            options.testFlag(IndexOption::Descending) ||
            std::find(descendingList.begin(), descendingList.end(), field) != descendingList.end();
        key.push_back(
            {field->index(), isDescending, options.testFlag(IndexOption::CaseInsensitive)});
    }
}

void DataSetPrivate::bindFilter()
{
    filter.bind(*q, filterOptions.testFlag(FilterOption::CaseInsensitive));
}

// Keys and filters judge a row by its stored values, never by an edit in progress.
void DataSetPrivate::appendKey(std::string &out, Row *row, size_t partCount)
{
    const std::span<const QVariant> values = std::as_const(*row).values();
    for (size_t i = 0; i < partCount; ++i) {
        const KeyPart &part = key[i];
        const Field &field = *fields[size_t(part.field)];
        if (field.kind() == FieldKind::Data || field.kind() == FieldKind::Internal)
            appendValue(out, values[size_t(part.field)], field.type(), part.caseInsensitive,
                        part.descending);
        else
            appendValue(out, rowValue(row, part.field), field.type(), part.caseInsensitive,
                        part.descending);
    }
}

// Orders by key, then by place in load order, so equal keys keep the load order.
int DataSetPrivate::compareRows(const std::string &keyA, const Row *a, Row *b)
{
    if (!key.empty()) {
        scratchKey.clear();
        appendKey(scratchKey, b, key.size());
        const int result =
            compareBytes(keyA.data(), keyA.size(), scratchKey.data(), scratchKey.size());
        if (result != 0)
            return result;
    }
    return a->seq < b->seq ? -1 : (a->seq > b->seq ? 1 : 0);
}

void DataSetPrivate::rebuildSorted()
{
    sorted = store->natural;
    if (key.empty())
        return;
    // All keys go into one buffer and only small entries are sorted. An entry holds its key's
    // first 16 bytes, so most comparisons never touch the buffer; keys are prefix-free, so the
    // zero padding of short keys never decides.
    struct Entry
    {
        quint64 head[2];
        size_t offset;
        size_t size;
        size_t place; // in load order, for equal keys
        Row *row;
    };
    std::string keys;
    keys.reserve(sorted.size() * 24);
    std::vector<Entry> entries;
    entries.reserve(sorted.size());
    for (Row *row : sorted) {
        const size_t offset = keys.size();
        appendKey(keys, row, key.size());
        Entry entry{{0, 0}, offset, keys.size() - offset, entries.size(), row};
        for (size_t i = 0; i < 16 && i < entry.size; ++i)
            entry.head[i / 8] |= quint64(uchar(keys[offset + i])) << (56 - 8 * (i % 8));
        entries.push_back(entry);
    }
    const char *base = keys.data();
    std::sort(entries.begin(), entries.end(), [base](const Entry &a, const Entry &b) {
        if (a.head[0] != b.head[0])
            return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1])
            return a.head[1] < b.head[1];
        const int result = compareBytes(base + a.offset, a.size, base + b.offset, b.size);
        return result != 0 ? result < 0 : a.place < b.place;
    });
    for (size_t i = 0; i < entries.size(); ++i)
        sorted[i] = entries[i].row;
}

bool DataSetPrivate::inRange(Row *row)
{
    if (!master)
        return true;
    if (!hasMasterRow || masterKey.empty())
        return false;
    scratchKey.clear();
    appendKey(scratchKey, row, linkParts);
    return scratchKey == masterKey;
}

bool DataSetPrivate::passesFilter(Row *row)
{
    if (!filtered)
        return true;
    if (!filter.isEmpty() && !filter.matches(RowAccess(*this, row)))
        return false;
    if (q->onFilterRecord) {
        RecordContext judging;
        judging.row = row;
        judging.values = row->values();
        ContextGuard guard(*this, judging);
        return q->onFilterRecord(*q);
    }
    return true;
}

void DataSetPrivate::rebuildView()
{
    view.clear();
    auto begin = sorted.begin();
    auto end = sorted.end();
    if (master) {
        if (!hasMasterRow || masterKey.empty())
            return;
        // The key starts with the link fields, so the master's rows lie together.
        const auto linkCompare = [this](Row *row) {
            scratchKey.clear();
            appendKey(scratchKey, row, linkParts);
            return compareBytes(scratchKey.data(), scratchKey.size(), masterKey.data(),
                                masterKey.size());
        };
        begin = std::partition_point(sorted.begin(), sorted.end(),
                                     [&](Row *row) { return linkCompare(row) < 0; });
        end = std::partition_point(begin, sorted.end(),
                                   [&](Row *row) { return linkCompare(row) == 0; });
    }
    const bool filtering = filtered && (!filter.isEmpty() || q->onFilterRecord);
    if (!filtering) {
        view.assign(begin, end);
        return;
    }
    for (auto it = begin; it != end; ++it) {
        if (passesFilter(*it))
            view.push_back(*it);
    }
}

// Rebuilds the order and the view, keeping the cursor on keep when it is still shown. An unposted
// new row keeps its place and the cursor.
void DataSetPrivate::rebuild(Row *keep, int fallbackPosition)
{
    const int newRowAt = newRow ? indexInView(newRow.get()) : -1;
    rebuildSorted();
    rebuildView();
    if (newRowAt >= 0) {
        pos = std::min(newRowAt, int(view.size()));
        view.insert(view.begin() + pos, newRow.get());
        bof = eof = false;
        return;
    }
    const int at = keep ? indexInView(keep) : -1;
    placeCursor(at >= 0 ? at : fallbackPosition);
}

void DataSetPrivate::sortedInsert(Row *row)
{
    std::string rowKey;
    appendKey(rowKey, row, key.size());
    const auto at = std::partition_point(sorted.begin(), sorted.end(), [&](Row *other) {
        return compareRows(rowKey, row, other) > 0;
    });
    sorted.insert(at, row);
}

int DataSetPrivate::viewInsert(Row *row)
{
    if (!passes(row))
        return -1;
    std::string rowKey;
    appendKey(rowKey, row, key.size());
    const auto at = std::partition_point(
        view.begin(), view.end(), [&](Row *other) { return compareRows(rowKey, row, other) > 0; });
    return int(view.insert(at, row) - view.begin());
}

int DataSetPrivate::indexInView(const Row *row) const
{
    // Mostly the current row is asked for (the new row when it is posted): found at once, a
    // table filled row by row does not search its whole view for every row it posts.
    if (pos >= 0 && size_t(pos) < view.size() && view[size_t(pos)] == row)
        return pos;
    const auto found = std::find(view.begin(), view.end(), row);
    return found == view.end() ? -1 : int(found - view.begin());
}

void DataSetPrivate::placeCursor(int position)
{
    if (view.empty()) {
        pos = -1;
        bof = eof = true;
        return;
    }
    pos = std::clamp(position, 0, int(view.size()) - 1);
    bof = eof = false;
}
