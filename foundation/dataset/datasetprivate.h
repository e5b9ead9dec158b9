#pragma once

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/filterexpression.h"
#include "foundation/dataset/provider.h"

#include <QString>
#include <QVariant>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class DataSetPrivate;

// The pointers a list holds now, apart from changes made to the list while each is told: a few
// are kept in place, more in a vector of their own.
template <typename T>
class PointersNow
{
public:
    explicit PointersNow(const std::vector<T *> &list)
    {
        if (list.size() <= m_few.size()) {
            std::copy(list.begin(), list.end(), m_few.begin());
            m_items = {m_few.data(), list.size()};
        } else {
            m_many = list;
            m_items = m_many;
        }
    }
    PointersNow(const PointersNow &) = delete;
    PointersNow &operator=(const PointersNow &) = delete;
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::array<T *, 8> m_few;
    std::vector<T *> m_many;
    std::span<T *const> m_items;
};

// Rows a query's dataset reads at Open, and at each step after, when it may read the others
// later: more than a grid shows at once.
inline constexpr int FetchRows = 100;

// One row: a small header and then one value per field, in one block, so that reading a value
// from the view follows a single pointer. Its id never changes and is never reused, so bookmarks
// hold it.
class Row
{
public:
    quint64 id = 0;
    quint64 seq = 0;       // place in load order; rows inserted later get a place in between
    int loadPosition = -1; // position when loaded (or created); bookmarks fall back to it

    // One slot per field; calculated and look-up slots stay null.
    std::span<QVariant> values() { return {first(), m_count}; }
    std::span<const QVariant> values() const { return {first(), m_count}; }

    // Bytes of a row with count values; a row is built in such a block and destroyed in place.
    static size_t bytesFor(size_t count) { return sizeof(Row) + count * sizeof(QVariant); }
    static Row *construct(void *block, size_t count); // every value null
    // A row whose values fill(index, place) constructs in place, one by one in field order; when
    // one throws, the values made so far are destroyed and nothing is left in the block.
    template <typename Fill>
    static Row *construct(void *block, size_t count, Fill &&fill)
    {
        Row *row = new (block) Row();
        row->m_count = quint32(count);
        QVariant *values = row->first();
        size_t made = 0;
        try {
            for (; made < count; ++made)
                fill(made, values + made);
        } catch (...) {
            std::destroy_n(values, made);
            row->~Row();
            throw;
        }
        return row;
    }
    void destroy();

    struct Free
    {
        void operator()(Row *row) const;
    };
    // A row of its own block, outside any store (the unposted new row).
    static std::unique_ptr<Row, Free> create(size_t count);

private:
    Row() = default;
    QVariant *first()
    {
        return std::launder(
            reinterpret_cast<QVariant *>(reinterpret_cast<char *>(this) + sizeof(Row)));
    }
    const QVariant *first() const
    {
        return std::launder(
            reinterpret_cast<const QVariant *>(reinterpret_cast<const char *>(this) + sizeof(Row)));
    }

    quint32 m_count = 0;
};
static_assert(sizeof(Row) % alignof(QVariant) == 0, "values follow the header aligned");

// The rows that a dataset shares with its clones, and the changes waiting to be sent.
class RowStore
{
public:
    RowStore() = default;
    ~RowStore();
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    // A new row taking over the values (moved from), one per field.
    Row *addRow(std::span<QVariant> values, quint64 seq);
    Row *appendLoadedRow(std::span<QVariant> values);
    // A loaded row of count values made in place by fill (see Row::construct).
    template <typename Fill>
    Row *appendLoadedRow(size_t count, Fill &&fill)
    {
        return placeLoadedRow(taken(Row::construct(room(count), count, fill)));
    }
    void removeRow(Row *row);
    void clear(); // a new load begins: earlier rows' bookmarks fall back to position
    // Rebuilds every row with count values; fill moves a row's values into their new slots.
    // Rows move, so only a store without cursor views over it may be reshaped (while opening).
    void reshape(size_t count,
                 const std::function<void(std::span<QVariant> from, std::span<QVariant> to)> &fill);
    Row *findById(quint64 id) const;
    Row *findByLoadPosition(int loadPosition) const;
    // A seq for a new row placed just before next (at the end when next is null).
    quint64 seqBefore(const Row *next);

