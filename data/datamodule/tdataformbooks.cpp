// The document books: reading, choosing and validating a book and the numbering of documents
// from their book (the rules of the book datasets: tdataformbookrules.cpp).

#include "tdataform.h"
#include "bookkinds.h"
#include "booksheld.h"
#include "invoicedraftchecks.h"

#include "data/datamodule/querytext.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"

#include <algorithm>
#include <utility>
#include <optional>

using namespace Qt::StringLiterals;
using books::bookKind;
using books::BookKind;
using books::certificateKind;
using books::currentYear;
using books::RowReader;

namespace {

// The highest serial in use under the book's prefix and year, leaving out one document; its
// parameters are majorNumberParams.
QString highestSerialQuery(const BookKind &kind)
{
    // The placeholders are bound by position: own id, prefix, year, book id. Changing their order
    // here means changing majorNumberParams too. With no matching document MAX still gives one
    // row, holding null, which majorNumberOf reads as 0.
    return u"SELECT MAX(SORSZAM) FROM %1 WHERE ID<>? AND ELOTAG=? AND UTOTAG=? AND %2=?"_s.arg(
        kind.documentTable, kind.bookColumn);
}

// Kept apart from the query because GetInvoiceBookUse embeds the same query text in a larger
// statement and adds these values to its own list.
QVariantList majorNumberParams(int ownId, const QString &prefix, int suffix, int bookId)
{
    return {ownId, prefix, suffix, bookId};
}

// The highest serial; the book's counter less 1 while none exists, so that the first document
// gets the counter.
int majorNumberOf(const QVariant &highestSerial, int bookNumber)
{
    // A null or invalid value converts to 0, so "no document yet" and "nothing was read" take the
    // same path.
    const int highest = highestSerial.toInt();
    // With a counter of 50 and no document the result is 49. A counter of 0 stays 0 instead of
    // becoming -1. Once a document exists the counter is ignored: a highest serial of 12 gives 12
    // even if the counter says 50.
    if (highest == 0 && bookNumber != 0)
        return bookNumber - 1;
    return highest;
}

// Common path of the four GetMajor... methods below, which differ in the book kind they pass.
// Prefix, year, id and counter must come from the same book, since they are not read again here.
int majorNumber(Connection &db, const BookKind &kind, int ownId, const QString &prefix, int suffix,
                int bookId, int bookNumber)
{
    return majorNumberOf(
        db.scalar(highestSerialQuery(kind), majorNumberParams(ownId, prefix, suffix, bookId)),
        bookNumber);
}

// The latest entry date of a book's ordinary invoices; its parameter is the book's id.
const QString LatestInvoiceDateQuery =
    u"SELECT MAX(ROGZDAT) FROM SZLAKIF WHERE (SZAMLATIP=0) AND (INVOICEBOOKID=?)"_s;

// MAX over no invoices is null; it is turned into date 0, which callers get as "no invoice yet".
TDateTime latestInvoiceDateAt(const Cursor &cursor, int column)
{
    return cursor.isNull(column) ? 0 : DateTimeValue::fromDateTime(cursor.toDateTime(column));
}

// The first invoice book flagged default; its id or none.
const QString FlaggedDefaultInvoiceBookQuery =
    u"SELECT FIRST 1 ID FROM INVOICEBOOKS WHERE ISDEFAULT=1"_s;

// Active and of the current year.
bool isCurrentActiveBook(Cursor &cursor)
{
    // A book that does not exist counts as not usable, so callers need not check the id first.
    if (!cursor.next())
        return false;
    // Columns are found by name, which lets the callers pass a cursor over two columns or over the
    // whole row.
    const RowReader row(cursor);
    // SUFFIX holds the book's year. A book of last year fails here even while it is still marked
    // active.
    return row.integer(u"SUFFIX"_s) == currentYear() && row.integer(u"ISACTIVE"_s) == 1;
}

} // namespace

// OwnID leaves the document itself out of the maximum, so that a stored invoice being edited does
// not compete with its own serial.
int TDataForm::GetMajorInvoiceNumber(int OwnID, const TInvoiceBookData &InvoiceBookData)
{
    return majorNumber(DataBase, *bookKind(ctInvoice), OwnID, InvoiceBookData.Prefix,
                       InvoiceBookData.Suffix, InvoiceBookData.ID, InvoiceBookData.Number);
}

int TDataForm::GetMajorDeliveryNumber(int OwnID, const TCertificateBookData &BookData)
{
    return majorNumber(DataBase, *bookKind(ctDelivery), OwnID, BookData.Prefix, BookData.Suffix,
                       BookData.ID, BookData.Number);
}

int TDataForm::GetMajorQuotationNumber(int OwnID, const TCertificateBookData &BookData)
{
    return majorNumber(DataBase, *bookKind(ctQuotation), OwnID, BookData.Prefix, BookData.Suffix,
                       BookData.ID, BookData.Number);
}

