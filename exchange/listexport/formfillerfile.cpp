/*
 * Builds the XML import file for the cash-paid invoices of a period and writes it to disk. The
 * invoice rows are read from the database first and turned into plain text values; then the XML
 * goes into a string, the declarant's fields ahead of the pages of invoices. The digest and the
 * page count are only known once that string is complete, so single marker characters hold their
 * places until the end. The order of the last steps matters: line ends are settled, the digest is
 * taken over the text with the placeholders in it, and only then are both values filled in and the
 * text encoded.
 */
#include "exchange/listexport/formfillerfile.h"

#include "data/datamodule/masterdatarecords.h"
#include "data/datamodule/tdataform.h"
#include "data/lists/listdatasets.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/rounding.h"
#include "foundation/shared/mainparams.h"
#include "foundation/text/addressjoin.h"
#include "foundation/text/codepage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

const QString FormNamespace = u"http://www.apeh.hu/abev/nyomtatvanyok/2005/01"_s;
// Stand-ins for the two placeholders while the writer runs; texts never carry them.
const QChar HashMark(0xE000);
const QChar PageMark(0xE001);

// A field's value on one line: line breaks and other control characters as blanks.
QString clean(const QString &text)
{
    // The two marker characters are taken out of the data, since every occurrence left in the
    // finished text is later swapped for a placeholder. A CR LF pair is replaced before the single
    // characters, so it becomes one blank and not two.
    QString result = text.trimmed();
    result.remove(HashMark).remove(PageMark);
    result.replace(u"\r\n"_s, u" "_s);
    for (QChar &c : result)
        if (c.unicode() < 0x20)
            c = u' ';
    return result;
}

QString compactDate(const QDate &date)
{
    return date.toString(u"yyyyMMdd"_s);
}

// Pads with leading zeros, so 7 at width 3 gives "007". A number wider than the width is not cut.
QString fixed(int number, int width)
{
    return QString::number(number).rightJustified(width, u'0');
}

// Gives nine values, and their order is a contract: build derives field numbers from the index in
// this list. Adding or moving an entry would shift values into other fields of the form.
QStringList parts(const FormFillerFile::Address &a)
{
    return {a.zip,      a.town,      a.streetName, a.streetType, a.houseNumber,
            a.building, a.staircase, a.floor,      a.door};
}

// Type 1 gives SZN and type 4 gives MN; any other value, 0 included, falls to NOR.
QString kindCode(int szamlatip)
{
    return szamlatip == 1 ? u"SZN"_s : szamlatip == 4 ? u"MN"_s : u"NOR"_s;
}

// One invoice ready for the form, with its amount already formatted as text. The original stays a
// null string unless the kind is SZN or MN, and build uses that to leave the field out.
struct FormInvoice
{
    QDate issued;
    QString number, kind, original, customer, address, currency, gross;
};

// The positions of the invoices' statement's columns, found once by name.
struct FormColumns
{
    // The names must match the column names and aliases of the statement in invoices. Looking them
    // up once spares a search by name for each value of each row.
    explicit FormColumns(const Cursor &row)
        : issued(row.indexOf(u"ROGZDAT"_s))
        , prefix(row.indexOf(u"ELOTAG"_s))
        , serial(row.indexOf(u"SORSZAM"_s))
        , suffix(row.indexOf(u"UTOTAG"_s))
        , currency(row.indexOf(u"VALUTAID"_s))
        , book(row.indexOf(u"INVOICEBOOKID"_s))
        , customer(row.indexOf(u"VEVONEV"_s))
        , zip(row.indexOf(u"VEVOIRSZ"_s))
        , town(row.indexOf(u"VEVOVAROS"_s))
        , street(row.indexOf(u"VEVOCIM"_s))
        , streetType(row.indexOf(u"CUSTOMER_ADDRESSTYPE"_s))
        , houseNumber(row.indexOf(u"CUSTOMER_HOUSENR"_s))
        , lot(row.indexOf(u"CUSTOMER_LOTNUMBER"_s))
        , district(row.indexOf(u"CUSTOMER_DISTRICT"_s))
        , building(row.indexOf(u"CUSTOMER_BUILDING"_s))
        , stairway(row.indexOf(u"CUSTOMER_STAIRWAYNR"_s))
        , floor(row.indexOf(u"CUSTOMER_FLOOR"_s))
        , door(row.indexOf(u"CUSTOMER_DOORNR"_s))
        , kind(row.indexOf(u"SZAMLATIP"_s))
        , original(row.indexOf(u"RENDELESSZAM"_s))
        , feeFunction(row.indexOf(u"ENVFEEFUNCTION"_s))
        , feeInPrice(row.indexOf(u"ENVFEEINPRODUCTPRICE"_s))
        , net(row.indexOf(u"SUMNETTO"_s))
        , tax(row.indexOf(u"SUMTAX"_s))
        , feeNet(row.indexOf(u"ENVFEESUMNETTO"_s))
        , feeTax(row.indexOf(u"ENVFEESUMTAX"_s))
    {}
    int issued, prefix, serial, suffix, currency, book, customer, zip, town, street, streetType,
        houseNumber, lot, district, building, stairway, floor, door, kind, original, feeFunction,
        feeInPrice, net, tax, feeNet, feeTax;
};

