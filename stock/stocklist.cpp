#include "stock/stocklist.h"

#include "data/lists/listorder.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString stockFilterCondition(int filter)
{
    // Most products are in stock: the walk of the order's index tests the stock of each product
    // it meets (QUANTITY+0 keeps the stock's index out) and stops at the first rows. The other
    // kinds pick few products, which their indexes mark before the walk: a product short of its
    // minimum with no negative stock has a minimum above zero.
    static const QStringList conditions{
        u"AND (QUANTITY+0>0) "_s,
        u"AND (QUANTITY+0>0) AND (QUANTITY<=MINIMUMSTOCK) AND (MINIMUMSTOCK>0) "_s,
        u"AND (QUANTITY=0) "_s,
        u"AND (QUANTITY<0) "_s,
        u"AND ((QUANTITY<MINIMUMSTOCK) AND ((QUANTITY<0) OR (MINIMUMSTOCK>0)) OR "
        "(QUANTITY=0) AND (MINIMUMSTOCK<>0)) "_s,
        u"AND (WSQUANTITY=0) "_s,
        u"AND (WSQUANTITY<0) "_s,
    };
    return filter >= 0 && filter < conditions.size() ? conditions.at(filter) : QString();
}

std::optional<std::pair<StockSegment, StockSegment>> stockFilterSegments(int filter)
{
    using S = StockSegment;
    switch (filter) {
    case -1:
        return std::pair{S::Positive, S::Negative};
    case 0:
        return std::pair{S::Positive, S::UnderMinimum};
    case 1:
        return std::pair{S::UnderMinimum, S::UnderMinimum};
    case 2:
        return std::pair{S::Zero, S::Zero};
    case 3:
        return std::pair{S::Negative, S::Negative};
    case 4:
        return std::pair{S::UnderMinimum, S::Negative};
    default:
        return std::nullopt;
    }
}

StockSegment stockSegment(double quantity, double minimum)
{
    if (quantity < 0)
        return StockSegment::Negative;
    if (quantity == 0)
        return StockSegment::Zero;
    return minimum > quantity ? StockSegment::UnderMinimum : StockSegment::Positive;
}

QString stockListSearchField(int order)
{
    static const QStringList fields{u"SZJ"_s, u"NAME"_s, u"ARTICLENR"_s, u"BARCODE"_s,
                                    u"QUANTITY"_s};
    return order >= 0 && order < fields.size() ? fields.at(order) : QString();
}

namespace {

// The products the list shows: goods and products without a type, the active ones only unless
// the inactive ones are shown.
QString shownProducts(const StockListOptions &options)
{
    return (options.showInactive ? QString() : u"AND (ACTIVEITEM=1) "_s) +
           u"AND ((PRODUCTTYPE=1) OR (PRODUCTTYPE=0)) "_s;
}

// The product's columns the list shows, from source, where the conditions hold; a name source
// orders equal names by its PRODUCTID.
QString listStatement(const StockListOptions &options, const QString &source, bool nameSource,
                      const QString &conditions)
{
    QString listPrice = u"LISTPRICE"_s;
    QString lastCost = u"LASTINITIALCOST"_s;
    const QString group = options.groupByCurrency ? u"CURRENCYID,"_s : QString();
    const QString groupClause =
        options.groupByCurrency
            ? u" GROUP BY CURRENCYID, ID, ACTIVEITEM, PRODUCTTYPE, TAX ,SZJ, ARTICLENR, NAME, "
              "PRODUCTIONNR, QUANTITY, WSQUANTITY, MINIMUMSTOCK, QU, CURRENCYID, "_s +
                  listPrice + u", "_s + lastCost + u", LASTINITIALCOST, BARCODE, DISCOUNT "_s
            : QString();
    // The code, item number and barcode orders walk their index (PRODUCT_SZJORDER, ...), equal
    // values in ID order; the name order walks PD_LOCALE_NAMEORDER, equal names by product.
    const QStringList orders{u" SZJ, ID "_s, nameSource ? u" NAME, PRODUCTID "_s : u" NAME, ID "_s,
                             u" ARTICLENR, ID "_s, u" BARCODE, ID "_s, u" QUANTITY DESC "_s};
    const QString order = options.order >= 0 && options.order < orders.size()
                              ? u"ORDER BY "_s + group + orders.at(options.order)
                              : u" "_s;
    if (options.grossPrices) {
        listPrice = u"(LISTPRICE*(TAX/100+1)) LISTPRICE"_s;
        lastCost = u"(LASTINITIALCOST*(TAX/100+1)) LASTINITIALCOST"_s;
    }
    return u"SELECT ID, ACTIVEITEM, PRODUCTTYPE, TAX ,SZJ, ARTICLENR, NAME, UPPER(NAME) AS "
           "UpperCikknev, PRODUCTIONNR, QUANTITY, WSQUANTITY, MINIMUMSTOCK, "
           "(QUANTITY-MINIMUMSTOCK) Kulonbseg, QU, CURRENCYID, "_s +
           listPrice + u", "_s + lastCost + u", BARCODE, DISCOUNT FROM "_s + source + u" WHERE "_s +
           conditions + shownProducts(options) + groupClause + order;
}

bool narrowsByFewProducts(const StockListOptions &options)
{
    return options.order == 1 && !options.groupByCurrency && options.filterOn &&
           !stockFilterCondition(options.filter).isEmpty();
}

// The conditions that pick the products a filter leaves by its index alone: the key's index
// would mark every product (ID+0), the in-stock products are marked by the stock's index.
QString markedStockConditions(const StockListOptions &options)
{
    return u"(ID+0>0) "_s +
           (options.filter == 0 ? u"AND (QUANTITY>0) "_s : stockFilterCondition(options.filter));
}

} // namespace

QString stockListStatement(const StockListOptions &options, const QString &productView,
                           const QString &productsByName)
{
    const bool byName = options.order == 1 && !options.groupByCurrency;
    const bool nameSource = byName && !productsByName.isEmpty();
    return listStatement(options, nameSource ? productsByName : productView, nameSource,
                         u"(ID>0) "_s +
                             (options.filterOn ? stockFilterCondition(options.filter) : QString()));
}

QString stockListHoldsStatement(const StockListOptions &options, const QString &productView)
{
    return u"SELECT FIRST 1 ID FROM "_s + productView + u" WHERE (ID=?) "_s +
           (options.filterOn ? stockFilterCondition(options.filter) : QString()) +
           shownProducts(options);
}

QString stockListFewProductsProbe(const StockListOptions &options)
{
    if (!narrowsByFewProducts(options))
        return {};
    // The filter's index marks its products (a walk in that index would read every product
    // outside the filter's range too), the count stops at its bound.
    return countedUpToSql(u"FROM PRODUCT WHERE "_s + markedStockConditions(options) +
                              shownProducts(options),
                          StockListFewProducts);
}

QString stockListFewProductsStatement(const StockListOptions &options, const QString &productsFirst)
{
    return listStatement(options, productsFirst, true, markedStockConditions(options));
}
