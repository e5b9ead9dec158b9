#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <memory>

// What a connection opens. A database without "host:" is opened by the embedded engine;
// "host:alias-or-path" (or "host/port:...") goes through a Firebird server.
struct ConnectionParams
{
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
};

// The kind of a result column, as the engine describes it (dialect 1: DATE is a time stamp).
enum class SqlType {
    SmallInt,
    Integer,
    BigInt,
    Float,
    Double,
    Numeric,   // scaled integer of NUMERIC/DECIMAL; read as double
    Char,
    VarChar,
    Timestamp,
    Date,
    Time,
    Blob,      // binary blob
    TextBlob,  // BLOB SUB_TYPE 1
    Boolean,
};

struct ColumnInfo
{
    QString name;     // alias when the statement gives one, else the field name
    QString field;    // field name in its relation; empty for expressions
    QString relation; // table or view; empty for expressions
    SqlType type = SqlType::Integer;
    int length = 0;   // characters for text, bytes otherwise
    int scale = 0;    // negative for NUMERIC with decimals
    bool nullable = true;
};

class Connection;
class CursorPrivate;
class StatementPrivate;

// Forward-only rows of an open query. Closes (and commits its own read transaction) on destruction.
class Cursor
{
public:
    Cursor(Cursor &&) noexcept;
    Cursor &operator=(Cursor &&) noexcept;
    ~Cursor();

    bool next(); // false at the end
    int columnCount() const;
    const ColumnInfo &column(int index) const;
    int indexOf(const QString &name) const; // case-insensitive; -1 when absent
    // Every column, shared by the cursors of one prepared statement.
    const QList<ColumnInfo> &columns() const;

    bool isNull(int index) const;
    qint64 toInt(int index) const;
    double toDouble(int index) const;
    QString toString(int index) const;
    QDateTime toDateTime(int index) const;
    // The date or the time of day as stored, without a time zone look-up.
    QDate toDate(int index) const;
    QTime toTime(int index) const;
    QByteArray toBytes(int index) const;
    // By column type: qint64/int, double, QString, QDateTime, QByteArray, bool; null -> QVariant().
    QVariant value(int index) const;
    void close();
    // True when the rows ended because the connection closed the cursor early (its transaction
    // scope ended, the connection closed) rather than because the last row was read.
    bool wasAbandoned() const;

private:
    friend class Connection;
    friend class Statement;
    explicit Cursor(std::unique_ptr<CursorPrivate> d);
    std::unique_ptr<CursorPrivate> d;
};

// A statement prepared once and run many times with '?' parameters.
class Statement
{
public:
    Statement(Statement &&) noexcept;
    Statement &operator=(Statement &&) noexcept;
    ~Statement();

    int execute(const QVariantList &params = {}); // rows affected
    Cursor openCursor(const QVariantList &params = {});
    const QList<ColumnInfo> &columns() const;
    // The engine's plan of the statement ("PLAN JOIN (H ORDER SZLEVF_DATEORDER, ...)"): which
    // indexes it reads and whether it sorts.
    QString plan() const;

private:
    friend class Connection;
    explicit Statement(std::unique_ptr<StatementPrivate> d);
    std::unique_ptr<StatementPrivate> d;
};

