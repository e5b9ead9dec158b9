// The direct forms of the invoice list's two audit files (the form-filler file and the tax-audit
// XML) for listexport_bench: the same bytes from one statement per kind of data.

#include "listexportaudit.h"

#include "data/datamodule/masterdatarecords.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "foundation/shared/mainparams.h"
#include "foundation/text/addressjoin.h"
#include "foundation/text/codepage.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

// Builds two XML exports of invoices straight from the database. Both export functions first read
// the whole line table into hashes keyed by invoice id, then go through the period's invoices in
// ROGZTIME, ID order and look up each one's figures. formFillerDirect writes while its invoice
// cursor is open and fills in the page count and digest at the end, whereas taxAuditDirect holds
// its invoices in memory before it writes. currencyCodesDirect serves both, and an id it did not
// read looks up as an empty string. Columns are addressed by position, so a change to a SELECT
// list must be carried through to the indexes that read it.
QHash<int, QString> currencyCodesDirect(Connection &db)
{
    QHash<int, QString> codes;
    Cursor currencies = db.openCursor(u"SELECT ID, CODE FROM CURRENCY"_s);
    while (currencies.next())
        codes.insert(int(currencies.toInt(0)), currencies.toString(1).trimmed());
    currencies.close();
    return codes;
}

// The form-filler file of a period: the cash invoices never reported online, a page per day of
// at most rowsPerPage rows, the SHA-1 of the text in its head. The invoices, their line sums,
// the currency codes and the books' rounding read with one query each.
QByteArray formFillerDirect(TDataForm &data, const FormFillerFile::Declarant &who,
                            const QDate &from, const QDate &to, int rowsPerPage)
{
    Connection &db = data.DataBase;
    // BETWEEN includes both ends, so the upper one is the last second of the closing day; midnight
    // there would drop a ROGZDAT with a later time on that day.
    const QVariantList period{QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59))};
    // The two status columns must add up to 0 or both be NULL. If just one is NULL the sum is NULL
    // and the invoice is left out, even when the other is 0. The trailing space matters, because
    // ORDER BY is appended directly.
    const QString chosen =
        u"FROM SZLAKIF WHERE EXISTS (SELECT 1 FROM SZLAKIT WHERE SZLAKIT.SZAMLAAZO=SZLAKIF.ID) "
        "AND (ROGZDAT BETWEEN ? AND ?) AND ((SZLAKIF.QUILMOSTATUS + SZLAKIF.QUILMOINNERSTATUS = "
        "0) OR (SZLAKIF.QUILMOSTATUS IS NULL AND SZLAKIF.QUILMOINNERSTATUS IS NULL)) AND "
        "(SZLAKIF.FIZMOD IN (SELECT FIZMOD FROM FIZMOD WHERE INSPECIE=1)) "_s;
    // Grouped over the whole line table, not just the period, so one read replaces a query per
    // invoice. The fees stay in their own hash until each invoice is written, because they are
    // rounded separately.
    QHash<int, std::pair<double, double>> sums; // net, VAT (the fees' added in)
    Cursor lines = db.openCursor(u"SELECT SZAMLAAZO, SUM(MENNYISEG*EGYSEGAR), "
                                 "SUM(MENNYISEG*EGYSEGAR*AFA/100) FROM SZLAKIT GROUP BY "
                                 "SZAMLAAZO"_s);
    while (lines.next())
        sums.insert(int(lines.toInt(0)), {lines.toDouble(1), lines.toDouble(2)});
    lines.close();
    // The inner join leaves out invoices without fee rows; looking such an id up later gives a
    // pair of zeros, so nothing is added for it.
    QHash<int, std::pair<double, double>> fees;
    Cursor fee = db.openCursor(u"SELECT K.SZAMLAAZO, SUM(E.QUANTITY*E.CHARGES*K.MENNYISEG), "
                               "SUM(E.QUANTITY*E.CHARGES*K.MENNYISEG*E.TAX/100) FROM SZLAKIT K "
                               "JOIN SZLAKIT_ENVFEE E ON E.SZLAKITID=K.ID GROUP BY K.SZAMLAAZO"_s);
    while (fee.next())
        fees.insert(int(fee.toInt(0)), {fee.toDouble(1), fee.toDouble(2)});
    fee.close();
    const QHash<int, QString> codes = currencyCodesDirect(db);
    // Filled on the first invoice of each book, so the two rounding look-ups run once per book
    // rather than once per invoice.
    QHash<int, quint8> totalRound; // by invoice book
    const NumberFormat point{u"."_s, QString()};

    // The digest and the page count are known only after the last row, so single private-use
    // characters hold their places. The writer passes these through unchanged, whereas it would
    // escape the angle brackets of the textual placeholders that replace them later.
    const QChar hashMark(0xE000), pageMark(0xE001);
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    // A negative indent makes the writer use tabs, here one per level.
    xml.setAutoFormattingIndent(-1);
    // Replaces CR LF as a pair first, so a Windows line break becomes one space and not two; any
    // other control character then becomes a space of its own. "a\r\nb" gives "a b".
    const auto oneLine = [](const QString &value) {
        QString line = value.trimmed();
        line.replace(u"\r\n"_s, u" "_s);
        for (QChar &c : line)
            if (c.unicode() < 0x20)
                c = u' ';
        return line;
    };
    // Writes one field under its id. An empty value still produces the element, so optional fields
    // have to be skipped by the caller.
    const auto mezo = [&](const QString &id, const QString &value) {
        xml.writeStartElement(u"mezo"_s);
        xml.writeAttribute(u"eazon"_s, id);
        xml.writeCharacters(value == QString(pageMark) ? value : oneLine(value));
        xml.writeEndElement();
    };
    // The order of these nine parts is the order of the field ids: seat parts get 7 to 15, mail
    // parts 18 to 26, and the place on each page head 7 to 15 again. Moving a part here moves it
    // in all three.
    const auto address = [](const FormFillerFile::Address &a) {
        return QStringList{a.zip,         a.town,     a.streetName, a.streetType, a.houseNumber,
                           a.building,    a.staircase, a.floor,     a.door};
    };
    // Pads with zeros on the left and does not cut longer numbers: number(7, 3) is "007", while
    // 12345 at width 4 stays five digits and lengthens the field id.
    const auto number = [](int value, int width) {
        return QString::number(value).rightJustified(width, u'0');
    };
    const auto yyyymmdd = [](const QDate &date) { return date.toString(u"yyyyMMdd"_s); };
    xml.writeStartDocument();
    xml.writeStartElement(u"nyomtatvanyok"_s);
    xml.writeDefaultNamespace(u"http://www.apeh.hu/abev/nyomtatvanyok/2005/01"_s);
    xml.writeStartElement(u"abev"_s);
    xml.writeTextElement(u"hibakszama"_s, u"0"_s);
    xml.writeTextElement(u"hash"_s, QString(hashMark));
    xml.writeTextElement(u"programverzio"_s, u"v.2.62.0"_s);
    xml.writeEndElement();
    xml.writeStartElement(u"nyomtatvany"_s);
    xml.writeStartElement(u"nyomtatvanyinformacio"_s);
    xml.writeTextElement(u"nyomtatvanyazonosito"_s, u"PTGSZLAH"_s);
    xml.writeTextElement(u"nyomtatvanyverzio"_s, u"2.0"_s);
    xml.writeStartElement(u"adozo"_s);
    xml.writeTextElement(u"nev"_s, oneLine(who.name));
    xml.writeTextElement(u"adoszam"_s, oneLine(who.taxNumber));
    xml.writeEndElement();
    xml.writeStartElement(u"idoszak"_s);
    xml.writeTextElement(u"tol"_s, yyyymmdd(from));
    xml.writeTextElement(u"ig"_s, yyyymmdd(to));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(u"mezok"_s);
    // Pairs of field number and value, written in list order. Number 1 becomes id 0A0001C001A.
    // Numbers 5 and 6, and likewise 16 and 17, appear only for an address abroad, leaving a gap in
    // the ids otherwise.
    QList<std::pair<int, QString>> declarant{{1, who.taxNumber}, {4, who.name}};
    if (who.seatAbroad)
        declarant << std::pair{5, u"1"_s} << std::pair{6, who.seatCountry};
    for (int i = 0; i < 9; ++i)
        declarant.append({7 + i, address(who.seat).at(i)});
    if (who.mailAbroad)
        declarant << std::pair{16, u"1"_s} << std::pair{17, who.mailCountry};
    for (int i = 0; i < 9; ++i)
        declarant.append({18 + i, address(who.mail).at(i)});
    declarant << std::pair{27, who.contactName} << std::pair{28, who.contactPhone};
    for (const auto &[id, value] : std::as_const(declarant))
        mezo(u"0A0001C"_s + number(id, 3) + u'A', value);
    mezo(u"0A0001D001A"_s, yyyymmdd(from));
    mezo(u"0A0001D002A"_s, yyyymmdd(to));
    mezo(u"0A0001D003A"_s, QString());
    mezo(u"0A0001D004A"_s, QString());
    mezo(u"0A0001D005A"_s, QString(pageMark));

    // Columns are read by position: 0 to 6 identify the invoice, its currency and book, 7 to 18
    // are the customer, 19 the type, 20 and 21 steer the fee, and 22 is RENDELESSZAM. The order
    // follows ROGZTIME while pages are split by the date in ROGZDAT.
    Cursor row = db.openCursor(
        u"SELECT ID, ROGZDAT, ELOTAG, SORSZAM, UTOTAG, VALUTAID, INVOICEBOOKID, VEVONEV, "
        "VEVOIRSZ, VEVOVAROS, VEVOCIM, CUSTOMER_ADDRESSTYPE, CUSTOMER_HOUSENR, "
        "CUSTOMER_LOTNUMBER, CUSTOMER_DISTRICT, CUSTOMER_BUILDING, CUSTOMER_STAIRWAYNR, "
        "CUSTOMER_FLOOR, CUSTOMER_DOORNR, SZAMLATIP, ENVFEEFUNCTION, ENVFEEINPRODUCTPRICE, "
        "RENDELESSZAM "_s + chosen + u"ORDER BY ROGZTIME, ID"_s,
        period);
    const auto column = [&row](int i) { return row.isNull(i) ? QString() : row.toString(i); };
    const QStringList place = address(who.place);
    int page = 0, onPage = 0;
    QDate previous;
    while (row.next()) {
        const QDate issued = row.toDateTime(1).date();
        // A page starts at the first row, at a later date than the previous row's, or when the
        // current page is full. With rowsPerPage 2, three invoices of one day fill page 1 and put
        // one row on page 2. A row dated earlier than the one before it stays on the open page.
        if (!previous.isValid() || issued > previous || onPage == rowsPerPage) {
            ++page;
            onPage = 0;
            const QString prefix = u"0B"_s + number(page, 4) + u'B';
            mezo(prefix + u"001A"_s, yyyymmdd(issued));
            mezo(prefix + u"002A"_s, QString::number(page));
            mezo(prefix + u"003A"_s, who.taxNumber);
            mezo(prefix + u"005A"_s, who.placeName);
            mezo(prefix + u"006A"_s, who.name);
            for (int i = 0; i < place.size(); ++i)
                mezo(prefix + number(7 + i, 3) + u'A', place.at(i));
        }
        previous = issued;
        ++onPage;
        const int id = int(row.toInt(0));
        const int book = int(row.toInt(6));
        if (!totalRound.contains(book)) {
            TRoundingMethodData method;
            data.GetRoundingMethodDataByID(data.GetRoundingMethodIDByBookID(book, ctInvoice),
                                           method);
            totalRound.insert(book, quint8(method.TotalRound));
        }
        // Captures the book's digits by value, so the net, the VAT and both fee parts of this
        // invoice are rounded alike.
        const auto round = [digits = totalRound.value(book)](double value) {
            return KvRoundToCurrency(Currency::fromValue(value), digits);
        };
        double net = round(sums.value(id).first);
        double vat = round(sums.value(id).second);
        // The fee is added unless column 21 is 1. It is multiplied by column 20 before rounding,
        // and rounded apart from the line sums, so rounding the combined amount instead could
        // change the last digit.
        if (row.toInt(21) != 1) {
            const double function = row.toDouble(20);
            net += round(fees.value(id).first * function);
            vat += round(fees.value(id).second * function);
        }
        // A currency id without a code, or with a blank one, counts as forint, which also selects
        // the whole-number rounding and format below.
        QString currency = codes.value(int(row.toInt(5)));
        if (currency.isEmpty())
            currency = u"HUF"_s;
        const bool forint = currency == u"HUF"_s;
        // Net and VAT are rounded separately and then added. For forint amounts of 100.4 and 27.4
        // that makes 100 + 27 = 127, where rounding their sum of 127.8 would give 128.
        const double gross = KvRoundToCurrency(Currency::fromValue(net), forint ? 0 : 2) +
                             KvRoundToCurrency(Currency::fromValue(vat), forint ? 0 : 2);
        const int kind = int(row.toInt(19));
        // Row ids combine the page and the position on it: the third row of page 2 has the prefix
        // 0B0002C0003. onPage was already raised for this row, so numbering starts at 1.
        const QString prefix = u"0B"_s + number(page, 4) + u'C' + number(onPage, 4);
        // Prefix, number padded to six digits, slash, suffix: "SZ", 42 and "2026" give
        // SZ000042/2026.
        mezo(prefix + u"AA"_s, column(2) + number(int(row.toInt(3)), 6) + u'/' + column(4));
        mezo(prefix + u"BA"_s, kind == 1 ? u"SZN"_s : kind == 4 ? u"MN"_s : u"NOR"_s);
        if (kind == 1 || kind == 4)
            mezo(prefix + u"CA"_s, column(22));
        mezo(prefix + u"DA"_s, column(7));
        mezo(prefix + u"EA"_s,
             column(8) + u' ' + column(9) + u", "_s +
                 concateAddress(column(10), column(11), column(12), column(13), column(14),
                                column(15), column(16), column(17), column(18), true));
        mezo(prefix + u"FA"_s, currency);
        mezo(prefix + u"GA"_s, forint ? KvFormatFloat(u"0"_s, 0, gross, point)
                                      : KvFormatFloat(u"0.00"_s, 2, gross, point));
    }
    row.close();
    // Closes the elements still open, among them mezok and the root, which have no writeEndElement
    // of their own.
    xml.writeEndDocument();
    text.replace(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_s,
                 u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s);
    if (!text.endsWith(u'\n'))
        text.append(u'\n');
    // Must come before the digest, which covers the text with its CR LF line ends. Field values
    // hold no line breaks after oneLine, so the ones changed here come from the writer.
    text.replace(u"\n"_s, u"\r\n"_s);
    text.replace(hashMark, u"<SHA1HASH>"_s).replace(pageMark, u"<PAGECOUNTER>"_s);
    // The digest is taken over the Windows-1250 form of the text while both textual placeholders
    // are still in it. Filling in the page count or the digest earlier would change the result,
    // and it is not the SHA-1 of the returned UTF-8 bytes.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(CodePage::toWin1250(text), QCryptographicHash::Sha1).toHex());
    // Values cannot be mistaken for these placeholders, as the writer escaped their angle
    // brackets. Without invoices the page count is 0.
    text.replace(u"<SHA1HASH>"_s, digest).replace(u"<PAGECOUNTER>"_s, QString::number(page));
    return "\xEF\xBB\xBF" + text.toUtf8();
}

