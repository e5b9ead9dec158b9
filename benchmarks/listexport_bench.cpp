// The invoice list's exports over 10,000 issued invoices (the accounting benchmarks' invoices),
// each beside its direct form, interleaved:
//   export:  the export walking the open invoice list (ordered by number) as the list's export
//            items do, reading what it needs per invoice, writing its file whole;
//   direct:  one query over the invoices and their lines, the same bytes written with plain
//            code, then the file written whole.
// The bytes of both are compared. The list is open before the export starts; its query is timed
// apart and shown added to the export as well. Where the export writes the open list itself (the
// list and invoiced-products CSV files, the Kontír 2000 records), the direct form walks the same
// open list and takes what it looks up per invoice from one query each. docs/PERFORMANCE.md has
// the figures.
//   listexport_bench [runs]   (default 5)

#include "invoicelistbench.h"
#include "listexportaudit.h"

#include "data/datamodule/tdataform.h"
#include "exchange/listexport/ab4export.h"
#include "exchange/listexport/formfillerfile.h"
#include "exchange/listexport/hamarkaexport.h"
#include "exchange/listexport/invoicelistcsv.h"
#include "exchange/listexport/kontir2000records.h"
#include "exchange/listexport/taxauditxml.h"
#include "data/datamodule/invoicesums.h"
#include "data/lists/listdatasets.h"
#include "tests/exchange/listexport/fixturelistneighbours.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/displayformat.h"
#include "foundation/shared/datetimevalue.h"
#include "foundation/dataset/provider.h"
#include "invoice/register/invoicelistquery.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/mainparams.h"
#include "foundation/text/codepage.h"

#include <QCoreApplication>
#include <QXmlStreamWriter>
#include <QDir>
#include <QHash>
#include <QMap>
#include <QSaveFile>

