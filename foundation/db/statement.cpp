/*
 * Prepares SQL statements, binds QVariant values to their parameters and runs them through
 * Firebird's interface API. Preparing records the type, length and character set of each
 * parameter; binding turns each value into a slot plus its data and writes them into one message
 * buffer, which execution hands to the engine. The public calls wrap this in a unit of work that
 * is begun first and then succeeds, fails, or passes to the cursor that was opened. Open
 * statements and cursors are registered with the connection, so that it can abandon them while
 * their owners still hold them.
 */
#include "connection.h"

#include "connection_p.h"
#include "fbstatus_p.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/db/sqlwords.h"
#include "foundation/text/codepage.h"

#include <firebird/Interface.h>

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace Firebird;
using namespace FirebirdClient;

namespace {

// Runs an engine call and turns its FbException into a DbError, so callers deal with one type of
// error. Other exceptions pass through unchanged.
template <typename Call>
decltype(auto) guarded(Call &&call)
{
    try {
        return call();
    } catch (const FbException &e) {
        throw toDbError(e.getStatus());
    }
}

// The longest text Firebird takes in a VARCHAR parameter.
constexpr unsigned MaxVarCharBytes = 32765;

// Expects a type without its lowest bit, which Firebird uses as the nullable flag; the prepared
// slots have it cleared.
bool isText(unsigned type)
{
    return type == SQL_TEXT || type == SQL_VARYING;
}

bool isIntegral(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// One parameter ready to go: its slot in the message and the bytes or number it carries.
struct BoundValue
{
    // The slot's type decides which of the fields below is read: a SQL_INT64 slot reads integer, a
    // SQL_VARYING or SQL_BLOB slot reads bytes.
    ParamSlot slot;
    bool null = false;
    bool textBlob = false;
    QByteArray bytes; // text, binary or blob contents
    qint64 integer = 0;
    double real = 0;
    ISC_TIMESTAMP timestamp{};
};

ISC_TIMESTAMP toTimestamp(const QDate &date, const QTime &time)
{
    ISC_TIMESTAMP stamp;
    stamp.timestamp_date = ISC_DATE(date.toJulianDay() - FirebirdEpochJulianDay);
    // Firebird counts time in ten-thousandths of a second: noon is 43,200,000 ms, so 432,000,000
    // units. An invalid time counts as midnight.
    stamp.timestamp_time = ISC_TIME(time.isValid() ? time.msecsSinceStartOfDay() * 10 : 0);
    return stamp;
}

// No value, a typed null (what QVariant::isNull reads for a value that is not a pointer), a null
// pointer, or an invalid date or time.
bool isNullValue(const QVariant &value, int typeId)
{
    if (typeId == QMetaType::UnknownType || value.data_ptr().is_null)
        return true;
    // The common types are decided without the general isNull() call. An empty QString or
    // QByteArray is a value here, so it is sent as empty text and not as NULL.
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::QByteArray:
        return false;
    case QMetaType::QDate:
        return !static_cast<const QDate *>(value.constData())->isValid();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime *>(value.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime *>(value.constData())->isValid();
    default:
        return value.isNull();
    }
}

// A text or binary value, sent as VARCHAR.
void setBytes(BoundValue &bound, QByteArray bytes, bool binary, const ParamSlot &prepared)
{
    bound.bytes = std::move(bytes);
    // The declared length of a text parameter keeps the message the same for most values.
    const unsigned declared = isText(prepared.type) ? prepared.length : 0;
    // For a parameter declared with 40 bytes, texts of 5 and 12 bytes both get a slot of 40, so
    // bind() can reuse its message. A text of 60 bytes gets a slot of 60 and is not cut short
    // here.
    const unsigned length = std::max(unsigned(bound.bytes.size()), declared);
    bound.slot = {SQL_VARYING, std::min(length, MaxVarCharBytes), 0, 0,
                  binary ? CharSetNone : CharSetWin1250};
    // Sizes above the limit must stop here: the slot was capped at it, and the bytes would run
    // past their place in the message.
    if (unsigned(bound.bytes.size()) > MaxVarCharBytes)
        throw DbError(0, 0,
                      u"A text of %1 bytes does not fit a parameter of %2 bytes; "
                      "store it in a BLOB column."_s.arg(bound.bytes.size())
                          .arg(MaxVarCharBytes));
}

// The bytes of a value sent as text: a QString's own characters without a copy.
QByteArray win1250Of(const QVariant &value, int typeId)
{
    return CodePage::toWin1250(typeId == QMetaType::QString
                                   ? *static_cast<const QString *>(value.constData())
                                   : value.toString());
}

// Sends each value as what it is, so any value the engine can convert fits any parameter.
// Values of the common types are read where the QVariant keeps them.
void setBoundValue(BoundValue &bound, const QVariant &value, const ParamSlot &prepared)
{
    const int typeId = value.typeId();
    if (isNullValue(value, typeId)) {
        // A null keeps the parameter's own prepared type; bind() then writes only the null flag
        // and no data.
        bound.slot = prepared;
        bound.null = true;
        return;
    }
    if (prepared.type == SQL_BLOB) {
        // Everything but a QByteArray goes into a blob as text, numbers and dates included, in the
        // form QVariant::toString() gives them.
        bound.textBlob = typeId != QMetaType::QByteArray;
        bound.bytes = bound.textBlob ? win1250Of(value, typeId) : value.toByteArray();
        bound.slot = {SQL_BLOB, sizeof(ISC_QUAD), 0, prepared.subType, prepared.charSet};
        return;
    }
    if (typeId == QMetaType::Bool) {
        // For a parameter that is not BOOLEAN the value travels as the number 1 or 0.
        bound.integer = value.toBool() ? 1 : 0;
        bound.slot = prepared.type == SQL_BOOLEAN ? ParamSlot{SQL_BOOLEAN, 1}
                                                  : ParamSlot{SQL_SHORT, sizeof(ISC_SHORT)};
        return;
    }
    const bool integral = isIntegral(typeId);
    const double *real = typeId == QMetaType::Double
                             ? static_cast<const double *>(value.constData())
                             : nullptr;
    // A number for a text parameter is written the way the program writes numbers, not the
    // engine's way (12.5, not 1.2500000000000000e+01).
    if (isText(prepared.type) && (integral || real || typeId == QMetaType::Float)) {
        // An infinite or NaN value makes SqlLiteral::number throw std::invalid_argument, so it
        // cannot reach a text parameter.
        const QString text =
            integral ? value.toString() : SqlLiteral::number(real ? *real : value.toDouble());
        setBytes(bound, CodePage::toWin1250(text), false, prepared);
        return;
    }
    if (integral) {
        // An int is read as it is: QVariant converts it to a 64-bit one the long way round.
        bound.integer = typeId == QMetaType::Int ? *static_cast<const int *>(value.constData())
                                                 : value.toLongLong();
        bound.slot = {SQL_INT64, sizeof(ISC_INT64)};
        return;
    }
    switch (typeId) {
    case QMetaType::Double:
    case QMetaType::Float:
        bound.real = real ? *real : value.toDouble();
        bound.slot = {SQL_DOUBLE, sizeof(double)};
        return;
    case QMetaType::QDate:
        // A date travels as a timestamp at midnight.
        bound.timestamp = toTimestamp(value.toDate(), QTime(0, 0));
        bound.slot = {SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP)};
        return;
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // Date and time are taken as the QDateTime shows them, with no conversion between time
        // zones.
        bound.timestamp = toTimestamp(dateTime.date(), dateTime.time());
        bound.slot = {SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP)};
        return;
    }
    case QMetaType::QTime:
        // The date only fills the structure; bind() copies the time part alone.
        bound.timestamp = toTimestamp(QDate(1858, 11, 17), value.toTime());
        bound.slot = {SQL_TYPE_TIME, sizeof(ISC_TIME)};
        return;
    default:
        break;
    }
    const bool binary = typeId == QMetaType::QByteArray;
    // Whatever is left goes as VARCHAR: a byte array with its bytes unchanged and no character
    // set, anything else as WIN1250 text.
    setBytes(bound, binary ? value.toByteArray() : win1250Of(value, typeId), binary, prepared);
}

