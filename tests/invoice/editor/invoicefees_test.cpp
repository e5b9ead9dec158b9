// The environmental product fee on the invoice draft: the fee controls by the settings, copying
// the products' fee codes into the lines, the fee per unit by the fee mode, the per-line panel.

#include "invoicegridtesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(InvoiceFeeDisplay, FeeControlsFollowTheSettings)
{
    const struct
    {
        bool on;
        int mode;
        bool panel, priceColumns;
        int left, width, buttons;
    } cases[] = {
        {false, 0, false, false, 48, 202, 185},
        {false, 1, false, false, 48, 202, 185},
        {true, 0, true, false, 48, 202, 231},
        {true, 1, true, true, 155, 309, 231},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << " mode " << c.mode);
        const InvoiceFees::Display shown = InvoiceFees::display(c.on, c.mode);
        EXPECT_EQ(shown.feePanel, c.panel);
        EXPECT_EQ(shown.itemPanelAllowed, c.on);
        EXPECT_EQ(shown.feePriceColumns, c.priceColumns);
        EXPECT_EQ(shown.sumPanelsLeft, c.left);
        EXPECT_EQ(shown.sumPanelWidth, c.width);
        EXPECT_EQ(shown.itemButtonsWidth, c.buttons);
    }
}

class InvoiceFeesTest : public WebshopInvoiceEditorTest
{
protected:
    void SetUp() override
    {
        WebshopInvoiceEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        config().SetEnvFeeHandleEnabled(true);
        m_box = newProduct(u"Doboz"_s, 1000);
        m_plain = newProduct(u"Szög"_s, 50);
        m_paper = newFeeCode(u"P1"_s, 100);
        m_plastic = newFeeCode(u"M2"_s, 10);
        putFee(m_box, m_paper, 0.5);
        putFee(m_box, m_plastic, 2);
    }
    double lineOf(const QString &column, const QString &name)
    {
        return draftValue(u"SELECT %1 FROM SZLAKIT_TMP WHERE CIKKNEV=?"_s.arg(column), {name})
            .toDouble();
    }

    int m_box = 0, m_plain = 0, m_paper = 0, m_plastic = 0;
};

TEST_F(InvoiceFeesTest, TwoFeeCodesGiveTheLineTwoFeeLinesAndInModeOneAFeePriceOfSeventy)
{
    const struct
    {
        int mode;
        bool negative;
        double price;
        double firstQuantity;
    } cases[] = {
        {1, false, 70, 0.5},
        {0, false, 0, 0.5}, // the product's price holds the fee: nothing to add
        {1, true, -70, -0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.negative ? " negative" : ""));
        config().SetEnvFeeFunction(c.mode);
        openDraft();
        takeLine(u"Doboz"_s);
        takeLine(u"Szög"_s);
        EXPECT_EQ(editor().fees().fillEnvFeeData(0, c.negative), 2);
        EXPECT_DOUBLE_EQ(lineOf(u"ENVFEEADDED"_s, u"Doboz"_s), 2);
        EXPECT_DOUBLE_EQ(lineOf(u"ENVFEEPRICE"_s, u"Doboz"_s), c.price);
        EXPECT_DOUBLE_EQ(lineOf(u"ENVFEEADDED"_s, u"Szög"_s), 0);
        EXPECT_DOUBLE_EQ(draftValue(u"SELECT QUANTITY FROM SZLAKIT_TMP_ENVFEE WHERE ENVFEEID=?"_s,
                                    {m_paper})
                             .toDouble(),
                         c.firstQuantity);
        // Filling again replaces the fee lines instead of adding more.
        editor().fees().fillEnvFeeData(0, c.negative);
        EXPECT_EQ(draftValue(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE"_s).toInt(), 2);
        // The per-line panel of the current line (the one without fees).
        EXPECT_FALSE(editor().fees().itemPanel().visible);
        ASSERT_TRUE(form().SzlakitT_TMP.locate(u"CIKKNEV"_s, u"Doboz"_s));
        EXPECT_TRUE(editor().fees().itemPanel().visible);
        EXPECT_EQ(editor().fees().itemPanel().counter, u"#2"_s);
        m_dialogs.confirmationAnswers = {crYes};
        ASSERT_TRUE(editor().lifecycle().cancelInvoice());
    }
}

TEST_F(InvoiceFeesTest, CopyingFromAStoredInvoiceTakesOnlyTheFeeCodesItHadForTheProduct)
{
    config().SetEnvFeeFunction(1);
    // A stored invoice whose line of the product carried the paper fee only.
    form().DataBase.execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV) VALUES "
                            "(9801, 9800, ?, 'Doboz')"_s,
                            {m_box});
    form().DataBase.execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, QUANTITY, CHARGES) "
                            "VALUES (9801, ?, 0.5, 100)"_s,
                            {m_paper});
    EXPECT_TRUE(editor().fees().envFeeUsedOnInvoiceItem(9800, m_box, m_paper));
    EXPECT_FALSE(editor().fees().envFeeUsedOnInvoiceItem(9800, m_box, m_plastic));
    EXPECT_FALSE(editor().fees().envFeeUsedOnInvoiceItem(9800, m_plain, m_paper));
    openDraft();
    takeLine(u"Doboz"_s);
    editor().fees().fillEnvFeeData(9800, false);
    EXPECT_DOUBLE_EQ(lineOf(u"ENVFEEADDED"_s, u"Doboz"_s), 1);
    EXPECT_DOUBLE_EQ(lineOf(u"ENVFEEPRICE"_s, u"Doboz"_s), 50);
}

