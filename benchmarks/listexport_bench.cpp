// The invoice list's exports over 10,000 issued invoices (the accounting benchmarks' invoices),
// each beside its direct form, interleaved:
//   export:  the export walking the open invoice list (ordered by number) as the list's export
//            items do, reading what it needs per invoice, writing its file whole;
//   direct:  one query over the invoices and their lines, the same bytes written with plain
//            code, then the file written whole.
// The bytes of both are compared. The list is open before the export starts; its query is timed
// apart and shown added to the export as well. docs/PERFORMANCE.md has the figures.
//   listexport_bench [runs]   (default 5)

#include "invoicelistbench.h"

#include "data/datamodule/tdataform.h"
#include "exchange/listexport/hamarkaexport.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/codepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QSaveFile>

namespace {

// HA-MAR-KA: a row per invoice with its net and VAT by rate in forints, every value quoted.
void haMarKaDirect(Connection &db, TConfig &config, const QString &path)
{
    const QChar separator = config.GetCSV_separator().at(0);
    const QChar marker = config.GetCSV_delimiter().at(0);
    const NumberFormat numbers{u","_s, QString()};
    const auto quoted = [marker](const QString &text) {
        QString doubled = text;
        doubled.replace(marker, QString(2, marker));
        return marker + doubled + marker;
    };
    const auto day = [](const QDate &date) { return date.toString(u"yyyy.MM.dd."_s); };
    struct Invoice
    {
        QStringList head; // number … pay due date, then the pay mode
        QString currency, payMode;
        double factor = 1, multiplier = 1, gross = 0;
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
        if (invoices.isEmpty() || last != int(c.toInt(0))) {
            last = int(c.toInt(0));
            Invoice invoice;
            invoice.currency = text(9).trimmed();
            invoice.factor = c.toDouble(10);
            invoice.multiplier = c.toDouble(11);
            invoice.payMode = text(12);
            invoice.head = {text(1) + QString::number(c.toInt(2)).rightJustified(6, u'0') + u'/' +
                                text(3),
                            text(4), text(5), text(6), text(7), text(8), invoice.currency};
            invoice.head += {QString(), day(c.toDate(13)), day(c.toDate(14)), day(c.toDate(15))};
            invoices.append(invoice);
        }
        Invoice &invoice = invoices.last();
        const double rate = c.toDouble(16);
        const double net = c.toDouble(17) * c.toDouble(18);
        invoice.netByRate[rate] += net;
        invoice.gross += net * (rate / 100 + 1);
    }
    c.close();

    static const QStringList captions{
        u"Számlaszám"_s, u"Vevő"_s, u"Irányítószám"_s, u"Város"_s, u"Utca, házszám"_s,
        u"EU adószám"_s, u"Devizanem"_s, u"Számla össz. (Deviza)"_s, u"Árfolyam"_s, u"Kelte"_s,
        u"Teljesítés"_s, u"Esedékesség"_s, u"Nettó 0%"_s, u"Nettó 18%"_s, u"Nettó 25%"_s,
        u"Áfa 18%"_s, u"Áfa 25%"_s, u"Bruttó"_s, u"Fizetési mód"_s, u"Nettó egyéb kulcs"_s,
        u"Áfa egyéb kulcs"_s};
    bool upper25 = false, upper27 = false;
    QString body;
    for (const Invoice &invoice : std::as_const(invoices)) {
        const double upper = invoice.netByRate.contains(27) ? 27 : 25;
        (upper == 27 ? upper27 : upper25) |= invoice.netByRate.contains(upper);
        QMap<QString, qint64> sums;
        for (auto it = invoice.netByRate.cbegin(); it != invoice.netByRate.cend(); ++it) {
            const double rate = it.key();
            const bool converted = invoice.factor != 1;
            const double net = converted ? it.value() / invoice.factor * invoice.multiplier
                                         : it.value();
            const double vat = converted
                                   ? it.value() * rate / 100 / invoice.factor * invoice.multiplier
                                   : it.value() * rate / 100;
            const QString suffix = rate == 0       ? u"0"_s
                                   : rate == 18    ? u"18"_s
                                   : rate == upper ? u"25"_s
                                                   : u"OTHER"_s;
            sums[u"NETTO_"_s + suffix] += KvRound(net);
            if (rate != 0)
                sums[u"VAT_"_s + suffix] += KvRound(vat);
        }
        QStringList values;
        for (const QString &value : invoice.head.mid(0, 7))
            values.append(quoted(value));
        values.append(quoted(formatFloat(invoice.currency == u"HUF"_s ? u"0"_s : u"0.00"_s,
                                         invoice.gross, numbers)));
        values.append(quoted(formatFloat(u"0.0000"_s, 1 / invoice.factor, numbers)));
        for (const QString &value : invoice.head.mid(8))
            values.append(quoted(value));
        qint64 gross = 0;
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

class ListExportBench : public TenThousandInvoicesBench
{
};

TEST_F(ListExportBench, TenThousandInvoices)
{
    timeListOpening();
    DataSet &list = openList();
    ASSERT_EQ(list.recordCount(), Invoices);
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
}

} // namespace

int main(int argc, char **argv)
{
    return runInvoiceBench(argc, argv);
}
