// The product editor's price pairs: snapping, the typing limits, discount and special price,
// and a change of the VAT key.

#include "masterdata/products/productprices.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Pair = ProductPriceModel::Pair;

// Checks how the price model keeps net and gross prices, the discount and the special price in
// step as text is typed. The helper builds a model whose entry side is net or gross, with a
// decimal comma and no group separator, and loads zero prices with 27 % VAT. Each test then types
// into one side of a pair and compares the other side's text and the stored number. The stored
// prices are net, whichever side is typed.
ProductPriceModel priceModel(bool grossEntry, double sensitivity = 0.01)
{
    ProductPriceModel model({grossEntry, sensitivity, NumberFormat{u","_s, QString()}});
    model.load(0, 0, 0, 0, 0, 27);
    return model;
}

} // namespace

TEST(ProductPriceModel, NetTypedShowsTheSnappedGross)
{
    struct Case
    {
        const char16_t *net;
        double sensitivity;
        const char16_t *gross;
        double stored;
    };
    // In the last case each side is limited by itself. The net is cut to 9999999999, whose gross
    // would be about 12.7 thousand million, so the gross is cut as well and the stored net is not
    // worked back from it.
    const Case cases[] = {
        {u"100", 0.01, u"127", 100},
        {u"78,74", 0.001, u"100", 78.74},       // 99.9998 snaps within 0.001
        {u"78,74", 0.0001, u"99,9998", 78.74},  // but not within 0.0001
        {u"abc", 0.01, u"0", 0},                // no number: the gross side shows 0
        {u"123456789012", 0.01, u"9999999999", 9999999999}, // both sides at the limit,
    };
    for (const Case &c : cases) {
        ProductPriceModel model = priceModel(false, c.sensitivity);
        model.typeNet(Pair::Unit, QString::fromUtf16(c.net));
        EXPECT_EQ(model.grossText(Pair::Unit), QString::fromUtf16(c.gross)) << QString::fromUtf16(c.net).toStdString();
        // The stored value is the typed net, not one worked back from the snapped gross: 78.74
        // stays, although 100 / 1.27 is about 78.7402.
        EXPECT_DOUBLE_EQ(model.listPrice(), c.stored) << QString::fromUtf16(c.net).toStdString();
    }
}

TEST(ProductPriceModel, GrossTypedStoresTheSnappedNet)
{
    ProductPriceModel model = priceModel(true);
    model.typeGross(Pair::Unit, u"127"_s);
    EXPECT_DOUBLE_EQ(model.listPrice(), 100);
    EXPECT_EQ(model.netText(Pair::Unit), u"100"_s);
    model.typeGross(Pair::Unit, u"100"_s);
    // 100 / 1.27 is 78.74015..., and the tight tolerance demands the full value; a net rounded to
    // 78.74 would fail.
    EXPECT_NEAR(model.listPrice(), 100 / 1.27, 1e-9);
    model.typeGross(Pair::Purchase, u"254"_s);
    // The purchase pair follows the same rule, 254 / 1.27 = 200, and is stored as the last initial
    // cost.
    EXPECT_DOUBLE_EQ(model.lastInitialCost(), 200);
}

TEST(ProductPriceModel, TypingLimits)
{
    ProductPriceModel model = priceModel(false);
    model.typeNet(Pair::Unit, u"99999999999"_s);
    // Eleven digits are replaced by the largest allowed price, not cut to their first ten digits.
    EXPECT_EQ(model.netText(Pair::Unit), u"9999999999"_s);
    model.typeNet(Pair::Purchase, u"-5"_s);
    // Negative input becomes 0 until setAllowNegative is called.
    EXPECT_EQ(model.netText(Pair::Purchase), u"0"_s);
    EXPECT_DOUBLE_EQ(model.lastInitialCost(), 0);
    model.setAllowNegative(true); // a service
    model.typeNet(Pair::Unit, u"-5"_s);
    EXPECT_EQ(model.netText(Pair::Unit), u"-5"_s);
    // The VAT keeps the sign: -5 * 1.27 = -6.35.
    EXPECT_EQ(model.grossText(Pair::Unit), u"-6,35"_s);
    // Text that is not a number passes through the limit unchanged.
    EXPECT_EQ(model.limited(u"x1"_s), u"x1"_s);
}

