/*
 * Checks the fee rows that hang on invoice lines, for drafts in the _TMP tables and for stored
 * invoices. The fixture closes the two fee datasets, attaches the row rules and lets each test
 * fill headers, lines and fee rows by plain SQL. Where a call works on the current line, the test
 * first positions header and line, then opens the fee dataset, because new fee rows take their
 * line key and VAT from there. Results are mostly read back by SQL, so they show what reached the
 * database and not just what a dataset holds.
 */
#include "data/datamodule/tdataform.h"

#include "foundation/dataset/provider.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FeeRows : public MasterDataTest
{
protected:
    // The rules as the start-up attaches them, while the fee datasets are closed.
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below would use a form that may not be ready.
        if (HasFailure())
            return;
        form().SzlakitT_TMP_EnvFee.close();
        form().SzlakitT_EnvFee.close();
        form().attachEnvFeeRowRules();
    }
    void TearDown() override
    {
        // One test hands the form the address of a local object, which is gone when TearDown runs.
        // The pointer is cleared before the base class takes the rest apart.
        form().setProductEnvFeeRows(nullptr);
        MasterDataTest::TearDown();
    }
    // User 0 owns the draft unless a test says otherwise; the currency test passes 1 to get a
    // draft that must stay untouched.
    void insertDraft(int id, int userId = 0)
    {
        db().execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) "
                     "VALUES (?, ?, 1, 1)"_s,
                     {id, userId});
    }
    // The unit price is fixed at 100. The rate (vat) and its key (vatId) are separate values, so a
    // test can choose 5 and 7 and see which one ended up in which field.
    void insertLine(const QString &table, int id, int headerId, double quantity, double vat = 27,
                    int vatId = 1)
    {
        db().execute(u"INSERT INTO %1 (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA, AFAAZO) "
                     "VALUES (?, ?, ?, 100, ?, ?)"_s.arg(table),
                     {id, headerId, quantity, vat, vatId});
    }
    // Writes past the datasets, so no row rule fills anything in: TAX is 27 and TAXID 1 whatever
    // the line says. The line itself need not exist, and several tests use fee rows without one.
    void insertFeeRow(const QString &table, int lineId, int feeId, double quantity,
                      double charges, const QString &code = QString(),
                      const QString &name = QString())
    {
        db().execute(u"INSERT INTO %1 (SZLAKITID, ENVFEEID, QUANTITY, CHARGES, TAX, TAXID, "
                     "ENVFEECODE, NAME) VALUES (?, ?, ?, ?, 27, 1, ?, ?)"_s.arg(table),
                     {lineId, feeId, quantity, charges, code, name});
    }
    // Returns the first column of every row in result order, so one comparison covers number,
    // order and values. Queries without ORDER BY are used where the expected values are all equal.
    // No rows give an empty list.
    QVariantList column(const QString &sql, const QVariantList &params = {})
    {
        QVariantList values;
        Cursor row = db().openCursor(sql, params);
        while (row.next())
            values.append(row.value(0));
        return values;
    }
    // Makes the given line the current one. An ASSERT that fails in here ends just this helper;
    // the calling test is marked as failed but runs on.
    void openDraftLine(int headerId, int lineId)
    {
        form().SzlakifT_TMP.open();
        ASSERT_TRUE(form().SzlakifT_TMP.locate(u"ID"_s, headerId));
        // Set before the lines open. In the line item tests, a price written while Tag is 1 leaves
        // the calculated price field as it was.
        form().SzlakitT_TMP.Tag = 1;
        if (!form().SzlakitT_TMP.isActive())
            form().SzlakitT_TMP.open();
        ASSERT_TRUE(form().SzlakitT_TMP.locate(u"ID"_s, lineId));
    }
};