// A blob being written: cancelled unless closed.
class NewBlob
{
public:
    // The engine fills *id with the new blob's id, which is what the parameter then carries. The
    // blob belongs to the given transaction, so the statement must run in the same one.
    NewBlob(IAttachment *attachment, ITransaction *transaction, ISC_QUAD *id, bool text)
    {
        // A text blob says it holds WIN1250, so the engine converts it for columns of other
        // character sets.
        static const unsigned char textParams[] = {
            isc_bpb_version1, isc_bpb_source_type,   1, isc_blob_text,  isc_bpb_target_type,   1,
            isc_blob_text,    isc_bpb_source_interp, 1, CharSetWin1250, isc_bpb_target_interp, 1,
            CharSetWin1250};
        m_blob = attachment->createBlob(&m_status, transaction, id, text ? sizeof textParams : 0,
                                        text ? textParams : nullptr);
    }
    // Reached with an open blob when a segment or the close failed. A status wrapper of its own
    // takes any error from the cancel, so that nothing is thrown while another exception is on its
    // way.
    ~NewBlob()
    {
        if (!m_blob)
            return;
        CheckStatusWrapper status(master()->getStatus());
        m_blob->cancel(&status);
        // A successful cancel also releases the interface; only after a failed one is the
        // reference still held here.
        if (status.getState() & IStatus::STATE_ERRORS)
            m_blob->release();
        status.dispose();
    }
    NewBlob(const NewBlob &) = delete;
    NewBlob &operator=(const NewBlob &) = delete;

