#pragma once

#include "documentclosetransaction.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

// The parts that the transactions over stored documents share (the close, the storno).
namespace DocumentTransactionParts {

// A fresh id of the database's one generator.
int newId(Connection &db);

// The book's row, locked for this transaction: its prefix, year and copies, and its counter.
struct LockedBook
{
    TBizSorszam number; // Elotag and Utotag of the book
    int counter = 0;
    int copies = 0;
};
// Throws DocumentBookBusy when another transaction holds the book.
LockedBook lockBook(Connection &db, const DocumentPageKind &kind, int bookId);
// The next serial of the book: the highest stored one of its prefix and year plus one, or its
// counter while it has none.
int nextSerial(Connection &db, const DocumentPageKind &kind, const LockedBook &book, int bookId);

} // namespace DocumentTransactionParts
