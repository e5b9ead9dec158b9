/*
 * Reads the result of a query row by row and converts its columns to Qt types. An OutputLayout
 * works out once where each column lies in the engine's row message; the cursors of that statement
 * share it. CursorPrivate::next() fetches a row into one byte buffer, and the Cursor getters
 * decode their column from that buffer on request, so a value must be read before the following
 * next(). Blobs are the exception: the row holds just an id, and the content is fetched while the
 * cursor is still open. Reading to the end, close(), abandon() and the destructor all lead to
 * CursorPrivate::close(), which gives up the engine handles and ends the transaction.
 */
#include "connection.h"

#include "connection_p.h"
#include "fbstatus_p.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/shared/asciinamekey.h"
#include "foundation/text/codepage.h"

#include <firebird/Interface.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;
using namespace Firebird;
using namespace FirebirdClient;

namespace {

// Bounds the memory of a long read: a cursor's kept date-times are dropped together once there are
// this many.
constexpr size_t MaxKeptDateTimes = 4096;

// Expects the type without its nullable bit. A negative scale turns an integer type into Numeric:
// SQL_LONG with scale -2 is Numeric, with scale 0 Integer. An unknown type throws while the layout
// is described, before any row is read.
SqlType kindOf(unsigned type, int scale, int subType)
{
    switch (type) {
    case SQL_TEXT:
        return SqlType::Char;
    case SQL_VARYING:
        return SqlType::VarChar;
    case SQL_SHORT:
        return scale < 0 ? SqlType::Numeric : SqlType::SmallInt;
    case SQL_LONG:
        return scale < 0 ? SqlType::Numeric : SqlType::Integer;
    case SQL_INT64:
        return scale < 0 ? SqlType::Numeric : SqlType::BigInt;
    case SQL_FLOAT:
        return SqlType::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return SqlType::Double;
    case SQL_TIMESTAMP:
        return SqlType::Timestamp;
    case SQL_TYPE_DATE:
        return SqlType::Date;
    case SQL_TYPE_TIME:
        return SqlType::Time;
    case SQL_BLOB:
        return subType == isc_blob_text ? SqlType::TextBlob : SqlType::Blob;
    case SQL_BOOLEAN:
        return SqlType::Boolean;
    case SQL_NULL:
        return SqlType::VarChar; // an untyped NULL, e.g. SELECT NULL
    default:
        throw DbError(0, 0,
                      u"The engine returned a column of an unsupported type (%1)."_s.arg(type));
    }
}

// Copies the bytes instead of casting the pointer: the row is a plain byte buffer, and reading it
// through a pointer to another type would break the aliasing and alignment rules.
template <typename T>
T load(const unsigned char *data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// The engine counts days from its own epoch, with negative numbers before it. The count is widened
// first so that the addition cannot overflow.
QDate engineDate(ISC_DATE date)
{
    return QDate::fromJulianDay(qint64(date) + FirebirdEpochJulianDay);
}

// The engine counts in tenths of a millisecond: 432000000 becomes 43200000 ms, which is 12:00.
// Anything finer than a millisecond is cut off.
QTime engineTime(ISC_TIME time)
{
    return QTime::fromMSecsSinceStartOfDay(int(time / 10));
}

// A scaled integer written exactly, e.g. 1234 with scale -2 as 12.34.
QString scaledToString(qint64 value, int scale)
{
    // Negating as unsigned keeps the smallest 64-bit value correct, whose positive counterpart
    // does not fit a qint64. The scale must be below 0 here, otherwise the point would end up
    // behind the last digit.
    const bool negative = value < 0;
    const quint64 magnitude = negative ? 0 - quint64(value) : quint64(value);
    QString digits = QString::number(magnitude);
    const int decimals = -scale;
    // Leaves at least one digit before the point: 5 with scale -2 is padded to 005 and becomes
    // 0.05.
    if (digits.size() <= decimals)
        digits.prepend(QString(decimals + 1 - digits.size(), u'0'));
    digits.insert(digits.size() - decimals, u'.');
    if (negative)
        digits.prepend(u'-');
    return digits;
}

QString metadataName(const char *name)
{
    return name ? CodePage::fromWin1250(name, qsizetype(std::strlen(name))) : QString();
}

} // namespace

OutputLayout::OutputLayout(IMessageMetadata *metadata)
    : metadata(metadata)
{
    // The destructor does not run for an object whose constructor throws, so the reference taken
    // over has to be released here.
    try {
        describe();
    } catch (...) {
        metadata->release();
        throw;
    }
}

void OutputLayout::describe()
{
    FbStatus status;
    try {
        const unsigned count = metadata->getCount(&status);
        fields.resize(count);
        columns.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            OutputField &field = fields[i];
            // The lowest bit only says that the column may be NULL. kindOf() and the type checks
            // on a row compare with the codes without it.
            field.type = metadata->getType(&status, i) & ~1u;
            field.offset = metadata->getOffset(&status, i);
            field.nullOffset = metadata->getNullOffset(&status, i);
            field.length = metadata->getLength(&status, i);
            field.scale = metadata->getScale(&status, i);
            field.charSet = metadata->getCharSet(&status, i);
            field.kind = kindOf(field.type, field.scale, metadata->getSubType(&status, i));
            // Scale -2 gives 100, so a stored 1234 is read as 1234 / 100 = 12.34.
            if (field.kind == SqlType::Numeric)
                field.divisor = std::pow(10.0, -field.scale);

            ColumnInfo column;
            column.field = metadataName(metadata->getField(&status, i));
            column.relation = metadataName(metadata->getRelation(&status, i));
            column.name = metadataName(metadata->getAlias(&status, i));
            // A column without an alias is found by the name of its field.
            if (column.name.isEmpty())
                column.name = column.field;
            column.nullable = metadata->isNullable(&status, i);
            column.type = field.kind;
            column.length = int(field.length);
            column.scale = field.scale;
            columns.append(column);
        }
        length = metadata->getMessageLength(&status);
        // The keys are all or nothing: one name without a key empties the list, and indexOf() then
        // compares the names themselves. A partial list would no longer match the column
        // positions.
        for (const ColumnInfo &column : std::as_const(columns)) {
            const std::optional<size_t> key = asciiNameKey(column.name);
            if (!key) {
                nameKeys.clear();
                break;
            }
            nameKeys.push_back(*key);
        }
    } catch (const FbException &e) {
        throw toDbError(e.getStatus());
    }
}

