// One opening of the product editor: new, copied and existing products, the close with OK or
// Cancel, the category links removed meanwhile and the hand-off to the invoice draft line.

#include "productstesting.h"

using namespace Qt::StringLiterals;
using CloseResult = ProductEditSession::CloseResult;

// Runs an editing session from its opening to its close against a real database, with the host
// window and the questions to the user replaced by fakes. A test opens with beginNew or
// beginExisting, changes the working datasets, closes with OK or Cancel and compares the tables
// with what was expected. The host fake grants or refuses the lock and counts it, and the dialog
// fake records messages and gives prepared answers. A close returns Saved or Aborted; after an
// aborted one the session keeps its product, so the next close can still save it.
TEST_F(ProductSessionTest, NewProductIsSavedWithItsNameAndTheLockIsReleased)
{
    session().beginNew();
    const int id = int(ws().ProductT().fieldByName(u"ID"_s).asInteger());
    EXPECT_EQ(ok(u"Fa csavar \"4x40\" O'Neil"_s), CloseResult::Saved);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=?"_s, {id}), 1);
    EXPECT_EQ(value(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=? AND LOCALE='hu'"_s,
                    {id})
                  .toString(),
              u"Fa csavar \"4x40\" O'Neil"_s);
    EXPECT_EQ(m_host.locks, 1);
    EXPECT_FALSE(m_host.lockHeld());
    EXPECT_FALSE(session().IsNewCikk);
}

// A name in use is refused before the lock is asked for, which is why the lock count stays 0.
TEST_F(ProductSessionTest, NameOfAnotherProductIsRefusedAndNothingIsWritten)
{
    addProduct(u"Csavar"_s);
    session().beginNew();
    // The id is taken at the start, to show that the second OK saves the very product the first
    // one refused.
    const int id = int(ws().ProductT().fieldByName(u"ID"_s).asInteger());
    EXPECT_EQ(ok(u"Csavar"_s), CloseResult::Aborted);
    ASSERT_EQ(m_closeDialogs.shown.size(), 1);
    EXPECT_EQ(m_closeDialogs.shown[0].messageKey, u"CikkExistsError"_s);
    EXPECT_EQ(m_host.locks, 0);
    // The window stays open with the product in it; a second OK with another name saves.
    EXPECT_TRUE(session().IsNewCikk);
    EXPECT_EQ(ok(u"Csavar 2"_s), CloseResult::Saved);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=?"_s, {id}), 1);
}

TEST_F(ProductSessionTest, CancelDeletesANewProductWithItsLinksAndFees)
{
    const int category = addCategory(u"Vasáru"_s, 0);
    session().beginNew();
    const int id = int(ws().ProductT().fieldByName(u"ID"_s).asInteger());
    session().addCategoryLink(category);
    // Written past the session, straight into the table, so Cancel has to find the fee row by the
    // product id and not by what the session itself has added.
    data().DataBase.execute(u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) "
                            "VALUES (?, 1, 0.5)"_s,
                            {id});
    session().closeWithCancel(m_closeDialogs);
    // Each statement takes the product id as its one parameter, so a single loop covers the
    // product and its three dependent tables.
    for (const QString &sql :
         {u"SELECT COUNT(*) FROM PRODUCT WHERE ID=?"_s,
          u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s,
          u"SELECT COUNT(*) FROM PRODUCT_CATEGORY WHERE PRODUCTID=?"_s,
          u"SELECT COUNT(*) FROM PRODUCT_ENVFEE WHERE PRODUCTID=?"_s})
        EXPECT_EQ(count(sql, {id}), 0) << qPrintable(sql);
    // Throwing away a new product must not raise the question about import assignments.
    EXPECT_EQ(m_closeDialogs.assignmentQuestions, 0);
}

