// Prices, currency conversions, pick lists and the look-ups of the webshop data module.

#include "webshoptesting.h"

#include "foundation/settings/tconfig.h"
#include "tests/support/opencounter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

TEST_F(WebshopTest, ConversionsWithAZeroFactor)
{
    const int huf = data().DataBase.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    const int eur = addCurrency(u"EUR"_s, 0.0025);
    const int none = addCurrency(u"XXX"_s, 0);
    const int product = addProduct(u"Bor"_s, 4000, huf);
    data().DataBase.execute(u"UPDATE PRODUCT SET LASTINITIALCOST=2000 WHERE ID=?"_s, {product});

    // An amount in forint is multiplied by the target's factor: 4000 × 0.0025 = 10, and the last
    // cost 2000 × 0.0025 = 5. With a zero factor the two methods differ, so callers cannot treat
    // their results alike.
    EXPECT_DOUBLE_EQ(ws().GetListpriceByCurrency(product, eur), 10.0);
    EXPECT_DOUBLE_EQ(ws().GetListpriceByCurrency(product, none), 4000.0); // unconverted
    EXPECT_DOUBLE_EQ(ws().GetLastInitPriceByCurrency(product, eur), 5.0);
    EXPECT_DOUBLE_EQ(ws().GetLastInitPriceByCurrency(product, none), 0.0); // nothing
    EXPECT_DOUBLE_EQ(ws().GetPriceInNewCurrency(huf, eur, 4000), 10.0);
    // Here the zero factor belongs to the currency converted from, and the result is 0 rather than
    // the unconverted amount.
    EXPECT_DOUBLE_EQ(ws().GetPriceInNewCurrency(none, eur, 4000), 0.0);
    // The last argument is the source currency's factor: 1.0 gives 4000 × 0.0025 = 10, and 0.0
    // gives 0.
    EXPECT_DOUBLE_EQ(ws().GetPriceInNewCurrency(eur, 4000.0, 1.0), 10.0);
    EXPECT_DOUBLE_EQ(ws().GetPriceInNewCurrency(eur, 4000.0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(ws().GetProductListPriceByID(product), 4000.0);
    // An unknown product gives 0, which a caller cannot tell from a product priced at 0.
    EXPECT_DOUBLE_EQ(ws().GetProductListPriceByID(-77), 0.0);
}

TEST_F(WebshopTest, GrossOrSpecialPriceAndDiscountExpiry)
{
    const int product = addProduct(u"Sajt"_s, 100);
    // The rate stored with the product is 27, so 100 net becomes 127 gross.
    EXPECT_DOUBLE_EQ(ws().GetProductBruttoOrSpecialPriceByID(product), 127.0);
    const qint64 later = QDateTime(QDate::currentDate(), QTime(23, 59)).toSecsSinceEpoch();
    const qint64 past = QDateTime::currentDateTime().addDays(-2).toSecsSinceEpoch();
    data().DataBase.execute(u"UPDATE PRODUCT SET SPECIALPRICE=80, DISCOUNT=15 WHERE ID=?"_s,
                            {product});
    // The special price is net too and replaces the list price before tax is added: 80 × 1.27 =
    // 101.6. It counts here with no expiry written, while the discount below needs one that is
    // still ahead.
    EXPECT_DOUBLE_EQ(ws().GetProductBruttoOrSpecialPriceByID(product), 80 * 1.27);
    struct Case
    {
        qint64 expire;
        // An expiry of 0 gives no discount, the same as one two days ago; one later today still
        // gives the 15 per cent.
        double discount;
    } cases[] = {{0, 0}, {past, 0}, {later, 15}};
    for (const Case &c : cases) {
        data().DataBase.execute(u"UPDATE PRODUCT SET SPECIALEXPIRE=? WHERE ID=?"_s,
                                {c.expire, product});
        EXPECT_DOUBLE_EQ(ws().GetProductDiscount(product), c.discount) << c.expire;
    }
}

TEST_F(WebshopTest, PickListStatements)
{
    const int category = addCategory(u"Ital"_s, 0);
    const int inStock = addProduct(u"Víz"_s);
    const int empty = addProduct(u"Sör"_s);
    const int other = addProduct(u"Kenyér"_s);
    // addProduct stores a quantity of 0, so this is the only product in stock.
    data().DataBase.execute(u"UPDATE PRODUCT SET QUANTITY=5 WHERE ID=?"_s, {inStock});
    for (int id : {inStock, empty})
        data().DataBase.execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID) "
                                "VALUES (?, ?, ?)"_s,
                                {data().GetNewID(), id, category});
    // Category 0 means no category filter. The cases all use search mode 0 and still expect
    // different rows, so in this mode the list must be rebuilt at each call.
    struct Case
    {
        int category;
        bool stock;
        QList<int> ids;
    } cases[] = {{0, false, {inStock, empty, other}},
                 {category, false, {inStock, empty}},
                 {category, true, {inStock}},
                 {0, true, {inStock}}};
    for (const Case &c : cases) {
        ws().RefreshProductListQ(0, c.category, c.stock);
        QList<int> ids;
        for (ws().ProductListQ.first(); !ws().ProductListQ.eof(); ws().ProductListQ.next())
            ids << int(ws().ProductListQ.fieldByName(u"ID"_s).asInteger());
        // Only which products are listed matters here, not their order, so both sides are sorted
        // by id.
        std::sort(ids.begin(), ids.end());
        QList<int> expected = c.ids;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ids, expected) << c.category << c.stock;
    }
}

