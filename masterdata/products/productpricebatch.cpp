#include "masterdata/products/productpricebatch.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Ids per statement: well below the engine's limit of an IN list.
constexpr int ChunkSize = 500;
// isc_arith_except: a numeric overflow of the engine.
constexpr int ArithmeticException = 335544321;

QString idList(const QList<int> &ids, qsizetype from)
{
    QStringList parts;
    for (qsizetype i = from; i < ids.size() && i < from + ChunkSize; ++i)
        parts.append(SqlLiteral::integer(ids.at(i)));
    return parts.join(u',');
}

} // namespace

int ProductPriceBatch::apply(Connection &db, const QList<int> &productIds,
                             const PriceBatchChange &change)
{
    if (productIds.isEmpty())
        return 0;
    QString assignment;
    QVariantList params;
    // Of an amount taken off: a price that was not negative and would become so.
    QString negativeCheck;
    if (change.mode == PriceBatchChange::Percent) {
        if (change.percent == 0)
            return 0;
        if (change.percent < 0 || change.percent > 300)
            throw PriceBatchRefused(u"PriceBatchPercentRangeWarning"_s);
        if (!change.increase && change.percent > 100)
            throw PriceBatchRefused(u"PriceBatchNegativePriceWarning"_s);
        const double factor = change.increase ? 1 + change.percent / 100.0
                                              : 1 - change.percent / 100.0;
        assignment = u"LISTPRICE=LISTPRICE*?"_s;
        params.append(factor);
    } else {
        if (change.amount == 0)
            return 0;
        if (!std::isfinite(change.amount) || !std::isfinite(change.amountFactor) ||
            change.amountFactor <= 0)
            throw PriceBatchRefused(u"PriceBatchAmountWarning"_s);
        const double base = (change.increase ? change.amount : -change.amount) /
                            change.amountFactor;
        if (!std::isfinite(base) || std::abs(base) > ProductPriceBatch::MaxListPrice)
            throw PriceBatchRefused(u"PriceBatchOverflowWarning"_s);
        // Each product takes the amount in its own currency (an unknown one counts as 1).
        assignment = u"LISTPRICE=LISTPRICE+?*COALESCE((SELECT C.CVALUE FROM CURRENCY C WHERE "
                     "C.ID=PRODUCT.CURRENCYID),1)"_s;
        params.append(base);
        negativeCheck = u"LISTPRICE>=0 AND LISTPRICE+?*COALESCE((SELECT C.CVALUE FROM CURRENCY C "
                        "WHERE C.ID=PRODUCT.CURRENCYID),1)<0"_s;
    }
    TransactionScope scope(db);
    int changed = 0;
    try {
        for (qsizetype from = 0; from < productIds.size(); from += ChunkSize) {
            const QString ids = idList(productIds, from);
            if (!negativeCheck.isEmpty() &&
                db.scalar(u"SELECT FIRST 1 1 FROM PRODUCT WHERE ID IN ("_s + ids + u") AND "_s +
                              negativeCheck,
                          params)
                    .isValid())
                throw PriceBatchRefused(u"PriceBatchNegativePriceWarning"_s);
            changed += db.execute(u"UPDATE PRODUCT SET "_s + assignment + u" WHERE ID IN ("_s +
                                      ids + u')',
                                  params);
            if (db.scalar(u"SELECT FIRST 1 1 FROM PRODUCT WHERE ID IN ("_s + ids +
                              u") AND ABS(LISTPRICE)>?"_s,
                          {ProductPriceBatch::MaxListPrice})
                    .isValid())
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