// OK is the user's word to save on every page: nothing more is asked.
TEST_F(ProductSessionTest, OkSavesOnEveryPageWithoutAnotherQuestion)
{
    for (const TPageType page : {pgProduct, pgService, pgStock, pgSettings}) {
        m_host.page = page;
        session().beginNew();
        const int id = int(ws().ProductT().fieldByName(u"ID"_s).asInteger());
        // The page number makes each name different; the same name twice would be refused as that
        // of another product.
        EXPECT_EQ(ok(u"Alátét %1"_s.arg(int(page))), CloseResult::Saved) << int(page);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=?"_s, {id}), 1) << int(page);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {id}), 1)
            << int(page);
    }
    EXPECT_TRUE(m_closeDialogs.shown.isEmpty());
}

TEST_F(ProductSessionTest, PriceQuestionAnsweredNoReleasesTheLock)
{
    const int id = addProduct(u"Anya"_s, 100);
    ASSERT_TRUE(session().beginExisting(id));
    DataSet &products = ws().ProductT();
    products.edit();
    // The changed purchase cost is what brings up the price question at OK.
    products.fieldByName(u"LASTINITIALCOST"_s).setAsFloat(150);
    m_closeDialogs.priceAnswer = false;
    EXPECT_EQ(ok(u"Anya"_s), CloseResult::Aborted);
    EXPECT_EQ(m_closeDialogs.priceQuestions, 1);
    // The way out through No must give the lock back as well, or the next OK could find it still
    // taken.
    EXPECT_FALSE(m_host.lockHeld());
    m_closeDialogs.priceAnswer = true;
    // The cost is not typed again: the 150 entered before the refusal is still in the dataset and
    // is saved now.
    EXPECT_EQ(ok(u"Anya"_s), CloseResult::Saved);
    EXPECT_EQ(value(u"SELECT LASTINITIALCOST FROM PRODUCT WHERE ID=?"_s, {id}).toDouble(), 150);
    EXPECT_FALSE(m_host.lockHeld());
}

TEST_F(ProductSessionTest, ARemovedCategoryWaitsForTheSave)
{
    const int kept = addCategory(u"Kert"_s, 0);
    const int removed = addCategory(u"Szerszám"_s, 0);
    const int id = addProduct(u"Ásó"_s);
    for (int category : {kept, removed})
        data().DataBase.execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID, "
                                "STATUS) VALUES (?, ?, ?, 0)"_s,
                                {data().GetNewID(), id, category});
    ASSERT_TRUE(session().beginExisting(id));
    DataSet &links = ws().ProductCategoryT();
    // The links were inserted by SQL, so the dataset must be read again before locate can find
    // them.
    links.refresh();
    ASSERT_TRUE(links.locate(u"CATEGORYID"_s, removed));
    session().removeCurrentCategoryLink();
    // The link leaves the working dataset at once, while the table keeps it until OK.
    EXPECT_EQ(links.recordCount(), 1);
    session().closeWithCancel(m_closeDialogs);
    // Status 4 marks a removed link. After Cancel both links still have another status, so the
    // count is 2.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT_CATEGORY WHERE PRODUCTID=? AND STATUS<>4"_s,
                    {id}),
              2);

    ASSERT_TRUE(session().beginExisting(id));
    links.refresh();
    ASSERT_TRUE(links.locate(u"CATEGORYID"_s, removed));
    session().removeCurrentCategoryLink();
    EXPECT_EQ(ok(u"Ásó"_s), CloseResult::Saved);
    // OK keeps the row and sets its status to 4 instead of deleting it; the link that was kept
    // stays at 0.
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT_CATEGORY WHERE PRODUCTID=? AND CATEGORYID=?"_s,
                    {id, removed})
                  .toInt(),
              4);
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT_CATEGORY WHERE PRODUCTID=? AND CATEGORYID=?"_s,
                    {id, kept})
                  .toInt(),
              0);
}