TEST_F(WebshopTest, PickListSearchModeRebuildsOnlyOnChange)
{
    ws().RefreshProductListQ(3, 0, false);
    EXPECT_EQ(ws().ProductListQ.indexName(), u"IdxBarcode"_s);
    // Category 55 and the stock filter would change the statement if it were rebuilt. As it stays
    // the same, new filter values passed with an unchanged mode 3 take no effect.
    const QString sql = ws().productListSql();
    ws().RefreshProductListQ(3, 55, true); // same mode: nothing is rebuilt
    EXPECT_EQ(ws().productListSql(), sql);
    ws().RefreshProductListQ(2, 0, false);
    EXPECT_EQ(ws().ProductListQ.indexName(), u"IdxArticelNr"_s);
}

TEST_F(WebshopTest, ProductPageListWithAndWithoutCategory)
{
    const int category = addCategory(u"Zöldség"_s, 0);
    const int linked = addProduct(u"Répa"_s);
    const int loose = addProduct(u"Hagyma"_s);
    data().DataBase.execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID) "
                            "VALUES (?, ?, ?)"_s,
                            {data().GetNewID(), linked, category});
    // Reads the list as it stands, so RefreshProductListQuery has to run before each call that
    // should see a change.
    auto ids = [this] {
        QList<int> out;
        DataSet &list = ws().FilteredProductQ();
        for (list.first(); !list.eof(); list.next())
            out << int(list.fieldByName(u"ID"_s).asInteger());
        return out;
    };
    ws().RefreshProductListQuery(false);
    EXPECT_TRUE(ids().contains(linked));
    EXPECT_TRUE(ids().contains(loose));
    // The filter takes its category from the current row of this dataset. It is refreshed to see
    // the category inserted by SQL and placed on it before the filter is turned on.
    ws().ProductFilterCategoryT.refresh();
    ASSERT_TRUE(ws().ProductFilterCategoryT.locate(u"ID"_s, category));
    m_wsNeighbours.categoryFilterOn = true;
    ws().RefreshProductListQuery(false);
    EXPECT_EQ(ids(), QList<int>{linked});
    // Webshop products without a manufacturer stay in the webshop list.
    m_wsNeighbours.webShopEnabled = true;
    // The category filter is still on, so the webshop list and the filter apply together from
    // here.
    m_shell.config()->SetProductTypeInProductList(1);
    data().DataBase.execute(u"UPDATE PRODUCT SET WSPRODUCT=1, MANUFACTURERID=0 WHERE ID=?"_s,
                            {linked});
    ws().RefreshProductListQuery(false);
    EXPECT_EQ(ids(), QList<int>{linked});
}

