#include "foundation/dataset/provider.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/fieldvalue.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QStringList splitFieldList(const QString &fields)
{
    QStringList names;
    for (const QString &part : fields.split(u';', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QString identifier(const QString &name)
{
    return SqlLiteral::identifier(name.trimmed().toUpper());
}

QString dataSetName(const DataSet &dataSet)
{
    return dataSet.objectName.isEmpty() ? u"dataset"_s : dataSet.objectName;
}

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

// How one column becomes the value of its field. Chosen once per open, so the row loop only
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
        if (cursor.column(column).type == SqlType::Char && value.typeId() == QMetaType::QString)
            value = withoutTrailingBlanks(value.toString());
        return FieldValue::convert(value, binding.targetType, binding.targetSize);
    }
    }
    return QVariant();
}

// Defines the data fields the dataset lacks (in column order, their names added to
// definedNames) and binds every data field to its column.
std::vector<ColumnBinding> bindColumns(DataSet &dataSet, const Cursor &cursor,
                                       QStringList *definedNames)
{
    for (int i = 0; i < cursor.columnCount(); ++i) {
        const ColumnInfo &column = cursor.column(i);
        if (dataSet.findField(column.name))
            continue;
        const FieldType type = fieldTypeOf(column);
        const int size = type == FieldType::String ? column.length : 0;
        dataSet.addField(column.name, type, size, FieldKind::Data);
        if (definedNames)
            definedNames->append(column.name);
    }

    std::vector<ColumnBinding> bindings;
    bindings.reserve(dataSet.fieldCount());
    // While the fields so far were bound to the first columns in their order, each of those
    // columns bears another field's name: a field named as the next column is bound to it
    // without searching (fields defined from the columns, and fields defined when a dataset
    // was opened before, stand so).
    int inOrder = 0;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const Field &field = dataSet.field(i);
        if (field.kind() != FieldKind::Data)
            continue;
        const bool next = inOrder >= 0 && inOrder < cursor.columnCount() &&
                          cursor.column(inOrder).name == field.name();
        const int column = next ? inOrder : cursor.indexOf(field.name());
        inOrder = next ? inOrder + 1 : -1;
        if (column < 0)
            fail(u"%1: the field %2 has no column in the rows read"_s.arg(dataSetName(dataSet),
                                                                          field.name()));
        bindings.push_back(bindingFor(field, cursor.column(column), column));
    }
    return bindings;
}

// Reads up to limit rows (0: every row); false when the rows ended.
// Rows loaded by this thread so far, so that reading through several statements can count them.
thread_local qint64 t_rowsLoaded = 0;

bool loadRows(DataSet &dataSet, Cursor &cursor, const std::vector<ColumnBinding> &bindings,
              int limit = 0)
{
    std::vector<QVariant> row;
    row.reserve(bindings.size());
    for (int read = 0; limit <= 0 || read < limit; ++read) {
        if (!cursor.next()) {
            if (cursor.wasAbandoned())
                throw DbError(0, 0,
                              u"%1: the connection was closed while its rows were read; they "
                              "have to be read again."_s.arg(dataSetName(dataSet)));
            return false;
        }
        row.clear();
        for (const ColumnBinding &binding : bindings)
            row.push_back(readColumn(cursor, binding));
        dataSet.loadRow(std::move(row));
        ++t_rowsLoaded;
    }
    return true;
}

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
        return loadRows(dataSet, m_cursor, m_bindings, std::max(count, 1));
    }

private:
    Cursor m_cursor;
    std::vector<ColumnBinding> m_bindings;
};

} // namespace

// Sends one table's changes: builds the INSERT, UPDATE or DELETE of a change from its columns.
// The connection keeps the statement of each text prepared, so posts of one shape prepare once.
class TableWriter
{
public:
    TableWriter(Connection &db, const QString &table, const QString &keyFields)
        : m_db(db)
        , m_table(identifier(table))
        , m_keyFields(splitFieldList(keyFields))
    {}

    const QString &table() const { return m_table; }
    const QStringList &keyFields() const { return m_keyFields; }

    // Remembers which columns of the rows read belong to the table, and under which name.
    void noteColumns(const Cursor &cursor)
    {
        // The same statement's rows again (the list kept here keeps its columns from being
        // freed, so the same data is the same statement's): nothing to note anew.
        const QList<ColumnInfo> &columns = cursor.columns();
        if (!columns.isEmpty() && columns.constData() == m_notedFrom.constData())
            return;
        m_notedFrom = columns;
        m_columns.clear();
        m_columnsNoted = false;
        for (int i = 0; i < cursor.columnCount(); ++i) {
            const ColumnInfo &column = cursor.column(i);
            if (column.relation.trimmed().compare(m_table, Qt::CaseInsensitive) != 0)
                continue;
            const QString name = column.field.isEmpty() ? column.name : column.field;
            const QString key = column.name.toUpper();
            if (m_columns.contains(key))
                continue;
            try {
                m_columns.insert(key, identifier(name));
            } catch (const std::invalid_argument &) {
                continue; // a name SQL text cannot carry: the column is read, never written
            }
        }
    }

