// Filters, indexes, Locate, bookmarks, master-detail links, clones and bound controls.

#include "foundation/dataset/dataset.h"

#include "foundation/dataset/datasetprivate.h"
#include "foundation/dataset/fieldvalue.h"

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// One field and the value Locate looks for in it, converted to the field's type.
struct SearchTerm
{
    // Index into the row's values, taken from Field::index().
    int field = -1;
    bool computed = false; // calculated or look-up: read through the dataset
    // A null term matches only null values, whatever the type of the field.
    bool isNull = false;
    bool isText = false;
    // Compared when isText is set; for other types value is compared instead.
    QString text;
    // Stays invalid for text fields and for null terms.
    QVariant value;
};

// Converts the wanted values once, before any row is looked at. DataSetPrivate::locate() calls
// this before checkBrowseMode(), so a value that cannot be converted throws while a pending edit
// is still untouched.
std::vector<SearchTerm> searchTerms(std::span<Field *const> fields,
                                    std::span<const QVariant> values)
{
    // Fields and values pair by position; two fields with one value throw "Locate: 1 values for 2
    // fields".
    if (fields.size() != values.size())
        throw std::invalid_argument(u"Locate: %1 values for %2 fields"_s.arg(values.size())
                                        .arg(fields.size())
                                        .toStdString());
    std::vector<SearchTerm> terms;
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field &field = *fields[i];
        const QVariant &value = values[i];
        SearchTerm term;
        term.field = field.index();
        term.computed = field.kind() == FieldKind::Calculated || field.kind() == FieldKind::Lookup;
        term.isNull = FieldValue::isNull(value);
        term.isText = FieldValue::isText(field.type());
        // Text is taken without regard to the field's size, so a wanted text longer than the field
        // is not cut to fit. Values that are not strings are turned into text by the field's type.
        if (term.isText)
            term.text = value.typeId() == QMetaType::QString
                            ? value.toString()
                            : FieldValue::plainText(value, field.type());
        else if (!term.isNull)
            term.value = FieldValue::convert(value, field.type(), field.size()); // may throw
        terms.push_back(std::move(term));
    }
    return terms;
}

// PartialKey and case matter only for text terms: with partial set, "Smi" finds "Smith", while a
// number still has to be equal.
bool matchesValue(const QVariant &value, const SearchTerm &term, Qt::CaseSensitivity cs,
                  bool partial)
{
    // An invalid variant is how a row holds null, so it can satisfy a null term only.
    if (!value.isValid())
        return term.isNull;
    if (term.isNull)
        return false;
    const QMetaType type = value.metaType();
    if (term.isText) {
        // Reads the string in place, as toString() would make another QString for each row
        // compared.
        if (type == QMetaType::fromType<QString>()) {
            const QString &text = *static_cast<const QString *>(value.constData());
            if (partial)
                return text.startsWith(term.text, cs);
            return cs == Qt::CaseSensitive ? text == term.text : text.compare(term.text, cs) == 0;
        }
        const QString text = value.toString();
        return partial ? text.startsWith(term.text, cs) : text.compare(term.text, cs) == 0;
    }
    // Two ints are compared directly; any other pairing of types goes through FieldValue::equal().
    if (type == QMetaType::fromType<int>() && term.value.metaType() == type)
        return *static_cast<const int *>(value.constData()) ==
               *static_cast<const int *>(term.value.constData());
    return FieldValue::equal(value, term.value);
}

bool matches(DataSetPrivate &d, Row *row, const SearchTerm &term, Qt::CaseSensitivity cs,
             bool partial)
{
    // A computed field has no value of its own in the row's stored values, so the dataset has to
    // work it out for that row.
    if (term.computed)
        return matchesValue(d.rowValue(row, term.field), term, cs, partial);
    return matchesValue(row->values()[size_t(term.field)], term, cs, partial);
}