// A product in two categories is one row of the products page, with or without the category
// filter and in the webshop list (which lists products in a category only); a name of another
// language only, or a name without a product, is no row; the rows keep the name order.
TEST_F(WebshopTest, ProductPageListHoldsEachProductOnceInNameOrder)
{
    const int fruit = addCategory(u"Gyümölcs"_s, 0);
    const int local = addCategory(u"Hazai"_s, 0);
    const int apple = addProduct(u"Alma"_s, 0, 0, 0, 1);
    const int pear = addProduct(u"Körte"_s, 0, 0, 0, 1);
    const int plum = addProduct(u"Barack"_s);
    const int english = addProduct(u"Cherry"_s);
    data().DataBase.execute(u"UPDATE PRODUCTDESCRIPTION SET LOCALE='en' WHERE PRODUCTID=?"_s,
                            {english});
    data().DataBase.execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) "
                            "VALUES (987654, 'hu', 'Árva név')"_s);
    // The apple is in both categories, so a plain join would list it twice.
    for (const auto &[product, category] :
         {std::pair{apple, fruit}, std::pair{apple, local}, std::pair{pear, local}})
        data().DataBase.execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID) "
                                "VALUES (?, ?, ?)"_s,
                                {data().GetNewID(), product, category});
    // Unlike a bare read, this refreshes the list first, so the flags set between the calls take
    // effect.
    const auto ids = [this] {
        ws().RefreshProductListQuery(false);
        QList<int> out;
        DataSet &list = ws().FilteredProductQ();
        for (list.first(); !list.eof(); list.next())
            out << int(list.fieldByName(u"ID"_s).asInteger());
        return out;
    };
    // The products were created as Alma, Körte, Barack; by name they are Alma, Barack, Körte, so
    // the expected order cannot come from the ids.
    EXPECT_EQ(ids(), (QList<int>{apple, plum, pear}));
    ws().ProductFilterCategoryT.refresh();
    ASSERT_TRUE(ws().ProductFilterCategoryT.locate(u"ID"_s, local));
    m_wsNeighbours.categoryFilterOn = true;
    EXPECT_EQ(ids(), (QList<int>{apple, pear}));
    m_wsNeighbours.categoryFilterOn = false;
    m_wsNeighbours.webShopEnabled = true;
    m_shell.config()->SetProductTypeInProductList(1);
    // Barack drops out because it is in no category and is not marked as a webshop product.
    EXPECT_EQ(ids(), (QList<int>{apple, pear}));
}

TEST_F(WebshopTest, ProductLookUpsTakeQuotesAsText)
{
    const int id = addProduct(u"Joe's \"best\""_s);
    // The barcode holds both kinds of quote, so it would break a statement it was pasted into.
    data().DataBase.execute(u"UPDATE PRODUCT SET BARCODE=?, WEBID=77 WHERE ID=?"_s,
                            {u"12'3\"4"_s, id});
    EXPECT_EQ(ws().GetProductIDByName(u"Joe's \"best\""_s, u"hu"_s), id);
    EXPECT_EQ(ws().GetProductIdByDescriptionName(u"Joe's \"best\""_s), id);
    EXPECT_EQ(ws().GetProductIDByBarcode(u"12'3\"4"_s), id);
    // Pasted into a statement, this text would make its condition true for rows it does not name;
    // taken as text it matches no barcode and gives 0.
    EXPECT_EQ(ws().GetProductIDByBarcode(u"' OR ''='"_s), 0);
    EXPECT_EQ(ws().GetProductIDByWEBID(77), id);
    EXPECT_EQ(ws().GetProductWEBIDByID(id), 77);
    EXPECT_EQ(ws().GetProductNameByID(id, u"hu"_s), u"Joe's \"best\""_s);
    // ProductLocateByName moves within ProductT, which has to be read again to hold the product
    // inserted by SQL.
    ws().ProductT().refresh();
    EXPECT_TRUE(ws().ProductLocateByName(u"Joe's \"best\""_s, u"hu"_s));
}

TEST_F(WebshopTest, PriceListAndExport)
{
    // The first product is in no category and the second is in one, so the export is tried with
    // both.
    const int a = addProduct(u"Alma"_s, 100);
    const int b = addProduct(u"Barack"_s, 200);
    const int category = addCategory(u"Gyümölcs"_s, 0);
    data().DataBase.execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID) "
                            "VALUES (?, ?, ?)"_s,
                            {data().GetNewID(), b, category});
    ws().RefreshProductListQuery(false);
    ws().CreatePriceList(true);
    ASSERT_GE(ws().PriceListT.recordCount(), 2);
    ASSERT_TRUE(ws().PriceListT.locate(u"PRODUCTNAME"_s, u"Barack"_s));
    // The gross price is 200 × 1.27 = 254.
    EXPECT_DOUBLE_EQ(ws().PriceListT.fieldByName(u"BRUTTO_PRICE"_s).asFloat(), 254.0);

    EXPECT_TRUE(ws().FillExportTable(true));
    // The export is read back from its table by SQL, so the check does not depend on the state of
    // the export dataset.
    EXPECT_EQ(value(u"SELECT CATEGORY FROM PRODUCT_EXPORT WHERE ID=?"_s, {b}).toString(),
              u"Gyümölcs"_s);
    EXPECT_EQ(value(u"SELECT NAME FROM PRODUCT_EXPORT WHERE ID=?"_s, {a}).toString(), u"Alma"_s);
}

