/*
 * Holds a constant table that ties a document type to its book table, its document table and the
 * column linking the two, and runs the shared book queries on it. A caller fetches a kind first
 * and passes it back in. The kind's table and column names are put into the SQL text, while ids
 * and years are bound as values.
 */
#include "documentbooks.h"

#include "foundation/db/connection.h"

#include <QList>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

QList<DocumentBookKind> bookKinds()
{
    // The flags are positional: bankAccount, strictReckoning, writesActualYear. A bool inserted
    // between them in the struct would silently shift the values here.
    return {{ctDelivery, u"DELIVERYBOOKS"_s, u"SZLEVF"_s, u"DELIVERYBOOKID"_s, true, true, true},
            {ctQuotation, u"QUOTATIONBOOKS"_s, u"AJANLF"_s, u"QUOTATIONBOOKID"_s, true, false,
             true},
            {ctIncomingCert, u"INCOMINGCERTBOOKS"_s, u"BEBIZF"_s, u"INCOMINGCERTBOOKID"_s, false,
             false, true},
            {ctChestIn, u"CHESTINBOOKS"_s, u"BEPENZTARBIZ"_s, u"CHESTINBOOKID"_s, false, true,
             false},
            {ctChestOut, u"CHESTOUTBOOKS"_s, u"KIPENZTARBIZ"_s, u"CHESTOUTBOOKID"_s, false, true,
             false}};
}

} // namespace

const DocumentBookKind &documentBookKind(TMainCertificateType type)
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const QList<DocumentBookKind> kinds = bookKinds();
    for (const DocumentBookKind &kind : kinds)
        if (kind.type == type)
            return kind;
    throw std::invalid_argument("no document books of this kind");
}

namespace DocumentBooks {

bool prefixAndYearExists(Connection &db, const DocumentBookKind &kind, const QString &prefix,
                         int year, int ownId)
{
    const QString wanted = prefix.toUpper();
    // ownId leaves out the book being checked, so it never collides with itself.
    Cursor books = db.openCursor(
        u"SELECT PREFIX FROM %1 WHERE SUFFIX=? AND ID<>?"_s.arg(kind.bookTable), {year, ownId});
    while (books.next())
        if (books.toString(0).toUpper() == wanted)
            return true;
    return false;
}

bool used(Connection &db, const DocumentBookKind &kind, int bookId)
{
    // RDB$DATABASE has exactly one row, so the count is 1 or 0, and EXISTS can stop at the first
    // document found.
    return db.scalar(u"SELECT COUNT(*) FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM %1 WHERE "
                     "%2=?)"_s.arg(kind.documentTable, kind.documentColumn),
                     {bookId})
               .toInt() > 0;
}

void makeDefault(Connection &db, const DocumentBookKind &kind, int bookId)
{
    TransactionScope scope(db);
    db.execute(u"UPDATE %1 SET ISDEFAULT=0 WHERE ID<>? AND ISDEFAULT<>0"_s.arg(kind.bookTable),
               {bookId});
    // No row updated means the book is gone; the throw skips the commit, so the flags cleared
    // above are not lost.
    if (db.execute(u"UPDATE %1 SET ISDEFAULT=1 WHERE ID=?"_s.arg(kind.bookTable), {bookId}) != 1)
        throw std::runtime_error("The book is no longer stored.");
    scope.commit();
}

} // namespace DocumentBooks