    std::vector<Row *> natural; // in seq order
    std::vector<PendingChange> pending;
    quint64 updatesQueued = 0; // updates queued so far, those folded into a waiting change too
    std::vector<DataSetPrivate *> cursors;
    quint64 firstId = 0; // rows with a smaller id came from an earlier load
    // Reads the rows not read yet; null once every row is read. Goes with the rows (clear()).
    std::unique_ptr<RowFetcher> fetcher;
    // The rows are read from the last one backwards: the rows not read yet come before the
    // first row read. Rows read so have no load position (bookmarks hold their ids only).
    bool backward = false;
    // Opened in the middle: fetcher reads on after the rows read, fetcherBefore reads the rows
    // before them, nearest first (while it reads, backward is true).
    std::unique_ptr<RowFetcher> fetcherBefore;
    void startAround(); // the rows read from here on get room for rows before them
    // Backwards: the rows read since natural[before] came last-first at the end; they move
    // before the others, in their order.
    void placeFetchedFirst(size_t before);

private:
    struct Block
    {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
        size_t used = 0;
    };

    void renumber();
    Row *allocate(size_t count);
    Row *allocate(std::span<QVariant> values); // taking them over
    void *room(size_t count);                  // where the next row of count values goes
    Row *taken(Row *row);                      // the row built in room() stays there
    Row *placeRow(Row *row, quint64 seq);
    Row *placeLoadedRow(Row *row);
    void releaseStorage();

    // Rows side by side in the order they were made, in blocks that grow to about a megabyte,
    // so that walking them in load order reads memory in order.
    std::vector<Block> m_blocks;
    std::vector<Row *> m_byId;
    int m_nextLoadPosition = 0;
    quint64 m_firstSeq = 0; // backwards: the seq of the row read last
};

struct IndexDefinition
{
    QString name;
    QString fields;
    IndexOptions options;
    QString descendingFields;
};

// One field of the active sort order.
struct KeyPart
{
    int field = -1;
    bool descending = false;
    bool caseInsensitive = false;
};

// The record that field reads and writes go to while it is not the cursor's: the row whose
// calculated fields are computed, the row a filter callback judges, a row painted by a grid.
struct RecordContext
{
    Row *row = nullptr;
    std::span<QVariant> values;
    bool calculating = false;
    std::vector<QVariant> calculated; // calculated field values while calculating
};

// What lies behind a DataSet: its fields, its cursor and view over the shared rows, the edit in
// progress, and its filter, order, master link and bound controls.
class DataSetPrivate
{
public:
    explicit DataSetPrivate(DataSet *dataSet);
    static DataSetPrivate &of(DataSet &dataSet) { return *dataSet.d; }
    static const DataSetPrivate &of(const DataSet &dataSet) { return *dataSet.d; }