int TDataForm::GetMajorIncomingCertNumber(int OwnID, const TCertificateBookData &BookData)
{
    return majorNumber(DataBase, *bookKind(ctIncomingCert), OwnID, BookData.Prefix, BookData.Suffix,
                       BookData.ID, BookData.Number);
}

// Writes the counter straight to the table, past the open dataset.
void TDataForm::SetInvoiceBookNumber(int InvoiceBookID, int InvoiceBookNumber)
{
    ExecuteSQL(u"UPDATE INVOICEBOOKS SET NUMBER=%1 WHERE ID=%2;"_s.arg(
                   SqlLiteral::integer(InvoiceBookNumber), SqlLiteral::integer(InvoiceBookID)),
               false);
    // The dataset knows nothing of the direct update and would go on showing the old counter
    // without this refresh.
    ForceRefreshTable(InvoiceBooksT);
}

void TDataForm::SetCertificateBookNumber(TMainCertificateType CertificateType,
                                         int CertificateBookID, int CertificateBookNumber)
{
    // A certificate type without a book kind has no table to update, so the call does nothing for
    // it.
    const std::optional<BookKind> kind = certificateKind(CertificateType);
    if (!kind)
        return;
    ExecuteSQL(u"UPDATE %1 SET NUMBER=%2 WHERE ID=%3;"_s.arg(
                   kind->bookTable, SqlLiteral::integer(CertificateBookNumber),
                   SqlLiteral::integer(CertificateBookID)),
               false);
    // The kind carries a pointer to the member dataset of its book table, so the refresh reaches
    // the dataset that belongs to the updated table.
    ForceRefreshTable(this->*kind->books);
}

namespace {

// The row must carry ELOTAG, SORSZAM and UTOTAG, so a query whose rows end up here has to select
// all three.
QString certNumberText(const RowReader &row)
{
    return TDataForm::CertNumberText(row.text(u"ELOTAG"_s), row.integer(u"SORSZAM"_s),
                                     row.integer(u"UTOTAG"_s));
}

} // namespace

// The serial is padded to six digits and the year to four: prefix "AB", serial 42 and suffix 2024
// give "AB000042/2024". Padding does not cut, so serial 1234567 keeps its seven digits.
QString TDataForm::CertNumberText(const QString &Prefix, qint64 Serial, qint64 Suffix)
{
    return Prefix + QString::number(Serial).rightJustified(6, u'0') + u'/' +
           QString::number(Suffix).rightJustified(4, u'0');
}

// CertName is the document table. It becomes part of the SQL text as an identifier, because a
// table name cannot be bound as a parameter. An id without a row gives an empty text.
QString TDataForm::GetCertNumberByID(const QString &CertName, int CertID)
{
    Cursor cursor =
        DataBase.openCursor(u"SELECT ELOTAG, SORSZAM, UTOTAG FROM %1 WHERE ID=%2;"_s.arg(
            SqlLiteral::identifier(CertName), SqlLiteral::integer(CertID)));
    if (!cursor.next())
        return {};
    return certNumberText(RowReader(cursor));
}

// The result is keyed by document id. Ids without a row are simply absent from it, a repeated id
// gives one entry, and an empty list runs no query at all.
QHash<int, TDataForm::CertNumberAndDate>
TDataForm::GetCertNumbersAndDates(const QString &CertName, const QList<int> &CertIDs)
{
    // Blocks of one size (the last filled up with its last id), so that each runs the one
    // prepared statement.
    constexpr qsizetype Block = 16;
    // The text holds sixteen question marks whatever the number of ids, so it is built once,
    // before the loop.
    const QString sql =
        u"SELECT ID, ELOTAG, SORSZAM, UTOTAG, ROGZDAT FROM %1 WHERE ID IN (%2)"_s.arg(
            SqlLiteral::identifier(CertName), QStringList(Block, u"?"_s).join(u','));
    QHash<int, CertNumberAndDate> found;
    // Twenty ids take two rounds: the first binds ids 0 to 15, the second ids 16 to 19 followed by
    // twelve copies of id 19.
    for (qsizetype from = 0; from < CertIDs.size(); from += Block) {
        QVariantList ids;
        // The index is capped at the last id. A value repeated inside IN does not return its row
        // twice.
        for (qsizetype i = from; i < from + Block; ++i)
            ids.append(CertIDs.at(std::min(i, CertIDs.size() - 1)));
        Cursor cursor = DataBase.openCursor(sql, ids);
        while (cursor.next()) {
            const RowReader row(cursor);
            // The key is taken from the row, not from the list, since the rows come back in no
            // promised order.
            found.insert(row.integer(u"ID"_s),
                         {certNumberText(row), row.value(u"ROGZDAT"_s).toDateTime()});
        }
    }
    return found;
}

// Hands over the hold's map of books, or null when no hold is in force, together with the read to
// use for a book that is not kept.
TInvoiceBookData TDataForm::GetInvoiceBookDataByID(int InvoiceBookID)
{
    return BooksHeld::kept(m_booksHeld ? &m_booksHeld->invoiceBooks : nullptr, InvoiceBookID,
                           [&] { return readInvoiceBookData(InvoiceBookID); });
}

