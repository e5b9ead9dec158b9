// The rows behind a dataset and the cursor's view of them: sort keys, range, filter, the shared
// store, field values of any row, and the master-detail link.

#include "foundation/dataset/datasetprivate.h"

#include "foundation/dataset/fieldvalue.h"
#include "foundation/dataset/hungariancollation.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Row ids are unique across every dataset and every load.
std::atomic<quint64> s_nextRowId{1};

constexpr quint64 SeqStep = quint64(1) << 20;

int compareBytes(const char *a, size_t aSize, const char *b, size_t bSize)
{
    const int result = std::memcmp(a, b, std::min(aSize, bSize));
    if (result != 0)
        return result;
    return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
}

void appendBigEndian(std::string &key, quint64 value)
{
    char bytes[8];
    for (int i = 7; i >= 0; --i) {
        bytes[i] = char(value & 0xff);
        value >>= 8;
    }
    key.append(bytes, 8);
}

void appendInteger(std::string &key, qint64 value)
{
    appendBigEndian(key, quint64(value) ^ (quint64(1) << 63));
}

void appendDouble(std::string &key, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Negative numbers reversed, positive ones above them.
    bits = (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
    appendBigEndian(key, bits);
}

// Appends one value so that keys compare as the values do: null first, then by type. Each
// value's bytes are prefix-free, so the values of several fields can follow one another.
void appendValue(std::string &key, const QVariant &value, FieldType type, bool caseInsensitive,
                 bool descending)
{
    const size_t start = key.size();
    if (FieldValue::isNull(value)) {
        key.push_back(char(0x01));
    } else {
        key.push_back(char(0x02));
        switch (type) {
        case FieldType::String:
        case FieldType::Memo:
            if (value.typeId() == QMetaType::QString)
                HungarianCollation::appendSortKey(
                    key, *static_cast<const QString *>(value.constData()), caseInsensitive);
            else
                HungarianCollation::appendSortKey(key, value.toString(), caseInsensitive);
            break;
        case FieldType::Integer:
        case FieldType::SmallInt:
            appendInteger(key, value.typeId() == QMetaType::Int
                                   ? *static_cast<const int *>(value.constData())
                                   : value.toLongLong());
            break;
        case FieldType::LargeInt:
            appendInteger(key, value.toLongLong());
            break;
        case FieldType::Float:
        case FieldType::Bcd:
            appendDouble(key, value.toDouble());
            break;
        case FieldType::Boolean:
            key.push_back(value.toBool() ? char(0x03) : char(0x02));
            break;
        case FieldType::Date:
            appendInteger(key, value.toDate().toJulianDay());
            break;
        case FieldType::Time:
            appendInteger(key, value.toTime().msecsSinceStartOfDay());
            break;
        case FieldType::DateTime: {
            const QDateTime dateTime = value.toDateTime();
            appendInteger(key, dateTime.date().toJulianDay() * 86400000 +
                                   dateTime.time().msecsSinceStartOfDay());
            break;
        }
        case FieldType::Blob:
            break; // blobs do not sort
        }
    }
    if (descending) {
        for (size_t i = start; i < key.size(); ++i)
            key[i] = char(~uchar(key[i]));
    }
}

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

// Points the dataset's field reads at another record for the lifetime of the guard.
class ContextGuard
{
public:
    ContextGuard(DataSetPrivate &d, RecordContext &context)
        : m_d(d)
        , m_previous(d.context)
    {
        d.context = &context;
    }
    ~ContextGuard() { m_d.context = m_previous; }
    ContextGuard(const ContextGuard &) = delete;
    ContextGuard &operator=(const ContextGuard &) = delete;

private:
    DataSetPrivate &m_d;
    RecordContext *m_previous;
};

} // namespace

Row *Row::construct(void *block, size_t count)
{
    Row *row = new (block) Row();
    row->m_count = quint32(count);
    std::uninitialized_value_construct_n(row->first(), count);
    return row;
}