TEST_F(WebshopTest, CustomerAndGroupLookUps)
{
    const int group = data().GetNewID();
    data().DataBase.execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME, COLOR, ISDEFAULT) VALUES "
                            "(?, 'Törzs', 255, 1)"_s,
                            {group});
    // Discounts are rounded to two decimals, the nearest value in both directions from zero.
    // 12.3449 must give 12.34; rounding it to 12.345 first and then again would wrongly give
    // 12.35.
    struct Case
    {
        double stored;
        double expected;
    } cases[] = {{12.3456, 12.35}, {12.3449, 12.34}, {-12.3456, -12.35}};
    for (const Case &c : cases) {
        const int id = data().GetNewID();
        data().DataBase.execute(u"INSERT INTO CUSTOMER (ID, NAME, DISCOUNT, CUSTOMERGROUPID, "
                                "COUNTRYCODE) VALUES (?, 'x', ?, ?, 'HU')"_s,
                                {id, c.stored, group});
        EXPECT_DOUBLE_EQ(ws().GetCustomerDiscount(id), c.expected) << c.stored;
        EXPECT_EQ(ws().GetGroupIDFromCustomer(id), group);
    }
    EXPECT_EQ(ws().GetDefaultCustomerGroupData().ID, group);
    // The group counts as used because the customers inserted above belong to it.
    EXPECT_TRUE(ws().CheckUsedCustomerGroupID(group));
    // An unknown group is no error: the answer is a record with ID 0 and this fixed colour, so
    // callers have to check the ID.
    const TCustomerGroupData gone = ws().GetCustomerGroupData(-5);
    EXPECT_EQ(gone.ID, 0);
    EXPECT_EQ(gone.Color, 536870911);
}

TEST_F(WebshopTest, VatLanguageAndCategoryLookUps)
{
    const int vat27 = data().DataBase.scalar(u"SELECT ID FROM TAX WHERE NAME='27%'"_s).toInt();
    EXPECT_EQ(ws().GetTaxIDByRate(27), vat27);
    // A rate has to match a tax row exactly: 26.5 is not rounded to 27, and no match gives 0.
    EXPECT_EQ(ws().GetTaxIDByRate(26.5), 0);
    EXPECT_DOUBLE_EQ(ws().GetTaxRate(vat27), 27.0);
    const int product = addProduct(u"Tej"_s);
    data().DataBase.execute(u"UPDATE PRODUCT SET TAXID=? WHERE ID=?"_s, {vat27, product});
    EXPECT_EQ(ws().GetTaxID(product), vat27);
    // A missing language has two different answers: the code look-up gives the text UNKNOWN, the
    // id look-up gives 0.
    EXPECT_EQ(ws().GetLanguageCodeByID(999), u"UNKNOWN"_s);
    EXPECT_EQ(ws().GetLanguageID(u"x' OR '1'='1"_s), 0);
    const int category = addCategory(u"Tej'termék"_s, 0);
    EXPECT_EQ(ws().GetCategoryIDByName(u"Tej'termék"_s, u"hu"_s), category);
    EXPECT_EQ(ws().GetCategoryNameByID(category), u"Tej'termék"_s);
    // The category added above has status 0, which does not count as waiting to be sent.
    EXPECT_TRUE(ws().HasUnSentCategory() == false);
}

