/*
 * Checks the data form's small lookups on fee codes, products, weights, notes, bank accounts,
 * templates and languages, along with the assignment of product categories. Most tests insert a
 * few rows by SQL, call the lookup and compare, with an extra case for a key that has no row. Two
 * work through datasets: the invoice list summary reads the current row of an open query whose SQL
 * the test replaces, and the category change needs its dataset open. Several lookups fill a
 * structure passed by reference, so reused structures show whether old content is overwritten.
 */
#include "data/datamodule/tdataform.h"

#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class FeeAndProductLookups : public MasterDataTest
{
protected:
    // Kind, type and identifier are the same for every fee code, and the first test expects
    // exactly these values. The returned key comes from newId, and the list test relies on later
    // calls giving higher keys.
    int insertFee(const QString &code, const QString &name, double charge, int customerDebit = 0)
    {
        const int id = newId();
        db().execute(u"INSERT INTO ENVFEECODES (ID, FULLCODE, NAME, CHARGES, CUSTOMERDEBIT, "
                     "CODEKIND, CODETYPE, IDCODE_KT) VALUES (?, ?, ?, ?, ?, 2, 'Akt.', '123')"_s,
                     {id, code, name, charge, customerDebit});
        return id;
    }
};

TEST_F(FeeAndProductLookups, FeeCodeDataAndUse)
{
    const int fee = insertFee(u"CsK 1234"_s, u"Papír"_s, 19.1, 1);
    TEnvFeeData data;
    form().GetEnvFeeDataByID(fee, data);
    EXPECT_EQ(data.Code, u"CsK 1234"_s);
    EXPECT_EQ(data.Name, u"Papír"_s);
    EXPECT_DOUBLE_EQ(data.Charge, 19.1);
    EXPECT_TRUE(data.CustomerDebit);
    TEnvFeeCodeData codeData;
    form().GetEnvFeeCodeDataByID(fee, codeData);
    EXPECT_EQ(codeData.CodeKind, 2);
    EXPECT_EQ(codeData.CodeType, u"Akt."_s);
    EXPECT_EQ(codeData.IDCode_KT, u"123"_s);

    EXPECT_FALSE(form().GetEnvFeeUsed(fee));
    EXPECT_FALSE(form().CheckUsedEnvFee(fee));
    db().execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID) VALUES (7, ?)"_s, {fee});
    EXPECT_TRUE(form().GetEnvFeeUsed(fee));
    EXPECT_TRUE(form().CheckUsedEnvFee(fee)); // on an invoice line only
    // Use on an invoice line does not count here: this check wants a row that ties the fee to the
    // given product.
    EXPECT_FALSE(form().CheckUsedEnvFeeForProduct(5, fee));
    db().execute(
        u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (5, ?, 0.25)"_s, {fee});
    EXPECT_TRUE(form().CheckUsedEnvFeeForProduct(5, fee));
    EXPECT_DOUBLE_EQ(form().GetEnvFeeQuantity(5, fee), 0.25);
    // Product 6 has no such fee, which gives a quantity of 0.
    EXPECT_EQ(form().GetEnvFeeQuantity(6, fee), 0);
}

TEST_F(FeeAndProductLookups, FeeListOfAProductHasOneLinePerCodeInFeeOrder)
{
    const int second = insertFee(u"1234567890123456"_s, u"Műanyag"_s, 10);
    const int first = insertFee(u"KT1"_s, u"Papír"_s, 5);
    // The expected order rests on this: the fee with the long code has the lower key. The product
    // rows are inserted the other way round, so a list in insertion order would fail.
    ASSERT_LT(second, first);
    db().execute(u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (9, ?, 0.5)"_s,
                 {first});
    db().execute(u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (9, ?, 12)"_s,
                 {second});
    int width = -1;
    const QString list = form().GetEnvFeeListForProduct(9, width);
    // The code is cut to 13 characters and the quantity is shown as stored, since no line quantity
    // is involved. The blanks typed before 12 change nothing, because the text is padded to 15
    // characters anyway.
    EXPECT_EQ(list, u"\r\n1234567890123 ( "_s + u"      12 kg )"_s.rightJustified(15) +
                        u"  Műanyag"_s + u"\r\nKT1           ( "_s +
                        u"0,5 kg )"_s.rightJustified(15) + u"  Papír"_s);
    // 11 for each of the 7 characters of the longest name, plus the two fixed columns, makes 105.
    EXPECT_EQ(width, 13 + 15 + 11 * 7);

    EXPECT_EQ(form().GetEnvFeeListForProduct(10, width), QString());
    EXPECT_EQ(width, 0);
}

