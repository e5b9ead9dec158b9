#include "connection.h"

#include "connection_p.h"
#include "embeddedengine.h"
#include "fbstatus_p.h"
#include "serverhost.h"
#include "foundation/text/codepage.h"

#include <QStringDecoder>

#include <firebird/Interface.h>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using namespace Firebird;

Q_LOGGING_CATEGORY(lcDb, "ledgora.db")

using FirebirdClient::FbStatus;

namespace {

// Read committed, newest committed version, wait on locks: every statement sees what others
// committed the moment before.
const unsigned char TransactionParams[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                           isc_tpb_rec_version, isc_tpb_wait};
// The same, but a lock held by another transaction is an error at once instead of a wait.
const unsigned char NoWaitTransactionParams[] = {
    isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};

const char ConnectionCharSet[] = "WIN1250";

// A database on a server is reached only with the SRP login (the password never crosses the
// network, not even hashed) and an encrypted connection: the client's defaults would also try
// the legacy login and go on unencrypted where the server does not insist.
const QByteArray RemoteConfig = QByteArrayLiteral("AuthClient=Srp256,Srp\nWireCrypt=Required");

// Engine messages name files in UTF-8 and objects in the connection's WIN1250.
QString decodeMessage(const char *text, qsizetype size)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(QByteArrayView(text, size));
    if (!utf8.hasError())
        return decoded;
    return CodePage::fromWin1250(text, size);
}

// Builds a database parameter block; the builder is disposed however the build ends.
class DatabaseParams
{
public:
    DatabaseParams(FbStatus &status, const ConnectionParams &params)
        : m_status(status)
        , m_builder(FirebirdClient::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0))
    {
        addString(isc_dpb_user_name, params.user.toUtf8());
        addString(isc_dpb_password, params.password.toUtf8());
        if (!params.role.isEmpty())
            addString(isc_dpb_sql_role_name, params.role.toUtf8());
        addString(isc_dpb_lc_ctype, ConnectionCharSet);
        // Paths are UTF-8 whatever the process's locale says.
        m_builder->insertTag(&m_status, isc_dpb_utf8_filename);
        m_builder->insertInt(&m_status, isc_dpb_sql_dialect, int(FirebirdClient::Dialect));
    }
    ~DatabaseParams() { m_builder->dispose(); }
    DatabaseParams(const DatabaseParams &) = delete;
    DatabaseParams &operator=(const DatabaseParams &) = delete;

    void addString(unsigned char tag, const QByteArray &value)
    {
        m_builder->insertString(&m_status, tag, value.constData());
    }
    void addInt(unsigned char tag, int value) { m_builder->insertInt(&m_status, tag, value); }
    unsigned length() { return m_builder->getBufferLength(&m_status); }
    const unsigned char *buffer() { return m_builder->getBuffer(&m_status); }

private:
    FbStatus &m_status;
    IXpbBuilder *m_builder;
};

class Provider
{
public:
    Provider()
        : m_provider(FirebirdClient::master()->getDispatcher())
    {}
    ~Provider() { m_provider->release(); }
    Provider(const Provider &) = delete;
    Provider &operator=(const Provider &) = delete;
    IProvider *operator->() const { return m_provider; }

private:
    IProvider *m_provider;
};

} // namespace