// A fee price set in mode 0 would be added to a price that already holds the fee: the copy's
// recomputation leaves it 0 there, and takes it out of the unit price only in mode 1.
TEST_F(InvoiceFeesTest, RecomputedFeePricesCarryTheFeeOnceInEitherMode)
{
    const struct
    {
        int mode;
        bool subtract;
        double fee;
        double unitPrice;
    } cases[] = {
        {0, false, 0, 1000},
        {0, true, 0, 1000},
        {1, false, 70, 1000},
        {1, true, 70, 930},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " subtract " << c.subtract);
        config().SetEnvFeeFunction(c.mode);
        openDraft();
        takeLine(u"Doboz"_s);
        editor().fees().fillEnvFeeData(0, false);
        // As a copy leaves it: a fee price from another mode.
        form().DataBase.execute(u"UPDATE SZLAKIT_TMP SET ENVFEEPRICE=70"_s);
        form().ForceRefreshTable(form().SzlakitT_TMP);
        editor().fees().refreshEnvFeePrices(c.subtract);
        EXPECT_DOUBLE_EQ(lineOf(u"ENVFEEPRICE"_s, u"Doboz"_s), c.fee);
        EXPECT_DOUBLE_EQ(lineOf(u"EGYSEGAR"_s, u"Doboz"_s), c.unitPrice);
        // The unit price plus the fee price is what the close stores: the fee once.
        EXPECT_DOUBLE_EQ(lineOf(u"EGYSEGAR+ENVFEEPRICE"_s, u"Doboz"_s), c.unitPrice + c.fee);
        m_dialogs.confirmationAnswers = {crYes};
        ASSERT_TRUE(editor().lifecycle().cancelInvoice());
    }
}

TEST_F(InvoiceFeesTest, UntickingTheShowFeeBoxZeroesEveryFeePriceAndTickingRefillsThem)
{
    config().SetEnvFeeFunction(1);
    openDraft();
    takeLine(u"Doboz"_s);
    editor().fees().presenceClicked(true);
    EXPECT_EQ(draftValue(u"SELECT ENVFEE_ENABLED FROM SZLAKIF_TMP"_s).toInt(), 1);
    EXPECT_DOUBLE_EQ(lineOf(u"ENVFEEPRICE"_s, u"Doboz"_s), 70);
    editor().fees().presenceClicked(false);
    EXPECT_EQ(draftValue(u"SELECT ENVFEE_ENABLED FROM SZLAKIF_TMP"_s).toInt(), 0);
    EXPECT_DOUBLE_EQ(lineOf(u"ENVFEEPRICE"_s, u"Doboz"_s), 0);
    EXPECT_EQ(editor().fees().details(false).text.contains(u"ki van kapcsolva"_s), true);
    editor().fees().presenceClicked(true);
    EXPECT_DOUBLE_EQ(lineOf(u"ENVFEEPRICE"_s, u"Doboz"_s), 70);
}

TEST(InvoiceFeeDisplay, LineFeeWeightKeepsFewerDecimalsAsItGrows)
{
    const struct
    {
        double weight;
        const char16_t *text;
    } cases[] = {
        {0, u"0,00"},     {2.5, u"2,50"},    {99.994, u"99,99"}, {100, u"100,0"},
        {999.44, u"999,4"}, {1000, u"1000"}, {1234.56, u"1235"}, {-2.5, u"-2,50"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InvoiceFees::weightText(c.weight), QString::fromUtf16(c.text)) << c.weight;
}

// The fee shares beside the totals: shown in fee mode 1 only, counting the fee lines only while
// the draft shows its fee; the invoice total holds each line's fee price once.
TEST_F(InvoiceFeesTest, FeeSharesOfTheTotalsFollowTheModeAndTheShowFeeBox)
{
    const struct
    {
        int mode;
        bool ticked;
        bool shown;
        const char16_t *net;
        const char16_t *weight;
        double total;
    } cases[] = {
        {1, true, true, u"140,00 Ft ", u"5,00", 2140},
        {1, false, true, u"0,00 Ft ", u"0,00", 2000},
        {0, true, false, u"", u"", 2000}, // the price holds the fee: no share is shown
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " ticked " << c.ticked);
        config().SetEnvFeeFunction(c.mode);
        openDraft();
        takeLine(u"Doboz"_s);
        DataSet &lines = form().SzlakitT_TMP;
        if (lines.state() != DataSetState::Edit && lines.state() != DataSetState::Insert)
            lines.edit();
        lines.fieldByName(u"MENNYISEG"_s).setAsFloat(2);
        lines.post();
        editor().fees().presenceClicked(true);
        if (!c.ticked)
            editor().fees().presenceClicked(false);
        m_view.feeSums.clear();
        editor().totals().recompute(0, -1);
        ASSERT_EQ(!m_view.feeSums.isEmpty(), c.shown);
        if (c.shown) {
            EXPECT_EQ(m_view.feeSums[0], QString::fromUtf16(c.net));
            EXPECT_EQ(m_view.feeSums[3], QString::fromUtf16(c.weight));
        }
        EXPECT_DOUBLE_EQ(editor().totals().invoiceTotal().SumNetto, c.total);
        m_dialogs.confirmationAnswers = {crYes};
        ASSERT_TRUE(editor().lifecycle().cancelInvoice());
    }
}