TEST_F(FeeAndProductLookups, FeeSummaryOfTheInvoiceListRow)
{
    // One invoice list row and the text it should give. Function 0 means that the fee is contained
    // in the product price, 1 that it is added separately, and 2 yields no text.
    struct Row
    {
        int function;
        double hufMultiplier;
        double rate;
        QString left;
        QString right;
        QString expected;
    };
    const QString included = u"Az adott számlán a termékdíj összegek a termék egységárába vannak "
                             "beleszámolva, külön nem számol vele a program.\r\rTermékdíj(ak) "
                             "bruttó értéke a számla végösszegéből: "_s;
    const QString separate = u"Az adott számlán a termékdíj összegek külön vannak számolva és "
                             "hozzáadva a termék egységárához.\r\rTermékdíj(ak) bruttó értéke: "_s;
    // The gross fee is 100 + 27 = 127. In the second row the multiplier turns it into 127 x 400 =
    // 50 800 forint, and the amount in the invoice currency follows in brackets. The blank before
    // the closing bracket remains although the right symbol is empty.
    const Row rows[] = {
        {0, 1, 1, QString(), u"Ft"_s, included + u"127,00 Ft"_s}, // forint: no brackets
        {1, 400, 1, u"€"_s, QString(), separate + u"50\u00A0800,00 Ft  (€ 127,00 )"_s},
        {2, 1, 1, QString(), QString(), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.function);
        // The query is closed before its text is replaced and reopened afterwards, so each round
        // reads a row built from its own values.
        form().SzlalistQ.close();
        auto *provider = dynamic_cast<QueryProvider *>(form().SzlalistQ.provider());
        ASSERT_TRUE(provider);
        // RDB$DATABASE is a Firebird system table with a single row, so selecting constants from
        // it gives exactly one list row without filling the invoice tables. The casts fix the
        // field types. Both symbols are put in by one arg call, so a percent sign in the first
        // could not be taken for a placeholder.
        provider->setCommandText(
            u"SELECT CAST(100 AS DOUBLE PRECISION) AS ENVFEESUM_NETTO, "
            "CAST(27 AS DOUBLE PRECISION) AS ENVFEESUM_AFA, CAST(%1 AS DOUBLE PRECISION) AS "
            "HUFMULTIPLIER, CAST(%2 AS DOUBLE PRECISION) AS EUROSZORZO, %3 AS ENVFEEFUNCTION, "
            "CAST('%4' AS VARCHAR(4)) AS LEFTSYMBOL, CAST('%5' AS VARCHAR(4)) AS RIGHTSYMBOL "
            "FROM RDB$DATABASE"_s.arg(row.hufMultiplier)
                .arg(row.rate)
                .arg(row.function)
                .arg(row.left, row.right));
        form().SzlalistQ.open();
        EXPECT_EQ(form().GetEnvironmentalFeDataInformationFromInvoiceList(), row.expected);
    }
}

TEST_F(FeeAndProductLookups, DepositOfAProductAndItsKindTexts)
{
    const int product = newId();
    // The numbers differ from each other, so two swapped fields could not go unnoticed.
    db().execute(u"INSERT INTO PRODUCT (ID, DRSKIND, LISTPRICE, TAXID, CURRENCYID, QUID, "
                 "PRODUCTTYPE) VALUES (?, 1, 50, 3, 4, 5, 2)"_s,
                 {product});
    TDRSData drs;
    // The product has no name stored, and the structure must come back with an empty name instead
    // of the one left from before.
    drs.Name = u"old"_s;
    form().GetDRSDataFromProduct(product, drs);
    EXPECT_TRUE(drs.Name.isEmpty());
    EXPECT_EQ(drs.Kind, 1);
    EXPECT_DOUBLE_EQ(drs.Fee, 50);
    EXPECT_EQ(drs.TaxID, 3);
    EXPECT_EQ(drs.CurrencyID, 4);
    EXPECT_EQ(drs.QUID, 5);
    EXPECT_EQ(form().GetProductTypeByID(product), 2);
    EXPECT_EQ(form().GetProductCurrencyID(product), 4);

    // With false the caption stands alone; with true a second one follows after a slash. A kind
    // without a caption, such as 4, gives an empty text.
    EXPECT_EQ(form().GetDRSKindTextByID(3, false), u"Önkéntes"_s);
    EXPECT_EQ(form().GetDRSKindTextByID(2, true),
              u"Kötelező, újratölthető / EN:DRSKind_2_MandatoryReusableCaption"_s);
    EXPECT_EQ(form().GetDRSKindTextByID(4, true), QString());
    EXPECT_EQ(TDataForm::GetClassNumberNameByType(3), u"TESZOR"_s);
    EXPECT_EQ(TDataForm::GetClassNumberNameByType(0), QString());
}

TEST_F(FeeAndProductLookups, ProductByNameThroughTheWorkstationsView)
{
    const int product = insertProduct(u"O'Reilly könyv"_s);
    // The apostrophe belongs to the name and has to match as it stands. A text that is no
    // product's name gives 0.
    EXPECT_EQ(form().GetProductIdByName(u"O'Reilly könyv"_s), product);
    EXPECT_EQ(form().GetProductIdByName(u"nincs' OR ''='"_s), 0);
}

