#include "masterdata/products/productpricebatch.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// isc_arith_except: a numeric overflow of the engine.
constexpr int ArithmeticException = 335544321;

// The new price of a product (SQL over its row) and the one value it binds.
struct PriceBatchUpdate
{
    QString price;
    double value = 0;
};

// Chosen products that follow one another among all products: ids first to last, count of them.
struct PriceBatchRun
{
    int first = 0;
    int last = 0;
    int count = 0;
};

// A run held more products when it was changed than when it was read.
struct PriceBatchRunsMoved
{};

// The chosen products (sorted, each once) as runs of neighbours in the id order of the products
// there are; an id of no product is left out.
QList<PriceBatchRun> priceBatchRuns(Connection &db, const QList<int> &ids)
{
    QList<PriceBatchRun> runs;
    Cursor products = db.openCursor(
        u"SELECT ID FROM PRODUCT WHERE ID BETWEEN ? AND ? ORDER BY ID"_s, {ids.first(), ids.last()});
    qsizetype chosen = 0;
    bool open = false;
    while (products.next()) {
        const int id = int(products.toInt(0));
        while (chosen < ids.size() && ids.at(chosen) < id)
            ++chosen;
        if (chosen < ids.size() && ids.at(chosen) == id) {
            if (open) {
                runs.last().last = id;
                ++runs.last().count;
            } else {
                runs.append({id, id, 1});
            }
            open = true;
        } else {
            open = false;
        }
    }
    return runs;
}

// Changes the runs' products in one transaction, by one statement a run; a webshop product is
// marked changed (unless it never reached the webshop), so that the next product upload carries
// its new price. A product whose new
// price would leave the range, or turn a price that was not negative negative, is not changed
// by it; the reason is then read and the whole change refused. (One statement per product cost
// half as much again as one update of them all; ids written into the statements' text made a
// new statement for every few hundred products, which ran ten times slower.)
int changePriceBatchRuns(Connection &db, const PriceBatchUpdate &update,
               const std::function<QList<PriceBatchRun>()> &readRuns)
{
    const double limit = ProductPriceBatch::MaxListPrice;
    TransactionScope scope(db);
    const QList<PriceBatchRun> runs = readRuns();
    Statement change = db.prepare(
        u"UPDATE PRODUCT SET LISTPRICE=%1, STATUS=CASE WHEN WSPRODUCT=1 AND STATUS<>2 THEN 1 "
        "ELSE STATUS END WHERE ID BETWEEN ? AND ? AND (LISTPRICE IS NULL OR "
        "(ABS(%1)<=CAST(? AS DOUBLE PRECISION) AND NOT (LISTPRICE>=0 AND %1<0)))"_s.arg(
            update.price));
    Statement refusal = db.prepare(
        u"SELECT MAX(CASE WHEN LISTPRICE>=0 AND %1<0 THEN 1 WHEN ABS(%1)>CAST(? AS DOUBLE "
        "PRECISION) THEN 2 ELSE 0 END) FROM PRODUCT WHERE ID BETWEEN ? AND ?"_s.arg(update.price));
    const double value = update.value;
    int changed = 0;
    for (const PriceBatchRun &run : runs) {
        const int done = change.execute({value, run.first, run.last, value, limit, value});
        if (done > run.count)
            throw PriceBatchRunsMoved{};
        changed += done;
        if (done == run.count)
            continue;
        Cursor reason = refusal.openCursor({value, value, limit, run.first, run.last});
        const int why = reason.next() ? int(reason.toInt(0)) : 0;
        if (why == 1)
            throw PriceBatchRefused(u"PriceBatchNegativePriceWarning"_s);
        if (why == 2)
            throw PriceBatchRefused(u"PriceBatchOverflowWarning"_s);
        // Otherwise a product went meanwhile (or was never there): nothing to change.
    }
    scope.commit();
    return changed;
}

} // namespace

int ProductPriceBatch::apply(Connection &db, const QList<int> &productIds,
                             const PriceBatchChange &change)
{
    if (productIds.isEmpty())
        return 0;
    // The new price of a product, with its one bound value.
    QString price;
    double value = 0;
    if (change.mode == PriceBatchChange::Percent) {
        if (change.percent == 0)
            return 0;
        if (change.percent < 0 || change.percent > 300)
            throw PriceBatchRefused(u"PriceBatchPercentRangeWarning"_s);
        if (!change.increase && change.percent > 100)
            throw PriceBatchRefused(u"PriceBatchNegativePriceWarning"_s);
        value = change.increase ? 1 + change.percent / 100.0 : 1 - change.percent / 100.0;
        price = u"LISTPRICE*CAST(? AS DOUBLE PRECISION)"_s;
    } else {
        if (change.amount == 0)
            return 0;
        if (!std::isfinite(change.amount) || !std::isfinite(change.amountFactor) ||
            change.amountFactor <= 0)
            throw PriceBatchRefused(u"PriceBatchAmountWarning"_s);
        value = (change.increase ? change.amount : -change.amount) / change.amountFactor;
        if (!std::isfinite(value) || std::abs(value) > ProductPriceBatch::MaxListPrice)
            throw PriceBatchRefused(u"PriceBatchOverflowWarning"_s);
        // Each product takes the amount in its own currency (an unknown one counts as 1).
        price = u"LISTPRICE+CAST(? AS DOUBLE PRECISION)*COALESCE((SELECT C.CVALUE FROM "
                "CURRENCY C WHERE C.ID=PRODUCT.CURRENCYID),1)"_s;
    }
    QList<int> ids = productIds;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    const PriceBatchUpdate update{price, value};
    try {
        try {
            return changePriceBatchRuns(db, update, [&db, &ids] { return priceBatchRuns(db, ids); });
        } catch (const PriceBatchRunsMoved &) {
            // A product came between the chosen ones meanwhile: each product on its own.
            return changePriceBatchRuns(db, update, [&ids] {
                QList<PriceBatchRun> single;
                for (const int id : std::as_const(ids))
                    single.append({id, id, 1});
                return single;
            });
        }
    } catch (const DbError &error) {
        // An arithmetic overflow of the engine: the scope rolled everything back.
        if (error.gdsCode() == ArithmeticException)
            throw PriceBatchRefused(u"PriceBatchOverflowWarning"_s);
        throw;
    }
}
