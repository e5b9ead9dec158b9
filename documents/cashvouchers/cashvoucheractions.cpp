/*
 * Voids and deletes cash vouchers of one kind; the kind supplies the table, columns, rights and
 * log texts, so the same code serves different voucher tables. Each operation checks the right,
 * then runs its "once" method under withRetries. An attempt opens its own transaction, reads the
 * voucher's state anew, changes the row only while CERTTYPE is still 0, writes the log and commits
 * last. Vouchers of strict books can be voided but not deleted; for other books it is the reverse.
 */
#include "cashvoucheractions.h"
#include "cashvoucherrules.h"
#include "cashvoucherseries.h"

#include "documents/editor/workstationwait.h"

#include "data/users/userlog.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>
#include <QTime>


using namespace Qt::StringLiterals;

void writeCashVoucherLog(Connection &db, const TLoginedUserData &user, const QString &text)
{
    // User id -1 leaves no log entry; the same id also passes the right checks below without its
    // access flags being asked.
    if (user.UserId == -1)
        return;
    writeUserLog(db, user.UserId, user.UserName, text);
}

CashVoucherActions::CashVoucherActions(Connection &db, const CashVoucherKind &kind,
                                       const TLoginedUserData &user)
    : m_db(db)
    , m_kind(kind)
    , m_user(user)
{
}

bool CashVoucherActions::allowed() const
{
    return m_user.UserId == -1 || AllowedFunctionThisUser(m_kind.right, m_user);
}

void CashVoucherActions::checkRight() const
{
    if (!allowed())
        throw CashVoucherRefused(CashVoucherRefusal::NoRight);
}

// Creating has a right of its own; voiding and deleting ask for m_kind.right instead.
void CashVoucherActions::checkCreateRight() const
{
    if (m_user.UserId != -1 && !AllowedFunctionThisUser(m_kind.createRight, m_user))
        throw CashVoucherRefused(CashVoucherRefusal::NoRight);
}

// Called inside the open transaction, so an observer that throws ends the attempt before its
// commit.
void CashVoucherActions::step(const QString &name)
{
    if (stepObserver)
        stepObserver(name);
}

void CashVoucherActions::writeLog(const QString &text)
{
    writeCashVoucherLog(m_db, m_user, text);
}

// The LEFT JOIN keeps a voucher whose book row is missing, so NotFound means that the voucher
// itself is gone. The book counts as strict only when STRICTRECONING is 1.
CashVoucherActions::State CashVoucherActions::state(int voucherId)
{
    Cursor row = m_db.openCursor(
        u"SELECT V.CERTTYPE, V.%2, B.STRICTRECONING, V.ELOTAG, V.SORSZAM, V.UTOTAG FROM %1 V "
        "LEFT JOIN %3 B ON B.ID=V.%2 WHERE V.ID=?"_s.arg(m_kind.table, m_kind.bookColumn,
                                                          m_kind.bookTable),
        {voucherId});
    if (!row.next())
        throw CashVoucherRefused(CashVoucherRefusal::NotFound);
    State result;
    result.certType = int(row.toInt(0));
    result.bookId = int(row.toInt(1));
    result.strict = row.toInt(2) == 1;
    result.number =
        CashVoucherRules::fullNumber(row.toString(3), int(row.toInt(4)), int(row.toInt(5)));
    return result;
}

// The answer holds for the moment of the call only, which is why deleteOnce repeats the state
// checks inside its own transaction.
void CashVoucherActions::checkEditable(int voucherId)
{
    checkRight();
    const State stored = state(voucherId);
    if (stored.certType != 0)
        throw CashVoucherRefused(CashVoucherRefusal::NotNormal);
    if (stored.strict)
        throw CashVoucherRefused(CashVoucherRefusal::StrictBook);
}

CashVoucherActions::Voided CashVoucherActions::voidVoucher(int voucherId, int fallbackBookId,
                                                           const QDate &day)
{
    checkRight();
    Voided voided;
    const WorkstationBusy held(WorkstationBusy::Held::Document, m_kind.table, voucherId);
    // The lambda may run more than once, so it assigns the whole result anew and keeps nothing
    // from a failed attempt.
    CashVoucherSeries::withRetries(
        m_db, [&] { voided = voidOnce(voucherId, fallbackBookId, day); }, {}, m_wait, &held);
    return voided;
}

