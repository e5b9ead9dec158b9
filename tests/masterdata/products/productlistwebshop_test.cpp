// The products page's webshop marks on a new installation's database.

#include "productstesting.h"

#include "masterdata/products/productlistactions.h"
#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

namespace {

// Checks which products may be assigned to the webshop, which are refused and why, and what
// removal leaves in the database. SetUp creates one tax and one currency that are in the webshop,
// one of each that is not, and a category. The tests combine these through product(), run the
// action and compare the six columns that marks() reads. Because the columns start from known
// values, both a missing change and an unwanted one show up.
class ProductWebshopMarksTest : public WebshopTest
{
protected:
    void SetUp() override
    {
        WebshopTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so without this test the code
        // below would go on with a database that may not be ready.
        if (HasFatalFailure())
            return;
        m_webTax = data().GetNewID();
        db().execute(u"INSERT INTO TAX (ID, TAXVALUE, INWEBSHOP, WEBID, NAME) "
                     "VALUES (?, 27, 1, 3, 'W27')"_s, {m_webTax});
        m_localTax = data().GetNewID();
        db().execute(u"INSERT INTO TAX (ID, TAXVALUE, INWEBSHOP, WEBID, NAME) "
                     "VALUES (?, 5, 0, 0, 'L5')"_s, {m_localTax});
        m_webCurrency = addCurrency(u"EUR"_s, 400);
        // The currency is created first and then let into the webshop; the other one gets no such
        // update and serves as the refused case.
        db().execute(u"UPDATE CURRENCY SET INWEBSHOP=1 WHERE ID=?"_s, {m_webCurrency});
        m_localCurrency = addCurrency(u"USD"_s, 350);
        m_category = addCategory(u"Szerszám"_s, 0);
    }
    Connection &db() { return data().DataBase; }
    ProductListActions actions()
    {
        return ProductListActions(data(), ws(), m_dialogs, [] { return true; },
                                  [](const QString &key) { return key; });
    }
    // A product with the given tax, currency and category (0: none), in or out of the webshop.
    int product(const QString &name, int taxId, int currencyId, bool category,
                int wsProduct = 0, int status = 0)
    {
        // addProduct sets the price and the webshop state. The update then sets the tax, clears
        // both picture marks and gives WEBID the value 77, so that an overwritten web id is easy
        // to see.
        const int id = addProduct(name, 100, currencyId, status, wsProduct);
        db().execute(u"UPDATE PRODUCT SET TAXID=?, IMAGESTATUS=0, BIGIMAGESTATUS=0, WEBID=77 "
                     "WHERE ID=?"_s, {taxId, id});
        if (category)
            db().execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID, STATUS) "
                         "VALUES (?, ?, ?, 0)"_s, {data().GetNewID(), id, m_category});
        return id;
    }
    // The values come in the order of the SELECT: status, small picture, big picture, web id,
    // webshop product, delete mark. The expected lists in the tests rely on that order.
    QList<int> marks(int id)
    {
        Cursor row = db().openCursor(u"SELECT STATUS, IMAGESTATUS, BIGIMAGESTATUS, WEBID, "
                                     "WSPRODUCT, ISDELETE FROM PRODUCT WHERE ID=?"_s, {id});
        EXPECT_TRUE(row.next());
        QList<int> values;
        for (int column = 0; column < 6; ++column)
            values.append(int(row.toInt(column)));
        return values;
    }

    int m_webTax = 0, m_localTax = 0, m_webCurrency = 0, m_localCurrency = 0, m_category = 0;
};

TEST_F(ProductWebshopMarksTest, OnlyReadyProductsGoToTheWebshopTheOthersAreListedWithEveryReason)
{
    // Each product covers one outcome: nothing missing, everything missing, only the category
    // missing, only the currency wrong.
    const int ready = product(u"Kalapács"_s, m_webTax, m_webCurrency, true);
    const int bare = product(u"Fogó"_s, m_localTax, m_localCurrency, false);
    const int noCategory = product(u"Reszelő"_s, m_webTax, m_webCurrency, false);
    const int wrongCurrency = product(u"Véső"_s, m_webTax, m_localCurrency, true);
    // Already a webshop product (changed, waiting for upload): left as it is.
    const int already = product(u"Fűrész"_s, m_localTax, m_localCurrency, false, 1, 1);

    // Reset here so that only the steps of the action itself are counted.
    m_dialogs.progressSteps = 0;
    const QStringList refused =
        actions().assignToWebshop({ready, bare, noCategory, wrongCurrency, already});
    EXPECT_EQ(m_dialogs.progressSteps, 5); // the page's progress moves on every product

    // The list keeps the order in which the ids were passed. A product with several faults gets
    // one line with all its reasons, in the order category, tax, currency.
    EXPECT_EQ(refused,
              (QStringList{u"[Fogó]  ->  MissingCategoryInformation ... NotWebshopTaxInformation"
                           " ... NotWebshopCurrencyInformation"_s,
                           u"[Reszelő]  ->  MissingCategoryInformation"_s,
                           u"[Véső]  ->  NotWebshopCurrencyInformation"_s}));
    // New in the webshop, both pictures to upload, a temporary web id of its own.
    EXPECT_EQ(marks(ready), (QList<int>{2, 1, 1, -ready, 1, 0}));
    // A refused product keeps all six values, including the 77 in WEBID.
    for (int untouched : {bare, noCategory, wrongCurrency})
        EXPECT_EQ(marks(untouched), (QList<int>{0, 0, 0, 77, 0, 0})) << untouched;
    // This one has no category and neither tax nor currency in the webshop, yet it is not listed
    // as refused, since being a webshop product already comes before the checks.
    EXPECT_EQ(marks(already), (QList<int>{1, 0, 0, 77, 1, 0}));
}

TEST_F(ProductWebshopMarksTest, RemovalMarksOnlyWebshopProductsAndKeepsThemLocally)
{
    const int inShop = product(u"Kalapács"_s, m_webTax, m_webCurrency, true, 1, 0);
    // Set beforehand so that the 0 expected at the end shows that removal resets it.
    db().execute(u"UPDATE PRODUCT SET ISDELETE=1 WHERE ID=?"_s, {inShop});
    const int local = product(u"Fogó"_s, m_webTax, m_webCurrency, true);

    m_dialogs.progressSteps = 0;
    // Only the webshop product is counted, while the progress moves for both.
    EXPECT_EQ(actions().removeFromWebshop({inShop, local}), 1);
    EXPECT_EQ(m_dialogs.progressSteps, 2);

    // The three status columns become 4. WEBID and WSPRODUCT stay, so the product is still known
    // as a webshop product after being marked.
    EXPECT_EQ(marks(inShop), (QList<int>{4, 4, 4, 77, 1, 0}));
    EXPECT_EQ(marks(local), (QList<int>{0, 0, 0, 77, 0, 0}));
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=?"_s, {inShop}).toInt(), 1);
}

} // namespace