namespace {

// Under a hold a book's rounding method comes with the book's row, its columns named apart.
const QString HeldRoundingPrefix = u"ROUNDINGMETHOD_"_s;

// The aliases B and R must be those of the surrounding FROM clause. The prefix keeps the rounding
// method's ID and other columns from clashing with the book's columns of the same name.
const QString &heldBookColumns()
{
    static const QString columns = u"B.*, "_s + roundingMethodColumns(u"R"_s, HeldRoundingPrefix);
    return columns;
}

// A book without a rounding method looks for method 0. Being a left join, it keeps the book's row
// even when no method matches; the method's ID is then null, which invoiceBookFromRow tests for.
QString heldBookRoundingJoin()
{
    return u"LEFT JOIN ROUNDINGMETHOD R ON R.ID=COALESCE(B.ROUNDINGMETHODID,0)"_s;
}

// A book's data from a row of readInvoiceBookData's columns; under a hold the row's other facts
// (template, one-stop-shop mark, rounding method) are kept with it (a missing book has none).
TInvoiceBookData invoiceBookFromRow(TDataForm::BooksHeld *held, Cursor &cursor, bool found,
                                    int InvoiceBookID)
{
    TInvoiceBookData data;
    const RowReader row(cursor);
    // With a hold the row has to contain heldBookColumns, as the rounding columns are read from it
    // below.
    if (held) {
        // Methods are kept by their own id, so several books sharing one method store it once.
        if (found && !held->roundingMethods.contains(row.integer(u"ROUNDINGMETHODID"_s))) {
            TRoundingMethodData method;
            if (row.value(HeldRoundingPrefix + u"ID"_s).isNull())
                TDataForm::GetRoundingMethodDataBase(method);
            else
                fillRoundingMethod(cursor, method, HeldRoundingPrefix);
            held->roundingMethods.insert(row.integer(u"ROUNDINGMETHODID"_s), method);
        }
        // These three entries are made for a missing book too, with 0 or false, so the hold has an
        // answer for that id as well.
        held->invoiceBookTemplates.insert(InvoiceBookID, found ? row.integer(u"TEMPLATEID"_s) : 0);
        held->ossInvoiceBooks.insert(InvoiceBookID, found && row.integer(u"OSS"_s) == 1);
        held->invoiceBookRoundings.insert(InvoiceBookID,
                                          found ? row.integer(u"ROUNDINGMETHODID"_s) : 0);
    }
    // A missing book gives default data. The return stands after the hold's entries, which have to
    // be made in either case.
    if (!found)
        return data;
    data.ID = row.integer(u"ID"_s);
    data.Name = row.text(u"NAME"_s);
    data.Prefix = row.text(u"PREFIX"_s);
    data.Number = row.integer(u"NUMBER"_s);
    data.Suffix = row.integer(u"SUFFIX"_s);
    data.CurrencyID = row.integer(u"CURRENCYID"_s);
    data.Copies = row.integer(u"COPIES"_s);
    data.RoundingMethodID = row.integer(u"ROUNDINGMETHODID"_s);
    data.BankDataID = row.integer(u"BANKDATAID"_s);
    data.MoreInfo = row.text(u"MOREINFO"_s);
    return data;
}

} // namespace

// Reads the book and, under a hold, fills the hold's other maps as a side effect.
// GetTemplateIDByBook and IsOSSInvoiceBook rely on that.
TInvoiceBookData TDataForm::readInvoiceBookData(int InvoiceBookID)
{
    // The two-argument arg fills %1 and %2 and leaves %3 in the text, which lets the finished part
    // be static while the id is put in at each call.
    static const QString withRounding = u"SELECT %1 FROM INVOICEBOOKS B %2 WHERE B.ID=%3;"_s.arg(
        heldBookColumns(), heldBookRoundingJoin());
    // Both texts name the id %3. A single arg replaces the lowest placeholder left, so the same
    // call serves the short text, where %3 stands alone.
    Cursor cursor = DataBase.openCursor(
        (m_booksHeld ? withRounding : u"SELECT * FROM INVOICEBOOKS WHERE ID=%3;"_s)
            .arg(SqlLiteral::integer(InvoiceBookID)));
    const bool found = cursor.next();
    return invoiceBookFromRow(m_booksHeld, cursor, found, InvoiceBookID);
}