// The gross of one invoice as the form wants it: whole forints for a forint invoice, two
// decimals for any other currency (also when its VAT is 0).
// totalRound: the decimals of the totals by invoice book, filled as books are met.
QString grossText(TDataForm &data, const Cursor &row, const FormColumns &at,
                  const QString &currency, QHash<int, quint8> &totalRound)
{
    const auto col = [&row](int position) { return row.value(position); };
    const int book = col(at.book).toInt();
    // The rounding method is looked up once per invoice book; later invoices of the same book take
    // the digits from the hash.
    if (!totalRound.contains(book)) {
        TRoundingMethodData method;
        data.GetRoundingMethodDataByID(data.GetRoundingMethodIDByBookID(book, ctInvoice), method);
        totalRound.insert(book, quint8(method.TotalRound));
    }
    // First rounding stage, with the decimals of the invoice book. The second one, to the decimals
    // of the form, comes after the fees are added.
    const auto round = [digits = totalRound.value(book)](double value) {
        return KvRoundToCurrency(Currency::fromValue(value), digits);
    };
    double vat = round(col(at.tax).toDouble());
    double net = round(col(at.net).toDouble());
    // The fee is added only when it is not already part of the product price. It is scaled by
    // ENVFEEFUNCTION, so a factor of 0 adds nothing, and its net and VAT are rounded separately
    // before joining the totals.
    if (col(at.feeInPrice).toInt() != 1) {
        const double function = col(at.feeFunction).toDouble();
        vat += round(col(at.feeTax).toDouble() * function);
        net += round(col(at.feeNet).toDouble() * function);
    }
    const NumberFormat point{u"."_s, QString()};
    const bool forint = currency == u"HUF"_s;
    const quint8 decimals = forint ? 0 : 2;
    // Net and VAT are rounded apart and then added. For a forint invoice with net 1000.40 and VAT
    // 270.11 this gives 1000 + 270 = 1270, whereas rounding the sum 1270.51 would give 1271.
    const double gross = KvRoundToCurrency(Currency::fromValue(net), decimals) +
                         KvRoundToCurrency(Currency::fromValue(vat), decimals);
    return forint ? KvFormatFloat(u"0"_s, 0, gross, point)
                  : KvFormatFloat(u"0.00"_s, 2, gross, point);
}

