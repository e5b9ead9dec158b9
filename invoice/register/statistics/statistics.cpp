/*
 * Sums invoices into one figure per day, week, month or year. CreateStatistics takes one of two
 * routes: quantities are summed by the database through statisticsValueSql, while money values are
 * read per VAT group through statisticsGroupsSql and rounded invoice by invoice. Both statements
 * use headerStatement to choose the invoices and countedLines to choose their lines, so the two
 * routes count the same lines. Either way the dated values must reach sumByPeriod in date order,
 * because it compares only neighbours.
 */
#include "statistics.h"

#include "data/datamodule/invoicesums.h"
#include "data/lists/queries.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"

#include <QHash>

#include <algorithm>

using namespace Qt::StringLiterals;

qint64 periodKey(const QDate &day, StatDivision division)
{
    switch (division) {
    case StatDivision::Day:
        return day.toJulianDay();
    case StatDivision::Week: {
        int year = 0;
        const int week = day.weekNumber(&year);
        // Year times 100 leaves two digits for the week, so 30 December 2024 gives 202501, after
        // 202452 for the week before. Keys compare only within one division.
        return qint64(year) * 100 + week;
    }
    case StatDivision::Month:
        return qint64(day.year()) * 100 + day.month();
    case StatDivision::Year:
        return day.year();
    }
    return 0;
}

QString periodLabel(const QDate &day, StatDivision division, const PeriodNames &names)
{
    switch (division) {
    case StatDivision::Day:
        return names.shortDate ? names.shortDate(day) : day.toString(u"yyyy.MM.dd"_s);
    case StatDivision::Week: {
        // weekNumber fills in the ISO year, which can differ from day.year(); the label has to use
        // it to agree with periodKey.
        int year = 0;
        const int week = day.weekNumber(&year);
        return QString::number(year) + u". "_s + QString::number(week) + u". "_s +
               names.weekCaption.toLower();
    }
    case StatDivision::Month:
        return QString::number(day.year()) + u". "_s +
               names.locale.standaloneMonthName(day.month(), QLocale::LongFormat);
    case StatDivision::Year:
        return QString::number(day.year()) + u'.';
    }
    return {};
}

QList<FigureRow> sumByPeriod(const QList<std::pair<QDate, double>> &values, StatDivision division,
                             const PeriodNames &names)
{
    QList<FigureRow> rows;
    qint64 previous = 0;
    for (const auto &[day, value] : values) {
        const qint64 key = periodKey(day, division);
        // The empty test makes the first value open a row whatever its key, so last() below always
        // finds one. By month, 100 on 15 January, 50 on 20 January and 30 on 1 February 2024 have
        // keys 202401, 202401 and 202402 and give rows of 150 and 30. A period without values gets
        // no row.
        if (rows.isEmpty() || key != previous) {
            rows.append({periodLabel(day, division, names), value});
            previous = key;
        } else {
            rows.last().value += value;
        }
    }
    return rows;
}

TStatType statisticsType(bool product, bool customer, TStatParams &params)
{
    if (product)
        return customer ? sProduct_Customer : sProduct;
    params.ByVolumen = false;
    return customer ? sCustomer : sInvoice;
}

namespace {

// The lines of the header `header` (an alias) that the statistics count: the chosen product's
// for the product types, the chosen category's products when one is set.
QString countedLines(TStatType type, const TStatParams &params, const QString &header)
{
    // The alias depends on the caller: szlakif inside the header statement, h once that statement
    // is wrapped as a derived table.
    QString filter = u"szlakit.szamlaazo="_s + header + u".id"_s;
    if (type == sProduct || type == sProduct_Customer)
        filter += u" and szlakit.cikkazo="_s + SqlLiteral::integer(params.CikkID);
    if (params.CategoryID > 0)
        filter += u" and szlakit.cikkazo in (select productid from product_category where "
                  u"categoryid="_s +
                  SqlLiteral::integer(params.CategoryID) + u')';
    return filter;
}

// The builder's statement of the matching invoice headers with the columns given.
QString headerStatement(TStatType type, const TStatParams &params, DepositState deposit,
                        const QString &columns)
{
    QStringList lines = TStatistics::SqlLines(type, params);
    insertCondition(lines, depositRemainderLine(deposit));
    // Every builder's statement starts with the invoice headers of the filter.
    static const QString head = u"select * from szlakif"_s;
    Q_ASSERT(lines.first().startsWith(head));
    // The cut goes by length, so the builder's first line has to begin with exactly this text;
    // whatever follows it stays.
    lines.first().replace(0, head.size(), columns);
    // statisticsGroupsSql puts this text in brackets as a subquery, where a closing ; would be a
    // syntax error.
    if (lines.last().trimmed() == u";"_s)
        lines.removeLast();
    return lines.join(u'\n');
}

} // namespace