namespace {

// HA-MAR-KA: a row per invoice with its net and VAT by rate in forints, every value quoted.
void haMarKaDirect(Connection &db, TConfig &config, const QString &path)
{
    // Only the first character of each setting is used, so both must hold at least one character:
    // QString::at needs an index inside the string.
    const QChar separator = config.GetCSV_separator().at(0);
    const QChar marker = config.GetCSV_delimiter().at(0);
    const NumberFormat numbers{u","_s, QString()};
    // A marker inside the text is written twice, so a reader can tell it from the closing one:
    // with " as the marker, a"b becomes "a""b". An empty text still gives a pair of markers.
    const auto quoted = [marker](const QString &text) {
        QString doubled = text;
        doubled.replace(marker, QString(2, marker));
        return marker + doubled + marker;
    };
    const auto day = [](const QDate &date) { return date.toString(u"yyyy.MM.dd."_s); };
    struct Invoice
    {
        // Positions matter here: 0 to 6 are the number through the currency, 7 is an empty slot, 8
        // to 10 are the three dates. The writing loop below takes 0 to 6 and then from 8 on, and
        // puts the calculated total and exchange rate in between.
        QStringList head; // number … pay due date, then the pay mode
        QString currency, payMode;
        double factor = 1, multiplier = 1, net = 0, vat = 0;
        // Net in the invoice's own currency, not rounded, keyed by VAT rate. QMap keeps the rates
        // in ascending order.
        QMap<double, double> netByRate;
    };
    QList<Invoice> invoices;
    int last = 0;
    // A row per line, in the order the database adds them up for the list and the export.
    Cursor c = db.openCursor(
        u"SELECT F.ID, F.ELOTAG, F.SORSZAM, F.UTOTAG, F.VEVONEV, F.VEVOIRSZ, F.VEVOVAROS, "
        "F.VEVOCIM, F.VEVOKOZADOSZAM, C.CODE, F.EUROSZORZO, F.HUFMULTIPLIER, F.FIZMOD, F.ROGZDAT, "
        "F.TELJDAT, F.FIZHATIDO, K.AFA, K.MENNYISEG, K.EGYSEGAR FROM SZLAKIF F JOIN SZLAKIT K ON "
        "K.SZAMLAAZO=F.ID LEFT JOIN CURRENCY C ON C.ID=F.VALUTAID WHERE F.LEZARVA=1 "
        "ORDER BY F.UTOTAG, F.ELOTAG, F.SORSZAM, K.ID"_s);
    const auto text = [&c](int i) { return c.isNull(i) ? QString() : c.toString(i); };
    while (c.next()) {
        // The query gives one row per line, so a change of ID starts the next invoice. That works
        // only while the lines of an invoice stand next to each other, which the ordering by the
        // parts of the number provides. The isEmpty test covers the first row, when last holds no
        // real ID yet. An invoice without lines never gets here because of the inner join.
        if (invoices.isEmpty() || last != int(c.toInt(0))) {
            last = int(c.toInt(0));
            Invoice invoice;
            invoice.currency = text(9).trimmed();
            invoice.factor = c.toDouble(10);
            invoice.multiplier = c.toDouble(11);
            invoice.payMode = text(12);
            // The running number is padded to six digits: prefix A, number 42 and suffix 2024 give
            // A000042/2024. A longer number is kept whole, since rightJustified does not cut by
            // default.
            invoice.head = {text(1) + QString::number(c.toInt(2)).rightJustified(6, u'0') + u'/' +
                                text(3),
                            text(4), text(5), text(6), text(7), text(8), invoice.currency};
            invoice.head += {QString(), day(c.toDate(13)), day(c.toDate(14)), day(c.toDate(15))};
            invoices.append(invoice);
        }
        // Taken afresh for each row, because an append may move the list's elements and leave an
        // older reference dangling.
        Invoice &invoice = invoices.last();
        const double rate = c.toDouble(16);
        const double net = c.toDouble(17) * c.toDouble(18);
        // The sums stay unrounded until the row is written. Adding doubles depends on the order,
        // so the query's order by line ID is part of getting the same last digits as the export.
        invoice.netByRate[rate] += net;
        invoice.net += net;
        invoice.vat += net * rate / 100;
    }
    c.close();

    // The order must match the order in which values are appended for each invoice below: 21
    // captions for 21 values.
    static const QStringList captions{
        u"Számlaszám"_s, u"Vevő"_s, u"Irányítószám"_s, u"Város"_s, u"Utca, házszám"_s,
        u"EU adószám"_s, u"Devizanem"_s, u"Számla össz. (Deviza)"_s, u"Árfolyam"_s, u"Kelte"_s,
        u"Teljesítés"_s, u"Esedékesség"_s, u"Nettó 0%"_s, u"Nettó 18%"_s, u"Nettó 25%"_s,
        u"Áfa 18%"_s, u"Áfa 25%"_s, u"Bruttó"_s, u"Fizetési mód"_s, u"Nettó egyéb kulcs"_s,
        u"Áfa egyéb kulcs"_s};
    bool upper25 = false, upper27 = false;
    QString body;
    for (const Invoice &invoice : std::as_const(invoices)) {
        // The 25% columns take one rate per invoice: 27 if the invoice has a line at 27%,
        // otherwise 25. An invoice holding both puts its 27% lines there and its 25% lines among
        // the other rates. The two flags remember which of these rates filled the columns anywhere
        // in the file, for the caption at the end.
        const double upper = invoice.netByRate.contains(27) ? 27 : 25;
        (upper == 27 ? upper27 : upper25) |= invoice.netByRate.contains(upper);
        QMap<QString, qint64> sums;
        for (auto it = invoice.netByRate.cbegin(); it != invoice.netByRate.cend(); ++it) {
            const double rate = it.key();
            // A factor of 1 means no conversion, and the amount is then left untouched by the
            // division and multiplication. Otherwise, with factor 0.0025 and multiplier 1, a net
            // of 100 at 27% becomes 40000 forints and its VAT 10800.
            const bool converted = invoice.factor != 1;
            const double net = converted ? it.value() / invoice.factor * invoice.multiplier
                                         : it.value();
            const double vat = converted
                                   ? it.value() * rate / 100 / invoice.factor * invoice.multiplier
                                   : it.value() * rate / 100;
            // Whatever is not 0, 18 or the invoice's upper rate shares the OTHER suffix. Lines at
            // 5% and 10% both land there, which is why the sums are added to and not assigned.
            const QString suffix = rate == 0       ? u"0"_s
                                   : rate == 18    ? u"18"_s
                                   : rate == upper ? u"25"_s
                                                   : u"OTHER"_s;
            // Each rate is rounded by itself before it is added, so the sums hold whole forints. A
            // zero rate gets no VAT entry, as the file has no column for it.
            sums[u"NETTO_"_s + suffix] += KvRound(net);
            if (rate != 0)
                sums[u"VAT_"_s + suffix] += KvRound(vat);
        }
        QStringList values;
        for (const QString &value : invoice.head.mid(0, 7))
            values.append(quoted(value));
        // The total in the invoice's own currency, taken from the unconverted sums. Net and VAT
        // are each rounded to two decimals before they are added; net 1000.40 and VAT 270.11 give
        // 1270,51. Only the currency code HUF drops the decimals, whatever the factor is.
        values.append(quoted(formatFloat(invoice.currency == u"HUF"_s ? u"0"_s : u"0.00"_s,
                                         (long double)roundedToDecimals(invoice.net, 2) +
                                             roundedToDecimals(invoice.vat, 2),
                                         numbers)));
        // The exchange rate shown is the reciprocal of the stored factor: 0.0025 is written as
        // 400,0000 and a forint invoice's 1 as 1,0000. The factor must not be zero.
        values.append(quoted(formatFloat(u"0.0000"_s, 1 / invoice.factor, numbers)));
        for (const QString &value : invoice.head.mid(8))
            values.append(quoted(value));
        // The gross is added up from the rounded sums, other rates included, so it equals the
        // total of the net and VAT columns in the same row even where rounding the exact gross
        // would differ by a forint.
        qint64 gross = 0;
        // A rate the invoice does not have is missing from the map; value() then gives 0, so the
        // column is filled with 0 and the row keeps its width.
        for (const QString &name : {u"NETTO_0"_s, u"NETTO_18"_s, u"NETTO_25"_s, u"VAT_18"_s,
                                    u"VAT_25"_s}) {
            values.append(quoted(QString::number(sums.value(name))));
            gross += sums.value(name);
        }
        gross += sums.value(u"NETTO_OTHER"_s) + sums.value(u"VAT_OTHER"_s);
        values.append(quoted(QString::number(gross)));
        values.append(quoted(invoice.payMode));
        values.append(quoted(QString::number(sums.value(u"NETTO_OTHER"_s))));
        values.append(quoted(QString::number(sums.value(u"VAT_OTHER"_s))));
        body += values.join(separator) + u"\r\n"_s;
    }
    // The header can only be made after the rows, since the VAT caption depends on the rates met
    // in them. With only 27% it reads Áfa 27%, with both rates in the file Áfa 25% / 27%, and
    // otherwise it stays as listed. The net caption does not change.
    QStringList header;
    for (const QString &caption : captions)
        header.append(quoted(caption == u"Áfa 25%"_s && upper27
                                 ? (upper25 ? u"Áfa 25% / 27%"_s : u"Áfa 27%"_s)
                                 : caption));
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(CodePage::toWin1250(header.join(separator) + u"\r\n"_s + body));
        file.commit();
    }
}

