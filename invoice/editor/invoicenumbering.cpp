/*
 * Works out an invoice book's next number and the earliest date its next invoice may bear, reading
 * the book and its issued invoices through the data module. The text form and the menu serial are
 * delegated to DocumentNumbering.
 */
#include "invoicenumbering.h"

#include "documents/editor/documentnumbering.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/sqlliteral.h"

using namespace Qt::StringLiterals;

namespace InvoiceNumbering {

QString numberText(const TSzlaSorszam &number)
{
    return numberText(number.Elotag, number.Sorszam, number.Utotag);
}

QString numberText(const QString &prefix, int serial, int year)
{
    return DocumentNumbering::numberText(prefix, serial, year);
}

TSzlaSorszam nextNumber(TDataForm &data, int invoiceBookId, int ownId)
{
    const TInvoiceBookData book = data.GetInvoiceBookDataByID(invoiceBookId);
    return numberAfter(book, data.GetMajorInvoiceNumber(ownId, book));
}

// Needs no database access, so a caller already holding the book and its major number can use it
// directly: major number 41 gives serial 42. The year comes from the book's suffix, not from
// today's date.
TSzlaSorszam numberAfter(const TInvoiceBookData &book, int majorNumber)
{
    TSzlaSorszam number;
    number.Elotag = book.Prefix;
    number.Sorszam = majorNumber + 1;
    number.Utotag = book.Suffix;
    return number;
}

QDate earliestIssueDate(TDataForm &data, int invoiceBookId)
{
    Cursor cursor = data.DataBase.openCursor(
        u"SELECT MAX(ROGZDAT) LASTROGZDAT, COUNT(ID) RCOUNT FROM SZLAKIF WHERE (SZAMLATIP=%1) "
        "AND (INVOICEBOOKID=%2);"_s.arg(SqlLiteral::integer(0),
                                        SqlLiteral::integer(invoiceBookId)));
    // An aggregate query returns a row even for a book without invoices, so the count and the NULL
    // test decide, not the row's presence.
    if (cursor.next() && cursor.toInt(1) != 0 && !cursor.isNull(0))
        return cursor.toDateTime(0).date();
    return QDate(QDate::currentDate().year(), 1, 1);
}

int menuSerial(int counter, bool used, bool currentYear)
{
    return DocumentNumbering::menuSerial(counter, used, currentYear);
}

} // namespace InvoiceNumbering