TEST_F(WebshopTest, DefaultCurrencyAndRebasing)
{
    const int huf = data().DataBase.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    const int eur = addCurrency(u"EUR"_s, 0.0025);
    // There is one default at a time: making EUR the default must also clear the mark on HUF.
    ws().SetDefaultCurrency(u"EUR"_s);
    EXPECT_EQ(value(u"SELECT ISDEFAULT FROM CURRENCY WHERE ID=?"_s, {eur}).toInt(), 1);
    EXPECT_EQ(value(u"SELECT ISDEFAULT FROM CURRENCY WHERE ID=?"_s, {huf}).toInt(), 0);

    const int inEur = addProduct(u"E"_s, 10, eur);
    const int inHuf = addProduct(u"H"_s, 4000, huf);
    // The product in euro is made inactive to show that rebasing converts inactive products as
    // well.
    data().DataBase.execute(u"UPDATE PRODUCT SET ACTIVEITEM=0 WHERE ID=?"_s, {inEur});
    // The price goes from euro to forint by dividing by the euro's factor: 10 / 0.0025 = 4000. The
    // converted product's status goes from 0 to 1, while the product already in forint keeps its
    // 4000.
    ws().ChangeDefaultCurrency(eur, huf);
    EXPECT_DOUBLE_EQ(value(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {inEur}).toDouble(), 4000);
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {inEur}).toInt(), 1);
    EXPECT_DOUBLE_EQ(value(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {inHuf}).toDouble(), 4000);
    ws().ChangeDefaultCurrency(-1, huf); // unknown: nothing changes
    EXPECT_DOUBLE_EQ(value(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {inEur}).toDouble(), 4000);
}

TEST_F(WebshopTest, OrderSumsAndOptions)
{
    const int order = data().GetNewID();
    data().DataBase.execute(u"INSERT INTO ORDERS (ID, CURRENCYVALUE) VALUES (?, 1)"_s, {order});
    // An order without lines has sums of zero and does not fail.
    EXPECT_DOUBLE_EQ(ws().GetOrderPrices(order).SumBruttoPrice, 0.0);
    const int line = data().GetNewID();
    data().DataBase.execute(u"INSERT INTO ORDERPRODUCT (ID, ORDERID, QUANTITY, PRICE, FINALPRICE, "
                            "TAXRATE) VALUES (?, ?, 2, 2000, 2000, 27)"_s,
                            {line, order});
    // One line of 2 pieces at 2000 gives 4000 net; 27 % of it is 1080 tax, and together they make
    // 5080 gross.
    const TOrderPrices prices = ws().GetOrderPrices(order);
    EXPECT_DOUBLE_EQ(prices.SumNettoPrice, 4000);
    EXPECT_DOUBLE_EQ(prices.SumBruttoPrice, 5080);
    EXPECT_DOUBLE_EQ(prices.SumAfaPrice, 1080);

    data().DataBase.execute(u"INSERT INTO ORDERPRODUCTOPTION (ORDERPRODUCTID, OPERATOR, PRICE, "
                            "OPTIONNAME, OPTIONVALUENAME) VALUES (?, '+', 500, 'Szín', 'Piros')"_s,
                            {line});
    data().DataBase.execute(u"INSERT INTO ORDERPRODUCTOPTION (ORDERPRODUCTID, OPERATOR, PRICE, "
                            "OPTIONNAME, OPTIONVALUENAME) VALUES (?, '%', 10, 'Méret', 'XL')"_s,
                            {line});
    // The order was inserted by SQL, so OrderT is read again and placed on it before the options
    // are asked for; that call itself names only the line.
    ws().OrderT.refresh();
    ASSERT_TRUE(ws().OrderT.locate(u"ID"_s, order));
    QString text;
    double price = 0;
    ws().GetProductOptionsData(line, text, 2000, price);
    // The percentage is taken of the base price passed in, not of the price already raised: 500 +
    // 10 % of 2000 = 700. Taken of 2500 it would come to 750.
    EXPECT_DOUBLE_EQ(price, 700);
    EXPECT_EQ(text, u"Szín: Piros, Méret: XL"_s);

    const int invoiced = data().GetNewID();
    data().DataBase.execute(u"INSERT INTO ORDERSTATUS (ID, NAME, ISINVOICED) VALUES (?, 'Sz', 1)"_s,
                            {invoiced});
    // A status marked as invoiced is not enough by itself; the order becomes invoiced once its
    // history has a row with that status.
    EXPECT_FALSE(ws().IsInvoicedOrder(order));
    data().DataBase.execute(u"INSERT INTO ORDER_HISTORY (ID, ORDERID, ORDERSTATUSID) VALUES "
                            "(?, ?, ?)"_s,
                            {data().GetNewID(), order, invoiced});
    EXPECT_TRUE(ws().IsInvoicedOrder(order));
}