OutputLayout::~OutputLayout()
{
    metadata->release();
}

// The statement must have an output layout, since the row buffer takes its size from it. The
// cursor takes its own reference to the engine statement and becomes responsible for ending the
// work.
CursorPrivate::CursorPrivate(StatementPrivate &statement, Connection::Private::Work work)
    : connection(statement.connection)
    , statement(statement.statement)
    , status(takeStatus())
    , work(work)
    , output(statement.output)
    , row(output->length, 0)
{
    this->statement->addRef();
}

// An exception must not leave a destructor, so a failed commit is only logged here; a caller who
// needs to know of it calls close() first. The status goes back last because close() still uses
// it.
CursorPrivate::~CursorPrivate()
{
    try {
        close();
    } catch (const DbError &e) {
        qCWarning(lcDb).noquote() << "Closing a cursor failed:" << e.message();
    }
    giveBackStatus(status, true);
}

bool CursorPrivate::next()
{
    // Cleared first, so that after a failed fetch the getters see no row instead of a half-written
    // one.
    onRow = false;
    // Already closed or read to the end: further calls keep answering false.
    if (!connection)
        return false;
    // The row is in the buffer already. The next call finds neither this flag nor a result set and
    // closes the cursor.
    if (singletonPending) {
        singletonPending = false;
        onRow = true;
        return true;
    }
    if (resultSet) {
        ThrowStatusWrapper wrapper(status);
        try {
            // A failed fetch throws but leaves the cursor open; its transaction lasts until
            // close() or the destructor.
            onRow = resultSet->fetchNext(&wrapper, row.data()) == IStatus::RESULT_OK;
        } catch (const FbException &e) {
            throw toDbError(e.getStatus());
        }
        // Read to the end: the engine has nothing left to report about it, so letting go of it
        // closes it without another call into the client library.
        if (!onRow)
            std::exchange(resultSet, nullptr)->release();
    }
    // Read to the end: give the transaction back at once.
    if (!onRow)
        close();
    // When the end is reached, close() above has committed an own transaction, so the call that
    // finds no more rows can throw a commit error.
    return onRow;
}

