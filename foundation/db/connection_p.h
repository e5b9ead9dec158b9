#pragma once

// Internals shared by the .cpp files of the database layer. Firebird's own headers stay in those
// .cpp files; here its interfaces are only named.

#include "connection.h"
#include "dberror.h"

#include <QLoggingCategory>
#include <QHash>
#include <QSet>

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace Firebird {
class IAttachment;
class IMaster;
class IMessageMetadata;
class IResultSet;
class IStatement;
class IStatus;
class ITransaction;
class IUtil;
} // namespace Firebird

Q_DECLARE_LOGGING_CATEGORY(lcDb)

namespace FirebirdClient {

// Every prepare names the dialect: the databases and the program's SQL are dialect 1.
constexpr unsigned Dialect = 1;
// Character set numbers of the engine.
constexpr unsigned CharSetNone = 0;
constexpr unsigned CharSetOctets = 1;
constexpr unsigned CharSetWin1250 = 51;

Firebird::IMaster *master();
Firebird::IUtil *util();

// The codes and the full text of the errors in a status.
DbError toDbError(const Firebird::IStatus *status);
// One line per message of a status vector (errors or warnings).
QString statusText(const intptr_t *vector);
DbError notOpenError();

} // namespace FirebirdClient

// Answers kept for texts that callers pass again and again, found by where a text's characters
// lie and how many there are: a look-up reads neither the text nor its hash. Each entry holds a
// copy of its text, so those characters stay as they are while it is there (a shared string is
// copied before it changes, a literal never does, and memory still held is not handed out for
// another text): the same place and size is the same text. One entry per slot; a text falling
// on a taken slot replaces what was there.
template <typename Value>
class TextPlaces
{
public:
    const Value *find(const QString &text) const
    {
        if (m_entries.empty())
            return nullptr;
        const Entry &entry = m_entries[slotOf(text)];
        if (!entry.taken || entry.text.constData() != text.constData() ||
            entry.text.size() != text.size())
            return nullptr;
        return &entry.value;
    }
    const Value &note(const QString &text, Value value)
    {
        if (m_entries.empty())
            m_entries.resize(SlotCount);
        Entry &entry = m_entries[slotOf(text)];
        entry = Entry{text, std::move(value), true};
        return entry.value;
    }
    template <typename Predicate>
    void forgetIf(Predicate gone)
    {
        for (Entry &entry : m_entries) {
            if (entry.taken && gone(entry.value))
                entry = Entry{};
        }
    }
    void clear() { m_entries.clear(); }

private:
    static constexpr size_t SlotCount = 256;
    struct Entry
    {
        QString text;
        Value value{};
        bool taken = false;
    };
    static size_t slotOf(const QString &text)
    {
        return qHash(quintptr(text.constData())) & (SlotCount - 1);
    }
    std::vector<Entry> m_entries;
};

struct Connection::Cutter::Handle
{
    std::mutex mutex;
    Firebird::IAttachment *attachment = nullptr;
};

class Connection::Private
{
public:
    // The transaction one call runs in: the open scope's, or one of its own committed at once.
    struct Work
    {
        Firebird::ITransaction *transaction = nullptr;
        bool own = false;
    };

    void requireOpen() const;
    // lockTimeoutSeconds above 0: a wait on a lock ends with a lock time-out after so long.
    Work begin(LockResolution locks = LockResolution::Wait, int lockTimeoutSeconds = 0);
    // The transaction a query runs in: the open scope's, else the connection's read-only one
    // (read committed, kept open and shared by every read outside a scope, so a read starts no
    // transaction of its own). A statement reading the monitoring tables gets a read-only one of
    // its own: the engine keeps their snapshot for the life of the transaction.
    Work read(const StatementPrivate &statement);
    // The transaction statements are prepared in: the scope's, else the read-only one. A
    // prepared statement runs in any transaction of the connection.
    Firebird::ITransaction *preparing();
    // Commits an own transaction; when that fails it is rolled back and the error thrown.
    // The scope's transaction is left to the scope.
    void succeed(Work &work);
    // Rolls back an own transaction. Never throws: runs while an error is on its way.
    void fail(Work &work) noexcept;
    static void rollbackQuietly(Firebird::ITransaction *&transaction) noexcept;

