/*
 * Writes invoices as two fixed-width text files in code page 852: SZAMLA.TXT with an "F" line per
 * invoice followed by a "T" line per item, and VEVO.TXT with a line per customer. Nothing
 * separates the fields, so each value, a missing one too, has to fill its exact width or
 * everything after it shifts. A customer's serial is worked out before the walk and appears in
 * both files, which ties an invoice to its customer line. All lines are gathered first; the folder
 * is made and the files are written after the walk.
 */
#include "exchange/accounting/tensoftexport.h"

#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "foundation/text/codepage.h"

#include <QDir>
#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace Accounting;

namespace TenSoft {

namespace {

// An invalid date becomes eight spaces, the width of a real one.
QString tsDate(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyyMMdd"_s) : QString(8, u' ');
}
// Two decimals with a decimal point, whatever the locale: 1234.5 gives "1234.50", padded on the
// left. The name in what goes to fitRight with the value.
QString tsAmount(double value, int width, const QString &what)
{
    return fitRight(QString::asprintf("%10.2f", value), width, what);
}
QString withoutHyphens(const QString &text)
{
    QString value = text.trimmed();
    value.remove(u'-');
    return value;
}
// Brings an account to 24 digits by adding zeros at the end: 16 digits get eight zeros, 24 digits
// stay as they are. An empty account stays empty instead of turning into zeros.
QString plainAccount(const QString &accountNumber)
{
    QString digits = accountNumber;
    digits.remove(u'-');
    digits.remove(u' ');
    return digits.isEmpty() ? QString() : (digits + u"00000000"_s).left(24);
}

// The invoice that a line refers to. The defaults remain when its row is not found, and are
// written as blanks and zero amounts.
struct Referenced
{
    QString number;
    QDate issued, fulfilled;
    double net = 0, vat = 0;
};

// The number is joined as on an invoice, so "A", 42 and "2024" give "A000042/2024".
Referenced referenced(Connection &db, int invoiceId)
{
    Referenced ref;
    Cursor head = db.openCursor(
        u"SELECT ELOTAG, SORSZAM, UTOTAG, ROGZDAT, TELJDAT FROM SZLAKIF WHERE ID=?"_s, {invoiceId});
    if (head.next()) {
        ref.number = (head.isNull(0) ? QString() : head.toString(0)) +
                     QString::number(head.isNull(1) ? 0 : head.toInt(1)).rightJustified(6, u'0') +
                     u'/' + (head.isNull(2) ? QString() : head.toString(2));
        ref.issued = head.isNull(3) ? QDate() : head.toDate(3);
        ref.fulfilled = head.isNull(4) ? QDate() : head.toDate(4);
    }
    // The totals are summed from the item rows without rounding. SUM over no rows is null, which
    // counts as zero below.
    Cursor sums = db.openCursor(u"SELECT SUM(MENNYISEG*EGYSEGAR), SUM(MENNYISEG*EGYSEGAR*AFA/100) "
                                "FROM SZLAKIT WHERE SZAMLAAZO=?"_s,
                                {invoiceId});
    if (sums.next()) {
        ref.net = sums.isNull(0) ? 0 : sums.toDouble(0);
        ref.vat = sums.isNull(1) ? 0 : sums.toDouble(1);
    }
    return ref;
}

// A customer's serial is its place in the customer list in id order, 0 for an unknown id: four
// digits reach the ten-thousandth customer whatever the ids, and a new customer takes the next
// id, so the serials already posted stay.
QHash<int, int> customerSerials(Connection &db)
{
    QHash<int, int> serials;
    // The order is what makes the serials: ids 3, 7 and 12 get 1, 2 and 3.
    Cursor ids = db.openCursor(u"SELECT ID FROM CUSTOMER ORDER BY ID"_s);
    while (ids.next())
        serials.insert(int(ids.toInt(0)), int(serials.size()) + 1);
    return serials;
}

// Lays out one customer in 404 characters. The serial has to arrive already fitted to its four
// characters, as it is added unchanged.
QString customerLine(TDataForm &data, const Invoice &inv, const QString &serial)
{
    int taxType = 0, payerType = 0;
    bool euMember = false;
    QString taxNumber, euTax, account, prefix;
    Cursor row = data.DataBase.openCursor(
        u"SELECT TAXNUMBERTYPE, TAXNR, EUTAXNR, ACCOUNTNR, ACCOUNTPREFIX, EUCOMMUNITYMEMBER, "
        "TAXPAYERTYPE FROM CUSTOMER WHERE ID=?"_s,
        {inv.customerId});
    if (row.next()) {
        taxType = row.isNull(0) ? 0 : int(row.toInt(0));
        taxNumber = row.isNull(1) ? QString() : withoutHyphens(row.toString(1));
        euTax = row.isNull(2) ? QString() : row.toString(2).trimmed();
        account = row.isNull(3) ? QString() : plainAccount(row.toString(3));
        prefix = row.isNull(4) ? QString() : row.toString(4).trimmed();
        euMember = !row.isNull(5) && row.toInt(5) == 1;
        payerType = row.isNull(6) ? 0 : int(row.toInt(6));
    }
    // A tax number of type 1 goes to the ten-character field alone; one of another type goes to
    // the eleven-character field, which is written twice in the line. The unused fields are blank.
    const QString taxField = taxType != 1 ? fitRight(taxNumber, 11, u"TAXNR"_s) : QString(11, u' ');
    // Payer type 0 gives "E" with an EU tax number and "B" without; type 2 gives "E" for an EU
    // member and "K" for others; the remaining types keep "B".
    QString kind = u"B"_s;
    if (payerType == 0)
        kind = euTax.isEmpty() ? u"B"_s : u"E"_s;
    else if (payerType == 2)
        kind = euMember ? u"E"_s : u"K"_s;
    QString line = taxField;
    line += taxType == 1 ? fitRight(taxNumber, 10, u"TAXNR"_s) : QString(10, u' ');
    line += serial;
    line += fitLeft(oneLine(inv.customerName), 45);
    line += fitLeft(inv.postcode, 4);
    line += fitLeft(inv.town, 20);
    line += fitLeft(inv.street, 25);
    line += fitLeft(inv.streetType, 20);
    line += fitLeft(inv.houseNumber, 6);
    line += fitLeft(inv.stairway, 4);
    line += fitLeft(inv.floor, 6);
    line += fitLeft(inv.building, 6);
    line += fitLeft(inv.door, 6);
    line += taxField;
    line += QString(30, u' ');
    // 24 digits and two hyphens fill the 26 places exactly.
    line += fitLeft(accountText(account), 26);
    line += QString(98, u' ');
    line += kind;
    line += QString(8, u' ');
    line += fitLeft(euTax, 14);
    line +=
        fitLeft(!account.isEmpty() && !prefix.isEmpty() ? prefix.left(4) + account : QString(), 28);
    line += QString(21, u' ');
    return line;
}

// The code is first set by the rate and may then be replaced by the name of the VAT key, so the
// name checks must stay after the rate checks.
QString itemLine(Source &source, const Invoice &inv, const Item &item, bool convert)
{
    const QString name = source.vatName(item.vatKeyId).trimmed();
    const int rate = int(source.vatRate(item.vatKeyId));
    QString kind = u" "_s;
    if (name == u"KBAUK"_s)
        kind = u"U"_s;
    else if (name == u"EUFAD37"_s)
        kind = u"S"_s;
    QString code = u" "_s;
    if (rate == 5)
        code = u"5"_s;
    else if (rate == 18)
        code = u"3"_s;
    else if (rate == 27)
        code = u"4"_s;
    const QString upper = name.toUpper();
    for (const QString &word : {u"AAM"_s, u"TAM"_s, u"KBAET"_s, u"KBAUK"_s, u"EAM"_s, u"NAM"_s})
        if (upper == word)
            code = u"1"_s;
    // These names blank the code even if the rate gave one: "EUFAD37" at 27 percent first gets "4"
    // and ends with a space.
    for (const QString &word : {u"ATK"_s, u"EUFAD37"_s, u"EUFADE"_s, u"EUE"_s, u"HO"_s})
        if (upper == word)
            code = u" "_s;
    const double net = convert ? inv.inForint(item.net()) : item.net();
    const double vat = convert ? inv.inForint(item.vat()) : item.vat();
    return u"T"_s + kind + u"   "_s + code + tsAmount(net, 13, u"netto"_s) +
           tsAmount(vat, 13, u"afa"_s);
}

} // namespace

// Groups the digits by eight, so 1111111122222222 becomes "11111111-22222222-00000000".
QString accountText(const QString &accountNumber)
{
    const QString digits = plainAccount(accountNumber);
    if (digits.isEmpty())
        return {};
    return digits.left(8) + u'-' + digits.mid(8, 8) + u'-' + digits.mid(16, 8);
}

int exportFiles(Source &source, DataSet &list, bool onlySelected, Progress *progress,
                const Options &options)
{
    TDataForm &data = source.data();
    QStringList invoiceLines, customerLines;
    QSet<int> written; // this export's own: a failed one leaves nothing to skip
    const QHash<int, int> serials = customerSerials(data.DataBase);
    const QString issuerSite = options.siteCode.trimmed();
    const int count = walkInvoices(list, onlySelected, progress, [&] {
        const Invoice inv = source.invoice(list);
        // converted() is reached only for an invoice in another currency and with the option on.
        const bool convert = options.priceInForint && !inv.forint && inv.converted();
        const quint8 decimals = invoiceTotalDecimals(data.DataBase, inv.bookId, inv.currencyId);
        // Net and VAT are rounded apart and then added, before any conversion. With two decimals
        // 10.004 and 2.704 give 12.70, where rounding their sum would give 12.71.
        double gross = roundTo(inv.net, decimals) + roundTo(inv.vat, decimals);
        if (convert)
            gross = inv.inForint(gross);
        QString head = u"F"_s;
        head += fitRight(withoutHyphens(inv.issuerTaxNumber) + issuerSite, 12, u"ADOSZAM"_s);
        head += inv.inCash ? u"F"_s : u"M"_s;
        // Both branches add four characters, so the invoice number starts at the same column.
        if (inv.inCash)
            head += u"  "_s + fitRight(QString::number(inv.fulfilled.month()), 2, u"HO"_s);
        else
            head += fitRight(options.cashDesk.trimmed(), 2, u"PENZTAR"_s) + u"  "_s;
        head += fitRight(inv.fullNumber, 16, u"SZAMLASZAM"_s);
        head += tsDate(inv.issued);
        // The 16 spaces stand for the two dates of eight characters.
        head += inv.inCash ? QString(16, u' ') : tsDate(inv.fulfilled) + tsDate(inv.deadline);
        const QString serial =
            fitRight(QString::number(serials.value(inv.customerId, 0)), 4, u"VEVOAZO"_s);
        head += serial;
        head += u"   "_s;
        head += inv.cast == 2 ? u"E"_s : u" "_s;
        head += u"  "_s;
        // Only kinds 1 and 4 carry the data of a referenced invoice; the others fill the same 60
        // characters with spaces.
        const bool refers = inv.kind == 1 || inv.kind == 4;
        // "N" has two uses: a referring invoice not paid in cash, and a cash invoice that refers
        // to none.
        if (refers)
            head += inv.inCash ? u"I"_s : u"N"_s;
        else
            head += inv.inCash ? u"N"_s : u" "_s;
        if (refers) {
            const Referenced ref = referenced(data.DataBase, inv.referenceId);
            head += fitRight(ref.number, 16, u"HIVSZAM"_s) + tsDate(ref.issued) +
                    tsDate(ref.fulfilled) + tsAmount(ref.net, 14, u"netto"_s) +
                    tsAmount(ref.vat, 14, u"afa"_s);
        } else {
            head += QString(16 + 8 + 8 + 14 + 14, u' ');
        }
        head += tsAmount(gross, 13, u"brutto"_s);
        invoiceLines.append(head);
        for (const Item &item : source.items(inv.id))
            invoiceLines.append(itemLine(source, inv, item, convert));
        // Decided by the id alone, so the address of the first invoice met is the one written for
        // a customer.
        if (!written.contains(inv.customerId)) {
            written.insert(inv.customerId);
            customerLines.append(customerLine(data, inv, serial));
        }
    });
    // Each file closes with the DOS end-of-file character on a line of its own, even when there
    // are no invoices.
    invoiceLines.append(QString(QChar(0x1A)));
    customerLines.append(QString(QChar(0x1A)));
    if (options.destination.trimmed().isEmpty() || !QDir().mkpath(options.destination))
        throw ExportError(u"ExportFileErrorMessage"_s, {options.destination, QString()});
    const QDir folder(options.destination);
    const auto bytes = [](const QStringList &lines) {
        return CodePage::fromUnicode(lines.join(u"\r\n"_s) + u"\r\n"_s, "CP852");
    };
    writeFile(folder.filePath(u"SZAMLA.TXT"_s), bytes(invoiceLines));
    writeFile(folder.filePath(u"VEVO.TXT"_s), bytes(customerLines));
    return count;
}

} // namespace TenSoft
