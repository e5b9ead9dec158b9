// Payments of documents: the paid state, the instalments of invoices and quotations, the
// reminders sent, and the small look-ups the registers and letters build on.

#include "tdataform.h"
#include "documentrounding.h"
#include "documenttables.h"
#include "fieldreaders.h"
#include "invoicesums.h"

#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/rounding.h"

#include <QDateTime>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The text of a column of the current row; a null reads as the empty text.
QString textOf(Cursor &cursor, const QString &column)
{
    // A column that the statement does not select reads as the empty text, just like a null. The
    // index is tested first, so isNull is not asked about a negative position.
    const int index = cursor.indexOf(column);
    return index >= 0 && !cursor.isNull(index) ? cursor.toString(index) : QString();
}

// Gives 0 for a missing column, for a null and for a stored 0 alike, so callers cannot tell the
// three apart. The cheque relies on this: a null ROUNDTOFIVE counts as no rounding to five.
qint64 integerOf(Cursor &cursor, const QString &column)
{
    const int index = cursor.indexOf(column);
    return index >= 0 && !cursor.isNull(index) ? cursor.toInt(index) : 0;
}

// A payment's reference as its column (VARCHAR(32)) holds it: the engine refuses a longer text
// instead of cutting it, and the refused insert would lose the payment.
constexpr qsizetype VoucherDataSize = 32;

// Cuts first and quotes afterwards, so the limit counts the characters of the reference itself and
// the literal's closing quote is not cut off. A reference of 40 characters keeps its first 32; one
// of 32 or fewer stays whole.
QString voucherDataLiteral(const QString &VoucherData)
{
    return SqlLiteral::text(VoucherData.left(VoucherDataSize));
}

// The current row of a list, read field by field; a closed or empty list reads as nothing.
class CurrentRow
{
public:
    // Keeps a reference to the list, not a copy. The list must outlive this object, and it should
    // stay on the same row while a letter is being filled, or the letter would mix the data of two
    // rows.
    explicit CurrentRow(const DataSet &list)
        : m_list(list)
    {}
    // May give null, so callers test the pointer before they use it; the integer and text readers
    // below need no such test.
    const Field *field(const QString &name) const { return rowField(m_list, name); }
    int integer(const QString &name) const { return rowInt(m_list, name); }
    QString text(const QString &name) const { return rowText(m_list, name); }

private:
    const DataSet &m_list;
};

// A sample letter: placeholders in place of the customer's data.
template <typename Letter>
void fillSampleLetter(Letter &data)
{
    // Needs no common base class: it compiles for a letter type that has these members, which is
    // how the reminder and the pro forma letter share it. Members not named here stay as the
    // letter was created, so a caller with further texts, such as TotalPrice, sets them itself.
    data.CustomerName = u"*NEV*"_s;
    data.ContactName = u"*KAPCSOLATTARTO*"_s;
    data.Address = u"*CIM*"_s;
    data.PayDueDate = u"*LEJART(DATUM)*"_s;
    data.ExpiredDay = u"*LEJART(NAP)*"_s;
    data.Debit = u"0"_s;
    data.RightSymbol = u"*PENZNEM*"_s;
    data.CurrencyCode = u"HUF"_s;
}

} // namespace

// Writes the paid flag and the paid date in one statement, so the two cannot disagree after half
// an update. When Fizetve is false the date becomes null and PayedDate is ignored.
void TDataForm::SetFizetve(const QString &TableName, int CertID, const QDate &PayedDate,
                           bool Fizetve)
{
    // SQL has no parameters for table names, so the name goes into the statement's text and is
    // passed through the identifier helper first.
    const QString table = SqlLiteral::identifier(TableName);
    if (Fizetve)
        ExecuteSQL(u"UPDATE %1 SET FIZETVEDATUM=%2, FIZETVE=1 WHERE ID=%3;"_s.arg(
                       table, SqlLiteral::date(PayedDate), SqlLiteral::integer(CertID)),
                   false);
    else
        ExecuteSQL(u"UPDATE %1 SET FIZETVEDATUM=null, FIZETVE=0 WHERE ID=%2;"_s.arg(
                       table, SqlLiteral::integer(CertID)),
                   false);
}

