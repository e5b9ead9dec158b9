/*
 * Turns the invoice list into one of three posting files: fixed-width lines, tagged text records
 * or XML. Each export walks the list with walkInvoices, reads the current row through Source and
 * adds its text to a buffer in memory. The fixed-width form writes one line per invoice from the
 * invoice totals, the other two write one record per VAT group. The file is written after the walk
 * has ended, so an ExportError on the way, a stop by the user included, leaves an earlier file as
 * it was. The returned number counts invoices, not records.
 */
#include "exchange/accounting/kontirexport.h"

#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "foundation/text/codepage.h"

#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;
using namespace Accounting;

namespace Kontir {

// Types 0 and 1 differ in the debit account alone; any number other than 0, 1 and 2, a negative
// one too, gets the last pair, 311 and 911.
PostingDefaults postingDefaults(int postingType)
{
    switch (postingType) {
    case 0:
        return {u"381"_s, u"311"_s, u"Számlakiegyenlítés"_s};
    case 1:
        return {u"384"_s, u"311"_s, u"Számlakiegyenlítés"_s};
    case 2:
        return {u"311"_s, u"913"_s, u"Számlázott termék/szolgáltatás"_s};
    default:
        return {u"311"_s, u"911"_s, u"Számlázott termék/szolgáltatás"_s};
    }
}

namespace {

QString dosDate(const QDate &date)
{
    // An invalid date gives an empty text, which fitLeft in exportDos then fills to eight spaces,
    // so the columns after it stay in place.
    return date.isValid() ? date.toString(u"yyyyMMdd"_s) : QString();
}

// A number of the DOS line: left-aligned in its width; one that does not fit is refused.
QString dosNumber(const QString &text, int width, const QString &what)
{
    if (text.size() > width)
        throw ExportError(u"ExportFieldTooLongMessage"_s, {what, text, QString::number(width)});
    return text.leftJustified(width, u' ');
}

} // namespace

// Every line has 229 characters before its line end, since the pieces are cut or padded to fixed
// widths and both currency branches add 24. Fields are told apart by position alone, so a width
// changed here moves everything behind it.
int exportDos(Source &source, DataSet &list, bool onlySelected, Progress *progress,
              const QString &fileName, const Options &options)
{
    QString text;
    const QString dec = options.programDecimal;
    const int count = walkInvoices(list, onlySelected, progress, [&] {
        const Invoice inv = source.invoice(list);
        // converted() throws for a foreign invoice whose forint factor is 0 or less, which ends
        // the whole export; a forint invoice does not reach the call. When it answers true, net
        // and vat below are in forints.
        const bool converted = !inv.forint && inv.converted();
        const double net = converted ? inv.inForint(inv.net) : inv.net;
        const double vat = converted ? inv.inForint(inv.vat) : inv.vat;
        QString line;
        line += inv.inCash ? u"K"_s : u"F"_s;
        line += fitLeft(options.debit.trimmed(), 10);
        line += fitLeft(options.credit.trimmed(), 10);
        line += u"K"_s;
        line += fitLeft(options.vatAccount.trimmed(), 10);
        line += fitLeft(dosDate(inv.fulfilled), 8);
        line += fitLeft(dosDate(inv.deadline), 8);
        line += fitLeft(inv.fullNumber, 14);
        line += QString(35, u' ');
        line += fitLeft(options.note.trimmed(), 15);
        line += fitLeft(oneLine(inv.customerName), 25);
        const QString pattern = converted ? u"0.##"_s : u"0"_s;
        // The parts are rounded before they are added, so that the gross equals the net and VAT
        // printed beside it. With 100.4 and 27.4 rounded to whole numbers the line shows 100, 27
        // and 127, while rounding the sum would give 128.
        const double gross =
            converted ? roundTo(net, 2) + roundTo(vat, 2) : roundTo(net, 0) + roundTo(vat, 0);
        line += dosNumber(patternNumber(pattern, gross, dec), 14, u"brutto"_s);
        line +=
            dosNumber(patternNumber(u"0.##"_s, source.data().GetUsedTaxByInvoiceID(inv.id), dec), 5,
                      u"afa"_s);
        line += dosNumber(patternNumber(pattern, net, dec), 14, u"netto"_s);
        line += dosNumber(patternNumber(pattern, vat, dec), 14, u"afa"_s);
        line += QString(18, u' ');
        line += fitLeft(inv.currencyCode, 3);
        if (converted) {
            // The rate is the reciprocal of currencyFactor: a factor of 0.0025 is written as 400.
            // The amount after it comes from inv.net and inv.vat, the values before conversion.
            line += dosNumber(patternNumber(u"0.###"_s, 1 / inv.currencyFactor, dec), 10,
                              u"arfolyam"_s);
            line += dosNumber(patternNumber(u"0.##"_s, inv.net + inv.vat, dec), 14, u"deviza"_s);
        } else {
            line += QString(24, u' ');
        }
        text += line + u"\r\n"_s;
    });
    writeFile(fileName, CodePage::toWin1250(text));
    return count;
}

namespace {

QString tag(const QString &name)
{
    return name.leftJustified(17, u' ');
}
QString filled(const QString &text, int n)
{
    // Line breaks go first: a field is one line of the file, and a break inside a value would
    // split it.
    return fitLeft(oneLine(text), n);
}
QString winDate(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyy.MM.dd"_s) : QString();
}
QString decimalsPattern(int decimals)
{
    return decimals > 0 ? u"0."_s + QString(decimals, u'0') : u"0"_s;
}

} // namespace

// An invoice with two VAT groups gives two records that share its dates, number and partner and
// differ in rate and amounts. An invoice without groups gives no record but is still counted.
int exportWin(Source &source, DataSet &list, bool onlySelected, Progress *progress,
              const QString &fileName, const Options &options)
{
    QStringList lines{u"^programname  Kontir 2000 Win32"_s,
                      u"^version      2.0"_s,
                      u"^codepage     W"_s,
                      u"^date         "_s + options.now.date().toString(options.shortDateFormat),
                      u"^time         "_s + options.now.time().toString(u"hh:mm"_s),
                      u"^firmname     "_s + options.companyName.left(30).trimmed(),
                      u"^user         "_s + options.userName.left(30).trimmed()};
    TDataForm &data = source.data();
    const int count = walkInvoices(list, onlySelected, progress, [&] {
        const Invoice inv = source.invoice(list);
        const QList<VatGroup> groups = source.vatGroups(inv);
        const int decimals = invoiceTotalDecimals(data.DataBase, inv.bookId, inv.currencyId);
        const auto amount = [&](double value) {
            return patternNumber(decimalsPattern(decimals), value);
        };
        // The partner text has 189 characters: eight padded fields, 182 together, with seven
        // spaces between them. It is built once per invoice and repeated in its records.
        const QString partner = filled(inv.customerName, 30) + u' ' + filled(inv.taxNumber, 20) +
                                u' ' + filled(inv.bankAccount, 24) + u' ' +
                                filled(inv.postcode, 8) + u' ' + filled(inv.town, 30) + u' ' +
                                filled(inv.joinedStreet(), 30) + u' ' + filled(inv.country, 20) +
                                u' ' + filled(inv.euTaxNumber, 20);
        const bool converted = inv.converted();
        for (const VatGroup &group : groups) {
            lines << u"^startrecord"_s << u"^type  "_s + (inv.inCash ? u"1"_s : u"3"_s)
                  << tag(u"^field S05"_s) + inv.issued.toString(u"MM"_s)
                  << tag(u"^field S10"_s) + inv.issued.toString(u"dd"_s)
                  << tag(u"^field S20"_s) + u"K"_s << tag(u"^field S25"_s) + options.debit.trimmed()
                  << tag(u"^field S27"_s) + options.credit.trimmed()
                  << tag(u"^field S30"_s) + options.vatAccount.trimmed()
                  << tag(u"^field afadat"_s) + winDate(inv.fulfilled)
                  << tag(u"^field S35"_s) + filled(inv.fullNumber, 14);
            if (inv.inCash)
                lines << tag(u"^field pbiz"_s) +
                             filled(data.GetLastIncomingCertNumberForInvoice(inv.id), 14)
                      << tag(u"^field S40"_s) + filled(inv.fullNumber, 14);
            // S60 adds the rounded net and VAT, so it agrees with S65 and S70 to the last digit:
            // with no decimals, 100.4 and 27.4 give 127.
            lines << tag(u"^field S75"_s) + filled(inv.customerName, 30)
                  << tag(u"^field S45"_s) + options.note.trimmed()
                  << tag(u"^field S60"_s) +
                         amount(roundTo(group.net, decimals) + roundTo(group.vat, decimals))
                  << tag(u"^field S55"_s) + QString::number(int(group.rate))
                  << tag(u"^field S65"_s) + amount(group.net)
                  << tag(u"^field S70"_s) + amount(group.vat) << tag(u"^field S75"_s) + partner;
            if (!inv.inCash)
                lines << tag(u"^field S85"_s) + winDate(inv.deadline);
            // The amounts above are in forints in this case, so the record adds the currency, the
            // rate and the gross before conversion. The rate is not held to three decimals as in
            // exportDos.
            if (converted)
                lines << tag(u"^field devtip"_s) + inv.currencyCode
                      << tag(u"^field arfolyam"_s) + plainNumber(1 / inv.currencyFactor)
                      << tag(u"^field devertek"_s) + amount(group.currencyNet + group.currencyVat);
            lines << u"^endrecord"_s << QString();
        }
    });
    writeFile(fileName, CodePage::toWin1250(lines.join(u"\r\n"_s) + u"\r\n"_s));
    return count;
}

namespace {

// A text value of the XML file: on one line, cut to n characters; the writer escapes it.
QString xmlValue(const QString &text, int n = -1)
{
    // The cut counts characters of the raw text, before the writer escapes it, so an "&" counts as
    // one and an escape is never split. A negative n means no cut.
    const QString value = oneLine(text);
    return n < 0 ? value : value.left(n);
}
QString isoDate(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyy-MM-dd"_s) : QString();
}

// Empty values get their element too, so the block has the same shape for each partner. The two
// end calls close cim and partneradat; the caller's element is left open.
void partnerBlock(QXmlStreamWriter &xml, const Invoice &inv, int buildingWidth)
{
    xml.writeStartElement(u"partneradat"_s);
    xml.writeTextElement(u"nev1"_s, xmlValue(inv.customerName, 40));
    xml.writeTextElement(u"adoszam"_s, xmlValue(inv.taxNumber, 20));
    xml.writeTextElement(u"euadoszam"_s, xmlValue(inv.euTaxNumber, 20));
    xml.writeTextElement(u"bankszamlaszam"_s, xmlValue(inv.bankAccount, 40));
    xml.writeStartElement(u"cim"_s);
    xml.writeTextElement(u"orszag"_s, xmlValue(inv.country, 20));
    xml.writeTextElement(u"telepules"_s, xmlValue(inv.town, 30));
    xml.writeTextElement(u"irszam"_s, xmlValue(inv.postcode, 8));
    xml.writeTextElement(u"kozternev"_s, xmlValue(inv.street, 30));
    xml.writeTextElement(u"kozterjell"_s, xmlValue(inv.streetType, 10));
    xml.writeTextElement(u"hazszam"_s, xmlValue(inv.houseNumber, 5));
    xml.writeTextElement(u"epulet"_s, xmlValue(inv.building, buildingWidth));
    xml.writeTextElement(u"lepcsohaz"_s, xmlValue(inv.stairway, 5));
    xml.writeTextElement(u"emelet"_s, xmlValue(inv.floor, 5));
    xml.writeTextElement(u"ajto"_s, xmlValue(inv.door, 5));
    xml.writeEndElement();
    xml.writeEndElement();
}

} // namespace

int exportNet(Source &source, DataSet &list, bool onlySelected, Progress *progress,
              const QString &fileName, const Options &options)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.setAutoFormatting(true);
    // A negative indent makes the writer use tabs, one per level.
    xml.setAutoFormattingIndent(-1);
    // Kept within 0 to 5 and written to the file plus one, so 0 becomes 1 and 9 ends as 6.
    const int type = std::clamp(options.postingType, 0, 5);
    // Holds for type 1 alone. It puts the voucher number in place of the invoice number, moves the
    // posting date to the end of the month and leaves the VAT date empty.
    const bool bankSpecial = options.ownSpecial && type == 1;
    const QString pattern = decimalsPattern(std::clamp(options.rounding, 0, 4));
    const auto amount = [&](double value) {
        return patternNumber(pattern, value, options.programDecimal);
    };
    TDataForm &data = source.data();
    xml.writeStartElement(u"konyveles"_s);
    xml.writeTextElement(u"program"_s, xmlValue(options.programName));
    xml.writeTextElement(u"verzio"_s, xmlValue(options.programVersion));
    xml.writeTextElement(u"feladdatum"_s, isoDate(options.now.date()));
    xml.writeTextElement(u"feladido"_s, options.now.time().toString(u"hh:mm:ss"_s));
    xml.writeTextElement(u"cegnev"_s, xmlValue(options.companyName));
    xml.writeTextElement(u"felhasznalo"_s, xmlValue(options.user.trimmed()));
    const int count = walkInvoices(list, onlySelected, progress, [&] {
        const Invoice inv = source.invoice(list);
        const QList<VatGroup> groups = source.vatGroups(inv);
        const QString voucher = data.GetNewestPayVoucherDataByInvoiceID(inv.id).trimmed().left(14);
        // A foreign invoice whose factor is exactly 1 does not count as foreign here and gets no
        // devizaadat block.
        const bool foreign = inv.currencyFactor != 1 && !inv.forint;
        for (const VatGroup &group : groups) {
            xml.writeStartElement(u"bizonylat"_s);
            xml.writeTextElement(u"bizonylatszam"_s, bankSpecial
                                                         ? xmlValue(voucher)
                                                         : xmlValue(inv.fullNumber.trimmed(), 30));
            // Steps to the first of the month, one month on and one day back, which gives the last
            // day whatever the month's length: 10 April becomes 1 April, 1 May, then 30 April.
            // Without a fulfilment date the issue date is used.
            const QDate bookDate =
                bankSpecial && inv.fulfilled.isValid()
                    ? QDate(inv.fulfilled.year(), inv.fulfilled.month(), 1).addMonths(1).addDays(-1)
                    : inv.issued;
            xml.writeTextElement(u"konyv_dat"_s, isoDate(bookDate));
            xml.writeTextElement(u"teljesites_dat"_s, isoDate(inv.fulfilled));
            xml.writeTextElement(u"esedekesseg_dat"_s, isoDate(inv.deadline));
            // The partner block appears once per bizonylat: here for types 2 to 5, inside
            // kontirozas for 0 and 1, where the building may have 20 characters instead of 5.
            if (type >= 2)
                partnerBlock(xml, inv, 5);
            xml.writeTextElement(u"bizonylat_netto"_s, amount(group.net));
            xml.writeTextElement(u"bizonylat_brutto"_s, amount(group.net + group.vat));
            xml.writeTextElement(u"devizanem"_s, xmlValue(inv.currencyCode.trimmed()));
            xml.writeStartElement(u"kontirozasok"_s);
            xml.writeStartElement(u"kontirozas"_s);
            xml.writeTextElement(u"konyveles_tipusa"_s, QString::number(type + 1));
            if (type <= 1)
                partnerBlock(xml, inv, 20);
            if (type == 1)
                xml.writeTextElement(u"erteknap"_s, isoDate(inv.paidOn));
            // The debit account is written as bank_fokszam for type 1, penztar_fokszam for type 0
            // and tartozik otherwise; the credit account follows as ellenszamla for types 0 and 1
            // and as kovetel for the rest.
            const QString debit = xmlValue(options.netDebit.trimmed(), 10);
            if (type == 1)
                xml.writeTextElement(u"bank_fokszam"_s, debit);
            else if (type == 0)
                xml.writeTextElement(u"penztar_fokszam"_s, debit);
            else {
                xml.writeTextElement(u"tartozik"_s, debit);
                xml.writeTextElement(u"kovetel"_s, xmlValue(options.netCredit.trimmed(), 10));
            }
            if (type <= 1) {
                xml.writeTextElement(u"ellenszamla"_s, xmlValue(options.netCredit.trimmed(), 10));
                xml.writeTextElement(u"ellenszamla_jellege"_s, u"K"_s);
            } else {
                xml.writeTextElement(u"afaszamla_jellege"_s, u"K"_s);
            }
            if (type != 1)
                xml.writeTextElement(u"afafokszam"_s,
                                     xmlValue(options.netVatAccount.trimmed(), 10));
            xml.writeTextElement(u"afateljdat"_s, bankSpecial ? QString() : isoDate(inv.fulfilled));
            if (type == 0)
                xml.writeTextElement(
                    u"penztarbizszam"_s,
                    xmlValue(data.GetLastIncomingCertNumberForInvoice(inv.id).trimmed(), 14));
            // With ownSpecial the voucher number already stands in bizonylatszam, so this element
            // is left empty rather than omitted.
            if (type == 1)
                xml.writeTextElement(u"penztarbizszam"_s,
                                     options.ownSpecial ? QString() : xmlValue(voucher));
            if (type <= 1)
                xml.writeTextElement(u"hiv_bizszam"_s, xmlValue(inv.fullNumber.trimmed(), 30));
            xml.writeTextElement(u"megjegyzes"_s, xmlValue(options.netNote.trimmed(), 30));
            xml.writeTextElement(u"brutto"_s, amount(group.net + group.vat));
            xml.writeTextElement(u"afaszazalek"_s, plainNumber(group.rate));
            xml.writeTextElement(u"afanev"_s, xmlValue(data.GetAfaNevByAzo(group.vatKeyId)));
            xml.writeTextElement(u"netto"_s, amount(group.net));
            xml.writeTextElement(u"afaertek"_s, amount(group.vat));
            if (foreign) {
                xml.writeStartElement(u"devizaadat"_s);
                if (options.bankData) {
                    xml.writeTextElement(u"bankkod"_s, u"MNB"_s);
                    xml.writeTextElement(u"banknev"_s, u"Magyar Nemzeti Bank"_s);
                }
                xml.writeTextElement(u"deviza"_s, xmlValue(inv.currencyCode));
                if (options.bankData)
                    xml.writeTextElement(u"arfolyamtipus"_s, u"K"_s);
                xml.writeTextElement(u"arfolyam"_s, plainNumber(1 / inv.currencyFactor));
                xml.writeTextElement(u"devizaertek"_s,
                                     amount(group.currencyNet + group.currencyVat));
                xml.writeTextElement(u"devizanetto"_s, amount(group.currencyNet));
                xml.writeTextElement(u"devizaafa"_s, amount(group.currencyVat));
                xml.writeEndElement();
            }
            if (options.collectiveCodeOn)
                xml.writeTextElement(u"afagyujtokod"_s, options.collectiveCode.trimmed().left(2));
            xml.writeEndElement();
            xml.writeEndElement();
            xml.writeEndElement();
        }
    });
    xml.writeEndElement();
    if (xml.hasError())
        throw ExportError(u"ExportFileErrorMessage"_s, {fileName, QString()});
    // The declaration is put in by hand because the writer was started without one; trimming
    // leaves a single line break between it and the root element.
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body.trimmed() + "\n";
    text.replace("\n", "\r\n");
    writeFile(fileName, text);
    return count;
}

} // namespace Kontir
