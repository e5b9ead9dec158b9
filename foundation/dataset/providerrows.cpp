/*
 * Moves the rows of an open cursor into a dataset. ColumnBinder::bind gives the dataset a field
 * for each column name it lacks, then pairs each data field with a column and a Reader, which says
 * how the value is fetched. loadRows walks the cursor through these pairs, taking them by
 * position, so their order must stay that of the data fields. rowFetcher packs a cursor with its
 * pairs so that reading can go on later from where it stopped. Binding therefore comes before
 * loading, and again once the fields or the columns are others.
 */
#include "foundation/dataset/providerrows.h"

#include "foundation/dataset/datasetprivate.h"
#include "foundation/dataset/fieldvalue.h"
#include "foundation/db/dberror.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <optional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace ProviderRows {

QString dataSetName(const DataSet &dataSet)
{
    return dataSet.objectName.isEmpty() ? u"dataset"_s : dataSet.objectName;
}

void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

namespace {

// naturalReader builds on this mapping too, so a field defined from one of the listed column types
// is read directly, without conversion. A type not listed becomes a String field.
FieldType fieldTypeOf(const ColumnInfo &column)
{
    switch (column.type) {
    case SqlType::SmallInt:
        return FieldType::SmallInt;
    case SqlType::Integer:
        return FieldType::Integer;
    case SqlType::BigInt:
        return FieldType::LargeInt;
    case SqlType::Float:
    case SqlType::Double:
        return FieldType::Float;
    case SqlType::Numeric:
        return FieldType::Bcd;
    case SqlType::Char:
    case SqlType::VarChar:
        return FieldType::String;
    case SqlType::Timestamp:
        return FieldType::DateTime;
    case SqlType::Date:
        return FieldType::Date;
    case SqlType::Time:
        return FieldType::Time;
    case SqlType::TextBlob:
        return FieldType::Memo;
    case SqlType::Blob:
        return FieldType::Blob;
    case SqlType::Boolean:
        return FieldType::Boolean;
    }
    return FieldType::String;
}

bool isText(SqlType type)
{
    return type == SqlType::Char || type == SqlType::VarChar || type == SqlType::TextBlob;
}

Reader naturalReader(const ColumnInfo &column)
{
    switch (fieldTypeOf(column)) {
    case FieldType::SmallInt:
    case FieldType::Integer:
        return Reader::Int;
    case FieldType::LargeInt:
        return Reader::LargeInt;
    case FieldType::Float:
    case FieldType::Bcd:
        return Reader::Double;
    case FieldType::String:
        return column.type == SqlType::Char ? Reader::PaddedText : Reader::Text;
    case FieldType::Memo:
        return Reader::Text;
    case FieldType::DateTime:
        return Reader::DateTime;
    case FieldType::Date:
        return Reader::Date;
    case FieldType::Time:
        return Reader::Time;
    case FieldType::Blob:
        return Reader::Bytes;
    case FieldType::Boolean:
        return Reader::Boolean;
    }
    return Reader::Text;
}

// A declared field may have another type than its column: numbers widen, dates narrow or widen,
// any text column fills a text field; anything else goes through QVariant's conversion.
ColumnBinding bindingFor(const Field &field, const ColumnInfo &column, int columnIndex)
{
    ColumnBinding binding;
    binding.column = columnIndex;
    const Reader natural = naturalReader(column);
    const bool integral = natural == Reader::Int || natural == Reader::LargeInt;
    const bool temporal = natural == Reader::DateTime || natural == Reader::Date;
    // Stays empty when the field cannot take the column's value directly. A LargeInt field on a
    // SmallInt column gets Reader::LargeInt, but an Integer field on a BigInt column gets none, as
    // the value might not fit, and ends as Converted.
    std::optional<Reader> reader;
    switch (field.type()) {
    case FieldType::Integer:
    case FieldType::SmallInt:
        if (natural == Reader::Int)
            reader = Reader::Int;
        break;
    case FieldType::LargeInt:
        if (integral)
            reader = Reader::LargeInt;
        break;
    case FieldType::Float:
    case FieldType::Bcd:
        if (integral || natural == Reader::Double)
            reader = Reader::Double;
        break;
    case FieldType::String:
    case FieldType::Memo:
        // Taking the natural reader rather than plain Text keeps PaddedText for a Char column, so
        // a Memo field on it loses the padding as well.
        if (isText(column.type))
            reader = natural;
        break;
    case FieldType::DateTime:
        if (temporal)
            reader = Reader::DateTime;
        break;
    case FieldType::Date:
        if (temporal)
            reader = Reader::Date;
        break;
    case FieldType::Time:
        // A timestamp holds a time of day, a date does not, so a Date column goes through
        // conversion here.
        if (natural == Reader::Time || natural == Reader::DateTime)
            reader = Reader::Time;
        break;
    case FieldType::Blob:
        if (natural == Reader::Bytes)
            reader = Reader::Bytes;
        break;
    case FieldType::Boolean:
        if (natural == Reader::Boolean)
            reader = Reader::Boolean;
        break;
    }
    binding.reader = reader.value_or(Reader::Converted);
    binding.targetType = field.type();
    binding.targetSize = field.size();
    return binding;
}

// Removes only spaces, and only at the end: "AB  " is cut from 4 characters to 2, and a text of
// nothing but spaces becomes empty, not null.
QString withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    if (end != text.size())
        text.truncate(end);
    return text;
}