namespace FirebirdClient {

IMaster *master()
{
    static IMaster *const instance = fb_get_master_interface();
    return instance;
}

IUtil *util()
{
    static IUtil *const instance = master()->getUtilInterface();
    return instance;
}

namespace {

// Calls nest only a few deep; more statuses than this handed back at once are disposed of.
constexpr unsigned KeptStatusCount = 8;
// Trivially destructible, so still there for a call made while the thread ends.
struct KeptStatuses
{
    IStatus *statuses[KeptStatusCount];
    unsigned count;
    bool ended;
};
thread_local KeptStatuses keptStatuses{};
struct KeptStatusesEnd
{
    void begin() {} // its first use in a thread makes it, so that it ends with the thread
    ~KeptStatusesEnd()
    {
        keptStatuses.ended = true;
        while (keptStatuses.count > 0)
            keptStatuses.statuses[--keptStatuses.count]->dispose();
    }
};
thread_local KeptStatusesEnd keptStatusesEnd;

} // namespace

IStatus *takeStatus()
{
    KeptStatuses &kept = keptStatuses;
    return kept.count > 0 ? kept.statuses[--kept.count] : master()->getStatus();
}

void giveBackStatus(IStatus *status, bool written) noexcept
{
    KeptStatuses &kept = keptStatuses;
    if (kept.ended || kept.count == KeptStatusCount) {
        status->dispose();
        return;
    }
    keptStatusesEnd.begin();
    if (written)
        status->init();
    kept.statuses[kept.count++] = status;
}

QString statusText(const intptr_t *vector)
{
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS *cursor = vector;
    while (const ISC_LONG length = fb_interpret(buffer, sizeof buffer, &cursor))
        lines << decodeMessage(buffer, length);
    return lines.join(u'\n');
}

DbError toDbError(const IStatus *status)
{
    const intptr_t *vector = status->getErrors();
    const int gdsCode = vector[0] == isc_arg_gds ? int(vector[1]) : 0;
    const int sqlCode = int(isc_sqlcode(vector));
    bool connectionLost = false;
    for (const intptr_t *item = vector; *item != isc_arg_end;) {
        const intptr_t kind = item[0];
        if (kind == isc_arg_gds && DbError::isConnectionLost(int(item[1])))
            connectionLost = true;
        // Each argument is a kind and a value, except a counted string: kind, length, text.
        item += kind == isc_arg_cstring ? 3 : 2;
    }
    return DbError(gdsCode, sqlCode, statusText(vector), connectionLost);
}

DbError notOpenError()
{
    return DbError(0, 0, u"The database connection is not open."_s);
}

} // namespace FirebirdClient

using namespace FirebirdClient;

void Connection::Private::requireOpen() const
{
    if (!attachment)
        throw notOpenError();
}

Connection::Private::Work Connection::Private::begin(LockResolution locks, int lockTimeoutSeconds)
{
    requireOpen();
    if (scopeTransaction)
        return {scopeTransaction, false};
    FbStatus status;
    try {
        if (locks == LockResolution::Wait && lockTimeoutSeconds > 0) {
            // isc_tpb_lock_timeout: its length, then the seconds as a little-endian integer.
            std::vector<unsigned char> tpb(std::begin(TransactionParams),
                                           std::end(TransactionParams));
            tpb.insert(tpb.end(), {isc_tpb_lock_timeout, 4});
            for (int shift = 0; shift < 32; shift += 8)
                tpb.push_back(static_cast<unsigned char>(unsigned(lockTimeoutSeconds) >> shift));
            return {attachment->startTransaction(&status, unsigned(tpb.size()), tpb.data()), true};
        }
        if (locks == LockResolution::NoWait)
            return {attachment->startTransaction(&status, sizeof NoWaitTransactionParams,
                                                 NoWaitTransactionParams),
                    true};
        return {attachment->startTransaction(&status, sizeof TransactionParams, TransactionParams),
                true};
    } catch (const FbException &e) {
        throw toDbError(e.getStatus());
    }
}

void Connection::Private::succeed(Work &work)
{
    if (!work.own || !work.transaction)
        return;
    FbStatus status;
    try {
        work.transaction->commit(&status);
        work.transaction = nullptr;
    } catch (const FbException &e) {
        // Some changes (DDL above all) are refused only at commit.
        const DbError error = toDbError(e.getStatus());
        rollbackQuietly(work.transaction);
        throw error;
    }
}

void Connection::Private::fail(Work &work) noexcept
{
    if (work.own)
        rollbackQuietly(work.transaction);
}

void Connection::Private::rollbackQuietly(ITransaction *&transaction) noexcept
{
    if (!transaction)
        return;
    FbStatus status;
    try {
        transaction->rollback(&status);
    } catch (const FbException &e) {
        // A lost connection cannot roll back; the server does so when it notices.
        qCWarning(lcDb).noquote() << "Rollback failed:" << statusText(e.getStatus()->getErrors());
        transaction->release();
    }
    transaction = nullptr;
}

Connection::Connection()
    : d(std::make_unique<Private>())
{
    d->cutHandle = std::make_shared<Cutter::Handle>();
}

