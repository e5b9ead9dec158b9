// The checks before an invoice draft is closed.

#include "stock/invoiceclosechecks.h"

#include "tests/stock/stocktesting.h"

#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

// The tests write draft lines with SQL and run the checks on the data sets. Lines must therefore
// be in the table before openDraft(), or be followed by a refresh() of SzlakitT_TMP.
class InvoiceCloseCheckTest : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (HasFatalFailure())
            return;
        m_language.setItems({u"UtbeszarCaption=Utolsó beszerzési ár"_s,
                             u"PriceIsTooSmallQuestion1=Kisebb az ár!"_s,
                             u"MinimumKeszletWarning=This items (%s) stock is under minimum!"_s,
                             u"NegativKeszletWarning=This items (%s) stock is null, or under null!"_s});
        m_checks = std::make_unique<InvoiceCloseChecks>(data(), stock(), m_dialogs, m_provider);
        m_header = data().GetNewID();
        // Invoice and base currency are the same and the multiplier is 1, so prices compare
        // unconverted until a test changes the header.
        database().execute(u"INSERT INTO SZLAKIF_TMP (ID, VALUTAID, ALAPVALUTAID, EUROSZORZO, "
                           "RIGHTSYMBOL) VALUES (?, 1, 1, 1, 'Ft')"_s,
                           {m_header});
    }
    // A deposit other than 0 makes the line a deposit line, which the price check passes over and
    // the deposit check sets against the other lines. The fee is kept apart from the unit price.
    void line(int product, const QString &name, double quantity, double price = 0, int deposit = 0,
              double fee = 0)
    {
        database().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, "
                           "MENNYISEG, EGYSEGAR, DEPOSITID, ENVFEEPRICE) VALUES (?, ?, ?, ?, ?, "
                           "?, ?, ?)"_s,
                           {data().GetNewID(), m_header, product, name, quantity, price, deposit,
                            fee});
    }
    // Makes the header the current record of its data set. Lines that are already active are left
    // as they are, so rows added later need a refresh().
    void openDraft()
    {
        data().SzlakifT_TMP.open();
        ASSERT_TRUE(data().SzlakifT_TMP.locate(u"ID"_s, m_header));
        if (!data().SzlakitT_TMP.isActive())
            data().SzlakitT_TMP.open();
    }
    InvoiceCloseChecks &checks() { return *m_checks; }

    int m_header = 0;

private:
    std::unique_ptr<InvoiceCloseChecks> m_checks;
};

TEST_F(InvoiceCloseCheckTest, PricesUnderThePurchasePriceAreListedAndAsked)
{
    ProductRow costly;
    costly.lastCost = 4000;
    const int a = addProduct(u"Drága"_s, costly);
    const int b = addProduct(u"Ingyen"_s); // no purchase price: never listed
    line(a, u"Drága"_s, 1, 3000);
    line(b, u"Ingyen"_s, 1, 0);
    line(a, u"Előleg"_s, 1, -5000, 42); // a deposit deduction is never listed
    openDraft();
    m_dialogs.confirmationAnswers = {crNo};
    // The result is the reverse of the answer: No gives true, Yes gives false. A draft with no
    // price to ask about gives false as well, without a dialog.
    EXPECT_TRUE(checks().CheckPriceBelowPurchasePrice(NumberFormat{}));
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_TRUE(m_dialogs.shown[0].text.contains(u"Drága - (Utolsó beszerzési ár: 4000"_s));
    EXPECT_FALSE(m_dialogs.shown[0].text.contains(u"Előleg"_s));
    EXPECT_FALSE(m_dialogs.shown[0].text.contains(u"Ingyen"_s));
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_FALSE(checks().CheckPriceBelowPurchasePrice(NumberFormat{}));
}

TEST_F(InvoiceCloseCheckTest, AForeignInvoiceComparesInItsCurrency)
{
    ProductRow costly;
    costly.lastCost = 4000;
    const int a = addProduct(u"Drága"_s, costly);
    // The purchase price is converted before it is compared: 4000 × 0.0025 = 10. Compared
    // unconverted, 10 against 4000 would raise the question. An equal price does not count as
    // under.
    database().execute(u"UPDATE SZLAKIF_TMP SET EUROSZORZO=0.0025, RIGHTSYMBOL='EUR'"_s);
    line(a, u"Drága"_s, 1, 10); // 4000 Ft is 10 EUR: not under
    openDraft();
    EXPECT_FALSE(checks().CheckPriceBelowPurchasePrice(NumberFormat{}));
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    database().execute(u"UPDATE SZLAKIT_TMP SET EGYSEGAR=9"_s);
    // The SQL update goes past the data set, which would still show 10 without this.
    data().SzlakitT_TMP.refresh();
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_FALSE(checks().CheckPriceBelowPurchasePrice(NumberFormat{}));
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_TRUE(m_dialogs.shown[0].text.contains(u" = 10 EUR)"_s));
}

TEST_F(InvoiceCloseCheckTest, StockFindingsAreShownOnlyWhenThereAreAny)
{
    m_shell.config()->SetFigyelmeztetes_KeszletMin(true);
    m_shell.config()->SetFigyelmeztetes_KeszletNulla(true);
    ProductRow row;
    row.quantity = 10;
    row.minimum = 5;
    const int a = addProduct(u"Alma"_s, row);
    line(a, u"Alma"_s, 2);
    openDraft();
    // 10 in stock less 2 leaves 8, above the minimum of 5, so neither warning applies.
    checks().CheckStockBeforeClose();
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    // Any progress display that was opened must be closed again, also when no message follows.
    EXPECT_EQ(m_dialogs.progressDepth, 0);

    // Both are lines of product a under other names, and the message goes by the line's name. 10 -
    // 6 = 4 is under the minimum of 5; 10 - 11 = -1 is under zero and is listed there alone,
    // though it is under the minimum too.
    line(a, u"Körte"_s, 6);
    line(a, u"Szilva"_s, 11);
    data().SzlakitT_TMP.refresh();
    checks().CheckStockBeforeClose();
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].text,
              u"This items ( Körte ) stock is under minimum!   \n"
              "This items ( Szilva) stock is null, or under null!   "_s);
}

TEST_F(InvoiceCloseCheckTest, DeductedDepositsAgainstTheOwnLines)
{
    struct Case
    {
        double own;
        bool exceeds;
    };
    for (const Case c : {Case{99999.99, true}, Case{100000, false}}) {
        database().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        line(0, u"Előleg"_s, -1, 100000, 42);
        // The own lines' total is split into price and fee. For 100000 that is 99990 + 10, which
        // just covers the deposit; without the fee it would fall short. For 99999.99 a hundredth
        // is missing and the deposit exceeds it.
        line(0, u"Munka"_s, 1, c.own - 10, 0, 10);
        data().SzlakifT_TMP.open();
        ASSERT_TRUE(data().SzlakifT_TMP.locate(u"ID"_s, m_header));
        EXPECT_EQ(checks().DepositExceedsItems(), c.exceeds) << c.own;
    }
}

TEST_F(InvoiceCloseCheckTest, OneStopShopNeedsAYes)
{
    // The answers are used up in order, one for each call. Here Yes gives true, the other way
    // round than in the price check.
    m_dialogs.confirmationAnswers = {crNo, crYes};
    EXPECT_FALSE(checks().OSS_CheckSpecificDataBeforeClose());
    EXPECT_TRUE(checks().OSS_CheckSpecificDataBeforeClose());
}