void writeWhole(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so a
    // half-written file never appears under the final name.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

QString listText(const DataSet &list, const QString &name)
{
    // Reads the list's current row, so the result changes as the caller steps the list.
    const Field &field = list.fieldByName(name);
    return field.isNull() ? QString() : field.asString();
}

// Kontír 2000: a 229-character record per listed invoice (the first company's rules, no bank
// voucher condition); the first line's VAT rate, the currency codes and the newest payment
// voucher of each invoice read once.
void kontirDirect(Connection &db, DataSet &list, bool bank, const QString &path)
{
    const NumberFormat numbers;
    // The rows come by invoice and then line ID, and only the first one met for an invoice is
    // kept, so this holds the rate of the line with the lowest ID.
    QHash<int, double> firstRate;
    Cursor rates = db.openCursor(u"SELECT SZAMLAAZO, AFA FROM SZLAKIT ORDER BY SZAMLAAZO, ID"_s);
    while (rates.next())
        if (!firstRate.contains(int(rates.toInt(0))))
            firstRate.insert(int(rates.toInt(0)), rates.toDouble(1));
    rates.close();
    const QHash<int, QString> codes = currencyCodesDirect(db);
    QHash<int, QString> vouchers;
    Cursor paid = db.openCursor(
        u"SELECT INVOICEID, VOUCHERDATA FROM INSTALMENT_INVOICE ORDER BY INVOICEID, PAYDATE"_s);
    while (paid.next())
        vouchers.insert(int(paid.toInt(0)), paid.toString(1)); // the newest is the last
    paid.close();
    // Fits a value to its fixed width: longer text is cut, shorter text is filled with blanks on
    // the right, so 911 at width 10 gets seven blanks. Line breaks become blanks first, because
    // one left inside would split the record; the CR LF pair is replaced before the single
    // characters so that it gives one blank and not two.
    const auto field = [](QString value, int width) {
        value.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
        return value.left(width).leftJustified(width, u' ');
    };
    // 30 December 1899 is day zero of the date-time values, so it and anything earlier count as no
    // date. The result is then empty and field() turns it into eight blanks.
    const auto day = [&list](const QString &name) {
        const Field &f = list.fieldByName(name);
        const QDate date = f.isNull() ? QDate() : f.asDateTime().date();
        return date > QDate(1899, 12, 30) ? date.toString(u"yyyyMMdd"_s) : QString();
    };
    QString text;
    // The walk moves the open list itself, and each fieldByName below reads the row it stands on.
    for (list.first(); !list.eof(); list.next()) {
        const int id = int(list.fieldByName(u"ID"_s).asInteger());
        const QString number = listText(list, u"ELOTAG"_s) +
                               QString::number(list.fieldByName(u"SORSZAM"_s).asInteger())
                                   .rightJustified(6, u'0') +
                               u'/' + listText(list, u"UTOTAG"_s);
        const bool forint = list.fieldByName(u"EUROSZORZO"_s).asFloat() == 1;
        const double net = list.fieldByName(u"SUMNETTO"_s).asFloat();
        const double vat = list.fieldByName(u"SUMAFA"_s).asFloat();
        const QString account =
            u"311"_s + QString::number(list.fieldByName(u"VEVOAZO"_s).asInteger());
        // Net and VAT are rounded separately and then added, so the number of decimals matters.
        // For a forint net of 100.4 and VAT of 27.4 the invoice record adds 100 and 27 to get 127,
        // while the bank record adds them to 127.8 before the whole-number pattern is applied.
        const quint8 decimals = forint && !bank ? 0 : 2;
        const QString pattern = forint ? u"0"_s : u"0.##"_s;
        const QString gross =
            formatFloat(pattern,
                        (long double)roundedToDecimals(net, decimals) +
                            roundedToDecimals(vat, decimals),
                        numbers);
        const QString name = field(listText(list, u"VEVONEV"_s), 25);
        // Both branches write 202 characters, and the currency code with its 24 blanks and the
        // common tail brings the record to 229. A width changed in one field has to be made up in
        // another, or everything after it shifts. The customer's name starts after 112 characters
        // in both kinds.
        if (!bank) {
            text += u"F"_s + field(account, 10) + field(u"911"_s, 10) + u"K"_s +
                    field(u"467"_s, 10) + field(day(u"TELJDAT"_s), 8) +
                    field(day(u"FIZHATIDO"_s), 8) + field(number, 14) + QString(50, u' ') +
                    name + field(gross, 14) +
                    field(formatFloat(u"0.##"_s, firstRate.value(id), numbers), 5) +
                    field(formatFloat(pattern, net, numbers), 14) +
                    field(formatFloat(pattern, vat, numbers), 14) + QString(18, u' ');
        } else {
            // Here the customer's account moves to the second account field, and the first takes
            // 3841 for forint invoices or 384 for others. The payment voucher stands where the
            // other kind has the invoice number, and the number comes 25 characters later. An
            // invoice without a voucher gets blanks.
            text += u"K"_s + field(forint ? u"3841"_s : u"384"_s, 10) + field(account, 10) +
                    QString(11, u' ') + field(day(u"FIZETVEDATUM"_s), 8) + QString(8, u' ') +
                    field(vouchers.value(id), 14) + QString(11, u' ') + field(number, 14) +
                    QString(25, u' ') + name + field(gross, 14) + QString(51, u' ');
        }
        // An unknown currency ID gives an empty code, written as three blanks, so the record
        // length holds.
        text += field(codes.value(int(list.fieldByName(u"VALUTAID"_s).asInteger())), 3) +
                QString(24, u' ') + u"\r\n"_s;
    }
    // Puts the shared list back on its first row, since the same open list serves the other forms
    // and runs.
    list.first();
    writeWhole(path, CodePage::toWin1250(text));
}

// A register list as CSV: the columns' raw names as the header; texts between the string
// marker (the marker doubled inside), whole numbers as they are, amounts with a decimal point
// (marked when they hold the separator), dates as yyyy-mm-dd.
void listCsvDirect(DataSet &list, TConfig &config, const QStringList &columns, const QString &path)
{
    const QChar separator = config.GetCSV_separator().at(0);
    const QChar marker = config.GetCSV_delimiter().at(0);
    // The decimal sign is fixed to a point here, whatever the separator setting says.
    const NumberFormat numbers{u"."_s, QString()};
    const auto quoted = [marker](QString value) {
        value.replace(marker, QString(2, marker));
        return marker + value + marker;
    };
    // The fields are looked up once, not for every row. The pointers stay usable because the list
    // remains open, and each one reads the row the list currently stands on.
    QList<const Field *> fields;
    for (const QString &column : columns)
        fields.append(&list.fieldByName(column));
    QString text = columns.join(separator) + u"\r\n"_s;
    for (list.first(); !list.eof(); list.next()) {
        bool first = true;
        for (const Field *field : std::as_const(fields)) {
            // The separator goes in front of every value but the first, even when the value turns
            // out empty. A null number between two others therefore leaves two separators side by
            // side and the columns stay aligned.
            if (!first)
                text += separator;
            first = false;
            switch (field->type()) {
            case FieldType::Integer:
            case FieldType::SmallInt:
            case FieldType::LargeInt:
                if (!field->isNull())
                    text += QString::number(field->asInteger());
                break;
            case FieldType::Float:
            case FieldType::Bcd:
                if (!field->isNull()) {
                    const QString number = generalFloatText(field->asFloat(), numbers);
                    // With a semicolon as separator 12.5 is written bare; with a point as
                    // separator it would read as two columns, so it goes between markers.
                    text += number.contains(separator) ? quoted(number) : number;
                }
                break;
            case FieldType::Date:
            case FieldType::DateTime:
                // A date-time value of zero counts as no date and leaves the column empty, just as
                // null does.
                if (!field->isNull() && DateTimeValue::fromDateTime(field->asDateTime()) != 0)
                    text += DisplayFormat::formatDateTime(field->asDateTime(), u"yyyy-mm-dd"_s);
                break;
            default:
                // Other types are quoted without a test, so an empty text appears as a pair of
                // markers, unlike an empty number or date.
                text += quoted(field->asString());
            }
        }
        text += u"\r\n"_s;
    }
    list.first();
    writeWhole(path, CodePage::toWin1250(text));
}

// AB4: a customer row per closed invoice, and the invoice's lines grouped by product, rate,
// statistical code and note, every group of every invoice from one query.
void ab4Direct(Connection &db, TConfig &config, const QString &customersPath,
               const QString &itemsPath)
{
    const QChar separator = config.GetCSV_separator().at(0);
    const QChar marker = config.GetCSV_delimiter().at(0);
    const NumberFormat numbers{u","_s, QString()};
    const auto quoted = [marker](QString value) {
        value.replace(marker, QString(2, marker));
        return marker + value + marker;
    };
    const auto day = [](const QDateTime &value) {
        return value.date().isValid() ? value.date().toString(u"yyyy.MM.dd."_s) : QString();
    };
    // One row of the items file. The sums come ready from the database, so nothing is added up
    // here.
    struct Group
    {
        double rate, net, vat, gross;
        QString note;
    };
    QHash<int, QList<Group>> groups;
    // Product and statistical code take part in the grouping but are not selected, so two groups
    // of an invoice may look alike and must still stay two rows. Two lines of one product, 2 and 1
    // pieces at 500 with 27% and the same code and note, become one group: net 1500, VAT 405,
    // gross 1905. The ordering fixes the sequence in which an invoice's groups are appended.
    Cursor lines = db.openCursor(
        u"SELECT SZAMLAAZO, AFA, SUM(MENNYISEG*EGYSEGAR), SUM(MENNYISEG*EGYSEGAR*AFA/100), "
        "SUM(MENNYISEG*EGYSEGAR*(AFA/100+1)), MEGJEGYZES FROM SZLAKIT "
        "GROUP BY SZAMLAAZO, CIKKAZO, AFA, SZJ, MEGJEGYZES ORDER BY SZAMLAAZO, CIKKAZO, AFA, "
        "SZJ, MEGJEGYZES"_s);
    while (lines.next())
        groups[int(lines.toInt(0))].append({lines.toDouble(1), lines.toDouble(2),
                                            lines.toDouble(3), lines.toDouble(4),
                                            lines.isNull(5) ? QString() : lines.toString(5)});
    lines.close();
    // An unchanged filter, with the condition and order taken from the invoice list's own query,
    // so the rows come in the list's order without repeating its SQL here.
    const InvoiceListFilter filter;
    Cursor invoice = db.openCursor(
        u"SELECT ID, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, VEVOBANK, VEVOADOSZAM, VEVOAZO, "
        "ROGZDAT, TELJDAT, FIZHATIDO, LEFTSYMBOL, RIGHTSYMBOL, EUROSZORZO FROM SZLAKIF "_s +
        InvoiceListQuery::listWhere(filter) + InvoiceListQuery::listOrder(filter.order, false));
    // Columns without data hold a pair of markers, not nothing at all.
    const QString empty = quoted(QString());
    QString customers = u"AZONOSIT;NAME;NAMENEW;ZIPCODE;VAROS;CIM;TELEFON;FAX;BANKSZAM;ADOSZAM;"
                        "KULF;ORSZAG"_s;
    // The column names are written with semicolons for reading and get the configured separator
    // here. This works because no name contains a semicolon.
    customers.replace(u';', separator);
    customers += u"\r\n"_s;
    QString items = u"BTIP;KDATE;SDATE;TDATE;EDATE;GAZD;ADOALAP;ADO;BRUTTO;AFAKLCS;AFAMOD;SZHIV;"
                    "BIZONY;REFHIV;SZKAT;FIZMOD;UGYFEL;CIMKOD;RENDKOD;PENZTAR;SZERV;DNEM;DARF;"
                    "DEGYS;DOSSZEG;FSZLA;ESZLA;KSZLA;MEGJEGY"_s;
    items.replace(u';', separator);
    items += u"\r\n"_s;
    const auto value = [&invoice](int i) {
        return invoice.isNull(i) ? QString() : invoice.toString(i);
    };
    while (invoice.next()) {
        // Twelve values for the twelve names above. A customer with several invoices appears once
        // for each of them, and the 0 is the one value written without markers.
        customers += QStringList{empty, quoted(value(1)), empty, quoted(value(2)),
                                 quoted(value(3)), quoted(value(4)), empty, empty,
                                 quoted(value(5)), quoted(value(6)), u"0"_s,
                                 quoted(u"Magyarország"_s)}
                         .join(separator) +
                     u"\r\n"_s;
        const QString issued = quoted(day(invoice.value(8).toDateTime()));
        // The first six columns, BTIP to GAZD, are the same for every item of an invoice and are
        // joined once. The issue date fills both KDATE and SDATE.
        const QString head = quoted(u"3"_s) + separator + issued + separator + issued + separator +
                             quoted(day(invoice.value(9).toDateTime())) + separator +
                             quoted(day(invoice.value(10).toDateTime())) + separator + empty;
        const QString customer = quoted(QString::number(invoice.toInt(7)));
        // The currency is written as its left and right symbols joined; a null one adds nothing.
        const QString currency = quoted(value(11) + value(12));
        const QString factor = quoted(generalFloatText(invoice.toDouble(13), numbers));
        // An invoice without lines has no entry, and value() then gives an empty list: it keeps
        // its customer row but gets no items.
        for (const Group &group : groups.value(int(invoice.toInt(0)))) {
            // The head stands for six columns, so these 24 entries make the 29 of the header. The
            // gross goes under DOSSZEG, while BRUTTO stays empty. When adding a value, count the
            // empty entries against the header names.
            items += QStringList{head,
                                 quoted(generalFloatText(group.net, numbers)),
                                 quoted(generalFloatText(group.vat, numbers)),
                                 empty,
                                 quoted(generalFloatText(group.rate, numbers)),
                                 quoted(u"4671"_s),
                                 empty,
                                 empty,
                                 empty,
                                 quoted(u"VEVO"_s),
                                 empty,
                                 customer,
                                 empty,
                                 empty,
                                 empty,
                                 empty,
                                 currency,
                                 factor,
                                 quoted(u"1"_s),
                                 quoted(generalFloatText(group.gross, numbers)),
                                 empty,
                                 empty,
                                 empty,
                                 quoted(group.note)}
                         .join(separator) +
                     u"\r\n"_s;
        }
    }
    writeWhole(customersPath, CodePage::toWin1250(customers));
    writeWhole(itemsPath, CodePage::toWin1250(items));
}

// The invoice list with the columns the program's list datasets add (number, kind, pay state).
class ListExportBench : public TenThousandInvoicesBench
{
protected:
    void SetUp() override
    {
        TenThousandInvoicesBench::SetUp();
        // A fatal failure in the base SetUp only returns from that function, not from this one, so
        // it has to be checked before building on form().
        if (!HasFailure())
            m_lists = std::make_unique<ListDataSets>(form(), m_shell, m_dialogs, m_provider,
                                                     m_neighbours);
    }
    void TearDown() override
    {
        // Released before the base takes its part down, in the reverse order of SetUp, because the
        // list datasets were built on form().
        m_lists.reset();
        TenThousandInvoicesBench::TearDown();
    }
    // Declared before m_lists so that it is destroyed after it, as the list datasets are
    // constructed with it.
    FixtureListNeighbours m_neighbours;
    std::unique_ptr<ListDataSets> m_lists;
};

TEST_F(ListExportBench, TenThousandInvoices)
{
    timeListOpening();
    DataSet &list = openList();
    // Fatal on purpose: every comparison below relies on the full list, and timings over a shorter
    // one would mean nothing.
    ASSERT_EQ(list.recordCount(), Invoices);
    // The exports write below e and the direct forms below d, under the same file names, so
    // compare() needs only the names to find each pair.
    QDir().mkpath(out(u"e"_s));
    QDir().mkpath(out(u"d"_s));
    Connection &db = form().DataBase;
    TConfig &config = *m_shell.config();

    compare(
        "HA-MAR-KA", {u"hamarka.csv"_s},
        [&] {
            const ExportResult result =
                HaMarKaExport::write(form(), list, config, out(u"e/hamarka.csv"_s));
            EXPECT_TRUE(result.ok);
        },
        [&] { haMarKaDirect(db, config, out(u"d/hamarka.csv"_s)); });

    // The same open list serves both kinds of record; only the kind and the file name change.
    for (const bool bank : {false, true}) {
        const QString name = bank ? u"kontir2000_bank.txt"_s : u"kontir2000.txt"_s;
        compare(
            bank ? "Kontír 2000 bank" : "Kontír 2000", {name},
            [&] {
                const ExportResult result = Kontir2000Records::write(
                    form(), list,
                    bank ? Kontir2000Records::Kind::Bank : Kontir2000Records::Kind::Invoice, {},
                    out(u"e/"_s + name));
                EXPECT_TRUE(result.ok) << result.detail.toStdString();
            },
            [&] { kontirDirect(db, list, bank, out(u"d/"_s + name)); });
    }

    // Both forms get this one column list, so a difference in the files can only come from how the
    // values are written.
    const QStringList columns = InvoiceListCsv::invoiceColumns(true, true);
    compare(
        "list CSV", {u"szamlalista.csv"_s},
        [&] {
            EXPECT_TRUE(InvoiceListCsv::write(list, config, out(u"e/szamlalista.csv"_s), columns,
                                              false)
                            .ok);
        },
        [&] { listCsvDirect(list, config, columns, out(u"d/szamlalista.csv"_s)); });

    DataSet &products = form().InvProdQ;
    // The command text has to be set before the open that runs it. The cast expects this dataset's
    // provider to be a QueryProvider.
    dynamic_cast<QueryProvider *>(products.provider())
        ->setCommandText(InvoiceListQuery::productListSql(InvoiceListFilter{}, false));
    products.open();
    // The list has a row per invoiced product, so it must be longer than the invoice list; a count
    // no higher would mean the wrong query was opened.
    ASSERT_GT(products.recordCount(), Invoices);
    compare(
        "products CSV", {u"termekek.csv"_s},
        [&] {
            EXPECT_TRUE(InvoiceListCsv::write(products, config, out(u"e/termekek.csv"_s),
                                              InvoiceListCsv::productColumns(), false)
                            .ok);
        },
        [&] {
            listCsvDirect(products, config, InvoiceListCsv::productColumns(),
                          out(u"d/termekek.csv"_s));
        });
    products.close();

    // The export needs two calls, one per file, while the direct form makes both files in one
    // pass, so they are timed together as a pair.
    compare(
        "AB4", {u"AB4TRUGY.csv"_s, u"AB4FRGSZ.csv"_s},
        [&] {
            EXPECT_TRUE(Ab4Export::writeCustomers(form(), config, {}, false,
                                                  out(u"e/AB4TRUGY.csv"_s))
                            .ok);
            EXPECT_TRUE(
                Ab4Export::writeItems(form(), config, {}, false, out(u"e/AB4FRGSZ.csv"_s)).ok);
        },
        [&] { ab4Direct(db, config, out(u"d/AB4TRUGY.csv"_s), out(u"d/AB4FRGSZ.csv"_s)); });

    FormFillerFile::Declarant who;
    // The ampersand, quotes and angle brackets are there to be escaped, so a difference in
    // escaping shows up when the bytes are compared.
    who.name = u"Minta & Társa 'Bt.' <Kft>"_s;
    who.taxNumber = u"87654321141"_s;
    who.contactName = u"Kiss Éva"_s;
    who.contactPhone = u"+36 1 234 5678"_s;
    who.seat = {u"1111"_s, u"Budapest"_s, u"Fő"_s, u"utca"_s, u"1"_s, {}, {}, {}, {}};
    who.mail = who.seat;
    who.placeName = u"Bolt"_s;
    who.place = who.seat;
    // The period must cover the issue of every benchmark invoice, as the tax-audit export is
    // expected to report all of them.
    const QDate from(2024, 1, 1), to(2024, 12, 31);
    TaxAuditXml::Filter audit;
    audit.from = from;
    audit.to = to;
    // A fixed day instead of the current one, handed to both forms, keeps the output the same
    // whenever the benchmark runs.
    const QDate today(2025, 2, 1);
    compare(
        "tax-audit XML", {u"NAV_AEA.xml"_s},
        [&] {
            const TaxAuditXml::Result result =
                TaxAuditXml::write(form(), audit, today, out(u"e/NAV_AEA.xml"_s));
            EXPECT_TRUE(result.file.ok);
            EXPECT_EQ(result.invoices, Invoices);
        },
        [&] { writeWhole(out(u"d/NAV_AEA.xml"_s), taxAuditDirect(db, from, to, today)); });

    const QString formFile = FormFillerFile::fileName(from, to);
    compare(
        "form-filler file", {formFile},
        [&] {
            const FormFillerFile::Result result =
                FormFillerFile::write(form(), who, from, to, 30, out(u"e/"_s + formFile));
            EXPECT_TRUE(result.file.ok);
            // One invoice in three is expected in this file; the division drops the remainder, so
            // 10,000 invoices give 3333.
            EXPECT_EQ(result.invoices, Invoices / 3);
        },
        [&] {
            // Gets the same declarant, period and 30 as the export above; these have to be changed
            // together or the files will differ.
            writeWhole(out(u"d/"_s + formFile), formFillerDirect(form(), who, from, to, 30));
        });
}

} // namespace

int main(int argc, char **argv)
{
    return runInvoiceBench(argc, argv);
}
