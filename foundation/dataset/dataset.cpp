/*
 * Runs the life of a dataset: its fields, opening and closing, reading rows through the provider,
 * moving the cursor and refreshing. DataSet forwards to DataSetPrivate, which holds the fields,
 * the cursor position pos and the view, a list of pointers to rows that lie in a RowStore several
 * cursors may share. Opening makes the store, has the provider load it, binds filter and order,
 * builds the view and then tells links, details and handlers. Getters that call openIfPending
 * first carry out an open that waits for its first use. Moves pass a lambda to scroll, which reads
 * more rows when needed and sets pos, bof and eof.
 */
#include "foundation/dataset/dataset.h"

#include "foundation/dataset/datasetprivate.h"
#include "foundation/dataset/fieldvalue.h"
#include "foundation/dataset/provider.h"
#include "foundation/shared/asciinamekey.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <limits>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

DataSetPrivate::DataSetPrivate(DataSet *dataSet)
    : q(dataSet)
{}

quint64 DataSetPrivate::nextFieldsStamp()
{
    // One counter serves every dataset, so two field layouts never share a stamp, even across
    // datasets; it is atomic because datasets may live in different threads.
    static std::atomic<quint64> stamps{1};
    return stamps++;
}

// Const, yet it fills the look-up cache. A single field name without a number turns the quick path
// off for the whole dataset, until a rebuild sets fieldNamesAscii again.
void DataSetPrivate::noteFieldNameKey(size_t index) const
{
    const std::optional<size_t> key = asciiNameKey(fields[index]->name());
    if (!key)
        fieldNamesAscii = false;
    else
        fieldByNameKey.try_emplace(*key, index); // the first field of the number stays
}

namespace {

// A name text trimmed and as the number that ignores ASCII case, worked out once for the texts
// looked up again and again (mostly the same literals, in many datasets). Kept by where the
// characters lie, as DataSetPrivate::nameLookups is.
struct NameText
{
    // A shared copy keeps the characters in place: while the slot holds it, no other text can come
    // to lie at that address, and a caller changing its own string detaches from it.
    QString name;
    // The trimmed part as an offset into name: "  ID " gives start 2 and length 2.
    qsizetype start = 0;
    qsizetype length = 0;
    std::optional<size_t> key;
};

// The reference points into a slot of this thread's table, and a later call may overwrite it, so
// use it before looking up another name.
const NameText &nameText(const QString &name)
{
    // Room for the program's names: with fewer slots than names, names sharing a slot put each
    // other out at every look-up.
    thread_local std::array<NameText, 1024> texts;
    NameText &text = texts[DataSetPrivate::placeSlot(name, texts.size())];
    // Address and length together identify the text without reading it. The same name stored
    // elsewhere only costs working it out again.
    if (text.name.constData() != name.constData() || text.name.size() != name.size()) {
        const QStringView trimmed = QStringView(name).trimmed();
        text.name = name;
        text.start = trimmed.isEmpty() ? 0 : trimmed.data() - name.constData();
        text.length = trimmed.size();
        text.key = asciiNameKey(trimmed);
    }
    return text;
}

} // namespace

Field *DataSetPrivate::findField(QStringView name) const
{
    const QStringView trimmed = name.trimmed();
    return findTrimmedField(trimmed, nullptr);
}

