// The stock list: its filters, orders, inactive products, grouping by currency, gross prices and
// the row it keeps when it is built again.

#include "stock/stocklist.h"

#include "tests/stock/stocktesting.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

class StockListTest : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (HasFatalFailure())
            return;
        const auto product = [this](const QString &name, double quantity, double minimum,
                                    int type = 1, int active = 1, double ws = 0) {
            ProductRow row;
            row.quantity = quantity;
            row.minimum = minimum;
            row.type = type;
            row.active = active;
            row.wsQuantity = ws;
            row.listPrice = 100;
            row.lastCost = 50;
            return addProduct(name, row);
        };
        product(u"A at its minimum"_s, 5, 5);
        product(u"B under its minimum"_s, 3, 5);
        product(u"C zero without minimum"_s, 0, 0);
        product(u"D zero with minimum"_s, 0, 2);
        product(u"E half negative"_s, -0.5, 0);
        product(u"F service"_s, 4, 0, 2);
        product(u"G inactive"_s, 2, 0, 1, 0);
        product(u"H no type, webshop short"_s, 1, 0, 0, 1, -1);
    }

    QStringList names(const StockListOptions &options)
    {
        stock().CreateKeszletList(options);
        QStringList listed;
        DataSet &list = stock().KeszletlistaQ;
        for (list.first(); !list.eof(); list.next())
            listed.append(fieldText(list, u"NAME"_s).left(1));
        return listed;
    }
};

} // namespace

TEST_F(StockListTest, EachFilterListsItsProductsAndNeverServicesOrInactiveOnes)
{
    const struct
    {
        int filter;
        QStringList expected;
    } cases[] = {
        {0, {u"A"_s, u"B"_s, u"H"_s}},
        {1, {u"A"_s, u"B"_s}},
        {2, {u"C"_s, u"D"_s}},
        {3, {u"E"_s}},
        {4, {u"B"_s, u"D"_s, u"E"_s}},
        {5, {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}},
        {6, {u"H"_s}},
    };
    for (const auto &c : cases) {
        StockListOptions options;
        options.filterOn = true;
        options.filter = c.filter;
        EXPECT_EQ(names(options), c.expected) << "filter " << c.filter;
    }
    // The filter box clear: the stored filter adds nothing.
    StockListOptions off;
    off.filter = 3;
    EXPECT_EQ(names(off), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"H"_s}));
    off.showInactive = true;
    EXPECT_EQ(names(off).size(), 7);
    EXPECT_TRUE(names(off).contains(u"G"_s));
    EXPECT_FALSE(names(off).contains(u"F"_s));
}

TEST_F(StockListTest, OrdersGrossPricesAndCurrencyGroups)
{
    StockListOptions options;
    options.order = 4;
    const QStringList byStock = names(options);
    ASSERT_EQ(byStock.size(), 6);
    EXPECT_EQ(byStock.mid(0, 3), (QStringList{u"A"_s, u"B"_s, u"H"_s}));
    EXPECT_EQ(byStock.last(), u"E"_s);

    database().execute(u"UPDATE PRODUCT SET CURRENCYID=2 WHERE ID IN (SELECT PRODUCTID FROM "
                       "PRODUCTDESCRIPTION WHERE NAME STARTING WITH 'B' OR NAME STARTING WITH "
                       "'D')"_s);
    options.order = 1;
    options.groupByCurrency = true;
    EXPECT_EQ(names(options), (QStringList{u"A"_s, u"C"_s, u"E"_s, u"H"_s, u"B"_s, u"D"_s}));

    options.groupByCurrency = false;
    options.grossPrices = true;
    stock().CreateKeszletList(options);
    DataSet &list = stock().KeszletlistaQ;
    EXPECT_NEAR(fieldFloat(list, u"LISTPRICE"_s), 127, 1e-9);
    EXPECT_NEAR(fieldFloat(list, u"LASTINITIALCOST"_s), 63.5, 1e-9);
    EXPECT_EQ(fieldText(list, u"Egysegar_Display"_s).remove(QChar(0xA0)), u"127,00"_s);
    EXPECT_FALSE(stock().StockListNeedRefresh);
}