    void apply(const DataSet &dataSet, const PendingChange &change);

private:
    QString columnOf(const Field &field) const
    {
        if (field.kind() != FieldKind::Data)
            return QString();
        return m_columns.value(field.name().toUpper());
    }
    // Each field's column (empty for none), by field position, as found for the fields last
    // written: found again after the columns are noted anew (each load) or when the fields'
    // names or kinds differ.
    const std::vector<QString> &columnsByField(const DataSet &dataSet)
    {
        const int count = dataSet.fieldCount();
        bool same = m_columnsNoted && m_namesByField.size() == size_t(count);
        for (int i = 0; i < count && same; ++i)
            same = dataSet.field(i).name() == m_namesByField[size_t(i)] &&
                   dataSet.field(i).kind() == m_kindsByField[size_t(i)];
        if (!same) {
            m_namesByField.clear();
            m_kindsByField.clear();
            m_columnsByField.clear();
            for (int i = 0; i < count; ++i) {
                m_namesByField.push_back(dataSet.field(i).name());
                m_kindsByField.push_back(dataSet.field(i).kind());
                m_columnsByField.push_back(columnOf(dataSet.field(i)));
            }
            m_columnsNoted = true;
        }
        return m_columnsByField;
    }
    // "K1 = ? AND K2 IS NULL", binding the old key values.
    QString keyCondition(const DataSet &dataSet, const PendingChange &change,
                         QVariantList *params) const;

    Connection &m_db;
    QString m_table;
    QStringList m_keyFields;
    QHash<QString, QString> m_columns; // upper-case field name -> column of the table
    QList<ColumnInfo> m_notedFrom;     // the columns m_columns was noted from
    bool m_columnsNoted = false;
    std::vector<QString> m_namesByField;
    std::vector<FieldKind> m_kindsByField;
    std::vector<QString> m_columnsByField;
};

QString TableWriter::keyCondition(const DataSet &dataSet, const PendingChange &change,
                                  QVariantList *params) const
{
    QStringList terms;
    for (const QString &keyField : m_keyFields) {
        const Field *field = dataSet.findField(keyField);
        const QString column = field ? columnOf(*field) : QString();
        if (column.isEmpty())
            fail(u"%1: the key field %2 is not a column of %3"_s.arg(dataSetName(dataSet), keyField,
                                                                     m_table));
        const QVariant &value = change.oldValues.at(size_t(field->index()));
        if (value.isNull()) {
            terms.append(column + u" IS NULL"_s);
        } else {
            terms.append(column + u" = ?"_s);
            params->append(value);
        }
    }
    return terms.join(u" AND "_s);
}

void TableWriter::apply(const DataSet &dataSet, const PendingChange &change)
{
    if (m_keyFields.isEmpty())
        fail(u"%1: %2 has no key, so its rows cannot be written"_s.arg(dataSetName(dataSet),
                                                                       m_table));
    QStringList columns;
    QVariantList params;
    const auto collect = [&](const std::vector<QVariant> &values) {
        const std::vector<QString> &byField = columnsByField(dataSet);
        for (int i = 0; i < int(byField.size()); ++i) {
            if (i >= change.assigned.size() || !change.assigned.testBit(i))
                continue;
            const QString &column = byField[size_t(i)];
            if (column.isEmpty())
                continue;
            columns.append(column);
            params.append(values.at(size_t(i)));
        }
    };

    QString sql;
    switch (change.kind) {
    case PendingChange::Kind::Insert:
        collect(change.newValues);
        if (columns.isEmpty()) {
            sql = u"INSERT INTO "_s + m_table + u" DEFAULT VALUES"_s;
        } else {
            QString marks = u"?"_s;
            for (qsizetype i = 1; i < columns.size(); ++i)
                marks += u", ?"_s;
            sql = u"INSERT INTO "_s + m_table + u" ("_s + columns.join(u", "_s) + u") VALUES ("_s +
                  marks + u')';
        }
        break;
    case PendingChange::Kind::Update:
        collect(change.newValues);
        if (columns.isEmpty())
            return; // only dataset-side fields changed
        sql = u"UPDATE "_s + m_table + u" SET "_s + columns.join(u" = ?, "_s) + u" = ? WHERE "_s;
        sql += keyCondition(dataSet, change, &params);
        break;
    case PendingChange::Kind::Delete:
        sql = u"DELETE FROM "_s + m_table + u" WHERE "_s + keyCondition(dataSet, change, &params);
        break;
    }
    // No row hit by an UPDATE or DELETE means another workstation deleted it first: the row is
    // gone either way, so it is not an error.
    m_db.execute(sql, params);
}