TEST_F(ProductSessionTest, CopyTakesTheDataButNotBarcodeOrStock)
{
    const int source = addProduct(u"Minta"_s, 250);
    // Sets both kinds of values: article number, type and note have to reach the copy, while
    // barcode 123 and quantity 7 must not.
    data().DataBase.execute(u"UPDATE PRODUCT SET ARTICLENR='M-1', BARCODE='123', QUANTITY=7, "
                            "PRODUCTTYPE=2, NOTE='megj' WHERE ID=?"_s,
                            {source});
    session().beginNew(source);
    // Copying is a second step: beginNew is given the source, and this call fills the new product
    // from it.
    session().copyPendingProduct();
    DataSet &products = ws().ProductT();
    EXPECT_EQ(products.fieldByName(u"ARTICLENR"_s).asString(), u"M-1"_s);
    EXPECT_EQ(products.fieldByName(u"LISTPRICE"_s).asFloat(), 250.0);
    EXPECT_EQ(products.fieldByName(u"PRODUCTTYPE"_s).asInteger(), 2);
    EXPECT_EQ(products.fieldByName(u"NOTE"_s).asString(), u"megj"_s);
    EXPECT_TRUE(products.fieldByName(u"BARCODE"_s).asString().isEmpty());
    EXPECT_EQ(products.fieldByName(u"QUANTITY"_s).asFloat(), 0.0);
    EXPECT_EQ(ws().ProductDescriptionT().fieldByName(u"NAME"_s).asString(), u"Minta"_s);
    // Back to -1 after the copy, so no source is left pending.
    EXPECT_EQ(session().ProductByProductID, -1);
}

TEST_F(ProductSessionTest, LanguageSwitchRefusesANameAnotherProductHas)
{
    data().DataBase.execute(u"INSERT INTO LANGUAGE (LOCALE, NAME, ISDEFAULT) VALUES ('en', "
                            "'English', 0)"_s);
    // Has to come before beginNew, which makes one name row for each language in this dataset.
    ws().LanguageT.refresh();
    addProduct(u"Kalapács"_s);
    session().beginNew();
    DataSet &names = ws().ProductDescriptionT();
    EXPECT_EQ(names.recordCount(), ws().LanguageT.recordCount());
    names.edit();
    names.fieldByName(u"NAME"_s).setAsString(u"Kalapács"_s);
    // Leaving a language checks the name typed in it. The switch is refused, and the current
    // language stays Hungarian.
    EXPECT_FALSE(session().switchLanguage(u"en"_s, true));
    EXPECT_EQ(session().currentLocale(), u"hu"_s);
    names.fieldByName(u"NAME"_s).setAsString(u"Kalapács 2"_s);
    EXPECT_TRUE(session().switchLanguage(u"en"_s, true));
    EXPECT_EQ(session().currentLocale(), u"en"_s);
}

