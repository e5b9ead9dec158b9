// The products page's kept switches that few products pass ("discounted only", "the second
// sub-type only") read those products by their own indexes, and the page returns to its current
// product after a refresh by a look-up of the product's place in the order, not by reading the
// list up to it. The sub-type switch counts only while the deposit return scheme shows it.

#include "tests/masterdata/products/productspagetesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The entries of the page's order box, with the field the list itself sorts by and the index
// each walks.
struct PageOrder
{
    int entry;
    QString field, index;
};
const PageOrder PageOrders[] = {{0, u"NAME"_s, u"PD_LOCALE_NAMEKEY"_s},
                                {1, u"LISTPRICE"_s, u"PRODUCT_PRICEORDER"_s},
                                {2, u"ARTICLENR"_s, u"PRODUCT_ARTICLENRKEY"_s},
                                {3, u"BARCODE"_s, u"PRODUCT_BARCODEKEY"_s},
                                {4, u"QUANTITY"_s, u"PRODUCT_QUANTITYORDER"_s}};

// Accented words, digraphs, case pairs and signs, which the list orders unlike their bytes.
const QStringList SwitchNames{u"Ábel"_s,  u"alma"_s,  u"álom"_s,   u"Zsák"_s, u"zsák"_s,
                              u"cukor"_s, u"csiga"_s, u"Öntöző"_s, u"olló"_s, u"_jel"_s};
const QStringList SwitchCodes{u"c-2"_s, u"C-1"_s, u"a10"_s, u"A9"_s,  u"Á1"_s, u""_s,
                              u"_x"_s,  u"1 2"_s, u"12"_s,  u"Zs1"_s, u"ő5"_s, u"ö5"_s};

class ProductsPageSwitchTest : public ProductsPageFixture
{
protected:
    // count products with equal names (every 120th repeats), missing prices, stocks, item
    // numbers and barcodes, every seventh discounted, every eleventh of the second sub-type,
    // some without a discount or a sub-type at all, and a few inactive ones.
    void addProducts(int count)
    {
        Statement product = db().prepare(
            u"INSERT INTO PRODUCT (ID, LISTPRICE, QUANTITY, ARTICLENR, BARCODE, DISCOUNT, "
            "PRODUCTSUBTYPE, PRODUCTTYPE, ACTIVEITEM, CURRENCYID, STATUS, WSPRODUCT) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, 1, ?, 0, 0, 0)"_s);
        Statement name = db().prepare(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s);
        for (int i = 0; i < count; ++i) {
            const int id = m_application->DataForm()->GetNewID();
            const auto nullEvery = [i](int every, const QVariant &value) {
                return i % every == 0 ? QVariant() : value;
            };
            product.execute({id, nullEvery(23, double((i * 37) % 40) - 5.5),
                             nullEvery(29, double((i * 13) % 25) - 3),
                             nullEvery(19, SwitchCodes.at(i % SwitchCodes.size())),
                             nullEvery(17, SwitchCodes.at((i * 7) % SwitchCodes.size())),
                             i % 31 == 1 ? QVariant() : QVariant(i % 7 == 0 ? 10.0 : 0.0),
                             i % 13 == 1 ? QVariant() : QVariant(i % 11 == 0 ? 1 : 0),
                             i % 17 == 5 ? 0 : 1});
            name.execute({id, SwitchNames.at(i % SwitchNames.size()) + u" %1"_s.arg(i % 120)});
        }
    }

    // The order box's entry, as the user picks it.
    static void pickOrder(TProductListFrame &frame, int entry)
    {
        frame.ui.CobOrder_ProductList->setCurrentIndex(entry);
        emit frame.ui.CobOrder_ProductList->activated(entry);
    }