// An unknown certificate type and a missing book look alike to the caller: both give default data.
TCertificateBookData TDataForm::GetCertificateBookDataByID(TMainCertificateType CertificateType,
                                                           int CertificateBookID)
{
    TCertificateBookData data;
    const std::optional<BookKind> kind = certificateKind(CertificateType);
    if (!kind)
        return data;
    Cursor cursor = DataBase.openCursor(u"SELECT * FROM %1 WHERE ID=%2;"_s.arg(
        kind->bookTable, SqlLiteral::integer(CertificateBookID)));
    if (!cursor.next())
        return data;
    // Not every book table has a bank account or strict accountability; those read as 0.
    const RowReader row(cursor);
    data.ID = row.integer(u"ID"_s);
    data.Name = row.text(u"NAME"_s);
    data.Prefix = row.text(u"PREFIX"_s);
    data.Number = row.integer(u"NUMBER"_s);
    data.Suffix = row.integer(u"SUFFIX"_s);
    data.CurrencyID = row.integer(u"CURRENCYID"_s);
    data.Copies = row.integer(u"COPIES"_s);
    data.BankDataID = row.integer(u"BANKDATAID"_s);
    data.RoundingMethodID = row.integer(u"ROUNDINGMETHODID"_s);
    // The strict accountability mark is set for the value 1 alone; any other value leaves it off.
    data.StrictReconing = row.integer(u"STRICTRECONING"_s) == 1;
    return data;
}

// Templates are looked up for invoice books; for the other certificate types the answer is 0
// without a read.
int TDataForm::GetTemplateIDByBook(TMainCertificateType CertificateType, int CertificateBookID)
{
    if (CertificateType != ctInvoice)
        return 0;
    if (m_booksHeld) {
        // Called for its side effect: reading the book also stores its template. For this to hold,
        // a book must enter the hold through invoiceBookFromRow, as it does here and in
        // GetInvoiceBookIDByCurrency.
        GetInvoiceBookDataByID(CertificateBookID);
        return m_booksHeld->invoiceBookTemplates.value(CertificateBookID);
    }
    return DataBase
        .scalar(u"SELECT TEMPLATEID FROM INVOICEBOOKS WHERE ID=%1;"_s.arg(
            SqlLiteral::integer(CertificateBookID)))
        .toInt();
}

// Works like GetTemplateIDByBook: under a hold the mark comes with the book's row, otherwise it is
// read by itself.
bool TDataForm::IsOSSInvoiceBook(int InvoiceBookID)
{
    if (m_booksHeld) {
        GetInvoiceBookDataByID(InvoiceBookID);
        return m_booksHeld->ossInvoiceBooks.value(InvoiceBookID);
    }
    return DataBase.scalar(u"SELECT OSS FROM INVOICEBOOKS WHERE ID=?;"_s, {InvoiceBookID})
               .toInt() == 1;
}

// Date 0 means that the book has no ordinary invoice yet.
TDateTime TDataForm::GetMaxInvoiceDate(int InvoiceBookID)
{
    Cursor cursor = DataBase.openCursor(LatestInvoiceDateQuery, {InvoiceBookID});
    return cursor.next() ? latestInvoiceDateAt(cursor, 0) : 0;
}