TEST_F(StockListTest, ABuildKeepsTheProductWhileItIsStillListed)
{
    StockListOptions options;
    stock().CreateKeszletList(options);
    DataSet &list = stock().KeszletlistaQ;
    ASSERT_TRUE(list.locate(u"NAME"_s, u"D zero with minimum"_s));
    options.filterOn = true;
    options.filter = 4;
    stock().CreateKeszletList(options);
    EXPECT_EQ(fieldText(list, u"NAME"_s), u"D zero with minimum"_s);
    options.filter = 0;
    stock().CreateKeszletList(options);
    EXPECT_EQ(list.recNo(), 1);
    EXPECT_EQ(fieldText(list, u"NAME"_s), u"A at its minimum"_s);
}

// Built again under a filter that leaves the product shown out, the list stays on its first rows
// without reading the others to look for it.
TEST_F(StockListTest, ABuildLooksForTheProductShownOnlyWhenTheListHoldsIt)
{
    {
        TransactionScope scope(database());
        for (int i = 0; i < 300; ++i)
            addProduct(u"M in stock %1"_s.arg(i, 3, 10, QChar(u'0')), 1 + i % 5);
        scope.commit();
    }
    StockListOptions options;
    stock().CreateKeszletList(options);
    DataSet &list = stock().KeszletlistaQ;
    ASSERT_TRUE(list.locate(u"NAME"_s, u"C zero without minimum"_s));
    options.filterOn = true;
    options.filter = 0;
    stock().CreateKeszletList(options);
    EXPECT_EQ(list.recNo(), 1);
    EXPECT_EQ(fieldText(list, u"NAME"_s), u"A at its minimum"_s);
    EXPECT_LT(list.fetchedRecordCount(), 300);
    // Still listed far down, it is found.
    ASSERT_TRUE(list.locate(u"NAME"_s, u"M in stock 250"_s));
    options.filter = 1;
    options.filterOn = false;
    stock().CreateKeszletList(options);
    EXPECT_EQ(fieldText(list, u"NAME"_s), u"M in stock 250"_s);
}

// In name and in stock order the engine walks an index (the names' of the default language, the
// products' stock) instead of sorting every product, and the list holds the rows of the product
// view in the same order: a name of another language only, or a name without a product, is not
// listed.
TEST_F(StockListTest, NameAndStockOrdersWalkAnIndexAndListTheViewsRows)
{
    const QString locale = data().GetDefaultLanguageLocale();
    const int english = addProduct(u"I English"_s, 7);
    database().execute(u"UPDATE PRODUCTDESCRIPTION SET LOCALE='en' WHERE PRODUCTID=?"_s, {english});
    database().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES "
                       "(987654, ?, 'A without a product')"_s,
                       {locale});
    for (const auto &[order, index] : {std::pair{1, u"ORDER PD_LOCALE_NAMEORDER"_s},
                                       std::pair{4, u"ORDER PRODUCT_QUANTITY_DESC"_s}}) {
        SCOPED_TRACE(order);
        StockListOptions options;
        options.order = order;
        const QString sql =
            stockListStatement(options, data().productViewName(), data().productsByNameSource());
        const QString plan = database().prepare(sql).plan();
        EXPECT_TRUE(plan.contains(index)) << qPrintable(plan);
        EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);

        QStringList overView;
        Cursor rows = database().openCursor(stockListStatement(options, data().productViewName()));
        while (rows.next())
            overView.append(rows.toString(rows.indexOf(u"NAME"_s)).left(1));
        EXPECT_EQ(names(options), overView);
        EXPECT_EQ(overView.size(), 6);
    }
    StockListOptions byName;
    stock().CreateKeszletList(byName);
    DataSet &list = stock().KeszletlistaQ;
    list.first();
    EXPECT_EQ(fieldText(list, u"NAME"_s), u"A at its minimum"_s);
    list.last();
    EXPECT_EQ(fieldText(list, u"NAME"_s), u"H no type, webshop short"_s);
}

