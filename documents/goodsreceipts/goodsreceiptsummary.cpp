/*
 * Builds the SQL behind the goods-receipt summary and formats its closing totals. The row query
 * and the totals query both take their WHERE clause from conditions, so the list and the sums
 * under it cover the same receipts. Filter values travel as named parameters, collected in the
 * same SummaryQuery that carries the text, so the two have to be run together.
 * goodsReceiptSummaryTotalLines runs the totals query itself and reads its three columns by
 * position.
 */
#include "goodsreceiptsummary.h"

#include "data/datamodule/datasetrules.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"

#include <QDateTime>
#include <QStringList>

using namespace Qt::StringLiterals;

// Trimmed first, so a box holding only spaces also means no limit.
std::optional<double> summaryLimit(const QString &text, const NumberFormat &format)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return typedNumber(trimmed, format);
}

namespace {

// The conditions every summary query shares, with their parameters.
QString conditions(const GoodsReceiptSummaryFilter &f, QVariantMap &params)
{
    // Each value bound under a name of its own.
    const auto bound = [&params](const QVariant &value) {
        // Numbered by the parameters bound so far: P00, P01, P02. Each call returns the name it
        // has just inserted, so a value keeps its own mark in whatever order arguments are
        // evaluated.
        const QString name = u"P%1"_s.arg(params.size(), 2, 10, QChar(u'0'));
        params.insert(name, value);
        return u':' + name;
    };
    // In SQL NULL<>3 is not true, so without the IS NULL test receipts with no SZAMLATIP would
    // drop out.
    QString where = u" WHERE BEBIZT.SZAMLAAZO=BEBIZF.ID AND LEZARVA=1 AND "
                    "(SZAMLATIP IS NULL OR SZAMLATIP<>3)"_s;
    if (f.supplierId >= 0) {
        where += u" AND VEVOAZO="_s + bound(f.supplierId);
    }
    // Selects whole receipts: one that has the product on any line stays in with all its lines,
    // and the sums cover them all.
    if (f.productId >= 0) {
        where += u" AND CAST("_s + bound(f.productId) +
                 u" AS INTEGER) IN (SELECT CIKKAZO FROM BEBIZT B WHERE B.SZAMLAAZO=BEBIZF.ID)"_s;
    }
    // Skipped when empty, since IN () is not valid SQL.
    if (!f.bookIds.isEmpty()) {
        QStringList marks;
        for (const int id : f.bookIds)
            marks << bound(id);
        where += u" AND INCOMINGCERTBOOKID IN (%1)"_s.arg(marks.join(u','));
    }
    // Both ends are needed; a single date filters nothing. The column comes from a fixed list
    // because a name can't be a parameter, and an unknown dateKind falls back to ROGZDAT. Ending
    // at 23:59:59 takes in the last day.
    if (f.dateFrom && f.dateTo) {
        static const QStringList columns{u"ROGZDAT"_s, u"TELJDAT"_s, u"FIZHATIDO"_s};
        where += u" AND %1 BETWEEN %2 AND %3"_s.arg(
            columns.value(f.dateKind, columns.first()), bound(QDateTime(*f.dateFrom, QTime(0, 0))),
            bound(QDateTime(*f.dateTo, QTime(23, 59, 59))));
    }
    if (f.payMode) {
        where += u" AND UPPER(FIZMOD)=UPPER("_s + bound(*f.payMode) + u')';
    }
    if (f.currencyId) {
        where += u" AND VALUTAID="_s + bound(*f.currencyId);
    }
    if (f.paid) {
        where += u" AND FIZETVE="_s + bound(*f.paid ? 1 : 0);
        // The payment dates count only for paid receipts; with paid false they are ignored.
        if (*f.paid && f.paidFrom.isValid() && f.paidTo.isValid()) {
            where += u" AND FIZETVEDATUM BETWEEN "_s + bound(QDateTime(f.paidFrom, QTime(0, 0))) +
                     u" AND "_s + bound(QDateTime(f.paidTo, QTime(23, 59, 59)));
        }
    }
    // Summed in the receipt's own currency, without the EUROSZORZO division of the totals.
    const QString amount = u"(SELECT SUM(MENNYISEG*EGYSEGAR%1) FROM BEBIZT B WHERE "
                           "B.SZAMLAAZO=BEBIZF.ID)"_s.arg(f.gross ? u"*(1+AFA/100)"_s : QString());
    const auto limits = [&](const QString &value, const std::optional<double> &min,
                            const std::optional<double> &max) {
        if (min)
            where += u" AND "_s + value + u">="_s + bound(*min);
        if (max)
            where += u" AND "_s + value + u"<="_s + bound(*max);
    };
    limits(amount, f.minAmount, f.maxAmount);
    if (f.productId >= 0)
        limits(u"(SELECT SUM(MENNYISEG) FROM BEBIZT B WHERE B.SZAMLAAZO=BEBIZF.ID)"_s,
               f.minQuantity, f.maxQuantity);
    return where;
}

} // namespace