// A failure reaches the caller: the paid date the user gave must not be lost unseen.
void TDataForm::SetFizetveDatum(const QString &TableName, int CertID, const QDate &Datum)
{
    // Changes the date alone and leaves FIZETVE as it was; SetFizetve is the method that moves
    // both. The date and the id are bound as parameters, and just the table name is put into the
    // text.
    DataBase.execute(u"UPDATE %1 SET FIZETVEDATUM=? WHERE ID=?"_s.arg(
                         SqlLiteral::identifier(TableName)),
                     {Datum, CertID});
}

// Inserts one instalment under a fresh id. All values go in through a single arg call, which fills
// the markers in one pass: a reference that contains "%2" is stored as typed, whereas chained
// calls would take it for a marker. The amount is written with a decimal point whatever the user's
// locale, so 1234.5 becomes 1234.50.
void TDataForm::AddNewInvoiceInstalmentRecord(int InvoiceID, const QString &VoucherData,
                                              double PayValue, const QDateTime &PayDate)
{
    // The amount is stored with two decimals.
    ExecuteSQL(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYDATE, PAYVALUE, VOUCHERDATA) "
               "VALUES (%1, %2,%3,%4,%5);"_s.arg(
                   SqlLiteral::integer(GetNewID()), SqlLiteral::integer(InvoiceID),
                   SqlLiteral::dateTime(PayDate), QString::number(PayValue, 'f', 2),
                   voucherDataLiteral(VoucherData)),
               false);
    // An open instalment list does not know of the row just inserted by a separate statement. Its
    // own pending edits are applied first and then it is read again, so the order of the two calls
    // matters. A closed list is left closed.
    if (Instalment_InvoiceT.isActive()) {
        Instalment_InvoiceT.applyUpdates();
        Instalment_InvoiceT.refresh();
    }
}

// Differs from the invoice version in three ways: the time recorded is the moment of the call, the
// payment carries its own currency, and the amount is not cut to two decimals here.
// GetPayDataForQuotation uses that currency later to choose the symbols and decimals of the line.
void TDataForm::AddNewQuotationInstalmentRecord(int QuotationID, int CurrencyID,
                                                const QString &VoucherData, double PayValue)
{
    ExecuteSQL(u"INSERT INTO INSTALMENT_QUOTATION (ID, QUOTATIONID, RECORDDATE, PAYVALUE, "
               "CURRENCYID, VOUCHERDATA) VALUES (%1, %2, %3, %4, %5, %6);"_s.arg(
                   SqlLiteral::integer(GetNewID()), SqlLiteral::integer(QuotationID),
                   SqlLiteral::dateTime(QDateTime::currentDateTime()), SqlLiteral::number(PayValue),
                   SqlLiteral::integer(CurrencyID), voucherDataLiteral(VoucherData)),
               false);
}

// Records a separate payment for each id in a comma-separated list. PayValue is not divided among
// them: each quotation gets the whole amount, so a caller with one sum for several quotations has
// to split it beforehand.
void TDataForm::AddNewQuotationInstalmentRecordByIDs(const QString &QuotationIDs, int CurrencyID,
                                                     const QString &VoucherData, double PayValue)
{
    for (const QString &item : QuotationIDs.split(u',', Qt::SkipEmptyParts)) {
        // Parts that are not whole numbers are passed over without a message. For "12, 15,,x" the
        // split drops the empty part, the trim removes the space before 15, and x fails the
        // conversion, so payments are recorded for 12 and 15.
        bool ok = false;
        const int quotationId = item.trimmed().toInt(&ok);
        if (ok)
            AddNewQuotationInstalmentRecord(quotationId, CurrencyID, VoucherData, PayValue);
    }
}

// COUNT gives 0, not null, when the quotation has no instalments, so an unpaid or unknown
// quotation both count as 0.
int TDataForm::GetInstalmentCountOfQuotation(int QuotationID)
{
    return DataBase
        .scalar(u"SELECT COUNT(ID) CountID FROM INSTALMENT_QUOTATION WHERE QUOTATIONID = %1;"_s.arg(
            SqlLiteral::integer(QuotationID)))
        .toInt();
}

