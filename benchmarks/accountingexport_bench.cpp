// The accounting exports over 10,000 issued invoices (three lines each, forint and euro, four VAT
// rates, transfer and cash) on a new installation's database, each beside its direct form, in
// one run, interleaved:
//   export:  the export walking the open invoice list (ordered by number) as the export window
//            does, reading what it needs per invoice, writing its file(s) whole;
//   direct:  one query joining the invoices with their lines (and the master data they name;
//            the Kontír file its own narrow one, the others one wide query shared),
//            the same bytes written with plain code, then the file(s) written whole.
// The bytes of both are compared. The list is open before the export starts (the window gets it
// open); its query is timed apart and shown added to the export as well.
// Prints the median of each and the ratio. docs/PERFORMANCE.md has the figures.
//   accountingexport_bench [runs]   (default 5)

#include "invoicelistbench.h"
#include "tests/exchange/accounting/accountingtesting.h"

#include "exchange/accounting/kontirexport.h"
#include "exchange/accounting/ntaxexport.h"
#include "exchange/accounting/rlb60export.h"
#include "exchange/accounting/tensoftexport.h"
#include "foundation/db/connection.h"
#include "foundation/text/addressjoin.h"
#include "foundation/text/codepage.h"
#include "printing/invoice/invoiceprinthelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;
using namespace Accounting;

