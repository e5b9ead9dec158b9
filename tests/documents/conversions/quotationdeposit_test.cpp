// A quotation's deposit: the part invoice priced from the amount asked and its close marking the
// quotation; a deposit of nothing refused.

#include "documentconversionstesting.h"

#include "invoice/editor/invoicedeposit.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class QuotationDepositTest : public DocumentConversionsTest
{
protected:
    void SetUp() override
    {
        DocumentConversionsTest::SetUp();
        if (HasFatalFailure())
            return;
        m_language.setItems(m_language.Items() + QStringList{
            u"CreateDepositInvoiceConfirmation=Előlegszámlát készít?"_s,
            u"DepositAmountMissingWarning=Nulla előleg!"_s,
            u"DepositInvoiceCaption=Előlegszámla"_s,
        });
        m_deposit = std::make_unique<InvoiceDeposit>(editor().environment(), editor().header(),
                                                     editor().totals(), editor().lifecycle());
        ConversionPages pages;
        pages.deposit = m_deposit.get();
        m_conversions = std::make_unique<DocumentConversions>(editor(), pages);
    }
    void TearDown() override
    {
        m_conversions.reset();
        m_deposit.reset();
        DocumentConversionsTest::TearDown();
    }
    std::unique_ptr<InvoiceDeposit> m_deposit;
};

TEST_F(QuotationDepositTest, APartDepositIsPricedNetFromTheAmountAndItsCloseMarksTheQuotation)
{
    config().SetEgysegar_In_Brutto(false);
    const int quotation = addDocument(u"AJANLF"_s, addCustomer(u"Vevő Kft."_s), 9);
    addLine(u"AJANLT"_s, quotation, 0, u"Tervezés"_s, 1, 200000, 27, u"két ütemben"_s);
    m_dialogs.confirmationAnswers = {crYes};

    ASSERT_TRUE(m_conversions->toDepositInvoice(quotation, 127000, false));

    const int draft = m_deposit->draftId();
    ASSERT_GT(draft, 0);
    Cursor line = db().openCursor(
        u"SELECT EGYSEGAR, MENNYISEG, MEGJEGYZES FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {draft});
    ASSERT_TRUE(line.next());
    EXPECT_NEAR(line.toDouble(0), 100000, 0.001);
    EXPECT_EQ(line.toDouble(1), 1);
    EXPECT_TRUE(line.toString(2).startsWith(
        u"A számlához tartozó árajánlat száma: AJ000009/%1\r\r"_s.arg(thisYear())));
    EXPECT_EQ(db().scalar(u"SELECT INVOICECAST FROM SZLAKIF_TMP WHERE ID=?"_s, {draft}).toInt(), 2);
    EXPECT_EQ(InvoiceDraftSources::of(config(), draft).ids, QList<int>{quotation});

    const DepositCloseResult closed = m_deposit->CloseDepositInvoice(draft, false);
    ASSERT_TRUE(closed.closed) << closed.error.toStdString();
    EXPECT_EQ(db().scalar(u"SELECT FIZETVE || ':' || INVOICEFROMTHIS FROM AJANLF WHERE ID=?"_s,
                          {quotation})
                  .toString(),
              u"2:2"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION WHERE QUOTATIONID=%1"_s.arg(quotation)), 1);
    EXPECT_TRUE(config().GetInvoiceDraftSources().isEmpty());
}

TEST_F(QuotationDepositTest, ADepositOfNothingIsRefusedBeforeAnyDraft)
{
    const int quotation = addDocument(u"AJANLF"_s, addCustomer(u"Vevő Kft."_s), 9);
    m_dialogs.confirmationAnswers = {crYes};

    EXPECT_FALSE(m_conversions->toDepositInvoice(quotation, 0, false));

    EXPECT_EQ(lastMessage(), u"Nulla előleg!"_s);
    EXPECT_EQ(draftCount(), 0);
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
}

} // namespace