TEST_F(InvoiceFeesTest, RebuildingFeeLinesTakesTheProductsCurrentFeeCodes)
{
    const struct
    {
        int mode;
        double price;
    } cases[] = {{1, 100}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        config().SetEnvFeeFunction(c.mode);
        openDraft();
        // A draft without lines: nothing to do.
        EXPECT_EQ(editor().fees().refreshEnvFeeLinesFromProducts(), 0);
        takeLine(u"Doboz"_s);
        takeLine(u"Szög"_s);
        editor().fees().fillEnvFeeData(0, false);
        ASSERT_EQ(draftValue(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE"_s).toInt(), 2);
        // The product's fee codes changed since the lines were filled.
        form().DataBase.execute(u"DELETE FROM PRODUCT_ENVFEE WHERE PRODUCTID=? AND ENVFEEID=?"_s,
                                {m_box, m_plastic});
        form().DataBase.execute(
            u"UPDATE PRODUCT_ENVFEE SET QUANTITY=1 WHERE PRODUCTID=? AND ENVFEEID=?"_s,
            {m_box, m_paper});
        EXPECT_EQ(editor().fees().refreshEnvFeeLinesFromProducts(), 2);
        EXPECT_DOUBLE_EQ(lineOf(u"ENVFEEADDED"_s, u"Doboz"_s), 1);
        EXPECT_DOUBLE_EQ(lineOf(u"ENVFEEPRICE"_s, u"Doboz"_s), c.price);
        EXPECT_DOUBLE_EQ(lineOf(u"ENVFEEADDED"_s, u"Szög"_s), 0);
        EXPECT_DOUBLE_EQ(draftValue(u"SELECT QUANTITY*CHARGES FROM SZLAKIT_TMP_ENVFEE"_s).toDouble(),
                         100);
        EXPECT_EQ(draftValue(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE"_s).toInt(), 1);
        m_dialogs.confirmationAnswers = {crYes};
        ASSERT_TRUE(editor().lifecycle().cancelInvoice());
        putFee(m_box, m_plastic, 2);
        form().DataBase.execute(
            u"UPDATE PRODUCT_ENVFEE SET QUANTITY=0.5 WHERE PRODUCTID=? AND ENVFEEID=?"_s,
            {m_box, m_paper});
    }
}

// What the weight editor leaves behind: a changed weight of the current line's fee line, not yet
// stored; the line's fee price and count follow it and the line is stored.
TEST_F(InvoiceFeesTest, AnEditedFeeWeightGivesTheLineItsNewFeePrice)
{
    config().SetEnvFeeFunction(1);
    openDraft();
    takeLine(u"Doboz"_s);
    editor().fees().presenceClicked(false);
    EXPECT_FALSE(editor().fees().feeShownOnDraft());
    editor().fees().presenceClicked(true);
    EXPECT_TRUE(editor().fees().feeShownOnDraft());
    ASSERT_TRUE(form().SzlakitT_TMP.locate(u"CIKKNEV"_s, u"Doboz"_s));
    DataSet &fees = form().SzlakitT_TMP_EnvFee;
    if (!fees.isActive())
        fees.open();
    ASSERT_TRUE(fees.locate(u"ENVFEEID"_s, m_paper));
    fees.edit();
    fees.fieldByName(u"QUANTITY"_s).setAsFloat(1.5);
    editor().fees().currentLineFeesEdited();
    EXPECT_DOUBLE_EQ(lineOf(u"ENVFEEPRICE"_s, u"Doboz"_s), 170);
    EXPECT_DOUBLE_EQ(lineOf(u"ENVFEEADDED"_s, u"Doboz"_s), 2);
    EXPECT_EQ(form().SzlakitT_TMP.state(), DataSetState::Browse);
    editor().fees().presenceClicked(false);
    EXPECT_FALSE(editor().fees().feeShownOnDraft());
}

} // namespace
