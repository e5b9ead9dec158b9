#pragma once

#include <QBitArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class Connection;
class DataSet;
class TableWriter;
namespace ProviderRows {
class ColumnBinder;
}

// A posted or deleted row waiting to be sent. Values are in the dataset's field order; only Data
// fields are ever sent.
struct PendingChange
{
    enum class Kind { Insert, Update, Delete };
    Kind kind = Kind::Insert;
    std::vector<QVariant> oldValues; // as loaded or last applied (Update, Delete)
    std::vector<QVariant> newValues; // as posted (Insert, Update)
    QBitArray assigned;              // Insert: fields given a value; Update: fields changed
    // The dataset's row it comes from, so that a later change of that row folds into this one.
    quint64 rowId = 0;
};

// The rest of a query's rows, read on demand after the first ones. It keeps the query's cursor
// open (in the connection's shared read-only transaction) until the last row is read or it is
// destroyed.
class RowFetcher
{
public:
    virtual ~RowFetcher();
    // Reads up to count more rows into the dataset through DataSet::loadRow; false once no row
    // is left. Throws DbError when the rows can no longer be read (the connection was lost or
    // closed since): the rows read so far stay, and reading them again needs a refresh.
    virtual bool fetch(DataSet &dataSet, int count) = 0;
};

// Where a dataset's rows come from and where its changes go.
class DataSetProvider
{
public:
    virtual ~DataSetProvider();

    // Declares the data fields that the dataset lacks, then loads every row through
    // DataSet::loadRow. masterValues are the detail link values when the dataset fetches by
    // its master's row (empty otherwise).
    virtual void load(DataSet &dataSet, const QVariantList &masterValues) = 0;
    // Like load(), but may stop after firstRows rows (0: every row) and hand back what reads
    // the rest; null when every row was read. This one reads every row.
    virtual std::unique_ptr<RowFetcher> loadFirst(DataSet &dataSet,
                                                  const QVariantList &masterValues, int firstRows);
    // True when loadLast() can read the rows from the last one backwards.
    virtual bool readsBackward() const { return false; }
    // Like loadFirst(), but reads the rows from the last one backwards, the last row first; what
    // it hands back reads on towards the first row.
    virtual std::unique_ptr<RowFetcher> loadLast(DataSet &dataSet,
                                                 const QVariantList &masterValues, int lastRows);
    // True when loadAround() can read from a place in the middle of the rows both ways.
    virtual bool readsAround() const { return false; }
    // Reads up to rows rows from that place on (before: the rows before it, nearest first) and
    // hands back what reads on; null when every such row was read.
    virtual std::unique_ptr<RowFetcher> loadAround(DataSet &dataSet,
                                                   const QVariantList &masterValues, int rows,
                                                   bool before);
    // Sends one change; throws DbError on failure.
    virtual void apply(DataSet &dataSet, const PendingChange &change) = 0;
    virtual bool isReadOnly() const = 0;
    // True when load() with the master's link values fetches only that master's rows.
    virtual bool fetchesByMaster() const { return false; }
    // Fields that identify a row ("ID" or "A;B" as a list), so that a refresh finds the current
    // row again; empty when the rows have no key.
    virtual QStringList keyFieldNames() const { return {}; }
};

// A table's rows: "SELECT * FROM <table>" (with an optional WHERE and ORDER BY), written back
// with INSERT of assigned columns, UPDATE of changed columns WHERE the key, DELETE WHERE the key.
// An UPDATE or DELETE that finds no row counts as done: another workstation deleted it.
// Values are always bound, and each statement shape is prepared once and kept.
class TableProvider : public DataSetProvider
{
public:
    // keyFields: "ID" or "A;B"; empty for tables without a key (they are read-only).
    TableProvider(Connection &db, const QString &table, const QString &keyFields);
    ~TableProvider() override;

    void setWhere(const QString &condition); // SQL text built with SqlLiteral
    void setOrderBy(const QString &orderBy);
    // Fetch only the rows of the master's current row: "WHERE <detailFields> = master values".
    void setFetchByMaster(const QString &detailFields);
    // The master row with these link values is new, its key drawn from a generator by the
    // caller: no row can name it yet. The next load (only the next) for exactly these values
    // reads nothing once the columns are described, as for a null link value.
    void noteNewMaster(const QVariantList &masterValues);