TEST_F(FeeAndProductLookups, LastPurchasePriceNetOrGross)
{
    const int product = newId();
    db().execute(u"INSERT INTO PRODUCT (ID, LASTINITIALCOST, TAX) VALUES (?, 100, 27)"_s,
                 {product});
    // The flag is read at each call: the same stored cost of 100 comes back as it is, or with the
    // product's 27 percent added as 127.
    form().fUnitPriceInBrutto = false;
    EXPECT_DOUBLE_EQ(form().GetUtbeszarById(product), 100);
    form().fUnitPriceInBrutto = true;
    EXPECT_DOUBLE_EQ(form().GetUtbeszarById(product), 127);
}

TEST_F(FeeAndProductLookups, SameProductOnAnotherLineOfThisUsersDraft)
{
    // Decides whose drafts count: draft 100 belongs to user 3, draft 200 to somebody else.
    m_neighbours.loginedUserId = 3;
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) "
                 "VALUES (100, 3, 1, 1)"_s);
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) "
                 "VALUES (200, 4, 1, 1)"_s);
    db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO) VALUES (101, 100, 55)"_s);
    db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO) VALUES (201, 200, 66)"_s);
    EXPECT_TRUE(form().CheckMultipleProduct(55, u"SZLAKIF_TMP"_s, 0, u"SZLAKIT_TMP"_s));
    EXPECT_FALSE(form().CheckMultipleProduct(55, u"SZLAKIF_TMP"_s, 101, u"SZLAKIT_TMP"_s));
    EXPECT_FALSE(form().CheckMultipleProduct(66, u"SZLAKIF_TMP"_s, 0, u"SZLAKIT_TMP"_s));
}

TEST_F(FeeAndProductLookups, WeightsInventoriesAndQuotationRemarks)
{
    db().execute(
        u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, UNITWEIGHT) VALUES (1, 10, 2, 1.5)"_s);
    db().execute(
        u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, UNITWEIGHT) VALUES (2, 10, 3, 2)"_s);
    db().execute(u"INSERT INTO SZLEVT_TMP (ID, SZAMLAAZO, MENNYISEG, UNITWEIGHT) "
                 "VALUES (3, 10, 4, 0.5)"_s);
    // Weight is quantity times unit weight, summed over the lines: 2 x 1.5 + 3 x 2 = 9. The last
    // argument picks the draft table, where 4 x 0.5 = 2.
    EXPECT_DOUBLE_EQ(form().GetSumWeight(ctInvoice, 10, false), 9);
    EXPECT_DOUBLE_EQ(form().GetSumWeight(ctDelivery, 10, true), 2);
    EXPECT_EQ(form().GetSumWeight(ctQuotation, 10, false), 0);

    db().execute(u"INSERT INTO LELTARF (ID, ROGZTIME) VALUES (1, '2024.03.05 10:00:00')"_s);
    const QDateTime day(QDate(2024, 3, 5), QTime(0, 0));
    // 86399 seconds after midnight is 23:59:59, so the interval covers the one day, and the
    // inventory of 10:00 lies inside it.
    EXPECT_TRUE(form().CheckInventoryByInterval(day, day.addSecs(86399)));
    EXPECT_FALSE(form().CheckInventoryByInterval(day.addDays(1), day.addDays(2)));

    db().execute(u"INSERT INTO CIKKSYNC (ID, CIKKID) VALUES (1, 77)"_s);
    db().execute(u"INSERT INTO CIKKSYNC (ID, CIKKID) VALUES (2, 77)"_s);
    EXPECT_EQ(form().GetCikkSyncCount(77), 2);

    for (const auto &[id, name, note] :
         {std::tuple{1, u"Alma"_s, u" piros "_s}, std::tuple{2, u"Körte"_s, u"  "_s},
          std::tuple{3, u"Szilva"_s, u"érett"_s}})
        db().execute(u"INSERT INTO AJANLT (ID, SZAMLAAZO, CIKKNEV, MEGJEGYZES) VALUES (?,20,?,?)"_s,
                     {id, name, note});
    // A note of nothing but blanks is left out. The joined text is trimmed as a whole and not note
    // by note: the blank before piros goes, while the one after it stays in front of the
    // separator.
    EXPECT_EQ(form().GetAllProductNoteInOneStringFromCertificate(ctQuotation, 20, false),
              u"piros \r\rérett"_s);
    EXPECT_EQ(form().GetAllProductNoteInOneStringFromCertificate(ctQuotation, 20, true),
              u"Alma:  piros \r\rSzilva: érett"_s);
    EXPECT_EQ(form().GetAllProductNoteInOneStringFromCertificate(ctInvoice, 20, true), QString());
}