// SUM over no rows gives null in SQL, not 0, so an invoice without instalments depends on the
// conversion at the end to become a number. GetRetentionDataForInvoice subtracts the result from
// the invoice's sum to get what is still open.
double TDataForm::GetPayedSumForInvoice(int InvoiceID)
{
    return DataBase
        .scalar(u"SELECT SUM(PAYVALUE) SUMPAYED FROM INSTALMENT_INVOICE WHERE INVOICEID=%1;"_s.arg(
            SqlLiteral::integer(InvoiceID)))
        .toDouble();
}

// The pro forma letter subtracts this sum from the quotation's gross to get the debt. The amounts
// are added as they are stored, with no conversion between currencies.
double TDataForm::GetSumPaidForQuotation(int QuotationID)
{
    return DataBase
        .scalar(
            u"SELECT SUM(PAYVALUE) SUMPAID FROM INSTALMENT_QUOTATION WHERE QUOTATIONID=%1;"_s.arg(
                SqlLiteral::integer(QuotationID)))
        .toDouble();
}

// Asks for no order, so it suits an invoice with a single instalment. Where there are several,
// which reference comes back is not fixed; GetNewestPayVoucherDataByInvoiceID sorts by date and
// picks the latest.
QString TDataForm::GetVoucherDataForInvoice(int InvoiceID)
{
    return DataBase
        .scalar(u"SELECT VOUCHERDATA FROM INSTALMENT_INVOICE WHERE INVOICEID=%1"_s.arg(
            SqlLiteral::integer(InvoiceID)))
        .toString();
}

// The descending order puts the latest payment in the first row, and the reference has to stay the
// first column because that is the value taken. PAYDATE is there for the sorting.
QString TDataForm::GetNewestPayVoucherDataByInvoiceID(int InvoiceID)
{
    return DataBase
        .scalar(u"SELECT VOUCHERDATA, PAYDATE FROM INSTALMENT_INVOICE WHERE INVOICEID=? ORDER BY "
                "PAYDATE DESC;"_s,
                {InvoiceID})
        .toString();
}

// Builds the number of the latest cash receipt of an invoice, taking the first row in descending
// order of payment date. An invoice without a receipt gives "-", so the caller has something to
// show.
QString TDataForm::GetLastIncomingCertNumberForInvoice(int InvoiceID)
{
    Cursor cursor = DataBase.openCursor(
        u"SELECT ID, ELOTAG, SORSZAM, UTOTAG, BEFIZOSSZEG, BEFIZDATUM FROM BEPENZTARBIZ WHERE "
        "SZAMLAAZO=%1 ORDER BY BEFIZDATUM DESC;"_s.arg(SqlLiteral::integer(InvoiceID)));
    if (!cursor.next())
        return u"-"_s;
    // The columns are read by position: 1 is ELOTAG, 2 is SORSZAM and 3 is UTOTAG. A change to the
    // order of the select list has to be followed here.
    const QString prefix = cursor.isNull(1) ? QString() : cursor.toString(1);
    const qint64 serial = cursor.isNull(2) ? 0 : cursor.toInt(2);
    const qint64 year = cursor.isNull(3) ? 0 : cursor.toInt(3);
    // The serial is padded to six digits: prefix "B", serial 42 and year 2024 give B000042/2024. A
    // serial of seven digits is kept whole, because the padding does not cut.
    return prefix + QString::number(serial).rightJustified(6, u'0') + u'/' + QString::number(year);
}

// Turns a statement's rows into one line of text each. The statement must select the sending date
// first and the type second, and with withNote also the note third, because the columns are read
// by position. No rows give an empty text.
QString TDataForm::sentImperativeLines(const QString &sql, bool withNote)
{
    QString lines;
    Cursor cursor = DataBase.openCursor(sql);
    while (cursor.next()) {
        const QDate sent = cursor.isNull(0) ? QDate() : cursor.toDateTime(0).date();
        lines += neighbours().ShortDateText(sent);
        // A null type is treated as 0 and shows the question marks. Types 1 and 2 show their
        // captions, and any other number leaves the line with the date and no mark.
        switch (cursor.isNull(1) ? 0 : int(cursor.toInt(1))) {
        // The backslashes keep the question marks before the bracket from forming a trigraph,
        // which older language rules replace with another character.
        case 0:
            lines += u" (?\?\?)"_s;
            break;
        case 1:
            lines += u" ("_s + text(u"EmailCaption"_s) + u')';
            break;
        case 2:
            lines += u" ("_s + text(u"PmailCaption"_s) + u')';
            break;
        default:
            break;
        }
        if (withNote)
            lines += u",  "_s + (cursor.isNull(2) ? QString() : cursor.toString(2));
        // A bare carriage return ends each line, the last one included, as in the payment and
        // retention texts below.
        lines += u'\r';
    }
    return lines;
}