TEST_F(WebshopTest, ServiceDescriptionByLanguageTwiceAddsNothing)
{
    const int product = data().GetNewID();
    // The product starts with no description at all, so both rows counted below come from the call
    // under test.
    data().DataBase.execute(u"INSERT INTO PRODUCT (ID) VALUES (?)"_s, {product});
    data().DataBase.execute(u"INSERT INTO LANGUAGE (LOCALE, NAME, ISDEFAULT) VALUES ('en', 'E', 0)"_s);
    // The new language was inserted by SQL, so LanguageT is read again before the descriptions are
    // made for each language.
    ws().LanguageT.refresh();
    ws().ServiceDescriptionByLanguage();
    // The whole table is counted, so a second run that added a row to any product would show.
    const int once = value(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION"_s).toInt();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {product})
                  .toInt(),
              2);
    ws().ServiceDescriptionByLanguage();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION"_s).toInt(), once);
}

TEST_F(WebshopTest, ListMovesReachTheShownPage)
{
    CountingListPage invoicePage;
    ws().setListPage(pgInvoice, &invoicePage);
    addProduct(u"A"_s);
    addProduct(u"B"_s);
    // The very first opening of the list is quiet, so the count to compare with is taken only
    // after this reading.
    ws().ReopenProductListQ();
    const int before = invoicePage.products;
    ws().ProductListQ.next();
    EXPECT_GT(invoicePage.products, before);
    // No list page is set for the stock page, and the invoice page, no longer shown, must not be
    // told of the move.
    m_wsNeighbours.page = pgStock;
    const int onStock = invoicePage.products;
    ws().ProductListQ.first();
    EXPECT_EQ(invoicePage.products, onStock);
    m_wsNeighbours.page = pgInvoice;
    ws().CustomerListQ.first();
    EXPECT_GT(invoicePage.customers, 0);
}