CashVoucherActions::Voided CashVoucherActions::voidOnce(int voucherId, int fallbackBookId,
                                                        const QDate &day)
{
    const auto transaction = CashVoucherSeries::attemptTransaction(m_db, m_wait != nullptr);
    TransactionScope &scope = *transaction;
    // CERTTYPE is 0 for a normal voucher, 2 for a voided one and 1 for the cancelling voucher, so
    // neither half of a voided pair can be voided again.
    const State stored = state(voucherId);
    if (stored.certType != 0)
        throw CashVoucherRefused(CashVoucherRefusal::NotNormal);
    if (!stored.strict)
        throw CashVoucherRefused(CashVoucherRefusal::NotStrictBook);
    // The voucher is claimed first: a second workstation voiding it waits here until this one
    // is done, and then finds it voided.
    if (m_db.execute(u"UPDATE %1 SET CERTTYPE=2 WHERE ID=? AND CERTTYPE=0"_s.arg(m_kind.table),
                     {voucherId}) != 1)
        throw CashVoucherRefused(CashVoucherRefusal::NotNormal);
    step(u"claimed"_s);

    // The cancelling voucher is numbered in the book it belongs to.
    const CashVoucherSeries::Book own = CashVoucherSeries::book(m_db, m_kind, stored.bookId);
    // The voucher's own book serves only while it is active and of the year of the given day: a
    // voucher from a 2023 book voided on a day in 2024 is cancelled in the fallback book.
    const int bookId = own.id != 0 && own.active && own.year == day.year() ? own.id : fallbackBookId;
    if (bookId <= 0)
        throw CashVoucherRefused(CashVoucherRefusal::NoBook);
    Cursor source =
        m_db.openCursor(u"SELECT * FROM %1 WHERE ID=?"_s.arg(m_kind.table), {voucherId});
    if (!source.next())
        throw CashVoucherRefused(CashVoucherRefusal::NotFound);
    // A Firebird generator is not rolled back with the transaction, so a failed attempt leaves a
    // gap in the ids.
    const int newId = m_db.scalar(u"SELECT GEN_ID(IDGEN, 1) FROM RDB$DATABASE"_s).toInt();
    // The row is inserted from within issue, as the number it must carry is known only there.
    const Tpenztarbizsorszam number = CashVoucherSeries::issue(
        m_db, m_kind, bookId, [&](const Tpenztarbizsorszam &drawn) {
            // Every column of the voided voucher, but its own id, number, state, amount, book
            // and day.
            const QVariantMap own{{u"ID"_s, newId},
                                  {m_kind.amountColumn, -source.toDouble(source.indexOf(
                                                            m_kind.amountColumn))},
                                  {u"CERTTYPE"_s, 1},
                                  {m_kind.bookColumn, bookId},
                                  {u"ELOTAG"_s, drawn.Elotag},
                                  {u"SORSZAM"_s, drawn.Sorszam},
                                  {u"UTOTAG"_s, drawn.Utotag},
                                  {m_kind.dateColumn, QDateTime(day, QTime(0, 0))}};
            QStringList columns, marks;
            QVariantList values;
            // The names are compared in upper case, so the column names in m_kind must be upper
            // case too; otherwise the old value would be copied. The amount changes sign, 5000
            // becoming -5000, so that the pair adds up to zero.
            for (int i = 0; i < source.columnCount(); ++i) {
                const QString column = source.column(i).name.toUpper();
                columns.append(SqlLiteral::identifier(column));
                marks.append(u"?"_s);
                values.append(own.contains(column) ? own.value(column) : source.value(i));
            }
            m_db.execute(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
                             m_kind.table, columns.join(u','), marks.join(u',')),
                         values);
        });
    source.close();
    // The new number is padded with zeros to six and four digits: prefix A, 42 and 2024 give
    // A000042/2024.
    writeLog(m_kind.voidLog + u" ( "_s + stored.number + u"  |  Új: "_s + number.Elotag +
             u"%1/%2"_s.arg(number.Sorszam, 6, 10, QLatin1Char('0'))
                 .arg(number.Utotag, 4, 10, QLatin1Char('0')) +
             u" )"_s);
    step(u"log"_s);
    scope.commit();
    return {newId, bookId, number, stored.number};
}

QString CashVoucherActions::deleteVoucher(int voucherId)
{
    checkRight();
    QString number;
    CashVoucherSeries::withRetries(m_db, [&] { number = deleteOnce(voucherId); });
    return number;
}

QString CashVoucherActions::deleteOnce(int voucherId)
{
    TransactionScope scope(m_db);
    const State stored = state(voucherId);
    if (stored.certType != 0)
        throw CashVoucherRefused(CashVoucherRefusal::NotNormal);
    if (stored.strict)
        throw CashVoucherRefused(CashVoucherRefusal::StrictBook);
    // The condition on CERTTYPE guards against a change since the state was read: a row voided or
    // removed meanwhile gives a count of 0 and is refused.
    if (m_db.execute(u"DELETE FROM %1 WHERE ID=? AND CERTTYPE=0"_s.arg(m_kind.table),
                     {voucherId}) != 1)
        throw CashVoucherRefused(CashVoucherRefusal::NotFound);
    // The number comes from the state read earlier, since the row no longer exists here.
    writeLog(m_kind.deleteLog + u" ( "_s + stored.number + u" )"_s);
    scope.commit();
    return stored.number;
}