// Lists one invoice's reminders, oldest first. It passes false because the statement has no third
// column, and asking for the note would read past the row.
QString TDataForm::GetSentImperativeDataForInvoice(int InvoiceID)
{
    return sentImperativeLines(
        u"SELECT SENTDATE, IMPERATIVETYPE FROM SENTIMPERATIVES WHERE VOUCHERID=%1 ORDER BY "
        "SENTDATE;"_s.arg(SqlLiteral::integer(InvoiceID)),
        false);
}

// Covers the reminders of a customer across all vouchers, oldest first, and selects NOTE as the
// third column that withNote expects.
QString TDataForm::GetImperativeDataForCustomer(int CustomerID)
{
    return sentImperativeLines(
        u"SELECT SENTDATE, IMPERATIVETYPE, NOTE FROM SENTIMPERATIVES WHERE CUSTOMERID=%1 ORDER "
        "BY SENTDATE;"_s.arg(SqlLiteral::integer(CustomerID)),
        true);
}

// A failure reaches the caller (the reminder is recorded in the same transaction).
void TDataForm::SetImperativeCountToInvoice(int InvoiceID, int Change)
{
    // The addition happens inside the database, so two users who change the count at once do not
    // overwrite each other's result, as reading and writing back could. COALESCE is needed because
    // null plus 1 stays null: a first reminder with Change 1 must give 1. A negative Change takes
    // reminders back.
    DataBase.execute(u"UPDATE SZLAKIF SET SENTIMPERATIVE=COALESCE(SENTIMPERATIVE,0)+? WHERE ID=?"_s,
                     {Change, InvoiceID});
}

// Works as the invoice version does, on the quotation's table. It also goes through execute with
// bound values, and a null count starts from 0.
void TDataForm::SetImperativeCountToProforma(int QuotationID, int Change)
{
    DataBase.execute(u"UPDATE AJANLF SET SENTIMPERATIVE=COALESCE(SENTIMPERATIVE,0)+? WHERE ID=?"_s,
                     {Change, QuotationID});
}

// Tells whether at least one line of the document carries the reverse-charge key. One such line
// among many is enough.
bool TDataForm::IsConverseVatPaidCertificate(TMainCertificateType CertificateType,
                                             int CertificateID, bool FromTmp)
{
    // FromTmp chooses between the draft and the stored tables. A type for which no pair of tables
    // is given answers false without a query.
    const auto tables = documentTables(CertificateType, FromTmp);
    if (!tables)
        return false;
    // These names refer into the optional above and are not copies, so it has to live until the
    // statement has been built.
    const auto &[head, lines] = *tables;
    // -100 is the built-in reverse-charge VAT key.
    Cursor cursor = DataBase.openCursor(
        u"SELECT DISTINCT %1.ID FROM %1 JOIN %2 ON (%1.ID = %2.SZAMLAAZO) WHERE %1.ID = ? AND "
        "%2.AFAAZO = -100;"_s.arg(head, lines),
        {CertificateID});
    // The join drops documents without a matching line, so a row proves that there is one. A
    // document with no lines, or an unknown id, gives false.
    return cursor.next();
}

// Answers for delivery notes and quotations. Another type, an unknown id and a null date all give
// 0, so the caller has to take 0 as "no date" and cannot learn which case it was.
TDateTime TDataForm::GetCertificateDateById(TMainCertificateType CertificateType, int CertificateID)
{
    QString table;
    if (CertificateType == ctDelivery)
        table = u"SZLEVF"_s;
    else if (CertificateType == ctQuotation)
        table = u"AJANLF"_s;
    else
        return 0;
    Cursor cursor = DataBase.openCursor(
        u"SELECT ROGZDAT FROM %1 WHERE ID=%2;"_s.arg(table, SqlLiteral::integer(CertificateID)));
    if (!cursor.next() || cursor.isNull(0))
        return 0;
    return DateTimeValue::fromDateTime(cursor.toDateTime(0));
}

