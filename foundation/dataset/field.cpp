/*
 * Gives typed and text access to one column of a dataset's current record and holds how that
 * column is shown. A stored value is read straight from DataSetPrivate, others go through value(),
 * and FieldValue turns what is found into the type asked for. The typed setters end in setValue(),
 * which leaves the storing to the dataset. The property setters return the field, so calls can be
 * chained.
 */
#include "foundation/dataset/dataset.h"

#include "foundation/dataset/datasetprivate.h"
#include "foundation/dataset/fieldvalue.h"

using namespace Qt::StringLiterals;

namespace {

// read(value) of the field's value in the current record: a stored value read where it lies.
template <typename Read>
auto readValue(const Field &field, DataSetPrivate &d, Read read)
{
    // Both returns must deduce one type, so a reader has to give the same result type on either
    // branch.
    if (DataSetPrivate::isStored(field))
        return read(d.storedValue(field));
    return read(field.value());
}

} // namespace

Field &Field::setDisplayLabel(const QString &label)
{
    m_displayLabel = label;
    return *this;
}

Field &Field::setVisible(bool visible)
{
    m_visible = visible;
    return *this;
}

Field &Field::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    return *this;
}

Field &Field::setDisplayWidth(int characters)
{
    m_displayWidth = characters;
    return *this;
}

Field &Field::setDisplayFormat(const QString &format)
{
    m_displayFormat = format;
    return *this;
}

Field &Field::setEditMask(const QString &mask)
{
    m_editMask = mask;
    return *this;
}

Field &Field::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    return *this;
}

Field &Field::setLookup(DataSet *lookupDataSet, const QString &lookupKeyFields,
                        const QString &resultField, const QString &keyFields)
{
    // Only the change of kind marks the data fields stale; a second call on a lookup field swaps
    // its source and keys without a new stamp.
    if (m_kind != FieldKind::Lookup) {
        DataSetPrivate &d = *m_dataSet->d;
        d.dataFieldsStale = true;
        d.fieldsStamp = DataSetPrivate::nextFieldsStamp();
    }
    m_kind = FieldKind::Lookup;
    m_lookupDataSet = lookupDataSet;
    m_lookupKeyFields = lookupKeyFields;
    m_lookupResultField = resultField;
    m_keyFields = keyFields;
    return *this;
}

QVariant Field::value() const
{
    return m_dataSet->d->readField(*this);
}

void Field::setValue(const QVariant &value)
{
    m_dataSet->d->writeField(*this, value);
}

QVariant Field::oldValue() const
{
    DataSetPrivate &d = *m_dataSet->d;
    d.checkActive();
    // Calculated and lookup fields keep no old value of their own and give the current one.
    if (m_kind == FieldKind::Calculated || m_kind == FieldKind::Lookup)
        return value();
    // A context comes before the dataset's state; one without a row gives null.
    if (d.context)
        return d.context->row ? d.context->row->values()[size_t(m_index)] : QVariant();
    switch (d.state) {
    case DataSetState::Insert:
        return QVariant();
    case DataSetState::Edit:
        return d.editRow->values()[size_t(m_index)];
    default:
        return value();
    }
}

bool Field::isNull() const
{
    return readValue(*this, *m_dataSet->d, [](const QVariant &v) { return FieldValue::isNull(v); });
}

void Field::clear()
{
    setValue(QVariant());
}

QString Field::asString() const
{
    return readValue(*this, *m_dataSet->d,
                     [this](const QVariant &v) { return FieldValue::plainText(v, m_type); });
}

void Field::setAsString(const QString &value)
{
    setValue(value);
}

// Null reads as 0 and a fraction is rounded; text that is no number throws std::invalid_argument.
qint64 Field::asInteger() const
{
    return readValue(*this, *m_dataSet->d,
                     [](const QVariant &v) { return FieldValue::toInteger(v); });
}

void Field::setAsInteger(qint64 value)
{
    setValue(value);
}

double Field::asFloat() const
{
    return readValue(*this, *m_dataSet->d,
                     [](const QVariant &v) { return FieldValue::toDouble(v); });
}

void Field::setAsFloat(double value)
{
    setValue(value);
}

bool Field::asBoolean() const
{
    return readValue(*this, *m_dataSet->d,
                     [](const QVariant &v) { return FieldValue::toBoolean(v); });
}

void Field::setAsBoolean(bool value)
{
    setValue(value);
}

QDateTime Field::asDateTime() const
{
    return readValue(*this, *m_dataSet->d,
                     [](const QVariant &v) { return FieldValue::toDateTime(v); });
}

void Field::setAsDateTime(const QDateTime &value)
{
    setValue(value);
}

QString Field::displayText() const
{
    // The handler replaces the whole formatting, for null values too; true asks for the display
    // text, where text() passes false.
    if (onGetText)
        return onGetText(*this, true);
    return FieldValue::displayText(value(), m_type, m_displayFormat);
}

QString Field::text() const
{
    if (onGetText)
        return onGetText(*this, false);
    return asString();
}

void Field::setText(const QString &text)
{
    // With a handler nothing is stored here: it has to write the value itself, through setValue(),
    // since setText() would call it again.
    if (onSetText) {
        onSetText(*this, text);
        return;
    }
    setValue(text);
}

DataLink::~DataLink() = default;
