#pragma once

#include "foundation/shared/mainparams.h"

#include <QDate>
#include <QString>

class TDataForm;

// The numbering of invoice books as the invoice editor reads it.
namespace InvoiceNumbering {

// Prefix, serial padded to six digits, "/", year padded to four digits.
QString numberText(const QString &prefix, int serial, int year);
// The number as text (TSzlaSorszam: prefix, serial, year).
QString numberText(const TSzlaSorszam &number);

// The next number of the book: the highest serial issued in it (not counting the invoice
// OwnID; -1 for a new draft) plus one; while the book has none, its counter (1 when the counter
// is 0).
TSzlaSorszam nextNumber(TDataForm &data, int invoiceBookId, int ownId);
// The next number from the book and its major number (TDataForm::GetMajorInvoiceNumber).
TSzlaSorszam numberAfter(const TInvoiceBookData &book, int majorNumber);

// The earliest issue date the close accepts for the book: the latest issue date of its normal
// invoices, or 1 January of the current year while it has none.
QDate earliestIssueDate(TDataForm &data, int invoiceBookId);

// The serial a book's menu item shows: the counter while the book has no invoice, else the
// counter plus one; a book of an earlier year always shows the counter plus one.
int menuSerial(int counter, bool used, bool currentYear);

} // namespace InvoiceNumbering