    // Definition.
    Field *findField(QStringView name) const;
    // findField for a name the caller keeps: a name looked up before by the same text is answered
    // from nameLookups without reading the name again.
    Field *findFieldByText(const QString &name) const
    {
        if (nameLookups) {
            const NameLookup &lookup = (*nameLookups)[placeSlot(name, NameLookupSlots)];
            if (lookup.name.constData() == name.constData() && lookup.name.size() == name.size() &&
                lookup.removals == fieldsRemoved &&
                (lookup.field || lookup.additions == fieldsAdded))
                return lookup.field;
        }
        return lookUpFieldByText(name);
    }
    Field *lookUpFieldByText(const QString &name) const; // and notes it in nameLookups
    // The slot of a text among `slotCount` (a power of two) by where its characters lie.
    static size_t placeSlot(const QString &text, size_t slotCount)
    {
        const auto place = quintptr(text.constData());
        return size_t((place >> 1) * 0x9E3779B97F4A7C15ull >> 32) & (slotCount - 1);
    }
    // A trimmed name, with its number that ignores ASCII case when known (else nullptr).
    Field *findTrimmedField(QStringView trimmed, const std::optional<size_t> *trimmedKey) const;
    std::vector<Field *> fieldList(const QString &names) const; // "A;B"; throws when one is absent
    QString name() const;
    [[noreturn]] void fail(const QString &message) const;
    void checkActive() const; // opens one waiting to open when used
    bool active() const { return state != DataSetState::Inactive; } // opens nothing
    void openIfPending() const
    {
        if (openPending)
            openPendingNow();
    }
    void openPendingNow() const;
    void checkInactive(const QString &what) const;

    // Values.
    // Empty when the view is. Browsing, the current row's values at once; otherwise the dataset
    // is checked (opened when waiting to open, throws when closed) first.
    std::span<QVariant> currentValues()
    {
        if (context)
            return context->values;
        if (state != DataSetState::Browse)
            return checkedCurrentValues();
        return pos >= 0 && pos < int(view.size()) ? view[size_t(pos)]->values()
                                                  : std::span<QVariant>();
    }
    std::span<QVariant> checkedCurrentValues();
    // The value a Data or Internal field holds in the current record, read where it lies (a null
    // when there is no record): valid until the record changes.
    const QVariant &storedValue(const Field &field)
    {
        const std::span<QVariant> values = currentValues();
        const size_t index = size_t(field.index());
        return index < values.size() ? values[index] : noValue;
    }
    static inline const QVariant noValue;
    static bool isStored(const Field &field)
    {
        return field.kind() == FieldKind::Data || field.kind() == FieldKind::Internal;
    }
    std::span<QVariant> valuesOf(Row *row);
    QVariant readField(const Field &field);
    QVariant rowValue(Row *row, int fieldIndex);
    QVariant calculatedValue(Row *row, std::span<QVariant> values, int fieldIndex);
    QVariant lookupValue(const Field &field, Row *row, std::span<QVariant> values);
    void writeField(Field &field, const QVariant &value, bool fromLink = false);
    QString displayTextOf(Row *row, const Field &field);

    // Cursor and view.
    Row *currentRow() const; // a posted row, or the unposted new row
    int indexInView(const Row *row) const;
    void placeCursor(int position);
    void checkBrowseMode();
    void afterScroll(int oldPosition);
    template <typename Move>
    void scroll(Move move)
    {
        checkActive();
        checkBrowseMode();
        fire(q->beforeScroll);
        const int oldPosition = pos;
        move();
        afterScroll(oldPosition);
    }

    void resolveOrder(); // key from the master link and the active index; throws
    void bindFilter();   // throws std::invalid_argument
    void appendKey(std::string &key, Row *row, size_t partCount);
    int compareRows(const std::string &keyA, const Row *a, Row *b);
    void rebuildSorted();
    void rebuildView();
    void rebuild(Row *keep, int fallbackPosition);
    bool inRange(Row *row);
    bool passesFilter(Row *row);
    bool passes(Row *row) { return inRange(row) && passesFilter(row); }
    void sortedInsert(Row *row);
    int viewInsert(Row *row); // the row's place in the view; -1 when it does not pass

    // Changes to the shared rows, made by this cursor or by one sharing them.
    void rowAdded(Row *row);
    void rowChanged(Row *row);
    void rowRemoved(Row *row);
    void rowsReplaced();
    void forEachCursor(void (DataSetPrivate::*change)(Row *), Row *row);