Connection::~Connection()
{
    close();
}

void Connection::createDatabase(const ConnectionParams &params, int pageSize, bool forcedWrites)
{
    FbStatus status;
    try {
        EmbeddedEngine::prepareFor(params.database);
        DatabaseParams dpb(status, params);
        dpb.addInt(isc_dpb_page_size, pageSize);
        dpb.addString(isc_dpb_set_db_charset, ConnectionCharSet);
        dpb.addInt(isc_dpb_force_write, forcedWrites ? 1 : 0);
        if (EmbeddedEngine::isRemote(params.database))
            dpb.addString(isc_dpb_config, RemoteConfig);
        Provider provider;
        const QByteArray database = params.database.toUtf8();
        IAttachment *attachment =
            provider->createDatabase(&status, database.constData(), dpb.length(), dpb.buffer());
        try {
            attachment->detach(&status);
        } catch (const FbException &) {
            attachment->release();
            throw;
        }
    } catch (const FbException &e) {
        throw toDbError(e.getStatus());
    }
}

namespace {

// The providers configured for the database (firebird.conf, or its own entry in databases.conf).
QString configuredProviders(const QByteArray &database)
{
    IFirebirdConf *config =
        FirebirdClient::master()->getConfigManager()->getDatabaseConf(database.constData());
    if (!config)
        return {};
    const char *providers = config->asString(config->getKey("Providers"));
    const QString result = providers ? QString::fromUtf8(providers) : QString();
    config->release();
    return result;
}

// A new attachment; connectTimeoutSeconds above 0 ends the wait for a server that does not
// answer at all (a broken network) sooner than the engine's default.
IAttachment *attachTo(const ConnectionParams &params, int connectTimeoutSeconds)
{
    EmbeddedEngine::prepareFor(params.database);
    // The connect time-out covers neither the look-up of the host's name nor a host that does
    // not answer at all: both are asked first, within it. The attempt then names the host by
    // the address that answered, so that the client library does not look the name up again.
    QString reachedAs = params.database;
    if (connectTimeoutSeconds > 0 && EmbeddedEngine::isRemote(params.database) &&
        !ServerHost::answersWithin(params.database, std::chrono::seconds(connectTimeoutSeconds),
                                   &reachedAs)) {
        throw DbError(isc_network_error, 0,
                      u"The database server's host gave no answer within %1 s."_s.arg(
                          connectTimeoutSeconds),
                      true);
    }
    FbStatus status;
    try {
        DatabaseParams dpb(status, params);
        if (connectTimeoutSeconds > 0)
            dpb.addInt(isc_dpb_connect_timeout, connectTimeoutSeconds);
        const QByteArray database = reachedAs.toUtf8();
        if (EmbeddedEngine::isRemote(params.database)) {
            dpb.addString(isc_dpb_config, RemoteConfig);
        } else {
            const QString providers =
                EmbeddedEngine::localProviders(configuredProviders(database));
            if (!providers.isEmpty())
                dpb.addString(isc_dpb_config, "Providers=" + providers.toUtf8());
        }
        Provider provider;
        return provider->attachDatabase(&status, database.constData(), dpb.length(),
                                        dpb.buffer());
    } catch (const FbException &e) {
        throw toDbError(e.getStatus());
    }
}

// The attempts to attach again are repeated while the server is away: each gives up soon.
constexpr int ReattachTimeoutSeconds = 5;

} // namespace

void Connection::open(const ConnectionParams &params, std::chrono::seconds connectTimeout)
{
    close();
    d->attachment = attachTo(params, int(connectTimeout.count()));
    d->params = params;
    d->setCuttable(d->attachment);
}

void Connection::reattach()
{
    const ConnectionParams params = d->params;
    close();
    d->attachment = attachTo(params, ReattachTimeoutSeconds);
    d->setCuttable(d->attachment);
}

void Connection::Private::setCuttable(IAttachment *current) noexcept
{
    const std::lock_guard lock(cutHandle->mutex);
    cutHandle->attachment = current;
}

Connection::Cutter Connection::cutter() const
{
    Cutter cutter;
    cutter.m_handle = d->cutHandle;
    return cutter;
}

