#pragma once

// How a statement's rows become a dataset's rows: each data field is bound to its column once
// for a set of fields and a prepared statement, then the rows are read into the dataset's
// storage value by value.

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace ProviderRows {

// How one column becomes the value of its field. Chosen once per binding, so the row loop only
// switches on a small enum and reads the column by index.
enum class Reader {
    Int,
    LargeInt,
    Double,
    Text,
    PaddedText, // CHAR: the engine pads with blanks; comparisons in the program expect none
    DateTime,
    Date,
    Time,
    Bytes,
    Boolean,
    Converted, // declared with another type than the column's: the column's value, converted
};

struct ColumnBinding
{
    int column = -1;
    Reader reader = Reader::Text;
    FieldType targetType = FieldType::String; // Reader::Converted only
    int targetSize = 0;
};

// A dataset's data fields bound to a statement's columns, kept for as long as both stay the
// same: the same fields of the same dataset, and the same prepared statement's columns.
class ColumnBinder
{
public:
    // True when bind() would give what it gave last: the fields and the columns are the same.
    bool bound(const DataSet &dataSet, const Cursor &cursor) const;
    // True when the last bind() was for these fields of this dataset (whatever the statement).
    bool holdsFieldsOf(const DataSet &dataSet) const;
    // Defines the data fields the dataset lacks (in column order, their names added to
    // definedNames) and binds every data field to its column. Throws when a data field has no
    // column.
    const std::vector<ColumnBinding> &bind(DataSet &dataSet, const Cursor &cursor,
                                           QStringList *definedNames);
    const std::vector<ColumnBinding> &bindings() const { return m_bindings; }

private:
    // Held so that its data stays where it is: the same data is the same statement's columns.
    QList<ColumnInfo> m_columns;
    quint64 m_fieldsStamp = 0; // 0: nothing bound
    std::vector<ColumnBinding> m_bindings;
};

// Reads up to limit rows (0: every row); false when the rows ended.
bool loadRows(DataSet &dataSet, Cursor &cursor, const std::vector<ColumnBinding> &bindings,
              int limit = 0);
// Rows loaded by this thread so far, so that reading through several statements can count them.
qint64 rowsLoaded();
// Reads the rest of the rows of an open cursor whose first rows were read.
std::unique_ptr<RowFetcher> rowFetcher(Cursor cursor, std::vector<ColumnBinding> bindings);

QString dataSetName(const DataSet &dataSet);
[[noreturn]] void fail(const QString &message);

} // namespace ProviderRows