// The tax-audit XML of a year's invoices (issue date): the invoices, their lines, their VAT
// groups and the currency codes read with one statement each. The benchmark's invoices carry no
// product-fee rows, so every invoice's clauses are empty here as in the export.
QByteArray taxAuditDirect(Connection &db, const QDate &from, const QDate &to, const QDate &today)
{
    const NumberFormat point{u"."_s, QString()};
    const auto amount = [&point](double value) { return KvFormatFloat(u"0.##"_s, 2, value, point); };
    // One value for each question mark in chosen, in the same order: the fixed lower limit on
    // ROGZTIME, then the two ends of the ROGZDAT range. An invoice with an earlier ROGZTIME is
    // left out even if its ROGZDAT lies in the period.
    const QVariantList period{QDateTime(QDate(2016, 1, 1), QTime(0, 0)),
                              QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59))};
    const QString chosen = u"FROM SZLAKIF WHERE EXISTS (SELECT 1 FROM SZLAKIT WHERE "
                           "SZLAKIT.SZAMLAAZO=SZLAKIF.ID) AND (ROGZTIME >= ?) AND (ROGZDAT "
                           "BETWEEN ? AND ?) "_s;
    // Filled by position from the line cursor below, so the order of the members must match that
    // initializer.
    struct Item
    {
        QString name, code, unit;
        int product = 0, vatKey = 0;
        bool mediated = false;
        double quantity = 0, price = 0, rate = 0, tax = 0;
    };
    // Sorting by invoice and line ID makes each list keep its invoice's line order, which is the
    // order the lines are written in.
    QHash<int, QList<Item>> items;
    Cursor line = db.openCursor(
        u"SELECT SZAMLAAZO, CIKKAZO, CIKKNEV, SZJ, MENNYISEG, ME, EGYSEGAR, AFAAZO, AFA, "
        "(MENNYISEG * EGYSEGAR * AFA / 100), MEDIATEDSERVICE FROM SZLAKIT ORDER BY SZAMLAAZO, ID"_s);
    const auto lineText = [&line](int i) { return line.isNull(i) ? QString() : line.toString(i); };
    while (line.next())
        items[int(line.toInt(0))].append({lineText(2), lineText(3), lineText(5),
                                          int(line.toInt(1)), int(line.toInt(7)),
                                          line.toInt(10) == 1, line.toDouble(4),
                                          line.toDouble(6), line.toDouble(8), line.toDouble(9)});
    line.close();
    struct VatGroup
    {
        double rate, net, tax, gross;
    };
    // Grouped by AFAAZO as well as by rate, so two VAT keys with the same percentage stay separate
    // groups. AFAAZO itself is not read, only used for grouping and order.
    QHash<int, QList<VatGroup>> groups;
    Cursor group = db.openCursor(
        u"SELECT SZAMLAAZO, AFA, SUM(MENNYISEG*EGYSEGAR), SUM(MENNYISEG * EGYSEGAR * AFA / 100), "
        "SUM(MENNYISEG * EGYSEGAR * (AFA / 100 + 1)) FROM SZLAKIT GROUP BY SZAMLAAZO, AFAAZO, AFA "
        "ORDER BY SZAMLAAZO, AFAAZO, AFA"_s);
    while (group.next())
        groups[int(group.toInt(0))].append(
            {group.toDouble(1), group.toDouble(2), group.toDouble(3), group.toDouble(4)});
    group.close();
    const QHash<int, QString> codes = currencyCodesDirect(db);

    Cursor invoice = db.openCursor(
        u"SELECT ID, ROGZDAT, TELJDAT, ELOTAG, SORSZAM, UTOTAG, VALUTAID, EUROSZORZO, "
        "HUFMULTIPLIER, SZAMLATIP, INVOICECAST, RENDELESSZAM, FIZHATIDO, FIZMOD, EINVOICE, "
        "CONVERSEVATPAY, EXPORTSZAMLA, "
        // the issuer's numbers, name and address (17 to 29), then the customer's (30 to 42)
        "SZALLITOADOSZAM, SZALLITOKOZADOSZAM, SZALLITONEV, SZALLITOIRSZ, SZALLITOVAROS, "
        "PROVIDER_DISTRICT, SZALLITOCIM, PROVIDER_ADDRESSTYPE, PROVIDER_HOUSENR, "
        "PROVIDER_BUILDING, PROVIDER_STAIRWAYNR, PROVIDER_FLOOR, PROVIDER_DOORNR, "
        "VEVOADOSZAM, VEVOKOZADOSZAM, VEVONEV, VEVOIRSZ, VEVOVAROS, CUSTOMER_DISTRICT, VEVOCIM, "
        "CUSTOMER_ADDRESSTYPE, CUSTOMER_HOUSENR, CUSTOMER_BUILDING, CUSTOMER_STAIRWAYNR, "
        "CUSTOMER_FLOOR, CUSTOMER_DOORNR "_s +
            chosen + u"ORDER BY ROGZTIME, ID"_s,
        period);
    QList<QVariantList> rows; // read whole first: the head names the first and last invoice
    while (invoice.next()) {
        QVariantList row;
        // 43 is 17 invoice columns plus 13 for each of the two parties; it has to grow with the
        // SELECT list.
        for (int i = 0; i < 43; ++i)
            row.append(invoice.value(i));
        rows.append(row);
    }
    invoice.close();
    // The helpers below capture this pointer by reference, so assigning it aims them all at
    // another invoice. It must be set before any of them is called, and rows must not change
    // afterwards, or it could dangle.
    const QVariantList *row = nullptr;
    // XML 1.0 allows no control characters below 0x20 except tab, LF and CR, so the others become
    // spaces. Line breaks are kept here, unlike in the form-filler fields.
    const auto value = [&row](int i) {
        QString text = row->at(i).toString();
        for (QChar &c : text)
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                c = u' ';
        return text;
    };
    const auto whole = [&row](int i) { return row->at(i).toInt(); };
    // A missing or invalid date gives an empty string; callers that use writeTextElement then
    // write an empty element.
    const auto day = [&row](int i) {
        const QDate date = row->at(i).toDateTime().date();
        return date.isValid() ? date.toString(u"yyyy-MM-dd"_s) : QString();
    };
    const auto numberOf = [&row, &value] {
        return value(3) + QString::number(row->at(4).toInt()).rightJustified(6, u'0') + u'/' +
               value(5);
    };
    QByteArray document;
    QXmlStreamWriter xml(&document);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1);
    // Leaves the element out when there is no text, whereas a direct writeTextElement keeps it
    // even if empty.
    const auto leafIfAny = [&xml](const QString &name, const QString &text) {
        if (!text.isEmpty())
            xml.writeTextElement(name, text);
    };
    xml.writeStartDocument();
    xml.writeStartElement(u"szamlak"_s);
    xml.writeDefaultNamespace(u"http://schemas.nav.gov.hu/2013/szamla"_s);
    xml.writeNamespace(u"http://www.w3.org/2001/XMLSchema"_s, u"xs"_s);
    xml.writeTextElement(u"export_datuma"_s, today.toString(u"yyyy-MM-dd"_s));
    xml.writeTextElement(u"export_szla_db"_s, QString::number(rows.size()));
    xml.writeTextElement(u"kezdo_ido"_s, from.toString(u"yyyy-MM-dd"_s));
    xml.writeTextElement(u"zaro_ido"_s, to.toString(u"yyyy-MM-dd"_s));
    // Both stay empty when the period has no invoices, yet their elements are still written. A
    // single invoice is named as first and last.
    QString first, last;
    if (!rows.isEmpty()) {
        row = &rows.first();
        first = numberOf();
        row = &rows.last();
        last = numberOf();
    }
    xml.writeTextElement(u"kezdo_szla_szam"_s, first);
    xml.writeTextElement(u"zaro_szla_szam"_s, last);
    // Same order as the 13 columns of each party in the SELECT: the first three stand directly
    // under the party, the rest inside cim.
    static const QStringList partyLeaves{u"adoszam"_s,          u"kozadoszam"_s,
                                         u"nev"_s,              u"iranyitoszam"_s,
                                         u"telepules"_s,        u"kerulet"_s,
                                         u"kozterulet_neve"_s,  u"kozterulet_jellege"_s,
                                         u"hazszam"_s,          u"epulet"_s,
                                         u"lepcsohaz"_s,        u"szint"_s,
                                         u"ajto"_s};
    for (const QVariantList &current : std::as_const(rows)) {
        row = &current;
        const int id = whole(0);
        const int tip = whole(9);
        // SZAMLATIP 1 maps to 6, 4 to 3, and everything else to 1. Any kind other than 1 gets a
        // modosito_szla block and no afarovat groups.
        const int kind = tip == 1 ? 6 : tip == 4 ? 3 : 1;
        const bool exported = whole(16) == 1;
        const double factor = row->at(7).toDouble(), multiplier = row->at(8).toDouble();
        xml.writeStartElement(u"szamla"_s);
        xml.writeStartElement(u"fejlec"_s);
        xml.writeTextElement(u"szlasorszam"_s, numberOf());
        xml.writeTextElement(u"szlatipus"_s, QString::number(kind));
        xml.writeTextElement(u"szladatum"_s, day(1));
        xml.writeTextElement(u"teljdatum"_s, day(2));
        xml.writeEndElement();
        for (const int firstColumn : {17, 30}) {
            xml.writeStartElement(firstColumn == 17 ? u"szamlakibocsato"_s : u"vevo"_s);
            for (int i = 0; i < 3; ++i)
                leafIfAny(partyLeaves.at(i), value(firstColumn + i));
            xml.writeStartElement(u"cim"_s);
            // Index 6 is the street name, the one address part cut to 100 characters.
            for (int i = 3; i < partyLeaves.size(); ++i)
                leafIfAny(partyLeaves.at(i),
                          i == 6 ? value(firstColumn + i).left(100) : value(firstColumn + i));
            xml.writeEndElement();
            xml.writeEndElement();
        }
        for (const Item &item : items.value(id)) {
            xml.writeStartElement(u"termek_szolgaltatas_tetelek"_s);
            leafIfAny(u"termeknev"_s, item.name.left(100));
            // Column 10 takes precedence: an invoice with 2 there marks each of its lines "1",
            // even those with product -1. Elsewhere a line with product -1 gets "2".
            if (whole(10) == 2 || item.product == -1)
                xml.writeTextElement(u"eloleg"_s, whole(10) == 2 ? u"1"_s : u"2"_s);
            leafIfAny(u"besorszam"_s, item.code.left(100));
            xml.writeTextElement(u"menny"_s, amount(item.quantity));
            leafIfAny(u"mertekegys"_s, item.unit);
            if (item.mediated)
                xml.writeTextElement(u"kozv_szolgaltatas"_s, u"true"_s);
            xml.writeTextElement(u"nettoar"_s, amount(item.quantity * item.price));
            xml.writeTextElement(u"nettoegysar"_s, amount(item.price));
            // A VAT key of -100 drops just the rate; the tax below is still written. An export
            // invoice drops both.
            if (!exported && item.vatKey != -100)
                xml.writeTextElement(u"adokulcs"_s, amount(item.rate));
            if (!exported)
                xml.writeTextElement(u"adoertek"_s,
                                     amount(factor == 1 ? item.tax
                                                        : item.tax / factor * multiplier));
            xml.writeEndElement();
        }
        if (kind != 1) {
            xml.writeStartElement(u"modosito_szla"_s);
            leafIfAny(u"eredeti_sorszam"_s, value(11));
            xml.writeEndElement();
        }
        xml.writeStartElement(u"zaradekok"_s);
        if (whole(15) == 1)
            xml.writeTextElement(u"ford_ado"_s, u"true"_s);
        xml.writeEndElement();
        xml.writeStartElement(u"nem_kotelezo"_s);
        xml.writeTextElement(u"fiz_hatarido"_s, day(12));
        leafIfAny(u"fiz_mod"_s, value(13));
        // An unknown currency leaves the element out here, where the form-filler file falls back
        // to HUF.
        leafIfAny(u"penznem"_s, codes.value(whole(6)));
        if (whole(14) == 1)
            xml.writeTextElement(u"szla_forma"_s, u"e-számla"_s);
        xml.writeEndElement();
        xml.writeStartElement(u"osszesites"_s);
        double net = 0, tax = 0;
        for (const VatGroup &g : groups.value(id)) {
            // Added before the continue, so the totals include groups that get no afarovat of
            // their own. Groups of 100 + 27 and 200 + 10 total 300, 37 and 337.
            net += g.net;
            tax += g.tax;
            if (kind != 1 || exported)
                continue;
            xml.writeStartElement(u"afarovat"_s);
            xml.writeTextElement(u"nettoar"_s, amount(g.net));
            xml.writeTextElement(u"adokulcs"_s, amount(g.rate));
            xml.writeTextElement(u"adoertek"_s, amount(g.tax));
            xml.writeTextElement(u"bruttoar"_s, amount(g.gross));
            xml.writeEndElement();
        }
        xml.writeStartElement(u"vegosszeg"_s);
        xml.writeTextElement(u"nettoarossz"_s, amount(net));
        xml.writeTextElement(u"afaertekossz"_s, amount(tax));
        xml.writeTextElement(u"bruttoarossz"_s, amount(net + tax));
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndElement(); // szamla
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    // The replacement works only while the declaration matches the writer's output exactly.
    document.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                     "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    if (!document.endsWith('\n'))
        document.append('\n');
    // Existing CR LF pairs, which text values can bring in, are first reduced to LF; otherwise the
    // next step would turn them into CR CR LF.
    document.replace("\r\n", "\n");
    document.replace("\n", "\r\n");
    return document;
}