    // The scope's transaction is ending: cursors reading in it cannot go on (statement.cpp).
    void closeCursorsOf(Firebird::ITransaction *transaction) noexcept;
    // The attachment is going away: every cursor and statement gives up its handles.
    void abandonAll() noexcept;

    // The statement of the text, prepared once per connection and kept while the text is among
    // the most recently used; one in use by an open cursor is not handed out again, a second one
    // is prepared instead. A statement that fails to prepare is not kept.
    std::shared_ptr<StatementPrivate> cachedStatement(const QString &sql);
    // A statement that failed goes: it keeps what the schema was when it was prepared (the
    // triggers above all, which other workstations may have changed since), so the next call
    // prepares the text again.
    void forgetStatement(const std::shared_ptr<StatementPrivate> &statement) noexcept;
    // The attachment ends: what was prepared goes. Statements still read by a cursor go when it
    // closes.
    void forgetStatements() noexcept;
    // A statement changing the schema is about to run: what was prepared may describe the schema
    // wrongly, and it holds the objects it uses, as does the read-only transaction (the engine
    // keeps every table a transaction has read in use until it ends). So the cache empties and
    // the read-only transaction ends unless a cursor still reads in it.
    void schemaChanging() noexcept;

    ConnectionParams params;
    Firebird::IAttachment *attachment = nullptr;
    // The attachment as other threads' cutters see it (set and cleared only under its lock).
    std::shared_ptr<Connection::Cutter::Handle> cutHandle;
    void setCuttable(Firebird::IAttachment *current) noexcept;
    Firebird::ITransaction *scopeTransaction = nullptr;
    int scopeDepth = 0;
    bool scopeDoomed = false; // an inner scope rolled back: the outermost may not commit
    QSet<CursorPrivate *> cursors;
    QSet<StatementPrivate *> statements;

    Firebird::ITransaction *readTransaction = nullptr;
    struct CachedStatement
    {
        std::shared_ptr<StatementPrivate> statement;
        quint64 lastUse = 0;
    };
    using StatementCache = std::unordered_multimap<QString, CachedStatement>;
    StatementCache statementCache;
    // The entry of statementCache a text was last answered from, by where the text lies; an
    // entry going from the cache goes from here first.
    TextPlaces<CachedStatement *> statementPlaces;
    void forgetEntry(StatementCache::iterator entry) noexcept;
    // The column lists sharedColumns() read, by the two tables' names: kept and dropped with the
    // prepared statements (a schema change or a failed statement drops them).
    QHash<QString, QStringList> sharedColumns;
    // Texts with named parameters as the engine takes them, with the names in order: worked out
    // once per text (namedparameters.cpp).
    struct NamedSql
    {
        QString sql;
        QStringList names;
    };
    NamedSql namedSql(const QString &sql);
    QHash<QString, NamedSql> namedSqlTexts;
    TextPlaces<NamedSql> namedSqlPlaces; // the same by where the text lies
    quint64 statementUses = 0;
    quint64 statementsPrepared = 0;
};

// Where one column lies in a result row and how to read it, worked out once per statement.
struct OutputField
{
    SqlType kind = SqlType::Integer;
    unsigned type = 0; // engine type without the nullable bit
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charSet = 0;
    double divisor = 1; // 10^-scale of a scaled integer
};

// The result row of a prepared statement, shared by the statement and its open cursors.
class OutputLayout
{
public:
    explicit OutputLayout(Firebird::IMessageMetadata *metadata); // takes over the reference
    ~OutputLayout();
    OutputLayout(const OutputLayout &) = delete;
    OutputLayout &operator=(const OutputLayout &) = delete;

    Firebird::IMessageMetadata *metadata;
    QList<ColumnInfo> columns;
    std::vector<OutputField> fields;
    unsigned length = 0;
    // Each column's name as a number that ignores ASCII case, in column order, so that a look-up
    // by name compares numbers first; empty when a name has other than ASCII characters.
    std::vector<size_t> nameKeys;

private:
    void describe();
};

