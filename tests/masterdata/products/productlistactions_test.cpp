// The products page's actions and the batch price change on a new installation's database.

#include "productstesting.h"

#include "masterdata/products/productlistactions.h"
#include "masterdata/products/productpricebatch.h"
#include "printing/labels/ean13codes.h"
#include "foundation/db/connection.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// Runs the products page's actions and the batch price change against the database of the
// WebshopTest fixture, then reads the rows back with SQL, so both the returned result and the
// stored state are checked. Answers to questions are put into m_dialogs before the action that
// asks. The fixture for price changes builds on this one and adds a reader for the list price.
// Most cases also create a second product that must stay as it was, which shows that an action
// touches its own product only.
class ProductListActionsTest : public WebshopTest
{
protected:
    // The webshop flag is copied into the callback, so it stays valid after this method returns.
    // The text callback hands back the key itself, which lets tests compare keys instead of
    // translated texts. The barcode callbacks capture the fixture, so the returned object must not
    // outlive the test.
    ProductListActions actions(bool webshop = false)
    {
        ProductListActions made(data(), ws(), m_dialogs, [webshop] { return webshop; },
                                [](const QString &key) { return key; });
        // The codes of the business's prefix 599 1234567, as the main window gives them.
        made.setBarcodeSource({[this](int count) {
                                   // A new generator is made for each request, so nothing but the
                                   // database carries over from one request to the next.
                                   return Ean13Generator(data().DataBase, {10, 599, 1234567, 0})
                                       .freeCodes(count);
                               },
                               {},
                               [this] {
                                   const auto result =
                                       Ean13Generator(data().DataBase, {10, 599, 1234567, 0})
                                           .generateForAllProducts();
                                   return std::pair<int, QString>{result.written, QString()};
                               }});
        return made;
    }
    // Serves counts and single integer columns alike. A NULL column also reads as 0, because toInt
    // gives 0 for a null value.
    int rows(const QString &sql, const QVariantList &params = {})
    {
        return value(sql, params).toInt();
    }
    // Both rows point to the product by its id alone. The sync row needs an id of its own from
    // GetNewID, the fee row has none.
    void addFeeAndSyncRows(int productId)
    {
        data().DataBase.execute(
            u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (?, 7, 1)"_s,
            {productId});
        data().DataBase.execute(u"INSERT INTO CIKKSYNC (ID, CIKKID, FOREIGNKEY, ISLOCAL) VALUES "
                                "(?, ?, 55, 0)"_s,
                                {data().GetNewID(), productId});
    }
};

TEST_F(ProductListActionsTest, DeletingAProductTakesItsFeeAndSyncRowsWithIt)
{
    const int id = addProduct(u"Csavar"_s, 10);
    const int other = addProduct(u"Anya"_s, 10);
    addFeeAndSyncRows(id);
    // The second product gets the same rows, so a delete that forgot its product condition would
    // show in the counts at the end.
    addFeeAndSyncRows(other);
    // The answer has to be in place before deleteProduct asks its question.
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_EQ(actions().deleteProduct(id, false), ProductListActions::DeleteResult::Deleted);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=?"_s, {id}), 0);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {id}), 0);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM PRODUCT_ENVFEE WHERE PRODUCTID=?"_s, {id}), 0);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM CIKKSYNC WHERE CIKKID=?"_s, {id}), 0);
    // The other product keeps its rows.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM PRODUCT_ENVFEE WHERE PRODUCTID=?"_s, {other}), 1);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM CIKKSYNC WHERE CIKKID=?"_s, {other}), 1);
}

TEST_F(ProductListActionsTest, NoToTheQuestionKeepsTheProduct)
{
    const int id = addProduct(u"Csavar"_s, 10);
    m_dialogs.confirmationAnswers = {crNo};
    // A No is reported as Kept, distinct from the results for deactivated or inactive products.
    EXPECT_EQ(actions().deleteProduct(id, false), ProductListActions::DeleteResult::Kept);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=?"_s, {id}), 1);
}

