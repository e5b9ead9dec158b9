#include "statistics.h"

#include "data/lists/queries.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"

using namespace Qt::StringLiterals;

qint64 periodKey(const QDate &day, StatDivision division)
{
    switch (division) {
    case StatDivision::Day:
        return day.toJulianDay();
    case StatDivision::Week: {
        int year = 0;
        const int week = day.weekNumber(&year);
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

QString statisticsValueSql(TStatType type, const TStatParams &params, DepositState deposit)
{
    QStringList lines = TStatistics::SqlLines(type, params);
    insertCondition(lines, depositRemainderLine(deposit));

    QString value = params.ByVolumen ? u"szlakit.mennyiseg"_s
                                     : u"szlakit.mennyiseg*szlakit.egysegar"_s;
    if (params.Brutto && !params.ByVolumen)
        value += u"*(1+szlakit.afa/100)"_s;
    QString lineFilter = u"szlakit.szamlaazo=szlakif.id"_s;
    if (type == sProduct || type == sProduct_Customer)
        lineFilter += u" and szlakit.cikkazo="_s + SqlLiteral::integer(params.CikkID);
    if (params.CategoryID > 0)
        lineFilter += u" and szlakit.cikkazo in (select productid from product_category where "
                      u"categoryid="_s +
                      SqlLiteral::integer(params.CategoryID) + u')';
    const QString columns = u"select szlakif.id, szlakif.rogzdat, (select sum("_s + value +
                            u") from szlakit where "_s + lineFilter + u") STATVALUE from szlakif"_s;
    // Every builder's statement starts with the invoice headers of the filter.
    static const QString head = u"select * from szlakif"_s;
    Q_ASSERT(lines.first().startsWith(head));
    lines.first().replace(0, head.size(), columns);
    if (lines.last().trimmed() == u";"_s)
        lines.removeLast();
    return lines.join(u'\n');
}

QList<FigureRow> CreateStatistics(Connection &db, TStatType type, const TStatParams &params,
                                  DepositState deposit, StatDivision division,
                                  const PeriodNames &names)
{
    QList<std::pair<QDate, double>> values;
    Cursor rows = db.openCursor(statisticsValueSql(type, params, deposit));
    while (rows.next())
        values.append({rows.toDate(1), rows.isNull(2) ? 0.0 : rows.toDouble(2)});
    return sumByPeriod(values, division, names);
}
