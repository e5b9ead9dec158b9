#include "data/datamodule/tdataform.h"

#include "foundation/dataset/provider.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct DraftTables
{
    QString headerTable;
    QString lineTable;
};

// Lends the form a goods-receipt draft that the fixture owns. The form gets only the raw pointer,
// so the draft has to be attached after the base set-up and detached before it is destroyed.
class DocumentSums : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // A failed base set-up leaves m_incoming null, and TearDown then skips its call to form().
        if (HasFailure())
            return;
        m_incoming = std::make_unique<FakeIncomingCertDraft>(form().DataBase);
        form().setIncomingCertDraft(m_incoming.get());
    }
    void TearDown() override
    {
        if (m_incoming)
            form().setIncomingCertDraft(nullptr);
        // The order matters: the form lets go of the draft first, then the base class tears down,
        // and only then is the draft object destroyed.
        MasterDataTest::TearDown();
        m_incoming.reset();
    }

    // The factor goes into EUROSZORZO. The default of 1 makes a division by it change nothing, so
    // only tests about euro invoices pass another value.
    void insertHeader(const QString &table, int id, double euroFactor = 1)
    {
        db().execute(u"INSERT INTO %1 (ID, USERID, VALUTAID, ALAPVALUTAID, EUROSZORZO) "
                     "VALUES (?, 0, 1, 1, ?)"_s.arg(table),
                     {id, euroFactor});
    }
    void insertLine(const QString &table, int id, int headerId, double quantity, double price,
                    double vat, double feePrice = 0, int productId = 0)
    {
        db().execute(u"INSERT INTO %1 (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA, CIKKAZO) "
                     "VALUES (?, ?, ?, ?, ?, ?)"_s.arg(table),
                     {id, headerId, quantity, price, vat, productId});
        // The fee price is written by a separate statement and only when it is not 0. Without one
        // the INSERT leaves the column out, which gives the tests a line with no fee price at all.
        if (feePrice != 0)
            db().execute(u"UPDATE %1 SET ENVFEEPRICE=? WHERE ID=?"_s.arg(table), {feePrice, id});
    }
    void insertFeeRow(const QString &table, int lineId, double quantity, double charges,
                      double tax)
    {
        db().execute(u"INSERT INTO %1 (SZLAKITID, ENVFEEID, QUANTITY, CHARGES, TAX) "
                     "VALUES (?, 1, ?, ?, ?)"_s.arg(table),
                     {lineId, quantity, charges, tax});
    }

    // Opens the draft on the header and puts the line into edit (rules kept quiet).
    void editLine(DataSet &header, DataSet &lines, int headerId, int lineId)
    {
        // The header must stand on the wanted record before the line is looked up, because the
        // lines follow the current header. The function has to stay void, since the ASSERT macros
        // return from it on failure.
        header.open();
        ASSERT_TRUE(header.locate(u"ID"_s, headerId));
        // Set before open and edit, so that it already holds when either of them runs.
        lines.Tag = 1;
        if (!lines.isActive())
            lines.open();
        ASSERT_TRUE(lines.locate(u"ID"_s, lineId));
        lines.edit();
    }

    std::unique_ptr<FakeIncomingCertDraft> m_incoming;
};

// Uses EXPECT rather than ASSERT, so one wrong total does not hide the other two. Failures are
// reported at these lines, so callers that loop add a SCOPED_TRACE to tell the cases apart.
void expectSums(const TItemPriceSum &sum, double netto, double afa, double brutto)
{
    EXPECT_NEAR(sum.SumNetto, netto, 1e-9);
    EXPECT_NEAR(sum.SumAfa, afa, 1e-9);
    EXPECT_NEAR(sum.SumBrutto, brutto, 1e-9);
}