RowFetcher::~RowFetcher() = default;

DataSetProvider::~DataSetProvider() = default;

std::unique_ptr<RowFetcher> DataSetProvider::loadFirst(DataSet &dataSet,
                                                       const QVariantList &masterValues, int)
{
    load(dataSet, masterValues);
    return nullptr;
}

std::unique_ptr<RowFetcher> DataSetProvider::loadLast(DataSet &, const QVariantList &, int)
{
    throw std::logic_error("this provider does not read its rows backwards");
}

std::unique_ptr<RowFetcher> DataSetProvider::loadAround(DataSet &, const QVariantList &, int, bool)
{
    throw std::logic_error("this provider does not read from the middle of its rows");
}

TableProvider::TableProvider(Connection &db, const QString &table, const QString &keyFields)
    : m_db(db)
    , m_table(identifier(table))
    , m_keyFields(splitFieldList(keyFields))
    , m_writer(std::make_unique<TableWriter>(db, table, keyFields))
{}

TableProvider::~TableProvider() = default;

void TableProvider::setWhere(const QString &condition)
{
    m_where = condition.trimmed();
}

void TableProvider::setOrderBy(const QString &orderBy)
{
    m_orderBy = orderBy.trimmed();
}

void TableProvider::setFetchByMaster(const QString &detailFields)
{
    m_fetchFields.clear();
    for (const QString &name : splitFieldList(detailFields))
        m_fetchFields.append(identifier(name));
}

void TableProvider::load(DataSet &dataSet, const QVariantList &masterValues)
{
    QStringList conditions;
    QVariantList params;
    if (!m_where.isEmpty())
        conditions.append(m_fetchFields.isEmpty() ? m_where : u'(' + m_where + u')');
    if (!m_fetchFields.isEmpty()) {
        if (!masterValues.isEmpty() && masterValues.size() != m_fetchFields.size())
            fail(u"%1: %2 master values given for %3 detail fields"_s.arg(
                dataSetName(dataSet), QString::number(masterValues.size()),
                QString::number(m_fetchFields.size())));
        // Without a master row every value is null, which matches no row but still describes
        // the columns.
        for (qsizetype i = 0; i < m_fetchFields.size(); ++i) {
            conditions.append(m_fetchFields.at(i) + u" = ?"_s);
            params.append(masterValues.isEmpty() ? QVariant() : masterValues.at(i));
        }
    }
    QString sql = u"SELECT * FROM "_s + m_table;
    if (!conditions.isEmpty())
        sql += u" WHERE "_s + conditions.join(u" AND "_s);
    if (!m_orderBy.isEmpty())
        sql += u" ORDER BY "_s + m_orderBy;

    Cursor cursor = m_db.openCursor(sql, params);
    const std::vector<ColumnBinding> bindings = bindColumns(dataSet, cursor, nullptr);
    m_writer->noteColumns(cursor);
    loadRows(dataSet, cursor, bindings);
}

void TableProvider::apply(DataSet &dataSet, const PendingChange &change)
{
    m_writer->apply(dataSet, change);
}

bool TableProvider::isReadOnly() const
{
    return m_keyFields.isEmpty();
}

bool TableProvider::fetchesByMaster() const
{
    return !m_fetchFields.isEmpty();
}

QueryProvider::QueryProvider(Connection &db, const QString &sql)
    : m_db(db)
    , m_sql(sql)
{}

QueryProvider::~QueryProvider() = default;

void QueryProvider::setCommandText(const QString &sql)
{
    m_sql = sql;
    m_reversedSql.clear();
    m_fromSql.clear();
    m_beforeSql.clear();
}

void QueryProvider::setAroundCommandTexts(const QStringList &fromSql, const QStringList &beforeSql)
{
    m_fromSql = fromSql;
    m_beforeSql = beforeSql;
}

void QueryProvider::setReversedCommandText(const QString &sql)
{
    m_reversedSql = sql;
}

void QueryProvider::setParam(const QString &name, const QVariant &value)
{
    m_params.insert(name, value);
}

void QueryProvider::clearParams()
{
    m_params.clear();
}

void QueryProvider::setUpdateTable(const QString &table, const QString &keyFields)
{
    if (table.trimmed().isEmpty())
        m_writer.reset();
    else
        m_writer = std::make_unique<TableWriter>(m_db, table, keyFields);
}