    // May be called once, since it ends by closing the blob. Empty contents write no segment and
    // leave an empty blob, which is different from NULL.
    void write(const QByteArray &bytes)
    {
        for (qsizetype at = 0; at < bytes.size(); at += BlobSegmentBytes) {
            const auto size = unsigned(std::min<qsizetype>(BlobSegmentBytes, bytes.size() - at));
            m_blob->putSegment(&m_status, size, bytes.constData() + at);
        }
        m_blob->close(&m_status);
        // A successful close has released the interface, so the destructor must not touch it. If
        // close throws, the pointer stays set and the blob is cancelled.
        m_blob = nullptr;
    }

private:
    FbStatus m_status;
    IBlob *m_blob = nullptr;
};

// Dialect 1 warns at every DATE column that it is called TIMESTAMP now; that is expected.
bool worthLogging(const intptr_t *warnings)
{
    // Walks the status vector by its items: a counted string takes three entries (tag, length,
    // pointer), the other kinds two. A wrong step would read an argument as a tag.
    for (const intptr_t *item = warnings; *item != isc_arg_end;
         item += *item == isc_arg_cstring ? 3 : 2) {
        if (*item == isc_arg_gds && item[1] != isc_sqlwarn && item[1] != isc_dtype_renamed)
            return true;
    }
    return false;
}

// Clears the caller's pointer as well, so a second call does nothing; abandon() relies on that
// when it runs again from the destructor.
void releaseMetadata(IMessageMetadata *&metadata) noexcept
{
    if (metadata)
        metadata->release();
    metadata = nullptr;
}

} // namespace