namespace {

// The rows of the direct forms: an invoice with its lines, from one query in number order.
struct Line
{
    // The amounts are computed from rate, the percentage stored on the invoice line, while
    // vatValue and vatName come from the VAT master data and serve only to choose a VAT code.
    double quantity = 0, price = 0, rate = 0;
    QString vatName;
    double vatValue = 0;
    QString note;
};
// One invoice as the direct forms see it, with the queries' NULL texts already turned into empty
// strings. Two queries fill it: the wide one sets every column field, the Kontír one only a few,
// so a writer fed by readKontirRows must not use the others, which keep their defaults.
struct Row
{
    int id = 0, customerId = 0;
    QString prefix, suffix, customerName, postcode, town, street, streetType, houseNumber, stairway,
        floor, building, door, issuerTax, currencyCode;
    qint64 serial = 0;
    QDate issued, fulfilled, deadline;
    // Both come from the invoice. A NULL is read as 0 and replaces the default 1, so the writers
    // that divide by factor need a value other than zero in the row.
    double factor = 1, huf = 0;
    bool cash = false;
    int taxType = 0, payerType = 0;
    bool euMember = false;
    QString taxNr, euTax, account, accountPrefix;
    QString payMode, note, taxNumber, invoiceEuTax, lotNumber, district;
    QString phone, fax, bank, currencyTitle, countryCode;
    int currencyId = 0, baseCurrencyId = 0;
    QList<Line> lines;
    // Pads the serial to six digits: prefix A, serial 42 and suffix 2024 give A000042/2024. A
    // longer serial is kept whole, not cut.
    QString number() const
    {
        return prefix + QString::number(serial).rightJustified(6, u'0') + u'/' + suffix;
    }
    // Sums the lines in the invoice's own currency without rounding. Each file rounds at its own
    // point, and rounding here would change its bytes.
    double net() const
    {
        double sum = 0;
        for (const Line &l : lines)
            sum += l.quantity * l.price;
        return sum;
    }
    // Takes each line at its own rate, so mixed rates add up correctly: 2 pieces at 100 with 27%
    // give 54. Not rounded, as with net().
    double vat() const
    {
        double sum = 0;
        for (const Line &l : lines)
            sum += l.quantity * l.price * l.rate / 100;
        return sum;
    }
    // An invoice whose currency is not in the master data has an empty code here and therefore
    // counts as foreign too.
    bool foreign() const { return currencyCode != u"HUF"_s; }
    double forint(double value) const { return GetPriceInHuf(value, huf, factor); }
};

// The rows of a query starting with F.ID, F.ELOTAG, F.SORSZAM, F.UTOTAG, in invoice order with
// a row per line: an invoice each (head reads the rest of its columns) with its lines (line).
QList<Row> readGrouped(Connection &db, const QString &sql,
                       const std::function<void(const Cursor &, Row &)> &head,
                       const std::function<void(const Cursor &, Row &)> &line)
{
    // An invoice is compared only with the last one appended, so all its rows must be adjacent.
    // The ORDER BY of both queries sees to that; without it one invoice could become several
    // entries.
    QList<Row> rows;
    Cursor c = db.openCursor(sql);
    while (c.next()) {
        // Joined rows with the ids 7, 7, 7, 8 make two entries, the first with three lines and the
        // second with one.
        if (rows.isEmpty() || rows.last().id != int(c.toInt(0))) {
            Row r;
            r.id = int(c.toInt(0));
            r.prefix = c.isNull(1) ? QString() : c.toString(1);
            r.serial = c.toInt(2);
            r.suffix = c.isNull(3) ? QString() : c.toString(3);
            // Invoice columns repeat on each joined row, so they are read from the first one only.
            head(c, r);
            rows.append(r);
        }
        // Runs for the first row of an invoice as well, so every entry returned has at least one
        // line. It has to fill the entry in the list, since r was only the source of it.
        line(c, rows.last());
    }
    return rows;
}

// Reads NULL as an empty text and trims both ends. Columns whose outer blanks must reach the
// writers are read with toString directly instead.
QString textOf(const Cursor &c, int i)
{
    return c.isNull(i) ? QString() : c.toString(i).trimmed();
}
double numberOf(const Cursor &c, int i)
{
    return c.isNull(i) ? 0.0 : c.toDouble(i);
}

// The lambdas read columns by position, and the line's columns (30 to 34 and 39) lie among the
// invoice's. A column added anywhere but at the end shifts every index after it. Master data is
// left-joined, so a missing customer or VAT row does not drop an invoice, but the inner join
// leaves out an invoice without lines.
QList<Row> readRows(Connection &db)
{
    return readGrouped(
        db,
        u"SELECT F.ID, F.ELOTAG, F.SORSZAM, F.UTOTAG, F.ROGZDAT, F.TELJDAT, F.FIZHATIDO, "
        "F.VEVOAZO, F.VEVONEV, F.VEVOIRSZ, F.VEVOVAROS, F.VEVOCIM, F.CUSTOMER_ADDRESSTYPE, "
        "F.CUSTOMER_HOUSENR, F.CUSTOMER_STAIRWAYNR, F.CUSTOMER_FLOOR, F.CUSTOMER_BUILDING, "
        "F.CUSTOMER_DOORNR, F.SZALLITOADOSZAM, F.EUROSZORZO, F.HUFMULTIPLIER, C.CODE, M.INSPECIE, "
        "CU.TAXNUMBERTYPE, CU.TAXNR, CU.EUTAXNR, CU.ACCOUNTNR, CU.ACCOUNTPREFIX, "
        "CU.EUCOMMUNITYMEMBER, CU.TAXPAYERTYPE, K.MENNYISEG, K.EGYSEGAR, K.AFA, T.NAME, "
        "T.TAXVALUE, F.FIZMOD, F.MEGJEGYZES, F.VEVOADOSZAM, F.VEVOKOZADOSZAM, K.MEGJEGYZES, "
        "F.CUSTOMER_LOTNUMBER, F.CUSTOMER_DISTRICT, CU.PHONE, CU.FAX, F.VEVOBANK, C.TITLE, "
        "F.VALUTAID, F.ALAPVALUTAID, F.CUSTOMER_COUNTRYCODE FROM SZLAKIF F JOIN SZLAKIT K ON "
        "K.SZAMLAAZO=F.ID "
        "LEFT JOIN CURRENCY C ON C.ID=F.VALUTAID LEFT JOIN FIZMOD M ON M.FIZMOD=F.FIZMOD "
        "LEFT JOIN CUSTOMER CU ON CU.ID=F.VEVOAZO LEFT JOIN TAX T ON T.ID=K.AFAAZO "
        "WHERE F.LEZARVA=1 ORDER BY F.UTOTAG, F.ELOTAG, F.SORSZAM, K.ID"_s,
        [](const Cursor &c, Row &r) {
            r.issued = c.toDate(4);
            r.fulfilled = c.toDate(5);
            r.deadline = c.toDate(6);
            r.customerId = int(c.toInt(7));
            r.customerName = textOf(c, 8);
            r.postcode = textOf(c, 9);
            r.town = textOf(c, 10);
            r.street = textOf(c, 11);
            r.streetType = textOf(c, 12);
            r.houseNumber = textOf(c, 13);
            r.stairway = textOf(c, 14);
            r.floor = textOf(c, 15);
            r.building = textOf(c, 16);
            r.door = textOf(c, 17);
            r.issuerTax = textOf(c, 18).remove(u'-');
            r.factor = numberOf(c, 19);
            r.huf = numberOf(c, 20);
            r.currencyCode = textOf(c, 21);
            // Only the value 1 means cash. A NULL, also when the payment method has no master row,
            // makes the invoice a transfer.
            r.cash = !c.isNull(22) && c.toInt(22) == 1;
            r.taxType = int(numberOf(c, 23));
            r.taxNr = textOf(c, 24).remove(u'-');
            r.euTax = textOf(c, 25);
            // Without dashes and blanks, a 16-digit account gets eight zeros to reach 24 digits,
            // and a 24-digit one is cut back to itself. An empty account stays empty, or it would
            // turn into a row of eight zeros.
            QString account = c.isNull(26) ? QString() : c.toString(26);
            account.remove(u'-');
            account.remove(u' ');
            r.account = account.isEmpty() ? QString() : (account + u"00000000"_s).left(24);
            r.accountPrefix = textOf(c, 27);
            r.euMember = numberOf(c, 28) == 1;
            r.payerType = int(numberOf(c, 29));
            r.payMode = c.isNull(35) ? QString() : c.toString(35);
            r.note = c.isNull(36) ? QString() : c.toString(36);
            // The tax number as stored on the invoice, dashes kept. taxNr above is the one in the
            // customer's master data, without dashes; Ten-Soft uses that one, RLB-60 and NTAX use
            // this one.
            r.taxNumber = textOf(c, 37);
            r.invoiceEuTax = textOf(c, 38);
            r.lotNumber = textOf(c, 40);
            r.district = textOf(c, 41);
            r.phone = textOf(c, 42);
            r.fax = textOf(c, 43);
            r.bank = textOf(c, 44);
            r.currencyTitle = c.isNull(45) ? QString() : c.toString(45);
            r.currencyId = int(c.toInt(46));
            r.baseCurrencyId = int(c.toInt(47));
            r.countryCode = textOf(c, 48);
        },
        [](const Cursor &c, Row &r) {
            // The values fill Line in the order of its members, so reordering those fields would
            // silently swap numbers here.
            r.lines.append({numberOf(c, 30), numberOf(c, 31), numberOf(c, 32), textOf(c, 33),
                            numberOf(c, 34), c.isNull(39) ? QString() : c.toString(39)});
        });
}

// The rows of the Kontír file alone: its narrowest query.
const QString KontirQuery =
    u"SELECT F.ID, F.ELOTAG, F.SORSZAM, F.UTOTAG, F.TELJDAT, F.FIZHATIDO, F.VEVONEV, "
    "F.EUROSZORZO, F.HUFMULTIPLIER, C.CODE, M.INSPECIE, K.MENNYISEG, K.EGYSEGAR, K.AFA "
    "FROM SZLAKIF F JOIN SZLAKIT K ON K.SZAMLAAZO=F.ID LEFT JOIN CURRENCY C ON "
    "C.ID=F.VALUTAID LEFT JOIN FIZMOD M ON M.FIZMOD=F.FIZMOD WHERE F.LEZARVA=1 "
    "ORDER BY F.UTOTAG, F.ELOTAG, F.SORSZAM, K.ID"_s;

// Reads by position like readRows, but from a shorter column list, so the indexes of the two
// differ and cannot be copied from one to the other.
QList<Row> readKontirRows(Connection &db)
{
    return readGrouped(
        db, KontirQuery,
        [](const Cursor &c, Row &r) {
            r.fulfilled = c.toDate(4);
            r.deadline = c.toDate(5);
            r.customerName = textOf(c, 6);
            r.factor = numberOf(c, 7);
            r.huf = numberOf(c, 8);
            r.currencyCode = textOf(c, 9);
            r.cash = !c.isNull(10) && c.toInt(10) == 1;
        },
        [](const Cursor &c, Row &r) {
            Line line;
            line.quantity = numberOf(c, 11);
            line.price = numberOf(c, 12);
            line.rate = numberOf(c, 13);
            r.lines.append(line);
        });
}

// An invalid date gives an empty text, not eight blanks. The fixed-width records therefore need
// real dates, or the fields that follow move to the left.
QString ymd(const QDate &date)
{
    return date.toString(u"yyyyMMdd"_s);
}

// Kontír DOS: a 229-character record per invoice, Windows-1250.
void kontirDosDirect(Connection &db, const QString &fileName, const Kontir::Options &options)
{
    QString text;
    const QString dec = options.programDecimal;
    // The account fields are the same for every invoice, so they are built once. The three texts
    // go in together, so a percent sign in one of them is not taken for a place marker.
    const QString head = u"%1%2K%3"_s.arg(fitLeft(options.debit, 10), fitLeft(options.credit, 10),
                                          fitLeft(options.vatAccount, 10));
    for (const Row &r : readKontirRows(db)) {
        const bool converted = r.foreign();
        // The invoice total is converted, not each line, so no rounding of single lines enters the
        // sum.
        const double net = converted ? r.forint(r.net()) : r.net();
        const double vat = converted ? r.forint(r.vat()) : r.vat();
        // The pattern and the number of decimals belong together: two decimals for converted
        // amounts, whole numbers for forint ones. Changing one alone makes the gross disagree with
        // the net and VAT beside it.
        const QString pattern = converted ? u"0.##"_s : u"0"_s;
        const int decimals = converted ? 2 : 0;
        // The gross is the sum of the rounded parts, so that the printed fields add up: net 100.4
        // and VAT 27.4 give 100 + 27 = 127, not 128. The rate is that of the first line and stands
        // for the whole invoice. Up to the currency code the widths come to 1 + 31 + 16 + 14 + 35
        // + 15 + 25 + 14 + 5 + 14 + 14 + 18 + 3 = 205.
        text += (r.cash ? u"K"_s : u"F"_s) + head + ymd(r.fulfilled) + ymd(r.deadline) +
                fitLeft(r.number(), 14) + QString(35, u' ') + fitLeft(options.note, 15) +
                fitLeft(oneLine(r.customerName), 25) +
                patternNumber(pattern, roundTo(net, decimals) + roundTo(vat, decimals), dec)
                    .leftJustified(14) +
                patternNumber(u"0.##"_s, r.lines.first().rate, dec).leftJustified(5) +
                patternNumber(pattern, net, dec).leftJustified(14) +
                patternNumber(pattern, vat, dec).leftJustified(14) + QString(18, u' ') +
                fitLeft(r.currencyCode, 3);
        // The last 24 characters: rate (10) and gross in the invoice's currency (14), or as many
        // blanks, which keeps each record at 205 + 24 = 229. The rate is the reciprocal of the
        // factor: 0.0025 is written as 400.
        if (converted)
            text += patternNumber(u"0.###"_s, 1 / r.factor, dec).leftJustified(10) +
                    patternNumber(u"0.##"_s, r.net() + r.vat(), dec).leftJustified(14);
        else
            text += QString(24, u' ');
        text += u"\r\n"_s;
    }
    writeFile(fileName, CodePage::toWin1250(text));
}

// Ten-Soft: SZAMLA.TXT (an invoice line and its item lines) and VEVO.TXT, code page 852.
void tenSoftDirect(Connection &db, const TenSoft::Options &options)
{
    // Two decimals with a point whatever the locale, padded on the left: 1234.5 in width 13 has
    // six blanks before 1234.50. A number wider than the field is not cut.
    const auto amount = [](double value, int width) {
        return QString::asprintf("%10.2f", value).rightJustified(width);
    };
    const auto day = [](const QDate &date) { return ymd(date); };
    QString invoices, customers;
    QSet<int> seen;
    for (const Row &r : readRows(db)) {
        const bool convert = options.priceInForint && r.foreign();
        // Net and VAT are rounded to whole units in the invoice's currency before any conversion:
        // 10.40 and 2.81 give 10 + 3 = 13, and that is converted. The item lines below convert
        // their unrounded amounts.
        double gross = roundTo(r.net(), 0) + roundTo(r.vat(), 0);
        if (convert)
            gross = r.forint(gross);
        // Cash and transfer variants must take the same room: F, two blanks and a two-character
        // month make five characters, as do M, a two-character cash desk and two blanks. For cash,
        // 16 blanks replace the two dates.
        invoices += u"F"_s + (r.issuerTax + options.siteCode).rightJustified(12) +
                    (r.cash ? u"F  "_s + QString::number(r.fulfilled.month()).rightJustified(2)
                            : u"M"_s + options.cashDesk + u"  "_s) +
                    r.number().rightJustified(16) + day(r.issued) +
                    (r.cash ? QString(16, u' ') : day(r.fulfilled) + day(r.deadline)) +
                    QString::number(r.customerId).rightJustified(4) + u"      "_s +
                    (r.cash ? u"N"_s : u" "_s) + QString(60, u' ') + amount(gross, 13) + u"\r\n"_s;
        for (const Line &l : r.lines) {
            const int rate = int(l.vatValue);
            const QString upper = l.vatName.toUpper();
            // The code follows the whole part of the master data's rate, blank for a rate not
            // listed. The VAT names tested next override it, so such a line gets 1 whatever its
            // rate.
            QString code = rate == 5 ? u"5"_s : rate == 18 ? u"3"_s : rate == 27 ? u"4"_s : u" "_s;
            if (upper == u"AAM"_s || upper == u"TAM"_s || upper == u"KBAET"_s ||
                upper == u"KBAUK"_s || upper == u"EAM"_s || upper == u"NAM"_s)
                code = u"1"_s;
            const double net = l.quantity * l.price;
            const double vat = net * l.rate / 100;
            invoices += u"T    "_s + code + amount(convert ? r.forint(net) : net, 13) +
                        amount(convert ? r.forint(vat) : vat, 13) + u"\r\n"_s;
        }
        // Skips only the customer record. The invoice's own lines are already written, so this
        // check has to stay below them.
        if (seen.contains(r.customerId))
            continue;
        seen.insert(r.customerId);
        // The tax number goes either into the 11-character field, which the record holds twice, or
        // into the 10-character one when the type is 1. The field not used is filled with blanks.
        const QString taxField = r.taxType != 1 ? r.taxNr.rightJustified(11) : QString(11, u' ');
        const QString kind = r.payerType == 0   ? (r.euTax.isEmpty() ? u"B"_s : u"E"_s)
                             : r.payerType == 2 ? (r.euMember ? u"E"_s : u"K"_s)
                                                : u"B"_s;
        // The last account field is filled only when both prefix and account are known: four
        // characters of prefix and 24 digits fill its 28 places.
        customers += taxField + (r.taxType == 1 ? r.taxNr.rightJustified(10) : QString(10, u' ')) +
                     QString::number(r.customerId).rightJustified(4) +
                     fitLeft(oneLine(r.customerName), 45) + fitLeft(r.postcode, 4) +
                     fitLeft(r.town, 20) + fitLeft(r.street, 25) + fitLeft(r.streetType, 20) +
                     fitLeft(r.houseNumber, 6) + fitLeft(r.stairway, 4) + fitLeft(r.floor, 6) +
                     fitLeft(r.building, 6) + fitLeft(r.door, 6) + taxField + QString(30, u' ') +
                     fitLeft(TenSoft::accountText(r.account), 26) + QString(98, u' ') + kind +
                     QString(8, u' ') + fitLeft(r.euTax, 14) +
                     fitLeft(!r.account.isEmpty() && !r.accountPrefix.isEmpty()
                                 ? r.accountPrefix.left(4) + r.account
                                 : QString(),
                             28) +
                     QString(21, u' ') + u"\r\n"_s;
    }
    // Each file ends with the DOS end-of-file character on a line of its own.
    invoices += QChar(0x1A) + u"\r\n"_s;
    customers += QChar(0x1A) + u"\r\n"_s;
    QDir().mkpath(options.destination);
    const QDir folder(options.destination);
    writeFile(folder.filePath(u"SZAMLA.TXT"_s), CodePage::fromUnicode(invoices, "CP852"));
    writeFile(folder.filePath(u"VEVO.TXT"_s), CodePage::fromUnicode(customers, "CP852"));
}

// RLB-60's text file for the customer journal: an invoice line and its item lines, Windows-1250.
void rlbTextDirect(Connection &db, const QString &fileName, const Rlb60::Options &options)
{
    // Line breaks go and the ends are trimmed before the cut, so n counts characters that are
    // really written. Semicolons may stay, because the callers quote the result.
    const auto cut = [](QString text, int n) {
        text.remove(u'\r');
        text.remove(u'\n');
        return text.trimmed().left(n);
    };
    // Doubles the quotes inside the text. It is applied after cut, so the doubled characters do
    // not count towards a field's limit.
    const auto quote = [](QString text) { return u'"' + text.replace(u"\""_s, u"\"\""_s) + u'"'; };
    // Leaves an empty value bare, where quote writes a pair of quotes. The two differ in the
    // bytes, so each field must keep the one it has.
    const auto maybe = [&](const QString &text) { return text.isEmpty() ? text : quote(text); };
    const auto date = [](const QDate &d) { return d.toString(u"yyyy.MM.dd"_s); };
    QString text = u"\"NAPLO\";\"KELTAKOD\";\"TELJBEVSOR\";\"AFADNETTO\";\"FHATAFA\";\"TAFADAT\";"
                   "\"FMODBRT\";\"BIZNETTOD\";\"MSZAFAD\";\"PNEVBRTD\";\"PIRSZNFOK\";\"PVARNTK\";"
                   "\"PCIMAFOK\";\"ADOSZATK\";\"MEGJBFOK\";\"DNEMBTK\";\"ARFOLYAM\";\"KADOMSZ\";"
                   "\"EVAONYT\";\"OKODONYS\";\"KIEGYBIZ\"\r\n"_s;
    // The part of an item line that is the same for every item: columns 10 to 17, with the credit,
    // VAT and debit accounts in 11, 13 and 15.
    const QString accounts = u";;"_s + options.credit + u";;"_s + options.vatAccount + u";;"_s +
                             options.debit + u";;;"_s;
    for (const Row &r : readRows(db)) {
        const bool forint = !r.foreign();
        const QString street =
            concateAddress(r.street, r.streetType, r.houseNumber, r.lotNumber, r.district,
                           r.building, r.stairway, r.floor, r.door, true);
        // Fills the header's 21 columns, the unused ones as bare semicolons, so a field added or
        // dropped here must be balanced there. The fulfilment date fills two columns; currency and
        // rate stay empty for forint.
        text += u"\"VF\";"_s + quote(date(r.issued)) + u';' + quote(date(r.fulfilled)) + u';' +
                quote(date(r.fulfilled)) + u';' + quote(date(r.deadline)) + u";;"_s +
                Rlb60::payModeCode(r.payMode) + u';' + quote(cut(r.number(), 30)) + u";;"_s +
                maybe(cut(r.customerName, 60)) + u';' + quote(cut(r.postcode, 10)) + u';' +
                maybe(cut(r.town, 25)) + u';' + maybe(cut(street, 30)) + u';' +
                quote(cut(r.taxNumber, 13)) + u';' + maybe(cut(r.note, 40)) + u';' +
                (forint ? QString() : quote(r.currencyCode)) + u';' +
                (forint ? QString() : plainNumber(roundTo(1 / r.factor, 4))) + u';' +
                quote(cut(r.invoiceEuTax, 15)) + u";;;\r\n"_s;
        for (const Line &l : r.lines) {
            const double itemNet = l.quantity * l.price;
            const double itemVat = itemNet * l.rate / 100;
            // The order of rounding matters: the currency amounts are rounded first (net to 4
            // decimals, VAT to 2), and the forint amounts come from those rounded values.
            // Converting the raw ones could differ by a forint.
            const double currencyNet = forint ? 0 : roundTo(itemNet, 4);
            const double currencyVat = forint ? 0 : roundTo(itemVat, 2);
            const double net = roundTo(forint ? itemNet : r.forint(currencyNet), 0);
            const double vat = roundTo(forint ? itemVat : r.forint(currencyVat), 0);
            // The item line has 21 columns like the invoice line, but puts other contents under
            // the same headings. Its gross is the sum of the rounded net and VAT.
            text += u"\"VT\";"_s + Rlb60::textVatCode(l.vatValue, l.vatName) + u';' +
                    (r.payerType == 1 ? u"7"_s : QString()) + u';' + plainNumber(net) + u';' +
                    plainNumber(vat) + u";;"_s + plainNumber(roundTo(net + vat, 0)) + u';' +
                    plainNumber(currencyNet) + u';' + plainNumber(currencyVat) + accounts +
                    maybe(cut(l.note, 40)) + u";;;\r\n"_s;
        }
    }
    writeFile(fileName, CodePage::toWin1250(text));
}

// NTAX: SZAMLA.CSV (a line per item), PARTNER.CSV, DEVIZA.CSV and VHELY.CSV, Windows-1250.
void ntaxDirect(Connection &db, const Ntax::Options &options)
{
    // Cuts first and removes semicolons and line breaks afterwards, the reverse of the RLB-60
    // helper: "ab;cd" with n = 3 becomes "ab". No field is quoted here, so a semicolon left in
    // would start a new column.
    const auto clean = [](const QString &text, int n) {
        QString value = text.trimmed().left(n);
        value.remove(u';');
        value.remove(u'\r');
        value.remove(u'\n');
        return value;
    };
    const auto date = [](const QDate &d) { return d.toString(u"yyyy.MM.dd"_s); };
    const auto rounded = [](double value, int decimals) {
        return plainNumber(roundTo(value, decimals));
    };
    QString invoices, partners;
    QSet<QString> partnerSeen;
    // The list keeps the currencies in the order they first appear, which the hash cannot do. The
    // texts are looked up in the hash at the end, and the second member of each pair stays empty.
    QList<std::pair<int, QString>> currencies; // id, "CODE;Title"
    QHash<int, QString> currencyTexts;
    for (const Row &r : readRows(db)) {
        const bool forint = !r.foreign();
        const int base = options.hufDecimals;
        const double net = r.net(), vat = r.vat();
        // The part repeated before every item of the invoice. The first number lacks the slash and
        // suffix, the full one follows in its own column. Forint totals are the currency totals
        // divided by the factor: 100 at 0.0025 gives 40000.
        const QString head =
            u"KI;KI;"_s + clean(r.prefix + QString::number(r.serial).rightJustified(6, u'0'), 10) +
            u';' + date(r.issued) + u';' + date(r.fulfilled) + u';' + date(r.deadline) + u";;;"_s +
            QString::number(r.issued.month()) + u';' + QString::number(r.customerId) + u';' +
            rounded(net / r.factor, base) + u';' + rounded(vat / r.factor, base) + u';' +
            (forint ? QString() : rounded(net, options.currencyDecimals)) + u';' +
            (forint ? QString() : rounded(vat, options.currencyDecimals)) + u';' +
            clean(r.note, 40) + u';' + clean(r.number(), 50) + u";;+;"_s + clean(options.debit, 7) +
            u';' + clean(options.credit, 7) + u";"_s;
        // Together with the 33 semicolons after the currency amount this has 11 + 2 + 2 + 33 = 48
        // separators, the number a forint line writes as empty columns. Both kinds of line must
        // keep the same count.
        const QString foreignHead =
            QString(11, u';') + date(r.issued) + u";MNB;"_s + r.currencyCode + u";;"_s;
        for (const Line &l : r.lines) {
            const double itemNet = l.quantity * l.price;
            // Item amounts are written without their sign, whereas the invoice totals in head keep
            // theirs. A rate of zero leaves its column empty.
            invoices +=
                head + u';' + (l.rate > 0 ? clean(plainNumber(l.rate), 2) : QString()) + u';' +
                rounded(std::fabs(itemNet / r.factor), base) + u";;"_s + clean(l.note, 40) +
                (forint ? QString(48, u';')
                        : foreignHead + rounded(std::fabs(itemNet), options.currencyDecimals) +
                              QString(33, u';')) +
                u"\r\n"_s;
        }
        // A later invoice in the same currency overwrites the entry. The number of decimals
        // depends on whether the currency is the forint.
        currencyTexts.insert(r.currencyId, r.currencyCode + u';' + r.currencyTitle + u';' +
                                               QString::number(forint ? options.hufDecimals
                                                                      : options.currencyDecimals));
        // Lists the invoice's currency and its base currency once each. A base currency in which
        // no invoice was issued gets no text, so its line in DEVIZA.CSV is empty.
        for (const int id : {r.currencyId, r.baseCurrencyId})
            if (std::none_of(currencies.begin(), currencies.end(),
                             [&](const auto &c) { return c.first == id; }))
                currencies.append({id, QString()});
        QString bank = r.bank, tax = r.taxNumber;
        bank.remove(u'-');
        bank.remove(u' ');
        tax.remove(u'-');
        // The EU tax number is split into its first two characters and up to 20 more: HU12345678
        // fills one column with HU and the next with 12345678.
        const QString partner =
            QString::number(r.customerId) + u';' + clean(r.customerName, 40) + u';' +
            clean(r.postcode, 5) + u';' + clean(r.town, 30) + u';' + clean(r.street, 50) + u';' +
            clean(r.phone, 25) + u';' + clean(r.fax, 25) + u';' +
            clean(r.taxType != 1 ? tax : QString(), 11) + u";;"_s + clean(bank, 24) + u';' +
            clean(r.taxType == 1 ? tax : QString(), 10) + u';' + clean(r.invoiceEuTax.left(2), 2) +
            u';' + clean(r.invoiceEuTax.mid(2, 20), 20) + u";;;"_s + clean(r.streetType, 20) +
            u';' + clean(r.houseNumber, 15) + u';' + clean(r.building, 6) + u';' +
            clean(r.stairway, 6) + u';' + clean(r.floor, 6) + u';' + clean(r.door, 6) + u';' +
            clean(r.countryCode, 2);
        // Compares the whole line, not the customer's id as Ten-Soft does, so a customer whose
        // data differ between invoices gets a line for each variant.
        if (!partnerSeen.contains(partner)) {
            partnerSeen.insert(partner);
            partners += partner + u"\r\n"_s;
        }
    }
    QString currencyText;
    for (const auto &[id, unused] : currencies)
        currencyText += currencyTexts.value(id) + u"\r\n"_s;
    // Unlike tenSoftDirect this creates no folder, so the caller has to make the destination
    // first.
    const QString folder = options.destination;
    writeFile(folder + u"/SZAMLA.CSV"_s, CodePage::toWin1250(invoices));
    writeFile(folder + u"/PARTNER.CSV"_s, CodePage::toWin1250(partners));
    writeFile(folder + u"/DEVIZA.CSV"_s, CodePage::toWin1250(currencyText));
    writeFile(folder + u"/VHELY.CSV"_s, CodePage::toWin1250(u"1;MNB\r\n"_s));
}

class AccountingExportBench : public TenThousandInvoicesBench
{
};


TEST_F(AccountingExportBench, TenThousandInvoices)
{
    timeListOpening();
    std::vector<double> reading;
    // Times readRows alone, including the building of the rows in memory, to show how much of a
    // direct form's time is reading. The size check makes sure that no invoice was split or lost.
    for (int run = 0; run < s_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        ASSERT_EQ(readRows(form().DataBase).size(), Invoices);
        reading.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("the direct forms' query alone (30,000 rows): %.1f ms\n", median(reading));
    // All four exports below walk this one open list.
    DataSet &list = openList();
    ASSERT_EQ(list.recordCount(), Invoices);
    // The two forms write files of the same names, so each gets its own folder: e for the export,
    // d for the direct form.
    QDir().mkpath(out(u"e"_s));
    QDir().mkpath(out(u"d"_s));
    Connection &db = form().DataBase;

    Kontir::Options kontir;
    kontir.programDecimal = u","_s;
    compare(
        "Kontír DOS", {u"kontir.txt"_s},
        [&] {
            EXPECT_EQ(
                Kontir::exportDos(*m_source, list, false, nullptr, out(u"e/kontir.txt"_s), kontir),
                Invoices);
        },
        [&] { kontirDosDirect(db, out(u"d/kontir.txt"_s), kontir); });

    Rlb60::Options rlb;
    compare(
        "RLB-60 text file", {u"rlb.csv"_s},
        [&] {
            EXPECT_EQ(
                Rlb60::exportText(*m_source, list, false, nullptr, out(u"e/rlb.csv"_s), rlb).count,
                Invoices);
        },
        [&] { rlbTextDirect(db, out(u"d/rlb.csv"_s), rlb); });

    Ntax::Options ntax;
    ntax.uniqueFolder = false;
    // Copied once the shared settings are made, so the two forms differ only in their destination.
    // A setting added below this line would reach one of them only and the bytes would no longer
    // match.
    Ntax::Options ntaxDirectOptions = ntax;
    ntax.destination = out(u"e"_s);
    ntaxDirectOptions.destination = out(u"d"_s);
    compare(
        "NTAX", {u"SZAMLA.CSV"_s, u"PARTNER.CSV"_s, u"DEVIZA.CSV"_s, u"VHELY.CSV"_s},
        [&] {
            EXPECT_EQ(Ntax::exportFiles(*m_source, list, false, nullptr, ntax).count, Invoices);
        },
        [&] { ntaxDirect(db, ntaxDirectOptions); });

    TenSoft::Options tenSoft;
    tenSoft.siteCode = u"A"_s;
    // Two characters, as the transfer variant of the direct form's invoice line needs to be as
    // wide as the cash one.
    tenSoft.cashDesk = u"01"_s;
    TenSoft::Options tenSoftDirectOptions = tenSoft;
    tenSoft.destination = out(u"e"_s);
    tenSoftDirectOptions.destination = out(u"d"_s);
    compare(
        "Ten-Soft", {u"SZAMLA.TXT"_s, u"VEVO.TXT"_s},
        [&] {
            EXPECT_EQ(TenSoft::exportFiles(*m_source, list, false, nullptr, tenSoft), Invoices);
        },
        [&] { tenSoftDirect(db, tenSoftDirectOptions); });
}

} // namespace

int main(int argc, char **argv)
{
    return runInvoiceBench(argc, argv);
}