TEST_F(FeeRows, NewFeeRowsTakeTheirLineAndItsVat)
{
    insertDraft(100);
    // Rate 5 and key 7 differ from the helper's defaults of 27 and 1, so the values found on the
    // new fee row must come from this line.
    insertLine(u"SZLAKIT_TMP"_s, 101, 100, 3, 5, 7);
    openDraftLine(100, 101);
    DataSet &fees = form().SzlakitT_TMP_EnvFee;
    fees.open();
    fees.append();
    EXPECT_EQ(fees.fieldByName(u"SZLAKITID"_s).asInteger(), 101);
    EXPECT_EQ(fees.fieldByName(u"CUSTOMERDEBIT"_s).asInteger(), 0);
    EXPECT_DOUBLE_EQ(fees.fieldByName(u"TAX"_s).asFloat(), 5);
    EXPECT_EQ(fees.fieldByName(u"TAXID"_s).asInteger(), 7);
    fees.fieldByName(u"ENVFEEID"_s).setAsInteger(1);
    fees.fieldByName(u"QUANTITY"_s).setAsFloat(0.5);
    fees.post();
    // The fee quantity is per unit of the product: 0.5 times the line's quantity of 3 gives 1.5.
    EXPECT_DOUBLE_EQ(fees.fieldByName(u"QuantityCalc"_s).asFloat(), 1.5);
    EXPECT_EQ(column(u"SELECT TAXID FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=101"_s),
              QVariantList{7}); // applied at once

    db().execute(u"INSERT INTO SZLAKIF (ID, USERID, VALUTAID, ALAPVALUTAID) VALUES (200, 0, 1, 1)"_s);
    insertLine(u"SZLAKIT"_s, 201, 200, 2, 27, 1);
    form().SzlakifT.open();
    ASSERT_TRUE(form().SzlakifT.locate(u"ID"_s, 200));
    form().SzlakitT.open();
    ASSERT_TRUE(form().SzlakitT.locate(u"ID"_s, 201));
    form().SzlakitT_EnvFee.open();
    form().SzlakitT_EnvFee.append();
    EXPECT_EQ(form().SzlakitT_EnvFee.fieldByName(u"SZLAKITID"_s).asInteger(), 201);
    EXPECT_DOUBLE_EQ(form().SzlakitT_EnvFee.fieldByName(u"TAX"_s).asFloat(), 27);
    // The test needs just the defaults set by append, so the half-filled row is dropped instead of
    // posted.
    form().SzlakitT_EnvFee.cancel();
}

