#pragma once

#include <QString>

// The numbering rules every book of documents shares (invoices, delivery notes, quotations,
// goods receipts).
namespace DocumentNumbering {

// Prefix, serial padded to six digits, "/", year padded to four digits.
QString numberText(const QString &prefix, int serial, int year);
// The serial a book's menu item shows: the counter while the book has no document, else the
// counter plus one; a book of an earlier year always shows the counter plus one.
int menuSerial(int counter, bool used, bool currentYear);

} // namespace DocumentNumbering
