#include "invoice/register/invoicelistquery.h"

#include "data/lists/listorder.h"
#include "data/lists/listweights.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString ProductListSelect =
    u"SELECT SZLAKIF.VEVONEV, SZLAKIF.VEVOORSZAG, SZLAKIF.CUSTOMER_COUNTRYCODE, "
    u"SZLAKIF.VEVOIRSZ, SZLAKIF.VEVOVAROS, SZLAKIF.VEVOCIM, SZLAKIF.VEVOADOSZAM, "
    u"SZLAKIF.ELOTAG, SZLAKIF.SORSZAM, SZLAKIF.UTOTAG, SZLAKIF.ROGZDAT, SZLAKIF.TELJDAT, "
    u"SZLAKIF.FIZHATIDO, SZLAKIF.ROGZTIME,SZLAKIF.FIZMOD, SZLAKIF.MEGJEGYZES, "
    u"SZLAKIF.VALUTAID,SZLAKIT.CIKKAZO, SZLAKIT.CIKKNEV, SZLAKIT.CIKKSZAM, "
    u"SUM(SZLAKIT.MENNYISEG) MENNYISEG, SZLAKIT.ME, SZLAKIT.AFA, SUM(MENNYISEG*EGYSEGAR) "
    u"SUMNETTO, SUM(MENNYISEG*EGYSEGAR*AFA/100) SUMAFA, "
    u"SUM(MENNYISEG*EGYSEGAR*(afa/100+1)) SUMBRUTTO, LEFTSYMBOL||RIGHTSYMBOL AS "
    u"SymbolDisplay FROM SZLAKIT, SZLAKIF WHERE (SZLAKIT.SZAMLAAZO=SZLAKIF.ID) AND "
    u"(LEZARVA=1) "_s;

const QString ProductListGroupBy =
    u"GROUP BY SZLAKIT.CIKKAZO, SZLAKIF.VEVONEV, SZLAKIF.VEVOORSZAG, "
    u"SZLAKIF.CUSTOMER_COUNTRYCODE, SZLAKIF.VEVOIRSZ, SZLAKIF.VEVOVAROS, SZLAKIF.VEVOCIM, "
    u"SZLAKIF.VEVOADOSZAM, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM, SZLAKIF.UTOTAG,"
    u"SZLAKIF.ROGZDAT, SZLAKIF.TELJDAT, SZLAKIF.FIZHATIDO, SZLAKIF.ROGZTIME,"
    u"SZLAKIF.FIZMOD, SZLAKIF.MEGJEGYZES, SZLAKIF.VALUTAID,SZLAKIT.CIKKNEV, "
    u"SZLAKIT.CIKKSZAM, SZLAKIT.MENNYISEG, SZLAKIT.ME,SZLAKIT.AFA, LEFTSYMBOL, "
    u"RIGHTSYMBOL "_s;

QString dayStart(const QDate &day)
{
    return SqlLiteral::dateTime(QDateTime(day, QTime(0, 0, 0)));
}

QString dayEnd(const QDate &day)
{
    return SqlLiteral::dateTime(QDateTime(day, QTime(23, 59, 59)));
}

