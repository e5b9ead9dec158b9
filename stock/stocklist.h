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
// from the name index.
QString stockListStatement(const StockListOptions &options, const QString &productView,
                           const QString &productsByName = QString());
// The field the search box of the stock list searches for an order.
QString stockListSearchField(int order);