TEST_F(ProductListActionsTest, AProductOnADocumentIsOnlyDeactivatedInBatchModeToo)
{
    const int onInvoice = addProduct(u"Számlás"_s, 10);
    addInvoice(0, onInvoice);
    const int onDraft = addProduct(u"Szállítólevél-tervezet"_s, 10);
    // A row in SZLEVT_TMP is enough to count as use on a document; it needs no invoice behind it,
    // as SZAMLAAZO 0 shows.
    data().DataBase.execute(u"INSERT INTO SZLEVT_TMP (ID, SZAMLAAZO, CIKKAZO) VALUES (?, 0, ?)"_s,
                            {data().GetNewID(), onDraft});
    for (int id : {onInvoice, onDraft}) {
        // The Yes is set again in each pass, so both calls have an answer waiting.
        m_dialogs.confirmationAnswers = {crYes};
        EXPECT_EQ(actions().deleteProduct(id, true),
                  ProductListActions::DeleteResult::Deactivated);
        // The row is still there with ACTIVEITEM 0, so documents that refer to the product keep
        // their target.
        EXPECT_EQ(rows(u"SELECT ACTIVEITEM FROM PRODUCT WHERE ID=?"_s, {id}), 0);
    }
    // Already inactive: told so, and nothing is deleted.
    const qsizetype before = m_dialogs.shown.size();
    EXPECT_EQ(actions().deleteProduct(onInvoice, false),
              ProductListActions::DeleteResult::AlreadyInactive);
    // A fatal check, because last() on an empty list is not allowed.
    ASSERT_EQ(m_dialogs.shown.size(), before + 1);
    EXPECT_EQ(m_dialogs.shown.last().kind, u"Information"_s);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=?"_s, {onInvoice}), 1);
}

TEST_F(ProductListActionsTest, WebshopProductsAreMarkedForRemovalAndTheMarkTakenBack)
{
    // The product starts as a webshop product with STATUS 0. The first call sets 4, the second
    // sets 1 and not the original 0, so taking the mark back leaves the product marked as changed.
    // The same call thus works as a switch that depends on the stored status.
    const int sent = addProduct(u"Feltöltött"_s, 10, 0, 0, 1);
    auto page = actions(true);
    EXPECT_EQ(page.deleteProduct(sent, false),
              ProductListActions::DeleteResult::MarkedForRemoval);
    EXPECT_EQ(rows(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {sent}), 4);
    EXPECT_EQ(page.deleteProduct(sent, false), ProductListActions::DeleteResult::MarkTakenBack);
    EXPECT_EQ(rows(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {sent}), 1);
    EXPECT_EQ(rows(u"SELECT ISDELETE FROM PRODUCT WHERE ID=?"_s, {sent}), 0);
}

TEST_F(ProductListActionsTest, GeneratingABarcodeReplacesTheOldOneOnlyWhenTheUserSaysSo)
{
    const int id = addProduct(u"Kód"_s, 10);
    // The old code is written directly with SQL. It does not start with the generator's prefix, so
    // a new code cannot be mistaken for it.
    data().DataBase.execute(u"UPDATE PRODUCT SET BARCODE='5990000000001' WHERE ID=?"_s, {id});
    m_dialogs.confirmationAnswers = {crNo};
    // After a No the method returns false and the stored code has to be the old one.
    EXPECT_FALSE(actions().generateBarcode(id));
    EXPECT_EQ(value(u"SELECT BARCODE FROM PRODUCT WHERE ID=?"_s, {id}).toString(),
              u"5990000000001"_s);
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_TRUE(actions().generateBarcode(id));
    const QString code = value(u"SELECT BARCODE FROM PRODUCT WHERE ID=?"_s, {id}).toString();
    EXPECT_NE(code, u"5990000000001"_s);
    // The prefix 599 and 1234567 take ten of the thirteen digits. That leaves two for counting and
    // the last one for the check digit.
    EXPECT_TRUE(code.startsWith(u"5991234567"_s)) << code.toStdString();
    EXPECT_EQ(code.size(), 13);
}