TEST_F(FeeRows, AProductsFeeRowsGoOntoTheLineInTheInvoiceCurrency)
{
    const int paper = newId();
    const int plastic = newId();
    db().execute(u"INSERT INTO ENVFEECODES (ID, FULLCODE, NAME, TEXT, CHARGES, CUSTOMERDEBIT) "
                 "VALUES (?, 'KT 1', 'Papír', 'papír díj', 57, 1)"_s,
                 {paper});
    db().execute(u"INSERT INTO ENVFEECODES (ID, FULLCODE, NAME, CHARGES, CUSTOMERDEBIT) "
                 "VALUES (?, 'KT 2', 'Műanyag', 160, 0)"_s,
                 {plastic});
    // The row of product 6 is there to be ignored. If it slipped in, its 9 x 57 = 513 would show
    // in the sum checked below.
    for (const auto &[product, fee, quantity] :
         {std::tuple{5, paper, 0.2}, std::tuple{5, plastic, 0.05}, std::tuple{6, paper, 9.0}})
        db().execute(u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (?, ?, ?)"_s,
                     {product, fee, quantity});
    const int euro = newId();
    db().execute(u"INSERT INTO CURRENCY (ID, CODE, TITLE, CVALUE, ISDEFAULT) "
                 "VALUES (?, 'EUR', 'Euro', 0.0025, 0)"_s,
                 {euro});
    FakeProductEnvFeeRows productFees(form().DataBase, 5);
    productFees.rows.open();
    form().setProductEnvFeeRows(&productFees);

    insertDraft(100);
    insertLine(u"SZLAKIT_TMP"_s, 101, 100, 1, 27, 1);
    insertLine(u"SZLAKIT_TMP"_s, 102, 100, 1, 27, 1);
    openDraftLine(100, 101);
    form().SzlakitT_TMP_EnvFee.open();
    form().ProductEnvFeeDataToInvoice(euro, 0.0025); // equal factors: forint charges stay
    // 0.2 x 57 = 11.4 and 0.05 x 160 = 8 make 19.4.
    EXPECT_NEAR(form().GetEnvFeePriceFromItem(1, 101, 27, true).SumNetto, 19.4, 1e-9);
    const QString rows = u"FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=101 ORDER BY ENVFEECODE"_s;
    EXPECT_EQ(column(u"SELECT ENVFEECODE "_s + rows), (QVariantList{u"KT 1"_s, u"KT 2"_s}));
    EXPECT_EQ(column(u"SELECT NAME "_s + rows), (QVariantList{u"Papír"_s, u"Műanyag"_s}));
    EXPECT_EQ(column(u"SELECT CUSTOMERDEBIT "_s + rows), (QVariantList{1, 0}));
    EXPECT_EQ(column(u"SELECT TAX "_s + rows), (QVariantList{27.0, 27.0}));
    EXPECT_EQ(column(u"SELECT CAST(TEXT AS VARCHAR(40)) FROM SZLAKIT_TMP_ENVFEE "
                     "WHERE SZLAKITID=101 AND ENVFEECODE='KT 1'"_s),
              QVariantList{u"papír díj"_s});

    // ProductEnvFeeDataToInvoice gets no line key and writes to the current line, so moving the
    // line dataset is what selects the target.
    ASSERT_TRUE(form().SzlakitT_TMP.locate(u"ID"_s, 102));
    form().ProductEnvFeeDataToInvoice(euro, 1); // forint factor 1, euro 0.0025
    // The charges are scaled by 0.0025 / 1: 57 becomes 0.1425 and 160 becomes 0.4.
    EXPECT_EQ(column(u"SELECT CHARGES FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=102 "
                     "ORDER BY ENVFEECODE"_s),
              (QVariantList{57 * 0.0025, 160 * 0.0025}));
}

TEST_F(FeeRows, FeePriceAndWeightPerUnitOfALine)
{
    insertFeeRow(u"SZLAKIT_TMP_ENVFEE"_s, 101, 1, 0.2, 57);
    insertFeeRow(u"SZLAKIT_TMP_ENVFEE"_s, 101, 2, 0.05, 160);
    insertFeeRow(u"SZLAKIT_TMP_ENVFEE"_s, 102, 1, 9, 9);
    insertFeeRow(u"SZLAKIT_ENVFEE"_s, 101, 1, 1, 3);

    const TItemPriceSum draft = form().GetEnvFeePriceFromItem(1, 101, 27, true);
    EXPECT_NEAR(draft.SumNetto, 19.4, 1e-9);
    EXPECT_NEAR(draft.SumAfa, 19.4 * 0.27, 1e-9);
    EXPECT_NEAR(draft.SumBrutto, 19.4 * 1.27, 1e-9);
    // The VAT comes from the rate passed in and not from the row, which holds 27: 3 x 1.05 = 3.15,
    // where the row's own rate would give 3.81.
    EXPECT_NEAR(form().GetEnvFeePriceFromItem(1, 101, 5, false).SumBrutto, 3.15, 1e-9);
    EXPECT_NEAR(form().GetEnvFeeWeightForItem(1, 101), 0.25, 1e-9);

    // A line without fee rows gives zeros, and so do the document kinds 2 and 3 for a line key
    // that has rows under kind 1.
    EXPECT_EQ(form().GetEnvFeePriceFromItem(1, 103, 27, true).SumBrutto, 0);
    EXPECT_EQ(form().GetEnvFeeWeightForItem(1, 103), 0);
    EXPECT_EQ(form().GetEnvFeePriceFromItem(2, 101, 27, true).SumNetto, 0);
    EXPECT_EQ(form().GetEnvFeeWeightForItem(3, 101), 0);
}