// Prepares the statement in the given transaction and reads everything later calls need to know
// about it: its type, its output columns and its parameters. Either all of this succeeds and the
// statement is registered, or everything acquired is given back and the error is thrown.
StatementPrivate::StatementPrivate(Connection::Private *connection, const QString &sql,
                                   ITransaction *transaction)
    : connection(connection)
    , readsMonitoring(sql.contains(u"MON$"_s, Qt::CaseInsensitive))
    , locksOrRunsBlock(SqlWords::locksRowsOrMayWriteInBlock(sql))
{
    const QByteArray text = CodePage::toWin1250(sql);
    FbStatus status;
    try {
        statement = connection->attachment->prepare(&status, transaction, unsigned(text.size()),
                                                    text.constData(), Dialect,
                                                    IStatement::PREPARE_PREFETCH_METADATA);
        ++connection->statementsPrepared;
        // The engine only warns about an ambiguous column and then picks one.
        if ((status.getState() & IStatus::STATE_WARNINGS) && worthLogging(status.getWarnings()))
            qCWarning(lcDb).noquote()
                << "Prepare warning:" << statusText(status.getWarnings()) << "in" << sql;
        statementType = statement->getType(&status);
        // Both the engine's type and the words must agree before execute() may take the count of
        // one row for granted.
        insertsOneRow =
            statementType == isc_info_sql_stmt_insert && SqlWords::insertsOneRowOfValues(sql);
        output = std::make_shared<const OutputLayout>(statement->getOutputMetadata(&status));
        inputMetadata = statement->getInputMetadata(&status);
        const unsigned count = inputMetadata->getCount(&status);
        preparedSlots.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            ParamSlot &slot = preparedSlots[i];
            // Clears the nullable flag, so that types can be compared with the SQL_ constants
            // directly; bind() sets it again in the message it builds.
            slot.type = inputMetadata->getType(&status, i) & ~1u;
            slot.length = inputMetadata->getLength(&status, i);
            slot.scale = inputMetadata->getScale(&status, i);
            slot.subType = inputMetadata->getSubType(&status, i);
            slot.charSet = inputMetadata->getCharSet(&status, i);
        }
    } catch (const FbException &e) {
        const DbError error = toDbError(e.getStatus());
        // The destructor does not run for an object whose constructor throws, so the interfaces
        // are released here.
        abandon();
        throw error;
    } catch (...) {
        abandon();
        throw;
    }
    // Comes last, so that the connection's set holds only fully prepared statements.
    connection->statements.insert(this);
}

StatementPrivate::~StatementPrivate()
{
    abandon();
}

// Releases the engine's objects and detaches from the connection; calling it again is harmless, as
// each pointer is cleared. Afterwards the null connection is how Statement knows to throw its
// not-open error. The output layout is kept, so columns() still works.
void StatementPrivate::abandon() noexcept
{
    releaseMetadata(boundMetadata);
    releaseMetadata(inputMetadata);
    if (statement)
        statement->release();
    statement = nullptr;
    if (connection)
        connection->statements.remove(this);
    connection = nullptr;
}

bool StatementPrivate::returnsRows() const
{
    return statementType == isc_info_sql_stmt_select ||
           statementType == isc_info_sql_stmt_select_for_upd;
}

// Narrower than returnsRows(): a SELECT ... FOR UPDATE, a WITH LOCK query or a block that may
// write returns rows but is not run as a mere read.
bool StatementPrivate::onlyReads() const
{
    return statementType == isc_info_sql_stmt_select && !locksOrRunsBlock;
}

void StatementPrivate::noteSchemaChange() noexcept
{
    if (statementType == isc_info_sql_stmt_ddl && connection)
        connection->schemaChanging();
}

