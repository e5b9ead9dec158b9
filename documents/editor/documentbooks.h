#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>

class Connection;

// One kind of document book (delivery notes, quotations, goods receipts, cash-in and cash-out
// vouchers): its table, the stored documents that make a book used, what its books carry.
struct DocumentBookKind
{
    TMainCertificateType type = ctDelivery;
    QString bookTable;
    QString documentTable, documentColumn;
    bool bankAccount = false;
    bool strictReckoning = false;
    bool writesActualYear = false;
};

// The kind of books of a document type; throws std::invalid_argument for a type without books.
const DocumentBookKind &documentBookKind(TMainCertificateType type);

// The rules every kind of book shares. The typed prefix is a value, never part of a statement.
namespace DocumentBooks {

// Another book of the kind has the prefix in that year, the letters compared without regard to
// case (accented ones too).
bool prefixAndYearExists(Connection &db, const DocumentBookKind &kind, const QString &prefix,
                         int year, int ownId);
// At least one stored document refers to the book (drafts do not count).
bool used(Connection &db, const DocumentBookKind &kind, int bookId);
// The book becomes the one default of its kind, every other book of the kind losing the flag,
// in one transaction: a failure leaves the flags as they were and reaches the caller.
void makeDefault(Connection &db, const DocumentBookKind &kind, int bookId);

} // namespace DocumentBooks
