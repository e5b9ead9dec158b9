// Editing: Insert, Edit, Post, Cancel, Delete, the field writes between them and the changes
// they leave for the provider.

#include "foundation/dataset/dataset.h"

#include "foundation/dataset/datasetprivate.h"
#include "foundation/dataset/fieldvalue.h"
#include "foundation/dataset/provider.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Moves records through Insert, Edit, Post, Cancel and Delete. Field writes go to a detached new
// row or to a copy of the edited row, and the shared store changes when the record is posted or
// deleted. Cursors over that store are then told, and a change is queued for a writable provider.
// Edits of a row whose change still waits are merged into that change, and applyUpdates sends the
// queue oldest first. Event handlers may cancel or move on in between, so state is checked again
// after several of them.
void DataSetPrivate::writeField(Field &field, const QVariant &value, bool fromLink)
{
    const size_t index = size_t(field.index());
    // With a context set, a write goes to that context and returns before the state checks, so
    // calculated values need no Edit state and mark nothing as modified. Other field kinds are
    // refused here.
    if (context) {
        if (context->calculating && field.kind() == FieldKind::Calculated) {
            context->calculated[index] = FieldValue::convert(value, field.type(), field.size());
            return;
        }
        if (context->calculating && field.kind() == FieldKind::Internal) {
            context->values[index] = FieldValue::convert(value, field.type(), field.size());
            return;
        }
        fail(u"%1 cannot be written while another record is read"_s.arg(field.name()));
    }
    checkActive();
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        fail(u"%1 cannot be written: the dataset is not in Edit or Insert state"_s.arg(
            field.name()));
    if (field.kind() == FieldKind::Calculated || field.kind() == FieldKind::Lookup)
        fail(u"%1 is computed and cannot be written"_s.arg(field.name()));
    // fromLink lets startInsert fill the fields tied to the master even when they are read-only to
    // everyone else.
    if (field.isReadOnly() && !fromLink)
        fail(u"%1 is read-only"_s.arg(field.name()));

    // The value is converted first so that the handler sees it in the field's type, and again
    // afterwards in case the handler replaced it.
    QVariant converted = FieldValue::convert(value, field.type(), field.size());
    if (field.onValidate) {
        field.onValidate(field, converted);
        converted = FieldValue::convert(converted, field.type(), field.size());
    }
    currentValues()[index] = std::move(converted);
    // For an insert these marks choose what the INSERT carries. Posting an edit compares values
    // instead and does not read them.
    assigned[index] = true;
    modified = true;
    notifyLinks([&](DataLink *link) { link->recordChanged(&field); });
    if (field.onChange)
        field.onChange(field);
    notifyDetails(&field);
}

void DataSetPrivate::dropInsert()
{
    // The position is taken while the row still exists: the view holds a bare pointer to it, which
    // must be gone before the row is freed.
    const int at = indexInView(newRow.get());
    if (at >= 0)
        view.erase(view.begin() + at);
    newRow.reset();
    assigned.clear();
    modified = false;
    state = DataSetState::Browse;
    // Goes back to the row that was current before. Appending to A B C from A puts the new row at
    // 3, and dropping it returns to 0. If that row is not in the view, or there was none, the
    // cursor takes the dropped row's position.
    const int back = rowBeforeInsert ? indexInView(rowBeforeInsert) : -1;
    placeCursor(back >= 0 ? back : at);
    rowBeforeInsert = insertBefore = nullptr;
}

bool DataSetPrivate::canSend() const
{
    return provider && !provider->isReadOnly();
}