// A stored line 2 × 100 at 27 % and a line stored as 1 × 999 at 27 % but being edited to 1 × 50
// at 5 %: the edited values count, the stored ones of that line do not.
TEST_F(DocumentSums, DraftSumsCountTheLineBeingEditedWithItsUnpostedValues)
{
    struct Kind
    {
        int certId;
        QString headerTable;
        QString lineTable;
        DataSet *header;
        DataSet *lines;
    };
    // Kinds 1 and 5 share their tables but use different datasets, so the rows left by the first
    // are still there when the last one runs.
    const Kind kinds[] = {
        {1, u"SZLAKIF_TMP"_s, u"SZLAKIT_TMP"_s, &form().SzlakifT_TMP, &form().SzlakitT_TMP},
        {2, u"AJANLF_TMP"_s, u"AJANLT_TMP"_s, &form().AjanlfT_TMP, &form().AjanltT_TMP},
        {3, u"SZLEVF_TMP"_s, u"SZLEVT_TMP"_s, &form().SzlevfT_TMP, &form().SzlevtT_TMP},
        {4, u"BEBIZF_TMP"_s, u"BEBIZT_TMP"_s, &m_incoming->header, &m_incoming->lines},
        {5, u"SZLAKIF_TMP"_s, u"SZLAKIT_TMP"_s, &form().Elo_SzlakifT_TMP,
         &form().Elo_SzlakitT_TMP},
    };
    // Runs on through all kinds and is never reset: each pass takes five ids, 5001 to 5005 for the
    // first, so kind 5 does not collide with the rows of kind 1.
    int id = 5000;
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.certId);
        const int header = ++id;
        const int stored = ++id;
        const int current = ++id;
        insertHeader(kind.headerTable, header);
        insertLine(kind.lineTable, stored, header, 2, 100, 27);
        insertLine(kind.lineTable, current, header, 1, 999, 27);
        // Another draft's line is not counted.
        const int otherHeader = ++id;
        insertHeader(kind.headerTable, otherHeader);
        insertLine(kind.lineTable, ++id, otherHeader, 7, 7, 27);

        editLine(*kind.header, *kind.lines, header, current);
        kind.lines->fieldByName(u"MENNYISEG"_s).setAsFloat(1);
        kind.lines->fieldByName(u"EGYSEGAR"_s).setAsFloat(50);
        kind.lines->fieldByName(u"AFA"_s).setAsFloat(5);

        // 2 × 100 gives 200 net and 54 VAT, the edited 1 × 50 at 5 % gives 50 and 2.5, together
        // 250, 56.5 and 306.5. The stored 999 is skipped because its id is passed as the current
        // line.
        expectSums(form().GetItemPriceSum(kind.certId, current, true), 250, 56.5, 306.5);
        // Without the current line's id its stored row counts as well.
        expectSums(form().GetItemPriceSum(kind.certId, 0, true), 250 + 999, 56.5 + 999 * 0.27,
                   306.5 + 999 * 1.27);
        // Drops the unposted values, so the line does not stay in edit after its kind is done.
        kind.lines->cancel();
    }
}

TEST_F(DocumentSums, InvoiceDraftSumsAddTheFeePriceUnlessLeftOut)
{
    insertHeader(u"SZLAKIF_TMP"_s, 100);
    insertLine(u"SZLAKIT_TMP"_s, 101, 100, 2, 100, 27, 10);
    insertLine(u"SZLAKIT_TMP"_s, 102, 100, 1, 50, 5);
    editLine(form().SzlakifT_TMP, form().SzlakitT_TMP, 100, 102);
    form().SzlakitT_TMP.fieldByName(u"ENVFEEPRICE"_s).setAsFloat(4);

    // With true the fee stays out. With false it is added to the unit price before quantity and
    // VAT: 2 × (100 + 10) = 220 with 59.4 VAT, and 1 × (50 + 4) = 54 with 2.7 VAT.
    expectSums(form().GetItemPriceSum(1, 102, true), 250, 56.5, 306.5);
    expectSums(form().GetItemPriceSum(1, 102, false), 220 + 54, 59.4 + 2.7, 274 + 62.1);
    // The deposit invoice draft has no fee price.
    form().Elo_SzlakifT_TMP.open();
    ASSERT_TRUE(form().Elo_SzlakifT_TMP.locate(u"ID"_s, 100));
    expectSums(form().GetItemPriceSum(5, 0, false), 250, 56.5, 306.5);
}

// A line without a fee price (written by an older version, an import) still counts.
TEST_F(DocumentSums, AnInvoiceDraftLineWithoutAFeePriceCountsWithItsOwnPrice)
{
    insertHeader(u"SZLAKIF_TMP"_s, 100);
    insertLine(u"SZLAKIT_TMP"_s, 101, 100, 2, 100, 27, 10);
    insertLine(u"SZLAKIT_TMP"_s, 102, 100, 1, 50, 5); // ENVFEEPRICE stays NULL
    insertLine(u"SZLAKIT_TMP"_s, 103, 100, 1, 1, 0);
    editLine(form().SzlakifT_TMP, form().SzlakitT_TMP, 100, 103);
    expectSums(form().GetItemPriceSum(1, 103, false), 220 + 50 + 1, 59.4 + 2.5, 271 + 61.9);
}