TEST_F(ProductListActionsTest, SelectedAndAllProductsGetCodesOnlyWhereTheyHaveNone)
{
    const int with = addProduct(u"Van"_s, 10);
    const int without = addProduct(u"Nincs"_s, 10);
    const int third = addProduct(u"Harmadik"_s, 10);
    data().DataBase.execute(u"UPDATE PRODUCT SET BARCODE='5990000000001' WHERE ID=?"_s, {with});
    // Two products are passed but the result is 1, because one already has a code; the count is of
    // codes written, not of products looked at.
    EXPECT_EQ(actions().generateMissingBarcodes({with, without}), 1);
    EXPECT_EQ(value(u"SELECT BARCODE FROM PRODUCT WHERE ID=?"_s, {with}).toString(),
              u"5990000000001"_s);
    EXPECT_EQ(value(u"SELECT BARCODE FROM PRODUCT WHERE ID=?"_s, {without}).toString().size(), 13);
    // The run over all products serves products (type 1), not services.
    data().DataBase.execute(u"UPDATE PRODUCT SET PRODUCTTYPE=1 WHERE ID=?"_s, {third});
    // The first two products have codes by now, so the third is the one left to serve and the
    // result is again 1.
    EXPECT_EQ(actions().generateBarcodesForAll(), 1);
    EXPECT_EQ(value(u"SELECT BARCODE FROM PRODUCT WHERE ID=?"_s, {third}).toString().size(), 13);
    // Clearing stores an empty string rather than NULL; the count below compares with '' and would
    // miss a NULL.
    actions().clearBarcodes({with, third});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM PRODUCT WHERE BARCODE='' AND ID IN (?, ?)"_s,
                   {with, third}),
              2);
}

TEST_F(ProductListActionsTest, SoldQuantityCountsTheInvoicesOfThePeriodOnly)
{
    const int id = addProduct(u"Eladott"_s, 10);
    // Read once and used for the invoices as well as for the period, so both are built from the
    // same day.
    const QDate today = QDate::currentDate();
    int number = 0;
    // The times test both ends of the period. The sale at 23:30 today counts only if the last day
    // is taken in full, and the one at 00:00:01 thirty days ago only if the first day is. The 100
    // sold one day earlier must stay out, so 2.5 + 4 = 6.5.
    for (const auto &[day, quantity] :
         std::initializer_list<std::pair<QDateTime, double>>{
             {QDateTime(today, QTime(23, 30)), 2.5},
             {QDateTime(today.addDays(-30), QTime(0, 0, 1)), 4},
             {QDateTime(today.addDays(-31), QTime(23, 59)), 100}}) {
        const int invoice = data().GetNewID();
        data().DataBase.execute(u"INSERT INTO SZLAKIF (ID, ROGZDAT, SORSZAM, VALUTAID, "
                                "ALAPVALUTAID) VALUES (?, ?, ?, 0, 0)"_s,
                                {invoice, day, ++number});
        data().DataBase.execute(
            u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG) VALUES (?, ?, ?, ?)"_s,
            {data().GetNewID(), invoice, id, quantity});
    }
    EXPECT_DOUBLE_EQ(actions().soldQuantity(id, today.addDays(-30), today), 6.5);
}

// Adds a price reader that queries the database on each call, so the tests see what was stored and
// not a value kept in memory.
class ProductPriceBatchTest : public ProductListActionsTest
{
protected:
    double price(int id) { return value(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {id}).toDouble(); }
};

