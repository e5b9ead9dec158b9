#include "data/datamodule/documentrounding.h"
#include "data/datamodule/documenttables.h"
#include "data/datamodule/tdataform.h"

#include "tests/data/datamodule/datamoduletesting.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The goods-receipt drafts, standing in for the stock data module's.
class StockDraft : public IncomingCertDraft
{
public:
    DataSet header;
    DataSet lines;
    DataSet &incomingCertDraftHeader() override { return header; }
    DataSet &incomingCertDraftLines() override { return lines; }
};

using DocumentKinds = DataModuleTest;

// The numbers the pages give the kinds, the pages that edit them and the drafts of each: one
// table answers all three, and the goods receipt's drafts are the stock module's.
TEST_F(DocumentKinds, EachKindHasItsPageNumberAndDrafts)
{
    TDataForm &form = startedDataForm();
    ASSERT_FALSE(HasFailure());
    StockDraft stock;
    form.setIncomingCertDraft(&stock);

    struct Row
    {
        int number;
        TMainCertificateType type;
        bool deposit;
        DataSet *header;
        DataSet *lines;
        QString storedLines;
    };
    const Row rows[] = {
        {1, ctInvoice, false, &form.SzlakifT_TMP, &form.SzlakitT_TMP, u"SZLAKIT"_s},
        {2, ctQuotation, false, &form.AjanlfT_TMP, &form.AjanltT_TMP, u"AJANLT"_s},
        {3, ctDelivery, false, &form.SzlevfT_TMP, &form.SzlevtT_TMP, u"SZLEVT"_s},
        {4, ctIncomingCert, false, &stock.header, &stock.lines, u"BEBIZT"_s},
        {5, ctInvoice, true, &form.Elo_SzlakifT_TMP, &form.Elo_SzlakitT_TMP, u"SZLAKIT"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.number);
        const std::optional<DocumentKind> kind = numberedDocumentKind(row.number);
        ASSERT_TRUE(kind);
        EXPECT_EQ(kind->type, row.type);
        EXPECT_EQ(kind->deposit, row.deposit);
        const DraftDataSets drafts = draftDataSets(form, *kind);
        EXPECT_EQ(drafts.header, row.header);
        EXPECT_EQ(drafts.lines, row.lines);
        EXPECT_EQ(documentTables(row.type)->lines, row.storedLines);
        EXPECT_EQ(documentTables(row.type, true)->lines, row.storedLines + u"_TMP"_s);
    }
    EXPECT_FALSE(numberedDocumentKind(0));
    EXPECT_FALSE(numberedDocumentKind(6));

    // A page edits the ordinary kind; the deposit invoice shares the invoice page.
    const std::pair<TPageType, TMainCertificateType> pages[] = {
        {pgInvoice, ctInvoice},
        {pgAjanlat, ctQuotation},
        {pgSzallitolevel, ctDelivery},
        {pgBejovoBizonylat, ctIncomingCert}};
    for (const auto &[page, type] : pages) {
        const std::optional<DocumentKind> kind = pageDocumentKind(page);
        ASSERT_TRUE(kind);
        EXPECT_EQ(kind->type, type);
        EXPECT_FALSE(kind->deposit);
    }
    EXPECT_FALSE(pageDocumentKind(pgSettings));
    EXPECT_FALSE(documentTables(ctChestIn));

    // Without the stock module the goods receipt has no drafts.
    form.setIncomingCertDraft(nullptr);
    const DraftDataSets none = draftDataSets(form, {ctIncomingCert, false});
    EXPECT_EQ(none.header, nullptr);
    EXPECT_EQ(none.lines, nullptr);
}

// A link nobody set fails where it is used and names itself; nothing answers in its place.
TEST_F(DocumentKinds, AMissingLinkIsAnErrorNamingIt)
{
    TDataForm &form = startedDataForm();
    ASSERT_FALSE(HasFailure());
    const auto message = [](const std::function<void()> &use) -> std::string {
        try {
            use();
        } catch (const std::logic_error &e) {
            return e.what();
        }
        return "nothing thrown";
    };

    form.setDocumentPageState(nullptr);
    EXPECT_NE(message([&] { form.TetelKitoltve(form.SzlakitT_TMP); }).find("DocumentPageState"),
              std::string::npos);

    form.setWebshopDataModule(nullptr);
    EXPECT_NE(message([&] { form.AddProductCategory(1, 1); }).find("WebshopDataModule"),
              std::string::npos);

    form.setDocumentRounding(nullptr);
    EXPECT_NE(message([&] { form.GetBePenztarBizData(1); }).find("DocumentRounding"),
              std::string::npos);

    form.setMasterDataNeighbours(nullptr);
    EXPECT_NE(message([&] { form.GetExplodedCityByZip(u"1011"_s); }).find("MasterDataNeighbours"),
              std::string::npos);
}

// A rounding method gives each precision its display pattern; precisions beyond 4 count as 4.
TEST(DocumentRoundingOfMethod, PrecisionsFormatsFlagsAndSensitivity)
{
    TRoundingMethodData method;
    method.UnitPriceRound = 3;
    method.SubtotalRound = 2;
    method.TotalRound = 0;
    method.PayableRound = 7;
    method.Sensitivity = 0.5;
    method.RoundTo5Enabled = true;
    method.RoundTo5OnlyCash = true;

    const TRoundDataStorage data = roundDataOf(method);
    EXPECT_EQ(data.UnitPriceData.Precision, 3);
    EXPECT_EQ(data.UnitPriceData.FormatString, u"#,##0.000"_s);
    EXPECT_EQ(data.SubtotalData.Precision, 2);
    EXPECT_EQ(data.TotalData.Precision, 0);
    EXPECT_EQ(data.TotalData.FormatString, u"#,##0"_s);
    EXPECT_EQ(data.PayableData.Precision, 4);
    EXPECT_EQ(data.PayableData.FormatString, u"#,##0.0000"_s);
    EXPECT_DOUBLE_EQ(data.Sensitivity, 0.5);
    EXPECT_TRUE(data.RoundToFive);
    EXPECT_TRUE(data.RoundToFiveOnlyCash);
}

} // namespace
