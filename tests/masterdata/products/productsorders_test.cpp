// The products page's orders other than the name (unit price, item number, barcode, stock) come
// from the engine in the list's own order, walking an index from either end, and only the first
// rows are read; a filter change leaves the document editors' pick list as it is, while a
// changed product reaches the pick list when it is next used.

#include "tests/masterdata/products/productspagetesting.h"
#include "tests/support/opencounter.h"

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

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ProductsPageOrderTest : public ProductsPageFixture
{
protected:
    // A product with its default-language name; a null variant leaves the column null.
    int addProduct(const QString &name, const QVariant &price, const QVariant &quantity,
                   const QVariant &articleNr, const QVariant &barcode)
    {
        const int id = m_application->DataForm()->GetNewID();
        db().execute(u"INSERT INTO PRODUCT (ID, LISTPRICE, QUANTITY, ARTICLENR, BARCODE, "
                     "PRODUCTTYPE, ACTIVEITEM, CURRENCYID, DISCOUNT, STATUS, WSPRODUCT) VALUES "
                     "(?, ?, ?, ?, ?, 1, 1, 0, 0, 0, 0)"_s,
                     {id, price, quantity, articleNr, barcode});
        db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES "
                     "(?, 'hu', ?)"_s,
                     {id, name});
        return id;
    }
};

// Every row's ID, reading the list from its first row to its end.
QList<int> shownIds(DataSet &rows)
{
    QList<int> ids;
    for (rows.first(); !rows.eof(); rows.next())
        ids.append(int(rows.fieldByName(u"ID"_s).asInteger()));
    return ids;
}

// Texts the list orders by the Hungarian collation (case last, accents between equal words,
// blanks and signs before digits, digits before letters), unlike their bytes.
const QStringList Codes{u"c-2"_s, u"C-1"_s, u"c-1"_s, u"a10"_s, u"A9"_s, u"Á1"_s,
                        u"á1"_s,  u""_s,    u"_x"_s,  u"1 2"_s, u"12"_s, u"9"_s,
                        u"Zs1"_s, u"zs1"_s, u"z9"_s,  u"ő5"_s,  u"o5"_s, u"ö5"_s};

} // namespace

TEST_F(ProductsPageOrderTest, EachOrderComesFromAnIndexInTheListsOwnOrderReadingTheFirstRowsOnly)
{
    TProductListFrame &frame = page();
    constexpr int Products = 160; // more rows than the list reads at first
    for (int i = 0; i < Products; ++i) {
        // Ties in every column, a missing value in every column, negative numbers.
        const QVariant price = i % 23 == 0 ? QVariant() : QVariant(double((i * 37) % 40) - 5.5);
        const QVariant quantity = i % 29 == 0 ? QVariant() : QVariant(double((i * 13) % 25) - 3);
        const QVariant code = i % 19 == 0 ? QVariant() : QVariant(Codes.at(i % Codes.size()));
        const QVariant barcode =
            i % 17 == 0 ? QVariant() : QVariant(Codes.at((i * 7) % Codes.size()));
        addProduct(u"Termék %1"_s.arg(i), price, quantity, code, barcode);
    }
    struct Order
    {
        QString field;
        QString index;
    };
    const Order orders[] = {{u"LISTPRICE"_s, u"PRODUCT_PRICEORDER"_s},
                            {u"ARTICLENR"_s, u"PRODUCT_ARTICLENRKEY"_s},
                            {u"BARCODE"_s, u"PRODUCT_BARCODEKEY"_s},
                            {u"QUANTITY"_s, u"PRODUCT_QUANTITYORDER"_s}};
    for (const Order &order : orders) {
        SCOPED_TRACE(order.field.toStdString());
        // As the order combo does: the list reopened at its first row.
        ws().ProductListOrderField = order.field;
        ws().RefilterProductList(false);
        DataSet &list = ws().FilteredProductQ();
        EXPECT_LT(list.fetchedRecordCount(), Products);
        EXPECT_TRUE(list.canFetchMore());
        list.last(); // read from the other end
        const int lastId = int(list.fieldByName(u"ID"_s).asInteger());
        EXPECT_TRUE(list.rowsWaitBefore());
        const QList<int> shown = shownIds(list);
        ASSERT_EQ(shown.size(), Products);
        EXPECT_EQ(shown.last(), lastId);

        // The order the list itself gives the same rows, ties by ID.
        list.setIndexFieldNames(order.field + u";ID"_s);
        const QList<int> sortedByTheList = shownIds(list);
        list.setIndexFieldNames(QString());
        EXPECT_EQ(shown, sortedByTheList);

        const auto *query = dynamic_cast<const QueryProvider *>(list.provider());
        ASSERT_NE(query, nullptr);
        EXPECT_TRUE(query->readsBackward());
        // The statement, and the same in the opposite order (as the list's Last reads it).
        const QString forward = query->commandText();
        const qsizetype orderBy = forward.lastIndexOf(u" ORDER BY "_s);
        ASSERT_GT(orderBy, 0);
        QStringList terms = forward.mid(orderBy + 10).chopped(1).split(u", "_s);
        for (QString &term : terms)
            term += u" DESC"_s;
        const QString backward = forward.left(orderBy) + u" ORDER BY "_s + terms.join(u", "_s);
        for (const QString &sql : {forward, backward}) {
            const QString plan = db().prepare(NamedParameters::translate(sql, nullptr)).plan();
            const QString walked = order.index + (sql == forward ? u""_s : u"_DESC"_s);
            EXPECT_TRUE(plan.contains(u"PRODUCT ORDER "_s + walked + u','))
                << qPrintable(plan);
            EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
        }
    }

    // A filter change keeps the current product when it is still listed; one it no longer
    // lists is not sought among all the rows.
    ws().ProductListOrderField = u"LISTPRICE"_s;
    ws().RefilterProductList(false);
    DataSet &prices = ws().FilteredProductQ();
    prices.last();
    const int service = int(prices.fieldByName(u"ID"_s).asInteger());
    db().execute(u"UPDATE PRODUCT SET PRODUCTTYPE=2 WHERE ID=?"_s, {service});
    frame.ui.CobProductTypeFilter->setCurrentIndex(1); // goods only
    EXPECT_NE(prices.fieldByName(u"ID"_s).asInteger(), service);
    EXPECT_EQ(prices.recNo(), 1);
    EXPECT_LT(prices.fetchedRecordCount(), Products - 1);
    prices.next();
    prices.next();
    const qint64 kept = prices.fieldByName(u"ID"_s).asInteger();
    frame.ui.CobProductTypeFilter->setCurrentIndex(0);
    EXPECT_EQ(prices.fieldByName(u"ID"_s).asInteger(), kept);

    // A changed item number loses its key in the database; the next opening writes it, and the
    // product moves to its new place.
    const int moved = int(
        db().scalar(u"SELECT FIRST 1 ID FROM PRODUCT WHERE ARTICLENR='c-2' ORDER BY ID"_s).toInt());
    db().execute(u"UPDATE PRODUCT SET ARTICLENR='A10' WHERE ID=?"_s, {moved});
    EXPECT_TRUE(
        db().scalar(u"SELECT ARTICLENRKEY FROM PRODUCT WHERE ID=?"_s, {moved}).isNull());
    ws().ProductListOrderField = u"ARTICLENR"_s;
    frame.RefreshList();
    DataSet &list = *frame.ui.DbgProductList->dataSet();
    const QList<int> shown = shownIds(list);
    list.setIndexFieldNames(u"ARTICLENR;ID"_s);
    EXPECT_EQ(shown, shownIds(list));
    list.setIndexFieldNames(QString());
    EXPECT_EQ(db().scalar(u"SELECT ARTICLENRKEY FROM PRODUCT WHERE ID=?"_s, {moved}).toByteArray(),
              TWSDataForm::productValueKey(u"A10"_s));
    ws().ProductListOrderField = QString();
}

