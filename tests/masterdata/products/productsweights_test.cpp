// The products page over a catalogue whose indexes' statistics were computed, as an upgrade or a
// restore leaves them: the engine then weighs a walk of every product dearer than one sort, so
// each order's statement names the walk it needs. Every order the page offers walks its index
// from either end, without a sort of every product before the first row, and gives the rows the
// list itself gives, in its order.

#include "tests/masterdata/products/productspagetesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/db/indexstatistics.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "webshop/wsdataform.h"

#include <QComboBox>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int WeighedProducts = 3000;

class ProductsPageWeightsTest : public ProductsPageFixture
{
protected:
    // Products with accented and case-paired names, ties and missing values in every other
    // order's column, a few inactive ones.
    void addProducts()
    {
        db().execute(
            u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE ID INTEGER; BEGIN "
            "WHILE (I < %1) DO BEGIN ID = GEN_ID(IDGEN, 1); "
            "INSERT INTO PRODUCT (ID, LISTPRICE, QUANTITY, ARTICLENR, BARCODE, PRODUCTTYPE, "
            "ACTIVEITEM, CURRENCYID, DISCOUNT, STATUS, WSPRODUCT) VALUES (:ID, "
            "IIF(MOD(:I, 23) = 0, NULL, MOD(:I * 37, 400) - 5.5), "
            "IIF(MOD(:I, 29) = 0, NULL, MOD(:I * 13, 250) - 3), "
            "IIF(MOD(:I, 19) = 0, NULL, IIF(MOD(:I, 2) = 0, 'c-', 'C-') || MOD(:I, 700)), "
            "IIF(MOD(:I, 4) = 0, NULL, '599' || MOD(:I * 7919, 1999)), 1, "
            "IIF(MOD(:I, 41) = 5, 0, 1), 0, 0, 0, 0); "
            "INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (:ID, 'hu', "
            "DECODE(MOD(:I, 6), 0, 'Ábel', 1, 'alma', 2, 'Zsák', 3, 'csiga', 4, 'Öntöző', "
            "'olló') || ' ' || MOD(:I * 7919, %1) || ' ' || :I); "
            "I = I + 1; END END"_s.arg(WeighedProducts));
    }

    // The order box's entry, as the user picks it.
    static void pickOrder(TProductListFrame &frame, int entry)
    {
        frame.ui.CobOrder_ProductList->setCurrentIndex(entry);
        emit frame.ui.CobOrder_ProductList->activated(entry);
    }
};

// Every row's ID, from the list's first row to its end.
QList<int> idsFromFirstToLast(DataSet &rows)
{
    QList<int> ids;
    for (rows.first(); !rows.eof(); rows.next())
        ids.append(int(rows.fieldByName(u"ID"_s).asInteger()));
    return ids;
}

} // namespace

TEST_F(ProductsPageWeightsTest, EveryOrderWalksItsIndexOverACatalogueWithStatistics)
{
    TProductListFrame &frame = page();
    addProducts();
    frame.RefreshList(); // the names' keys written
    RecomputeIndexStatistics(db());
    const struct
    {
        int entry;
        QString field, walk;
    } orders[] = {{0, u"NAME"_s, u"PRODUCTDESCRIPTION ORDER PD_LOCALE_NAMEKEY"_s},
                  {1, u"LISTPRICE"_s, u"PRODUCT ORDER PRODUCT_PRICEORDER"_s},
                  {2, u"ARTICLENR"_s, u"PRODUCT ORDER PRODUCT_ARTICLENRKEY"_s},
                  {3, u"BARCODE"_s, u"PRODUCT ORDER PRODUCT_BARCODEKEY"_s},
                  {4, u"QUANTITY"_s, u"PRODUCT ORDER PRODUCT_QUANTITYORDER"_s}};
    const int active = db().scalar(u"SELECT COUNT(*) FROM PRODUCT WHERE ACTIVEITEM=1 AND "
                                   "ID<>-1"_s)
                           .toInt();
    for (const auto &order : orders) {
        SCOPED_TRACE(order.field.toStdString());
        pickOrder(frame, order.entry);
        DataSet &list = *frame.ui.DbgProductList->dataSet();
        EXPECT_LT(list.fetchedRecordCount(), 1000); // the first rows only

        const auto *query = dynamic_cast<const QueryProvider *>(list.provider());
        ASSERT_NE(query, nullptr);
        ASSERT_TRUE(query->readsBackward());
        for (const QString &sql : {query->commandText(), query->reversedCommandText()}) {
            const QString plan = db().prepare(NamedParameters::translate(sql, nullptr)).plan();
            const QString walk = order.walk + (sql == query->commandText() ? u","_s : u"_DESC,"_s);
            EXPECT_TRUE(plan.contains(walk)) << qPrintable(plan);
            EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
        }

        // Read from the other end, then every row: the rows the list itself orders the same.
        list.last();
        const int lastId = int(list.fieldByName(u"ID"_s).asInteger());
        EXPECT_TRUE(list.rowsWaitBefore());
        const QList<int> shown = idsFromFirstToLast(list);
        ASSERT_EQ(shown.size(), active);
        EXPECT_EQ(shown.last(), lastId);
        list.setIndexFieldNames(order.field + u";ID"_s);
        const QList<int> sortedByTheList = idsFromFirstToLast(list);
        list.setIndexFieldNames(QString());
        EXPECT_EQ(shown, sortedByTheList);
    }
    pickOrder(frame, 0);
}