// Scrolling the product page's list loads the current product's image once, when the cursor has
// rested for 300 ms; moves made while the list is tagged load nothing.
TEST_F(WebshopTest, ProductImageLoadsOnceTheListRests)
{
    // Timers need the application's event loop.
    int argc = 1;
    // QCoreApplication keeps references to argc and argv, so they are declared before it and
    // outlive it.
    char name[] = "webshopdata_test";
    char *argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    // Qt allows one application object at a time, so an existing one is used and a new one is made
    // only when there is none.
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    for (const QString &name : {u"A"_s, u"B"_s, u"C"_s})
        addProduct(name);
    ws().RefreshProductListQuery(false);
    DataSet &list = ws().FilteredProductQ();
    // Runs the event loop for the given time; the list's timer can fire only while events are
    // processed.
    const auto settle = [](int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    // The refresh itself moves the cursor. 400 ms is longer than the 300 ms rest, so a load it
    // started is over before the counter is set to 0.
    settle(400);
    m_wsNeighbours.imagesShown = 0;
    // Three pauses of 50 ms make 150 ms, less than the rest needed, so nothing may be loaded
    // during the scrolling.
    for (list.first(); !list.eof(); list.next())
        settle(50);
    EXPECT_EQ(m_wsNeighbours.imagesShown, 0);
    settle(400);
    // All the moves together give one image, not one for each row passed.
    EXPECT_EQ(m_wsNeighbours.imagesShown, 1);

    // The tag is set before the move and kept through the wait, so the count must still be 1 after
    // a full rest.
    list.Tag = 1;
    list.first();
    settle(400);
    list.Tag = 0;
    EXPECT_EQ(m_wsNeighbours.imagesShown, 1);
}

// A review shows the name of the product it is about, in the webshop's default language.
TEST_F(WebshopTest, ReviewShowsItsProductsName)
{
    const int product = addProduct(u"Kerti \"Ollo\" 'XL'"_s);
    data().DataBase.execute(u"INSERT INTO REVIEWS (REVIEWS_ID, PRODUCTS_LOCALID, CUSTOMERS_NAME) "
                            "VALUES (77, ?, 'Vevő')"_s,
                            {product});
    // This review has the local product id 0, which belongs to no product, so its name must come
    // out empty.
    data().DataBase.execute(u"INSERT INTO REVIEWS (REVIEWS_ID, PRODUCTS_LOCALID) VALUES (78, 0)"_s);
    data().DataBase.execute(u"INSERT INTO REVIEWS_DESCRIPTION (REVIEWS_ID, LANGUAGES_ID) "
                            "VALUES (77, 1)"_s);
    data().DataBase.execute(u"INSERT INTO REVIEWS_DESCRIPTION (REVIEWS_ID, LANGUAGES_ID) "
                            "VALUES (78, 1)"_s);
    DataSet &reviews = ws().ReviewsDescriptionT;
    // The reviews were inserted by SQL; an open dataset has to be read again to hold them, a
    // closed one reads them when it opens.
    if (reviews.isActive())
        reviews.refresh();
    else
        reviews.open();
    ASSERT_TRUE(reviews.locate(u"REVIEWS_ID"_s, 77));
    EXPECT_EQ(reviews.fieldByName(u"ProductName"_s).asString(), u"Kerti \"Ollo\" 'XL'"_s);
    ASSERT_TRUE(reviews.locate(u"REVIEWS_ID"_s, 78));
    EXPECT_EQ(reviews.fieldByName(u"ProductName"_s).asString(), QString());
}

// Opening a draft's lines leaves an open pick list as it is; it is read again (at the product it
// showed) when an editor next uses it, and once only.
TEST_F(WebshopTest, ADraftsLinesMarkThePickListToBeReadAtItsNextUse)
{
    const int shown = addProduct(u"Alma"_s);
    addProduct(u"Körte"_s);
    ws().RefreshProductListQ(1, 0, false);
    DataSet &pickList = ws().ProductPickList();
    ASSERT_TRUE(pickList.locate(u"ID"_s, shown));
    // Counting starts after the list has been opened and placed, so only later readings are
    // counted.
    const OpenCounter reads(pickList);
    data().DataBase.execute(
        u"UPDATE PRODUCTDESCRIPTION SET NAME='Alma, piros' WHERE PRODUCTID=?"_s, {shown});

    // Opening the draft's lines only marks the list. The reading comes with the next
    // ProductPickList call, which returns to the same product and shows its new name.
    data().SzlakitT_TMP.open();
    EXPECT_EQ(reads.opens(), 0);
    DataSet &used = ws().ProductPickList();
    EXPECT_EQ(reads.opens(), 1);
    EXPECT_EQ(used.fieldByName(u"ID"_s).asInteger(), shown);
    EXPECT_EQ(used.fieldByName(u"NAME"_s).asString(), u"Alma, piros"_s);
    ws().ProductPickList();
    EXPECT_EQ(reads.opens(), 1);

    // A closed pick list is opened at once, as before.
    pickList.close();
    data().SzlevtT_TMP.open();
    EXPECT_TRUE(pickList.isActive());
}

// A run of look-ups (the lines of one copy) finds each product where its row stands, also after
// the rows have moved or grown under it, and leaves ProductT on the product found; a product not
// in ProductT is none and leaves ProductT where it was. Each look-up gives what the search
// without the run gives.
TEST_F(WebshopTest, ARunOfProductLookUpsFindsEachProductWhereverItsRowStands)
{
    DataSet &products = ws().ProductT();
    QHash<QString, qint64> id;
    // Article numbers in the opposite order of the ids: ordered by them, the rows turn round.
    for (const auto &[name, article] :
         {std::pair{u"A"_s, u"3-a"_s}, std::pair{u"B"_s, u"2-b"_s}, std::pair{u"C"_s, u"1-c"_s}}) {
        id.insert(name, addProduct(name));
        data().DataBase.execute(u"UPDATE PRODUCT SET ARTICLENR=?, BARCODE=?, UNITWEIGHT=? "
                                "WHERE ID=?"_s,
                                {article, u"599"_s + name, 0.5, id.value(name)});
    }
    products.refresh();
    // The caller keeps this object for the whole run, so what it holds can be out of date after
    // the rows are reordered or added to; it is deliberately never reset below.
    TWSDataForm::ProductRows rows;
    const auto lookUp = [&](const QString &name, const QString &article) {
        SCOPED_TRACE(name.toStdString());
        // A name not in the table gives 999999, an id that no product has.
        const qint64 wanted = id.value(name, 999999);
        const QVariant before = products.fieldByName(u"ID"_s).value();
        // The plain search also moves ProductT, so the cursor is put back before the look-up with
        // the run; otherwise the second would start where the first ended.
        const auto searched = ws().LocatedLineProductValues(wanted, true, true);
        products.locate(u"ID"_s, before);
        const auto found = ws().LocatedLineProductValues(wanted, true, true, &rows);
        ASSERT_EQ(found.has_value(), !article.isEmpty());
        ASSERT_EQ(searched.has_value(), found.has_value());
        if (!found) {
            // A failed look-up must leave the cursor on the product it was on before.
            EXPECT_EQ(products.fieldByName(u"ID"_s).value(), before);
            return;
        }
        EXPECT_EQ(found->articleNr.toString(), article);
        EXPECT_EQ(found->barcode.toString(), u"599"_s + name);
        EXPECT_DOUBLE_EQ(found->unitWeight.toDouble(), 0.5);
        EXPECT_EQ(searched->articleNr, found->articleNr);
        EXPECT_EQ(products.fieldByName(u"ID"_s).asInteger(), wanted);
    };
    // The products are asked for out of row order and with a missing one between them, so the
    // look-up cannot rely on simply going forward.
    const QList<std::pair<QString, QString>> firstRun{
        {u"B"_s, u"2-b"_s}, {u"A"_s, u"3-a"_s}, {u"none"_s, u""_s}, {u"C"_s, u"1-c"_s}};
    for (const auto &[name, article] : firstRun)
        lookUp(name, article);
    // The same number of rows in another order.
    products.setIndexFieldNames(u"ARTICLENR"_s);
    for (const auto &[name, article] : firstRun)
        lookUp(name, article);
    // A product more.
    id.insert(u"D"_s, addProduct(u"D"_s));
    // With article number 0-d the new product sorts before the others and moves each of them down
    // by one row, which is why A is looked up once more after it.
    data().DataBase.execute(u"UPDATE PRODUCT SET ARTICLENR='0-d', BARCODE='599D', UNITWEIGHT=0.5 "
                            "WHERE ID=?"_s,
                            {id.value(u"D"_s)});
    products.refresh();
    lookUp(u"D"_s, u"0-d"_s);
    lookUp(u"A"_s, u"3-a"_s);
}

// The refresh of a document's lines gives each line its own product's values, a product on
// several lines and lines in any order included; a line whose product is not in ProductT keeps
// what it holds.
TEST_F(WebshopTest, TheArticleNumberRefreshGivesEachLineItsOwnProductsValues)
{
    QHash<QString, int> id;
    for (const QString &name : {u"A"_s, u"B"_s, u"C"_s}) {
        id.insert(name, addProduct(name));
        data().DataBase.execute(u"UPDATE PRODUCT SET ARTICLENR=?, BARCODE=?, UNITWEIGHT=? "
                                "WHERE ID=?"_s,
                                {u"art-"_s + name, u"599"_s + name, 0.25, id.value(name)});
    }
    ws().ProductT().refresh();
    // The lines are a dataset built in memory with just the fields the refresh works on.
    DataSet lines;
    lines.addField(u"CIKKAZO"_s, FieldType::Integer);
    lines.addField(u"CIKKSZAM"_s, FieldType::String, 30);
    lines.addField(u"VONALKOD"_s, FieldType::String, 30);
    lines.addField(u"UNITWEIGHT"_s, FieldType::Float);
    lines.open();
    // The product C stands on two lines that are not next to each other, and the third line names
    // a product that does not exist.
    const QList<std::pair<int, QString>> cases{{id.value(u"C"_s), u"C"_s},
                                               {id.value(u"A"_s), u"A"_s},
                                               {999999, QString()},
                                               {id.value(u"C"_s), u"C"_s},
                                               {id.value(u"B"_s), u"B"_s}};
    for (const auto &[product, name] : cases) {
        lines.append();
        lines.fieldByName(u"CIKKAZO"_s).setValue(product);
        // Only the article number is filled beforehand, so the line without a product must keep
        // this text, an empty barcode and a weight of 0.
        lines.fieldByName(u"CIKKSZAM"_s).setValue(u"kept"_s);
        lines.post();
    }
    ws().RefreshArticleNrAndBarcode(lines, true, true);
    // The check starts from the first line again and walks the lines in step with the cases, which
    // relies on the refresh leaving their order alone.
    lines.first();
    for (const auto &[product, name] : cases) {
        SCOPED_TRACE(product);
        EXPECT_EQ(lines.fieldByName(u"CIKKSZAM"_s).asString(),
                  name.isEmpty() ? u"kept"_s : u"art-"_s + name);
        EXPECT_EQ(lines.fieldByName(u"VONALKOD"_s).asString(),
                  name.isEmpty() ? QString() : u"599"_s + name);
        EXPECT_DOUBLE_EQ(lines.fieldByName(u"UNITWEIGHT"_s).asFloat(), name.isEmpty() ? 0 : 0.25);
        lines.next();
    }
}