    void load(DataSet &dataSet, const QVariantList &masterValues) override;
    void apply(DataSet &dataSet, const PendingChange &change) override;
    bool isReadOnly() const override;
    bool fetchesByMaster() const override;
    QStringList keyFieldNames() const override { return m_keyFields; }

    const QString &table() const { return m_table; }
    const QStringList &keyFields() const { return m_keyFields; }

private:
    Connection &m_db;
    QString m_table;
    QStringList m_keyFields;
    QString m_where;
    QString m_orderBy;
    QStringList m_fetchFields;
    std::unique_ptr<TableWriter> m_writer;
    std::unique_ptr<ProviderRows::ColumnBinder> m_binder;
    QString m_describedSql; // the statement the binder's columns came from
    QString m_selectSql;    // the statement of the settings now; empty: to be built
    QVariantList m_newMaster; // noteNewMaster's values, until the next load

    const QString &selectSql();
};

// The rows of any SELECT. Read-only unless a table and key are given for write-back. The
// command text can be replaced and the dataset reopened; ':name' parameters are bound by name.
// Asked for its first rows only, it keeps the cursor open for the rest, unless a transaction
// scope is open on the connection: its end would close the cursor, so then every row is read.
// Fields this provider defined from an earlier command's columns are dropped when a new command
// no longer has those columns; fields declared in code must keep their column.
class QueryProvider : public DataSetProvider
{
public:
    QueryProvider(Connection &db, const QString &sql);
    ~QueryProvider() override;

    const QString &commandText() const { return m_sql; }
    Connection &connection() const { return m_db; }
    void setCommandText(const QString &sql); // parameters are kept; the reversed text goes
    // The same rows in the opposite order (every ORDER BY term reversed), so that Last reads the
    // last rows first instead of every row. Rows of equal order may come in another order.
    void setReversedCommandText(const QString &sql);
    const QString &reversedCommandText() const { return m_reversedSql; }
    // The rows from a place in the middle on, and the rows before it in the opposite order
    // (nearest first), for DataSet::openAround: each side reads its statements one after
    // another. The place's values go in as parameters; setCommandText clears them.
    void setAroundCommandTexts(const QStringList &fromSql, const QStringList &beforeSql);
    void setParam(const QString &name, const QVariant &value);
    void clearParams();
    const QVariantMap &params() const { return m_params; }
    // Write-back goes to the data fields whose column the SELECT reads from this table (under
    // that column's name); joined and computed columns are never sent. keyFields name fields.
    // Set before the dataset opens: the columns are matched while the rows load.
    void setUpdateTable(const QString &table, const QString &keyFields);

    void load(DataSet &dataSet, const QVariantList &masterValues) override;
    std::unique_ptr<RowFetcher> loadFirst(DataSet &dataSet, const QVariantList &masterValues,
                                          int firstRows) override;
    bool readsBackward() const override { return !m_reversedSql.isEmpty(); }
    bool readsAround() const override { return !m_fromSql.isEmpty(); }
    std::unique_ptr<RowFetcher> loadAround(DataSet &dataSet, const QVariantList &masterValues,
                                           int rows, bool before) override;
    std::unique_ptr<RowFetcher> loadLast(DataSet &dataSet, const QVariantList &masterValues,
                                         int lastRows) override;
    void apply(DataSet &dataSet, const PendingChange &change) override;
    bool isReadOnly() const override;
    QStringList keyFieldNames() const override;

private:
    std::unique_ptr<RowFetcher> openRows(const QString &sql, DataSet &dataSet, int firstRows);

    Connection &m_db;
    QString m_sql;
    QString m_reversedSql;
    QStringList m_fromSql, m_beforeSql;
    QVariantMap m_params;
    std::unique_ptr<TableWriter> m_writer;
    // Per dataset: the fields defined from the columns at an earlier load, and how its fields
    // were bound to the columns last.
    struct LoadedColumns;
    QHash<const DataSet *, std::shared_ptr<LoadedColumns>> m_loaded;
};