SummaryQuery goodsReceiptSummaryRows(const GoodsReceiptSummaryFilter &f)
{
    // Used for both SELECT and GROUP BY, because each selected column outside a SUM must be
    // grouped too; a column added here reaches both.
    static const QString group =
        u"VALUTAID, LEFTSYMBOL, RIGHTSYMBOL, BEBIZF.ID, EXPORTSZAMLA, ELOTAG, SORSZAM, UTOTAG, "
        "VEVOAZO, VEVONEV, VEVOVAROS, VEVOCIM, VEVOIRSZ, VEVOADOSZAM, VEVOKOZADOSZAM, "
        "VEVOBANKELOTAG, VEVOBANK, RENDELESSZAM, FIZMOD, ROGZDAT, FIZHATIDO, TELJDAT, FIZETVE, "
        "SZAMLATIP, ROUNDTOFIVE, BEBIZF.MEGJEGYZES, SZALLITONEV, SZALLITOIRSZ, SZALLITOVAROS, "
        "SZALLITOCIM, SZALLITOBANKELOTAG, SZALLITOBANK, SZALLITOADOSZAM, NYOMTATVA, PELDANYSZAM, "
        "EUROSZORZO, LEZARVA, FIZETVEDATUM, DEFAULTLEFTSYMBOL, DEFAULTRIGHTSYMBOL, ALAPVALUTAID"_s;
    // Each order starts with VALUTAID, which keeps the receipts of one currency together. An index
    // outside the list gives the first.
    static const QStringList orders{u"VALUTAID, ROGZDAT, ELOTAG, SORSZAM, UTOTAG"_s,
                                    u"VALUTAID, UTOTAG, ELOTAG, SORSZAM"_s,
                                    u"VALUTAID, SZALLITONEV"_s,
                                    u"VALUTAID, FIZHATIDO, ELOTAG, SORSZAM, UTOTAG"_s};
    SummaryQuery q;
    const QString where = conditions(f, q.params);
    // FULLSORSZAM pads the number to six digits: ELOTAG "A", SORSZAM 42 and UTOTAG "24" give
    // "A000042/24".
    q.sql = u"SELECT "_s + group +
            u", ELOTAG || LPAD(SORSZAM, 6, '0') || '/' || UTOTAG AS FULLSORSZAM"
            ", SUM(MENNYISEG*EGYSEGAR) SUMNETTO, SUM(MENNYISEG*EGYSEGAR*AFA/100) SUMAFA, "
            "SUM(MENNYISEG*EGYSEGAR*(AFA/100+1)) SUMBRUTTO FROM BEBIZF, BEBIZT"_s +
            where + u" GROUP BY "_s + group + u" ORDER BY "_s +
            orders.value(f.order, orders.first());
    return q;
}

SummaryQuery goodsReceiptSummaryTotals(const GoodsReceiptSummaryFilter &f)
{
    SummaryQuery q;
    const QString where = conditions(f, q.params);
    // A line worth 800 on a receipt with EUROSZORZO 400 adds 2.
    q.sql = u"SELECT SUM(MENNYISEG*EGYSEGAR/BEBIZF.EUROSZORZO) SUMNETTO, "
            "SUM(MENNYISEG*EGYSEGAR*AFA/100/BEBIZF.EUROSZORZO) SUMAFA, "
            "SUM(MENNYISEG*EGYSEGAR*(AFA/100+1)/BEBIZF.EUROSZORZO) SUMBRUTTO FROM BEBIZF, BEBIZT"_s +
            where;
    return q;
}

QStringList goodsReceiptSummaryTotalLines(Connection &db, const GoodsReceiptSummaryFilter &filter,
                                          const std::function<QString(const QString &)> &text,
                                          const NumberFormat &format)
{
    const SummaryQuery q = goodsReceiptSummaryTotals(filter);
    Cursor totals = db.openCursor(q.sql, q.params);
    const bool found = totals.next();
    QString left, right;
    Cursor currency = db.openCursor(
        u"SELECT FIRST 1 LEFTSYMBOL, RIGHTSYMBOL FROM CURRENCY WHERE ISDEFAULT=1 ORDER BY ID"_s);
    if (currency.next()) {
        left = currency.toString(0);
        right = currency.toString(1);
    }
    // Same order as the sums in goodsReceiptSummaryTotals, since value(i) pairs them by index.
    const QStringList keys{u"TotalNettoCaption"_s, u"TotalAfaCaption"_s, u"TotalBruttoCaption"_s};
    QStringList lines;
    for (int i = 0; i < keys.size(); ++i) {
        const double value = found ? totals.value(i).toDouble() : 0;
        // Trimming removes the space left beside a missing symbol.
        lines << text(keys[i]) + u": "_s +
                     (left + u' ' + KvFormatFloat(u"#,##0.00"_s, 2, value, format) + u' ' + right)
                         .trimmed();
    }
    return lines;
}