bool wholeNumber(const QString &text, qint64 &value)
{
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

QString InvoiceListQuery::listHead()
{
    return u""
    u"SELECT SZLAKIF.ID, INVOICEBOOKID, INVOICECAST, EINVOICE, ACTIVE_INVOICE, "
    u"MODKESZLET, ENVFEE_ENABLED, INVOICEFROMTHIS, CONVERSEVATPAY, EXPORTSZAMLA, ELOTAG, "
    u"SORSZAM, UTOTAG, VEVOAZO, VEVONEV,  VEVOORSZAG, VEVOVAROS, VEVOCIM, VEVOIRSZ, "
    u"VEVOADOSZAM, TAXGROUPIDNR, VEVOKOZADOSZAM, VEVOBANKELOTAG, VEVOBANK, VALLIGSZAM, "
    u"RENDELESSZAM, FIZMOD, FIZMODID, ROGZDAT, ROGZTIME, FIZHATIDO, TELJDAT, "
    u"SZLAKIF.MEGJEGYZES, FIZETVE,PAYTYPE,FIZETVEDATUM, SZAMLATIP, REFERENCEID, "
    u"BASEINVOICEID, SZALLITONEV, SZALLITOORSZAG, SZALLITOIRSZ, SZALLITOVAROS, "
    u"SZALLITOCIM, SZALLITOBANKELOTAG, BANKNEV, SZALLITOBANK, SZALLITOADOSZAM, "
    u"PROVIDER_GROUPMEMBERTAXNUMBER, SZALLITOKOZADOSZAM, NYOMTATVA, PELDANYSZAM, "
    u"EUROSZORZO, HUFMULTIPLIER, ROUNDTOFIVE, LEZARVA, LEFTSYMBOL, RIGHTSYMBOL, VALUTAID, "
    u"DEFAULTLEFTSYMBOL, DEFAULTRIGHTSYMBOL, ALAPVALUTAID, SENTIMPERATIVE, ISFOREIGNADDR, "
    u"RETENTIONDATE, RETENTION_W_AMOUNT, RETENTION_P_AMOUNT, RP_STATUS, RP_COPIES, "
    u"RP_DATE, RP_ID, ENVFEEFUNCTION, ENVFEEINPRODUCTPRICE, LEFTSYMBOL||RIGHTSYMBOL AS "
    u"SymbolDisplay, VEVOVAROS||', '||COALESCE(CUSTOMER_DISTRICT,'')||' '||VEVOCIM||' "
    u"'||COALESCE(CUSTOMER_ADDRESSTYPE,'')||' '||COALESCE(CUSTOMER_HOUSENR,'')||' "
    u"'||COALESCE(CUSTOMER_LOTNUMBER,'')||' '||COALESCE(CUSTOMER_BUILDING,'')||' "
    u"'||COALESCE(CUSTOMER_STAIRWAYNR,'')||' '||COALESCE(CUSTOMER_FLOOR,'')||' "
    u"'||COALESCE(CUSTOMER_DOORNR,'') AS VevoFullCim, VEVOIRSZ||' '||VEVOVAROS||', "
    u"'||COALESCE(CUSTOMER_DISTRICT,'')||' '||VEVOCIM||' '||COALESCE(CUSTOMER_ADDRESSTYPE,"
    u"'')||' '||COALESCE(CUSTOMER_HOUSENR,'')||' '||COALESCE(CUSTOMER_BUILDING,'')||' "
    u"'||COALESCE(CUSTOMER_STAIRWAYNR,'')||' '||COALESCE(CUSTOMER_FLOOR,'')||' "
    u"'||COALESCE(CUSTOMER_DOORNR,'') AS VevoFullCimToExport, SZALLITOVAROS||', "
    u"'||COALESCE(PROVIDER_DISTRICT,'')||' '||SZALLITOCIM||' "
    u"'||COALESCE(PROVIDER_ADDRESSTYPE,'')||' '||COALESCE(PROVIDER_HOUSENR,'')||' "
    u"'||COALESCE(PROVIDER_BUILDING,'')||' '||COALESCE(PROVIDER_STAIRWAYNR,'')||' "
    u"'||COALESCE(PROVIDER_FLOOR,'')||' '||COALESCE(PROVIDER_DOORNR,'') AS "
    u"SzallitoFullCim, CUSTOMER_DISTRICT AS C_DIST, CUSTOMER_ADDRESSTYPE AS C_ADDRTYPE, "
    u"CUSTOMER_HOUSENR AS C_HOUSENR, CUSTOMER_LOTNUMBER AS C_LOTNUMBER, CUSTOMER_BUILDING "
    u"AS C_BUILDING, CUSTOMER_STAIRWAYNR AS C_STAIRWAY, CUSTOMER_FLOOR AS C_FLOOR, "
    u"CUSTOMER_DOORNR AS C_DOORNR, CUSTOMER_COUNTRYCODE AS C_COUNTRYCODE, QUILMOSTATUS, "
    u"QUILMOINNERSTATUS, QUILMOSOLVEDBYUSER, "_s;
}

QString InvoiceListQuery::lineFragment(const InvoiceListFilter &filter)
{
    if (!filter.typeOn)
        return {};
    // The open deposits are listed with their usable lines, the used ones with the others.
    if (filter.typeIndex == 6)
        return u" AND (SZLAKIT.FELHASZNALHATO>0)"_s;
    if (filter.typeIndex == 7)
        return u" AND (SZLAKIT.FELHASZNALHATO<=0)"_s;
    return {};
}

QString InvoiceListQuery::listSums(const InvoiceListFilter &filter)
{
    // Each sum reads the invoice's lines by its key; the fee sums read the fees of those lines.
    const QString where = u" WHERE (SZLAKIT.SZAMLAAZO=SZLAKIF.ID)"_s + lineFragment(filter) + u")"_s;
    const auto sum = [&](const QString &term) {
        return u"(SELECT SUM("_s + term + u") FROM SZLAKIT"_s + where;
    };
    const auto feeSum = [&](const QString &term) {
        return u"(SELECT SUM("_s + term +
               u") FROM SZLAKIT JOIN SZLAKIT_ENVFEE ON SZLAKIT_ENVFEE.SZLAKITID=SZLAKIT.ID"_s +
               where;
    };
    return sum(u"MENNYISEG*EGYSEGAR"_s) + u" SumNetto, "_s +
           sum(u"MENNYISEG*EGYSEGAR*AFA/100"_s) + u" SumAfa, "_s +
           sum(u"MENNYISEG*EGYSEGAR*(AFA/100+1)"_s) + u" AS SumBrutto, "_s +
           feeSum(u"QUANTITY*CHARGES*MENNYISEG"_s) + u" AS EnvFeeSum_netto, "_s +
           feeSum(u"QUANTITY*CHARGES*MENNYISEG*(TAX/100)"_s) + u" AS EnvFeeSum_afa, "_s +
           // The payable adds both retained amounts (stored negative), as the printed invoice
           // does; an invoice without retention has them empty.
           sum(u"MENNYISEG*EGYSEGAR*(AFA/100+1)"_s) +
           u"+COALESCE(SZLAKIF.RETENTION_W_AMOUNT,0)+COALESCE(SZLAKIF.RETENTION_P_AMOUNT,0) "
           u"Payable, "_s +
           sum(u"MENNYISEG*FELHASZNALHATO*(AFA/100+1)"_s) + u" SumFelhasznalhato, "_s;
}

QList<int> InvoiceListQuery::chosenBooks(const InvoiceListFilter &filter)
{
    QList<int> books;
    for (const QString &text : filter.bookIds) {
        bool ok = false;
        const int id = text.trimmed().toInt(&ok);
        if (!ok)
            continue;
        if (id == 0)
            return {};
        if (id > 0 && !books.contains(id))
            books.append(id);
    }
    return books;
}

QString InvoiceListQuery::productFragment(const InvoiceListFilter &filter)
{
    if (!filter.productOn || filter.productId <= 0)
        return {};
    return u" AND ("_s + SqlLiteral::integer(filter.productId) +
           u" in (select cikkazo from szlakit where szlakit.szamlaazo=szlakif.id))"_s;
}

QString InvoiceListQuery::bookFragment(const InvoiceListFilter &filter)
{
    const QList<int> books = chosenBooks(filter);
    if (books.isEmpty())
        return {};
    QStringList ids;
    for (int id : books)
        ids.append(SqlLiteral::integer(id));
    return u" AND (INVOICEBOOKID IN (%1)) "_s.arg(ids.join(u','));
}

namespace {

const char *const DateColumns[] = {"ROGZDAT", "TELJDAT", "FIZHATIDO", "FIZETVEDATUM"};

// The date filter's column and range ("BETWEEN ... AND ..."); empty when the filter is off.
QString dateRange(const InvoiceListFilter &filter, QString *column)
{
    if (!filter.dateOn || filter.dateKind < 0 || filter.dateKind > 3 ||
        !filter.dateFrom.isValid() || !filter.dateTo.isValid())
        return {};
    // A range typed backwards means the same days.
    const QDate from = std::min(filter.dateFrom, filter.dateTo);
    const QDate to = std::max(filter.dateFrom, filter.dateTo);
    *column = QLatin1StringView(DateColumns[filter.dateKind]);
    return u"BETWEEN %1 AND %2"_s.arg(dayStart(from), dayEnd(to));
}

// A condition's column as the engine reads it: "+0" makes the condition one it tests on each
// row instead of one it looks up in the column's index.
QString tested(const QString &column, bool broad)
{
    return broad ? column + u"+0"_s : column;
}

// The order's date column when the list is ordered by fulfilment or by due date; empty else.
QString orderDay(int order)
{
    return order == 3 ? u"TELJDAT"_s : order == 4 ? u"FIZHATIDO"_s : QString();
}

} // namespace

// Ordered by fulfilment or by due date with the issue dates filtered: the order's date of an
// invoice issued in the range is its issue date and the gap between them, and the least and
// the greatest gap of those invoices bound it. Each is read by the walk of an index of the gap
// (the order's date less the issue date, in days) from its end: the first invoice issued in the
// range gives its own gap; when none is among the first GapSteps, the last of them gives a gap
// no invoice of the range goes beyond. Without the gap's indexes, or with a listed invoice
// without the order's date (which no bound would hold), the walk is not bounded.
void InvoiceListQuery::boundTheWalk(Connection &db, InvoiceListFilter &filter)
{
    filter.walkFrom = filter.walkTo = QDateTime();
    QString column;
    const QString range = dateRange(filter, &column);
    const QString day = orderDay(filter.order);
    if (day.isEmpty() || range.isEmpty() || filter.dateKind != 0)
        return;
    const QDateTime first(std::min(filter.dateFrom, filter.dateTo), QTime(0, 0, 0));
    const QDateTime last(std::max(filter.dateFrom, filter.dateTo), QTime(23, 59, 59));
    const QString gapIndex = filter.order == 3 ? u"SZLAKIF_FULFILMENTGAP"_s : u"SZLAKIF_DUEGAP"_s;
    const auto gap = [&](bool greatest) -> std::optional<double> {
        // Every date lies within 4,000,000 days of another: the bound leaves out only the
        // invoices without one of the dates.
        Cursor walk = db.openCursor(
            u"SELECT FIRST %1 ROGZDAT, %2 - ROGZDAT FROM SZLAKIF WHERE %2 - ROGZDAT %3 PLAN "
            u"(SZLAKIF ORDER %4) ORDER BY %2 - ROGZDAT%5"_s.arg(
                QString::number(InvoiceListQuery::GapSteps), day,
                greatest ? u"<= 4000000"_s : u">= -4000000"_s,
                greatest ? gapIndex + u"_DESC"_s : gapIndex, greatest ? u" DESC"_s : QString()));
        std::optional<double> seen;
        while (walk.next()) {
            seen = walk.toDouble(1);
            const QDateTime issued = walk.toDateTime(0);
            if (issued >= first && issued <= last)
                break;
        }
        return seen;
    };
    try {
        if (db.openCursor(u"SELECT FIRST 1 1 FROM SZLAKIF WHERE %1 IS NULL AND LEZARVA+0=1 "
                          u"AND ROGZDAT+0 %2"_s.arg(day, range))
                .next())
            return;
        const std::optional<double> least = gap(false);
        const std::optional<double> greatest = gap(true);
        if (!least || !greatest)
            return; // no invoice has both dates: none is listed
        // Whole days outward (the gaps are days and their parts): the first moment of the
        // range's first day less the least gap, the last of its last day plus the greatest.
        // The engine's moments are tenths of a millisecond (1.16e-9 days): a gap nearer than
        // that to a whole number of days is that number.
        filter.walkFrom = first.addDays(qint64(std::floor(*least + 1e-10)));
        filter.walkTo = last.addDays(qint64(std::ceil(*greatest - 1e-10)));
    } catch (const DbError &) {
        // A database without the gap's indexes: the walk is not bounded.
        filter.walkFrom = filter.walkTo = QDateTime();
    }
}

QString InvoiceListQuery::walkBoundFragment(const InvoiceListFilter &filter, bool last)
{
    const QString day = orderDay(filter.order);
    if (day.isEmpty() || !filter.walkFrom.isValid() || !filter.walkTo.isValid())
        return {};
    return last ? u" AND (%1 <= %2) "_s.arg(day, SqlLiteral::dateTime(filter.walkTo))
                : u" AND (%1 >= %2) "_s.arg(day, SqlLiteral::dateTime(filter.walkFrom));
}

bool InvoiceListQuery::dateBoundsTheWalk(const InvoiceListFilter &filter)
{
    return (filter.dateKind == 0 && filter.order == 0) ||
           (filter.dateKind == 1 && filter.order == 3) ||
           (filter.dateKind == 2 && filter.order == 4);
}

QString InvoiceListQuery::dateFragment(const InvoiceListFilter &filter)
{
    QString column;
    const QString range = dateRange(filter, &column);
    if (range.isEmpty())
        return {};
    return u" AND (%1 %2) "_s.arg(
        tested(column, filter.dateBroad && !dateBoundsTheWalk(filter)), range);
}

QString InvoiceListQuery::dateEndFragment(const InvoiceListFilter &filter, bool last)
{
    QString column;
    if (dateRange(filter, &column).isEmpty())
        return {};
    const QDate from = std::min(filter.dateFrom, filter.dateTo);
    const QDate to = std::max(filter.dateFrom, filter.dateTo);
    return last ? u" AND (%1 <= %2) "_s.arg(column, dayEnd(to))
                : u" AND (%1 >= %2) "_s.arg(column, dayStart(from));
}

QString InvoiceListQuery::paidFragment(const InvoiceListFilter &filter, bool productList)
{
    if (!filter.paidOn)
        return {};
    const QString column = tested(productList ? u"FIZETVE"_s : u"fizetve"_s, filter.paidBroad);
    if (filter.paidIndex == 0)
        return u" AND (%1=1)"_s.arg(column);
    if (filter.paidIndex == 1)
        return u" AND (%1=0)"_s.arg(column);
    return {};
}

QString InvoiceListQuery::payModeFragment(const InvoiceListFilter &filter)
{
    if (!filter.payModeOn || filter.payMode.isEmpty())
        return {};
    return u" AND (FIZMOD="_s + SqlLiteral::text(filter.payMode) + u") "_s;
}

QString InvoiceListQuery::typeFragment(const InvoiceListFilter &filter, bool productList)
{
    if (!filter.typeOn)
        return {};
    const QString type = tested(u"SzamlaTip"_s, filter.typeBroad);
    switch (filter.typeIndex) {
    case 0:
        return u" AND (%1 IN (0)) "_s.arg(type);
    case 1: {
        // Either way of issue: a condition of every invoice but those of another kind.
        const QString cast = tested(u"INVOICECAST"_s, filter.typeBroad);
        return productList ? u" AND (%1 IN (0,4)) AND (%2 in (1,2))"_s.arg(type, cast)
                           : u" AND (%1 IN (0,4,2)) AND (%2 in (1,2))"_s.arg(type, cast);
    }
    case 2:
        return u" AND (%1 IN (1)) "_s.arg(type);
    case 3:
        return u" AND (%1 IN (2)) "_s.arg(type);
    case 4:
        return u" AND (%1 IN (4)) "_s.arg(type);
    case 5:
        return u" AND (%1 IN (0)) AND (INVOICECAST=2) "_s.arg(type);
    case 6:
    case 7:
        // Which lines count is the line fragment's.
        return productList ? QString() : u" AND (%1 IN (0)) AND (INVOICECAST=2) "_s.arg(type);
    default:
        return {};
    }
}

QString InvoiceListQuery::currencyFragment(const InvoiceListFilter &filter)
{
    if (!filter.currencyOn || filter.currencyId <= 0)
        return {};
    return u" AND ("_s + tested(u"VALUTAID"_s, filter.currencyBroad) + u'=' +
           SqlLiteral::integer(filter.currencyId) + u") "_s;
}

QString InvoiceListQuery::customerFragment(const InvoiceListFilter &filter, bool productList)
{
    if (!filter.customerOn || filter.customerId <= 0)
        return {};
    return (productList ? u" AND (VEVOAZO="_s : u" AND (Vevoazo="_s) +
           SqlLiteral::integer(filter.customerId) + u") "_s;
}

QString InvoiceListQuery::categoryFragment(const InvoiceListFilter &filter)
{
    if (!filter.categoryOn || filter.categoryId <= 0)
        return {};
    // The invoice's lines, each looked up among the category's products by the key of both.
    return u" AND EXISTS (SELECT 1 FROM SZLAKIT JOIN PRODUCT_CATEGORY ON "
           u"PRODUCT_CATEGORY.CATEGORYID=%1 AND PRODUCT_CATEGORY.PRODUCTID=SZLAKIT.CIKKAZO "
           u"WHERE SZLAKIT.SZAMLAAZO=SZLAKIF.ID)"_s.arg(SqlLiteral::integer(filter.categoryId));
}

QString InvoiceListQuery::numberRangeFragment(const InvoiceListFilter &filter)
{
    qint64 from = 0;
    qint64 to = 0;
    if (!filter.numberRangeOn || !wholeNumber(filter.numberFrom, from) ||
        !wholeNumber(filter.numberTo, to))
        return {};
    return u" AND (SORSZAM BETWEEN %1 AND %2) "_s.arg(SqlLiteral::integer(std::min(from, to)),
                                                      SqlLiteral::integer(std::max(from, to)));
}

QString InvoiceListQuery::ossFragment(const InvoiceListFilter &filter)
{
    if (!filter.ossOn)
        return {};
    if (filter.ossIndex == 0)
        return u" AND (QUILMOINNERSTATUS = %1) "_s.arg(OssInnerStatus);
    if (filter.ossIndex == 1)
        // An invoice never reported has no state; it is not an OSS invoice either.
        return u" AND (COALESCE(QUILMOINNERSTATUS,0) <> %1) "_s.arg(OssInnerStatus);
    return {};
}

QString InvoiceListQuery::printKindFragment(const InvoiceListFilter &filter)
{
    if (!filter.printKindOn)
        return {};
    switch (filter.printKindIndex) {
    case 0:
        return u" AND (NYOMTATVA = 1) "_s;
    case 1:
        return u" AND (NYOMTATVA = 2) "_s;
    case 2:
        return u" AND (EINVOICE = 1) "_s;
    default:
        return {};
    }
}

QString InvoiceListQuery::groupFragment(const InvoiceListFilter &filter)
{
    if (!filter.groupOn)
        return {};
    if (filter.groupCustomers.isEmpty())
        return u" AND (VEVOAZO IN (SELECT ID FROM CUSTOMER WHERE CUSTOMERGROUPID = %1)) "_s.arg(
            SqlLiteral::integer(filter.groupId));
    // The engine takes up to 1,500 values in one list.
    QStringList lists;
    for (qsizetype from = 0; from < filter.groupCustomers.size(); from += 500) {
        QStringList ids;
        for (const int id : filter.groupCustomers.mid(from, 500))
            ids.append(SqlLiteral::integer(id));
        lists.append(u"VEVOAZO IN ("_s + ids.join(u',') + u')');
    }
    return u" AND ("_s + lists.join(u" OR "_s) + u") "_s;
}

QList<int> InvoiceListQuery::groupCustomers(Connection &db, const InvoiceListFilter &filter)
{
    QList<int> ids;
    if (!filter.groupOn)
        return ids;
    Cursor customers = db.openCursor(u"SELECT FIRST %1 ID FROM CUSTOMER WHERE CUSTOMERGROUPID=? "
                                     u"ORDER BY ID"_s.arg(FewGroupCustomers + 1),
                                     {filter.groupId});
    while (customers.next())
        ids.append(int(customers.toInt(0)));
    if (ids.size() > FewGroupCustomers)
        ids.clear();
    return ids;
}

QString InvoiceListQuery::orderIndex(int order, bool grouped, bool reversed)
{
    static const char *const plain[] = {"SZLAKIF_ROGZDAT",      "SZLAKIF_NUMBERORDER",
                                        "SZLAKIF_VEVOROGZTIME", "SZLAKIF_TELJDATORDER",
                                        "SZLAKIF_DUEDATEORDER", "SZLAKIF_NOTEIDORDER"};
    static const char *const byCurrency[] = {
        "SZLAKIF_CUR_DATEORDER",    "SZLAKIF_CUR_NUMBERORDER",  "SZLAKIF_CUR_CUSTOMERORDER",
        "SZLAKIF_CUR_TELJDATORDER", "SZLAKIF_CUR_DUEDATEORDER", "SZLAKIF_CUR_NOTEIDORDER"};
    const int index = order >= 0 && order <= 5 ? order : 0;
    return QLatin1StringView(grouped ? byCurrency[index] : plain[index]) +
           (reversed ? u"_DESC"_s : QString());
}

namespace {

// The weighing along the walk of the order's index as the filter bounds it (by the date range
// where the order is by the filtered date, else by walkFrom and walkTo where set).
void weighAlongTheWalk(Connection &db, InvoiceListFilter &filter)
{
    using Query = InvoiceListQuery;
    filter.weighed = filter.currencyBroad = filter.typeBroad = filter.dateBroad = filter.paidBroad =
        false;
    InvoiceListFilter plain = filter;
    // The conditions as the statement writes them on the index (" AND (...) " without AND).
    QStringList conditions;
    std::vector<bool *> marks;
    const auto weigh = [&](const QString &fragment, bool *broad) {
        if (fragment.isEmpty())
            return;
        conditions.append(fragment.trimmed().mid(4));
        marks.push_back(broad);
    };
    weigh(Query::currencyFragment(plain), &filter.currencyBroad);
    weigh(Query::typeFragment(plain), &filter.typeBroad);
    QString bound = Query::walkBoundFragment(plain, false) + Query::walkBoundFragment(plain, true);
    if (Query::dateBoundsTheWalk(plain))
        bound = Query::dateFragment(plain);
    else
        weigh(Query::dateFragment(plain), &filter.dateBroad);
    bound = bound.trimmed().mid(4); // without its AND
    weigh(Query::paidFragment(plain), &filter.paidBroad);
    if (conditions.isEmpty()) {
        filter.weighed = true;
        return;
    }
    // The first invoices each way of the walk, read by the order's index alone; then how many
    // of them each condition passes.
    const QString terms = Query::listOrderTerms(plain.order, false);
    const auto sample = [&](bool reversed) {
        return u"SELECT FIRST "_s + QString::number(Query::SampledInvoices) +
               u" VALUTAID, SZAMLATIP, INVOICECAST, ROGZDAT, TELJDAT, FIZHATIDO, FIZETVEDATUM, "
               u"FIZETVE FROM SZLAKIF"_s +
               (bound.isEmpty() ? QString() : u" WHERE "_s + bound) + u" PLAN (SZLAKIF ORDER "_s +
               Query::orderIndex(plain.order, false, reversed) + u") ORDER BY "_s +
               (reversed ? reversedOrderTerms(terms) : terms);
    };
    QList<bool> broad;
    try {
        broad = broadAlongTheWalk(db, {sample(false), sample(true)}, conditions, Query::BroadShare);
    } catch (const DbError &) {
        // A database without an order's index: every condition left to the engine's indexes.
        return;
    }
    for (size_t i = 0; i < marks.size(); ++i)
        *marks[i] = broad[i];
    filter.weighed = true;
}

} // namespace

void InvoiceListQuery::weighFilters(Connection &db, InvoiceListFilter &filter, bool grouped)
{
    filter.walkFrom = filter.walkTo = QDateTime();
    if (!groupsByCurrency(filter, grouped))
        boundTheWalk(db, filter);
    weighAlongTheWalk(db, filter);
    // The bound is kept only where every filter is then tested on each invoice the walk meets:
    // beside a filter left on its index, a condition on the order's date adds its bitmap.
    if (filter.walkFrom.isValid() && !walkedAlone(filter)) {
        filter.walkFrom = filter.walkTo = QDateTime();
        weighAlongTheWalk(db, filter);
    }
}

bool InvoiceListQuery::walkedAlone(const InvoiceListFilter &filter)
{
    if (!filter.weighed || !productFragment(filter).isEmpty() || !bookFragment(filter).isEmpty() ||
        !payModeFragment(filter).isEmpty() || !customerFragment(filter).isEmpty() ||
        !categoryFragment(filter).isEmpty() || !numberRangeFragment(filter).isEmpty() ||
        !ossFragment(filter).isEmpty() || !printKindFragment(filter).isEmpty() ||
        !groupFragment(filter).isEmpty())
        return false;
    const auto tested = [](const QString &fragment, bool broad) {
        return fragment.isEmpty() || broad;
    };
    return tested(currencyFragment(filter), filter.currencyBroad) &&
           // The deposit entries' cast (INVOICECAST=2) stays on its index.
           tested(typeFragment(filter), filter.typeBroad && filter.typeIndex <= 4) &&
           tested(dateFragment(filter), filter.dateBroad || dateBoundsTheWalk(filter)) &&
           tested(paidFragment(filter), filter.paidBroad);
}

QString InvoiceListQuery::listWhere(const InvoiceListFilter &filter)
{
    // An invoice without lines (that count) is not listed. Nearly every invoice is closed: the
    // engine tests it on each one.
    return u"WHERE (LEZARVA+0=1) AND EXISTS (SELECT 1 FROM SZLAKIT WHERE "_s
           u"(SZLAKIT.SZAMLAAZO=SZLAKIF.ID)"_s + lineFragment(filter) + u")"_s +
           headerFragments(filter);
}

QString InvoiceListQuery::headerFragments(const InvoiceListFilter &filter)
{
    return productFragment(filter) + bookFragment(filter) + dateFragment(filter) +
           walkBoundFragment(filter, false) + walkBoundFragment(filter, true) +
           paidFragment(filter) + payModeFragment(filter) + typeFragment(filter) +
           currencyFragment(filter) + customerFragment(filter) + categoryFragment(filter) +
           numberRangeFragment(filter) + ossFragment(filter) + printKindFragment(filter) +
           groupFragment(filter);
}

QString InvoiceListQuery::listOrder(int order, bool needValutaGroup, bool reversed)
{
    const QString terms = listOrderTerms(order, needValutaGroup);
    return u" Order by "_s + (reversed ? reversedOrderTerms(terms) : terms);
}

QString InvoiceListQuery::listOrderTerms(int order, bool needValutaGroup)
{
    // The fulfilment and the due date are shared by many invoices: those of one day come by
    // their ids, so that every invoice has a place of its own in the order, which the list
    // returns to without reading the invoices of its day before it. So do the invoices of one
    // note (most have none) and recording moment (none on imported or old invoices).
    static const char *const columns[] = {" RogzDat,Rogztime,Elotag,Sorszam,Utotag",
                                          " Utotag, Elotag, Sorszam",
                                          " VevoNev, RogzTime",
                                          " TeljDat, ID",
                                          " FizhatIdo, ID",
                                          " MEGJEGYZES, RogzTime, ID"};
    const int index = order >= 0 && order <= 5 ? order : 0;
    return (needValutaGroup ? u"ValutaId,"_s : QString()) + QLatin1StringView(columns[index]);
}

QString InvoiceListQuery::productListOrder(int order, bool needValutaGroup)
{
    static const char *const columns[] = {
        " SZLAKIF.ROGZDAT, SZLAKIF.ROGZTIME, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM, SZLAKIF.UTOTAG",
        " SZLAKIF.UTOTAG, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM",
        " SZLAKIF.VEVONEV, SZLAKIF.ROGZDAT",
        " SZLAKIF.TELJDAT",
        " SZLAKIF.FIZHATIDO"};
    if (order == 5)
        return {};
    const int index = order >= 0 && order <= 4 ? order : 0;
    return u" ORDER BY "_s + (needValutaGroup ? u"SZLAKIF.VALUTAID,"_s : QString()) +
           QLatin1StringView(columns[index]);
}

bool InvoiceListQuery::groupsByCurrency(const InvoiceListFilter &filter, bool needValutaGroup)
{
    return needValutaGroup && currencyFragment(filter).isEmpty();
}

QString InvoiceListQuery::listSql(const InvoiceListFilter &filter, bool needValutaGroup,
                                  bool reversed)
{
    return listHead() + listSums(filter) + u"SZLAKIF.EINVOICEUPLOADED FROM SZLAKIF "_s +
           listWhere(filter) +
           listOrder(filter.order, groupsByCurrency(filter, needValutaGroup), reversed) + u";"_s;
}

QString InvoiceListQuery::productListSql(const InvoiceListFilter &filter, bool needValutaGroup)
{
    return ProductListSelect + productFragment(filter) + bookFragment(filter) +
           dateFragment(filter) + paidFragment(filter, true) + payModeFragment(filter) +
           typeFragment(filter, true) + currencyFragment(filter) +
           customerFragment(filter, true) + numberRangeFragment(filter) + ProductListGroupBy +
           productListOrder(filter.order, groupsByCurrency(filter, needValutaGroup)) + u";"_s;
}
