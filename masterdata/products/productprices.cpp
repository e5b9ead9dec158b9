/*
 * Keeps the net and gross texts of three prices in step while the user types, together with the
 * numbers to be stored and the special-price discount. A typed text is put in its array, then its
 * handler limits it, updates the number, fills in the other side and calls that side's handler.
 * Busy flags stop the second handler from writing back to the first. A unit price change passes on
 * to the special price through the discount, and a special price change works the discount out
 * again. Loading bypasses the handlers, so the values given are kept as they are.
 */
#include "masterdata/products/productprices.h"

#include "data/datamodule/datasetrules.h"
#include "foundation/numbers/rounding.h"

#include <QScopedValueRollback>

#include <cmath>

using namespace Qt::StringLiterals;

ProductPriceModel::ProductPriceModel(Settings settings)
    : m_settings(std::move(settings))
{
    for (QString &text : m_net)
        text = u"0"_s;
    for (QString &text : m_gross)
        text = u"0"_s;
    m_discountText = u"0"_s;
}

double ProductPriceModel::snap(double value) const
{
    return KvRoundLongFrac(value, m_settings.sensitivity);
}

QString ProductPriceModel::numberText(double value) const
{
    return generalFloatText(value, m_settings.format);
}

std::optional<double> ProductPriceModel::number(const QString &text) const
{
    // Infinity and NaN are refused like text that is no number, so the price calculations start
    // from finite values.
    const std::optional<double> value = typedNumber(text.trimmed(), m_settings.format);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

QString ProductPriceModel::limited(const QString &text) const
{
    const std::optional<double> value = number(text);
    if (!value)
        return text;
    // The text below is MaxPrice written out; the two have to change together.
    if (*value > MaxPrice)
        return u"9999999999"_s;
    if (*value < 0 && !m_allowNegative)
        return u"0"_s;
    return text;
}

void ProductPriceModel::load(double listPrice, double lastInitialCost, double specialPrice,
                             double discount, qint64 specialExpire, double tax)
{
    // Set before the gross texts are made, because factor() reads it.
    m_tax = tax;
    m_listPrice = listPrice;
    m_lastInitialCost = lastInitialCost;
    m_specialPrice = specialPrice;
    m_discount = discount;
    m_net[int(Pair::Unit)] = numberText(listPrice);
    m_net[int(Pair::Purchase)] = numberText(lastInitialCost);
    m_net[int(Pair::Special)] = numberText(specialPrice);
    m_discountText = numberText(discount);
    // A discount or an expiry alone is enough to switch the special price on, even at price 0.
    m_specialOn = specialPrice > 0 || discount > 0 || specialExpire > 0;
    setGrossFromNet(Pair::Unit);
    setGrossFromNet(Pair::Purchase);
    setGrossFromNet(Pair::Special);
}

void ProductPriceModel::setGrossFromNet(Pair pair)
{
    const std::optional<double> net = number(m_net[int(pair)]);
    // A net of 1000 at 27 percent gives a factor of 1.27 and a gross of 1270. A net that is no
    // number gives "0".
    m_gross[int(pair)] = net ? numberText(snap(*net * factor())) : u"0"_s;
}

void ProductPriceModel::typeNet(Pair pair, const QString &text)
{
    // The text is stored first because the handlers take no argument and read it from the array.
    m_net[int(pair)] = text;
    switch (pair) {
    case Pair::Unit:
        netUnitChanged();
        break;
    case Pair::Purchase:
        netPurchaseChanged();
        break;
    case Pair::Special:
        netSpecialChanged();
        break;
    }
}

void ProductPriceModel::typeGross(Pair pair, const QString &text)
{
    m_gross[int(pair)] = text;
    switch (pair) {
    case Pair::Unit:
        grossUnitChanged();
        break;
    case Pair::Purchase:
        grossPurchaseChanged();
        break;
    case Pair::Special:
        grossSpecialChanged();
        break;
    }
}

void ProductPriceModel::typeDiscount(const QString &text)
{
    m_discountText = text;
    discountChanged();
}

void ProductPriceModel::netUnitChanged()
{
    // The rollback restores the earlier value instead of clearing the flag, so a nested call
    // cannot switch off the flag of the call around it.
    QScopedValueRollback busy(m_netBusy, true);
    QString &net = m_net[int(Pair::Unit)];
    net = limited(net);
    // While the net text is no number, the last valid list price stays.
    if (const std::optional<double> value = number(net))
        m_listPrice = *value;
    // Skipped when the change came from the gross side; otherwise the gross the user is typing
    // would be overwritten with a recalculated one.
    if (!m_grossBusy) {
        setGrossFromNet(Pair::Unit);
        grossUnitChanged();
    }
    // The special price follows the unit price at the same discount. With a discount of 0 it stays
    // as it is.
    if (m_discount > 0)
        discountChanged();
}

void ProductPriceModel::grossUnitChanged()
{
    QScopedValueRollback busy(m_grossBusy, true);
    QString &gross = m_gross[int(Pair::Unit)];
    gross = limited(gross);
    if (!m_netBusy) {
        if (const std::optional<double> value = number(gross)) {
            // A gross of 1270 at 27 percent gives 1270 / 1.27 = 1000; the snap takes away the
            // small error the division can leave.
            m_listPrice = snap(*value / factor());
            m_net[int(Pair::Unit)] = numberText(m_listPrice);
        } else {
            m_listPrice = 0;
            m_net[int(Pair::Unit)] = u"0"_s;
        }
        netUnitChanged();
    }
    if (m_discount > 0)
        discountChanged();
}

void ProductPriceModel::netPurchaseChanged()
{
    QScopedValueRollback busy(m_netBusy, true);
    QString &net = m_net[int(Pair::Purchase)];
    net = limited(net);
    if (const std::optional<double> value = number(net))
        m_lastInitialCost = *value;
    // An emptied purchase price leaves the gross text and the stored cost alone, whereas an
    // emptied unit price sets its gross to "0".
    if (!m_grossBusy && !net.trimmed().isEmpty()) {
        setGrossFromNet(Pair::Purchase);
        grossPurchaseChanged();
    }
}

void ProductPriceModel::grossPurchaseChanged()
{
    QScopedValueRollback busy(m_grossBusy, true);
    QString &gross = m_gross[int(Pair::Purchase)];
    gross = limited(gross);
    if (!m_netBusy && !gross.trimmed().isEmpty()) {
        const std::optional<double> value = number(gross);
        m_lastInitialCost = value ? snap(*value / factor()) : 0;
        m_net[int(Pair::Purchase)] = numberText(m_lastInitialCost);
        netPurchaseChanged();
    }
}

void ProductPriceModel::netSpecialChanged()
{
    QScopedValueRollback busy(m_netSpecialBusy, true);
    QString &net = m_net[int(Pair::Special)];
    net = limited(net);
    if (const std::optional<double> value = number(net))
        m_specialPrice = *value;
    // While the special price is off, the two texts are not carried over to each other.
    if (m_specialOn && !m_grossSpecialBusy) {
        setGrossFromNet(Pair::Special);
        grossSpecialChanged();
    }
}

void ProductPriceModel::grossSpecialChanged()
{
    QScopedValueRollback busy(m_grossSpecialBusy, true);
    QString &gross = m_gross[int(Pair::Special)];
    gross = limited(gross);
    if (m_specialOn && !m_netSpecialBusy) {
        if (const std::optional<double> value = number(gross)) {
            m_specialPrice = snap(*value / factor());
            m_net[int(Pair::Special)] = numberText(m_specialPrice);
        } else {
            m_specialPrice = 0;
            m_net[int(Pair::Special)] = u"0"_s;
        }
        netSpecialChanged();
    }
    // Skipped while discountChanged is at work, so that the discount being typed is not rewritten
    // from the rounded price.
    if (m_specialOn && !m_discountBusy) {
        // A unit price of 1000 and a special price of 750 give 250 / 10 = 25 percent. A unit price
        // of 0 makes the division infinite or NaN, which becomes 0.
        const double discount = (m_listPrice - m_specialPrice) / (m_listPrice / 100);
        m_discount = std::isfinite(discount) ? discount : 0;
        m_discountText = numberText(m_discount);
    }
}

void ProductPriceModel::discountChanged()
{
    const double discount = number(m_discountText).value_or(0);
    m_discount = discount;
    if (m_grossSpecialBusy)
        return;
    QScopedValueRollback busy(m_discountBusy, true);
    if (!m_specialOn)
        return;
    // This local factor is the share left after the discount, not the VAT factor() of the class:
    // 25 percent gives 0.75.
    const double factor = (100 - discount) / 100;
    // Starts from the side the user types on. With a unit price of 1000 net and 1270 gross, 25
    // percent gives 952.5 gross or 750 net, and the handler called then fills in the other side.
    if (m_settings.grossEntry) {
        m_gross[int(Pair::Special)] =
            numberText(factor * number(m_gross[int(Pair::Unit)]).value_or(0));
        grossSpecialChanged();
    } else {
        m_specialPrice = factor * number(m_net[int(Pair::Unit)]).value_or(0);
        m_net[int(Pair::Special)] = numberText(m_specialPrice);
        netSpecialChanged();
    }
}

void ProductPriceModel::setSpecialOn(bool on)
{
    // Switching on keeps the values there are. Switching off clears them, and the discount of 0
    // also keeps later unit price changes from reaching the special price.
    m_specialOn = on;
    if (on)
        return;
    m_gross[int(Pair::Special)] = u"0"_s;
    m_net[int(Pair::Special)] = u"0"_s;
    m_discountText = u"0"_s;
    m_specialPrice = 0;
    m_discount = 0;
}

void ProductPriceModel::changeTax(double tax)
{
    // Brings the unit pair into step at the old percentage before the new one takes effect.
    if (m_settings.grossEntry)
        grossUnitChanged();
    else
        netUnitChanged();
    // From here factor() uses the new percentage, and the typed side stays while the other moves.
    // From 27 to 5 percent, a net of 1000 changes its gross from 1270 to 1050; with gross entry
    // the gross stays and the net is recalculated.
    m_tax = tax;
    if (m_settings.grossEntry) {
        grossUnitChanged();
        grossPurchaseChanged();
        grossSpecialChanged();
    } else {
        netUnitChanged();
        netPurchaseChanged();
        netSpecialChanged();
    }
}

bool ProductPriceModel::specialAboveUnitPrice() const
{
    // Compares the net texts as shown, counting one that is no number as 0; equal prices are not
    // above.
    return number(m_net[int(Pair::Unit)]).value_or(0) <
           number(m_net[int(Pair::Special)]).value_or(0);
}