// Fills the message for the next execution. Its layout is kept between calls and rebuilt only when
// the slot of some parameter differs from last time. Blob contents are written to the server right
// here, within the given transaction.
void StatementPrivate::bind(const QVariantList &params, ITransaction *transaction)
{
    if (params.size() != qsizetype(preparedSlots.size()))
        throw DbError(
            0, 0,
            u"The statement has %1 parameters but %2 values were given."_s.arg(preparedSlots.size())
                .arg(params.size()));
    // Without parameters there is no message; execute() and open() then pass null metadata and a
    // null buffer.
    if (params.isEmpty())
        return;
    // Most statements have a few dozen parameters at most: those are made without the heap.
    const size_t count = size_t(params.size());
    QVarLengthArray<BoundValue, 32> values(params.size());
    // All values are converted before the message is touched, so one that cannot be sent leaves
    // the last message as it was.
    for (size_t i = 0; i < count; ++i)
        setBoundValue(values[qsizetype(i)], params[qsizetype(i)], preparedSlots[i]);

    FbStatus status;
    try {
        // An INTEGER parameter given 7 and then 8 has the same SQL_INT64 slot both times, and the
        // message is reused. NULL after that takes the prepared SQL_LONG slot, so the message is
        // built anew.
        bool sameMessage = boundMetadata && count == boundSlots.size();
        for (size_t i = 0; sameMessage && i < count; ++i)
            sameMessage = values[qsizetype(i)].slot == boundSlots[i];
        if (!sameMessage) {
            releaseMetadata(boundMetadata);
            IMetadataBuilder *builder = inputMetadata->getBuilder(&status);
            try {
                boundSlots.clear();
                for (unsigned i = 0; i < count; ++i) {
                    const ParamSlot &slot = values[i].slot;
                    // The lowest bit marks the field as nullable; the null flag written below
                    // depends on it.
                    builder->setType(&status, i, slot.type | 1);
                    builder->setSubType(&status, i, slot.subType);
                    builder->setLength(&status, i, slot.length);
                    builder->setScale(&status, i, slot.scale);
                    builder->setCharSet(&status, i, slot.charSet);
                    boundSlots.push_back(slot);
                }
                boundMetadata = builder->getMetadata(&status);
            } catch (...) {
                builder->release();
                // A half-filled list must not be compared with the values of the next call.
                boundSlots.clear();
                throw;
            }
            builder->release();
            boundOffsets.resize(count);
            boundNullOffsets.resize(count);
            for (unsigned i = 0; i < count; ++i) {
                // The engine lays out the message, so each place is asked for and not computed
                // from the lengths.
                boundOffsets[i] = boundMetadata->getOffset(&status, i);
                boundNullOffsets[i] = boundMetadata->getNullOffset(&status, i);
            }
            inputBuffer.assign(boundMetadata->getMessageLength(&status), 0);
        }

        unsigned char *buffer = inputBuffer.data();
        for (size_t i = 0; i < count; ++i) {
            const BoundValue &value = values[qsizetype(i)];
            unsigned char *data = buffer + boundOffsets[i];
            const ISC_SHORT nullFlag = value.null ? -1 : 0;
            // Written for every parameter, since a reused buffer still holds the flags of the last
            // call. For a null, the old data may stay, as the flag makes it meaningless.
            std::memcpy(buffer + boundNullOffsets[i], &nullFlag, sizeof nullFlag);
            if (value.null)
                continue;
            switch (value.slot.type) {
            case SQL_BLOB: {
                // The temporary ends with this statement: by then the blob is closed, or cancelled
                // because a write threw.
                ISC_QUAD id{};
                NewBlob(connection->attachment, transaction, &id, value.textBlob)
                    .write(value.bytes);
                std::memcpy(data, &id, sizeof id);
                break;
            }
            case SQL_BOOLEAN:
                *data = value.integer ? FB_TRUE : FB_FALSE;
                break;
            case SQL_SHORT: {
                const auto number = ISC_SHORT(value.integer);
                std::memcpy(data, &number, sizeof number);
                break;
            }
            case SQL_INT64:
                std::memcpy(data, &value.integer, sizeof value.integer);
                break;
            case SQL_DOUBLE:
                std::memcpy(data, &value.real, sizeof value.real);
                break;
            case SQL_TIMESTAMP:
                std::memcpy(data, &value.timestamp, sizeof value.timestamp);
                break;
            case SQL_TYPE_TIME:
                std::memcpy(data, &value.timestamp.timestamp_time, sizeof(ISC_TIME));
                break;
            case SQL_VARYING: {
                // A VARCHAR field is a two-byte length followed by the bytes: "abc" gives 3 and
                // then three bytes. setBytes() has limited the size to 32765, so it fits both the
                // length and the field.
                const auto length = ISC_USHORT(value.bytes.size());
                std::memcpy(data, &length, sizeof length);
                std::memcpy(data + sizeof length, value.bytes.constData(), length);
                break;
            }
            default:
                // The cases above match the slot types setBoundValue() gives to values that are
                // not null; a new type there needs a case here.
                Q_UNREACHABLE();
            }
        }
    } catch (const FbException &e) {
        throw toDbError(e.getStatus());
    }
}