// The first row of the view, in view order, that matches every term; -1 when none.
int findRow(DataSetPrivate &d, const std::vector<SearchTerm> &terms, LocateOptions options)
{
    const Qt::CaseSensitivity cs =
        options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options.testFlag(LocateOption::PartialKey);
    const std::vector<Row *> &view = d.view;
    // The row being inserted may stand in the view but is not a result of a search; both loops
    // below pass over it.
    const Row *newRow = d.newRow.get();
    // The common search, one stored text field, kept lean: a stored text value is always a
    // QString (or null), so no type is asked row by row.
    if (terms.size() == 1 && terms[0].isText && !terms[0].computed && !terms[0].isNull) {
        // Null terms are kept out of this path because it compares only valid values; they are
        // handled by matchesValue().
        const size_t field = size_t(terms[0].field);
        const QString &wanted = terms[0].text;
        // The way to compare is chosen once, outside the loop, so the options are not tested again
        // for each row. The result is a view index, as placeCursor() expects.
        const auto scan = [&](auto matchesText) {
            for (size_t i = 0; i < view.size(); ++i) {
                const QVariant &value = view[i]->values()[field];
                if (value.isValid() &&
                    matchesText(*static_cast<const QString *>(value.constData())) &&
                    view[i] != newRow)
                    return int(i);
            }
            return -1;
        };
        if (partial)
            return scan([&](const QString &text) { return text.startsWith(wanted, cs); });
        if (cs == Qt::CaseInsensitive)
            return scan([&](const QString &text) { return text.compare(wanted, cs) == 0; });
        return scan([&](const QString &text) { return text == wanted; });
    }
    for (size_t i = 0; i < view.size(); ++i) {
        Row *row = view[i];
        if (row == newRow)
            continue;
        // With no terms at all nothing can fail, so the first row other than the new one is the
        // result.
        bool all = true;
        for (const SearchTerm &term : terms) {
            if (!matches(d, row, term, cs, partial)) {
                all = false;
                break;
            }
        }
        if (all)
            return int(i);
    }
    return -1;
}

} // namespace

// Builds the view anew and puts the cursor on its first row; the old position is not kept. Callers
// settle a pending edit with checkBrowseMode() first, as this method does not do it.
void DataSetPrivate::applyFilter()
{
    if (!showsLoadOrder())
        fetchAll(); // a filter judges every row
    fire(q->beforeScroll);
    rebuildView();
    placeCursor(0);
    bof = true;
    notifyLinks([](DataLink *link) { link->dataSetChanged(); });
    notifyDetails();
    fire(q->afterScroll);
}

// An order is given by an index name or by field names, and each setter passes the other as empty.
// A closed dataset only remembers the names. On an open one the change either succeeds or the
// former order is put back and the error goes to the caller.
void DataSetPrivate::applyOrder(const QString &newName, const QString &newFieldNames)
{
    if (state == DataSetState::Inactive) {
        indexName = newName;
        indexFieldNames = newFieldNames;
        return;
    }
    checkBrowseMode();
    const QString oldName = indexName;
    const QString oldFieldNames = indexFieldNames;
    indexName = newName;
    indexFieldNames = newFieldNames;
    try {
        // Works from the names just assigned, so these have to be set first.
        resolveOrder();
        if (!showsLoadOrder())
            fetchAll(); // an order places every row
    } catch (...) {
        indexName = oldName;
        indexFieldNames = oldFieldNames;
        // The names alone are not enough: the order derived from them has to be worked out again
        // too.
        resolveOrder();
        throw;
    }
    // The current row and position are handed on for the cursor, unlike applyFilter(), which goes
    // to the first row and fires the scroll events.
    rebuild(currentRow(), pos);
    notifyLinks([](DataLink *link) { link->dataSetChanged(); });
    notifyDetails();
}

// Looks by id first, then by load position. With firstId at 100, a bookmark with id 120 that is
// not found was deleted and gives null, while id 40 comes from an earlier load and falls back to
// its load position. An id of 0 goes straight to the position, and a negative position gives null.
Row *DataSetPrivate::bookmarkRow(const Bookmark &bookmark) const
{
    if (!store || !bookmark.isValid())
        return nullptr;
    if (bookmark.rowId != 0) {
        if (Row *row = store->findById(bookmark.rowId))
            return row;
        if (bookmark.rowId >= store->firstId)
            return nullptr; // deleted since
    }
    // The rows were loaded again since: the row at the same load position stands in.
    return bookmark.loadPosition >= 0 ? store->findByLoadPosition(bookmark.loadPosition) : nullptr;
}

