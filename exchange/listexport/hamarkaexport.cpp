/*
 * Turns the invoice list into a summary table in memory and writes that table as CSV. For each
 * invoice the lines are summed by VAT rate in the database, converted to forints, rounded and
 * sorted into a fixed set of rate columns. The file is written only after the last invoice, so an
 * invoice that cannot be converted ends the export before any output. The caption of the upper
 * rate's VAT column is also settled at that point, as it depends on the rates met on the way.
 */
#include "exchange/listexport/hamarkaexport.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/formats/tcsvparser.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"

#include <QMap>

using namespace Qt::StringLiterals;

namespace {

// The amount flag makes the table field a whole-number float; the other columns are text,
// including the total and the exchange rate, which are formatted beforehand.
struct ExportColumn
{
    QString name;
    bool amount;
    QString caption;
};

// The order here is the order of the table's fields. The NETTO_ and VAT_ names must match the ones
// write puts together from a prefix and a rate suffix.
const QList<ExportColumn> &columns()
{
    static const QList<ExportColumn> list{
        {u"INVOICENUMBER"_s, false, u"Számlaszám"_s},
        {u"CUSTOMERNAME"_s, false, u"Vevő"_s},
        {u"CUSTOMERZIP"_s, false, u"Irányítószám"_s},
        {u"CUSTOMERCITY"_s, false, u"Város"_s},
        {u"CUSTOMERADDRESS"_s, false, u"Utca, házszám"_s},
        {u"EUTAXNUMBER"_s, false, u"EU adószám"_s},
        {u"CURRENCY"_s, false, u"Devizanem"_s},
        {u"SUMBRUTTO"_s, false, u"Számla össz. (Deviza)"_s},
        {u"CURRENCYRATE"_s, false, u"Árfolyam"_s},
        {u"INVOICEDATE"_s, false, u"Kelte"_s},
        {u"FULFILMENTDATE"_s, false, u"Teljesítés"_s},
        {u"PAYDUEDATE"_s, false, u"Esedékesség"_s},
        {u"NETTO_0"_s, true, u"Nettó 0%"_s},
        {u"NETTO_18"_s, true, u"Nettó 18%"_s},
        {u"NETTO_25"_s, true, u"Nettó 25%"_s},
        {u"VAT_18"_s, true, u"Áfa 18%"_s},
        {u"VAT_25"_s, true, u"Áfa 25%"_s},
        {u"BRUTTO"_s, true, u"Bruttó"_s},
        {u"PAYMENTMETHOD"_s, false, u"Fizetési mód"_s},
        {u"NETTO_OTHER"_s, true, u"Nettó egyéb kulcs"_s},
        {u"VAT_OTHER"_s, true, u"Áfa egyéb kulcs"_s},
    };
    return list;
}

QString shortDate(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyy.MM.dd."_s) : QString();
}

} // namespace