    // Editing.
    void startInsert(bool atEnd);
    void postRecord(bool flushLinks);
    void dropInsert();
    void queueChange(PendingChange::Kind kind, const Row &row, std::span<const QVariant> oldValues,
                     std::span<const QVariant> newValues, const std::vector<bool> &marks);
    bool canSend() const;

    // Loading.
    void checkLoadedRow(qsizetype valueCount);
    void addLoadedRow(std::span<QVariant> values); // one per field, moved from
    // A loaded row made in place: construct(dataIndex, place) constructs the value of the
    // dataIndex-th data field, of that field's type; the other fields' values are null.
    template <typename Construct>
    void addLoadedRowInPlace(Construct &&construct)
    {
        const size_t dataCount = dataFields.size();
        size_t next = 0;
        rowLoaded(store->appendLoadedRow(fields.size(), [&](size_t index, QVariant *place) {
            if (next < dataCount && size_t(dataFields[next]) == index)
                construct(next++, place);
            else
                new (place) QVariant();
        }));
    }
    void rowLoaded(Row *row); // shows it in every view outside a load
    void loadFromProvider(bool fromEnd = false);
    bool openAtEndNext = false;  // openAtEnd(): the first load reads the last rows
    bool openAroundNext = false; // openAround(): the next load starts at the provider's place
    int aroundRowsBefore = -1;   // rows read before that place at the load; -1: not so read
    void loadAround(const QVariantList &values, int rows);
    void reload(bool fromEnd);

    // Rows read on demand (datasetfetch.cpp). Only while every cursor over the rows shows them
    // in load order, unfiltered and without a master, may rows wait unread: the rows read so far
    // are then the first rows of each view.
    bool showsLoadOrder() const;
    bool mayReadLater() const;
    bool moreRows() const { return store && (store->fetcher || store->fetcherBefore); }
    bool moreRowsAtEnd() const { return store && store->fetcher && !store->backward; }
    bool moreRowsBefore() const
    {
        return store && ((store->fetcher && store->backward) || store->fetcherBefore);
    }
    bool fetchRows(int count); // at the end while rows wait there, else before; true when added
    bool fetchRowsBefore(int count);
    void fetchAll();
    void fetchUntil(size_t viewRows); // until the view holds so many rows, or every row is read
    void fetchBefore(int viewRows); // backwards: until pos has so many rows before it, or none
    void rowsFetched(size_t before);
    bool readFromEnd(); // Last without reading the rows between; false when it cannot
    bool readFromStart(); // First without reading the rows between; false when it cannot

    // Filter, order, bookmarks.
    bool locate(std::span<Field *const> fields, std::span<const QVariant> values,
                LocateOptions options); // the fields' number of values
    void applyFilter();
    void applyOrder(const QString &name, const QString &fieldNames);
    Row *bookmarkRow(const Bookmark &bookmark) const;

    // Master-detail.
    QVariantList masterLinkValues(bool *hasRow) const;
    // Whether the master's row and link values are still those last followed.
    bool masterLinkUnchanged() const;
    const std::vector<Field *> &masterLinkFieldsOf(const DataSetPrivate &m) const;
    void setMasterValues(bool hasRow, const QVariantList &values);
    void masterChanged(bool force);
    // After a write of `written` (when given) only the details whose link may read it follow.
    void notifyDetails(const Field *written = nullptr);
    // Whether writing `written` of the master m may change this detail's link values.
    bool linkMayRead(const DataSetPrivate &m, const Field &written) const;
    void detachMaster();

    // Links and events.
    template <typename Notify>
    void notifyLinks(Notify notify)
    {
        if (disabledCount > 0)
            return;
        for (DataLink *link : PointersNow<DataLink>(links))
            notify(link);
    }
    void fire(const DataSet::Event &event);

    DataSet *q;

