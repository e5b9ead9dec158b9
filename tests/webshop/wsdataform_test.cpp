// The webshop data module's start-up, captions and store settings.

#include "webshoptesting.h"

#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

TEST_F(WebshopTest, StartUpOpensTheDatasetsAndBuildsThePickList)
{
    // ProductListQ answers active here although the next test finds it still waiting for its first
    // use at the same point.
    for (DataSet *ds : {&ws().PaymentT, &ws().LanguageT, &ws().ProductT(), &ws().ProductViewT(),
                        &ws().CategoryT, &ws().CustomerT(), &ws().ConfigurationT, &ws().OrderT,
                        &ws().OrderHistoryT, &ws().SpecialListQ, &ws().ProductListQ})
        EXPECT_TRUE(ds->isActive()) << ds->objectName.toStdString();
    EXPECT_FALSE(ws().ProductExportT.isActive());
    EXPECT_EQ(ws().ProductListQ.indexName(), u"IdxName"_s);
    EXPECT_FALSE(ws().NeedCustomerCharge);
    EXPECT_FALSE(ws().ProductAutoDelete);
}

// The pick list is not read at the start: its first use reads the products as they are then,
// and that first open tells the shown page of no move; moves after it, and a new reading, do.
TEST_F(WebshopTest, ThePickListIsReadAtItsFirstUseQuietly)
{
    EXPECT_TRUE(ws().ProductListQ.opensWhenUsed());
    CountingListPage invoicePage;
    ws().setListPage(pgInvoice, &invoicePage);
    // The products are added after the start, so the count of 2 below shows that the rows are read
    // at the first use and not before.
    addProduct(u"A"_s);
    addProduct(u"B"_s);
    // Told of changed products before its first use, it still waits; so it does when the
    // products page opens its list.
    ws().ProductPickListOutdated();
    EXPECT_TRUE(ws().ProductListQ.opensWhenUsed());
    ws().RefreshProductListQuery(true);
    EXPECT_TRUE(ws().ProductListQ.opensWhenUsed());

    EXPECT_EQ(ws().ProductPickList().recordCount(), 2);
    EXPECT_EQ(ws().ProductListQ.fieldByName(u"NAME"_s).asString(), u"A"_s);
    EXPECT_EQ(invoicePage.products, 0);
    // From A to B is one move and makes the count 1; reading the list again makes it 2.
    ws().ProductListQ.next();
    EXPECT_EQ(invoicePage.products, 1);
    ws().ReopenProductListQ();
    EXPECT_EQ(invoicePage.products, 2);
}

// A list with no products to show leaves nothing quiet behind for the moves after it.
TEST_F(WebshopTest, AnEmptyFirstPickListKeepsTheLaterMovesHeard)
{
    CountingListPage invoicePage;
    ws().setListPage(pgInvoice, &invoicePage);
    // This is the first use of the list, and it opens without a row.
    EXPECT_TRUE(ws().ProductListQ.isEmpty());
    // The append is cancelled, so no product is stored, yet the moves it makes must be heard. Only
    // a count above zero is asked for, as the number of notices for one append is not the point.
    ws().ProductListQ.append();
    ws().ProductListQ.cancel();
    const int afterAppend = invoicePage.products;
    EXPECT_GT(afterAppend, 0);
}

TEST_F(WebshopTest, CloseAndOpenTablesAgain)
{
    ws().CloseTables();
    EXPECT_FALSE(ws().ProductT().isActive());
    ws().OpenTables();
    EXPECT_TRUE(ws().ProductT().isActive());
    EXPECT_TRUE(ws().OrderHistoryT.isActive());
}

TEST_F(WebshopTest, LanguageChangeRelabelsColumns)
{
    ws().RefreshDatasetLanguage();
    EXPECT_EQ(ws().CustomerT().fieldByName(u"NAME"_s).displayLabel(), u"Név"_s);
    // The caption text is only ÁFA; the (%) is added to it when the column is labelled.
    EXPECT_EQ(ws().ProductT().fieldByName(u"TAX"_s).displayLabel(), u"ÁFA(%)"_s);
    EXPECT_EQ(ws().ProductViewT().fieldByName(u"NAME"_s).displayLabel(), u"Név"_s);
}

TEST_F(WebshopTest, GridsHaveTheirCaptionsFromTheFirstOpeningOnAndAfterAReopening)
{
    // No language refresh was asked for: the openings at start-up labelled the columns.
    struct Row
    {
        DataSet *dataSet;
        QString field;
        QString label;
    };
    // The dataset pointers are taken once and used in both rounds, so closing and opening must
    // keep the same dataset objects.
    const Row rows[] = {
        {&ws().CustomerT(), u"NAME"_s, u"Név"_s},
        {&ws().CustomerT(), u"COUNTRY"_s, u"Ország"_s},
        {&ws().CustomerT(), u"FullAddress"_s, u"Cím"_s},
        {&ws().CustomerT(), u"PHONE"_s, u"Tel/Fax"_s},
        {&ws().CustomerT(), u"EMAIL"_s, u"E-mail cím"_s},
        {&ws().ProductListQ, u"NAME"_s, u"Név"_s},
        {&ws().ProductListQ, u"ARTICLENR"_s, u"Cikkszám"_s},
        {&ws().ProductListQ, u"BARCODE"_s, u"Vonalkód"_s},
        {&ws().ProductViewT(), u"ARTICLENR"_s, u"Cikkszám"_s},
    };
    // The first round checks the captions left by the start-up, the second those left by the
    // closing and opening at the end of the first.
    for (int round = 0; round < 2; ++round) {
        for (const Row &row : rows) {
            EXPECT_EQ(row.dataSet->fieldByName(row.field).displayLabel(), row.label)
                << row.dataSet->objectName.toStdString() << "." << row.field.toStdString();
        }
        ws().CloseTables();
        ws().OpenTables();
    }
}