    // The active products with their default-language name that pass the condition.
    QList<int> passing(const QString &condition)
    {
        QList<int> ids;
        Cursor rows = db().openCursor(
            u"SELECT P.ID FROM PRODUCT P JOIN PRODUCTDESCRIPTION D ON D.PRODUCTID=P.ID AND "
            "D.LOCALE='hu' WHERE P.ID<>-1 AND P.ACTIVEITEM=1 AND "_s +
            condition);
        while (rows.next())
            ids.append(int(rows.toInt(0)));
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // The plans of the list's statement and of its reverse.
    QStringList plans(DataSet &list)
    {
        const auto *query = dynamic_cast<const QueryProvider *>(list.provider());
        EXPECT_NE(query, nullptr);
        EXPECT_TRUE(query->readsBackward());
        QStringList found;
        for (const QString &sql : {query->commandText(), query->reversedCommandText()})
            found.append(db().prepare(NamedParameters::translate(sql, nullptr)).plan());
        return found;
    }
};

// Every row's ID, from the list's first row to its end.
QList<int> listedIds(DataSet &rows)
{
    QList<int> ids;
    for (rows.first(); !rows.eof(); rows.next())
        ids.append(int(rows.fieldByName(u"ID"_s).asInteger()));
    return ids;
}

// The same rows in the order the list itself gives them (ties by ID).
QList<int> sortedByTheList(DataSet &rows, const QString &field)
{
    rows.setIndexFieldNames(field + u";ID"_s);
    const QList<int> ids = listedIds(rows);
    rows.setIndexFieldNames(QString());
    return ids;
}

QList<int> ascending(QList<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST_F(ProductsPageSwitchTest, EachSwitchListsItsProductsInTheListsOwnOrderInEveryOrder)
{
    TProductListFrame &frame = page();
    switchDepositReturn(true); // the sub-type box is there and counts
    addProducts(260);
    struct Switch
    {
        const char *name;
        int discountEntry, subTypeEntry;
        QString condition;
        QStringList indexes; // marking the rows; empty: tested on each row the walk meets
    };
    const Switch switches[] = {
        {"discounted only", 1, 0, u"P.DISCOUNT>0"_s, {u"PRODUCT_DISCOUNT"_s}},
        {"second sub-type only", 0, 2, u"P.PRODUCTSUBTYPE=1"_s, {u"PRODUCT_SUBTYPE"_s}},
        {"both",
         1,
         2,
         u"P.DISCOUNT>0 AND P.PRODUCTSUBTYPE=1"_s,
         {u"PRODUCT_DISCOUNT"_s, u"PRODUCT_SUBTYPE"_s}},
        {"without discount", 2, 0, u"P.DISCOUNT=0"_s, {}},
        {"first sub-type only", 0, 1, u"(P.PRODUCTSUBTYPE=0 OR P.PRODUCTSUBTYPE IS NULL)"_s, {}},
    };
    for (const Switch &kept : switches) {
        SCOPED_TRACE(kept.name);
        frame.ui.CobDiscountFilter->setCurrentIndex(kept.discountEntry);
        frame.ui.CobSubtypeFilter->setCurrentIndex(kept.subTypeEntry);
        const QList<int> expected = passing(kept.condition);
        ASSERT_FALSE(expected.isEmpty());
        for (const PageOrder &order : PageOrders) {
            SCOPED_TRACE(order.field.toStdString());
            pickOrder(frame, order.entry);
            DataSet &list = *frame.ui.DbgProductList->dataSet();
            if (expected.size() > 120) {
                EXPECT_LT(list.fetchedRecordCount(), expected.size()); // the first rows only
            }
            const QList<int> shown = listedIds(list);
            EXPECT_EQ(ascending(shown), expected);
            EXPECT_EQ(shown, sortedByTheList(list, order.field));

            const QStringList found = plans(list);
            for (const QString &plan : found) {
                if (kept.indexes.isEmpty()) {
                    // Most products pass: the order's walk tests each, marking none first.
                    EXPECT_FALSE(plan.contains(u"PRODUCT_DISCOUNT"_s)) << qPrintable(plan);
                    EXPECT_FALSE(plan.contains(u"PRODUCT_SUBTYPE"_s)) << qPrintable(plan);
                    EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
                    continue;
                }
                for (const QString &index : kept.indexes)
                    EXPECT_TRUE(plan.contains(index)) << qPrintable(plan);
                if (order.entry == 0) {
                    // Few: read by the switch's index and sorted, not by walking every name.
                    EXPECT_TRUE(plan.contains(u"SORT"_s)) << qPrintable(plan);
                    EXPECT_FALSE(plan.contains(u"PD_LOCALE_NAMEKEY"_s)) << qPrintable(plan);
                } else {
                    // The order's walk skips the others without reading them.
                    EXPECT_TRUE(plan.contains(u"PRODUCT ORDER "_s + order.index))
                        << qPrintable(plan);
                    EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
                }
            }
        }
    }
    frame.ui.CobDiscountFilter->setCurrentIndex(0);
    frame.ui.CobSubtypeFilter->setCurrentIndex(0);
}

TEST_F(ProductsPageSwitchTest, TheKeptSubTypeChoiceCountsOnlyWhileTheDepositSchemeIsOn)
{
    TProductListFrame &frame = page();
    const auto addProduct = [this](const QString &name, const QVariant &subType) {
        const int id = m_application->DataForm()->GetNewID();
        db().execute(u"INSERT INTO PRODUCT (ID, LISTPRICE, PRODUCTSUBTYPE, PRODUCTTYPE, "
                     "ACTIVEITEM, CURRENCYID, DISCOUNT, STATUS, WSPRODUCT) VALUES "
                     "(?, 100, ?, 1, 1, 0, 0, 0, 0)"_s,
                     {id, subType});
        db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES "
                     "(?, 'hu', ?)"_s,
                     {id, name});
    };
    addProduct(u"Ásványvíz"_s, 1); // the second sub-type
    addProduct(u"Kenyér"_s, 0);
    addProduct(u"Tej"_s, QVariant()); // none: listed with the first
    frame.RefreshList();
    const auto listed = [&frame] {
        QStringList names;
        DataSet &rows = *frame.ui.DbgProductList->dataSet();
        for (rows.first(); !rows.eof(); rows.next())
            names.append(rows.fieldByName(u"NAME"_s).asString());
        names.sort();
        return names;
    };
    const QStringList all{u"Kenyér"_s, u"Tej"_s, u"Ásványvíz"_s}; // sorted as QStringList sorts
    const QStringList first{u"Kenyér"_s, u"Tej"_s};
    const QStringList second{u"Ásványvíz"_s};
    struct Case
    {
        const char *name;
        bool scheme;
        int pick; // the sub-type box's entry the user picks; -1: none
        int kept;
        QStringList shown;
    };
    const Case cases[] = {
        {"on, the first sub-type picked", true, 1, 1, first},
        {"off: the box hidden, every product listed", false, -1, 1, all},
        {"on again: the first sub-type back", true, -1, 1, first},
        {"on, the second sub-type picked", true, 2, 2, second},
        {"off again", false, -1, 2, all},
        {"on again: the second sub-type back", true, -1, 2, second},
    };
    for (const Case &step : cases) {
        SCOPED_TRACE(step.name);
        switchDepositReturn(step.scheme);
        if (step.pick >= 0)
            frame.ui.CobSubtypeFilter->setCurrentIndex(step.pick);
        EXPECT_EQ(frame.ui.CobSubtypeFilter->isVisibleTo(&frame), step.scheme);
        EXPECT_EQ(frame.ui.CobSubtypeFilter->currentIndex(), step.kept);
        EXPECT_EQ(m_application->MainForm()->config()->GetProductListSubTypeFilter(), step.kept);
        EXPECT_EQ(listed(), step.shown); // read again at the switch
        frame.ui.BuProductListRefresh->click();
        EXPECT_EQ(listed(), step.shown);
    }
}

TEST_F(ProductsPageSwitchTest, ManyDiscountedProductsAreMetByTheWalkOfTheNames)
{
    TProductListFrame &frame = page();
    addProducts(40);
    // More discounted products than the name order reads apart and sorts (2,000).
    db().execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE ID INTEGER; BEGIN "
                 "WHILE (I < 3100) DO BEGIN ID = GEN_ID(IDGEN, 1); "
                 "INSERT INTO PRODUCT (ID, LISTPRICE, PRODUCTTYPE, ACTIVEITEM, CURRENCYID, "
                 "DISCOUNT, STATUS, WSPRODUCT) VALUES (:ID, 10, 1, 1, 0, 5, 0, 0); "
                 "INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES "
                 "(:ID, 'hu', 'Akciós ' || MOD(:I * 7919, 3100)); I = I + 1; END END"_s);
    pickOrder(frame, 0);
    frame.ui.CobDiscountFilter->setCurrentIndex(1);
    DataSet &list = *frame.ui.DbgProductList->dataSet();
    EXPECT_LT(list.fetchedRecordCount(), 1000);
    for (const QString &plan : plans(list)) {
        EXPECT_TRUE(plan.contains(u"PRODUCTDESCRIPTION ORDER PD_LOCALE_NAMEKEY"_s))
            << qPrintable(plan);
        EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
    }
    const QList<int> shown = listedIds(list);
    EXPECT_EQ(ascending(shown), passing(u"P.DISCOUNT>0"_s));
    EXPECT_EQ(shown, sortedByTheList(list, u"NAME"_s));
    frame.ui.CobDiscountFilter->setCurrentIndex(0);
}