TEST_F(DocumentSums, UnknownKindsEmptyDraftsAndAMissingGoodsReceiptDraftGiveZeros)
{
    insertHeader(u"SZLAKIF_TMP"_s, 100);
    insertLine(u"SZLAKIT_TMP"_s, 101, 100, 2, 100, 27);
    // The open header has a line worth 200 net, so the zeros below come from the unknown kind and
    // not from an empty draft.
    form().SzlakifT_TMP.open();
    ASSERT_TRUE(form().SzlakifT_TMP.locate(u"ID"_s, 100));
    for (int kind : {0, 6, -1})
        expectSums(form().GetItemPriceSum(kind, 0, true), 0, 0, 0);

    insertHeader(u"AJANLF_TMP"_s, 200);
    form().AjanlfT_TMP.open();
    ASSERT_TRUE(form().AjanlfT_TMP.locate(u"ID"_s, 200));
    form().AjanltT_TMP.open();
    ASSERT_TRUE(form().AjanltT_TMP.isEmpty());
    expectSums(form().GetItemPriceSum(2, 0, true), 0, 0, 0);

    // A closed draft counts nothing.
    expectSums(form().GetItemPriceSum(3, 0, true), 0, 0, 0);

    // Detaches the draft early; TearDown passes null once more and the fixture still owns the
    // object.
    form().setIncomingCertDraft(nullptr);
    expectSums(form().GetItemPriceSum(4, 0, true), 0, 0, 0);
}

TEST_F(DocumentSums, FeeSumsOfDraftAndStoredInvoices)
{
    struct Source
    {
        bool fromTmp;
        QString headerTable;
        QString lineTable;
        QString feeTable;
    };
    const Source sources[] = {
        {true, u"SZLAKIF_TMP"_s, u"SZLAKIT_TMP"_s, u"SZLAKIT_TMP_ENVFEE"_s},
        {false, u"SZLAKIF"_s, u"SZLAKIT"_s, u"SZLAKIT_ENVFEE"_s},
    };
    for (const Source &source : sources) {
        SCOPED_TRACE(source.fromTmp);
        // Separate id ranges keep the draft pass and the stored pass apart.
        const int base = source.fromTmp ? 1000 : 2000;
        insertHeader(source.headerTable, base);
        insertLine(source.lineTable, base + 1, base, 3, 100, 27);
        insertLine(source.lineTable, base + 2, base, 2, 100, 5);
        insertFeeRow(source.feeTable, base + 1, 0.5, 40, 27); // 3 × 0.5 × 40 = 60
        insertFeeRow(source.feeTable, base + 2, 0.2, 57, 5);  // 2 × 0.2 × 57 = 22.8
        // Another invoice's line and fee row.
        insertHeader(source.headerTable, base + 10);
        insertLine(source.lineTable, base + 11, base + 10, 1, 1, 27);
        insertFeeRow(source.feeTable, base + 11, 1, 1000, 27);

        // VAT is taken per fee row at its own rate: 60 at 27 % is 16.2 and 22.8 at 5 % is 1.14.
        // The line price of 100 plays no part.
        expectSums(form().GetItemEnvFeeSum(1, base, source.fromTmp), 82.8, 16.2 + 1.14,
                   82.8 + 17.34);
        // Starts at an impossible value, so the check shows that the call writes it. The weight is
        // line quantity times fee quantity, 3 × 0.5 + 2 × 0.2 = 1.9.
        double weight = -1;
        expectSums(form().GetItemEnvFeeSum(1, base, source.fromTmp, weight), 82.8, 17.34,
                   100.14);
        EXPECT_NEAR(weight, 1.5 + 0.4, 1e-9);

        // A kind without fees must also reset the weight, which still holds 1.9 from the call
        // before.
        expectSums(form().GetItemEnvFeeSum(2, base, source.fromTmp, weight), 0, 0, 0);
        EXPECT_EQ(weight, 0);
        expectSums(form().GetItemEnvFeeSum(1, base + 99, source.fromTmp), 0, 0, 0);
    }
}

TEST_F(DocumentSums, FeeSumsPostTheLineBeingEditedAndEditItAgain)
{
    insertHeader(u"SZLAKIF_TMP"_s, 100);
    insertLine(u"SZLAKIT_TMP"_s, 101, 100, 3, 100, 27);
    insertFeeRow(u"SZLAKIT_TMP_ENVFEE"_s, 101, 0.5, 40, 27);
    editLine(form().SzlakifT_TMP, form().SzlakitT_TMP, 100, 101);
    form().SzlakitT_TMP.fieldByName(u"MENNYISEG"_s).setAsFloat(4);

    // The edited quantity counts: 4 × 0.5 × 40 = 80. The sum reads stored rows, so the line is
    // posted first, which the query below confirms, and then put back into edit for the user to go
    // on.
    expectSums(form().GetItemEnvFeeSum(1, 100, true), 80, 21.6, 101.6);
    EXPECT_EQ(form().SzlakitT_TMP.state(), DataSetState::Edit);
    EXPECT_EQ(db().scalar(u"SELECT MENNYISEG FROM SZLAKIT_TMP WHERE ID=101"_s).toDouble(), 4);

    form().SzlakitT_TMP.fieldByName(u"MENNYISEG"_s).setAsFloat(5);
    expectSums(form().GetItemEnvFeeSumInHUF(1, 100, 1, 1), 100, 27, 127);
    EXPECT_EQ(form().SzlakitT_TMP.state(), DataSetState::Edit);
}