void QueryProvider::load(DataSet &dataSet, const QVariantList &masterValues)
{
    loadFirst(dataSet, masterValues, 0);
}

std::unique_ptr<RowFetcher> QueryProvider::loadFirst(DataSet &dataSet,
                                                     const QVariantList &masterValues,
                                                     int firstRows)
{
    Q_UNUSED(masterValues)
    return openRows(m_sql, dataSet, firstRows);
}

std::unique_ptr<RowFetcher> QueryProvider::loadLast(DataSet &dataSet,
                                                    const QVariantList &masterValues, int lastRows)
{
    Q_UNUSED(masterValues)
    if (m_reversedSql.isEmpty())
        return DataSetProvider::loadLast(dataSet, masterValues, lastRows);
    return openRows(m_reversedSql, dataSet, lastRows);
}

namespace {

// Statements read one after another: the next opens when the one before has no row left.
class ChainedRowFetcher : public RowFetcher
{
public:
    using Open = std::function<std::unique_ptr<RowFetcher>(const QString &, int)>;
    ChainedRowFetcher(std::unique_ptr<RowFetcher> current, QStringList rest, Open open)
        : m_current(std::move(current))
        , m_rest(std::move(rest))
        , m_open(std::move(open))
    {}

    // Up to count rows, through as many statements as it takes.
    bool fetch(DataSet &dataSet, int count) override
    {
        const qint64 start = t_rowsLoaded;
        if (m_current && m_current->fetch(dataSet, count))
            return true;
        m_current.reset();
        while (!m_rest.isEmpty()) {
            const qint64 left = qint64(std::max(count, 1)) - (t_rowsLoaded - start);
            if (left <= 0)
                return true;
            m_current = m_open(m_rest.takeFirst(), int(left));
            if (m_current)
                return true;
        }
        return false;
    }

private:
    std::unique_ptr<RowFetcher> m_current;
    QStringList m_rest;
    Open m_open;
};

} // namespace

std::unique_ptr<RowFetcher> QueryProvider::loadAround(DataSet &dataSet,
                                                      const QVariantList &masterValues, int rows,
                                                      bool before)
{
    Q_UNUSED(masterValues)
    const QStringList &statements = before ? m_beforeSql : m_fromSql;
    // No statement before a place at the very start of the order: no rows before it.
    if (before && statements.isEmpty() && !m_fromSql.isEmpty())
        return nullptr;
    if (statements.isEmpty())
        return DataSetProvider::loadAround(dataSet, masterValues, rows, before);
    const auto open = [this, &dataSet](const QString &sql, int count) {
        return openRows(sql, dataSet, count);
    };
    auto chained = std::make_unique<ChainedRowFetcher>(nullptr, statements, open);
    if (!chained->fetch(dataSet, rows))
        return nullptr;
    return chained;
}

std::unique_ptr<RowFetcher> QueryProvider::openRows(const QString &sql, DataSet &dataSet,
                                                    int firstRows)
{
    Cursor cursor = m_db.openCursor(sql, m_params);

    // Fields defined from an earlier command that this one no longer returns go away, so a
    // rebuilt list query with other columns opens.
    QStringList &defined = m_definedFields[&dataSet];
    for (qsizetype i = defined.size() - 1; i >= 0; --i) {
        const Field *field = dataSet.findField(defined.at(i));
        if (!field || field->kind() != FieldKind::Data) {
            defined.removeAt(i);
        } else if (cursor.indexOf(defined.at(i)) < 0) {
            dataSet.removeField(defined.at(i));
            defined.removeAt(i);
        }
    }

    std::vector<ColumnBinding> bindings = bindColumns(dataSet, cursor, &defined);
    if (m_writer)
        m_writer->noteColumns(cursor);
    // A scope's end closes the cursors reading in its transaction: inside one, read them all.
    const int limit = m_db.inTransaction() ? 0 : std::max(firstRows, 0);
    if (!loadRows(dataSet, cursor, bindings, limit))
        return nullptr;
    return std::make_unique<QueryRowFetcher>(std::move(cursor), std::move(bindings));
}

void QueryProvider::apply(DataSet &dataSet, const PendingChange &change)
{
    if (!m_writer)
        fail(u"%1: the rows of this query are not written back"_s.arg(dataSetName(dataSet)));
    m_writer->apply(dataSet, change);
}

bool QueryProvider::isReadOnly() const
{
    return !m_writer || m_writer->keyFields().isEmpty();
}

QStringList QueryProvider::keyFieldNames() const
{
    return m_writer ? m_writer->keyFields() : QStringList();
}