QVariant readColumn(const Cursor &cursor, const ColumnBinding &binding)
{
    const int column = binding.column;
    // Null is settled before the reader is looked at, so it stays an invalid QVariant and never
    // turns into 0 or an empty text.
    if (cursor.isNull(column))
        return QVariant();
    switch (binding.reader) {
    case Reader::Int:
        return QVariant(int(cursor.toInt(column)));
    case Reader::LargeInt:
        return QVariant(cursor.toInt(column));
    case Reader::Double:
        return QVariant(cursor.toDouble(column));
    case Reader::Text:
        return QVariant(cursor.toString(column));
    case Reader::PaddedText:
        return QVariant(withoutTrailingBlanks(cursor.toString(column)));
    case Reader::DateTime:
        return QVariant(cursor.toDateTime(column));
    case Reader::Date:
        return QVariant(cursor.toDate(column));
    case Reader::Time:
        return QVariant(cursor.toTime(column));
    case Reader::Bytes:
        return QVariant(cursor.toBytes(column));
    case Reader::Boolean:
        return QVariant(cursor.value(column).toBool());
    case Reader::Converted: {
        QVariant value = cursor.value(column);
        // The padding goes before the conversion, so that "12  " is converted as "12". The value's
        // own type is checked because only a string can be trimmed.
        if (cursor.column(column).type == SqlType::Char && value.typeId() == QMetaType::QString)
            value = withoutTrailingBlanks(value.toString());
        return FieldValue::convert(value, binding.targetType, binding.targetSize);
    }
    }
    return QVariant();
}

// One counter per thread, which only grows: the rows loaded by a piece of work are the difference
// between rowsLoaded() before and after it, on the same thread.
thread_local qint64 t_rowsLoaded = 0;

// The open cursor of a query whose first rows were read.
class QueryRowFetcher : public RowFetcher
{
public:
    QueryRowFetcher(Cursor cursor, std::vector<ColumnBinding> bindings)
        : m_cursor(std::move(cursor))
        , m_bindings(std::move(bindings))
    {}

    bool fetch(DataSet &dataSet, int count) override
    {
        // loadRows takes a limit of 0 or less as every row, so a count of 0 is raised to 1 to keep
        // the fetch bounded.
        return loadRows(dataSet, m_cursor, m_bindings, std::max(count, 1));
    }

private:
    Cursor m_cursor;
    std::vector<ColumnBinding> m_bindings;
};

} // namespace

// Compares the address of the column list, not its contents. m_columns shares the list it was
// bound from and keeps it alive, so another list cannot turn up at the same address. An equal list
// stored elsewhere counts as not bound.
bool ColumnBinder::bound(const DataSet &dataSet, const Cursor &cursor) const
{
    return holdsFieldsOf(dataSet) && cursor.columns().constData() == m_columns.constData();
}

// The test for columns makes a binder that never bound, or whose last bind failed, answer false
// whatever the stamps are.
bool ColumnBinder::holdsFieldsOf(const DataSet &dataSet) const
{
    return m_fieldsStamp == DataSetPrivate::of(dataSet).fieldsStamp && !m_columns.isEmpty();
}