TEST_F(ProductSessionTest, InactivatedProductOffersToDeleteImportAssignments)
{
    const int id = addProduct(u"Fogó"_s);
    // An import assignment ties the product to a foreign key; without one there would be nothing
    // to delete.
    data().DataBase.execute(u"INSERT INTO CIKKSYNC (ID, CIKKID, FOREIGNKEY) VALUES (?, ?, 5)"_s,
                            {data().GetNewID(), id});
    ASSERT_TRUE(session().beginExisting(id));
    ws().ProductT().edit();
    // The product was active when opened, and it is this change to 0 that leads to the question at
    // OK.
    ws().ProductT().fieldByName(u"ACTIVEITEM"_s).setAsInteger(0);
    EXPECT_EQ(ok(u"Fogó"_s), CloseResult::Saved);
    EXPECT_EQ(m_closeDialogs.assignmentQuestions, 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CIKKSYNC WHERE CIKKID=?"_s, {id}), 0);
}

TEST_F(ProductSessionTest, ProductMadeFromAnInvoiceLineLandsOnThatLine)
{
    DataSet &header = data().SzlakifT_TMP;
    DataSet &line = data().SzlakitT_TMP;
    if (!header.isActive())
        header.open();
    if (!line.isActive())
        line.open();
    header.append();
    header.post();
    line.append();
    line.fieldByName(u"CIKKNEV"_s).setAsString(u"Tipli 8"_s);
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(12);
    line.post();
    // Kept because the save may move the current row; the line is located again by this id
    // afterwards.
    const int lineId = int(line.fieldByName(u"ID"_s).asInteger());

    // Both flags are set before beginNew, since the new product takes its name from the invoice
    // line as it opens.
    m_wsNeighbours.needCikkBeir = true;
    session().NeedCikkBeir = true;
    session().beginNew();
    const int id = int(ws().ProductT().fieldByName(u"ID"_s).asInteger());
    EXPECT_EQ(ws().ProductDescriptionT().fieldByName(u"NAME"_s).asString(), u"Tipli 8"_s);
    EXPECT_EQ(ok(u"Tipli 8"_s), CloseResult::Saved);
    ASSERT_TRUE(line.locate(u"ID"_s, lineId));
    // The line had no product until now; the save writes the new product's id into it.
    EXPECT_EQ(line.fieldByName(u"CIKKAZO"_s).asInteger(), id);
    // The unit price 12 of the line has become the list price of the product.
    EXPECT_EQ(value(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {id}).toDouble(), 12);
}

TEST_F(ProductSessionTest, NewWebshopProductWaitsForItsFirstUpload)
{
    m_host.webshop = true;
    data().DataBase.execute(u"INSERT INTO LANGUAGE (LOCALE, NAME, ISDEFAULT) VALUES ('en', "
                            "'English', 0)"_s);
    ws().LanguageT.refresh();
    session().beginNew();
    DataSet &products = ws().ProductT();
    const int id = int(products.fieldByName(u"ID"_s).asInteger());
    // The currency and tax ids are read from the new row, so the ones put in the webshop are those
    // this product really has.
    data().DataBase.execute(u"UPDATE CURRENCY SET INWEBSHOP=1 WHERE ID=?"_s,
                            {products.fieldByName(u"CURRENCYID"_s).asInteger()});
    data().DataBase.execute(u"UPDATE TAX SET INWEBSHOP=1, WEBID=5 WHERE ID=?"_s,
                            {products.fieldByName(u"TAXID"_s).asInteger()});
    ProductEditSession::CloseOptions options;
    options.name = u"Kesztyű"_s;
    // The webshop choice is an option of the close, so closeWithOk is called directly; ok() is
    // given just a name.
    options.webshopBox = true;
    EXPECT_EQ(session().closeWithOk(options, m_closeDialogs), CloseResult::Saved);
    // Until the first upload the product carries its own id negated: product 120 would have WEBID
    // -120.
    EXPECT_EQ(value(u"SELECT WEBID FROM PRODUCT WHERE ID=?"_s, {id}).toInt(), -id);
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {id}).toInt(), 2);
    EXPECT_EQ(value(u"SELECT IMAGESTATUS FROM PRODUCT WHERE ID=?"_s, {id}).toInt(), 1);
    EXPECT_EQ(value(u"SELECT WSPRODUCT FROM PRODUCT WHERE ID=?"_s, {id}).toInt(), 1);
    // The other language takes the default language's name.
    EXPECT_EQ(value(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=? AND LOCALE='en'"_s,
                    {id})
                  .toString(),
              u"Kesztyű"_s);
}

TEST_F(ProductSessionTest, RefusedLockSavesNothing)
{
    const int id = addProduct(u"Véső"_s, 10);
    ASSERT_TRUE(session().beginExisting(id));
    ws().ProductT().edit();
    ws().ProductT().fieldByName(u"LISTPRICE"_s).setAsFloat(20);
    // Refused after the price was changed in the dataset, so the test shows that the 20 does not
    // get past it into the table.
    m_host.lockGranted = false;
    EXPECT_EQ(ok(u"Véső"_s), CloseResult::Aborted);
    EXPECT_EQ(value(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {id}).toDouble(), 10);
}