// Only Data fields are sent: the other slots stay null and unmarked. A row whose INSERT or
// UPDATE still waits (it failed, or nothing has been applied yet) takes the new change into that
// one: otherwise a correction of a failed change would queue behind it and never be sent.
void DataSetPrivate::queueChange(PendingChange::Kind kind, const Row &row,
                                 std::span<const QVariant> oldValues,
                                 std::span<const QVariant> newValues,
                                 const std::vector<bool> &marks)
{
    // Without a writable provider nothing is queued or counted, and the change lives in the store
    // alone.
    if (!canSend())
        return;
    // Counted before merging, so this total also includes updates that end up inside a waiting
    // change.
    if (kind == PendingChange::Kind::Update)
        ++store->updatesQueued;
    PendingChange change;
    change.kind = kind;
    change.rowId = row.id;
    change.assigned.resize(qsizetype(fields.size()));
    // Keeps one slot per field, so that a value, its mark and its field share the same index.
    const auto dataOnly = [this](std::span<const QVariant> values) {
        std::vector<QVariant> result;
        result.reserve(fields.size());
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i < values.size() && fields[i]->kind() == FieldKind::Data)
                result.push_back(values[i]);
            else
                result.emplace_back();
        }
        return result;
    };
    if (!oldValues.empty())
        change.oldValues = dataOnly(oldValues);
    if (!newValues.empty())
        change.newValues = dataOnly(newValues);
    for (size_t i = 0; i < marks.size() && i < fields.size(); ++i) {
        if (marks[i] && fields[i]->kind() == FieldKind::Data)
            change.assigned.setBit(qsizetype(i));
    }

    std::vector<PendingChange> &pending = store->pending;
    // Searched from the back, so the latest waiting change of this row is the one found.
    const auto waiting = std::find_if(pending.rbegin(), pending.rend(),
                                      [&](const PendingChange &c) { return c.rowId == row.id; });
    if (waiting == pending.rend()) {
        pending.push_back(std::move(change));
        return;
    }
    PendingChange &earlier = *waiting;
    if (kind == PendingChange::Kind::Delete) {
        if (earlier.kind == PendingChange::Kind::Insert) {
            // A reverse iterator's base() points one element past it, so it is advanced once to
            // erase the element that was found.
            pending.erase(std::next(waiting).base()); // the row never reached the table
            return;
        }
        // The DELETE finds the row by the key the table still holds.
        change.oldValues = std::move(earlier.oldValues);
        earlier = std::move(change);
        return;
    }
    // An UPDATE: the waiting INSERT or UPDATE sends the new values; an UPDATE keeps its old key.
    earlier.newValues = std::move(change.newValues);
    // Marks add up: if the first edit changed field 0 and the second field 2, both are sent, with
    // the values of the second post. The kind stays as it was, so an edited new row is still one
    // INSERT.
    earlier.assigned |= change.assigned;
}

void DataSet::append()
{
    d->startInsert(true);
}

// The new row goes before the current one, or at the end when there is no current row.
void DataSet::insert()
{
    d->startInsert(false);
}

// Values given before AfterInsert (the master link, OnNewRecord) do not count as a change: a
// new row that nobody touched after that is dropped, not posted, when the cursor moves on.
// Values assigned in AfterInsert and later mark the row modified. Every assigned field goes into
// the INSERT, whenever it was assigned.
void DataSetPrivate::startInsert(bool atEnd)
{
    checkActive();
    checkBrowseMode();
    if (atEnd && moreRowsAtEnd())
        fetchAll(); // the new row goes after the last row, read or not
    fire(q->beforeInsert);
    fire(q->beforeScroll);
    // Read after the two events, since a handler may have moved the cursor.
    rowBeforeInsert = currentRow();
    insertBefore = atEnd ? nullptr : rowBeforeInsert;
    newRow = Row::create(fields.size());
    assigned.assign(fields.size(), false);
    const int at = atEnd || pos < 0 ? int(view.size()) : pos;
    // The view borrows the pointer while newRow owns the row. The store does not know the row
    // until it is posted.
    view.insert(view.begin() + at, newRow.get());
    pos = at;
    bof = eof = false;
    // Must be set before the master values are written below, as writeField refuses them in Browse
    // state.
    state = DataSetState::Insert;
    modified = false;
    notifyLinks([](DataLink *link) {
        link->dataSetChanged();
        link->editingChanged(DataSetState::Insert);
    });
    try {
        if (master && hasMasterRow) {
            const std::vector<Field *> linkFields = fieldList(detailFields);
            for (size_t i = 0; i < linkFields.size() && i < size_t(masterValues.size()); ++i)
                writeField(*linkFields[i], masterValues[qsizetype(i)], true);
        }
        fire(q->onNewRecord);
    } catch (...) {
        // A handler may have cancelled the insert before throwing. Then newRow is already empty
        // and there is nothing left to drop.
        if (newRow) {
            dropInsert();
            notifyLinks([](DataLink *link) {
                link->editingChanged(DataSetState::Browse);
                link->dataSetChanged();
            });
        }
        throw;
    }
    modified = false;
    notifyDetails();
    fire(q->afterInsert);
    fire(q->afterScroll);
}

void DataSet::edit()
{
    d->checkActive();
    if (d->state == DataSetState::Edit || d->state == DataSetState::Insert)
        return;
    // With no row to edit, editing turns into appending one.
    if (d->view.empty()) {
        append();
        return;
    }
    d->fire(beforeEdit);
    d->editRow = d->view[size_t(d->pos)];
    const std::span<QVariant> values = d->editRow->values();
    // Edits work on this copy. The stored row keeps its old values until the post, so cancelling
    // needs no undo, and the post can compare before and after.
    d->buffer.assign(values.begin(), values.end());
    d->assigned.assign(d->fields.size(), false);
    d->modified = false;
    d->state = DataSetState::Edit;
    d->notifyLinks([](DataLink *link) { link->editingChanged(DataSetState::Edit); });
    d->fire(afterEdit);
}

void DataSet::post()
{
    d->checkActive();
    d->postRecord(true);
}