// Runs the statement in the caller's transaction, which it neither commits nor rolls back, and
// returns the number of rows changed.
int StatementPrivate::execute(const QVariantList &params, ITransaction *transaction)
{
    if (returnsRows()) {
        // A query run for its effects (the rows it locks, the procedures it calls) is read
        // through; it changes no rows.
        const std::unique_ptr<CursorPrivate> cursor = open(params, {transaction, false});
        // Rows are locked and procedures called as rows are fetched, so stopping early would leave
        // part of the work undone.
        while (cursor->next())
            continue;
        return 0;
    }
    noteSchemaChange();
    bind(params, transaction);
    return guarded([&] {
        FbStatus status;
        // A procedure or a RETURNING clause delivers a row even here; it needs a place to go and
        // is then dropped.
        std::vector<unsigned char> result(output->length);
        IMessageMetadata *inMetadata = params.isEmpty() ? nullptr : boundMetadata;
        IMessageMetadata *outMetadata = output->fields.empty() ? nullptr : output->metadata;
        statement->execute(&status, transaction, inMetadata,
                           inMetadata ? inputBuffer.data() : nullptr, outMetadata,
                           outMetadata ? result.data() : nullptr);
        // Answers without asking the engine for its count.
        if (insertsOneRow)
            return 1;
        switch (statementType) {
        case isc_info_sql_stmt_insert:
        case isc_info_sql_stmt_update:
        case isc_info_sql_stmt_delete:
        // DML with RETURNING is also reported as this type, so its count is asked for too.
        case isc_info_sql_stmt_exec_procedure:
            return int(statement->getAffectedRecords(&status));
        default:
            return 0;
        }
    });
}

// Starts the statement and returns a cursor over its rows. On success the cursor takes over the
// work; when this throws, the work is still the caller's, who must fail it.
std::unique_ptr<CursorPrivate> StatementPrivate::open(const QVariantList &params,
                                                      Connection::Private::Work work)
{
    noteSchemaChange();
    bind(params, work.transaction);
    // Starts with empty work: if execution throws, destroying this cursor leaves the transaction
    // alone, and it is not ended twice.
    auto cursor = std::make_unique<CursorPrivate>(*this, Connection::Private::Work{});
    guarded([&] {
        FbStatus status;
        IMessageMetadata *inMetadata = params.isEmpty() ? nullptr : boundMetadata;
        void *inBuffer = inMetadata ? inputBuffer.data() : nullptr;
        if (returnsRows()) {
            cursor->resultSet = statement->openCursor(&status, work.transaction, inMetadata,
                                                      inBuffer, output->metadata, 0);
        } else {
            // EXECUTE PROCEDURE and DML with RETURNING give their one row at execution.
            IMessageMetadata *outMetadata = output->fields.empty() ? nullptr : output->metadata;
            statement->execute(&status, work.transaction, inMetadata, inBuffer, outMetadata,
                               outMetadata ? cursor->row.data() : nullptr);
            // The row already lies in the cursor's buffer. Without output columns there is none to
            // hand out.
            cursor->singletonPending = outMetadata != nullptr;
        }
    });
    // From here on the cursor ends the transaction.
    cursor->work = work;
    // Registered only once it is running, so closeCursorsOf() and abandonAll() meet no half-made
    // cursor.
    cursor->connection->cursors.insert(cursor.get());
    return cursor;
}

void Connection::Private::closeCursorsOf(ITransaction *transaction) noexcept
{
    // The loop goes over a copy, so it stays valid when abandoning a cursor changes the set.
    const QSet<CursorPrivate *> open = cursors;
    for (CursorPrivate *cursor : open) {
        // Cursors that own their work are passed over; only those borrowing this transaction are
        // closed.
        if (cursor->work.transaction == transaction && !cursor->work.own)
            cursor->abandon();
    }
}