TEST_F(DocumentSums, FeeSumsInForintsOfAEuroInvoice)
{
    insertHeader(u"SZLAKIF_TMP"_s, 100, 0.0025);
    insertLine(u"SZLAKIT_TMP"_s, 101, 100, 1, 25, 27);
    insertFeeRow(u"SZLAKIT_TMP_ENVFEE"_s, 101, 1, 10, 27); // a fee net of 10 euros

    // The fee is divided by the factor passed in: 10 / 0.0025 = 4000. The header holds the same
    // factor, yet passing 1 leaves the 10 as it is, so the argument decides.
    expectSums(form().GetItemEnvFeeSumInHUF(1, 100, 0.0025, 1), 4000, 1080, 5080);
    expectSums(form().GetItemEnvFeeSumInHUF(1, 100, 1, 1), 10, 2.7, 12.7);
    expectSums(form().GetItemEnvFeeSumInHUF(3, 100, 0.0025, 1), 0, 0, 0);
}

TEST_F(DocumentSums, StatisticSumOfAnInvoice)
{
    // Invoice 500 has 2 × 100 of product 7 and 3 × 10 of product 8, so 230 net and a volume of 5.
    // Invoice 600 also sells product 8, which shows that sums stay within one invoice.
    insertHeader(u"SZLAKIF"_s, 500, 0.0025);
    insertLine(u"SZLAKIT"_s, 501, 500, 2, 100, 27, 0, 7);
    insertLine(u"SZLAKIT"_s, 502, 500, 3, 10, 5, 0, 8);
    insertHeader(u"SZLAKIF"_s, 600);
    insertLine(u"SZLAKIT"_s, 601, 600, 9, 9, 27, 0, 8);
    db().execute(u"INSERT INTO PRODUCT_CATEGORY (PRODUCTID, CATEGORYID) VALUES (8, 900)"_s);

    struct Row
    {
        TStatType type;
        int cikkId;
        bool brutto;
        bool byVolumen;
        int invoice;
        int category;
        bool divCurrency;
        double expected;
    };
    // Category 900 holds only product 8, so it leaves 30 of the 230, while 0 and -1 do not filter.
    // The product types also narrow the sum to CikkID. With divCurrency the net is divided by the
    // invoice's EUROSZORZO, 230 / 0.0025 = 92000.
    const Row rows[] = {
        {sInvoice, 0, false, false, 500, 0, false, 230},
        {sCustomer, 0, false, false, 500, 0, false, 230},
        {sInvoice, 0, true, false, 500, 0, false, 254 + 31.5},
        {sInvoice, 0, false, true, 500, 0, false, 5},
        {sInvoice, 0, true, true, 500, 0, false, 5}, // a volume is never gross
        {sInvoice, 0, false, false, 500, 0, true, 230 / 0.0025},
        {sProduct, 7, false, false, 500, 0, false, 200},
        {sProduct_Customer, 8, true, false, 500, 0, false, 31.5},
        {sInvoice, 0, false, false, 500, 900, false, 30},
        {sCustomer, 0, false, false, 500, -1, false, 230},
        {sProduct, 7, false, false, 500, 900, false, 0}, // outside the category: null
        {sProduct_Customer, 8, false, true, 500, 900, false, 3},
        {sInvoice, 0, false, false, 700, 0, false, 0}, // no such invoice
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.type << " " << row.cikkId << " " << row.category);
        TStatParams params;
        params.CikkID = row.cikkId;
        params.Brutto = row.brutto;
        params.ByVolumen = row.byVolumen;
        EXPECT_NEAR(
            form().SumTetelBySzamla(row.type, params, row.invoice, row.category, row.divCurrency),
            row.expected, 1e-6);
    }
    // The query it runs on may have been left open by another caller.
    EXPECT_TRUE(form().TmpSqlQuery->isActive());
    // Asks for another invoice while the query is still active: the result must be its own 9 × 9 =
    // 81, not a value left from the last row. Untouched parameters give a net amount.
    TStatParams params;
    EXPECT_NEAR(form().SumTetelBySzamla(sInvoice, params, 600, 0, false), 81, 1e-9);
}

} // namespace