// Lists an invoice's instalments, one line each, with the date, the reference and the amount set
// to fixed widths so that the lines align in a fixed-width font. An invoice without instalments
// gives an empty text.
QString TDataForm::GetPayDataForInvoice(int InvoiceID, const QString &LeftSymbol,
                                        const QString &RightSymbol)
{
    const MasterDataNeighbours &windows = neighbours();
    // The rounding is the one currently held for invoices in the shared rounding object, which
    // setPrintingRounding also changes. It is not looked up from this invoice's book or currency,
    // so it has to be set beforehand.
    const TRoundData total = rounding().RoundData(ctInvoice).TotalData;
    const NumberFormat format = windows.ProgramNumberFormat();
    QString lines;
    Cursor cursor = DataBase.openCursor(
        u"SELECT PAYDATE, PAYVALUE, VOUCHERDATA FROM INSTALMENT_INVOICE WHERE INVOICEID=%1"_s.arg(
            SqlLiteral::integer(InvoiceID)));
    while (cursor.next()) {
        const QDate paid = cursor.isNull(0) ? QDate() : cursor.toDateTime(0).date();
        const double value = cursor.isNull(1) ? 0.0 : cursor.toDouble(1);
        // Makes the reference exactly 25 characters wide. Thirty dots are appended and the result
        // is cut, so "AB12" is followed by 21 dots, an empty reference becomes 25 dots, and a
        // stored reference of 32 characters loses its last seven.
        const QString voucher = (textOf(cursor, u"VOUCHERDATA"_s) + QString(30, u'.')).left(25);
        // An empty symbol would leave its separating space behind; the trim removes it before the
        // amount is aligned. With no left symbol and "Ft" on the right, " 100 Ft" becomes "100
        // Ft".
        const QString amount =
            (LeftSymbol + u' ' + KvFormatFloat(total, value, format) + u' ' + RightSymbol)
                .trimmed();
        lines += u'[' + windows.ShortDateText(paid) + u"]  "_s +
                 text(u"VoucherDataShortCaption"_s) + u": "_s + voucher + u"  "_s +
                 text(u"BefizOsszegCaption"_s) + u": "_s + amount.rightJustified(20) + u'\r';
    }
    return lines;
}

QString TDataForm::GetPayDataForQuotation(int QuotationID, const QString &LeftSymbol,
                                          const QString &RightSymbol)
{
    // Each payment shows in its own currency's symbols.
    Q_UNUSED(LeftSymbol)
    Q_UNUSED(RightSymbol)
    const MasterDataNeighbours &windows = neighbours();
    // Serves as the base for every payment below: a version with the decimals of the payment's
    // currency is derived from it each time, and the shared rounding itself is not changed.
    const TRoundDataStorage quotationRounding = rounding().RoundData(ctQuotation);
    const NumberFormat format = windows.ProgramNumberFormat();
    // One row of the instalments, held in memory so that the cursor can be closed before the
    // currencies are looked up.
    struct Payment
    {
        QDate recorded;
        double value = 0;
        int currencyId = 0;
        QString voucher;
    };
    QList<Payment> payments;
    {
        // The surrounding block ends the cursor's life here. Without it the look-up of each
        // payment's currency would run while this result is still being read.
        Cursor cursor = DataBase.openCursor(
            u"SELECT RECORDDATE, PAYVALUE, CURRENCYID, VOUCHERDATA FROM INSTALMENT_QUOTATION "
            "WHERE QUOTATIONID=%1"_s.arg(SqlLiteral::integer(QuotationID)));
        while (cursor.next())
            payments.append({cursor.isNull(0) ? QDate() : cursor.toDateTime(0).date(),
                             cursor.isNull(1) ? 0.0 : cursor.toDouble(1),
                             int(integerOf(cursor, u"CURRENCYID"_s)),
                             textOf(cursor, u"VOUCHERDATA"_s)});
    }
    QString lines;
    for (const Payment &payment : payments) {
        // Declared inside the loop so that each payment starts with an empty currency. If a
        // look-up fills nothing, the symbols of the payment before it cannot appear on this line.
        TCurrencyData currency;
        GetCurrencyDataByID(payment.currencyId, currency);
        // A payment keeps the decimals of its currency.
        const TRoundData total =
            roundDataInCurrency(quotationRounding, currencyDecimals(currency.Code)).TotalData;
        const QString amount =
            (currency.LeftSymbol + u' ' + KvFormatFloat(total, payment.value, format) + u' ' +
             currency.RightSymbol)
                .trimmed();
        // The reference is padded to 30 characters and, because of the last argument, also cut
        // there, so a stored one of 32 loses two. The amount is padded to 15 but not cut, so a
        // long amount pushes the line wider and no digits are lost.
        lines += u'[' + windows.ShortDateText(payment.recorded) + u"]  "_s +
                 payment.voucher.leftJustified(30, u' ', true) + u"  "_s + u"Összeg: "_s +
                 amount.rightJustified(15) + u'\r';
    }
    return lines;
}