TEST_F(FeeAndProductLookups, CategoryAssignmentIsAddedOrTakenBack)
{
    const int product = newId();
    db().execute(u"INSERT INTO PRODUCT (ID, STATUS, WSPRODUCT) VALUES (?, 0, 1)"_s, {product});
    db().execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID, STATUS) "
                 "VALUES (1, ?, 8, 4)"_s,
                 {product});
    DataSet &categories = m_webshop->categories;
    // The category dataset is still closed, and in that state the call returns without adding
    // anything or raising an error.
    form().AddProductCategory(product, 9); // closed: nothing happens
    EXPECT_FALSE(form().CategoryAssignExists(product, 9));

    categories.open();
    m_webshop->products.open();
    form().AddProductCategory(product, 9);
    EXPECT_TRUE(form().CategoryAssignExists(product, 9));
    // A newly added assignment gets status 2, and the product goes from 0 to 1.
    EXPECT_EQ(db().scalar(u"SELECT STATUS FROM PRODUCT_CATEGORY WHERE CATEGORYID=9"_s).toInt(), 2);
    EXPECT_EQ(db().scalar(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {product}).toInt(), 1);
    // The dataset must come back with its filter on and its controls enabled, or the views bound
    // to it would show wrong rows or stop updating.
    EXPECT_TRUE(categories.filtered());
    EXPECT_FALSE(categories.controlsDisabled());
    ASSERT_TRUE(m_webshop->products.locate(u"ID"_s, product));
    // The open product dataset shows the new status as well, without a refresh by the test.
    EXPECT_EQ(m_webshop->products.fieldByName(u"STATUS"_s).asInteger(), 1);

    form().AddProductCategory(product, 8); // marked for deletion: only flipped back
    // Still one row: the assignment with status 4 is reused and set to 1, where a second insert
    // would leave a duplicate.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PRODUCT_CATEGORY WHERE CATEGORYID=8"_s).toInt(),
              1);
    EXPECT_EQ(db().scalar(u"SELECT STATUS FROM PRODUCT_CATEGORY WHERE CATEGORYID=8"_s).toInt(), 1);
}

TEST_F(FeeAndProductLookups, BankAccountsFallBackToTheFirmsSettings)
{
    TConfig &config = *m_shell.config();
    config.SetSzallito_BankNev(u"Próba Bank"_s);
    config.SetSzallito_bankszamla(u"11111111-22222222"_s);
    config.SetSzallito_IBAN_elotag(u"HU42"_s);
    config.SetSzallito_SwiftCode(u"PROBHUHB"_s);
    // The key of the default currency is looked up, because the settings hold no currency and the
    // fallback is expected to use this one.
    const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s).toInt();

    TBankData bank;
    form().GetProviderBankData(bank);
    // An ID of 0 marks data that came from the settings and not from a bank record.
    EXPECT_EQ(bank.ID, 0);
    EXPECT_EQ(bank.BankName, u"Próba Bank"_s);
    EXPECT_EQ(bank.AccountNumber, u"11111111-22222222"_s);
    EXPECT_EQ(bank.IBAN, u"HU42"_s);
    EXPECT_EQ(bank.SwiftCode, u"PROBHUHB"_s);
    EXPECT_EQ(bank.CurrencyID, huf);

    db().execute(u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, ACCOUNTNUMBER, DEFAULTRECORD, "
                 "CURRENCYID) VALUES (31, 'Másik', '333', 1, 7)"_s);
    form().GetProviderBankData(bank);
    EXPECT_EQ(bank.ID, 31);
    EXPECT_EQ(bank.BankName, u"Másik"_s);
    EXPECT_EQ(bank.CurrencyID, 7);
    // An unknown key falls back to the settings, not to the default record 31, and overwrites what
    // the structure held from the call before.
    form().GetBankDataByID(99, bank);
    EXPECT_EQ(bank.BankName, u"Próba Bank"_s);
}

TEST_F(FeeAndProductLookups, ServiceTemplatesAndDefaultLanguage)
{
    db().execute(u"INSERT INTO SZOLGSABLON (ID, SABLONNAME, SABLON) VALUES (4, 'Javítás', "
                 "'Első sor\r\nMásodik sor')"_s);
    EXPECT_EQ(form().GetTemplateNameById(4), u"Javítás"_s);
    EXPECT_EQ(form().GetTemplateById(4), u"Első sor\r\nMásodik sor"_s);
    EXPECT_EQ(form().GetTemplateById(5), QString());

    // With no language marked as default, the lookup still answers, with hu.
    db().execute(u"UPDATE LANGUAGE SET ISDEFAULT=0"_s);
    EXPECT_EQ(form().GetDefaultLanguageLocale(), u"hu"_s);
}

} // namespace
