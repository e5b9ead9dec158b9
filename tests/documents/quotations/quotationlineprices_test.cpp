// The quotation page's line prices in the real main window (offscreen): with unit prices shown
// gross, the reverse-charge box shows the lines net, clearing it shows them gross again, and the
// stored net price never drifts through the rounded gross one.

#include "quotationpagetesting.h"

#include "foundation/dataset/dataset.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

namespace {

using QuotationLinePricesTest = QuotationPageTest;

TEST_F(QuotationLinePricesTest, TheReverseChargeBoxShowsTheLinesNetAndClearedGrossAgain)
{
    LedgoraApplication &app = startedAsAdministrator();
    app.DataForm()->fUnitPriceInBrutto = true;
    const int bolt = addProduct(app, u"Csavar M6"_s, 78.74, u"5990001"_s);
    db().execute(u"UPDATE PRODUCT SET TAXID=(SELECT FIRST 1 ID FROM TAX WHERE NAME='27%') "
                 "WHERE ID=?"_s,
                 {bolt});
    app.WSDataForm()->ProductT().refresh();
    TQuotationFrame &page = quotationPage(app);
    typedDraft(page);
    DataSet &lines = app.DataForm()->AjanltT_TMP;
    const auto shown = [&] { return lines.fieldByName(u"Egysegar_Calc"_s).asFloat(); };
    const auto stored = [&] { return db().scalar(u"SELECT EGYSEGAR FROM AJANLT_TMP"_s).toDouble(); };

    auto *reverse = control<QCheckBox>(page, u"DbchbConverseVatPay"_s);
    reverse->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLT_TMP WHERE AFA<>0"_s), 0);
    EXPECT_DOUBLE_EQ(shown(), 78.74);
    EXPECT_DOUBLE_EQ(stored(), 78.74);

    reverse->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLT_TMP WHERE AFA=27"_s), 1);
    EXPECT_DOUBLE_EQ(shown(), 100);
    EXPECT_DOUBLE_EQ(stored(), 78.74);
}

} // namespace