// Gathers in one statement what GetMaxInvoiceDate and GetMajorInvoiceNumber read separately. If
// IssuerAccount is given it also reads the issuer's account, and under a hold that account's
// currency and a customer the hold is waiting for. The text variants add columns at the end, and
// the parameter list below must follow them exactly.
TInvoiceBookUse TDataForm::GetInvoiceBookUse(int OwnID, const TInvoiceBookData &InvoiceBookData,
                                             TBankData *IssuerAccount)
{
    // The date must stay column 0 and the serial column 1, since both are read by position at the
    // end.
    static const QString reads = u"SELECT (%1), (%2)"_s.arg(
        LatestInvoiceDateQuery, highestSerialQuery(*bookKind(ctInvoice)));
    // RDB$DATABASE is Firebird's system table with a single row, used here to carry the
    // subqueries.
    static const QString both = reads + u" FROM RDB$DATABASE"_s;
    // The account the book's documents name, as GetBankDataByID (the book's own) or else
    // GetProviderBankData (the one marked default) reads it.
    static const QString accountColumns =
        reads + u", K.ID, K.BANKNAME, K.ACCOUNTNUMBER, K.IBAN, K.SWIFTCODE, K.CURRENCYID"_s;
    // The left join gives a row even when there is no such account, so date and serial still
    // arrive; K.ID is then null. The join condition is left open for the variants below.
    static const QString accountFrom = u" FROM RDB$DATABASE LEFT JOIN PROVIDERBANKDATA K ON "_s;
    static const QString withAccount = accountColumns + accountFrom;
    // Under a hold also the currency of the account's number (GetCurrencyIDOfAccount).
    static const QString currencyColumns =
        accountColumns + u", (SELECT FIRST 1 CURRENCYID FROM PROVIDERBANKDATA WHERE "
                         "ACCOUNTNUMBER=IIF(K.ID IS NULL, ?, K.ACCOUNTNUMBER)) ACCOUNTCURRENCY"_s;
    static const QString withCurrency = currencyColumns + accountFrom;
    // And the customer the hold asks for, its columns and marks after the account's.
    static const QString withCustomer = currencyColumns + u", "_s + customerRefreshColumns() +
                                        u", "_s + customerMarkColumns() + accountFrom;
    // The account's placeholder comes before the customer's, and so the parameters are added in
    // that order.
    static const QString ownAccountCustomer =
        withCustomer + u"K.ID=? LEFT JOIN CUSTOMER C ON C.ID=?"_s;
    static const QString defaultAccountCustomer =
        withCustomer + u"K.DEFAULTRECORD=1 LEFT JOIN CUSTOMER C ON C.ID=?"_s;
    static const QString ownAccount = withAccount + u"K.ID=?"_s;
    static const QString defaultAccount = withAccount + u"K.DEFAULTRECORD=1"_s;
    static const QString ownAccountCurrency = withCurrency + u"K.ID=?"_s;
    static const QString defaultAccountCurrency = withCurrency + u"K.DEFAULTRECORD=1"_s;
    // Without an account asked for, the hold gets nothing from this read, and its waiting customer
    // stays waiting.
    const bool withHeldCurrency = IssuerAccount && m_booksHeld;
    // Taking the id also clears the request, so the same request is not served again by the next
    // call.
    const int customerId = withHeldCurrency ? std::exchange(m_booksHeld->customerToRead, 0) : 0;
    // A book without an account of its own falls back on the record marked default, whose
    // condition takes no parameter.
    const bool bookAccount = InvoiceBookData.BankDataID > 0;
    // Under a hold, for a book with account 3 and customer 7 waiting, the list is: book id; own
    // id, prefix, year, book id; the account number from the settings; 7; 3; 7.
    QVariantList params{InvoiceBookData.ID};
    params += majorNumberParams(OwnID, InvoiceBookData.Prefix, InvoiceBookData.Suffix,
                                InvoiceBookData.ID);
    // Fills the placeholder inside IIF: when no account row matches, the currency is looked up by
    // the account number from the settings.
    if (withHeldCurrency)
        params.append(currentConfig().GetSzallito_bankszamla());
    // The customer's id is bound twice. This one is for the placeholder among the customer's
    // selected columns, which stand before the join; the one after the account id is for C.ID.
    if (customerId > 0)
        params.append(customerId);
    if (IssuerAccount && bookAccount)
        params.append(InvoiceBookData.BankDataID);
    if (customerId > 0)
        params.append(customerId);
    // The conditions mirror those that built the parameter list. A change to one side needs the
    // same change on the other, or values land on the wrong placeholders.
    const QString &sql =
        !IssuerAccount     ? both
        : customerId > 0   ? (bookAccount ? ownAccountCustomer : defaultAccountCustomer)
        : withHeldCurrency ? (bookAccount ? ownAccountCurrency : defaultAccountCurrency)
                           : (bookAccount ? ownAccount : defaultAccount);
    Cursor cursor = DataBase.openCursor(sql, params);
    const bool read = cursor.next();
    // The caller's structure is emptied first so that nothing of an earlier account remains. It is
    // then filled from the row or, when no account matched, from the settings.
    if (IssuerAccount) {
        *IssuerAccount = TBankData();
        const bool found = read && !cursor.isNull(cursor.indexOf(u"ID"_s));
        if (found)
            fillBankData(cursor, *IssuerAccount);
        else
            fillBankDataFromSettings(*IssuerAccount);
        // A row without a number compares with none; its own look-up compares the empty text.
        if (withHeldCurrency && read &&
            !(found && cursor.isNull(cursor.indexOf(u"ACCOUNTNUMBER"_s))) &&
            !m_booksHeld->accountCurrencies.contains(IssuerAccount->AccountNumber))
            m_booksHeld->accountCurrencies.insert(
                IssuerAccount->AccountNumber,
                int(cursor.toInt(cursor.indexOf(u"ACCOUNTCURRENCY"_s))));
    }
    // A customer no longer stored leaves its columns null: it is read again by itself.
    if (customerId > 0 && read) {
        // The date, the serial, six account columns and the currency take positions 0 to 8, so the
        // customer's columns begin at 9. The refresh columns come first, the marks after them.
        const int first = cursor.indexOf(u"ACCOUNTCURRENCY"_s) + 1;
        if (!cursor.isNull(first + CustomerRefreshColumnCount - 1)) {
            // An earlier row of this customer is replaced as a whole; without the clear the new
            // values would be added behind the old ones.
            QVariantList &row = m_booksHeld->customerRows[customerId];
            row.clear();
            for (int c = first; c < cursor.columnCount(); ++c)
                row.append(cursor.value(c));
        }
    }
    TInvoiceBookUse use;
    // If no row was read, the date is 0 and the serial falls back on the book's counter, as for a
    // book without documents.
    use.MaxInvoiceDate = read ? latestInvoiceDateAt(cursor, 0) : 0;
    use.MajorNumber = majorNumberOf(read ? cursor.value(1) : QVariant(), InvoiceBookData.Number);
    return use;
}