void Row::destroy()
{
    std::destroy_n(first(), m_count);
    this->~Row();
}

void Row::Free::operator()(Row *row) const
{
    row->destroy();
    ::operator delete(static_cast<void *>(row));
}

std::unique_ptr<Row, Row::Free> Row::create(size_t count)
{
    void *block = ::operator new(bytesFor(count));
    return std::unique_ptr<Row, Free>(construct(block, count));
}

RowStore::~RowStore()
{
    releaseStorage();
}

Row *RowStore::allocate(size_t count)
{
    const size_t bytes = Row::bytesFor(count);
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < bytes) {
        // From 16 rows, doubling up to about a megabyte (or one row when rows are larger).
        const size_t previous = m_blocks.empty() ? 16 * bytes : m_blocks.back().size * 2;
        const size_t size = std::max(bytes, std::min<size_t>(previous, size_t(1) << 20));
        m_blocks.push_back(Block{std::make_unique_for_overwrite<char[]>(size), size, 0});
    }
    Block &block = m_blocks.back();
    Row *row = Row::construct(block.bytes.get() + block.used, count);
    block.used += bytes;
    return row;
}

void RowStore::releaseStorage()
{
    for (Block &block : m_blocks) {
        size_t offset = 0;
        while (offset < block.used) {
            Row *row = std::launder(reinterpret_cast<Row *>(block.bytes.get() + offset));
            offset += Row::bytesFor(row->values().size());
            row->destroy();
        }
    }
    m_blocks.clear();
}

Row *RowStore::addRow(std::span<QVariant> values, quint64 seq)
{
    Row *row = allocate(values.size());
    std::move(values.begin(), values.end(), row->values().begin());
    row->id = s_nextRowId++;
    row->seq = seq;
    row->loadPosition = m_nextLoadPosition++;
    m_byId.push_back(row);
    if (natural.empty() || natural.back()->seq < seq) {
        natural.push_back(row); // loading: always at the end
        return row;
    }
    const auto at = std::upper_bound(natural.begin(), natural.end(), seq,
                                     [](quint64 s, const Row *r) { return s < r->seq; });
    natural.insert(at, row);
    return row;
}

Row *RowStore::appendLoadedRow(std::span<QVariant> values)
{
    return addRow(values, natural.empty() ? SeqStep : natural.back()->seq + SeqStep);
}

// The row's place in storage stays taken until the next load; only its values are freed.
void RowStore::removeRow(Row *row)
{
    const auto inNatural = std::lower_bound(natural.begin(), natural.end(), row->seq,
                                            [](const Row *r, quint64 s) { return r->seq < s; });
    if (inNatural != natural.end() && *inNatural == row)
        natural.erase(inNatural);
    const auto byId = std::lower_bound(m_byId.begin(), m_byId.end(), row->id,
                                       [](const Row *r, quint64 id) { return r->id < id; });
    if (byId != m_byId.end() && *byId == row)
        m_byId.erase(byId);
    for (QVariant &value : row->values())
        value = QVariant();
}

void RowStore::clear()
{
    natural.clear();
    m_byId.clear();
    releaseStorage();
    m_nextLoadPosition = 0;
    firstId = s_nextRowId;
}

void RowStore::reshape(
    size_t count, const std::function<void(std::span<QVariant> from, std::span<QVariant> to)> &fill)
{
    std::vector<Block> old = std::move(m_blocks);
    m_blocks.clear();
    for (Row *&row : natural) {
        Row *moved = allocate(count);
        moved->id = row->id;
        moved->seq = row->seq;
        moved->loadPosition = row->loadPosition;
        fill(row->values(), moved->values());
        row = moved;
    }
    m_byId = natural;
    std::sort(m_byId.begin(), m_byId.end(),
              [](const Row *a, const Row *b) { return a->id < b->id; });
    std::swap(old, m_blocks);
    releaseStorage();
    m_blocks = std::move(old);
}