const std::vector<ColumnBinding> &ColumnBinder::bind(DataSet &dataSet, const Cursor &cursor,
                                                     QStringList *definedNames)
{
    // Forgotten first, so that an exception further down leaves the binder unbound instead of
    // holding pairs for an earlier cursor.
    m_fieldsStamp = 0;
    m_columns.clear();
    m_bindings.clear();
    for (int i = 0; i < cursor.columnCount(); ++i) {
        const ColumnInfo &column = cursor.column(i);
        // A field that already bears the name is kept with its own type, and bindingFor bridges
        // the difference. Of two columns with one name only the first can add a field.
        if (dataSet.findField(column.name))
            continue;
        const FieldType type = fieldTypeOf(column);
        const int size = type == FieldType::String ? column.length : 0;
        dataSet.addField(column.name, type, size, FieldKind::Data);
        if (definedNames)
            definedNames->append(column.name);
    }

    std::vector<ColumnBinding> bindings;
    bindings.reserve(size_t(dataSet.fieldCount()));
    // While the fields so far were bound to the first columns in their order, each of those
    // columns bears another field's name: a field named as the next column is bound to it
    // without searching (fields defined from the columns, and fields defined when a dataset
    // was opened before, stand so).
    int inOrder = 0;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const Field &field = dataSet.field(i);
        // Other kinds of field get no binding, so a binding's index counts data fields only, as
        // dataIndex does in loadRows.
        if (field.kind() != FieldKind::Data)
            continue;
        const bool next = inOrder >= 0 && inOrder < cursor.columnCount() &&
                          cursor.column(inOrder).name == field.name();
        const int column = next ? inOrder : cursor.indexOf(field.name());
        // One mismatch ends the shortcut for good. With columns ID, NAME, CITY and fields ID,
        // CITY, NAME, ID takes column 0 directly, CITY is searched and found at 2, and NAME is
        // then searched too.
        inOrder = next ? inOrder + 1 : -1;
        if (column < 0)
            fail(u"%1: the field %2 has no column in the rows read"_s.arg(dataSetName(dataSet),
                                                                          field.name()));
        bindings.push_back(bindingFor(field, cursor.column(column), column));
    }
    m_bindings = std::move(bindings);
    m_columns = cursor.columns();
    // Read after the fields were added, so that it stands for the set of fields the bindings were
    // made for.
    m_fieldsStamp = DataSetPrivate::of(dataSet).fieldsStamp;
    return m_bindings;
}

// Returns false only when the cursor has run out. With limit 3 and exactly 3 rows left it returns
// true, and the next call adds nothing and returns false.
bool loadRows(DataSet &dataSet, Cursor &cursor, const std::vector<ColumnBinding> &bindings,
              int limit)
{
    DataSetPrivate &d = DataSetPrivate::of(dataSet);
    for (int read = 0; limit <= 0 || read < limit; ++read) {
        if (!cursor.next()) {
            // next() also returns false when the connection was closed; without this check a
            // partly read result would pass for a complete one.
            if (cursor.wasAbandoned())
                throw DbError(0, 0,
                              u"%1: the connection was closed while its rows were read; they "
                              "have to be read again."_s.arg(dataSetName(dataSet)));
            return false;
        }
        d.checkLoadedRow(qsizetype(bindings.size()));
        // Each value is read into its place in the row; all but converted ones are of their
        // field's type as read.
        d.addLoadedRowInPlace([&](size_t dataIndex, QVariant *place) {
            const ColumnBinding &binding = bindings[dataIndex];
            if (binding.reader != Reader::Converted) {
                // The place is raw storage, so the value is constructed there, not assigned, and
                // exactly once on either path.
                new (place) QVariant(readColumn(cursor, binding));
                return;
            }
            QVariant value = readColumn(cursor, binding);
            FieldValue::normalize(value, binding.targetType);
            new (place) QVariant(std::move(value));
        });
        // Reached only once the row is in the dataset, so a row whose reading threw is not
        // counted.
        ++t_rowsLoaded;
    }
    return true;
}

qint64 rowsLoaded()
{
    return t_rowsLoaded;
}

// Takes both arguments by value: the fetcher owns the cursor, and its bindings stay as they are
// when the binder binds again.
std::unique_ptr<RowFetcher> rowFetcher(Cursor cursor, std::vector<ColumnBinding> bindings)
{
    return std::make_unique<QueryRowFetcher>(std::move(cursor), std::move(bindings));
}

} // namespace ProviderRows