// Ordering by the date field makes the scalar read take the earliest match, and 0 stands for none.
// Table and field names go in as identifiers, the two dates as quoted texts.
int TDataForm::GetFirstIDBetweenDate(const QString &TableName, const QString &FieldName,
                                     TDateTime FromDate, TDateTime ToDate)
{
    const QString field = SqlLiteral::identifier(FieldName);
    return DataBase
        .scalar(u"SELECT ID FROM %1 WHERE %2 BETWEEN %3 AND %4 ORDER BY %2;"_s.arg(
            SqlLiteral::identifier(TableName), field,
            SqlLiteral::text(DateTimeToFBSQL(DateTimeValue::toDateTime(FromDate), 1)),
            SqlLiteral::text(DateTimeToFBSQL(DateTimeValue::toDateTime(ToDate), 2))))
        .toInt();
}

// An id without a row gives false, which lets defaultInvoiceBookFrom pass a remembered id that may
// have gone out of date.
bool TDataForm::IsValidInvoiceBookID(int InvoiceBookID)
{
    Cursor cursor =
        DataBase.openCursor(u"SELECT ISACTIVE, SUFFIX FROM INVOICEBOOKS WHERE ID=%1;"_s.arg(
            SqlLiteral::integer(InvoiceBookID)));
    return isCurrentActiveBook(cursor);
}

// Applies the same test as IsValidInvoiceBookID, over the whole row instead of two columns.
bool TDataForm::IsUsableInvoiceBook(int InvoiceBookID)
{
    Cursor cursor = DataBase.openCursor(
        u"SELECT * FROM INVOICEBOOKS WHERE ID=%1;"_s.arg(SqlLiteral::integer(InvoiceBookID)));
    return isCurrentActiveBook(cursor);
}

// A type without a book kind has no valid book. GetDefaultCertificateBookID uses this to test the
// last used book.
bool TDataForm::IsValidCertificateBookID(TMainCertificateType CertificateType,
                                         int CertificateBookID)
{
    const std::optional<BookKind> kind = certificateKind(CertificateType);
    if (!kind)
        return false;
    Cursor cursor = DataBase.openCursor(u"SELECT ISACTIVE, SUFFIX FROM %1 WHERE ID=%2;"_s.arg(
        kind->bookTable, SqlLiteral::integer(CertificateBookID)));
    return isCurrentActiveBook(cursor);
}

bool TDataForm::IsUsableCertificateBook(TMainCertificateType CertificateType, int CertificateBookID)
{
    const std::optional<BookKind> kind = certificateKind(CertificateType);
    if (!kind)
        return false;
    Cursor cursor = DataBase.openCursor(u"SELECT * FROM %1 WHERE ID=%2;"_s.arg(
        kind->bookTable, SqlLiteral::integer(CertificateBookID)));
    return isCurrentActiveBook(cursor);
}

// Counts invoices of every SZAMLATIP, unlike the latest date query, which is limited to type 0.
bool TDataForm::UsedInvoiceBook(int InvoiceBookID)
{
    return DataBase
               .scalar(u"SELECT COUNT(ID) COUNTER FROM SZLAKIF WHERE INVOICEBOOKID=%1;"_s.arg(
                   SqlLiteral::integer(InvoiceBookID)))
               .toInt() > 0;
}

bool TDataForm::UsedCertificateBook(TMainCertificateType CertificateType, int CertificateBookID)
{
    const std::optional<BookKind> kind = certificateKind(CertificateType);
    if (!kind)
        return false;
    // One row is enough to prove use, so the query is not counted; the cursor is asked for its
    // first row and dropped.
    Cursor cursor = DataBase.openCursor(u"SELECT ID FROM %1 WHERE %2=%3;"_s.arg(
        kind->documentTable, kind->bookColumn, SqlLiteral::integer(CertificateBookID)));
    return cursor.next();
}

// Under a hold the answer has one slot, shared with ReadInvoiceDraftChecks and
// GetInvoiceBookIDByCurrency, which may fill it earlier.
int TDataForm::GetDefaultInvoiceBookID()
{
    return BooksHeld::kept(m_booksHeld ? &m_booksHeld->defaultInvoiceBook : nullptr,
                           [this] { return readDefaultInvoiceBookID(); });
}

int TDataForm::readDefaultInvoiceBookID()
{
    return defaultInvoiceBookFrom(DataBase.scalar(FlaggedDefaultInvoiceBookQuery).toInt());
}

// Tries in turn the flagged book, the last used one if still valid, the current year's and last
// year's; 0 means none was found. The flagged id is a parameter because ReadInvoiceDraftChecks has
// already read it with other values. A flagged book is taken without checking its year or
// activity.
int TDataForm::defaultInvoiceBookFrom(int flagged)
{
    if (flagged != 0)
        return flagged;
    // There may be no configuration; the choice then goes straight on to the books by year.
    if (const TConfig *config = m_shell.config()) {
        const int lastUsed = config->GetLastUsedInvoiceBookID();
        if (IsValidInvoiceBookID(lastUsed))
            return lastUsed;
    }
    // Last year's books matter when the new year has none yet: in 2025 an active 2025 book is
    // preferred, and a 2024 one is taken if there is none.
    const int thisYear = GetInvoiceBookIDFromCurrentYear();
    return thisYear != 0 ? thisYear : GetInvoiceBookIDFromLastYear();
}