Row *RowStore::findById(quint64 id) const
{
    const auto found =
        std::lower_bound(m_byId.begin(), m_byId.end(), id,
                         [](const Row *r, quint64 wanted) { return r->id < wanted; });
    return found != m_byId.end() && (*found)->id == id ? *found : nullptr;
}

Row *RowStore::findByLoadPosition(int loadPosition) const
{
    for (Row *row : m_byId) {
        if (row->loadPosition == loadPosition)
            return row;
    }
    return nullptr;
}

quint64 RowStore::seqBefore(const Row *next)
{
    if (!next || natural.empty())
        return natural.empty() ? SeqStep : natural.back()->seq + SeqStep;
    auto at = std::lower_bound(natural.begin(), natural.end(), next->seq,
                               [](const Row *r, quint64 s) { return r->seq < s; });
    const quint64 previous = at == natural.begin() ? 0 : (*(at - 1))->seq;
    if (next->seq - previous < 2) {
        renumber();
        return seqBefore(next);
    }
    return previous + (next->seq - previous) / 2;
}

void RowStore::renumber()
{
    quint64 seq = 0;
    for (Row *row : natural)
        row->seq = (seq += SeqStep);
}

std::span<QVariant> DataSetPrivate::currentValues()
{
    if (context)
        return context->values;
    checkActive();
    switch (state) {
    case DataSetState::Insert:
        return newRow->values();
    case DataSetState::Edit:
        return buffer;
    default:
        return pos >= 0 && pos < int(view.size()) ? view[size_t(pos)]->values()
                                                  : std::span<QVariant>();
    }
}

std::span<QVariant> DataSetPrivate::valuesOf(Row *row)
{
    if (state == DataSetState::Edit && row == editRow)
        return buffer;
    return row->values();
}

QVariant DataSetPrivate::readField(const Field &field)
{
    const std::span<QVariant> values = currentValues();
    const size_t index = size_t(field.index());
    if (index >= values.size())
        return QVariant();
    switch (field.kind()) {
    case FieldKind::Data:
    case FieldKind::Internal:
        return values[index];
    case FieldKind::Calculated:
        if (context && context->calculating)
            return context->calculated[index];
        return calculatedValue(context ? context->row : currentRow(), values, field.index());
    case FieldKind::Lookup:
        return lookupValue(field, context ? context->row : currentRow(), values);
    }
    return QVariant();
}

QVariant DataSetPrivate::rowValue(Row *row, int fieldIndex)
{
    const Field &field = *fields[size_t(fieldIndex)];
    const std::span<QVariant> values = valuesOf(row);
    switch (field.kind()) {
    case FieldKind::Data:
    case FieldKind::Internal:
        return values[size_t(fieldIndex)];
    case FieldKind::Calculated:
        return calculatedValue(row, values, fieldIndex);
    case FieldKind::Lookup:
        return lookupValue(field, row, values);
    }
    return QVariant();
}

// Calculated values are computed on every read: the handlers may read state outside the row.
QVariant DataSetPrivate::calculatedValue(Row *row, std::span<QVariant> values, int fieldIndex)
{
    if (!q->onCalcFields)
        return QVariant();
    RecordContext calculation;
    calculation.row = row;
    calculation.values = values;
    calculation.calculating = true;
    calculation.calculated.resize(fields.size());
    {
        ContextGuard guard(*this, calculation);
        q->onCalcFields(*q);
    }
    return calculation.calculated[size_t(fieldIndex)];
}