// Joins two independent sources: the invoice row gives the number and the customer, and the
// current row of the cheque templates gives the layout and bank data. If one is missing the other
// is still filled in, and the amount is set in either case.
TChequeData TDataForm::GetChequeDataFromInvoice(int InvoiceID, double ChequeValue)
{
    TChequeData data;
    Cursor invoice = DataBase.openCursor(
        u"SELECT ELOTAG, SORSZAM, UTOTAG, VEVONEV, VEVOVAROS, VEVOCIM, VEVOIRSZ, ROUNDTOFIVE, "
        "CUSTOMER_ADDRESSTYPE, CUSTOMER_HOUSENR, CUSTOMER_LOTNUMBER, CUSTOMER_DISTRICT, "
        "CUSTOMER_BUILDING, CUSTOMER_STAIRWAYNR, CUSTOMER_FLOOR, CUSTOMER_DOORNR FROM SZLAKIF "
        "WHERE ID=%1;"_s.arg(SqlLiteral::integer(InvoiceID)));
    // Stays false when the invoice is not found, so the amount is then rounded to a whole number.
    bool roundToFive = false;
    if (invoice.next()) {
        // The serial is padded to six digits and the last part to four: "A", 57 and 2023 give
        // A000057/2023, and a last part of 7 gives 0007. Nulls read as 0.
        data.VoucherNumber =
            textOf(invoice, u"ELOTAG"_s) +
            QString::number(integerOf(invoice, u"SORSZAM"_s)).rightJustified(6, u'0') + u'/' +
            QString::number(integerOf(invoice, u"UTOTAG"_s)).rightJustified(4, u'0');
        data.CustomerName = textOf(invoice, u"VEVONEV"_s);
        data.CustomerZip = textOf(invoice, u"VEVOIRSZ"_s);
        data.CustomerCity = textOf(invoice, u"VEVOVAROS"_s);
        data.CustomerAddress = textOf(invoice, u"VEVOCIM"_s);
        data.CustomerAddressType = textOf(invoice, u"CUSTOMER_ADDRESSTYPE"_s);
        data.CustomerHouseNr = textOf(invoice, u"CUSTOMER_HOUSENR"_s);
        data.CustomerLotNumber = textOf(invoice, u"CUSTOMER_LOTNUMBER"_s);
        data.CustomerDistrict = textOf(invoice, u"CUSTOMER_DISTRICT"_s);
        data.CustomerBuilding = textOf(invoice, u"CUSTOMER_BUILDING"_s);
        data.CustomerStairwayNr = textOf(invoice, u"CUSTOMER_STAIRWAYNR"_s);
        data.CustomerFloor = textOf(invoice, u"CUSTOMER_FLOOR"_s);
        data.CustomerDoorNr = textOf(invoice, u"CUSTOMER_DOORNR"_s);
        roundToFive = integerOf(invoice, u"ROUNDTOFIVE"_s) == 1;
    }
    // A cheque carries a whole amount, so the fraction is removed in both branches. The invoice's
    // own flag decides which of the two roundings applies.
    data.ChequeValue = roundToFive ? RoundToFive(ChequeValue) : int(KvRound(ChequeValue));

    // The layout of the chosen cheque template.
    DataSet &templates = ChequeTemplatesT;
    // A closed or empty template list leaves the layout members as the structure was created;
    // reading fields without a current row is avoided.
    if (templates.isActive() && !templates.isEmpty()) {
        // A null number reads as 0, so a flag that was not filled in counts as switched off in the
        // comparisons with 1 below. The field comes back as a reference, not a pointer, so the
        // columns named here have to exist in the list.
        auto integer = [&templates](const QString &name) {
            const Field &field = templates.fieldByName(name);
            return field.isNull() ? 0 : int(field.asInteger());
        };
        auto textField = [&templates](const QString &name) {
            return templates.fieldByName(name).asString();
        };
        data.TopCorrection = integer(u"TOPCORRECTION"_s);
        data.LeftCorrection = integer(u"LEFTCORRECTION"_s);
        data.NeedBankData = integer(u"NEEDBANKDATA"_s) == 1;
        data.BankAccountNumber = textField(u"BANKACCOUNTNUMBER"_s);
        data.BankName = textField(u"BANKNAME"_s);
        data.NeedDue = integer(u"NEEDDUE"_s) == 1;
        data.Due = textField(u"DUE"_s);
        data.NeedInformation = integer(u"NEEDINFORMATION"_s) == 1;
        data.Information = textField(u"INFORMATION"_s);
    }
    return data;
}