// One attachment to a database. Every statement runs in SQL dialect 1 with lc_ctype WIN1250 and
// is committed at once (read committed, wait on locks) unless a TransactionScope is open on the
// connection, in which case it joins that scope's transaction. Outside a scope a plain query
// reads in a read-only, read-committed transaction the connection keeps open for its reads; a
// statement that writes (or locks) runs in a read-write transaction of its own. Failures throw
// DbError.
// execute, openCursor and scalar prepare each statement text once per connection and reuse it;
// a statement that changes the schema, and closing, empty that cache.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Makes a new dialect-1 database with the default character set WIN1250. Does not attach.
    // Without forced writes a commit does not wait for the disk: only for throwaway databases
    // such as those of tests, since a power cut can then corrupt the file.
    static void createDatabase(const ConnectionParams &params, int pageSize = 8192,
                               bool forcedWrites = true);

    // connectTimeout above zero ends the wait for a server that does not answer at all (a broken
    // network) sooner than the client library's default.
    void open(const ConnectionParams &params, std::chrono::seconds connectTimeout = {});
    // Attaches again with the parameters of the last open, after the attachment was lost (the
    // server restarted, the network broke): the old attachment goes as close() lets it, with
    // every statement prepared on it and the read-only transaction; the new one prepares and
    // starts them afresh. Throws DbError when the database cannot be reached; the connection is
    // closed then.
    void reattach();
    // Asks the server whether the attachment still stands, without a statement or transaction.
    // Throws DbError (isConnectionLost()) when it was lost: a server restarted while the program
    // sat idle drops its attachments, which nothing else notices until the next statement.
    void ping();
    void close();
    // Cuts the attachment off from another thread, as when its server stopped answering without
    // closing the connection (it hangs, or the network was cut): a call waiting on the server
    // ends with a lost connection (DbError, isConnectionLost()), and so does every later call
    // until reattach() or open(). The cutter may outlive the connection; cutting a connection
    // that is not open does nothing.
    class Cutter
    {
    public:
        void cut() const;
        // Ends the statement the connection is running (it fails with a cancelled operation,
        // DbError) and keeps the attachment: a read no longer wanted stops on the server at
        // once instead of running on to its end.
        void cancel() const;
        struct Handle; // the connection's attachment, shared with its cutters

    private:
        friend class Connection;
        void cancelOperation(int how) const;
        std::shared_ptr<Handle> m_handle;
    };
    Cutter cutter() const;
    bool isOpen() const;
    const ConnectionParams &params() const;

    // Parameters are '?' placeholders, or ':name' ones when params is a QVariantMap.
    int execute(const QString &sql, const QVariantList &params = {});
    int execute(const QString &sql, const QVariantMap &params);
    Cursor openCursor(const QString &sql, const QVariantList &params = {});
    Cursor openCursor(const QString &sql, const QVariantMap &params);
    // First column of the first row; an invalid QVariant when there is no row or it is null.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    Statement prepare(const QString &sql);

    bool inTransaction() const;
    // How many statements this connection has prepared since it was made: a statement taken
    // again from the connection's cache is not counted.
    quint64 preparedStatements() const;

private:
    friend class TransactionScope;
    friend class StatementPrivate;
    friend class CursorPrivate;
    friend QStringList sharedColumns(Connection &, const QString &, const QString &,
                                     const QStringList &);
    class Private;
    std::unique_ptr<Private> d;
};

// What a transaction does when it meets a row or an object that another transaction holds.
enum class LockResolution {
    Wait,   // waits until the other transaction ends
    NoWait, // fails at once with a lock conflict (DbError)
};

// Multi-step writes that stand or fall together. Rolls back on destruction unless committed.
// Scopes nest: only the outermost one commits or rolls back the transaction, and a nested scope
// joins it with the outermost scope's lock resolution.
class TransactionScope
{
public:
    explicit TransactionScope(Connection &db, LockResolution locks = LockResolution::Wait);
    // Waits on locks, but a wait that lasts longer than lockTimeout (whole seconds, at least 1)
    // fails with a lock time-out (DbError, isc_lock_timeout) instead of waiting on.
    TransactionScope(Connection &db, std::chrono::seconds lockTimeout);
    ~TransactionScope();
    TransactionScope(const TransactionScope &) = delete;
    TransactionScope &operator=(const TransactionScope &) = delete;

    void commit();
    void rollback();
    Connection &connection() { return m_db; }

private:
    TransactionScope(Connection &db, LockResolution locks, int lockTimeoutSeconds);

    Connection &m_db;
    bool m_done = false;
    bool m_outermost = false;
};

namespace NamedParameters {
// Turns ':name' placeholders outside string literals into '?' and lists the names in order.
QString translate(const QString &sql, QStringList *names);
QVariantList bind(const QStringList &names, const QVariantMap &values); // throws on a missing name
} // namespace NamedParameters
