#include "foundation/dataset/provider.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetprivate.h"
#include "foundation/dataset/fieldvalue.h"
#include "foundation/dataset/providerrows.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using ProviderRows::dataSetName;
using ProviderRows::fail;

namespace {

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

bool sameValues(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (FieldValue::isNull(a.at(i)) || !FieldValue::equal(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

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
        m_insertSql.clear();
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
    // written: found again after the columns are noted anew (each load) or when the fields are
    // not the same (another dataset, or fields added or removed since).
    const std::vector<QString> &columnsByField(const DataSet &dataSet)
    {
        const quint64 stamp = DataSetPrivate::of(dataSet).fieldsStamp;
        if (!m_columnsNoted || m_fieldsStamp != stamp) {
            m_columnsByField.clear();
            for (int i = 0; i < dataSet.fieldCount(); ++i)
                m_columnsByField.push_back(columnOf(dataSet.field(i)));
            m_fieldsStamp = stamp;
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
    quint64 m_fieldsStamp = 0; // the fields m_columnsByField was found for
    // The last INSERT's text, the fields it gave values to and the fields it was made for.
    QString m_insertSql;
    QBitArray m_insertAssigned;
    quint64 m_insertStamp = 0;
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
    const auto collect = [&](const std::vector<QVariant> &values, bool names) {
        const std::vector<QString> &byField = columnsByField(dataSet);
        for (int i = 0; i < int(byField.size()); ++i) {
            if (i >= change.assigned.size() || !change.assigned.testBit(i))
                continue;
            const QString &column = byField[size_t(i)];
            if (column.isEmpty())
                continue;
            if (names)
                columns.append(column);
            params.append(values.at(size_t(i)));
        }
    };

    QString sql;
    switch (change.kind) {
    case PendingChange::Kind::Insert:
        // The same fields given values as at the insert before: the same text.
        if (!m_insertSql.isEmpty() && m_insertAssigned == change.assigned &&
            m_insertStamp == DataSetPrivate::of(dataSet).fieldsStamp) {
            collect(change.newValues, false);
            sql = m_insertSql;
            break;
        }
        collect(change.newValues, true);
        if (columns.isEmpty()) {
            sql = u"INSERT INTO "_s + m_table + u" DEFAULT VALUES"_s;
        } else {
            QString marks = u"?"_s;
            for (qsizetype i = 1; i < columns.size(); ++i)
                marks += u", ?"_s;
            sql = u"INSERT INTO "_s + m_table + u" ("_s + columns.join(u", "_s) + u") VALUES ("_s +
                  marks + u')';
        }
        m_insertSql = sql;
        m_insertAssigned = change.assigned;
        m_insertStamp = m_fieldsStamp;
        break;
    case PendingChange::Kind::Update:
        collect(change.newValues, true);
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
    , m_binder(std::make_unique<ProviderRows::ColumnBinder>())
{}

TableProvider::~TableProvider() = default;

void TableProvider::setWhere(const QString &condition)
{
    m_where = condition.trimmed();
    m_selectSql.clear();
}

void TableProvider::setOrderBy(const QString &orderBy)
{
    m_orderBy = orderBy.trimmed();
    m_selectSql.clear();
}

void TableProvider::setFetchByMaster(const QString &detailFields)
{
    m_fetchFields.clear();
    for (const QString &name : splitFieldList(detailFields))
        m_fetchFields.append(identifier(name));
    m_selectSql.clear();
}

const QString &TableProvider::selectSql()
{
    if (!m_selectSql.isEmpty())
        return m_selectSql;
    QStringList conditions;
    if (!m_where.isEmpty())
        conditions.append(m_fetchFields.isEmpty() ? m_where : u'(' + m_where + u')');
    for (const QString &field : std::as_const(m_fetchFields))
        conditions.append(field + u" = ?"_s);
    m_selectSql = u"SELECT * FROM "_s + m_table;
    if (!conditions.isEmpty())
        m_selectSql += u" WHERE "_s + conditions.join(u" AND "_s);
    if (!m_orderBy.isEmpty())
        m_selectSql += u" ORDER BY "_s + m_orderBy;
    return m_selectSql;
}

void TableProvider::noteNewMaster(const QVariantList &masterValues)
{
    m_newMaster = masterValues;
}

void TableProvider::load(DataSet &dataSet, const QVariantList &masterValues)
{
    QVariantList params;
    bool matchesNoRow = false;
    const QVariantList newMaster = std::exchange(m_newMaster, {});
    if (!m_fetchFields.isEmpty()) {
        if (!masterValues.isEmpty() && masterValues.size() != m_fetchFields.size())
            fail(u"%1: %2 master values given for %3 detail fields"_s.arg(
                dataSetName(dataSet), QString::number(masterValues.size()),
                QString::number(m_fetchFields.size())));
        // Without a master row every value is null, which matches no row but still describes
        // the columns.
        for (qsizetype i = 0; i < m_fetchFields.size(); ++i) {
            params.append(masterValues.isEmpty() ? QVariant() : masterValues.at(i));
            matchesNoRow = matchesNoRow || FieldValue::isNull(params.constLast());
        }
        matchesNoRow = matchesNoRow || (!newMaster.isEmpty() && sameValues(params, newMaster));
    }
    // The same text each time, so that the connection finds its statement by where it lies.
    const QString &sql = selectSql();
    // "= NULL" is never true, and a new master has no rows: once this statement has described
    // its columns to these fields, there is nothing to read.
    if (matchesNoRow && sql == m_describedSql && m_binder->holdsFieldsOf(dataSet))
        return;

    m_describedSql.clear();
    Cursor cursor = m_db.openCursor(sql, params);
    if (!m_binder->bound(dataSet, cursor))
        m_binder->bind(dataSet, cursor, nullptr);
    m_writer->noteColumns(cursor);
    m_describedSql = sql;
    ProviderRows::loadRows(dataSet, cursor, m_binder->bindings());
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

struct QueryProvider::LoadedColumns
{
    QStringList definedFields;
    ProviderRows::ColumnBinder binder;
};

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
        const qint64 start = ProviderRows::rowsLoaded();
        if (m_current && m_current->fetch(dataSet, count))
            return true;
        m_current.reset();
        while (!m_rest.isEmpty()) {
            const qint64 left = qint64(std::max(count, 1)) - (ProviderRows::rowsLoaded() - start);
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
    std::shared_ptr<LoadedColumns> &entry = m_loaded[&dataSet];
    if (!entry)
        entry = std::make_shared<LoadedColumns>();
    const std::shared_ptr<LoadedColumns> loaded = entry;
    // The same fields and the same statement as the load before: bound as they were.
    if (!loaded->binder.bound(dataSet, cursor)) {
        // Fields defined from an earlier command that this one no longer returns go away, so a
        // rebuilt list query with other columns opens.
        QStringList &defined = loaded->definedFields;
        for (qsizetype i = defined.size() - 1; i >= 0; --i) {
            const Field *field = dataSet.findField(defined.at(i));
            if (!field || field->kind() != FieldKind::Data) {
                defined.removeAt(i);
            } else if (cursor.indexOf(defined.at(i)) < 0) {
                dataSet.removeField(defined.at(i));
                defined.removeAt(i);
            }
        }
        loaded->binder.bind(dataSet, cursor, &defined);
    }
    const std::vector<ProviderRows::ColumnBinding> &bindings = loaded->binder.bindings();
    if (m_writer)
        m_writer->noteColumns(cursor);
    // A scope's end closes the cursors reading in its transaction: inside one, read them all.
    const int limit = m_db.inTransaction() ? 0 : std::max(firstRows, 0);
    if (!ProviderRows::loadRows(dataSet, cursor, bindings, limit))
        return nullptr;
    return ProviderRows::rowFetcher(std::move(cursor), bindings);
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