// flushLinks: bound controls first write back what the user typed (done already when moving on).
void DataSetPrivate::postRecord(bool flushLinks)
{
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        return;
    if (flushLinks)
        notifyLinks([](DataLink *link) { link->updateData(); });
    // Writing back from the controls can run handlers that end the edit, so the state is checked
    // again.
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        return;
    fire(q->beforePost);
    // BeforePost may have cancelled: then there is nothing to post.
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        return;

    Row *row = nullptr;
    int oldAt = pos;
    if (state == DataSetState::Insert) {
        oldAt = indexInView(newRow.get());
        // The temporary row leaves this view first, because rowAdded then brings in the stored row
        // that replaces it.
        if (oldAt >= 0)
            view.erase(view.begin() + oldAt);
        const quint64 seq = store->seqBefore(insertBefore);
        row = store->addRow(newRow->values(), seq);
        newRow.reset();
        // Queued after addRow, since the change needs the id of the stored row.
        queueChange(PendingChange::Kind::Insert, *row, {}, row->values(), assigned);
        state = DataSetState::Browse;
        pos = -1;
        forEachCursor(&DataSetPrivate::rowAdded, row);
    } else {
        row = editRow;
        std::vector<bool> changed(fields.size(), false);
        bool anyChange = false;
        const std::span<QVariant> values = row->values();
        for (size_t i = 0; i < fields.size(); ++i) {
            const QVariant &before = values[i];
            const QVariant &after = buffer[i];
            // Compared by value, not by what was assigned: writing 5 over 5 marks nothing, and a
            // post without a changed Data field queues no UPDATE.
            changed[i] = !FieldValue::equal(before, after);
            anyChange = anyChange || (changed[i] && fields[i]->kind() == FieldKind::Data);
        }
        if (anyChange)
            queueChange(PendingChange::Kind::Update, *row, values, buffer, changed);
        // Comes after queueChange, which still needs the old values in the row. The swap puts the
        // new ones in the store and leaves the old ones in the buffer to be cleared.
        std::swap_ranges(buffer.begin(), buffer.end(), values.begin());
        buffer.clear();
        editRow = nullptr;
        state = DataSetState::Browse;
        forEachCursor(&DataSetPrivate::rowChanged, row);
    }
    assigned.clear();
    modified = false;
    insertBefore = rowBeforeInsert = nullptr;
    // The posted row at its new place; when it left the view, whatever took its place.
    placeCursor(placedAt >= 0 ? placedAt : oldAt);
    notifyLinks([](DataLink *link) {
        link->editingChanged(DataSetState::Browse);
        link->dataSetChanged();
    });
    notifyDetails();
    // The row is already posted here. If applying throws, AfterPost does not fire and the change
    // keeps waiting.
    if (autoApply)
        q->applyUpdates();
    fire(q->afterPost);
}

void DataSet::cancel()
{
    d->checkActive();
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    d->fire(beforeCancel);
    if (d->state == DataSetState::Insert) {
        d->fire(beforeScroll);
        // A BeforeCancel or BeforeScroll handler may have ended the insert itself.
        if (d->state != DataSetState::Insert)
            return;
        d->dropInsert();
        d->notifyLinks([](DataLink *link) {
            link->editingChanged(DataSetState::Browse);
            link->dataSetChanged();
        });
        d->notifyDetails();
        d->fire(afterCancel);
        d->fire(afterScroll);
        return;
    }
    if (d->state != DataSetState::Edit)
        return;
    d->editRow = nullptr;
    d->buffer.clear();
    d->assigned.clear();
    d->modified = false;
    d->state = DataSetState::Browse;
    d->notifyLinks([](DataLink *link) {
        link->editingChanged(DataSetState::Browse);
        link->recordChanged(nullptr);
    });
    d->notifyDetails();
    d->fire(afterCancel);
}