void CursorPrivate::close()
{
    // Taking the connection out first makes a second call do nothing, even when the first one
    // threw. The row buffer and onRow stay, so plain values of the current row can still be read
    // after closing; blobs cannot.
    Connection::Private *owner = std::exchange(connection, nullptr);
    if (!owner)
        return;
    owner->cursors.remove(this);
    if (resultSet) {
        ThrowStatusWrapper wrapper(status);
        try {
            // A successful close also gives up the reference, so release() is needed only when it
            // fails.
            resultSet->close(&wrapper);
        } catch (const FbException &) {
            // The connection is gone; ending the transaction below reports it.
            resultSet->release();
        }
        resultSet = nullptr;
    }
    if (statement)
        statement->release();
    statement = nullptr;
    cached.reset();
    // Ending the transaction comes last because it can throw: by then everything else is given up,
    // and the emptied work cannot be ended twice.
    Connection::Private::Work ending = std::exchange(work, {});
    owner->succeed(ending);
}

// Unlike close(), this also drops the current row. The flag is set only if the cursor was still
// open, so one already read to its end does not count as abandoned.
void CursorPrivate::abandon() noexcept
{
    onRow = false;
    Connection::Private *owner = connection;
    abandoned = abandoned || owner != nullptr;
    try {
        close();
    } catch (const DbError &e) {
        qCWarning(lcDb).noquote() << "Closing a cursor failed:" << e.message();
    }
    if (owner)
        owner->cursors.remove(this);
}

void CursorPrivate::noSuchColumn()
{
    throw std::out_of_range("Cursor column index out of range");
}

inline bool CursorPrivate::isNull(const OutputField &field) const
{
    // Without a current row every column counts as NULL, so getters called before the first next()
    // or after the end return their empty values.
    return !onRow || load<ISC_SHORT>(row.data() + field.nullOffset) != 0 || field.type == SQL_NULL;
}

// The stored number without its scale applied: 12.34 with scale -2 comes back as 1234.
inline qint64 CursorPrivate::rawInteger(const OutputField &field) const
{
    switch (field.type) {
    case SQL_SHORT:
        return load<ISC_SHORT>(data(field));
    case SQL_LONG:
        return load<ISC_LONG>(data(field));
    case SQL_INT64:
        return load<ISC_INT64>(data(field));
    default:
        return 0;
    }
}

QByteArray CursorPrivate::readBlob(const OutputField &field) const
{
    if (!connection)
        throw notOpenError();
    // The blob is opened in the cursor's own transaction, which is why the cursor must not be
    // closed yet. Callers check for NULL first.
    ISC_QUAD id = load<ISC_QUAD>(data(field));
    ThrowStatusWrapper wrapper(status);
    QByteArray bytes;
    try {
        IBlob *blob = connection->attachment->openBlob(&wrapper, work.transaction, &id, 0, nullptr);
        try {
            // Through a buffer, so that a small blob does not keep a segment's worth of memory.
            char segment[BlobSegmentBytes];
            for (;;) {
                unsigned got = 0;
                const int result = blob->getSegment(&wrapper, sizeof segment, segment, &got);
                bytes.append(segment, got);
                // RESULT_SEGMENT means the segment was larger than the buffer and its rest
                // follows, so the loop goes on. Other results end it.
                if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
                    break;
            }
            blob->close(&wrapper);
        } catch (const FbException &) {
            // Closing would have given up the reference; after an error it is released here, and
            // the outer handler translates the error.
            blob->release();
            throw;
        }
    } catch (const FbException &e) {
        throw toDbError(e.getStatus());
    }
    return bytes;
}

QDateTime CursorPrivate::localDateTime(int date, unsigned time) const
{
    // The day fills the upper 32 bits and the time the lower: day 1 at time 0 is 4294967296. The
    // time is unsigned, so it cannot spill into the day.
    const qint64 key = (qint64(date) << 32) | time;
    const auto found = dateTimes.find(key);
    if (found != dateTimes.end())
        return found->second;
    if (dateTimes.size() >= MaxKeptDateTimes) // distinct time stamps: start over
        dateTimes.clear();
    return dateTimes.emplace(key, QDateTime(engineDate(date), engineTime(time))).first->second;
}