TEST_F(ProductsPageSwitchTest, ARefreshReturnsToTheCurrentProductFarDownInEveryOrder)
{
    TProductListFrame &frame = page();
    addProducts(700); // the list reads 100 rows at a time
    for (const PageOrder &order : PageOrders) {
        SCOPED_TRACE(order.field.toStdString());
        pickOrder(frame, order.entry);
        DataSet &list = *frame.ui.DbgProductList->dataSet();
        // The order's values of the rows (equal names have no order among themselves, so the
        // neighbours are compared by them).
        const auto orderValues = [&list, &order] {
            QStringList values;
            for (list.first(); !list.eof(); list.next())
                values.append(list.fieldByName(order.field).asString());
            return values;
        };
        const QList<int> all = listedIds(list);
        const QStringList values = orderValues();
        ASSERT_GT(all.size(), 600);
        // In the middle, and near the end (reached from the list's end).
        for (const bool nearTheEnd : {false, true}) {
            SCOPED_TRACE(nearTheEnd);
            pickOrder(frame, order.entry); // reopened at its first row
            if (nearTheEnd) {
                list.last();
                list.prior();
                list.prior();
            } else {
                ASSERT_TRUE(list.locate(u"ID"_s, all.at(all.size() / 2)));
            }
            const int current = int(list.fieldByName(u"ID"_s).asInteger());
            const qsizetype place = all.indexOf(current);
            ASSERT_GT(place, all.size() / 3);

            frame.ui.BuProductListRefresh->click();
            EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), current);
            EXPECT_LT(list.fetchedRecordCount(), place); // not read on up to it
            // Its neighbours are those of the whole list, read as the cursor moves to them.
            list.prior();
            EXPECT_EQ(list.fieldByName(order.field).asString(), values.at(place - 1));
            list.next();
            list.next();
            EXPECT_EQ(list.fieldByName(order.field).asString(), values.at(place + 1));
            EXPECT_EQ(orderValues(), values);
            EXPECT_EQ(ascending(listedIds(list)), ascending(all));
        }

        // A filter that keeps the product: the list opens at it.
        const int kept = all.at(all.size() / 2);
        ASSERT_TRUE(list.locate(u"ID"_s, kept));
        frame.ui.ChbActiveFilter->setChecked(true); // the inactive ones shown too
        EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), kept);
        EXPECT_LT(list.fetchedRecordCount(), all.size() / 2);
        frame.ui.ChbActiveFilter->setChecked(false);
        EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), kept);

        // One the filter drops: the list stands on its first row, its first rows read.
        const int dropped = all.at(all.size() - 4);
        ASSERT_TRUE(list.locate(u"ID"_s, dropped));
        db().execute(u"UPDATE PRODUCT SET PRODUCTTYPE=2 WHERE ID=?"_s, {dropped});
        frame.ui.CobProductTypeFilter->setCurrentIndex(1); // goods only
        EXPECT_EQ(list.recNo(), 1);
        EXPECT_NE(list.fieldByName(u"ID"_s).asInteger(), dropped);
        EXPECT_LT(list.fetchedRecordCount(), all.size() - 1);
        frame.ui.CobProductTypeFilter->setCurrentIndex(0);
        db().execute(u"UPDATE PRODUCT SET PRODUCTTYPE=1 WHERE ID=?"_s, {dropped});

        // The webshop's list of the products not sold there (with their manufacturers).
        m_application->WebshopEnabled = true;
        frame.ui.CobWebshopFilter->setCurrentIndex(2);
        ASSERT_TRUE(list.locate(u"ID"_s, kept));
        frame.ui.BuProductListRefresh->click();
        EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), kept);
        EXPECT_LT(list.fetchedRecordCount(), all.size() / 2);
        frame.ui.CobWebshopFilter->setCurrentIndex(0);
        m_application->WebshopEnabled = false;
    }
    pickOrder(frame, 0);
}