    std::vector<std::unique_ptr<Field>> fields;
    std::vector<int> dataFields; // indexes of the Data fields, the order loadRow gives values in
    bool dataFieldsStale = true;
    // The first field of each name's number that ignores ASCII case, so that a look-up by name
    // compares one name; made again after the fields change (added ones are added to it). Not
    // used while a field's name has other than ASCII characters.
    mutable std::unordered_map<size_t, size_t> fieldByNameKey;
    // setFieldLabel's labels by the upper-case field name.
    std::unordered_map<std::u16string, QString> keptLabels;
    mutable bool fieldNameKeysStale = true;
    mutable bool fieldNamesAscii = true;
    // Fields removed so far: a field found before is still the one of its name while none was.
    quint64 fieldsRemoved = 0;
    void noteFieldNameKey(size_t index) const;
    // What findFieldByText found (or that nothing was found) for a name, by where the name's
    // characters lie. The entry holds a copy of the name: while it does, those characters stay
    // as they are (a shared string is copied before it changes), so the same place and length
    // is the same name. A field found stays the one of its name until a field is removed (names
    // are unique); that none was found holds until a field is added.
    struct NameLookup
    {
        QString name;
        Field *field = nullptr;
        quint64 removals = 0;  // fieldsRemoved when looked up
        quint64 additions = 0; // fieldsAdded when looked up
    };
    static constexpr size_t NameLookupSlots = 256;
    mutable std::unique_ptr<std::array<NameLookup, NameLookupSlots>> nameLookups;
    quint64 fieldsAdded = 1;
    // Taken anew from a count of all datasets whenever a field is added or removed: the same
    // stamp is the same dataset with the same fields.
    quint64 fieldsStamp = nextFieldsStamp();
    static quint64 nextFieldsStamp();
    std::shared_ptr<DataSetProvider> provider;
    bool autoApply = true;
    bool readWhole = false;
    mutable bool openPending = false; // opens the first time it is used

    std::shared_ptr<RowStore> store; // null while inactive
    DataSetState state = DataSetState::Inactive;
    bool opening = false;
    int loadDepth = 0;
    std::vector<Row *> sorted; // every row of the store in this cursor's order
    std::vector<Row *> view;   // rows passing range and filter, plus an unposted new row
    int pos = -1;
    bool bof = true;
    bool eof = true;

    std::unique_ptr<Row, Row::Free> newRow; // Insert: the row being made; in the view only
    Row *insertBefore = nullptr; // Insert: the row the new one goes before (null: at the end)
    Row *rowBeforeInsert = nullptr;
    Row *editRow = nullptr;        // Edit: the row being changed
    std::vector<QVariant> buffer;  // Edit: its values while being changed
    std::vector<QVariant> loading; // a loaded row's values in field order, reused row by row
    std::vector<bool> assigned;    // fields given a value since Insert or Edit
    bool modified = false;

    QString filterText;
    FilterExpression filter;
    bool filtered = false;
    FilterOptions filterOptions;

    std::vector<IndexDefinition> indexes;
    QString indexName;
    QString indexFieldNames;
    std::vector<KeyPart> key; // the master link's fields first, then the active index's
    size_t linkParts = 0;

    DataSet *master = nullptr;
    QString masterFields;
    QString detailFields;
    // The master's fields named by masterFields, found again once the master removed a field.
    mutable std::vector<Field *> masterLinkFields;
    mutable const DataSetPrivate *masterLinkOf = nullptr;
    mutable quint64 masterLinkRemovals = 0;
    std::vector<DataSet *> details;
    int detailsHeld = 0;        // holdDetails() without its releaseDetails()
    bool detailsBehind = false; // the current row moved or changed while the details were held
    QVariantList masterValues;
    bool hasMasterRow = false;
    bool masterBehind = false; // a change of the master's row was not followed to its end
    std::string masterKey;     // the link part of the key for masterValues

    std::vector<DataLink *> links;
    int disabledCount = 0;
    bool activeWhenDisabled = false;

    int placedAt = -1; // where the last added or changed row went in the view

    RecordContext *context = nullptr;
    std::string scratchKey;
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