// Reads the flagged default book, the user's draft count, the open inventory count and the
// currencies lacking a symbol in one statement.
InvoiceDraftChecks TDataForm::ReadInvoiceDraftChecks(int UserID)
{
    // One row for each currency without a symbol, or one without a currency.
    Cursor cursor = DataBase.openCursor(
        u"SELECT C.ID, C.TITLE, (%1), (%2), (%3) FROM RDB$DATABASE LEFT JOIN CURRENCY C ON %4"_s
            .arg(FlaggedDefaultInvoiceBookQuery, InvoiceDraftCheckQueries::userInvoiceDraftCount(),
                 InvoiceDraftCheckQueries::openInventoryCount(),
                 InvoiceDraftCheckQueries::currencyWithoutSymbol()),
        {UserID});
    InvoiceDraftChecks checks;
    int flagged = 0;
    // The flagged book and the two counts are repeated on each row, so they are taken from the
    // first one.
    for (bool first = true; cursor.next(); first = false) {
        if (first) {
            flagged = int(cursor.toInt(2));
            checks.userInvoiceDrafts = int(cursor.toInt(3));
            checks.openInventories = int(cursor.toInt(4));
        }
        // A null id marks the row that the left join gives when no currency lacks a symbol; there
        // is no title to add then.
        if (!cursor.isNull(0))
            checks.currenciesWithoutSymbol.append(cursor.toString(1));
    }
    // The cursor is finished with before the default book is settled, as that may run further
    // queries.
    cursor.close();
    // If the hold already knows the default book, the flagged id just read is not needed.
    checks.defaultInvoiceBookId =
        BooksHeld::kept(m_booksHeld ? &m_booksHeld->defaultInvoiceBook : nullptr,
                        [&] { return defaultInvoiceBookFrom(flagged); });
    return checks;
}

// Follows the same order as defaultInvoiceBookFrom, but reads anew at each call, as no hold is
// consulted here.
int TDataForm::GetDefaultCertificateBookID(TMainCertificateType CertificateType)
{
    const std::optional<BookKind> kind = certificateKind(CertificateType);
    if (!kind)
        return 0;
    const int flagged =
        DataBase.scalar(u"SELECT ID FROM %1 WHERE ISDEFAULT=1;"_s.arg(kind->bookTable)).toInt();
    if (flagged != 0)
        return flagged;
    if (const TConfig *config = m_shell.config()) {
        // The kind names the configuration getter for its own last used book through a pointer to
        // member function.
        const int lastUsed = (config->*kind->lastUsedBook)();
        if (IsValidCertificateBookID(CertificateType, lastUsed))
            return lastUsed;
    }
    const int thisYear = GetCertificateBookIDFromCurrentYear(CertificateType);
    return thisYear != 0 ? thisYear : GetCertificateBookIDFromLastYear(CertificateType);
}

namespace {

// Among several active books of the year the first by name wins; 0 means there is none. The table
// name goes into the SQL unquoted, so it must be a fixed name, as the callers pass.
int firstActiveBookOfYear(Connection &db, const QString &bookTable, int year)
{
    return db
        .scalar(u"SELECT ID FROM %1 WHERE SUFFIX=%2 AND ISACTIVE=1 ORDER BY NAME;"_s.arg(
            bookTable, SqlLiteral::integer(year)))
        .toInt();
}

} // namespace

int TDataForm::GetInvoiceBookIDFromCurrentYear()
{
    return firstActiveBookOfYear(DataBase, u"INVOICEBOOKS"_s, currentYear());
}

int TDataForm::GetInvoiceBookIDFromLastYear()
{
    return firstActiveBookOfYear(DataBase, u"INVOICEBOOKS"_s, currentYear() - 1);
}

int TDataForm::GetCertificateBookIDFromCurrentYear(TMainCertificateType CertificateType)
{
    const std::optional<BookKind> kind = certificateKind(CertificateType);
    return kind ? firstActiveBookOfYear(DataBase, kind->bookTable, currentYear()) : 0;
}

int TDataForm::GetCertificateBookIDFromLastYear(TMainCertificateType CertificateType)
{
    const std::optional<BookKind> kind = certificateKind(CertificateType);
    return kind ? firstActiveBookOfYear(DataBase, kind->bookTable, currentYear() - 1) : 0;
}