void Connection::Cutter::cut() const
{
    // The client closes its end of the connection, which ends a wait for the server's answer.
    cancelOperation(fb_cancel_abort);
}

void Connection::Cutter::cancel() const
{
    cancelOperation(fb_cancel_raise);
}

void Connection::Cutter::cancelOperation(int how) const
{
    if (!m_handle)
        return;
    // Held meanwhile: the connection's own thread cannot detach the attachment.
    const std::lock_guard lock(m_handle->mutex);
    if (!m_handle->attachment)
        return;
    FbStatus status;
    try {
        m_handle->attachment->cancelOperation(&status, how);
    } catch (const FbException &e) {
        // A cancel with nothing running: the engine says so, and there is nothing to do.
        if (how == fb_cancel_abort)
            qCWarning(lcDb).noquote() << "The attachment could not be cut off:"
                                      << statusText(e.getStatus()->getErrors());
    }
}

void Connection::ping()
{
    d->requireOpen();
    FbStatus status;
    try {
        d->attachment->ping(&status);
    } catch (const FbException &e) {
        throw toDbError(e.getStatus());
    }
}

void Connection::close()
{
    if (!d->attachment)
        return;
    d->setCuttable(nullptr);
    d->abandonAll();
    Private::rollbackQuietly(d->scopeTransaction);
    Private::rollbackQuietly(d->readTransaction);
    d->scopeDepth = 0;
    d->scopeDoomed = false;
    FbStatus status;
    try {
        d->attachment->detach(&status);
    } catch (const FbException &e) {
        qCWarning(lcDb).noquote() << "Detach failed:" << statusText(e.getStatus()->getErrors());
        d->attachment->release();
    }
    d->attachment = nullptr;
}

quint64 Connection::preparedStatements() const
{
    return d->statementsPrepared;
}

bool Connection::isOpen() const
{
    return d->attachment != nullptr;
}

const ConnectionParams &Connection::params() const
{
    return d->params;
}

bool Connection::inTransaction() const
{
    return d->scopeDepth > 0;
}

TransactionScope::TransactionScope(Connection &db, LockResolution locks)
    : TransactionScope(db, locks, 0)
{}

TransactionScope::TransactionScope(Connection &db, std::chrono::seconds lockTimeout)
    : TransactionScope(db, LockResolution::Wait,
                       int(std::clamp<std::chrono::seconds::rep>(lockTimeout.count(), 1, 32767)))
{}

TransactionScope::TransactionScope(Connection &db, LockResolution locks, int lockTimeoutSeconds)
    : m_db(db)
{
    Connection::Private *d = db.d.get();
    d->requireOpen();
    if (d->scopeDepth == 0) {
        const Connection::Private::Work work = d->begin(locks, lockTimeoutSeconds);
        d->scopeTransaction = work.transaction;
        d->scopeDoomed = false;
        m_outermost = true;
    }
    ++d->scopeDepth;
}

TransactionScope::~TransactionScope()
{
    rollback();
}

void TransactionScope::commit()
{
    if (m_done)
        throw DbError(0, 0, u"The transaction scope has already ended."_s);
    m_done = true;
    Connection::Private *d = m_db.d.get();
    if (d->scopeDepth == 0)
        throw notOpenError(); // the connection was closed under the scope
    --d->scopeDepth;
    if (!m_outermost)
        return;
    ITransaction *transaction = std::exchange(d->scopeTransaction, nullptr);
    d->closeCursorsOf(transaction);
    if (std::exchange(d->scopeDoomed, false)) {
        Connection::Private::rollbackQuietly(transaction);
        throw DbError(0, 0, u"A nested transaction scope was rolled back, so nothing was saved."_s);
    }
    Connection::Private::Work work{transaction, true};
    d->succeed(work);
}

void TransactionScope::rollback()
{
    if (m_done)
        return;
    m_done = true;
    Connection::Private *d = m_db.d.get();
    if (d->scopeDepth == 0)
        return;
    --d->scopeDepth;
    if (!m_outermost) {
        d->scopeDoomed = true;
        return;
    }
    ITransaction *transaction = std::exchange(d->scopeTransaction, nullptr);
    d->closeCursorsOf(transaction);
    d->scopeDoomed = false;
    Connection::Private::rollbackQuietly(transaction);
}
