/*
 * Writes invoices for posting in one of two forms: a dBASE table with one record per invoice, or a
 * semicolon-separated Windows-1250 text with a head line per invoice followed by its item lines.
 * For the table, tableFields declares the columns and fillRecord sets them by name, so a change in
 * one has to be matched in the other. A record has room for four VAT groups, and an invoice with
 * more is reported as rejected instead of being written. Both exports build their content in
 * memory and write the file last, so a walk that throws leaves the target untouched. The table and
 * the text have separate VAT code lists, which differ for zero and for unlisted rates.
 */
#include "exchange/accounting/rlb60export.h"

#include "data/datamodule/tdataform.h"
#include "exchange/accounting/dbfwriter.h"
#include "foundation/numbers/rounding.h"
#include "foundation/text/codepage.h"
#include "printing/engine/printformatters.h"

using namespace Qt::StringLiterals;
using namespace Accounting;

namespace Rlb60 {

// The rate is cut to a whole number first, so 5.5 counts as 5 and gives 3. A rate that is not
// listed gives 11, and 27 gets its code this way.
int tableVatCode(double rate)
{
    switch (int(rate)) {
    case 0:
        return 4;
    case 5:
        return 3;
    case 15:
        return 2;
    case 18:
        return 10;
    case 20:
        return 9;
    case 25:
        return 1;
    default:
        return 11;
    }
}

// Looks for known words in the lower-cased name. The tests are not exclusive and a later match
// replaces an earlier one, so their order matters: "Csoportos átutalás" first gets 1 for
// "átutalás" and ends with 8 for "csoportos". A name without a known word keeps 1.
QString payModeCode(const QString &payModeName)
{
    const QString name = payModeName.toLower();
    const auto has = [&](std::initializer_list<const char16_t *> words) {
        for (const char16_t *word : words)
            if (name.contains(QString::fromUtf16(word)))
                return true;
        return false;
    };
    QString code = u"1"_s;
    if (has({u"átutalás", u"utalás"}))
        code = u"1"_s;
    if (has({u"készpénz", u"kp"}))
        code = u"2"_s;
    if (has({u"csekk"}))
        code = u"3"_s;
    if (has({u"inkasszó"}))
        code = u"4"_s;
    if (has({u"utánvét"}))
        code = u"5"_s;
    if (has({u"kompenzálás"}))
        code = u"6"_s;
    if (has({u"bankkártya", u"kártya", u"kártyás"}))
        code = u"7"_s;
    if (has({u"csoportos", u"fizetési", u"megbízás", u"csop.fiz.megb"}))
        code = u"8"_s;
    return code;
}

// At rate zero the name decides, and the exemption words are tried before "0%": "0% TAM" gives 4,
// a plain "0%" gives 5 and another name 0. Other rates are cut to a whole number, and an unlisted
// one gives 0, where the table's code would be 11.
QString textVatCode(double rate, const QString &vatName)
{
    if (rate == 0) {
        const QString name = vatName.toUpper();
        for (const QString &word :
             {u"MENTES"_s, u"AAM"_s, u"TAM"_s, u"KBAET"_s, u"KBAUK"_s, u"EAM"_s, u"NAM"_s})
            if (name.contains(word))
                return u"4"_s;
        return name.contains(u"0%"_s) ? u"5"_s : u"0"_s;
    }
    switch (int(rate)) {
    case 5:
        return u"3"_s;
    case 12:
        return u"6"_s;
    case 15:
        return u"2"_s;
    case 18:
        return u"10"_s;
    case 20:
        return u"9"_s;
    case 25:
        return u"1"_s;
    case 27:
        return u"11"_s;
    default:
        return u"0"_s;
    }
}

namespace {

using Def = DbfTable::FieldDef;
using T = DbfTable::Type;

// Declares 30 fields for Single and 55 for the two double layouts. Those two share the same
// structure; fillRecord tells them apart by setting the currency fields for DoubleWithCurrency
// alone.
QList<Def> tableFields(Layout layout)
{
    const bool single = layout == Layout::Single;
    QList<Def> fields{{u"KONYVEL"_s, T::Logical, 1},
                      {u"KELT"_s, T::Date, 8},
                      {u"DATUM"_s, T::Date, 8},
                      {u"FIZHAT"_s, T::Date, 8},
                      {u"BIZSZAM"_s, T::Character, 15},
                      {u"PARTKOD"_s, T::Numeric, 11},
                      {u"CEGNEV"_s, T::Character, single ? 25 : 20},
                      {u"IRSZAM"_s, T::Character, 6},
                      {u"VAROS"_s, T::Character, 30},
                      {u"CIM"_s, T::Character, 50},
                      {u"SZOVEG"_s, T::Character, 25},
                      {u"FIZMOD"_s, T::Numeric, 6},
                      {u"PENZKOD"_s, T::Character, 1}};
    // Four numbered sets of VAT fields, AFAKOD1 to AFAKOD4 and so on. The limit in exportTable has
    // to stay equal to this count.
    for (int g = 1; g <= 4; ++g) {
        const QString n = QString::number(g);
        fields.append({u"AFAKOD"_s + n, T::Numeric, 6});
        fields.append({u"NETTO"_s + n, T::Float, 20, 2});
        fields.append({u"AFA"_s + n, T::Float, 20, 2});
        if (!single) {
            fields.append({u"ONYILT"_s + n, T::Logical, 1});
            fields.append({u"ONYILSZ"_s + n, T::Logical, 1});
        }
    }
    fields.append({{u"KIEGY"_s, T::Logical, 1},
                   {u"KIEGYBIZ"_s, T::Character, 15},
                   {u"KIEGYDAT"_s, T::Date, 8},
                   {u"AFADAT"_s, T::Date, 8},
                   {u"ADOSZAM"_s, T::Character, 13}});
    if (single)
        return fields;
    fields.append({{u"KADOSZAM"_s, T::Character, 15}, {u"OKOD"_s, T::Character, 2}});
    for (int g = 1; g <= 4; ++g) {
        fields.append({u"DNETTO"_s + QString::number(g), T::Float, 20, 2});
        fields.append({u"DAFA"_s + QString::number(g), T::Float, 20, 2});
    }
    fields.append({{u"DEVNEM"_s, T::Character, 3},
                   {u"ARFOLYAM"_s, T::Float, 20, 4},
                   {u"EBIZSZAM"_s, T::Character, 30},
                   {u"EKELT"_s, T::Date, 8},
                   {u"ETELJ"_s, T::Date, 8},
                   {u"ENETTO"_s, T::Float, 20, 2},
                   {u"EAFA"_s, T::Float, 20, 2}});
    return fields;
}

// Describes a left-out invoice by its number, issue date and customer, with the captions and the
// date format taken from the options.
QString rejectionLine(const Invoice &inv, const Options &options)
{
    return inv.fullNumber + u"  -  "_s + options.issuedCaption + u": "_s +
           inv.issued.toString(options.dateFormat) + u",  "_s + options.customerCaption + u": "_s +
           oneLine(inv.customerName) + u"  "_s + inv.postcode + u" "_s + inv.town + u", "_s +
           inv.street;
}

// Fills the record that table.append() has just started. It expects at most four groups, since a
// fifth would address fields such as AFAKOD5 that tableFields does not declare.
void fillRecord(Source &source, DbfTable &table, const Invoice &inv, const QList<VatGroup> &groups,
                Layout layout, const Options &options)
{
    const bool single = layout == Layout::Single;
    // This date goes to both DATUM and AFADAT, so with paymentDatePrior a paid invoice of the
    // Single layout has its payment date in both.
    QDate date = inv.fulfilled;
    if (single && options.paymentDatePrior && inv.paid)
        date = inv.paidOn;
    table.set(u"KONYVEL"_s, false);
    table.set(u"KELT"_s, inv.issued);
    table.set(u"DATUM"_s, date);
    table.set(u"FIZHAT"_s, inv.deadline);
    table.set(u"BIZSZAM"_s, inv.fullNumber);
    table.set(u"PARTKOD"_s, inv.customerId);
    table.set(u"CEGNEV"_s, inv.customerName);
    table.set(u"IRSZAM"_s, inv.postcode);
    table.set(u"VAROS"_s, inv.town);
    table.set(u"CIM"_s, inv.joinedStreet());
    table.set(u"SZOVEG"_s, u"Értékesítés árbevétele"_s);
    // FIZMOD and PENZKOD follow the same flag: 1 with "P" for cash, 2 with "B" for anything else.
    table.set(u"FIZMOD"_s, inv.inCash ? 1 : 2);
    table.set(u"PENZKOD"_s, inv.inCash ? u"P"_s : u"B"_s);
    // The product flags need a double layout, the option and a customer with an EU tax number;
    // otherwise the product type is not even looked up.
    const bool ecList = !single && options.ecSalesList && !inv.euTaxNumber.trimmed().isEmpty();
    const bool convertedInvoice = inv.converted();
    for (int g = 0; g < groups.size(); ++g) {
        const VatGroup &group = groups[g];
        const QString n = QString::number(g + 1);
        table.set(u"AFAKOD"_s + n, tableVatCode(group.rate));
        table.set(u"NETTO"_s + n, double(KvRound(group.net)));
        // A group of rate zero gets 0 as its VAT whatever sum it carries; DAFA below follows the
        // same rule.
        table.set(u"AFA"_s + n, group.rate == 0 ? 0.0 : double(KvRound(group.vat)));
        if (ecList) {
            const int type = source.productType(inv.id, group.vatKeyId);
            if (type == 1)
                table.set(u"ONYILT"_s + n, true);
            if (type == 2)
                table.set(u"ONYILSZ"_s + n, true);
        }
        // An invoice that was not converted has no separate currency sums, so zeros are written
        // for it.
        if (layout == Layout::DoubleWithCurrency) {
            table.set(u"DNETTO"_s + n, convertedInvoice ? roundTo(group.currencyNet, 2) : 0.0);
            table.set(u"DAFA"_s + n,
                      convertedInvoice && group.rate != 0 ? roundTo(group.currencyVat, 2) : 0.0);
        }
    }
    table.set(u"KIEGY"_s, inv.paid);
    // The payment date and the voucher are set only for a paid invoice.
    if (inv.paid) {
        table.set(u"KIEGYDAT"_s, inv.paidOn);
        table.set(u"KIEGYBIZ"_s, source.data().GetNewestPayVoucherDataByInvoiceID(inv.id));
    }
    // With cash accounting no VAT date is set for the record.
    if (!options.cashAccounting)
        table.set(u"AFADAT"_s, date);
    table.set(u"ADOSZAM"_s, FormatAdoszam(true, inv.taxNumber));
    if (layout == Layout::DoubleWithCurrency) {
        table.set(u"KADOSZAM"_s, inv.euTaxNumber);
        if (options.countryCode)
            table.set(u"OKOD"_s, inv.countryCode);
        table.set(u"DEVNEM"_s, inv.currencyCode);
        // Must precede the division in the next step. The rate is the reciprocal of the factor:
        // 0.0025 gives 400.
        inv.requireCurrencyFactor();
        table.set(u"ARFOLYAM"_s, roundTo(1 / inv.currencyFactor, 4));
    }
}

} // namespace

Result exportTable(Source &source, DataSet &list, bool onlySelected, Progress *progress,
                   const QString &fileName, Layout layout, const Options &options)
{
    const QString decimal = options.decimalSeparator == 1   ? u"."_s
                            : options.decimalSeparator == 2 ? u","_s
                                                            : options.programDecimal;
    DbfTable table(tableFields(layout), decimal, options.today);
    Result result;
    // One value that is too wide ends the whole export, not just its invoice. The error is passed
    // on as an ExportError with the field and the text, before any file is written.
    try {
        result.count = walkInvoices(list, onlySelected, progress, [&] {
            const Invoice inv = source.invoice(list);
            const QList<VatGroup> groups = source.vatGroups(inv);
            // The return leaves only the callback, so the walk goes on with the next invoice. It
            // stands before append() so that a rejected invoice leaves no empty record.
            if (groups.size() > 4) {
                result.rejected.append(rejectionLine(inv, options));
                return;
            }
            table.append();
            fillRecord(source, table, inv, groups, layout, options);
        });
    } catch (const DbfValueTooWide &wide) {
        throw ExportError(u"ExportFieldTooLongMessage"_s, {wide.field, wide.text, QString()});
    }
    // Taken from the table again, because rejected invoices add no record and must not be counted
    // as written.
    result.count = table.recordCount();
    writeFile(fileName, table.bytes());
    return result;
}

namespace {

// Carriage returns and line feeds removed, trimmed, the first n characters.
QString cut(const QString &text, int n)
{
    // Line breaks go before the cut, so they do not use up any of the n characters.
    QString clean = text;
    clean.remove(u'\r');
    clean.remove(u'\n');
    return clean.trimmed().left(n);
}
// An empty value stays without quotes, unlike with inQuotes. A quote inside is doubled: Kis "A" Bt
// becomes "Kis ""A"" Bt".
QString quoted(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString doubled = text;
    doubled.replace(u"\""_s, u"\"\""_s);
    return u'"' + doubled + u'"';
}
// Always in quotes, an empty value too; a quote inside is doubled so that it cannot end the
// value early.
QString inQuotes(const QString &text)
{
    QString doubled = text;
    doubled.replace(u"\""_s, u"\"\""_s);
    return u'"' + doubled + u'"';
}
// An invalid date gives an empty text, which inQuotes turns into a pair of quotes.
QString fileDate(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyy.MM.dd"_s) : QString();
}

// Indexed by the accounting type, 0 to 4, like ItemJournal; both need an entry for each type.
const char16_t *const HeadJournal[] = {u"PF", u"BF", u"VF", u"SF", u"XF"};
const char16_t *const ItemJournal[] = {u"PT", u"BT", u"VT", u"ST", u"XT"};

} // namespace

// Head and item lines share the same 21 columns, or 22 with the version field, but use them for
// different values. The empty strings in both lists therefore hold places and cannot be dropped.
Result exportText(Source &source, DataSet &list, bool onlySelected, Progress *progress,
                  const QString &fileName, const Options &options)
{
    // The type indexes the two journal arrays, so a value outside 0 to 4 is pulled back to the
    // nearest end.
    const int type = std::clamp(options.accountingType, 0, 4);
    // Types 0 and 1 put "K" beside the net and VAT accounts and "T" beside the gross one, type 4
    // swaps them, and types 2 and 3 leave the sides empty.
    const QString netSide = type <= 1 ? u"\"K\""_s : type == 4 ? u"\"T\""_s : QString();
    const QString grossSide = type <= 1 ? u"\"T\""_s : type == 4 ? u"\"K\""_s : QString();
    QStringList lines;
    QStringList names{u"NAPLO"_s,     u"KELTAKOD"_s, u"TELJBEVSOR"_s, u"AFADNETTO"_s, u"FHATAFA"_s,
                      u"TAFADAT"_s,   u"FMODBRT"_s,  u"BIZNETTOD"_s,  u"MSZAFAD"_s,   u"PNEVBRTD"_s,
                      u"PIRSZNFOK"_s, u"PVARNTK"_s,  u"PCIMAFOK"_s,   u"ADOSZATK"_s,  u"MEGJBFOK"_s,
                      u"DNEMBTK"_s,   u"ARFOLYAM"_s, u"KADOMSZ"_s,    u"EVAONYT"_s,   u"OKODONYS"_s,
                      u"KIEGYBIZ"_s};
    // The version column is named here, filled in the first head line only and left empty in later
    // lines, which still need it to keep their columns in place.
    if (options.versionField)
        names.prepend(u"VERZIO"_s);
    for (QString &name : names)
        name = u'"' + name + u'"';
    lines.append(names.join(u';'));
    bool firstHead = true;
    Result result;
    TDataForm &data = source.data();
    result.count = walkInvoices(list, onlySelected, progress, [&] {
        const Invoice inv = source.invoice(list);
        const int taxPayerType = data.GetCustomerTaxPayerType(inv.customerId);
        QStringList head;
        if (options.versionField)
            head.append(firstHead ? inQuotes(options.version.trimmed()) : QString());
        firstHead = false;
        TPaymentData payMode;
        data.GetPaymentDataByID(inv.payModeId, payMode);
        // Only an invoice in another currency writes a rate, and that is where the factor is
        // divided by.
        if (!inv.forint)
            inv.requireCurrencyFactor();
        head << u'"' + QString::fromUtf16(HeadJournal[type]) + u'"'
             << inQuotes(fileDate(inv.issued)) << inQuotes(fileDate(inv.fulfilled))
             << (options.cashAccounting ? QString() : inQuotes(fileDate(inv.fulfilled)))
             << inQuotes(fileDate(inv.deadline)) << QString() << payModeCode(payMode.Name)
             << inQuotes(cut(inv.fullNumber, 30)) << QString() << quoted(cut(inv.customerName, 60))
             << inQuotes(cut(inv.postcode, 10)) << quoted(cut(inv.town, 25))
             << quoted(cut(inv.joinedStreet(), 30)) << inQuotes(cut(inv.taxNumber, 13))
             << quoted(cut(inv.note, 40)) << (inv.forint ? QString() : inQuotes(inv.currencyCode))
             << (inv.forint ? QString() : plainNumber(roundTo(1 / inv.currencyFactor, 4)))
             << inQuotes(cut(inv.euTaxNumber, 15)) << QString()
             << (options.countryCode && taxPayerType != 1 ? inQuotes(inv.countryCode) : QString())
             << QString();
        lines.append(head.join(u';'));
        const bool euCustomer = !inv.euTaxNumber.trimmed().isEmpty();
        for (const Item &item : source.items(inv.id)) {
            // A fee that is already in the price must not be added again, so it counts as zero
            // then.
            const double feeNet = inv.feeInPrice ? 0 : item.feeNet();
            const double feeVat = inv.feeInPrice ? 0 : item.feeVat();
            // The currency amounts stay zero for a forint invoice and are written as such.
            double net = 0, vat = 0, currencyNet = 0, currencyVat = 0;
            if (inv.forint) {
                net = roundTo(item.net() + feeNet, 0);
                vat = roundTo(item.vat() + feeVat, 0);
            } else {
                inv.converted();
                // The currency amounts are rounded first and the forint amounts are made from the
                // rounded ones, so the two pairs on the line belong together: a net of 1.23456
                // enters the conversion as 1.2346.
                currencyNet = roundTo(item.net() + feeNet, 4);
                currencyVat = roundTo(item.vat() + feeVat, 2);
                net = roundTo(inv.inForint(currencyNet), 0);
                vat = roundTo(inv.inForint(currencyVat), 0);
            }
            // Type 0 leaves both product flags of the line empty.
            const int productType = euCustomer ? source.productType(inv.id, item.vatKeyId) : 0;
            QStringList line;
            if (options.versionField)
                line.append(QString());
            // The gross is the sum of the net and VAT already rounded, so the three amounts of a
            // line agree: 1000 and 270 give 1270.
            line << u'"' + QString::fromUtf16(ItemJournal[type]) + u'"'
                 << textVatCode(source.vatRate(item.vatKeyId), source.vatName(item.vatKeyId))
                 << (taxPayerType == 1 ? u"7"_s : QString()) << plainNumber(net) << plainNumber(vat)
                 << QString() << plainNumber(roundTo(net + vat, 0)) << plainNumber(currencyNet)
                 << plainNumber(currencyVat) << QString() << options.credit.trimmed() << netSide
                 << options.vatAccount.trimmed() << netSide << options.debit.trimmed() << grossSide
                 << QString() << quoted(cut(item.note, 40))
                 << (productType == 1 ? u"\"T\""_s : QString())
                 << (productType == 2 ? u"\"T\""_s : QString()) << QString();
            lines.append(line.join(u';'));
        }
    });
    // The line of names is there even when no invoice was walked, so the file is never empty.
    writeFile(fileName, CodePage::toWin1250(lines.join(u"\r\n"_s) + u"\r\n"_s));
    return result;
}

} // namespace Rlb60