TEST_F(ProductPriceBatchTest, PercentAndAmountChanges)
{
    const int first = addProduct(u"Egy"_s, 1000);
    const int second = addProduct(u"Kettő"_s, 200);
    const int untouched = addProduct(u"Marad"_s, 1000);
    const int euroId = addCurrency(u"XEU"_s, 0.0025);
    const int euroProduct = addProduct(u"Euro"_s, 10, euroId);
    Connection &db = data().DataBase;
    PriceBatchChange percent;
    percent.percent = 10;
    // The result is the number of products changed. Each price is multiplied by 1.1, so 1000
    // becomes 1100 and 200 becomes 220.
    EXPECT_EQ(ProductPriceBatch::apply(db, {first, second}, percent), 2);
    EXPECT_DOUBLE_EQ(price(first), 1100);
    EXPECT_DOUBLE_EQ(price(second), 220);
    EXPECT_DOUBLE_EQ(price(untouched), 1000);

    // 10 in the currency of factor 0.0025 is 4000 in the default currency, and 10 in its own.
    PriceBatchChange amount;
    amount.mode = PriceBatchChange::Amount;
    amount.amount = 10;
    amount.amountFactor = 0.0025;
    // The percent change left the first of these at 1000, so it ends at 1000 + 4000 = 5000. The
    // second is priced in the currency of the amount and ends at 10 + 10 = 20.
    EXPECT_EQ(ProductPriceBatch::apply(db, {untouched, euroProduct}, amount), 2);
    EXPECT_DOUBLE_EQ(price(untouched), 5000);
    EXPECT_DOUBLE_EQ(price(euroProduct), 20);

    PriceBatchChange decrease;
    decrease.increase = false;
    // A decrease of exactly 100 % is still allowed and gives 0; only a result below zero is
    // refused.
    decrease.percent = 100;
    EXPECT_EQ(ProductPriceBatch::apply(db, {second}, decrease), 1);
    EXPECT_DOUBLE_EQ(price(second), 0);
    PriceBatchChange nothing;
    // A change left at its defaults and an empty list of products both report 0 changed products
    // instead of throwing.
    EXPECT_EQ(ProductPriceBatch::apply(db, {first}, nothing), 0);
    EXPECT_EQ(ProductPriceBatch::apply(db, {}, percent), 0);
}

// The webshop's products go up with the next product upload: each changed one is marked
// changed, one that never reached the webshop stays new, the others stay as they were.
TEST_F(ProductPriceBatchTest, ChangedWebshopProductsAreMarkedForTheUpload)
{
    const int inStep = addProduct(u"Bolti"_s, 1000);
    const int fresh = addProduct(u"Új bolti"_s, 1000);
    const int local = addProduct(u"Helyi"_s, 1000);
    const int notChosen = addProduct(u"Kimarad"_s, 1000);
    Connection &db = data().DataBase;
    // The starting marks are set with SQL, so the case does not depend on what addProduct writes
    // by default.
    db.execute(u"UPDATE PRODUCT SET WSPRODUCT=1, STATUS=0 WHERE ID IN (?, ?)"_s, {inStep, notChosen});
    db.execute(u"UPDATE PRODUCT SET WSPRODUCT=1, STATUS=2 WHERE ID=?"_s, {fresh});
    db.execute(u"UPDATE PRODUCT SET WSPRODUCT=0, STATUS=0 WHERE ID=?"_s, {local});
    PriceBatchChange percent;
    percent.percent = 10;
    // The local product counts among the three, since its price changes too; only its STATUS is
    // left alone.
    EXPECT_EQ(ProductPriceBatch::apply(db, {inStep, fresh, local}, percent), 3);
    const auto status = [this](int id) {
        return value(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {id}).toInt();
    };
    // Of the three products with a new price, the one at STATUS 0 in the webshop goes to 1. The
    // one at 2 stays at 2, and the local one stays at 0 because its WSPRODUCT is 0.
    EXPECT_EQ(status(inStep), 1);
    EXPECT_EQ(status(fresh), 2);
    EXPECT_EQ(status(local), 0);
    EXPECT_EQ(status(notChosen), 0);
}