TEST_F(ProductSessionTest, ASaveThatFailsHalfWayWritesNothing)
{
    const int id = addProduct(u"Reszelő"_s, 10);
    Connection &db = data().DataBase;
    // The exception has to exist before the trigger that names it can be created.
    db.execute(u"CREATE EXCEPTION NAME_REFUSED 'refused'"_s);
    // Fires for this one name alone, so the product can be added and opened undisturbed and the
    // error comes in the middle of the save.
    db.execute(u"CREATE TRIGGER REFUSE_NAME FOR PRODUCTDESCRIPTION BEFORE UPDATE AS "
               "BEGIN IF (NEW.NAME = 'Ráspoly') THEN EXCEPTION NAME_REFUSED; END"_s);
    ASSERT_TRUE(session().beginExisting(id));
    ws().ProductT().edit();
    ws().ProductT().fieldByName(u"LISTPRICE"_s).setAsFloat(20);
    EXPECT_ANY_THROW(ok(u"Ráspoly"_s));
    // The price was valid by itself, yet it must not remain when the name fails: product and name
    // are saved together or not at all.
    EXPECT_EQ(value(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {id}).toDouble(), 10);
    EXPECT_EQ(value(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {id}).toString(),
              u"Reszelő"_s);
}

namespace {

// A host that offers an inventory line to the session. It points to a dataset the test owns, null
// until the test sets it, and counts how often the session reports the line as taken.
class InventoryHost : public FakeProductHost
{
public:
    DataSet *line = nullptr;
    int taken = 0;
    DataSet *editedInventoryLine() override { return line; }
    void inventoryLineTaken() override { ++taken; }
};

} // namespace

TEST_F(ProductSessionTest, InventoryLineTakesTheProduct)
{
    InventoryHost host;
    host.page = pgLeltar;
    // Made in memory with no query behind it, so the fields have to be added before open().
    DataSet line;
    for (const QString &name : {u"Cikkszam"_s, u"CikkNev"_s})
        line.addField(name, FieldType::String, 160);
    for (const QString &name : {u"Cikkazo"_s, u"CURRENCYID"_s})
        line.addField(name, FieldType::Integer);
    for (const QString &name : {u"GepiKeszlet"_s, u"ValosKeszlet"_s, u"Utbeszar"_s, u"BruttoAr"_s})
        line.addField(name, FieldType::Float);
    line.open();
    line.append();
    // Handed over after append(), so that the session finds a row it can fill.
    host.line = &line;
    const int id = addProduct(u"Csiszoló"_s, 100);
    data().DataBase.execute(u"UPDATE PRODUCT SET ARTICLENR='CS-1', QUANTITY=3, "
                            "LASTINITIALCOST=60 WHERE ID=?"_s,
                            {id});
    // The fixture's session has another host, so this test builds its own on the same data module
    // and working datasets.
    ProductEditSession inventory(data(), ws(), host);
    ASSERT_TRUE(inventory.beginExisting(id));
    ProductEditSession::CloseOptions options;
    options.name = u"Csiszoló"_s;
    EXPECT_EQ(inventory.closeWithOk(options, m_closeDialogs), CloseResult::Saved);
    EXPECT_EQ(line.fieldByName(u"Cikkszam"_s).asString(), u"CS-1"_s);
    EXPECT_EQ(line.fieldByName(u"Cikkazo"_s).asInteger(), id);
    EXPECT_EQ(line.fieldByName(u"CikkNev"_s).asString(), u"Csiszoló"_s);
    // The book stock takes the product's quantity 3, while the counted stock starts at 0.
    EXPECT_EQ(line.fieldByName(u"GepiKeszlet"_s).asFloat(), 3.0);
    EXPECT_EQ(line.fieldByName(u"ValosKeszlet"_s).asFloat(), 0.0);
    EXPECT_EQ(line.fieldByName(u"Utbeszar"_s).asFloat(), 60.0);
    // The list price 100 with 27 percent tax gives 127. The comparison allows for rounding, as
    // 1.27 has no exact binary form.
    EXPECT_DOUBLE_EQ(line.fieldByName(u"BruttoAr"_s).asFloat(), 127.0);
    // The host is told once for each save, not once for each field.
    EXPECT_EQ(host.taken, 1);
}