QString DataSet::filter() const
{
    return d->filterText;
}

void DataSet::setFilter(const QString &filterText)
{
    // Parsed and bound as a local object, so an error in the text or an unknown field leaves the
    // present filter and its text as they were.
    FilterExpression parsed(filterText);
    const bool active = d->active();
    if (active) {
        parsed.bind(*this, d->filterOptions.testFlag(FilterOption::CaseInsensitive));
        d->checkBrowseMode();
    }
    d->filterText = filterText;
    d->filter = std::move(parsed);
    // The filter is kept even while filtering is off; the view changes only once filtered is set.
    if (active && d->filtered)
        d->applyFilter();
}

bool DataSet::filtered() const
{
    return d->filtered;
}

// There is no test for an unchanged value: on an open dataset, setting true again also rebuilds
// the view and moves the cursor to the first row.
void DataSet::setFiltered(bool on)
{
    if (d->active())
        d->checkBrowseMode();
    d->filtered = on;
    if (d->active())
        d->applyFilter();
}

FilterOptions DataSet::filterOptions() const
{
    return d->filterOptions;
}

void DataSet::setFilterOptions(FilterOptions options)
{
    if (d->active())
        d->checkBrowseMode();
    d->filterOptions = options;
    if (!d->active())
        return;
    // Case sensitivity is fixed when the filter is bound, so new options need a new binding even
    // while filtering is off.
    d->bindFilter();
    if (d->filtered)
        d->applyFilter();
}

// Judges the rows again with the same expression; does nothing on a closed or unfiltered dataset.
void DataSet::refilter()
{
    if (!d->active() || !d->filtered)
        return;
    d->checkBrowseMode();
    d->applyFilter();
}