TEST_F(ProductsPageOrderTest, AFilterChangeLeavesThePickListWhileAChangedProductReachesIt)
{
    TProductListFrame &frame = page();
    const int hammer = addProduct(u"Kalapács"_s, 1500.0, 3.0, u"K-1"_s, QVariant());
    const int saw = addProduct(u"Fűrész"_s, 2500.0, 1.0, u"F-1"_s, QVariant());
    addProduct(u"Szerelés"_s, 8000.0, 0.0, u"S-1"_s, QVariant());
    frame.RefreshList();
    ws().RefreshProductListQ(1, 0, false); // an editor's pick list, in name order
    DataSet &pickList = ws().ProductPickList();
    ASSERT_TRUE(pickList.isActive());
    ASSERT_TRUE(pickList.locate(u"ID"_s, saw));
    const OpenCounter reads(pickList);

    // Filters and the order of the page: the pick list is not read again, now or when used.
    frame.ui.CobProductTypeFilter->setCurrentIndex(1);
    frame.ui.ChbActiveFilter->setChecked(true);
    frame.ui.CobDiscountFilter->setCurrentIndex(2);
    ws().ProductListOrderField = u"LISTPRICE"_s;
    frame.ui.CobProductTypeFilter->setCurrentIndex(0);
    EXPECT_EQ(&ws().ProductPickList(), &pickList);
    EXPECT_EQ(reads.opens(), 0);
    EXPECT_EQ(pickList.fieldByName(u"ID"_s).asInteger(), saw);

    // A product changed on the page: the pick list shows it when next used, on the same row.
    db().execute(u"UPDATE PRODUCTDESCRIPTION SET NAME='Fűrészlap' WHERE PRODUCTID=?"_s, {saw});
    db().execute(u"UPDATE PRODUCT SET LISTPRICE=2700 WHERE ID=?"_s, {saw});
    frame.RefreshList();
    EXPECT_EQ(reads.opens(), 0); // not at once
    DataSet &used = ws().ProductPickList();
    EXPECT_EQ(reads.opens(), 1);
    EXPECT_EQ(used.fieldByName(u"ID"_s).asInteger(), saw);
    EXPECT_EQ(used.fieldByName(u"NAME"_s).asString(), u"Fűrészlap"_s);
    EXPECT_DOUBLE_EQ(used.fieldByName(u"LISTPRICE"_s).asFloat(), 2700);
    ws().ProductPickList();
    EXPECT_EQ(reads.opens(), 1); // read once per change
    EXPECT_TRUE(used.locate(u"ID"_s, hammer));
    ws().ProductListOrderField = QString();
}