// Builds the text of the two retained amounts, the retention date and what is still to be paid.
// With Displayed set, DisplayedValue is taken as the remainder; otherwise it is worked out from
// the invoice list, whose current row must then be the invoice InvoiceID.
QString TDataForm::GetRetentionDataForInvoice(int InvoiceID, const QString &LeftSymbol,
                                              const QString &RightSymbol, double DisplayedValue,
                                              bool Displayed)
{
    const MasterDataNeighbours &windows = neighbours();
    const TRoundData total = rounding().RoundData(ctInvoice).TotalData;
    const NumberFormat format = windows.ProgramNumberFormat();
    auto amount = [&](double value) {
        return (LeftSymbol + u' ' + KvFormatFloat(total, value, format) + u' ' + RightSymbol)
            .trimmed();
    };

    Cursor invoice = DataBase.openCursor(
        u"SELECT RETENTIONDATE, RETENTION_W_AMOUNT, RETENTION_P_AMOUNT FROM SZLAKIF WHERE ID=%1"_s
            .arg(SqlLiteral::integer(InvoiceID)));
    // These defaults stand when the invoice is not found: both retentions print as zero amounts
    // and the date is an invalid one.
    QDate retentionDate;
    double warranty = 0;
    double goodPerformance = 0;
    if (invoice.next()) {
        retentionDate = invoice.isNull(0) ? QDate() : invoice.toDateTime(0).date();
        warranty = invoice.isNull(1) ? 0.0 : invoice.toDouble(1);
        goodPerformance = invoice.isNull(2) ? 0.0 : invoice.toDouble(2);
    }

    double remainder = DisplayedValue;
    if (!Displayed) {
        // The invoice list's current row: its gross sum and good-performance retention.
        auto listValue = [this](const QString &name) {
            // A closed list, an empty list, a missing column and a null all count as 0, so the sum
            // below can be formed in each case.
            const Field *field =
                SzlalistQ.isActive() && !SzlalistQ.isEmpty() ? SzlalistQ.findField(name) : nullptr;
            return field && !field->isNull() ? field->asFloat() : 0.0;
        };
        // Adds the good-performance retention to the gross sum and takes off the instalments paid.
        // With a gross of 95000, a retention of 5000 and payments of 60000, the remainder is
        // 40000.
        remainder = listValue(u"SumBrutto"_s) + listValue(u"RETENTION_P_AMOUNT"_s) -
                    GetPayedSumForInvoice(InvoiceID);
    }
    // Zero and negative remainders both print the sentence that the invoice is settled, so an
    // overpayment does not show as a negative amount.
    const QString remainderLine =
        remainder <= 0 ? u"A számla ki lett egyenlítve"_s
                       : text(u"PayRemainderCaption"_s) + u": "_s + amount(remainder);
    return text(u"RetentionGoodPerformanceCaption"_s) + u": "_s + amount(goodPerformance) + u'\r' +
           text(u"RetentionWarrantyCaption"_s) + u": "_s + amount(warranty) + u"  ("_s +
           windows.ShortDateText(retentionDate) + u')' + u'\r' + u'\r' + remainderLine + u'\r';
}

