#pragma once

#include <QString>

#include <optional>
#include <utility>

// The choices of the stock list: the stock filter (used while filterOn), the order, the
// inactive products, the grouping by currency and gross prices.
struct StockListOptions
{
    bool filterOn = false;
    int filter = 0; // 0 positive, 1 positive at or under the minimum, 2 zero, 3 negative,
                    // 4 under the minimum, 5 zero webshop stock, 6 negative webshop stock
    int order = 1;  // 0 SZJ, 1 name, 2 article number, 3 barcode, 4 stock (descending)
    bool showInactive = false;
    bool groupByCurrency = false;
    bool grossPrices = false; // the unit prices are shown gross
};

// The condition a stock filter adds to the list's statement; empty for an unknown index.
QString stockFilterCondition(int filter);
// The stock kinds of the legend bar over the list, left to right.
enum class StockSegment { Positive, UnderMinimum, Zero, Negative };
// The segments a stock filter lists, first to last (no filter, -1: all four); none for the
// webshop's filters and unknown indexes, which leave the indicator where it is.
std::optional<std::pair<StockSegment, StockSegment>> stockFilterSegments(int filter);
// The kind of a product's stock: negative, zero, positive under its minimum (the minimum greater
// than the quantity) or positive.
StockSegment stockSegment(double quantity, double minimum);
// The statement of the stock list over the workstation's product view: products and goods
// without a type, never services. In name order (not grouped by currency) it reads the same
// rows from productsByName (TDataForm::productsByNameSource) when given, whose first rows come
// from the name index; equal names by product id.
QString stockListStatement(const StockListOptions &options, const QString &productView,
                           const QString &productsByName = QString());

// Below this many products left by a stock filter the name order reads them by the filter's
// index and sorts them; from it on the walk of the names meets its first rows soon enough.
constexpr int StockListFewProducts = 3000;
// The statement counting the products the options' stock filter leaves, up to
// StockListFewProducts; empty where the list walks its order whatever their count (no filter,
// another order than the name, grouped by currency).
QString stockListFewProductsProbe(const StockListOptions &options);
// The name order's statement for a filter that leaves few products: the same rows in the same
// order as stockListStatement's, read from productsFirst (TDataForm::productsFirstSource), the
// products the filter's index marks first, then sorted by name.
QString stockListFewProductsStatement(const StockListOptions &options,
                                      const QString &productsFirst);
// The product ? when the list of the options over the product view holds it (no row: it does
// not), without reading the list.
QString stockListHoldsStatement(const StockListOptions &options, const QString &productView);
// The field the search box of the stock list searches for an order.
QString stockListSearchField(int order);
