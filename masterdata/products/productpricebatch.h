#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

class Connection;

// A change of the list prices of many products at once: by a percentage, or by an amount given in
// any currency and converted into each product's own currency.
struct PriceBatchChange
{
    enum Mode { Percent, Amount };
    Mode mode = Percent;
    bool increase = true;
    int percent = 0;      // 0 to 300
    double amount = 0;    // in the currency below
    double amountFactor = 1; // CVALUE of the amount's currency
};

// A change that would leave a price negative or out of range, or a currency without a factor:
// nothing was changed. key names the message of the interface language.
class PriceBatchRefused : public std::runtime_error
{
public:
    explicit PriceBatchRefused(const QString &key)
        : std::runtime_error(key.toStdString())
        , key(key)
    {
    }
    QString key;
};

namespace ProductPriceBatch {

// The largest list price a product may have.
inline constexpr double MaxListPrice = 999999999999.99;

// Applies the change to the products in one transaction; the number of products changed.
// A change of 0 touches nothing. Throws PriceBatchRefused (nothing changed) or DbError.
int apply(Connection &db, const QList<int> &productIds, const PriceBatchChange &change);

} // namespace ProductPriceBatch