// A name already present, compared without regard to case, has its definition replaced, so names
// stay unique.
void DataSet::addIndex(const QString &name, const QString &fields, IndexOptions options,
                       const QString &descendingFields)
{
    IndexDefinition definition{name, fields, options, descendingFields};
    const auto found = std::find_if(d->indexes.begin(), d->indexes.end(), [&](const auto &index) {
        return index.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (found != d->indexes.end())
        *found = definition;
    else
        d->indexes.push_back(definition);
    // The index in use was just redefined, so the view is ordered again by the new definition.
    if (d->active() && d->indexName.compare(name, Qt::CaseInsensitive) == 0)
        d->applyOrder(d->indexName, QString());
}

QStringList DataSet::indexNames() const
{
    QStringList names;
    for (const IndexDefinition &index : d->indexes)
        names.append(index.name);
    return names;
}

QString DataSet::indexName() const
{
    return d->indexName;
}

void DataSet::setIndexName(const QString &name)
{
    d->applyOrder(name, QString());
}

// With a named index in use, its fields are returned, without its descending fields; a name that
// has no definition gives an empty string.
QString DataSet::indexFieldNames() const
{
    if (d->indexName.isEmpty())
        return d->indexFieldNames;
    for (const IndexDefinition &index : d->indexes) {
        if (index.name.compare(d->indexName, Qt::CaseInsensitive) == 0)
            return index.fields;
    }
    return QString();
}

void DataSet::setIndexFieldNames(const QString &fields)
{
    d->applyOrder(QString(), fields);
}

bool DataSet::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    d->checkActive();
    return d->locate(d->fieldList(fields), {values.constData(), size_t(values.size())}, options);
}

bool DataSet::locate(const QString &field, const QVariant &value, LocateOptions options)
{
    d->checkActive();
    // One name, found as fieldByName finds it; anything else as a list of names.
    Field *found = field.contains(u';') ? nullptr : d->findFieldByText(field);
    if (!found)
        return locate(field, QVariantList{value}, options);
    return d->locate({&found, 1}, {&value, 1}, options);
}

// False leaves the cursor where it was, although a pending edit has already been settled by then.
bool DataSetPrivate::locate(std::span<Field *const> fields, std::span<const QVariant> values,
                            LocateOptions options)
{
    const std::vector<SearchTerm> terms = searchTerms(fields, values);
    checkBrowseMode();
    int found = findRow(*this, terms, options);
    // Rows not read yet are fetched only when those at hand hold no match. The second search
    // starts again from the top, as the view has changed.
    if (found < 0 && moreRows()) {
        // Rows read later come after those read: the first match among them is the first one.
        fetchAll();
        found = findRow(*this, terms, options);
    }
    if (found < 0)
        return false;
    // Fired only once a match is certain, so a failed search causes no scroll events.
    fire(q->beforeScroll);
    const int oldPosition = pos;
    placeCursor(found);
    afterScroll(oldPosition);
    return true;
}

Bookmark DataSet::bookmark() const
{
    d->checkActive();
    // A row under insertion gets an invalid bookmark, as does an empty view.
    if (d->state == DataSetState::Insert)
        return Bookmark();
    const Row *row = d->currentRow();
    return row ? Bookmark{row->id, row->loadPosition} : Bookmark();
}

Bookmark DataSet::bookmarkAt(int viewRow) const
{
    if (!d->active() || viewRow < 0 || viewRow >= int(d->view.size()))
        return Bookmark();
    const Row *row = d->view[size_t(viewRow)];
    // The same rule as in bookmark(): the new row cannot be marked.
    if (row == d->newRow.get())
        return Bookmark();
    return Bookmark{row->id, row->loadPosition};
}

// May read the remaining rows although it is const: a bookmark can belong to a row that is still
// unread.
bool DataSet::bookmarkValid(const Bookmark &bookmark) const
{
    if (!d->active())
        return false;
    if (!d->bookmarkRow(bookmark) && d->moreRows())
        d->fetchAll();
    const Row *row = d->bookmarkRow(bookmark);
    // A row can be in the store and yet be hidden by the filter or the master link; only one in
    // the view counts.
    return row && d->indexInView(row) >= 0;
}

void DataSet::gotoBookmark(const Bookmark &bookmark)
{
    d->checkActive();
    d->checkBrowseMode();
    if (!d->bookmarkRow(bookmark) && d->moreRows())
        d->fetchAll();
    const Row *row = d->bookmarkRow(bookmark);
    const int at = row ? d->indexInView(row) : -1;
    // Relies on fail() not returning, since -1 is no position for placeCursor().
    if (at < 0)
        d->fail(u"the bookmarked row is deleted or filtered out"_s);
    d->fire(beforeScroll);
    const int oldPosition = d->pos;
    d->placeCursor(at);
    d->afterScroll(oldPosition);
}

// Links this dataset to a master, replaces the present link, or with a null master removes it.
void DataSet::setMasterSource(DataSet *master, const QString &masterFields,
                              const QString &detailFields)
{
    if (master == this)
        d->fail(u"a dataset cannot be its own master"_s);
    if (d->active())
        d->checkBrowseMode();
    // Has to come before master is overwritten, as it uses the old pointer to leave that master's
    // list. It also keeps this dataset from being listed twice when the same master is set again.
    d->detachMaster();
    d->master = master;
    d->masterFields = masterFields;
    d->detailFields = detailFields;
    // The same master may come with other masterFields, which the cache in masterLinkFieldsOf()
    // would not notice.
    d->masterLinkOf = nullptr;
    if (master)
        master->d->details.push_back(this);
    if (!d->active())
        return;
    if (master)
        d->fetchAll(); // the master's rows are found among all rows
    d->resolveOrder();
    d->rebuildSorted();
    // Forced, because the master's values may be equal to the last ones while detailFields, and so
    // the key, differ.
    d->masterChanged(true);
}

DataSet *DataSet::masterSource() const
{
    return d->master;
}

// The clone takes the source's field definitions (not their handlers), provider and rows; its
// filter, index and events stay its own.
void DataSet::cloneCursor(DataSet &source)
{
    if (&source == this)
        return;
    // The source is checked and read in full before close(), so a closed source leaves this
    // dataset as it was.
    source.d->checkActive();
    source.d->fetchAll(); // the clone has its own order and filter over every row
    close();
    d->fields.clear();
    // Field pointers cached by this dataset's details are now dangling; the new count makes
    // masterLinkFieldsOf() look them up again.
    ++d->fieldsRemoved;
    d->fieldsStamp = DataSetPrivate::nextFieldsStamp();
    for (const auto &original : source.d->fields) {
        std::unique_ptr<Field> copy(new Field());
        copy->m_dataSet = this;
        copy->m_name = original->m_name;
        copy->m_type = original->m_type;
        copy->m_kind = original->m_kind;
        copy->m_size = original->m_size;
        copy->m_index = original->m_index;
        copy->m_displayLabel = original->m_displayLabel;
        copy->m_visible = original->m_visible;
        copy->m_readOnly = original->m_readOnly;
        copy->m_displayWidth = original->m_displayWidth;
        copy->m_displayFormat = original->m_displayFormat;
        copy->m_editMask = original->m_editMask;
        copy->m_alignment = original->m_alignment;
        // The look-up dataset is shared with the source, not cloned.
        copy->m_lookupDataSet = original->m_lookupDataSet;
        copy->m_lookupKeyFields = original->m_lookupKeyFields;
        copy->m_lookupResultField = original->m_lookupResultField;
        copy->m_keyFields = original->m_keyFields;
        d->fields.push_back(std::move(copy));
    }
    d->dataFieldsStale = true;
    d->fieldNameKeysStale = true;
    d->provider = source.d->provider;
    d->autoApply = source.d->autoApply;
    // Both datasets now work on the same rows, and the store lists this one among its cursors.
    d->store = source.d->store;
    d->store->cursors.push_back(d.get());
    d->state = DataSetState::Browse;
    try {
        // The clone's own filter and index may name fields the source does not have; such an error
        // closes the clone again below.
        d->bindFilter();
        d->resolveOrder();
        bool hasRow = false;
        const QVariantList values = d->masterLinkValues(&hasRow);
        // The link values are set before the view is built, so a clone that has a master starts
        // with the rows of the master's current row.
        d->setMasterValues(hasRow, values);
        d->rebuild(nullptr, 0);
    } catch (...) {
        close();
        throw;
    }
    d->bof = true;
    d->notifyLinks([](DataLink *link) { link->activeChanged(true); });
}

// Calls nest. Only the outermost one records whether the dataset was open, for enableControls() to
// compare.
void DataSet::disableControls()
{
    if (d->disabledCount++ == 0) {
        d->activeWhenDisabled = d->active();
    }
}

// Bound controls learn of everything that happened meanwhile in one go.
void DataSet::enableControls()
{
    // An extra call at 0 is ignored, and inner calls only lower the count: after two disables, the
    // second enable tells the controls.
    if (d->disabledCount == 0 || --d->disabledCount > 0)
        return;
    const bool active = d->active();
    // A dataset closed and opened again in the meantime compares as unchanged, so its links get
    // dataSetChanged() alone.
    if (active != d->activeWhenDisabled)
        d->notifyLinks([active](DataLink *link) { link->activeChanged(active); });
    d->notifyLinks([](DataLink *link) { link->dataSetChanged(); });
}

bool DataSet::controlsDisabled() const
{
    return d->disabledCount > 0;
}

// Null and repeated links are ignored, so a link is told once per event. The dataset keeps only
// the pointer; a link has to call removeLink() before it goes away.
void DataSet::addLink(DataLink *link)
{
    if (link && std::find(d->links.begin(), d->links.end(), link) == d->links.end())
        d->links.push_back(link);
}

void DataSet::removeLink(DataLink *link)
{
    d->links.erase(std::remove(d->links.begin(), d->links.end(), link), d->links.end());
}

// Takes zero-based view rows, where recNo() counts from 1. An index out of range gives an invalid
// variant, while a closed dataset is refused by checkActive().
QVariant DataSet::valueAt(int viewRow, int fieldIndex) const
{
    d->checkActive();
    if (viewRow < 0 || viewRow >= int(d->view.size()) || fieldIndex < 0 ||
        fieldIndex >= int(d->fields.size()))
        return QVariant();
    return d->rowValue(d->view[size_t(viewRow)], fieldIndex);
}

// Follows the same range rules as valueAt(), with an empty string for an index out of range.
QString DataSet::displayTextAt(int viewRow, int fieldIndex) const
{
    d->checkActive();
    if (viewRow < 0 || viewRow >= int(d->view.size()) || fieldIndex < 0 ||
        fieldIndex >= int(d->fields.size()))
        return QString();
    return d->displayTextOf(d->view[size_t(viewRow)], *d->fields[size_t(fieldIndex)]);
}
