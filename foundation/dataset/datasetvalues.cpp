// The field values of a dataset's rows: stored, calculated and looked-up values of the current
// row or of any row, and their display texts.

#include "foundation/dataset/datasetprivate.h"

#include "foundation/dataset/fieldvalue.h"

using namespace Qt::StringLiterals;

// The span refers to live storage, so writing through it changes the new row, the edit buffer or
// the row itself. It must not be kept past a change of state or rows.
std::span<QVariant> DataSetPrivate::checkedCurrentValues()
{
    // While a handler or a painter works on some row, its context wins over the cursor and the
    // state.
    if (context)
        return context->values;
    checkActive();
    switch (state) {
    case DataSetState::Insert:
        return newRow->values();
    case DataSetState::Edit:
        return buffer;
    default:
        // Without a current row the span is empty, so a caller must check the size before
        // indexing, as readField() does.
        return pos >= 0 && pos < int(view.size()) ? view[size_t(pos)]->values()
                                                  : std::span<QVariant>();
    }
}

std::span<QVariant> DataSetPrivate::valuesOf(Row *row)
{
    // The edited row is read from the buffer, so its unposted changes show; other rows give their
    // stored values.
    if (state == DataSetState::Edit && row == editRow)
        return buffer;
    return row->values();
}

QVariant DataSetPrivate::readField(const Field &field)
{
    if (isStored(field))
        return storedValue(field);
    // Opening comes before the values are taken, so the span belongs to the rows present
    // afterwards.
    openIfPending();
    const std::span<QVariant> values = currentValues();
    const size_t index = size_t(field.index());
    if (index >= values.size())
        return QVariant();
    switch (field.kind()) {
    case FieldKind::Data:
    case FieldKind::Internal:
        return values[index];
    case FieldKind::Calculated:
        // Inside onCalcFields a calculated field gives what this calculation holds so far.
        // Computing it here would call the handler again, without end.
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
    // Sized by all the fields, so a field's index serves directly as the index here. One call of
    // the handler may set several of them, yet only the one asked for is returned; reading three
    // calculated fields runs the handler three times.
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
    // A look-up dataset that is missing or closed gives a null value, not an error.
    if (!lookup || !lookup->isActive())
        return QVariant();
    // The key fields are read through a context of this row, so they may themselves be calculated
    // or looked up, and the row need not be the current one.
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
    // The counts must agree, because the loop below indexes keyValues by the position in
    // lookupKeys.
    if (lookupKeys.size() != size_t(keyValues.size()))
        fail(u"the look-up field %1 has %2 key fields for %3 look-up fields"_s.arg(
            field.name(), QString::number(keyValues.size()), QString::number(lookupKeys.size())));
    const Field &result = lookup->fieldByName(field.m_lookupResultField);
    // Searches the other dataset's view from its start on each read: rows its filter or range
    // hides are not found, and with duplicate keys the first in its current order wins.
    for (Row *candidate : other.view) {
        // A new row not yet posted is no match, though it already stands in the view.
        if (candidate == other.newRow.get())
            continue;
        bool same = true;
        for (size_t i = 0; i < lookupKeys.size() && same; ++i)
            same = FieldValue::equal(other.rowValue(candidate, lookupKeys[i]->index()),
                                     keyValues[qsizetype(i)]);
        if (same) {
            QVariant value = other.rowValue(candidate, result.index());
            // The value comes in the other field's type and is fitted to this field's type and
            // size.
            return FieldValue::convert(value, field.type(), field.size());
        }
    }
    return QVariant();
}

// Lets a field format any row's value without moving the cursor: the context stands in for the
// current row while displayText() reads. A row being edited shows its buffer.
QString DataSetPrivate::displayTextOf(Row *row, const Field &field)
{
    RecordContext painting;
    painting.row = row;
    painting.values = valuesOf(row);
    ContextGuard guard(*this, painting);
    return field.displayText();
}