TEST(ProductPriceModel, DiscountGivesTheSpecialPrice)
{
    ProductPriceModel model = priceModel(false);
    model.typeNet(Pair::Unit, u"1000"_s);
    model.setSpecialOn(true);
    model.typeDiscount(u"10"_s);
    // 1000 less 10 % is 900, and with VAT 900 * 1.27 = 1143.
    EXPECT_DOUBLE_EQ(model.specialPrice(), 900);
    EXPECT_EQ(model.grossText(Pair::Special), u"1143"_s);
    EXPECT_DOUBLE_EQ(model.discount(), 10);
    EXPECT_FALSE(model.specialAboveUnitPrice());
    // A new list price keeps the discount and moves the special price.
    model.typeNet(Pair::Unit, u"2000"_s);
    EXPECT_DOUBLE_EQ(model.specialPrice(), 1800);
}

TEST(ProductPriceModel, SpecialPriceGivesTheDiscount)
{
    ProductPriceModel model = priceModel(false);
    model.typeNet(Pair::Unit, u"1000"_s);
    model.setSpecialOn(true);
    model.typeNet(Pair::Special, u"750"_s);
    // The discount is the gap to the list price as a share of it: (1000 - 750) / 1000 is 25 %.
    // With 1200 the same sum gives -20 %.
    EXPECT_DOUBLE_EQ(model.discount(), 25);
    EXPECT_EQ(model.discountText(), u"25"_s);
    // Above the list price: a negative discount and the red colours.
    model.typeNet(Pair::Special, u"1200"_s);
    EXPECT_DOUBLE_EQ(model.discount(), -20);
    EXPECT_TRUE(model.specialAboveUnitPrice());
    // A zero list price gives a discount of 0.
    model.typeNet(Pair::Unit, u"0"_s);
    model.typeNet(Pair::Special, u"10"_s);
    EXPECT_DOUBLE_EQ(model.discount(), 0);
}

TEST(ProductPriceModel, SpecialPriceOffClearsEverything)
{
    ProductPriceModel model({false, 0.01, {}});
    model.load(1000, 0, 900, 10, 1700000000, 27);
    // The loaded special price of 900 turns the switch on without a call to setSpecialOn.
    EXPECT_TRUE(model.specialOn());
    model.setSpecialOn(false);
    EXPECT_DOUBLE_EQ(model.specialPrice(), 0);
    EXPECT_DOUBLE_EQ(model.discount(), 0);
    EXPECT_EQ(model.grossText(Pair::Special), u"0"_s);
}

TEST(ProductPriceModel, VatChangeKeepsTheEntrySide)
{
    ProductPriceModel net = priceModel(false);
    net.typeNet(Pair::Unit, u"100"_s);
    net.changeTax(5);
    // With net entry the net price stays and the gross follows: 100 * 1.05 = 105.
    EXPECT_DOUBLE_EQ(net.listPrice(), 100);
    EXPECT_EQ(net.grossText(Pair::Unit), u"105"_s);

    ProductPriceModel gross = priceModel(true);
    gross.typeGross(Pair::Unit, u"127"_s);
    gross.typeGross(Pair::Purchase, u"63,5"_s);
    gross.changeTax(5);
    EXPECT_EQ(gross.grossText(Pair::Unit), u"127"_s);
    // With gross entry the gross stays at 127 and the stored net moves from 100 to about 120.95.
    // The purchase price is recalculated in the same call, from 50 to about 60.48.
    EXPECT_NEAR(gross.listPrice(), 127 / 1.05, 1e-9);
    EXPECT_NEAR(gross.lastInitialCost(), 63.5 / 1.05, 1e-9);
}