Cursor::Cursor(std::unique_ptr<CursorPrivate> d)
    : d(std::move(d))
{}
Cursor::Cursor(Cursor &&) noexcept = default;
Cursor &Cursor::operator=(Cursor &&) noexcept = default;
Cursor::~Cursor() = default;

bool Cursor::next()
{
    return d->next();
}

int Cursor::columnCount() const
{
    return int(d->output->fields.size());
}

const ColumnInfo &Cursor::column(int index) const
{
    // Called only for its range check, which throws std::out_of_range.
    d->field(index);
    return d->output->columns.at(index);
}

// Ignores case and returns the first match when several columns share a name, or -1 when there is
// none.
int Cursor::indexOf(const QString &name) const
{
    const OutputLayout &output = *d->output;
    const QList<ColumnInfo> &columns = output.columns;
    const bool keyed = output.nameKeys.size() == size_t(columns.size()) && !columns.isEmpty();
    // A name without a key cannot be ruled out by number, so each column is then compared as text.
    const std::optional<size_t> key = keyed ? asciiNameKey(name) : std::nullopt;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (key && output.nameKeys[size_t(i)] != *key)
            continue;
        // Most callers write a name as the engine does: equal before any case is folded.
        if (columns[i].name == name || columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

const QList<ColumnInfo> &Cursor::columns() const
{
    return d->output->columns;
}

bool Cursor::isNull(int index) const
{
    return d->isNull(d->field(index));
}

qint64 Cursor::toInt(int index) const
{
    const OutputField &field = d->field(index);
    if (d->isNull(field))
        return 0;
    switch (field.kind) {
    case SqlType::SmallInt:
    case SqlType::Integer:
    case SqlType::BigInt:
        return d->rawInteger(field);
    case SqlType::Boolean:
        return *d->data(field) ? 1 : 0;
    case SqlType::Numeric:
    case SqlType::Float:
    case SqlType::Double:
        // Rounds halves away from zero: 2.50 gives 3 and -2.50 gives -3.
        return std::llround(toDouble(index));
    default:
        // Trimming removes the padding of a CHAR. Text that is not a whole number, such as 12.5,
        // gives 0.
        return toString(index).trimmed().toLongLong();
    }
}

double Cursor::toDouble(int index) const
{
    const OutputField &field = d->field(index);
    if (d->isNull(field))
        return 0;
    switch (field.kind) {
    case SqlType::SmallInt:
    case SqlType::Integer:
    case SqlType::BigInt:
    case SqlType::Boolean:
        // A BIGINT beyond 2^53 may lose its last digits in a double.
        return double(toInt(index));
    case SqlType::Numeric:
        return double(d->rawInteger(field)) / field.divisor;
    case SqlType::Float:
        return load<float>(d->data(field));
    case SqlType::Double:
        return load<double>(d->data(field));
    default:
        return toString(index).trimmed().toDouble();
    }
}

QString Cursor::toString(int index) const
{
    const OutputField &field = d->field(index);
    if (d->isNull(field))
        return QString();
    const unsigned char *data = d->data(field);
    switch (field.kind) {
    case SqlType::Char:
        // A CHAR keeps the blanks that fill it up to its length.
        return CodePage::fromWin1250(reinterpret_cast<const char *>(data), field.length);
    case SqlType::VarChar:
        // A VARCHAR starts with a two-byte length, followed by that many bytes of text.
        return CodePage::fromWin1250(reinterpret_cast<const char *>(data) + sizeof(ISC_USHORT),
                                     load<ISC_USHORT>(data));
    case SqlType::SmallInt:
    case SqlType::Integer:
    case SqlType::BigInt:
        return QString::number(d->rawInteger(field));
    case SqlType::Numeric:
        // Written from the integer and not through a double, so every digit is kept.
        return scaledToString(d->rawInteger(field), field.scale);
    case SqlType::Float:
    case SqlType::Double:
        return SqlLiteral::number(toDouble(index));
    case SqlType::Timestamp:
    case SqlType::Date:
        // Fractions of a second are left out, and a plain date shows 00:00:00.
        return toDateTime(index).toString(u"yyyy-MM-dd hh:mm:ss"_s);
    case SqlType::Time:
        return engineTime(load<ISC_TIME>(data)).toString(u"hh:mm:ss"_s);
    case SqlType::Blob:
    case SqlType::TextBlob:
        return CodePage::fromWin1250(d->readBlob(field));
    case SqlType::Boolean:
        return *data ? u"true"_s : u"false"_s;
    }
    return QString();
}

QDateTime Cursor::toDateTime(int index) const
{
    const OutputField &field = d->field(index);
    if (d->isNull(field))
        return QDateTime();
    const unsigned char *data = d->data(field);
    switch (field.kind) {
    case SqlType::Timestamp: {
        const auto stamp = load<ISC_TIMESTAMP>(data);
        return d->localDateTime(stamp.timestamp_date, stamp.timestamp_time);
    }
    case SqlType::Date:
        return d->localDateTime(load<ISC_DATE>(data), 0);
    case SqlType::Time:
        // A time has no day of its own, so it gets this fixed one; toDate() on such a column
        // returns it too.
        return QDateTime(QDate(1899, 12, 30), engineTime(load<ISC_TIME>(data)));
    case SqlType::Char:
    case SqlType::VarChar:
        return QDateTime::fromString(toString(index).trimmed(), Qt::ISODate);
    default:
        return QDateTime();
    }
}

QDate Cursor::toDate(int index) const
{
    const OutputField &field = d->field(index);
    if (d->isNull(field))
        return QDate();
    const unsigned char *data = d->data(field);
    switch (field.kind) {
    // Takes the day straight from the row, without building a local date-time.
    case SqlType::Timestamp:
        return engineDate(load<ISC_TIMESTAMP>(data).timestamp_date);
    case SqlType::Date:
        return engineDate(load<ISC_DATE>(data));
    default:
        return toDateTime(index).date();
    }
}

QTime Cursor::toTime(int index) const
{
    const OutputField &field = d->field(index);
    if (d->isNull(field))
        return QTime();
    const unsigned char *data = d->data(field);
    switch (field.kind) {
    case SqlType::Timestamp:
        return engineTime(load<ISC_TIMESTAMP>(data).timestamp_time);
    case SqlType::Time:
        return engineTime(load<ISC_TIME>(data));
    default:
        return toDateTime(index).time();
    }
}

// Character columns come back as stored, without conversion, so binary content survives. Numbers
// and dates come back as the bytes of their toString() text.
QByteArray Cursor::toBytes(int index) const
{
    const OutputField &field = d->field(index);
    if (d->isNull(field))
        return QByteArray();
    const auto *data = reinterpret_cast<const char *>(d->data(field));
    switch (field.kind) {
    case SqlType::Char:
        return QByteArray(data, field.length);
    case SqlType::VarChar:
        return QByteArray(data + sizeof(ISC_USHORT), load<ISC_USHORT>(d->data(field)));
    case SqlType::Blob:
    case SqlType::TextBlob:
        return d->readBlob(field);
    default:
        return CodePage::toWin1250(toString(index));
    }
}

QVariant Cursor::value(int index) const
{
    const OutputField &field = d->field(index);
    if (d->isNull(field))
        return QVariant();
    switch (field.kind) {
    case SqlType::SmallInt:
    case SqlType::Integer:
        // Both kinds have at most 32 bits, so the cast loses nothing.
        return int(d->rawInteger(field));
    case SqlType::BigInt:
        return d->rawInteger(field);
    case SqlType::Numeric:
    case SqlType::Float:
    case SqlType::Double:
        // A Numeric becomes a double here; toString() gives its exact digits.
        return toDouble(index);
    case SqlType::Char:
    case SqlType::VarChar:
        // Octet columns hold bytes, not text, and decoding them as characters could change them.
        if (field.charSet == CharSetOctets)
            return toBytes(index);
        return toString(index);
    case SqlType::Timestamp:
    case SqlType::Date:
        return toDateTime(index);
    case SqlType::Time:
        return engineTime(load<ISC_TIME>(d->data(field)));
    case SqlType::Blob:
        return d->readBlob(field);
    case SqlType::TextBlob:
        return CodePage::fromWin1250(d->readBlob(field));
    case SqlType::Boolean:
        return *d->data(field) != 0;
    }
    return QVariant();
}

// Lets a caller whose next() returned false tell a complete read from one the connection cut
// short.
bool Cursor::wasAbandoned() const
{
    return d->abandoned;
}

// Throws when the commit of the cursor's own transaction fails. Calling it again does nothing.
void Cursor::close()
{
    d->close();
}
