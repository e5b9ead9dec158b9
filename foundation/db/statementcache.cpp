#include "connection_p.h"
#include "fbstatus_p.h"

#include <firebird/Interface.h>

#include <utility>

using namespace Firebird;
using namespace FirebirdClient;

namespace {

// Read only, read committed, newest committed version. The engine commits such a transaction
// the moment it starts as far as others are concerned, so keeping it open holds back neither
// garbage collection nor anyone's writes; starting one still writes the header page.
const unsigned char ReadOnlyTransactionParams[] = {
    isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};

// Enough for the statements a window and its look-ups repeat; each one kept holds memory in the
// engine.
constexpr size_t MaxCachedStatements = 128;

ITransaction *startReadOnly(IAttachment *attachment)
{
    FbStatus status;
    try {
        return attachment->startTransaction(&status, sizeof ReadOnlyTransactionParams,
                                            ReadOnlyTransactionParams);
    } catch (const FbException &e) {
        throw toDbError(e.getStatus());
    }
}

} // namespace

Connection::Private::Work Connection::Private::read(const StatementPrivate &statement)
{
    requireOpen();
    if (scopeTransaction)
        return {scopeTransaction, false};
    if (statement.readsMonitoring)
        return {startReadOnly(attachment), true};
    return {preparing(), false};
}

ITransaction *Connection::Private::preparing()
{
    requireOpen();
    if (scopeTransaction)
        return scopeTransaction;
    if (!readTransaction)
        readTransaction = startReadOnly(attachment);
    return readTransaction;
}

std::shared_ptr<StatementPrivate> Connection::Private::cachedStatement(const QString &sql)
{
    const quint64 use = ++statementUses;
    if (CachedStatement *const *kept = statementPlaces.find(sql);
        kept && (*kept)->statement.use_count() == 1) {
        (*kept)->lastUse = use;
        return (*kept)->statement;
    }
    const auto [first, last] = statementCache.equal_range(sql);
    for (auto it = first; it != last; ++it) {
        if (it->second.statement.use_count() == 1) {
            it->second.lastUse = use;
            statementPlaces.note(sql, &it->second);
            return it->second.statement;
        }
    }
    std::shared_ptr<StatementPrivate> statement;
    try {
        statement = std::make_shared<StatementPrivate>(this, sql, preparing());
    } catch (...) {
        sharedColumns.clear(); // a statement built from a column list may name what is gone
        throw;
    }
    if (statement->statementType == isc_info_sql_stmt_ddl)
        return statement; // run once; it empties the cache when it runs
    if (statementCache.size() >= MaxCachedStatements) {
        auto oldest = statementCache.end();
        for (auto it = statementCache.begin(); it != statementCache.end(); ++it) {
            if (it->second.statement.use_count() == 1 &&
                (oldest == statementCache.end() || it->second.lastUse < oldest->second.lastUse))
                oldest = it;
        }
        if (oldest != statementCache.end())
            forgetEntry(oldest);
    }
    const auto added = statementCache.emplace(sql, CachedStatement{statement, use});
    statementPlaces.note(sql, &added->second);
    return statement;
}

void Connection::Private::forgetStatement(
    const std::shared_ptr<StatementPrivate> &statement) noexcept
{
    sharedColumns.clear();
    for (auto it = statementCache.begin(); it != statementCache.end(); ++it) {
        if (it->second.statement == statement) {
            forgetEntry(it);
            return;
        }
    }
}

void Connection::Private::forgetStatements() noexcept
{
    sharedColumns.clear();
    statementPlaces.clear();
    statementCache.clear();
}

void Connection::Private::forgetEntry(StatementCache::iterator entry) noexcept
{
    const CachedStatement *going = &entry->second;
    statementPlaces.forgetIf([going](const CachedStatement *kept) { return kept == going; });
    statementCache.erase(entry);
}

void Connection::Private::schemaChanging() noexcept
{
    forgetStatements();
    if (!readTransaction)
        return;
    for (const CursorPrivate *cursor : std::as_const(cursors)) {
        if (cursor->work.transaction == readTransaction)
            return;
    }
    Work ending{std::exchange(readTransaction, nullptr), true};
    try {
        succeed(ending);
    } catch (const DbError &e) {
        qCWarning(lcDb).noquote() << "Ending the read-only transaction failed:" << e.message();
    }
}
