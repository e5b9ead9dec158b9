/*
 * Gives a transaction over stored documents its ids and its serial. lockBook has to run before
 * nextSerial and in the same transaction: the lock on the book's row keeps two workstations from
 * reading the same highest serial. The functions neither start nor commit a transaction, so the
 * lock lasts until the caller ends its own.
 */
#include "documenttransactionparts.h"

using namespace Qt::StringLiterals;

namespace DocumentTransactionParts {

int newId(Connection &db)
{
    // RDB$DATABASE has exactly one row, so the generator steps once. A rollback does not take the
    // step back, so ids can have gaps.
    const int id = db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
    if (id <= 0)
        throw DbError(0, 0, u"The id generator IDGEN has run out of numbers."_s);
    return id;
}

LockedBook lockBook(Connection &db, const DocumentPageKind &kind, int bookId)
{
    const auto orZero = [](const Cursor &cursor, int column) {
        return cursor.isNull(column) ? 0 : int(cursor.toInt(column));
    };
    try {
        Cursor row = db.openCursor(
            u"SELECT PREFIX, NUMBER, SUFFIX, COPIES FROM %1 WHERE ID=? WITH LOCK"_s.arg(
                kind.bookTable),
            {bookId});
        if (!row.next())
            throw std::runtime_error("The document's book is not there.");
        LockedBook book;
        book.number.Elotag = row.toString(0);
        book.counter = orZero(row, 1);
        book.number.Utotag = orZero(row, 2);
        book.copies = orZero(row, 3);
        return book;
    } catch (const DbError &e) {
        if (e.isConflict())
            throw DocumentBookBusy(WorkstationBusy::Held::Book, kind.bookTable, bookId);
        throw;
    }
}

int nextSerial(Connection &db, const DocumentPageKind &kind, const LockedBook &book, int bookId)
{
    const int highest =
        db.scalar(u"SELECT MAX(SORSZAM) FROM %1 WHERE ELOTAG=? AND UTOTAG=? AND %2=?"_s.arg(
                      kind.headTable, kind.bookColumn),
                  {book.number.Elotag, book.number.Utotag, bookId})
            .toInt();
    // A highest serial of 41 gives 42 whatever the counter holds. With nothing stored, a counter
    // of 100 gives 100 itself, and a counter of 0 gives 1.
    return (highest == 0 && book.counter != 0) ? book.counter : highest + 1;
}

} // namespace DocumentTransactionParts