// The type, size and character set one parameter is sent with.
struct ParamSlot
{
    unsigned type = 0;
    unsigned length = 0;
    int scale = 0;
    int subType = 0;
    unsigned charSet = 0;
    bool operator==(const ParamSlot &) const = default;
};

class StatementPrivate
{
public:
    // Prepares in the given transaction, which must belong to the connection.
    StatementPrivate(Connection::Private *connection, const QString &sql,
                     Firebird::ITransaction *transaction);
    ~StatementPrivate();
    StatementPrivate(const StatementPrivate &) = delete;
    StatementPrivate &operator=(const StatementPrivate &) = delete;

    bool returnsRows() const;
    // A plain query: it can run in a read-only transaction.
    bool onlyReads() const;
    // A statement that changes the schema empties the connection's statement cache before it
    // runs: the statements kept may hold the objects it changes.
    void noteSchemaChange() noexcept;
    // Fills the input message from the values; blobs are written in the transaction.
    void bind(const QVariantList &params, Firebird::ITransaction *transaction);
    int execute(const QVariantList &params, Firebird::ITransaction *transaction);
    // Runs the statement as a cursor that takes over the work's transaction.
    std::unique_ptr<CursorPrivate> open(const QVariantList &params, Connection::Private::Work work);
    void abandon() noexcept;

    Connection::Private *connection;
    Firebird::IStatement *statement = nullptr;
    unsigned statementType = 0;
    bool readsMonitoring = false;  // names a MON$ table
    bool locksOrRunsBlock = false; // WITH LOCK, or an EXECUTE BLOCK that may write
    // An INSERT of one row of values: its count is known without asking the engine.
    bool insertsOneRow = false;
    std::shared_ptr<const OutputLayout> output;

    Firebird::IMessageMetadata *inputMetadata = nullptr; // as prepared
    std::vector<ParamSlot> preparedSlots;
    Firebird::IMessageMetadata *boundMetadata = nullptr; // as last sent
    std::vector<ParamSlot> boundSlots;
    std::vector<unsigned> boundOffsets;
    std::vector<unsigned> boundNullOffsets;
    std::vector<unsigned char> inputBuffer;
};

class CursorPrivate
{
public:
    CursorPrivate(StatementPrivate &statement, Connection::Private::Work work);
    ~CursorPrivate();
    CursorPrivate(const CursorPrivate &) = delete;
    CursorPrivate &operator=(const CursorPrivate &) = delete;

    bool next();
    void close();
    void abandon() noexcept;

    const OutputField &field(int index) const
    {
        if (index < 0 || size_t(index) >= output->fields.size()) [[unlikely]]
            noSuchColumn();
        return output->fields[size_t(index)];
    }
    [[noreturn]] static void noSuchColumn();
    const unsigned char *data(const OutputField &field) const { return row.data() + field.offset; }
    bool isNull(const OutputField &field) const;
    qint64 rawInteger(const OutputField &field) const;
    QByteArray readBlob(const OutputField &field) const;
    // A local date-time costs about a microsecond to build (the C library works out the zone's
    // offset), and rows repeat them a lot: dialect-1 dates are time stamps at midnight.
    QDateTime localDateTime(int date, unsigned time) const;

    Connection::Private *connection;
    Firebird::IStatement *statement; // own reference: outlives a Statement destroyed first
    // The connection's cached statement this cursor reads, in use until the cursor closes.
    std::shared_ptr<StatementPrivate> cached;
    Firebird::IResultSet *resultSet = nullptr;
    Firebird::IStatus *status;
    Connection::Private::Work work;
    std::shared_ptr<const OutputLayout> output;
    std::vector<unsigned char> row;
    bool singletonPending = false; // a statement that returned its one row at execution
    bool onRow = false;
    bool abandoned = false; // closed by the connection before its last row was read

    mutable std::unordered_map<qint64, QDateTime> dateTimes; // made so far, by day and time
};
