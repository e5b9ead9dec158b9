// Rows loaded by a provider, and rows read on demand: a query's dataset opens on its first rows
// and reads the others when the cursor, a count, a search or a change of order or filter needs
// them.

#include "foundation/dataset/dataset.h"

#include "foundation/dataset/datasetprivate.h"
#include "foundation/dataset/fieldvalue.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

bool DataSetPrivate::showsLoadOrder() const
{
    if (master || !indexName.isEmpty() || !indexFieldNames.trimmed().isEmpty())
        return false;
    return !filtered || (filter.isEmpty() && !q->onFilterRecord);
}

bool DataSetPrivate::mayReadLater() const
{
    // The engine reads the newest committed version of each row as the cursor comes to it, so
    // a row this dataset wrote could turn up again among the rows read later: a dataset that
    // writes back reads every row at once.
    if (readWhole || !provider || !provider->isReadOnly() || !showsLoadOrder())
        return false;
    if (store) {
        for (const DataSetPrivate *cursor : store->cursors) {
            if (cursor != this && !cursor->showsLoadOrder())
                return false;
        }
    }
    return true;
}

bool DataSetPrivate::fetchRows(int count)
{
    if (!moreRowsAtEnd())
        return fetchRowsBefore(count);
    const size_t before = store->natural.size();
    bool more = true;
    ++loadDepth;
    try {
        more = store->fetcher->fetch(*q, count);
    } catch (...) {
        --loadDepth;
        rowsFetched(before); // the rows read before the failure stay
        throw;
    }
    --loadDepth;
    if (!more)
        store->fetcher.reset();
    rowsFetched(before);
    return store->natural.size() > before;
}

// Read backwards from the last row (fetcher), or opened in the middle (fetcherBefore).
bool DataSetPrivate::fetchRowsBefore(int count)
{
    if (!moreRowsBefore())
        return false;
    std::unique_ptr<RowFetcher> &fetcher = store->fetcherBefore ? store->fetcherBefore
                                                                : store->fetcher;
    const bool wasBackward = std::exchange(store->backward, true);
    const size_t before = store->natural.size();
    bool more = true;
    ++loadDepth;
    try {
        more = fetcher->fetch(*q, count);
    } catch (...) {
        --loadDepth;
        store->placeFetchedFirst(before);
        rowsFetched(before); // the rows read before the failure stay
        store->backward = wasBackward;
        throw;
    }
    --loadDepth;
    if (!more)
        fetcher.reset();
    store->placeFetchedFirst(before);
    rowsFetched(before);
    store->backward = wasBackward;
    return store->natural.size() > before;
}

void DataSetPrivate::fetchAll()
{
    while (moreRows())
        fetchRows(std::numeric_limits<int>::max()); // in one go: the links hear of it once
}

void DataSetPrivate::fetchUntil(size_t viewRows)
{
    while (view.size() < viewRows && moreRowsAtEnd())
        fetchRows(std::max(FetchRows, int(viewRows - view.size())));
}

void DataSetPrivate::fetchBefore(int viewRows)
{
    while (pos < viewRows && moreRowsBefore())
        fetchRowsBefore(std::max(FetchRows, viewRows - pos));
}

// Last on rows read from the first, when the provider can read them backwards: the rows read so
// far go, and reading starts again from the last row, so that the rows between are read only
// when the cursor, a count or a search needs them. Not while changes wait or a cursor over the
// rows edits.
bool DataSetPrivate::readFromEnd()
{
    if (!moreRowsAtEnd() || !provider->readsBackward() || !store->pending.empty())
        return false;
    for (const DataSetPrivate *cursor : store->cursors) {
        if (cursor->state != DataSetState::Browse || !cursor->showsLoadOrder())
            return false;
    }
    reload(true);
    notifyLinks([](DataLink *link) { link->dataSetChanged(); });
    return true;
}

// First on rows read around a place or from the last: the rows read so far go, and reading
// starts again from the first row (the provider's own statement), so that the rows between are
// read only when the cursor, a count or a search needs them. Not while changes wait or a cursor
// over the rows edits.
bool DataSetPrivate::readFromStart()
{
    if (!moreRowsBefore() || !store->pending.empty())
        return false;
    for (const DataSetPrivate *cursor : store->cursors) {
        if (cursor->state != DataSetState::Browse || !cursor->showsLoadOrder())
            return false;
    }
    reload(false);
    notifyLinks([](DataLink *link) { link->dataSetChanged(); });
    return true;
}