// Reads the period's invoices with their sums in one statement. The end of the range is 23:59:59
// of the last day, because the date column is compared as a timestamp and midnight would lose that
// day's later invoices. Invoices without lines are dropped by the EXISTS test. The two status
// columns must add up to 0 or both be NULL; if just one is NULL the sum is NULL too and the
// invoice is left out.
QList<FormInvoice> invoices(TDataForm &data, const QDate &from, const QDate &to)
{
    // These two tails close the parenthesis that each sum's subselect opens, and tie it to the
    // invoice of the outer row. The fees variant joins the fee rows of each invoice line.
    const QString items = u" FROM SZLAKIT WHERE SZLAKIT.SZAMLAAZO=SZLAKIF.ID)"_s;
    const QString fees = u" FROM SZLAKIT JOIN SZLAKIT_ENVFEE ON SZLAKIT_ENVFEE.SZLAKITID="
                         "SZLAKIT.ID WHERE SZLAKIT.SZAMLAAZO=SZLAKIF.ID)"_s;
    Cursor row = data.DataBase.openCursor(
        u"SELECT SZLAKIF.ID, ROGZDAT, ELOTAG, SORSZAM, UTOTAG, VALUTAID, EUROSZORZO, "
        "HUFMULTIPLIER, INVOICEBOOKID, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, "
        "CUSTOMER_ADDRESSTYPE, CUSTOMER_HOUSENR, CUSTOMER_LOTNUMBER, CUSTOMER_DISTRICT, "
        "CUSTOMER_BUILDING, CUSTOMER_STAIRWAYNR, CUSTOMER_FLOOR, CUSTOMER_DOORNR, FIZMOD, "
        "SZAMLATIP, ENVFEEFUNCTION, ENVFEEINPRODUCTPRICE, ROGZTIME, RENDELESSZAM, "
        "(SELECT SUM(MENNYISEG*EGYSEGAR)"_s +
            items +
            u" SUMNETTO, "
            "(SELECT SUM(MENNYISEG*EGYSEGAR*AFA/100)"_s +
            items +
            u" SUMTAX, "
            "(SELECT SUM(QUANTITY*CHARGES*MENNYISEG)"_s +
            fees +
            u" ENVFEESUMNETTO, "
            "(SELECT SUM(QUANTITY*CHARGES*MENNYISEG*TAX/100)"_s +
            fees +
            u" ENVFEESUMTAX "
            "FROM SZLAKIF WHERE EXISTS (SELECT 1 FROM SZLAKIT WHERE SZLAKIT.SZAMLAAZO=SZLAKIF.ID) "
            "AND (ROGZDAT BETWEEN ? AND ?) "
            "AND ((SZLAKIF.QUILMOSTATUS + SZLAKIF.QUILMOINNERSTATUS = 0) OR "
            "(SZLAKIF.QUILMOSTATUS IS NULL AND SZLAKIF.QUILMOINNERSTATUS IS NULL)) "
            "AND (SZLAKIF.FIZMOD IN (SELECT FIZMOD FROM FIZMOD WHERE INSPECIE=1)) "
            "ORDER BY ROGZTIME, SZLAKIF.ID"_s,
        {QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59))});
    QList<FormInvoice> list;
    QHash<int, quint8> totalRound;
    QHash<int, QString> codes; // by currency id
    const FormColumns at(row);
    const auto text = [&row](int position) { return row.toString(position); };
    while (row.next()) {
        FormInvoice invoice;
        invoice.issued = row.toDateTime(at.issued).date();
        invoice.number =
            ListDataSets::FullNumber(text(at.prefix), row.toInt(at.serial), text(at.suffix), false);
        const int tip = int(row.toInt(at.kind));
        invoice.kind = kindCode(tip);
        // Only these two kinds take RENDELESSZAM as the number of the original invoice; for the
        // others the string stays null.
        if (tip == 1 || tip == 4)
            invoice.original = text(at.original);
        invoice.customer = text(at.customer);
        invoice.address = text(at.zip) + u' ' + text(at.town) + u", "_s +
                          concateAddress(text(at.street), text(at.streetType), text(at.houseNumber),
                                         text(at.lot), text(at.district), text(at.building),
                                         text(at.stairway), text(at.floor), text(at.door), true);
        const int currencyId = int(row.toInt(at.currency));
        // Each currency code is queried once and then kept, also when the answer is empty.
        if (!codes.contains(currencyId))
            codes.insert(
                currencyId,
                data.DataBase.scalar(u"SELECT CODE FROM CURRENCY WHERE ID=?"_s, {currencyId})
                    .toString()
                    .trimmed());
        invoice.currency = codes.value(currencyId);
        // A missing code counts as forint. This must come before grossText, which picks the number
        // of decimals by the code.
        if (invoice.currency.isEmpty())
            invoice.currency = u"HUF"_s;
        invoice.gross = grossText(data, row, at, invoice.currency, totalRound);
        list.append(invoice);
    }
    return list;
}

} // namespace