QVariant DataSetPrivate::lookupValue(const Field &field, Row *row, std::span<QVariant> values)
{
    DataSet *lookup = field.m_lookupDataSet;
    if (!lookup || !lookup->isActive())
        return QVariant();
    RecordContext reading;
    reading.row = row;
    reading.values = values;
    QVariantList keyValues;
    {
        ContextGuard guard(*this, reading);
        for (Field *keyField : fieldList(field.m_keyFields))
            keyValues.append(keyField->value());
    }
    DataSetPrivate &other = *lookup->d;
    const std::vector<Field *> lookupKeys = other.fieldList(field.m_lookupKeyFields);
    if (lookupKeys.size() != size_t(keyValues.size()))
        fail(u"the look-up field %1 has %2 key fields for %3 look-up fields"_s.arg(
            field.name(), QString::number(keyValues.size()), QString::number(lookupKeys.size())));
    const Field &result = lookup->fieldByName(field.m_lookupResultField);
    for (Row *candidate : other.view) {
        if (candidate == other.newRow.get())
            continue;
        bool same = true;
        for (size_t i = 0; i < lookupKeys.size() && same; ++i)
            same = FieldValue::equal(other.rowValue(candidate, lookupKeys[i]->index()),
                                     keyValues[qsizetype(i)]);
        if (same) {
            QVariant value = other.rowValue(candidate, result.index());
            return FieldValue::convert(value, field.type(), field.size());
        }
    }
    return QVariant();
}

QString DataSetPrivate::displayTextOf(Row *row, const Field &field)
{
    RecordContext painting;
    painting.row = row;
    painting.values = valuesOf(row);
    ContextGuard guard(*this, painting);
    return field.displayText();
}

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

QVariantList DataSetPrivate::masterLinkValues(bool *hasRow) const
{
    QVariantList values;
    *hasRow = false;
    if (!master || !master->isActive())
        return values;
    DataSetPrivate &m = *master->d;
    if (!m.currentRow())
        return values;
    *hasRow = true;
    for (Field *field : m.fieldList(masterFields))
        values.append(field->value());
    return values;
}

void DataSetPrivate::setMasterValues(bool hasRow, const QVariantList &values)
{
    hasMasterRow = hasRow;
    masterValues = values;
    masterKey.clear();
    if (!hasRow)
        return;
    const std::vector<Field *> linkFields = fieldList(detailFields);
    if (linkFields.size() != size_t(values.size()))
        fail(u"%1 master fields for %2 detail fields"_s.arg(values.size()).arg(linkFields.size()));
    for (size_t i = 0; i < linkFields.size(); ++i) {
        const QVariant &value = values[qsizetype(i)];
        if (FieldValue::isNull(value)) {
            masterKey.clear(); // a null link value matches no row
            return;
        }
        appendValue(masterKey, FieldValue::convert(value, linkFields[i]->type()),
                    linkFields[i]->type(), false, false);
    }
}

// Follows the master's current row: a new range (or a new fetch) and the cursor on its first row.
void DataSetPrivate::masterChanged(bool force)
{
    if (state == DataSetState::Inactive)
        return;
    bool hasRow = false;
    const QVariantList values = masterLinkValues(&hasRow);
    if (!force && hasRow == hasMasterRow && values.size() == masterValues.size()) {
        bool same = true;
        for (qsizetype i = 0; i < values.size() && same; ++i)
            same = FieldValue::equal(values[i], masterValues[i]);
        if (same)
            return;
    }
    checkBrowseMode();
    setMasterValues(hasRow, values);
    fire(q->beforeScroll);
    if (provider && provider->fetchesByMaster())
        reload();
    else
        rebuildView();
    placeCursor(0);
    bof = true;
    notifyLinks([](DataLink *link) { link->dataSetChanged(); });
    notifyDetails();
    fire(q->afterScroll);
}

void DataSetPrivate::notifyDetails()
{
    const std::vector<DataSet *> copy = details;
    for (DataSet *detail : copy)
        detail->d->masterChanged(false);
}

void DataSetPrivate::detachMaster()
{
    if (!master)
        return;
    auto &list = master->d->details;
    list.erase(std::remove(list.begin(), list.end(), q), list.end());
    master = nullptr;
}
