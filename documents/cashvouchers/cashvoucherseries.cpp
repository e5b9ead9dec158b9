/*
 * Draws the serials of cash vouchers while the books of the series are held, and refuses unusable
 * books and amounts. issue runs hold, nextSerial, the caller's store and raiseBookNumber in that
 * order, inside a transaction the caller has opened. withRetries and attemptTransaction are the
 * frame around such work: the one repeats an attempt, the other opens its transaction with a short
 * or an open-ended wait.
 */
#include "cashvoucherseries.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "documents/editor/workstationwait.h"

#include <cmath>

using namespace Qt::StringLiterals;

CashVoucherRefused::CashVoucherRefused(const QString &key)
    : std::runtime_error(key.toStdString())
    , m_key(key)
{
}

namespace CashVoucherSeries {

Book book(Connection &db, const CashVoucherKind &kind, int bookId)
{
    Cursor row = db.openCursor(u"SELECT ID, PREFIX, SUFFIX, ISACTIVE, STRICTRECONING, CURRENCYID "
                               "FROM %1 WHERE ID=?"_s.arg(kind.bookTable),
                               {bookId});
    Book result;
    // No row leaves the default Book, whose id 0 tells hold that the book is missing.
    if (!row.next())
        return result;
    result.id = int(row.toInt(0));
    result.prefix = row.toString(1);
    result.year = int(row.toInt(2));
    result.active = row.toInt(3) == 1;
    result.strict = row.toInt(4) == 1;
    result.currencyId = int(row.toInt(5));
    return result;
}

Book hold(Connection &db, const CashVoucherKind &kind, int bookId)
{
    // Read first, because the prefix and year found here pick the rows to lock. The update then
    // sets NUMBER to itself, which takes the row locks without changing a value.
    const Book found = book(db, kind, bookId);
    if (found.id == 0 || !found.active)
        throw CashVoucherRefused(CashVoucherRefusal::BookUnusable);
    // Every book of the series, those without a prefix too, is held until the commit.
    db.execute(u"UPDATE %1 SET NUMBER=NUMBER WHERE (ID=?) OR (COALESCE(PREFIX,'')=? AND SUFFIX=?)"_s
                   .arg(kind.bookTable),
               {bookId, found.prefix, found.year});
    return found;
}

int nextSerial(Connection &db, const CashVoucherKind &kind, const Book &book)
{
    // MAX over no rows is NULL and converts to 0, so a new series starts at 1; with 41 as the
    // highest serial the result is 42. COALESCE lets a NULL prefix match an empty one.
    return db.scalar(u"SELECT MAX(SORSZAM) FROM %1 WHERE COALESCE(ELOTAG,'')=? AND UTOTAG=?"_s.arg(
                         kind.table),
                     {book.prefix, book.year})
               .toInt() +
           1;
}

void raiseBookNumber(Connection &db, const CashVoucherKind &kind, int bookId, int serial)
{
    // With NUMBER at 12, serial 10 changes nothing and serial 13 is written; a NULL counter takes
    // any serial.
    db.execute(u"UPDATE %1 SET NUMBER=? WHERE ID=? AND (NUMBER IS NULL OR NUMBER<?)"_s.arg(
                   kind.bookTable),
               {serial, bookId, serial});
}

Tpenztarbizsorszam issue(Connection &db, const CashVoucherKind &kind, int bookId,
                         const std::function<void(const Tpenztarbizsorszam &number)> &store)
{
    // The hold must come before the serial is read, or two transactions could read the same
    // maximum.
    const Book held = hold(db, kind, bookId);
    const Tpenztarbizsorszam number{held.prefix, nextSerial(db, kind, held), held.year};
    store(number);
    raiseBookNumber(db, kind, held.id, number.Sorszam);
    return number;
}

void checkAmount(double amount)
{
    // NaN would pass both comparisons, hence the isfinite test. Negative amounts are accepted down
    // to -MaxAmount.
    if (!std::isfinite(amount) || amount == 0 || std::abs(amount) > MaxAmount)
        throw CashVoucherRefused(CashVoucherRefusal::BadAmount);
}

void withRetries(Connection &db, const std::function<void()> &attempt,
                 const std::function<void()> &failed, WorkstationWait *wait,
                 const WorkstationBusy *held)
{
    const auto once = [&] {
        try {
            attempt();
        } catch (...) {
            // The undo runs before the exception travels on, so runWaiting decides about another
            // try with the state already restored.
            if (failed)
                failed();
            throw;
        }
    };
    if (wait && held)
        runWaiting(db, wait, Attempts, once, *held);
    else
        runWaiting(db, wait, Attempts, once);
}

std::unique_ptr<TransactionScope> attemptTransaction(Connection &db, bool waiting)
{
    if (waiting)
        return std::make_unique<TransactionScope>(db, WorkstationWait::Slice);
    return std::make_unique<TransactionScope>(db);
}

} // namespace CashVoucherSeries