TEST_F(WebshopTest, TextSettingsKeepQuotesAndNewKeysAreCreated)
{
    // All three values go under one key, itself with both kinds of quote, so the later ones
    // overwrite the first; the single row counted below shows that no second one was inserted.
    const QStringList values{u"O'Brien \"Bolt\""_s, u"'; DELETE FROM CONFIGURATION; --"_s, u""_s};
    for (const QString &v : values) {
        ws().SetConfValue(u"MY'KEY\""_s, v);
        EXPECT_EQ(ws().GetConfValue(u"MY'KEY\""_s), v);
    }
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM CONFIGURATION WHERE CKEY=?"_s, {u"MY'KEY\""_s}).toInt(),
              1);
    // Had the DELETE text been run as a statement, the settings of the new installation would be
    // gone.
    EXPECT_GT(value(u"SELECT COUNT(*) FROM CONFIGURATION"_s).toInt(), 10);
    EXPECT_EQ(ws().GetConfValue(u"NO_SUCH_KEY"_s), QString());
    ws().SetStoreName(u"Kis'bolt"_s);
    EXPECT_EQ(ws().GetStoreName(), u"Kis'bolt"_s);
}

TEST_F(WebshopTest, BooleanSettingEncodings)
{
    struct Case
    {
        QString stored;
        // Reading accepts more than writing produces: any of these non-zero numbers and TRUE are
        // true, while the setter below stores just -1 or 0.
        bool expected;
    } cases[] = {{u"-1"_s, true}, {u"0"_s, false}, {u"1"_s, true}, {u"5"_s, true},
                 {u"TRUE"_s, true}, {u"False"_s, false}};
    for (const Case &c : cases) {
        ws().SetConfValue(u"DISPLAY_WEIGHT"_s, c.stored);
        EXPECT_EQ(ws().GetShowWeight(), c.expected) << c.stored.toStdString();
    }
    ws().SetShowWeight(true);
    EXPECT_EQ(ws().GetConfValue(u"DISPLAY_WEIGHT"_s), u"-1"_s);
    ws().SetShowWeight(false);
    EXPECT_EQ(ws().GetConfValue(u"DISPLAY_WEIGHT"_s), u"0"_s);
}

TEST_F(WebshopTest, StockAllowCheckoutIsStoredInverted)
{
    // The stored text is checked beside the getter, because a setter and getter that both forgot
    // the inversion would still agree with each other. Allowed is stored as 0, not allowed as -1.
    ws().SetStoreStockAllowCheckout(true);
    EXPECT_EQ(ws().GetConfValue(u"STOCK_ALLOW_CHECKOUT"_s), u"0"_s);
    EXPECT_TRUE(ws().GetStoreStockAllowCheckout());
    ws().SetStoreStockAllowCheckout(false);
    EXPECT_EQ(ws().GetConfValue(u"STOCK_ALLOW_CHECKOUT"_s), u"-1"_s);
    EXPECT_FALSE(ws().GetStoreStockAllowCheckout());
}

TEST_F(WebshopTest, ShowBruttoPriceAlsoSetsTheUnitPriceSetting)
{
    ws().SetShowBruttoPrice(true);
    EXPECT_EQ(ws().GetConfValue(u"DISPLAY_PRICE_WITH_TAX"_s), u"-1"_s);
    // The unit price setting lives in the program's own settings and not in the webshop's, so both
    // places have to follow each change, on and off.
    EXPECT_TRUE(m_shell.config()->GetEgysegar_In_Brutto());
    ws().SetShowBruttoPrice(false);
    EXPECT_FALSE(ws().GetShowBruttoPrice());
    EXPECT_FALSE(m_shell.config()->GetEgysegar_In_Brutto());
}

TEST_F(WebshopTest, NumberSettingsAndConversionErrors)
{
    // The test has not written this width; 160 comes with the new installation's database.
    EXPECT_EQ(ws().GetSmallImageWidth(), 160);
    ws().SetSmallImageHeight(95);
    EXPECT_EQ(ws().GetConfValue(u"SMALL_IMAGE_HEIGHT"_s), u"95"_s);
    EXPECT_EQ(ws().GetSmallImageHeight(), 95);
    // Keys never written answer the default.
    EXPECT_FALSE(ws().GetStockIndicator());
    EXPECT_EQ(ws().GetSiteWidth(), QString());
    EXPECT_EQ(ws().GetPostCity(), QString());
    // A key that exists with an empty text is an error, unlike a missing key, which gives the
    // default. 12x shows that the whole text must convert and leading digits are not enough; the
    // yes-or-no setting is just as strict.
    for (const QString &bad : {u""_s, u"abc"_s, u"12x"_s}) {
        ws().SetConfValue(u"SMALL_IMAGE_WIDTH"_s, bad);
        EXPECT_THROW(ws().GetSmallImageWidth(), WebshopSettingError) << bad.toStdString();
        ws().SetConfValue(u"STOCK_CHECK"_s, bad);
        EXPECT_THROW(ws().GetStoreStockCheck(), WebshopSettingError) << bad.toStdString();
    }
}