// Looks among active books of the current year in the given currency; 0 means none fits. Under a
// hold it also stores what it reads, sparing GetInvoiceBookDataByID a later read.
int TDataForm::GetInvoiceBookIDByCurrency(int CurrencyID, bool IncludingOSS)
{
    // Despite the name, IncludingOSS does not widen the search: it limits it to books with the
    // mark. Without it, a null mark counts as unmarked.
    const QString ossCondition =
        IncludingOSS ? u"(B.OSS=1)"_s : u"((B.OSS=0) OR (B.OSS IS NULL))"_s;
    const QString books =
        u"(B.CURRENCYID=?) and (B.SUFFIX=?) AND (B.ISACTIVE=1) AND "_s + ossCondition;
    // Under a hold the chosen book's row comes with the read, its rounding method with it; a hold
    // that does not know the default book yet also reads the book flagged default (a row without
    // a book when the currency has none).
    const bool withDefault = m_booksHeld && !m_booksHeld->defaultInvoiceBook;
    // Both texts bind currency and year in this order. The held one starts from RDB$DATABASE so
    // that a row with the flagged default book arrives even when no book fits the currency.
    Cursor cursor = DataBase.openCursor(
        m_booksHeld ? u"SELECT %1 FLAGGEDBOOK, %2 FROM RDB$DATABASE LEFT JOIN INVOICEBOOKS B ON %3 "
                      "%4 ORDER BY B.NUMBER DESC;"_s.arg(
                          withDefault ? u"("_s + FlaggedDefaultInvoiceBookQuery + u')' : u"0"_s,
                          heldBookColumns(), books, heldBookRoundingJoin())
                    : u"SELECT B.ID, B.ISDEFAULT FROM INVOICEBOOKS B WHERE %1 ORDER BY B.NUMBER "
                      "DESC;"_s.arg(books),
        {CurrencyID, currentYear()});
    // The default book of the currency, else the one with the highest counter.
    int chosen = 0;
    for (bool first = true; cursor.next(); first = false) {
        // Without one flagged the default book is looked for when it is asked.
        if (const int flagged = first && withDefault ? int(cursor.toInt(0)) : 0; flagged != 0)
            m_booksHeld->defaultInvoiceBook = flagged;
        const RowReader row(cursor);
        const int id = row.integer(u"ID"_s);
        const bool isDefault = row.integer(u"ISDEFAULT"_s) == 1;
        // The first row has the highest counter and serves as the fallback; later rows matter just
        // for the default flag. With counters 90, 70 and 40, where 70 is default, the book at 90
        // is noted, then the one at 70 is returned.
        if (!first && !isDefault)
            continue;
        // Id 0 is the row without a book and must not be stored. The first row's book is kept even
        // if a default one is chosen after it.
        if (m_booksHeld && id != 0 && !m_booksHeld->invoiceBooks.contains(id))
            m_booksHeld->invoiceBooks.insert(id, invoiceBookFromRow(m_booksHeld, cursor, true, id));
        if (isDefault)
            return id;
        chosen = id;
    }
    return chosen;
}

// Takes the book with the highest counter and, unlike the invoice version, does not look at the
// default flag.
int TDataForm::GetCertificateBookIDByCurrency(TMainCertificateType CertificateType, int CurrencyID)
{
    const std::optional<BookKind> kind = certificateKind(CertificateType);
    if (!kind)
        return 0;
    return DataBase
        .scalar(u"SELECT ID FROM %1 WHERE (CURRENCYID=%2) and (SUFFIX=%3) AND (ISACTIVE=1) "
                "ORDER BY NUMBER DESC;"_s.arg(kind->bookTable, SqlLiteral::integer(CurrencyID),
                                              SqlLiteral::integer(currentYear())))
        .toInt();
}

// Counts active books of all years, not just the current one.
int TDataForm::GetActiveInvoiceBookRecordCount()
{
    return GetSQLNumRows(u"SELECT ID FROM INVOICEBOOKS WHERE ISACTIVE=1;"_s);
}

int TDataForm::GetActiveCertificateBookRecordCount(TMainCertificateType CertificateType)
{
    const std::optional<BookKind> kind = certificateKind(CertificateType);
    if (!kind)
        return 0;
    return GetSQLNumRows(u"SELECT ID FROM %1 WHERE ISACTIVE=1;"_s.arg(kind->bookTable));
}

// Counts the year's books whether active or not.
int TDataForm::GetInvoiceBookCountInYear(int DestYear)
{
    return DataBase
        .scalar(u"SELECT COUNT(ID) INVBOOKCOUNT FROM INVOICEBOOKS WHERE SUFFIX=%1;"_s.arg(
            SqlLiteral::integer(DestYear)))
        .toInt();
}

int TDataForm::GetCertificateBookCountInYear(TMainCertificateType CertificateType, int DestYear)
{
    const std::optional<BookKind> kind = certificateKind(CertificateType);
    if (!kind)
        return 0;
    return DataBase
        .scalar(u"SELECT COUNT(ID) BOOKCOUNT FROM %1 WHERE SUFFIX=%2;"_s.arg(
            kind->bookTable, SqlLiteral::integer(DestYear)))
        .toInt();
}