QString statisticsValueSql(TStatType type, const TStatParams &params, DepositState deposit)
{
    QString value =
        params.ByVolumen ? u"szlakit.mennyiseg"_s : u"szlakit.mennyiseg*szlakit.egysegar"_s;
    if (params.Brutto && !params.ByVolumen)
        value += u"*(1+szlakit.afa/100)"_s;
    return headerStatement(
        type, params, deposit,
        u"select szlakif.id, szlakif.rogzdat, (select sum("_s + value + u") from szlakit where "_s +
            countedLines(type, params, u"szlakif"_s) + u") STATVALUE from szlakif"_s);
}

QString statisticsGroupsSql(TStatType type, const TStatParams &params, DepositState deposit)
{
    const QString headers = headerStatement(
        type, params, deposit,
        u"select szlakif.id, szlakif.rogzdat, szlakif.invoicebookid, szlakif.valutaid from szlakif"_s);
    // The line conditions stand in the join, not in a where, so an invoice with no counted line
    // stays as one row with a null key and sum. Ordering by id after the date keeps an invoice's
    // rows together, which CreateStatistics relies on when it compares each row with the last
    // invoice only.
    return u"select h.id, h.rogzdat, h.invoicebookid, h.valutaid, szlakit.afaazo, szlakit.afa, "
           u"sum(szlakit.mennyiseg*szlakit.egysegar) from ("_s +
           headers + u") h left join szlakit on "_s + countedLines(type, params, u"h"_s) +
           u" group by h.rogzdat, h.id, h.invoicebookid, h.valutaid, szlakit.afaazo, szlakit.afa "
           u"order by h.rogzdat, h.id"_s;
}

QList<FigureRow> CreateStatistics(Connection &db, TStatType type, const TStatParams &params,
                                  DepositState deposit, StatDivision division,
                                  const PeriodNames &names, int *decimals)
{
    QList<std::pair<QDate, double>> values;
    if (params.ByVolumen) {
        if (decimals)
            *decimals = 2;
        Cursor rows = db.openCursor(statisticsValueSql(type, params, deposit));
        // The sum is null when an invoice has no counted line; it then adds 0.
        while (rows.next())
            values.append({rows.toDate(1), rows.isNull(2) ? 0.0 : rows.toDouble(2)});
        return sumByPeriod(values, division, names);
    }
    // Each invoice's counted lines by VAT group, rounded as the invoice rounds its totals.
    struct Invoice
    {
        int id = 0;
        QDate day;
        int book = 0;
        int currency = 0;
        QList<InvoiceVatGroup> groups;
    };
    QList<Invoice> invoices;
    {
        Cursor rows = db.openCursor(statisticsGroupsSql(type, params, deposit));
        while (rows.next()) {
            const int id = int(rows.toInt(0));
            if (invoices.isEmpty() || invoices.last().id != id)
                invoices.append({id,
                                 rows.toDate(1),
                                 rows.isNull(2) ? 0 : int(rows.toInt(2)),
                                 rows.isNull(3) ? 0 : int(rows.toInt(3)),
                                 {}});
            // A null sum marks an invoice without counted lines: it stays in the list, with no
            // groups.
            if (!rows.isNull(6))
                addToVatGroups(invoices.last().groups, rows.isNull(4) ? 0 : int(rows.toInt(4)),
                               rows.isNull(5) ? 0 : rows.toDouble(5), rows.toDouble(6));
        }
    }
    // Decimals are looked up once per pair of book and currency, after the cursor's block has
    // ended.
    QHash<QPair<int, int>, quint8> known;
    quint8 most = 0;
    for (const Invoice &invoice : std::as_const(invoices)) {
        const QPair<int, int> key{invoice.book, invoice.currency};
        auto found = known.constFind(key);
        if (found == known.cend())
            found = known.insert(key, invoiceTotalDecimals(db, invoice.book, invoice.currency));
        // The largest count among the invoices suits them all: 100 with 0 decimals and 10.25 with
        // 2 add up to 110.25, which the final rounding to 2 keeps. Without invoices it stays 0.
        most = std::max(most, *found);
        const InvoiceSums sums = invoiceSums(invoice.groups, *found);
        values.append({invoice.day, params.Brutto ? sums.gross : sums.net});
    }
    if (decimals)
        *decimals = most;
    QList<FigureRow> rows = sumByPeriod(values, division, names);
    // Rounded figures added up: no binary remainder is kept.
    for (FigureRow &row : rows)
        row.value = roundedToDecimals(row.value, most);
    return rows;
}