// In code, item number and barcode order the engine walks the column's index whatever stock
// filter is kept, and the list holds the rows a full sort of the same products gives: empty and
// missing values first, accented and equal values as the engine compares them, equal ones by id.
TEST_F(StockListTest, CodeItemNumberAndBarcodeOrdersWalkTheirIndex)
{
    const QVariant values[] = {u"A1"_s, QVariant(), u"Á1"_s, u"a1"_s,
                               u""_s,   u"A1"_s,    u"É"_s,  u"Z"_s};
    const QList<int> ids = [this] {
        QList<int> all;
        Cursor rows = database().openCursor(u"SELECT ID FROM PRODUCT WHERE ID>0 ORDER BY ID"_s);
        while (rows.next())
            all.append(rows.toInt(0));
        return all;
    }();
    ASSERT_EQ(ids.size(), 8);
    for (qsizetype i = 0; i < ids.size(); ++i)
        database().execute(u"UPDATE PRODUCT SET SZJ=?, ARTICLENR=?, BARCODE=? WHERE ID=?"_s,
                           {values[i], values[(i + 3) % 8], values[(i + 5) % 8], ids[i]});

    const std::pair<int, QString> orders[] = {
        {0, u"SZJ"_s}, {2, u"ARTICLENR"_s}, {3, u"BARCODE"_s}};
    for (const auto &[order, column] : orders) {
        for (int filter = -1; filter <= 6; ++filter) {
            SCOPED_TRACE(u"order %1, filter %2"_s.arg(order).arg(filter).toStdString());
            StockListOptions options;
            options.order = order;
            options.filterOn = filter >= 0;
            options.filter = filter;
            options.showInactive = filter == 3;
            const QString sql = stockListStatement(options, data().productViewName(),
                                                   data().productsByNameSource());
            const QString plan = database().prepare(sql).plan();
            EXPECT_TRUE(plan.contains(u"ORDER PRODUCT_%1ORDER"_s.arg(column))) << qPrintable(plan);
            EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
            if (filter == 0 || filter == 1) { // the stock tested on each product met
                EXPECT_FALSE(plan.contains(u"PRODUCT_QUANTITY"_s)) << qPrintable(plan);
            }

            // The same products sorted by the engine (an expression has no index).
            QList<int> sorted;
            Cursor rows = database().openCursor(sql.section(u"ORDER BY"_s, 0, 0) + u"ORDER BY "_s +
                                                column + u"||'', ID"_s);
            while (rows.next())
                sorted.append(rows.toInt(0));
            stock().CreateKeszletList(options);
            QList<int> listed;
            DataSet &list = stock().KeszletlistaQ;
            for (list.first(); !list.eof(); list.next())
                listed.append(rowInt(list, u"ID"_s));
            EXPECT_EQ(listed, sorted);
            if (filter == -1) {
                EXPECT_EQ(listed.size(), 6);
            }
        }
    }
}