TEST_F(FeeRows, FeeTextOfALineCutsLongCodes)
{
    insertFeeRow(u"SZLAKIT_TMP_ENVFEE"_s, 101, 1, 0.5, 57, u"12345678901234"_s, u"Papír"_s);
    insertFeeRow(u"SZLAKIT_TMP_ENVFEE"_s, 101, 2, 2, 160, u"KT1"_s, u"Műanyag"_s);
    insertFeeRow(u"SZLAKIT_ENVFEE"_s, 101, 1, 1, 57, u"B"_s, u"X"_s);
    // No result can be -1, so a call that left the width unset would be noticed.
    int width = -1;
    // Codes are cut or padded to 13 characters, and the quantity is multiplied by the line
    // quantity passed in: 0.5 x 3 = 1,5 and 2 x 3 = 6.
    EXPECT_EQ(form().GetInvoiceItemEnvFeeData(101, true, 3, width),
              u"\r\n1234567890123 ( "_s + u"1,5 kg )"_s.rightJustified(15) + u"  Papír"_s +
                  u"\r\nKT1           ( "_s + u"6 kg )"_s.rightJustified(15) + u"  Műanyag"_s);
    // The last part is 11 for each character of the longest name, here the 7 of Műanyag and not
    // the 5 of Papír, which makes 105.
    EXPECT_EQ(width, 13 + 15 + 11 * 7);
    EXPECT_EQ(form().GetInvoiceItemEnvFeeData(101, false, 1, width),
              u"\r\nB             ( "_s + u"1 kg )"_s.rightJustified(15) + u"  X"_s);
    EXPECT_EQ(width, 13 + 15 + 11);
    EXPECT_EQ(form().GetInvoiceItemEnvFeeData(102, true, 1, width), QString());
    EXPECT_EQ(width, 0);
}

TEST_F(FeeRows, ChangingALinesVatSetsItOnThatLinesFeeRowsOnly)
{
    insertDraft(100);
    insertLine(u"SZLAKIT_TMP"_s, 101, 100, 1);
    insertLine(u"SZLAKIT_TMP"_s, 102, 100, 1);
    for (int line : {101, 102}) {
        insertFeeRow(u"SZLAKIT_TMP_ENVFEE"_s, line, 1, 1, 57);
        insertFeeRow(u"SZLAKIT_TMP_ENVFEE"_s, line, 2, 1, 57);
    }
    openDraftLine(100, 101);
    form().SzlakitT_TMP_EnvFee.open();
    // The key comes before the rate: 4 goes to TAXID and 5 to TAX.
    form().SynchroniseEnvFeeTaxForSzlakit(101, 4, 5);
    EXPECT_EQ(column(u"SELECT TAX FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=101"_s),
              (QVariantList{5.0, 5.0}));
    EXPECT_EQ(column(u"SELECT TAXID FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=101"_s),
              (QVariantList{4, 4}));
    EXPECT_EQ(column(u"SELECT TAX FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=102"_s),
              (QVariantList{27.0, 27.0}));
    // The dataset was opened while the rows still held 27, so a 5 here means the call reloaded it
    // after the update.
    EXPECT_DOUBLE_EQ(form().SzlakitT_TMP_EnvFee.fieldByName(u"TAX"_s).asFloat(), 5); // refreshed
}