// Detaches everything from the connection, cursors first because they read from the statements.
// Statement objects still held by the program stay valid to destroy, but running them throws the
// not-open error.
void Connection::Private::abandonAll() noexcept
{
    const QSet<CursorPrivate *> openCursors = cursors;
    for (CursorPrivate *cursor : openCursors)
        cursor->abandon();
    // A copy is needed here, as each abandon() takes its statement out of the connection's set.
    const QSet<StatementPrivate *> openStatements = statements;
    for (StatementPrivate *statement : openStatements)
        statement->abandon();
    cursors.clear();
    statements.clear();
    forgetStatements();
}

Statement::Statement(std::unique_ptr<StatementPrivate> d)
    : d(std::move(d))
{}
Statement::Statement(Statement &&) noexcept = default;
Statement &Statement::operator=(Statement &&) noexcept = default;
Statement::~Statement() = default;

int Statement::execute(const QVariantList &params)
{
    if (!d->connection)
        throw notOpenError();
    // Kept apart from d, whose pointer turns null if the statement is abandoned meanwhile;
    // succeed() and fail() still need it.
    auto *connection = d->connection;
    auto work = connection->begin();
    try {
        const int rows = d->execute(params, work.transaction);
        connection->succeed(work);
        return rows;
    } catch (...) {
        connection->fail(work);
        throw;
    }
}

Cursor Statement::openCursor(const QVariantList &params)
{
    if (!d->connection)
        throw notOpenError();
    auto *connection = d->connection;
    // A statement that may write or lock gets ordinary work, though it returns rows.
    auto work = d->onlyReads() ? connection->read(*d) : connection->begin();
    try {
        return Cursor(d->open(params, work));
    } catch (...) {
        connection->fail(work);
        throw;
    }
}

const QList<ColumnInfo> &Statement::columns() const
{
    return d->output->columns;
}

QString Statement::plan() const
{
    if (!d->connection || !d->statement)
        throw notOpenError();
    FbStatus status;
    try {
        // False asks for the short form of the plan. Statements without one give a null pointer,
        // which becomes an empty string.
        const char *text = d->statement->getPlan(&status, false);
        return text ? QString::fromLatin1(text).trimmed() : QString();
    } catch (const FbException &e) {
        throw toDbError(e.getStatus());
    }
}

int Connection::execute(const QString &sql, const QVariantList &params)
{
    // Fetched before the work begins, so a statement that fails to prepare leaves no work to end.
    const std::shared_ptr<StatementPrivate> statement = d->cachedStatement(sql);
    Private::Work work = d->begin();
    try {
        const int rows = statement->execute(params, work.transaction);
        d->succeed(work);
        return rows;
    } catch (...) {
        d->fail(work);
        // After a failure the statement leaves the cache, so the next call with this text does not
        // reuse it.
        d->forgetStatement(statement);
        throw;
    }
}

Cursor Connection::openCursor(const QString &sql, const QVariantList &params)
{
    std::shared_ptr<StatementPrivate> statement = d->cachedStatement(sql);
    Private::Work work = statement->onlyReads() ? d->read(*statement) : d->begin();
    try {
        std::unique_ptr<CursorPrivate> cursor = statement->open(params, work);
        // The cursor shares ownership, so the statement outlives its removal from the cache while
        // rows are still being read.
        cursor->cached = std::move(statement);
        return Cursor(std::move(cursor));
    } catch (...) {
        d->fail(work);
        d->forgetStatement(statement);
        throw;
    }
}

// Reads at most one row and takes its first column; with no row the result is an invalid QVariant.
// Further rows are ignored.
QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    Cursor cursor = openCursor(sql, params);
    QVariant value;
    if (cursor.next() && cursor.columnCount() > 0)
        value = cursor.value(0);
    cursor.close();
    return value;
}

Statement Connection::prepare(const QString &sql)
{
    // Made anew on every call and owned by the returned Statement, apart from the cache that
    // execute() and openCursor() use.
    return Statement(std::make_unique<StatementPrivate>(d.get(), sql, d->preparing()));
}