TEST_F(ProductPriceBatchTest, RefusedChangesLeaveEveryPriceAsItWas)
{
    // The two prices are far apart so that some changes are impossible for one product only.
    // Adding 300 % makes 5 into 20 but 900000000000 into 3600000000000, and taking off 10 brings
    // only the cheap one below zero. One refused product must therefore hold back the change of
    // the other as well.
    const int cheap = addProduct(u"Olcsó"_s, 5);
    const int dear = addProduct(u"Drága"_s, 900000000000.0);
    Connection &db = data().DataBase;
    struct Case
    {
        const char *name;
        PriceBatchChange change;
        QString key;
    };
    PriceBatchChange minus150;
    minus150.increase = false;
    // Taking off 150 % would turn 5 into -2.5.
    minus150.percent = 150;
    PriceBatchChange overflow;
    overflow.percent = 300; // the dear one passes the largest price
    PriceBatchChange belowZero;
    belowZero.mode = PriceBatchChange::Amount;
    belowZero.increase = false;
    belowZero.amount = 10; // the cheap one would go negative
    PriceBatchChange noFactor;
    noFactor.mode = PriceBatchChange::Amount;
    noFactor.amount = 10;
    // The amount is converted by dividing by its factor, so a factor of 0 gives no usable amount.
    // It is refused under a key of its own.
    noFactor.amountFactor = 0;
    PriceBatchChange huge;
    huge.mode = PriceBatchChange::Amount;
    // This is still a finite double, so the refusal has to come from the price limit and not from
    // a check for infinity.
    huge.amount = 1e300;
    for (const Case &c : {Case{"-150 %", minus150, u"PriceBatchNegativePriceWarning"_s},
                          Case{"overflow", overflow, u"PriceBatchOverflowWarning"_s},
                          Case{"below zero", belowZero, u"PriceBatchNegativePriceWarning"_s},
                          Case{"no factor", noFactor, u"PriceBatchAmountWarning"_s},
                          Case{"huge amount", huge, u"PriceBatchOverflowWarning"_s}}) {
        SCOPED_TRACE(c.name);
        try {
            ProductPriceBatch::apply(db, {cheap, dear}, c.change);
            // Reached only if apply did not throw. The failure is not fatal, so the prices are
            // still compared and the remaining cases still run.
            ADD_FAILURE() << "not refused";
        } catch (const PriceBatchRefused &refusal) {
            EXPECT_EQ(refusal.key, c.key);
        }
        // Checked after each case, so a partly stored change would be reported under the case that
        // caused it.
        EXPECT_DOUBLE_EQ(price(cheap), 5);
        EXPECT_DOUBLE_EQ(price(dear), 900000000000.0);
    }
}

} // namespace

TEST_F(ProductPriceBatchTest, AProductChosenTwiceIsChangedOnceAndAnUnknownIdIsSkipped)
{
    const int product = addProduct(u"Egy"_s, 1000);
    PriceBatchChange percent;
    percent.percent = 10;
    // The result counts the product once, and the price is 1100; applying the change twice would
    // give 1210. The id that matches no product is neither counted nor an error.
    EXPECT_EQ(ProductPriceBatch::apply(data().DataBase, {product, 999999, product}, percent), 1);
    EXPECT_DOUBLE_EQ(price(product), 1100);
}

// Chosen products are changed a run of neighbours at a time: the products between the chosen
// ones that were not chosen, and those before and after them, keep their prices.
TEST_F(ProductPriceBatchTest, ProductsBetweenTheChosenOnesKeepTheirPrices)
{
    QList<int> products;
    // The prices run from 100 to 700 in steps of 100, so each product can be told by its price.
    for (int p = 0; p < 7; ++p)
        products.append(addProduct(u"Termék %1"_s.arg(p), 100 * (p + 1)));
    PriceBatchChange percent;
    percent.percent = 50;
    // Given out of order, with a repeated id and an unknown one. Sorted, the positions form two
    // runs, 1 to 2 and 4 to 5, with an unchosen product between them, and the four distinct
    // products are the result expected below.
    const QList<int> chosen{products[5], products[1], products[2], products[4], 999999,
                            products[1]};
    EXPECT_EQ(ProductPriceBatch::apply(data().DataBase, chosen, percent), 4);
    // Positions 0, 3 and 6 keep 100, 400 and 700. The chosen ones grow by half: 200 to 300, 300 to
    // 450, 500 to 750 and 600 to 900.
    const QList<double> expected{100, 300, 450, 400, 750, 900, 700};
    for (int p = 0; p < 7; ++p)
        EXPECT_DOUBLE_EQ(price(products[p]), expected[p]) << "product " << p;
}