// In name order with a stock filter kept, the list reads the products the filter leaves by the
// filter's index and sorts them when they are few, and walks the names when they are many;
// either way it lists the rows a full sort of the view gives: accented names as the engine
// compares them, missing names first, equal names by product, a product without a name in the
// default language or a name without a product left out.
TEST_F(StockListTest, NameOrderUnderAFilterOfFewOrManyProductsListsTheSortedRows)
{
    // Each product's row, then its name's row: equal names whose rows lie against their ids'
    // order (the later id named first), accents, missing and empty names.
    const auto product = [this](int id, const QVariant &name, double quantity, double minimum,
                                double ws) {
        database().execute(
            u"INSERT INTO PRODUCT (ID, QUANTITY, WSQUANTITY, MINIMUMSTOCK, PRODUCTTYPE, "
            "ACTIVEITEM, STATUS, CURRENCYID, TAX, TAXID, QU, WSPRODUCT) VALUES (?, ?, ?, ?, 1, 1, "
            "0, 0, 27, 0, 'db', 0)"_s,
            {id, quantity, ws, minimum});
        database().execute(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s,
            {id, name});
    };
    QList<int> ids;
    for (int i = 0; i < 12; ++i)
        ids.append(data().GetNewID());
    product(ids[3], u"Csavar"_s, 0, 3, -2);
    product(ids[1], u"Csavar"_s, 0, 0, -1);
    product(ids[2], u"Csavar"_s, 2, 3, 0);
    product(ids[0], u"Csavar"_s, -2, 1, 0);
    const QVariant names[] = {u"Ábel"_s, u"abel"_s, u"Zsák"_s, QVariant(), u""_s, QVariant()};
    for (int i = 0; i < 6; ++i)
        product(ids[11 - i], names[i], i == 5 ? 7 : 0, 3, i == 5 ? -3 : 0);
    product(ids[4], u"Ábel English"_s, 0, 0, 0);
    database().execute(u"UPDATE PRODUCTDESCRIPTION SET LOCALE='en' WHERE PRODUCTID=?"_s, {ids[4]});
    database().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES "
                       "(987654, 'hu', 'Ábel without a product')"_s);

    const auto check = [this](int filter, bool inactive, bool expectFew) {
        SCOPED_TRACE(u"filter %1, inactive shown %2"_s.arg(filter).arg(inactive).toStdString());
        StockListOptions options;
        options.filterOn = true;
        options.filter = filter;
        options.showInactive = inactive;
        // The whole view sorted by the engine.
        const QString full = stockListStatement(options, data().productViewName());
        ASSERT_TRUE(database().prepare(full).plan().contains(u"SORT"_s));
        QList<int> sorted;
        Cursor rows = database().openCursor(full);
        while (rows.next())
            sorted.append(rows.toInt(0));

        // The count reads the products the filter's index marks, not every product.
        const QString probe = database().prepare(stockListFewProductsProbe(options)).plan();
        EXPECT_TRUE(probe.contains(u"INDEX (PRODUCT_"_s)) << qPrintable(probe);
        EXPECT_FALSE(probe.contains(u"PRODUCT_PK"_s)) << qPrintable(probe);

        stock().CreateKeszletList(options);
        DataSet &list = stock().KeszletlistaQ;
        const QString listed = static_cast<QueryProvider *>(list.provider())->commandText();
        const QString plan = database().prepare(listed).plan();
        EXPECT_EQ(listed.contains(data().productsFirstSource()), expectFew);
        EXPECT_EQ(plan.contains(u"ORDER PD_LOCALE_NAMEORDER"_s), !expectFew) << qPrintable(plan);
        if (expectFew && filter != 1 && filter != 4) {
            EXPECT_TRUE(plan.contains(u"INDEX (PRODUCT_"_s)) << qPrintable(plan);
        }
        QList<int> listedIds;
        for (list.first(); !list.eof(); list.next())
            listedIds.append(rowInt(list, u"ID"_s));
        EXPECT_EQ(listedIds, sorted);
        if (!expectFew) {
            EXPECT_GE(listedIds.size(), StockListFewProducts);
        }
    };
    for (int filter = 0; filter <= 6; ++filter)
        for (const bool inactive : {false, true})
            check(filter, inactive, true);

    // Many products without stock and without webshop stock: those two filters walk the names.
    {
        TransactionScope scope(database());
        Statement many = database().prepare(
            u"INSERT INTO PRODUCT (ID, QUANTITY, WSQUANTITY, MINIMUMSTOCK, PRODUCTTYPE, "
            "ACTIVEITEM, STATUS, CURRENCYID, TAX, TAXID, QU, WSPRODUCT) VALUES (?, 0, 0, 0, 1, 1, "
            "0, 0, 27, 0, 'db', 0)"_s);
        Statement name = database().prepare(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s);
        const int count = StockListFewProducts + 10;
        const int first =
            database().scalar(u"SELECT gen_id(IDGEN,%1) FROM RDB$DATABASE"_s.arg(count)).toInt() -
            count + 1;
        for (int i = 0; i < count; ++i)
            many.execute({first + i});
        for (int i = count - 1; i >= 0; --i)
            name.execute({first + i, i % 7 == 0 ? u"Csavar"_s : u"Alátét %1"_s.arg(i % 500)});
        scope.commit();
    }
    for (int filter = 0; filter <= 6; ++filter)
        check(filter, false, filter != 2 && filter != 5);
}
