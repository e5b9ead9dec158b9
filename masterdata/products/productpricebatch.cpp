#include "masterdata/products/productpricebatch.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// isc_arith_except: a numeric overflow of the engine.
constexpr int ArithmeticException = 335544321;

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
    // Each product once, by one statement prepared once with its id bound. A product whose new
    // price would leave the range, or turn a price that was not negative negative, is not
    // changed by it; the reason is then read and the whole change refused. (Ids written into
    // the statements' text, 500 at a time, made a new statement for every 500 products, which
    // the engine ran more than ten times slower than one update of them all.)
    QList<int> ids = productIds;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    const double limit = ProductPriceBatch::MaxListPrice;
    TransactionScope scope(db);
    int changed = 0;
    try {
        Statement update = db.prepare(
            u"UPDATE PRODUCT SET LISTPRICE=%1 WHERE ID=? AND (LISTPRICE IS NULL OR "
            "(ABS(%1)<=CAST(? AS DOUBLE PRECISION) AND NOT (LISTPRICE>=0 AND %1<0)))"_s.arg(
                price));
        Statement refusal = db.prepare(
            u"SELECT CASE WHEN LISTPRICE>=0 AND %1<0 THEN 1 WHEN ABS(%1)>CAST(? AS DOUBLE "
            "PRECISION) THEN 2 ELSE 0 END FROM PRODUCT WHERE ID=?"_s.arg(price));
        for (const int id : std::as_const(ids)) {
            if (update.execute({value, id, value, limit, value}) == 1) {
                ++changed;
                continue;
            }
            Cursor reason = refusal.openCursor({value, value, limit, id});
            if (!reason.next())
                continue; // no such product
            if (reason.toInt(0) == 1)
                throw PriceBatchRefused(u"PriceBatchNegativePriceWarning"_s);
            if (reason.toInt(0) == 2)
                throw PriceBatchRefused(u"PriceBatchOverflowWarning"_s);
        }
    } catch (const DbError &error) {
        // An arithmetic overflow of the engine: the scope rolls everything back.
        if (error.gdsCode() == ArithmeticException)
            throw PriceBatchRefused(u"PriceBatchOverflowWarning"_s);
        throw;
    }
    scope.commit();
    return changed;
}
