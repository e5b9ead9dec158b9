// The master-detail link: the master's link values, the detail's key for them, and the detail
// views following the master's row.

#include "foundation/dataset/datasetprivate.h"

#include "foundation/dataset/datasetsortkey.h"
#include "foundation/dataset/fieldvalue.h"

#include <exception>

using namespace Qt::StringLiterals;
using DataSetSortKey::appendValue;

// The list pairs with the detail fields by position in setMasterValues(), so it keeps the order of
// masterFields. No master, a closed master and a master without a current row give an empty list
// and false in hasRow.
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
    const std::vector<Field *> &fields = masterLinkFieldsOf(m);
    values.reserve(qsizetype(fields.size()));
    for (Field *field : fields)
        values.append(field->value());
    return values;
}

// The field pointers are looked up by name once and kept until the link points at another master
// or that master has removed fields, which would leave them dangling. The reference returned is
// refilled in place by a later call.
const std::vector<Field *> &DataSetPrivate::masterLinkFieldsOf(const DataSetPrivate &m) const
{
    if (masterLinkOf != &m || masterLinkRemovals != m.fieldsRemoved) {
        masterLinkFields = m.fieldList(masterFields);
        masterLinkOf = &m;
        masterLinkRemovals = m.fieldsRemoved;
    }
    return masterLinkFields;
}

bool DataSetPrivate::masterLinkUnchanged() const
{
    const bool hasRow = master && master->isActive() && master->d->currentRow();
    if (hasRow != hasMasterRow)
        return false;
    // masterLinkValues() gives an empty list when there is no row, so anything left in
    // masterValues counts as a change.
    if (!hasRow)
        return masterValues.isEmpty();
    DataSetPrivate &m = *master->d;
    const std::vector<Field *> &fields = masterLinkFieldsOf(m);
    if (qsizetype(fields.size()) != masterValues.size())
        return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field &field = *fields[i];
        const QVariant &value = masterValues[qsizetype(i)];
        // A stored field is compared through the master's stored value; a computed one has to be
        // worked out by value().
        if (!(isStored(field) ? FieldValue::equal(m.storedValue(field), value)
                              : FieldValue::equal(field.value(), value)))
            return false;
    }
    return true;
}

// An empty masterKey stands for a link that matches no row: it is left so when the master has no
// row or when one of the link values is null.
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
        // The value takes the detail field's type first, so that a master number linked to a
        // detail text field is written into the key as text.
        appendValue(masterKey, FieldValue::convert(value, linkFields[i]->type()),
                    linkFields[i]->type(), false, false);
    }
}

// Follows the master's current row: a new range (or a new fetch) and the cursor on its first row.
void DataSetPrivate::masterChanged(bool force)
{
    if (state == DataSetState::Inactive)
        return;
    if (!force && masterLinkUnchanged())
        return;
    // While this is set, linkMayRead() answers true for any written field. It stays set if an
    // exception ends the update halfway.
    masterBehind = true;
    bool hasRow = false;
    const QVariantList values = masterLinkValues(&hasRow);
    // A pending edit of the detail is settled while masterValues and masterKey still belong to the
    // old master row.
    checkBrowseMode();
    setMasterValues(hasRow, values);
    fire(q->beforeScroll);
    // A provider that fetches by master has to read new rows for the new values; otherwise the
    // rows already loaded are only sifted again.
    if (provider && provider->fetchesByMaster())
        reload(false);
    else
        rebuildView();
    placeCursor(0);
    bof = true;
    notifyLinks([](DataLink *link) { link->dataSetChanged(); });
    // Cleared before the next level is told, as this dataset's own row now agrees with its master.
    masterBehind = false;
    notifyDetails();
    fire(q->afterScroll);
}

// Spares a detail the work when a written master field cannot affect its link: with a link on
// field A, writing B gives false unless a link field is computed.
bool DataSetPrivate::linkMayRead(const DataSetPrivate &m, const Field &written) const
{
    if (state == DataSetState::Inactive || masterBehind)
        return true;
    for (const Field *field : masterLinkFieldsOf(m)) {
        if (field == &written || !isStored(*field)) // a computed value may read any field
            return true;
    }
    return false;
}

// Without a written field the row itself may have changed, so the filter of linkMayRead() is
// skipped. During a hold the call only leaves a mark for releaseDetails().
void DataSetPrivate::notifyDetails(const Field *written)
{
    if (details.empty())
        return;
    if (detailsHeld > 0) {
        detailsBehind = true;
        return;
    }
    for (DataSet *detail : PointersNow<DataSet>(details)) {
        if (!written || detail->d->linkMayRead(*this, *written))
            detail->d->masterChanged(false);
    }
}

void DataSetPrivate::detachMaster()
{
    if (!master)
        return;
    auto &list = master->d->details;
    list.erase(std::remove(list.begin(), list.end(), q), list.end());
    master = nullptr;
}

void DataSet::holdDetails()
{
    // Holds nest: the details are read again only at the release that brings the count back to 0.
    ++d->detailsHeld;
}

void DataSet::releaseDetails()
{
    // The order of the tests matters: a count of 0 is not lowered further. After two holds the
    // first release goes from 2 to 1 and returns; the second reaches 0 and goes on only if a
    // notification was held back.
    if (d->detailsHeld == 0 || --d->detailsHeld > 0 || !d->detailsBehind)
        return;
    // Cleared before the loop, so a mark set while the details are being read is kept.
    d->detailsBehind = false;
    // Read anew even when the row is the one they last followed: it may have been written.
    const std::vector<DataSet *> copy = d->details;
    for (DataSet *detail : copy)
        detail->d->masterChanged(true);
}

DataSet::DetailsHeld::~DetailsHeld()
{
    // An exception leaving a destructor would end the program, so a failed read is logged here
    // instead.
    try {
        m_master.releaseDetails();
    } catch (const std::exception &e) {
        qWarning("The details of %s were not read again after a hold: %s",
                 qPrintable(m_master.objectName), e.what());
    }
}