ExportResult HaMarKaExport::write(TDataForm &data, DataSet &list, TConfig &config,
                                  const QString &path, const NumberFormat &numbers)
{
    using namespace ExportFile;
    DataSet table;
    for (const ExportColumn &column : columns()) {
        Field &field = column.amount ? table.addField(column.name, FieldType::Float)
                                     : table.addField(column.name, FieldType::String, 64);
        field.setDisplayLabel(column.caption);
        if (column.amount)
            field.setDisplayFormat(u"0"_s);
    }
    table.open();
    // Remember across all invoices which upper rates really occurred, for the caption chosen after
    // the walk.
    bool upper25 = false;
    bool upper27 = false;
    {
        ListWalk walk(list);
        for (list.first(); !list.eof(); list.next()) {
            const QString number = invoiceNumber(list);
            const double factor = ExportFile::number(list, u"EUROSZORZO"_s);
            const double multiplier = ExportFile::number(list, u"HUFMULTIPLIER"_s);
            const QString currency =
                data.DataBase
                    .scalar(u"SELECT CODE FROM CURRENCY WHERE ID=?"_s,
                            {integer(list, u"VALUTAID"_s)})
                    .toString()
                    .trimmed();
            // Converts 1 as a trial, to find out whether the invoice's rate is usable. A failure
            // ends the export with the invoice's number, and the conversions below use the same
            // factors without testing the result again.
            double check = 0;
            if (!toForint(1, factor, multiplier, check))
                return ExportResult::failure(u"ExportCurrencyFactorMessage"_s, number);
            // Net by rate over the invoice's lines.
            QMap<double, double> netByRate;
            Cursor lines = data.DataBase.openCursor(
                u"SELECT AFA, SUM(MENNYISEG*EGYSEGAR) FROM SZLAKIT WHERE SZAMLAAZO=? GROUP BY AFA"_s,
                {integer(list, u"ID"_s)});
            while (lines.next())
                netByRate[lines.value(0).toDouble()] += lines.value(1).toDouble();
            // An invoice with a 27% line uses 27 as its upper rate, otherwise 25. If it carries
            // both, the 27% lines go to the "25" columns and the 25% lines to the OTHER ones.
            const double upper = netByRate.contains(27) ? 27 : 25;
            (upper == 27 ? upper27 : upper25) |= netByRate.contains(upper);
            QMap<QString, qint64> sums;
            for (auto it = netByRate.cbegin(); it != netByRate.cend(); ++it) {
                const double rate = it.key();
                double net = 0;
                double vat = 0;
                // Net and VAT are converted from the unrounded sums and rounded one by one. At 400
                // forints to the unit, a net of 10.01 at 27% gives 4004 net and 1081.08, rounded
                // to 1081, as VAT.
                toForint(it.value(), factor, multiplier, net);
                toForint(it.value() * rate / 100, factor, multiplier, vat);
                // The suffix picks the column pair: with an upper rate of 27, rate 27 goes to "25"
                // and rate 5 to "OTHER". Several rates may land in OTHER, so the sums are added up
                // and not assigned.
                const QString suffix = rate == 0      ? u"0"_s
                                       : rate == 18    ? u"18"_s
                                       : rate == upper ? u"25"_s
                                                       : u"OTHER"_s;
                sums[u"NETTO_"_s + suffix] += KvRound(net);
                // Rate 0 is skipped because there is no VAT_0 column.
                if (rate != 0)
                    sums[u"VAT_"_s + suffix] += KvRound(vat);
            }
            table.append();
            const auto set = [&](const QString &name, const QVariant &value) {
                table.fieldByName(name).setValue(value);
            };
            set(u"INVOICENUMBER"_s, number);
            set(u"CUSTOMERNAME"_s, text(list, u"VEVONEV"_s));
            set(u"CUSTOMERZIP"_s, text(list, u"VEVOIRSZ"_s));
            set(u"CUSTOMERCITY"_s, text(list, u"VEVOVAROS"_s));
            set(u"CUSTOMERADDRESS"_s, text(list, u"VEVOCIM"_s));
            set(u"EUTAXNUMBER"_s, text(list, u"VEVOKOZADOSZAM"_s));
            set(u"CURRENCY"_s, currency);
            set(u"PAYMENTMETHOD"_s, text(list, u"FIZMOD"_s));
            set(u"SUMBRUTTO"_s,
                formatFloat(currency == u"HUF"_s ? u"0"_s : u"0.00"_s,
                            ExportFile::number(list, u"SUMBRUTTO"_s), numbers));
            set(u"CURRENCYRATE"_s, formatFloat(u"0.0000"_s, factor == 0 ? 0 : 1 / factor, numbers));
            set(u"INVOICEDATE"_s, shortDate(date(list, u"ROGZDAT"_s)));
            set(u"FULFILMENTDATE"_s, shortDate(date(list, u"TELJDAT"_s)));
            set(u"PAYDUEDATE"_s, shortDate(date(list, u"FIZHATIDO"_s)));
            // The gross is the sum of the rounded columns, so each row adds up exactly: 4004 +
            // 1081 = 5085. Rates the invoice lacks read as 0 from the map and are written as 0.
            qint64 gross = 0;
            for (const QString &name : {u"NETTO_0"_s, u"NETTO_18"_s, u"NETTO_25"_s, u"VAT_18"_s,
                                        u"VAT_25"_s, u"NETTO_OTHER"_s, u"VAT_OTHER"_s}) {
                set(name, double(sums.value(name)));
                gross += sums.value(name);
            }
            set(u"BRUTTO"_s, double(gross));
            table.post();
        }
    }
    // The columns of the upper rate are shared by 25% and 27%, so the VAT caption names the rates
    // found. Without any 27% the caption from the column list stays.
    if (upper27)
        table.fieldByName(u"VAT_25"_s).setDisplayLabel(upper25 ? u"Áfa 25% / 27%"_s : u"Áfa 27%"_s);
    TCSVParser writer;
    writer.setDialect(config.GetCSV_separator(), config.GetCSV_delimiter());
    writer.numberFormat = numbers;
    return ExportFile::writeCsv(writer, path, table, true, true);
}