void DataSet::remove()
{
    d->checkActive();
    // An unposted row is in neither the store nor the queue, so deleting it is a cancel.
    if (d->state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (d->view.empty())
        d->fail(u"cannot delete from an empty dataset"_s);
    d->fire(beforeDelete);
    d->fire(beforeScroll);
    // Looked up after the events, because handlers can move the cursor or start an insert.
    Row *row = d->currentRow();
    if (!row || d->state == DataSetState::Insert)
        return;
    const bool wasEditing = d->state == DataSetState::Edit;
    // Deleting a row under edit throws its unposted values away.
    if (wasEditing) {
        d->editRow = nullptr;
        d->buffer.clear();
        d->assigned.clear();
        d->modified = false;
        d->state = DataSetState::Browse;
    }
    // The id and values are read from the row, so this comes before removeRow. The cursors also
    // let go of the row before the store removes it.
    d->queueChange(PendingChange::Kind::Delete, *row, row->values(), {}, {});
    d->forEachCursor(&DataSetPrivate::rowRemoved, row);
    d->store->removeRow(row);
    d->notifyLinks([wasEditing](DataLink *link) {
        if (wasEditing)
            link->editingChanged(DataSetState::Browse);
        link->dataSetChanged();
    });
    d->notifyDetails();
    if (d->autoApply)
        applyUpdates();
    d->fire(afterDelete);
    d->fire(afterScroll);
}

void DataSet::emptyDataSet()
{
    if (d->state == DataSetState::Inactive)
        return;
    // A copy, so the loops do not depend on the store's list staying unchanged while links and
    // details react.
    const std::vector<DataSetPrivate *> cursors = d->store->cursors;
    // Every cursor is told before the store clears its rows. No DELETE is queued for them here.
    for (DataSetPrivate *cursor : cursors)
        cursor->rowsReplaced();
    d->store->clear();
    for (DataSetPrivate *cursor : cursors) {
        cursor->placeCursor(0);
        cursor->notifyLinks([](DataLink *link) { link->dataSetChanged(); });
        cursor->notifyDetails();
    }
}

bool DataSet::isModified() const
{
    return (d->state == DataSetState::Edit || d->state == DataSetState::Insert) && d->modified;
}

void DataSet::applyUpdates()
{
    if (!d->store || !d->canSend())
        return;
    std::vector<PendingChange> &pending = d->store->pending;
    // A change is erased after apply returns. If the second of three throws, two stay queued and
    // the next call starts with the one that failed.
    while (!pending.empty()) {
        d->provider->apply(*this, pending.front()); // a failure keeps it, and the rest, pending
        pending.erase(pending.begin());
    }
}

// While this object lives, posts and deletes queue their changes without sending them.
DataSet::WritesHeld::WritesHeld(DataSet &dataSet)
    : m_dataSet(dataSet)
    , m_wasAutoApply(dataSet.d->autoApply)
{
    m_dataSet.d->autoApply = false;
}

// Restores the setting without sending, so when an exception skips apply(), the held changes stay
// pending.
DataSet::WritesHeld::~WritesHeld()
{
    m_dataSet.d->autoApply = m_wasAutoApply;
}

// Sends if automatic applying was on before. A nested hold saw it switched off, so its apply()
// sends nothing and leaves that to the outer one.
void DataSet::WritesHeld::apply()
{
    m_dataSet.d->autoApply = m_wasAutoApply;
    if (m_wasAutoApply)
        m_dataSet.applyUpdates();
}

// Forgets the queue but leaves the rows as they are, with their posted values.
void DataSet::cancelUpdates()
{
    if (d->store)
        d->store->pending.clear();
}

int DataSet::pendingCount() const
{
    return d->store ? int(d->store->pending.size()) : 0;
}

int DataSet::pendingUpdateCount() const
{
    if (!d->store)
        return 0;
    return int(std::count_if(
        d->store->pending.cbegin(), d->store->pending.cend(),
        [](const PendingChange &change) { return change.kind == PendingChange::Kind::Update; }));
}

// Unlike pendingUpdateCount, this includes merged updates: two changing posts of one row before it
// is applied give 2 here and 1 there.
quint64 DataSet::queuedUpdateCount() const
{
    return d->store ? d->store->updatesQueued : 0;
}

// Takes back waiting inserts and deletes, and leaves waiting updates in the queue with their rows
// unchanged.
int DataSet::revertPendingRows()
{
    if (!d->store || d->state == DataSetState::Inactive)
        return 0;
    RowStore &store = *d->store;
    int reverted = 0;
    for (auto change = store.pending.begin(); change != store.pending.end();) {
        if (change->kind == PendingChange::Kind::Update) {
            ++change;
            continue;
        }
        // Moved out first, as erasing destroys the queue's element while its id and old values are
        // still needed.
        const PendingChange taken = std::move(*change);
        change = store.pending.erase(change);
        ++reverted;
        if (taken.kind == PendingChange::Kind::Insert) {
            // The change counts as reverted even when its row is no longer in the store.
            if (Row *row = store.findById(taken.rowId)) {
                d->forEachCursor(&DataSetPrivate::rowRemoved, row);
                store.removeRow(row);
            }
            continue;
        }
        // A DELETE that replaced a waiting UPDATE carries that UPDATE's old values, so the row
        // returns as it was before both. Slots of fields that are not Data come back null.
        std::vector<QVariant> values = taken.oldValues;
        values.resize(d->fields.size());
        // The deleted row's former place is not kept, so it comes back at the end of the load
        // order, as a new stored row.
        Row *row = store.addRow(values, store.seqBefore(nullptr));
        d->forEachCursor(&DataSetPrivate::rowAdded, row);
    }
    if (reverted > 0) {
        d->notifyLinks([](DataLink *link) { link->dataSetChanged(); });
        d->notifyDetails();
    }
    return reverted;
}