// The rows from natural[before] on are new and come last in load order (or, read backwards,
// the rows before natural[natural.size() - before] are new and come first): a cursor showing
// load order takes them at its end (or its start); any other is built again.
void DataSetPrivate::rowsFetched(size_t before)
{
    const std::vector<Row *> &natural = store->natural;
    if (natural.size() <= before)
        return;
    const std::vector<DataSetPrivate *> cursors = store->cursors;
    const qsizetype count = qsizetype(natural.size() - before);
    for (DataSetPrivate *cursor : cursors) {
        if (cursor->state == DataSetState::Inactive)
            continue;
        if (store->backward && cursor->showsLoadOrder()) {
            cursor->sorted.insert(cursor->sorted.begin(), natural.begin(),
                                  natural.begin() + count);
            cursor->view.insert(cursor->view.begin(), natural.begin(), natural.begin() + count);
            if (cursor->pos < 0)
                cursor->placeCursor(int(cursor->view.size()) - 1);
            else
                cursor->pos += int(count); // the same row; bof and eof as they were
            cursor->notifyLinks([count](DataLink *link) { link->rowsPrepended(int(count)); });
            continue;
        }
        // An unposted new row at the very end stays the last row: that view is built again.
        const bool newRowLast = cursor->newRow && cursor->view.back() == cursor->newRow.get();
        if (!store->backward && cursor->showsLoadOrder() && !newRowLast) {
            cursor->sorted.insert(cursor->sorted.end(), natural.begin() + qsizetype(before),
                                  natural.end());
            cursor->view.insert(cursor->view.end(), natural.begin() + qsizetype(before),
                                natural.end());
            if (cursor->pos < 0)
                cursor->placeCursor(0);
            cursor->notifyLinks([](DataLink *link) { link->rowsAppended(); });
        } else {
            cursor->rebuild(cursor->currentRow(), cursor->pos);
            cursor->notifyLinks([](DataLink *link) { link->dataSetChanged(); });
        }
    }
}

bool DataSet::readWhole() const
{
    return d->readWhole;
}

void DataSet::setReadWhole(bool on)
{
    d->readWhole = on;
    if (on && d->active())
        d->fetchAll();
}

int DataSet::fetchedRecordCount() const
{
    d->checkActive();
    return int(d->view.size());
}

bool DataSet::canFetchMore() const
{
    return d->active() && d->moreRows();
}

bool DataSet::rowsWaitBefore() const
{
    return d->active() && d->moreRowsBefore();
}

bool DataSet::rowsWaitAfter() const
{
    return d->active() && d->moreRowsAtEnd();
}

void DataSet::fetchMoreBefore()
{
    d->checkActive();
    d->fetchRowsBefore(FetchRows);
}

void DataSet::fetchMore()
{
    d->checkActive();
    d->fetchRows(FetchRows);
}

void DataSet::loadRow(const QVariantList &dataValues)
{
    d->checkLoadedRow(dataValues.size());
    std::vector<QVariant> &values = d->loading;
    values.assign(d->fields.size(), QVariant());
    for (qsizetype i = 0; i < dataValues.size(); ++i)
        values[size_t(d->dataFields[size_t(i)])] = dataValues[i];
    d->addLoadedRow(values);
}

void DataSet::loadRow(std::vector<QVariant> &&dataValues)
{
    d->checkLoadedRow(qsizetype(dataValues.size()));
    if (d->dataFields.size() == d->fields.size()) { // data fields only: the values are the row
        d->addLoadedRow(dataValues);
        return;
    }
    std::vector<QVariant> &values = d->loading;
    values.assign(d->fields.size(), QVariant());
    for (size_t i = 0; i < dataValues.size(); ++i)
        values[size_t(d->dataFields[i])] = std::move(dataValues[i]);
    d->addLoadedRow(values);
}

void DataSet::addWrittenRow(std::vector<QVariant> &&values)
{
    if (values.size() != d->fields.size())
        d->fail(u"a written row of %1 values for %2 fields"_s.arg(values.size())
                    .arg(d->fields.size()));
    qsizetype dataCount = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const FieldKind kind = d->fields[i]->kind();
        if (kind == FieldKind::Data)
            ++dataCount;
        else if (kind == FieldKind::Calculated || kind == FieldKind::Lookup)
            values[i] = QVariant();
    }
    d->checkLoadedRow(dataCount);
    d->addLoadedRow(values);
}

void DataSetPrivate::checkLoadedRow(qsizetype valueCount)
{
    if (!store)
        fail(u"rows can be loaded only while the dataset is open or opening"_s);
    if (dataFieldsStale) {
        dataFields.clear();
        for (const auto &field : fields) {
            if (field->kind() == FieldKind::Data)
                dataFields.push_back(field->index());
        }
        dataFieldsStale = false;
    }
    if (size_t(valueCount) != dataFields.size())
        fail(u"a row of %1 values for %2 data fields"_s.arg(valueCount).arg(dataFields.size()));
}

void DataSetPrivate::addLoadedRow(std::span<QVariant> values)
{
    for (int index : dataFields)
        FieldValue::normalize(values[size_t(index)], fields[size_t(index)]->type());
    rowLoaded(store->appendLoadedRow(values));
}

void DataSetPrivate::rowLoaded(Row *row)
{
    if (loadDepth == 0 && state != DataSetState::Inactive) {
        forEachCursor(&DataSetPrivate::rowAdded, row);
        notifyLinks([](DataLink *link) { link->dataSetChanged(); });
        notifyDetails();
    }
}

void DataSet::beginLoad()
{
    if (!d->store)
        d->fail(u"rows can be loaded only while the dataset is open or opening"_s);
    ++d->loadDepth;
}

void DataSet::endLoad()
{
    if (d->loadDepth == 0 || --d->loadDepth > 0 || d->state == DataSetState::Inactive)
        return;
    const std::vector<DataSetPrivate *> cursors = d->store->cursors;
    for (DataSetPrivate *cursor : cursors) {
        cursor->rebuild(cursor->currentRow(), cursor->pos);
        cursor->notifyLinks([](DataLink *link) { link->dataSetChanged(); });
        cursor->notifyDetails();
    }
}