TEST_F(FeeRows, ChangingTheCurrencyConvertsOnlyThisDraftsCharges)
{
    insertDraft(100);
    insertDraft(200, 1); // another user's draft
    insertLine(u"SZLAKIT_TMP"_s, 101, 100, 1);
    insertLine(u"SZLAKIT_TMP"_s, 201, 200, 1);
    insertFeeRow(u"SZLAKIT_TMP_ENVFEE"_s, 101, 1, 1, 57);
    insertFeeRow(u"SZLAKIT_TMP_ENVFEE"_s, 201, 1, 1, 57);
    openDraftLine(100, 101);

    // Old factor first, then the new one: 57 / 1 x 0.0025 = 0.1425. The call further down swaps
    // them and gets back to 57.
    form().SynchroniseEnvFeeByCurrency(1, 0.0025);
    const auto charge = [&](int line) {
        return db()
            .scalar(u"SELECT CHARGES FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s, {line})
            .toDouble();
    };
    EXPECT_NEAR(charge(101), 0.1425, 1e-12);
    EXPECT_DOUBLE_EQ(charge(201), 57);
    form().SynchroniseEnvFeeByCurrency(0.0025, 1);
    EXPECT_NEAR(charge(101), 57, 1e-9);
    // An unknown old currency (factor 0) cannot be divided out: nothing changes.
    form().SynchroniseEnvFeeByCurrency(0, 0.0025);
    EXPECT_NEAR(charge(101), 57, 1e-9);
}

TEST_F(FeeRows, ClearingALinesFeeRowsLeavesOtherLinesAlone)
{
    insertDraft(100);
    insertLine(u"SZLAKIT_TMP"_s, 101, 100, 1);
    insertFeeRow(u"SZLAKIT_TMP_ENVFEE"_s, 101, 1, 1, 57);
    insertFeeRow(u"SZLAKIT_TMP_ENVFEE"_s, 102, 1, 1, 57);
    openDraftLine(100, 101);
    form().SzlakitT_TMP_EnvFee.open();
    // Without a row to begin with, the empty dataset after the call would prove nothing.
    ASSERT_FALSE(form().SzlakitT_TMP_EnvFee.isEmpty());
    form().ClearTmpInvoiceEnvFeeData(101);
    EXPECT_TRUE(form().SzlakitT_TMP_EnvFee.isEmpty());
    EXPECT_EQ(column(u"SELECT SZLAKITID FROM SZLAKIT_TMP_ENVFEE"_s), QVariantList{102});
}

TEST_F(FeeRows, FeeCodeKindAndFeeInProductPrice)
{
    const struct
    {
        QString code;
        int kind;
    } codes[] = {{u"1234"_s, 2}, {u"KT 99'01"_s, 3}};
    for (const auto &code : codes)
        db().execute(u"INSERT INTO ENVFEECODES (ID, FULLCODE, NAME, CODEKIND) VALUES (?, ?, 'x', ?)"_s,
                     {newId(), code.code, code.kind});
    // Blanks around the code are ignored in the lookup, and a text that matches no code gives 0.
    EXPECT_EQ(form().GetEnvFeeCodeType(u" 1234 "_s), 2);
    EXPECT_EQ(form().GetEnvFeeCodeType(u"KT 99'01"_s), 3); // any code, quotes included
    EXPECT_EQ(form().GetEnvFeeCodeType(u"' OR 1=1 --"_s), 0);

    db().execute(u"INSERT INTO SZLAKIF (ID, USERID, VALUTAID, ALAPVALUTAID, ENVFEEINPRODUCTPRICE) "
                 "VALUES (300, 0, 1, 1, 1)"_s);
    db().execute(u"INSERT INTO SZLAKIF (ID, USERID, VALUTAID, ALAPVALUTAID, ENVFEEINPRODUCTPRICE) "
                 "VALUES (301, 0, 1, 1, 0)"_s);
    EXPECT_TRUE(form().EnvFeeInProductPrice(1, 300));
    EXPECT_FALSE(form().EnvFeeInProductPrice(1, 301));
    // Both a missing header and a document kind other than 1 count as not included, even though
    // header 300 itself has the flag set.
    EXPECT_FALSE(form().EnvFeeInProductPrice(1, 302));
    EXPECT_FALSE(form().EnvFeeInProductPrice(2, 300));
}

} // namespace