// Tries the map of name numbers first, then a scan over all fields. A null trimmedKey means the
// number is still to be worked out; a non-null one pointing to an empty optional means the name is
// known to have none.
Field *DataSetPrivate::findTrimmedField(QStringView trimmed,
                                        const std::optional<size_t> *trimmedKey) const
{
    // Removing a field shifts the positions the map holds. The rebuild waits for the next look-up,
    // so several removals in a row cost only one.
    if (fieldNameKeysStale) {
        fieldByNameKey.clear();
        fieldNamesAscii = true;
        for (size_t i = 0; i < fields.size(); ++i)
            noteFieldNameKey(i);
        fieldNameKeysStale = false;
    }
    if (fieldNamesAscii) {
        if (const std::optional<size_t> key = trimmedKey ? *trimmedKey : asciiNameKey(trimmed)) {
            // A field of the name has the name's number; the first of that number is the first
            // of the name unless two names share a number.
            const auto found = fieldByNameKey.find(*key);
            // Every field name has a number here, so a number missing from the map proves that no
            // field has the name, and the scan can be skipped.
            if (found == fieldByNameKey.end())
                return nullptr;
            Field *field = fields[found->second].get();
            const QStringView fieldName(field->name());
            // The exact comparison is the cheap, usual case. When both fail, two different names
            // share a number and the scan below decides.
            if (fieldName == trimmed || fieldName.compare(trimmed, Qt::CaseInsensitive) == 0)
                return field;
        }
    }
    // Reached when a field name or the searched one has no number, or when numbers clash. The
    // first match in field order wins, as in the map.
    for (const auto &field : fields) {
        if (QStringView(field->name()).compare(trimmed, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

// Fills the slot of this name. A null result is kept too, and the counts of removals and additions
// are stored beside it so that a later change of the fields can be noticed.
Field *DataSetPrivate::lookUpFieldByText(const QString &name) const
{
    if (!nameLookups)
        nameLookups = std::make_unique<std::array<NameLookup, NameLookupSlots>>();
    NameLookup &lookup = (*nameLookups)[placeSlot(name, NameLookupSlots)];
    const NameText &text = nameText(name);
    Field *field = findTrimmedField(QStringView(name).mid(text.start, text.length), &text.key);
    lookup.name = name;
    lookup.field = field;
    lookup.removals = fieldsRemoved;
    lookup.additions = fieldsAdded;
    return field;
}

// Turns an "A;B" list into fields in the order given. Blank parts are skipped, so "ID;;NAME; "
// gives two fields; a name given twice stays twice, and an unknown one throws.
std::vector<Field *> DataSetPrivate::fieldList(const QString &names) const
{
    std::vector<Field *> list;
    for (const QStringView part : QStringView(names).split(u';', Qt::SkipEmptyParts)) {
        if (part.trimmed().isEmpty())
            continue;
        Field *field = findField(part);
        if (!field)
            fail(u"no field named %1"_s.arg(part.trimmed()));
        list.push_back(field);
    }
    return list;
}

QString DataSetPrivate::name() const
{
    return q->objectName.isEmpty() ? u"DataSet"_s : q->objectName;
}

void DataSetPrivate::fail(const QString &message) const
{
    throw DataSetError(name() + u": "_s + message);
}

void DataSetPrivate::openPendingNow() const
{
    // The state stays Inactive while open() loads, so without the check of opening, a getter
    // called by the provider would start a second open inside the first.
    if (state != DataSetState::Inactive || opening)
        return;
    // Cleared before the attempt: a failed open throws to the first reader and is not tried again
    // by the next one.
    openPending = false;
    q->open();
}

void DataSetPrivate::checkActive() const
{
    // A waiting open is carried out first, so the error below means closed with nothing waiting.
    openIfPending();
    if (state == DataSetState::Inactive)
        fail(u"the dataset is closed"_s);
}

// A dataset whose open still waits counts as closed here, so its fields can be defined before the
// first use. The text in what begins the message, as in "Adding a field needs a closed dataset".
void DataSetPrivate::checkInactive(const QString &what) const
{
    if (state != DataSetState::Inactive && !opening)
        fail(what + u" needs a closed dataset"_s);
}

Row *DataSetPrivate::currentRow() const
{
    // During Insert the row being made is taken from newRow, whatever pos says. Otherwise a pos
    // outside the view, such as -1 when there are no rows, gives null.
    if (state == DataSetState::Insert)
        return newRow.get();
    return pos >= 0 && pos < int(view.size()) ? view[size_t(pos)] : nullptr;
}

// An exception from the handler goes on to the caller. That is how a Before handler stops an
// operation: open and close fire theirs before they touch the rows or the state.
void DataSetPrivate::fire(const DataSet::Event &event)
{
    if (!event)
        return;
    // A copy: the handler may replace itself while it runs.
    const DataSet::Event handler = event;
    handler(*q);
}

// Leaves Edit or Insert before the cursor moves: a changed row is posted, an untouched one
// dropped.
void DataSetPrivate::checkBrowseMode()
{
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        return;
    // Controls write back typed text first, which may set modified, so post or cancel is chosen
    // only afterwards. A link may also end the edit itself, hence the second look at the state.
    notifyLinks([](DataLink *link) { link->updateData(); });
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        return;
    if (modified)
        postRecord(false);
    else
        q->cancel();
}

void DataSetPrivate::afterScroll(int oldPosition)
{
    // The new position is copied so that every link gets the same pair, even if one of them moves
    // the cursor. Details and the event follow even when the number is unchanged.
    if (pos != oldPosition) {
        const int newPosition = pos;
        notifyLinks([&](DataLink *link) { link->dataSetScrolled(oldPosition, newPosition); });
    }
    notifyDetails();
    fire(q->afterScroll);
}

void DataSetPrivate::loadFromProvider(bool fromEnd)
{
    if (!provider)
        return;
    QVariantList values;
    if (master && provider->fetchesByMaster()) {
        values = masterValues;
        // With no master row the provider still gets one value per detail field, all null: "A;B"
        // gives two.
        if (!hasMasterRow)
            values = QVariantList(QStringView(detailFields).split(u';', Qt::SkipEmptyParts).size());
    }
    // Zero when the rows may not be left for later; it also rules out reading around or backwards,
    // which leave rows unread.
    const int firstRows = mayReadLater() ? FetchRows : 0;
    // Taken and cleared at once, so the request counts for this load only, whether or not it can
    // be met.
    const bool around = std::exchange(openAroundNext, false);
    if (around && !fromEnd && firstRows > 0 && provider->readsAround()) {
        loadAround(values, firstRows);
        return;
    }
    store->backward = fromEnd && firstRows > 0 && provider->readsBackward();
    // Lowered again on both ways out, so that a failed load does not leave the dataset counted as
    // loading. Rows that came backwards before a failure are still put in their place.
    ++loadDepth;
    try {
        store->fetcher = store->backward ? provider->loadLast(*q, values, firstRows)
                                         : provider->loadFirst(*q, values, firstRows);
    } catch (...) {
        --loadDepth;
        if (store->backward)
            store->placeFetchedFirst(0);
        throw;
    }
    --loadDepth;
    if (store->backward)
        store->placeFetchedFirst(0);
}

// The rows from the provider's place on, then a few before it (nearest first), so that the rows
// above the cursor show too.
void DataSetPrivate::loadAround(const QVariantList &values, int rows)
{
    store->startAround();
    store->backward = false;
    ++loadDepth;
    try {
        store->fetcher = provider->loadAround(*q, values, rows, false);
        // True only for the second read, whose rows come before the first ones; both ways out set
        // it back.
        store->backward = true;
        const size_t before = store->natural.size();
        store->fetcherBefore = provider->loadAround(*q, values, rows, true);
        store->placeFetchedFirst(before);
        // With 50 rows from the place on and 20 before it, before is 50, the store ends with 70
        // and this becomes 20, the position of the first row from the place.
        aroundRowsBefore = int(store->natural.size() - before);
    } catch (...) {
        --loadDepth;
        store->backward = false;
        throw;
    }
    store->backward = false;
    --loadDepth;
}

// Loads the shared rows again (from the last one backwards when fromEnd); every cursor over them
// starts afresh at its old position, or at the last row when fromEnd.
void DataSetPrivate::reload(bool fromEnd)
{
    // A copy, so the loops below do not depend on the shared list staying unchanged. The largest
    // int stands for the last row, whose position is unknown before the load.
    const std::vector<DataSetPrivate *> cursors = store->cursors;
    std::vector<int> positions;
    for (DataSetPrivate *cursor : cursors) {
        positions.push_back(fromEnd ? std::numeric_limits<int>::max() : cursor->pos);
        // Each cursor is told before the store is cleared, because its view holds plain pointers
        // to the rows.
        cursor->rowsReplaced();
    }
    store->clear();
    try {
        loadFromProvider(fromEnd);
    } catch (...) {
        // Even after a failed load every cursor is rebuilt over the rows that did arrive, so that
        // none is left without a view of the store.
        for (size_t i = 0; i < cursors.size(); ++i)
            cursors[i]->rebuild(nullptr, positions[i]);
        throw;
    }
    for (size_t i = 0; i < cursors.size(); ++i) {
        cursors[i]->rebuild(nullptr, positions[i]);
        // This cursor's own links are left to the caller, as refresh tells them only once the
        // cursor is placed.
        if (cursors[i] != this)
            cursors[i]->notifyLinks([](DataLink *link) { link->dataSetChanged(); });
    }
}

DataSet::DataSet()
    : d(std::make_unique<DataSetPrivate>(this))
{}

DataSet::~DataSet()
{
    // The links are copied and the list emptied first, so a link that removes itself when told
    // does not disturb the loop.
    const std::vector<DataLink *> links = d->links;
    d->links.clear();
    for (DataLink *link : links)
        link->dataSetDestroyed();
    // Clones may keep the store alive after this dataset, so its cursor must leave the list.
    if (d->store) {
        auto &cursors = d->store->cursors;
        cursors.erase(std::remove(cursors.begin(), cursors.end(), d.get()), cursors.end());
    }
    d->detachMaster();
    for (DataSet *detail : d->details) {
        detail->d->master = nullptr;
        detail->d->masterLinkOf = nullptr;
    }
}

Field &DataSet::addField(const QString &name, FieldType type, int size, FieldKind kind)
{
    d->checkInactive(u"Adding a field"_s);
    if (d->findField(name))
        d->fail(u"the field %1 exists already"_s.arg(name));
    // The constructor is private and open to friends only, so std::make_unique could not call it.
    // The separate allocation keeps the returned reference valid while later fields are added.
    std::unique_ptr<Field> field(new Field());
    field->m_dataSet = this;
    field->m_name = name.trimmed();
    field->m_type = type;
    field->m_kind = kind;
    field->m_size = size;
    field->m_index = int(d->fields.size());
    if (FieldValue::isNumeric(type))
        field->m_alignment = Qt::AlignRight | Qt::AlignVCenter;
    if (!d->keptLabels.empty()) {
        if (const auto kept = d->keptLabels.find(field->m_name.toUpper().toStdU16String());
            kept != d->keptLabels.end())
            field->m_displayLabel = kept->second;
    }
    d->fields.push_back(std::move(field));
    ++d->fieldsAdded;
    d->fieldsStamp = DataSetPrivate::nextFieldsStamp();
    d->dataFieldsStale = true;
    // The new field is last and moves no other, so the map can simply be extended; a stale map
    // picks it up in its rebuild.
    if (!d->fieldNameKeysStale)
        d->noteFieldNameKey(d->fields.size() - 1);
    if (d->store) { // opening: the provider defines a field after loading rows
        // Existing values keep their columns, and the new last cell is left as reshape made it.
        d->store->reshape(d->fields.size(), [](std::span<QVariant> from, std::span<QVariant> to) {
            std::move(from.begin(), from.end(), to.begin());
        });
    }
    return *d->fields.back();
}

void DataSet::setFieldLabel(const QString &fieldName, const QString &label)
{
    // Trimmed and upper-cased, so " id" and "ID" share one label; addField and keptFieldLabel
    // build the same key.
    d->keptLabels[fieldName.trimmed().toUpper().toStdU16String()] = label;
    if (Field *field = d->findField(fieldName))
        field->setDisplayLabel(label);
}

QString DataSet::keptFieldLabel(const QString &fieldName) const
{
    const auto kept = d->keptLabels.find(fieldName.trimmed().toUpper().toStdU16String());
    return kept == d->keptLabels.end() ? QString() : kept->second;
}

void DataSet::removeField(const QString &name)
{
    d->checkInactive(u"Removing a field"_s);
    Field *field = d->findField(name);
    if (!field)
        return;
    // Read before the erase, which destroys the field and ends every reference to it.
    const int index = field->index();
    d->fields.erase(d->fields.begin() + index);
    ++d->fieldsRemoved;
    d->fieldsStamp = DataSetPrivate::nextFieldsStamp();
    // The index is also the column in each row's values, so the later fields move down: removing 1
    // of four turns 2 and 3 into 1 and 2.
    for (size_t i = size_t(index); i < d->fields.size(); ++i)
        d->fields[i]->m_index = int(i);
    d->dataFieldsStale = true;
    d->fieldNameKeysStale = true;
    if (d->store) {
        // Closes the gap in each row: with index 1, the values a, b, c, d become a, c, d.
        d->store->reshape(d->fields.size(),
                          [index](std::span<QVariant> from, std::span<QVariant> to) {
                              auto out = std::move(from.begin(), from.begin() + index, to.begin());
                              std::move(from.begin() + index + 1, from.end(), out);
                          });
    }
}

int DataSet::fieldCount() const
{
    d->openIfPending(); // the provider defines the fields a query lacks at Open
    return int(d->fields.size());
}

Field &DataSet::field(int index) const
{
    d->openIfPending();
    if (index < 0 || index >= int(d->fields.size()))
        d->fail(u"no field at position %1"_s.arg(index));
    return *d->fields[size_t(index)];
}

Field &DataSet::fieldByName(const QString &name) const
{
    d->openIfPending();
    Field *field = d->findFieldByText(name);
    if (!field)
        d->fail(u"no field named %1"_s.arg(name));
    return *field;
}

Field *DataSet::findField(const QString &name) const
{
    d->openIfPending();
    return d->findFieldByText(name);
}

QStringList DataSet::fieldNames() const
{
    d->openIfPending();
    QStringList names;
    for (const auto &field : d->fields)
        names.append(field->name());
    return names;
}

void DataSet::setProvider(std::shared_ptr<DataSetProvider> provider)
{
    // Only the pointer changes; rows already read stay, and nothing is loaded until an open or a
    // refresh.
    d->provider = std::move(provider);
}

DataSetProvider *DataSet::provider() const
{
    return d->provider.get();
}

bool DataSet::autoApply() const
{
    return d->autoApply;
}

void DataSet::setAutoApply(bool on)
{
    d->autoApply = on;
}

bool DataSet::openAround()
{
    // The value -1 means that no reading around took place; loadAround replaces it only when both
    // of its reads succeed.
    d->aroundRowsBefore = -1;
    d->openAroundNext = true;
    try {
        if (d->state == DataSetState::Inactive) {
            open();
        } else if (d->mayReadLater() && d->store->pending.empty() &&
                   std::all_of(d->store->cursors.begin(), d->store->cursors.end(),
                               [](const DataSetPrivate *cursor) {
                                   return cursor->state == DataSetState::Browse;
                               })) {
            // Reached only with no change pending and every cursor in Browse, because reloading
            // drops the rows that all of them share.
            d->reload(false);
            d->notifyLinks([](DataLink *link) { link->dataSetChanged(); });
        }
    } catch (...) {
        d->openAroundNext = false;
        throw;
    }
    d->openAroundNext = false;
    if (d->state == DataSetState::Inactive || d->aroundRowsBefore < 0)
        return false;
    // The cursor goes to the first row read from the place, after the rows read before it.
    const int at = d->aroundRowsBefore;
    d->scroll([&] { d->placeCursor(at); });
    return true;
}

void DataSet::openAtEnd()
{
    // Asked only of a closed dataset; for an open one open() returns at once and last() does the
    // work. The catch withdraws the request if open() fails before using it.
    d->openAtEndNext = d->state == DataSetState::Inactive;
    try {
        open();
    } catch (...) {
        d->openAtEndNext = false;
        throw;
    }
    d->openAtEndNext = false;
    last();
}

void DataSet::open()
{
    d->openPending = false;
    if (d->state != DataSetState::Inactive)
        return;
    d->fire(beforeOpen);
    d->store = std::make_shared<RowStore>();
    d->store->clear();
    d->store->cursors.push_back(d.get());
    // While this is set the state is still Inactive, which lets the provider add the fields it
    // finds.
    d->opening = true;
    try {
        d->hasMasterRow = false;
        // Worked out before the load, since a provider that fetches by master is given these
        // values.
        d->masterValues = d->masterLinkValues(&d->hasMasterRow);
        d->loadFromProvider(std::exchange(d->openAtEndNext, false));
        d->openAroundNext = false;
        d->opening = false;
        // Filter and order may name fields that the provider defined only during the load, so they
        // are bound after it.
        d->bindFilter();
        d->resolveOrder();
        d->setMasterValues(d->hasMasterRow, d->masterValues);
        d->masterBehind = false;
        d->state = DataSetState::Browse;
        d->rebuild(nullptr, 0);
    } catch (...) {
        // Back to closed, without close events. An exception thrown by a link or handler after
        // this block leaves the dataset open.
        d->opening = false;
        d->state = DataSetState::Inactive;
        d->store.reset();
        d->rowsReplaced();
        throw;
    }
    d->bof = true;
    d->notifyLinks([](DataLink *link) { link->activeChanged(true); });
    d->notifyDetails();
    d->fire(afterOpen);
    if (!d->view.empty())
        d->fire(afterScroll);
}

void DataSet::close()
{
    // Cleared ahead of the state check, so closing a dataset that is not open yet also cancels its
    // waiting open.
    d->openPending = false;
    if (d->state == DataSetState::Inactive)
        return;
    d->fire(beforeClose);
    d->state = DataSetState::Inactive; // first: the dropped edit is no news of its own
    d->rowsReplaced();
    auto &cursors = d->store->cursors;
    cursors.erase(std::remove(cursors.begin(), cursors.end(), d.get()), cursors.end());
    d->store.reset();
    d->bof = d->eof = true;
    d->hasMasterRow = false;
    d->masterValues.clear();
    d->masterKey.clear();
    d->notifyLinks([](DataLink *link) { link->activeChanged(false); });
    d->notifyDetails();
    d->fire(afterClose);
}

void DataSet::openWhenUsed()
{
    if (d->state == DataSetState::Inactive)
        d->openPending = true;
}

bool DataSet::opensWhenUsed() const
{
    return d->openPending && d->state == DataSetState::Inactive;
}

bool DataSet::isActive() const
{
    // Asking is itself a use: it carries out a waiting open and may throw that open's error. Use
    // opensWhenUsed to ask without opening.
    d->openIfPending();
    return d->state != DataSetState::Inactive;
}

DataSetState DataSet::state() const
{
    d->openIfPending();
    return d->state;
}

void DataSet::first()
{
    d->scroll([this] {
        if (d->moreRowsBefore())
            d->fetchAll();
        d->placeCursor(0);
        d->bof = true;
        d->eof = d->view.empty();
    });
}

void DataSet::firstFromTheStart()
{
    d->scroll([this] {
        // When rows wait before the first one read, a fresh read from the start is tried; only if
        // that is refused are all the waiting rows read.
        if (d->moreRowsBefore() && !d->readFromStart())
            d->fetchAll();
        d->placeCursor(0);
        d->bof = true;
        d->eof = d->view.empty();
    });
}

void DataSet::last()
{
    d->scroll([this] {
        // Rows read backwards: every row after the first one read is read already.
        if (d->moreRowsAtEnd() && !d->readFromEnd())
            d->fetchAll();
        d->placeCursor(int(d->view.size()) - 1);
        d->eof = true;
        d->bof = d->view.empty();
    });
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

int DataSet::moveBy(int distance)
{
    int moved = 0;
    d->scroll([&] {
        // At pos 8 of 10 rows, a move by 5 asks for 14 rows. If only 12 exist, the target 13
        // becomes 11, eof is set and the result is 3.
        if (distance > 0 && d->pos + distance >= int(d->view.size()))
            d->fetchUntil(size_t(std::max(d->pos, 0) + distance) + 1);
        if (distance < 0 && d->pos + distance < 0)
            d->fetchBefore(-distance);
        const int count = int(d->view.size());
        if (count == 0) {
            d->bof = d->eof = true;
            return;
        }
        // Worked out after the reads above, because rows added at the start shift pos.
        int target = d->pos + distance;
        if (target > count - 1) {
            target = count - 1;
            // Landing on the last row does not set eof; only trying to go past it does. A loop
            // that runs next() until eof() therefore still handles the last row.
            d->eof = true;
        } else if (target < 0) {
            target = 0;
            d->bof = true;
        }
        moved = target - d->pos;
        d->pos = target;
        if (distance > 0)
            d->bof = false;
        if (distance < 0)
            d->eof = false;
        if (distance > 0 && target < count - 1)
            d->eof = false;
        if (distance < 0 && target > 0)
            d->bof = false;
    });
    return moved;
}

bool DataSet::eof() const
{
    d->openIfPending();
    // A closed dataset is at both ends at once, so loops over it end without a row instead of
    // throwing.
    return d->state == DataSetState::Inactive || d->eof;
}

bool DataSet::bof() const
{
    d->openIfPending();
    return d->state == DataSetState::Inactive || d->bof;
}

bool DataSet::isEmpty() const
{
    d->openIfPending();
    return d->state == DataSetState::Inactive || d->view.empty();
}

int DataSet::recordCount() const
{
    d->checkActive();
    // Reads every row still waiting, which can be slow for a large query; isEmpty and
    // fetchedRecordCount do not.
    d->fetchAll();
    return int(d->view.size());
}

int DataSet::recNo() const
{
    d->checkActive();
    return d->pos + 1;
}

void DataSet::setRecNo(int recNo)
{
    d->scroll([&] {
        // Record 5 needs five rows read and lies at position 4. The lower bound of 1 keeps a
        // negative number from becoming a huge size_t.
        d->fetchUntil(size_t(std::max(recNo, 1)));
        d->placeCursor(recNo - 1);
    });
}

// Memory tables keep their rows: there is nothing to read again.
void DataSet::refresh()
{
    d->checkActive();
    // A changed row is posted first. If that post is not applied at once, it is pending and the
    // check below refuses the refresh.
    d->checkBrowseMode();
    if (!d->provider)
        return;
    if (!d->store->pending.empty())
        d->fail(u"apply or cancel the pending changes before refreshing"_s);
    // The current row is found again by its key (the provider's, else a field named ID).
    QStringList keyNames = d->provider->keyFieldNames();
    if (keyNames.isEmpty() && d->findField(u"ID"))
        keyNames = QStringList{u"ID"_s};
    std::vector<Field *> keyFields;
    QVariantList keyValues;
    // Key values are copied out because the reload drops the row. Without a current row or a key
    // field, the old position is used instead.
    if (Row *current = d->currentRow()) {
        for (const QString &keyName : keyNames) {
            if (Field *field = d->findField(keyName)) {
                keyFields.push_back(field);
                keyValues.append(current->values()[size_t(field->index())]);
            }
        }
    }
    const int oldPosition = d->pos;
    // The distance from the last row, for rows read backwards, where positions from the start mean
    // little: row 90 of 100 is 9 from the end.
    const int oldFromEnd = int(d->view.size()) - 1 - oldPosition;
    d->reload(d->store->backward);
    const bool fromEnd = d->store->backward; // a filter or an order since reads forwards
    const auto sameKey = [&](const Row *row) {
        for (size_t k = 0; k < keyFields.size(); ++k) {
            if (!FieldValue::equal(row->values()[size_t(keyFields[k]->index())],
                                   keyValues[qsizetype(k)]))
                return false;
        }
        return true;
    };
    int found = -1;
    // Rows are read on until the key turns up (or the old position is reached). Rows read
    // backwards come before the ones searched already.
    for (size_t searched = 0; !keyFields.empty() && found < 0;) {
        // With 50 rows searched and 100 now in the view, forward reading looks at 50 to 99 and
        // backward reading at 0 to 49. If the key is gone, this goes on until no rows are left.
        const size_t fresh = d->view.size() - searched;
        for (size_t i = 0; i < fresh && found < 0; ++i) {
            const size_t at = fromEnd ? i : searched + i;
            if (sameKey(d->view[at]))
                found = int(at);
        }
        searched = d->view.size();
        if (found >= 0 || !d->fetchRows(FetchRows))
            break;
    }
    if (found < 0 && fromEnd) {
        d->fetchBefore(oldFromEnd); // the cursor is on the last row
        d->placeCursor(int(d->view.size()) - 1 - oldFromEnd);
    } else if (found < 0) {
        // Enough rows for the old position are read before the cursor is placed there.
        d->fetchUntil(size_t(std::max(oldPosition, 0)) + 1);
        d->placeCursor(oldPosition);
    } else {
        d->placeCursor(found);
    }
    d->notifyLinks([](DataLink *link) { link->dataSetChanged(); });
    d->notifyDetails();
}