// Fills a reminder from the current row of IncomingListT, completed with the customer's e-mail,
// contact and address and with the currency. The list must stand on the wanted voucher when this
// is called.
TImperativeData TDataForm::GetImperativeDataFromCurrentCreditRecord()
{
    const CurrentRow row(IncomingListT);

    TImperativeData data;
    const int customerId = row.integer(u"CUSTOMERID"_s);
    // A list with no row reads as customer 0 and ends here too, so the caller gets a letter with
    // placeholders instead of an empty one.
    if (customerId < 1) {
        fillSampleLetter(data);
        return data;
    }
    data.Email = GetCustomerEmail(customerId, true);
    data.CustomerID = customerId;
    data.CustomerName = row.text(u"NEV"_s);
    data.ContactName = GetContactByCustomerID(customerId);
    data.Address = GetAddressByCustomerID(customerId);
    data.VoucherID = row.integer(u"CERTID"_s);
    data.VoucherBookID = row.integer(u"CERTBOOKID"_s);
    data.VoucherType = 1;
    data.VoucherNumber = row.text(u"FULLSORSZAM"_s);
    // A null due date leaves the text empty, not a formatted invalid date.
    if (const Field *due = row.field(u"FIZHATIDO"_s); due && !due->isNull())
        data.PayDueDate = neighbours().ShortDateText(due->asDateTime().date());
    data.ExpiredDay = row.text(u"DAY"_s);
    // Takes the text as the list shows it, with the list's own formatting; nothing is calculated
    // here, unlike in the pro forma letter below.
    if (const Field *debit = row.field(u"SUMBRUTTO"_s))
        data.Debit = debit->displayText();
    TCurrencyData currency;
    GetCurrencyDataByID(row.integer(u"CURRENCYID"_s), currency);
    data.LeftSymbol = currency.LeftSymbol;
    data.RightSymbol = currency.RightSymbol;
    data.CurrencyName = currency.Title;
    data.CurrencyCode = currency.Code;
    return data;
}

// The counterpart for quotations, read from QuotationCreditListQ. It works out the open debt
// itself and takes the currency symbols from the row, so just the code comes from the currency
// look-up.
TProformaData TDataForm::GetProformaDataFromCurrentCreditRecord()
{
    const CurrentRow row(QuotationCreditListQ);

    TProformaData data;
    const int customerId = row.integer(u"VEVOAZO"_s);
    if (customerId < 1) {
        fillSampleLetter(data);
        // The shared sample does not fill this member, because the code it shares covers what both
        // letters have.
        data.TotalPrice = u"0"_s;
        return data;
    }
    const MasterDataNeighbours &windows = neighbours();
    data.Email = GetCustomerEmail(customerId, true);
    data.CustomerID = customerId;
    data.CustomerName = row.text(u"VEVONEV"_s);
    data.ContactName = GetContactByCustomerID(customerId);
    data.Address = GetAddressByCustomerID(customerId);
    data.VoucherID = row.integer(u"ID"_s);
    data.VoucherType = 1;
    data.VoucherNumber = row.text(u"FullCertNumber"_s);
    if (const Field *due = row.field(u"FIZHATIDO"_s); due && !due->isNull())
        data.PayDueDate = windows.ShortDateText(due->asDateTime().date());
    data.ExpiredDay = row.text(u"ExpiredDay"_s);
    const Field *gross = row.field(u"SUMBRUTTO"_s);
    const double total = gross && !gross->isNull() ? gross->asFloat() : 0.0;
    // The debt is the gross less the payments recorded: 50000 gross with 20000 paid gives 30000.
    // It is formatted with the decimals of the quotation's currency. VoucherID must already be
    // set, because the payments are looked up by it.
    data.Debit = KvFormatFloat(
        roundDataInCurrency(rounding().RoundData(ctQuotation),
                            currencyDecimals(DataBase, row.integer(u"VALUTAID"_s)))
            .TotalData,
        total - GetSumPaidForQuotation(data.VoucherID), windows.ProgramNumberFormat());
    // The total is the list's display text, while the debt above is formatted here from the plain
    // number, so a change to the list's format affects this one alone.
    if (gross)
        data.TotalPrice = gross->displayText();
    data.LeftSymbol = row.text(u"LEFTSYMBOL"_s);
    data.RightSymbol = row.text(u"RIGHTSYMBOL"_s);
    TCurrencyData currency;
    GetCurrencyDataByID(row.integer(u"VALUTAID"_s), currency);
    data.CurrencyCode = currency.Code;
    return data;
}