QString FormFillerFile::fileName(const QDate &from, const QDate &to)
{
    return u"NAV_ANYK_PTGSZLAH_"_s + compactDate(from) + u'_' + compactDate(to) + u".xml"_s;
}

QByteArray FormFillerFile::build(TDataForm &data, const Declarant &declarant, const QDate &from,
                                 const QDate &to, int rowsPerPage, Result &result)
{
    // Keeps the page size between 1 and 99: 0 becomes 1 and 200 becomes 99.
    const int perPage = qBound(1, rowsPerPage, 99);
    const QList<FormInvoice> rows = invoices(data, from, to);
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    // A negative indent makes Qt's writer use tabs, here one per level.
    xml.setAutoFormattingIndent(-1);
    const auto leaf = [&xml](const QString &name, const QString &value) {
        xml.writeTextElement(name, clean(value));
    };
    const auto field = [&xml](const QString &id, const QString &value) {
        xml.writeStartElement(u"mezo"_s);
        xml.writeAttribute(u"eazon"_s, id);
        // A lone marker is passed through as it is, since clean would remove it and leave nothing
        // to replace later.
        xml.writeCharacters(value.size() == 1 && (value[0] == HashMark || value[0] == PageMark)
                                ? value
                                : clean(value));
        xml.writeEndElement();
    };
    xml.writeStartDocument();
    xml.writeStartElement(u"nyomtatvanyok"_s);
    xml.writeDefaultNamespace(FormNamespace);
    xml.writeStartElement(u"abev"_s);
    leaf(u"hibakszama"_s, u"0"_s);
    xml.writeStartElement(u"hash"_s);
    // A marker character stands here because the XML writer would escape the angle brackets of the
    // placeholder text. It bypasses leaf for the same reason as in field: clean would drop it.
    xml.writeCharacters(QString(HashMark));
    xml.writeEndElement();
    leaf(u"programverzio"_s, u"v.2.62.0"_s);
    xml.writeEndElement();
    xml.writeStartElement(u"nyomtatvany"_s);
    xml.writeStartElement(u"nyomtatvanyinformacio"_s);
    leaf(u"nyomtatvanyazonosito"_s, u"PTGSZLAH"_s);
    leaf(u"nyomtatvanyverzio"_s, u"2.0"_s);
    xml.writeStartElement(u"adozo"_s);
    leaf(u"nev"_s, declarant.name);
    leaf(u"adoszam"_s, declarant.taxNumber);
    xml.writeEndElement();
    xml.writeStartElement(u"idoszak"_s);
    leaf(u"tol"_s, compactDate(from));
    leaf(u"ig"_s, compactDate(to));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(u"mezok"_s);
    // Builds the identifier from the number, so 4 gives "0A0001C004A".
    const auto declarantField = [&field](int number, const QString &value) {
        field(u"0A0001C"_s + fixed(number, 3) + u'A', value);
    };
    declarantField(1, declarant.taxNumber);
    declarantField(4, declarant.name);
    if (declarant.seatAbroad) {
        declarantField(5, u"1"_s);
        declarantField(6, declarant.seatCountry);
    }
    QStringList seat = parts(declarant.seat);
    // The nine address parts fill fields 7 to 15, just below the abroad flag at 16.
    for (int i = 0; i < seat.size(); ++i)
        declarantField(7 + i, seat.at(i));
    if (declarant.mailAbroad) {
        declarantField(16, u"1"_s);
        declarantField(17, declarant.mailCountry);
    }
    const QStringList mail = parts(declarant.mail);
    // These parts fill fields 18 to 26, so the contact's name follows at 27.
    for (int i = 0; i < mail.size(); ++i)
        declarantField(18 + i, mail.at(i));
    declarantField(27, declarant.contactName);
    declarantField(28, declarant.contactPhone);
    field(u"0A0001D001A"_s, compactDate(from));
    field(u"0A0001D002A"_s, compactDate(to));
    field(u"0A0001D003A"_s, QString());
    field(u"0A0001D004A"_s, QString());
    field(u"0A0001D005A"_s, QString(PageMark));

    // With no invoices the page stays 0, and the file is still complete, with 0 as its page count.
    int page = 0;
    int row = 1;
    QDate previous;
    const QStringList place = parts(declarant.place);
    for (const FormInvoice &invoice : rows) {
        // A page opens at the first invoice, at a later day, or when the current page is full.
        // With two rows a page, three invoices of one day take rows 1 and 2 of page 1 and row 1 of
        // page 2; an invoice of the next day then opens page 3. The page header repeats the place
        // and the declarant each time.
        if (!previous.isValid() || invoice.issued > previous || row > perPage) {
            ++page;
            row = 1;
            const QString prefix = u"0B"_s + fixed(page, 4);
            field(prefix + u"B001A"_s, compactDate(invoice.issued));
            field(prefix + u"B002A"_s, QString::number(page));
            field(prefix + u"B003A"_s, declarant.taxNumber);
            field(prefix + u"B005A"_s, declarant.placeName);
            field(prefix + u"B006A"_s, declarant.name);
            for (int i = 0; i < place.size(); ++i)
                field(prefix + u"B"_s + fixed(7 + i, 3) + u'A', place.at(i));
        }
        previous = invoice.issued;
        // Page and row are both four digits wide, so the invoice number in row 1 of page 2 has the
        // identifier "0B0002C0001AA".
        const QString prefix = u"0B"_s + fixed(page, 4) + u'C' + fixed(row, 4);
        field(prefix + u"AA"_s, invoice.number);
        field(prefix + u"BA"_s, invoice.kind);
        if (!invoice.original.isNull())
            field(prefix + u"CA"_s, invoice.original);
        field(prefix + u"DA"_s, invoice.customer);
        field(prefix + u"EA"_s, invoice.address);
        field(prefix + u"FA"_s, invoice.currency);
        field(prefix + u"GA"_s, invoice.gross);
        ++row;
    }
    xml.writeEndElement(); // mezok
    xml.writeEndElement(); // nyomtatvany
    xml.writeEndElement(); // nyomtatvanyok
    xml.writeEndDocument();

    text.replace(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s,
                 u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s);
    // Everything is brought to LF first, so the later change to CR LF cannot double a CR. This has
    // to happen before the digest, which also covers the line ends.
    text.replace(u"\r\n"_s, u"\n"_s);
    if (!text.endsWith(u'\n'))
        text.append(u'\n');
    text.replace(u"\n"_s, u"\r\n"_s);
    // The digest covers the text with the two placeholders in place, in the ANSI code page.
    text.replace(HashMark, u"<SHA1HASH>"_s).replace(PageMark, u"<PAGECOUNTER>"_s);
    // The hash is taken over the Windows-1250 bytes without a byte-order mark, while the file
    // itself is UTF-8 with one. Hashing the finished file therefore gives a different value.
    result.digest = QString::fromLatin1(
        QCryptographicHash::hash(CodePage::toWin1250(text), QCryptographicHash::Sha1).toHex());
    text.replace(u"<SHA1HASH>"_s, result.digest);
    text.replace(u"<PAGECOUNTER>"_s, QString::number(page));
    result.invoices = int(rows.size());
    result.pages = page;
    return "\xEF\xBB\xBF" + text.toUtf8();
}

// The counts and the digest are filled by build before the file is written, so they are set even
// when writing fails; file.ok tells whether the file exists as intended.
FormFillerFile::Result FormFillerFile::write(TDataForm &data, const Declarant &declarant,
                                             const QDate &from, const QDate &to, int rowsPerPage,
                                             const QString &path)
{
    Result result;
    const QByteArray bytes = build(data, declarant, from, to, rowsPerPage, result);
    QString error;
    if (!ExportFile::write(path, bytes, error)) {
        result.file = ExportResult::failure(u"ExportErrorMessage"_s, error);
        return result;
    }
    result.file.ok = true;
    result.file.rows = result.invoices;
    return result;
}
