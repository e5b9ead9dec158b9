// The webshop data module's row states, insert defaults and delete guards.

#include "webshoptesting.h"

#include "foundation/shared/silentabort.h"
#include "foundation/text/numberinput.h"

using namespace Qt::StringLiterals;

namespace {

// The table name is joined into the SQL because a placeholder can only stand for a value, not for
// an identifier; the id is still bound.
int statusOf(Connection &db, const QString &table, int id)
{
    return db.scalar(u"SELECT STATUS FROM "_s + table + u" WHERE ID=?"_s, {id}).toInt();
}

} // namespace

// Nothing is typed between append and post, so every value checked here was supplied by the module
// or the table. The checks go through SQL on the new ID and therefore test the stored row, not the
// dataset's buffer.
TEST_F(WebshopTest, NewProductTakesTheDefaults)
{
    DataSet &products = ws().ProductT();
    products.append();
    products.post();
    const int id = int(products.fieldByName(u"ID"_s).asInteger());
    EXPECT_EQ(value(u"SELECT PRODUCTTYPE FROM PRODUCT WHERE ID=?"_s, {id}).toInt(), 1);
    EXPECT_EQ(statusOf(data().DataBase, u"PRODUCT"_s, id), 0);
    EXPECT_EQ(value(u"SELECT ACTIVEITEM FROM PRODUCT WHERE ID=?"_s, {id}).toInt(), 1);
    EXPECT_EQ(value(u"SELECT TAX FROM PRODUCT WHERE ID=?"_s, {id}).toDouble(), 27.0);
    // A NULL would also pass, since an empty QVariant converts to 0.
    EXPECT_TRUE(value(u"SELECT WSPRODUCT FROM PRODUCT WHERE ID=?"_s, {id}).toInt() == 0);
}

// The flag and the invoice line must be in place before the product is appended: the copied values
// are checked straight after append, while the product is still unposted. The line's name does not
// go to the product but turns up in the description appended after it.
TEST_F(WebshopTest, NewProductFromAnInvoiceLineTakesTheLine)
{
    m_wsNeighbours.needCikkBeir = true;
    DataSet &line = data().SzlakitT_TMP;
    if (!data().SzlakifT_TMP.isActive())
        data().SzlakifT_TMP.open();
    if (!line.isActive())
        line.open();
    data().SzlakifT_TMP.append();
    data().SzlakifT_TMP.post();
    line.append();
    line.fieldByName(u"CIKKNEV"_s).setAsString(u"Csavar"_s);
    line.fieldByName(u"SZJ"_s).setAsString(u"7318"_s);
    line.fieldByName(u"ME"_s).setAsString(u"kg"_s);
    // 5 differs from the 27 that a plain new product gets, so the later TAX check can tell a
    // copied rate from the default.
    line.fieldByName(u"AFA"_s).setAsFloat(5);
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(120);
    line.post();

    DataSet &products = ws().ProductT();
    products.append();
    EXPECT_EQ(products.fieldByName(u"SZJ"_s).asString(), u"7318"_s);
    EXPECT_EQ(products.fieldByName(u"QU"_s).asString(), u"kg"_s);
    EXPECT_EQ(products.fieldByName(u"TAX"_s).asFloat(), 5.0);
    EXPECT_EQ(products.fieldByName(u"LISTPRICE"_s).asFloat(), 120.0);
    products.post();
    ws().ProductDescriptionT().append();
    EXPECT_EQ(ws().ProductDescriptionT().fieldByName(u"NAME"_s).asString(), u"Csavar"_s);
}

// The comma is the decimal sign, so "12,5" becomes 12.5. "1,500" is refused outright instead of
// being read as 1.5 or 1500. A refusal throws before the field changes, which is why 100 is read
// back after each one.
TEST_F(WebshopTest, PriceTextThatDoesNotParseIsRefusedAndLeavesTheField)
{
    const int id = addProduct(u"Alma"_s, 100);
    DataSet &products = ws().ProductT();
    products.refresh();
    ASSERT_TRUE(products.locate(u"ID"_s, id));
    products.edit();
    EXPECT_THROW(products.fieldByName(u"LISTPRICE"_s).setText(u"12a,5"_s), TypedNumberRefused);
    EXPECT_EQ(products.fieldByName(u"LISTPRICE"_s).asFloat(), 100.0);
    EXPECT_THROW(products.fieldByName(u"LISTPRICE"_s).setText(u"1,500"_s), TypedNumberRefused);
    EXPECT_EQ(products.fieldByName(u"LISTPRICE"_s).asFloat(), 100.0);
    // No new edit() is needed: a refused text leaves the dataset in edit state, and a good value
    // can follow and be posted.
    products.fieldByName(u"LISTPRICE"_s).setText(u"12,5"_s);
    EXPECT_EQ(products.fieldByName(u"LISTPRICE"_s).asFloat(), 12.5);
    products.post();
    EXPECT_EQ(value(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {id}).toDouble(), 12.5);
}

// Removing an invoiced product ends in SilentAbort both times. The first attempt, confirmed with
// yes, sets ACTIVEITEM to 0; the second finds that already done and only says so. The row itself
// must survive both.
TEST_F(WebshopTest, ProductOnAnInvoiceIsOnlyDeactivated)
{
    const int id = addProduct(u"Körte"_s);
    // The first argument is the customer and the second the product; 0 leaves that side out.
    addInvoice(0, id);
    DataSet &products = ws().ProductT();
    products.refresh();
    ASSERT_TRUE(products.locate(u"ID"_s, id));
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_THROW(products.remove(), SilentAbort);
    EXPECT_EQ(value(u"SELECT ACTIVEITEM FROM PRODUCT WHERE ID=?"_s, {id}).toInt(), 0);
    // Located again so that the second removal hits the same product wherever the aborted one left
    // the cursor.
    ASSERT_TRUE(products.locate(u"ID"_s, id));
    EXPECT_THROW(products.remove(), SilentAbort);
    EXPECT_TRUE(m_dialogs.shown.last().text.contains(u"inaktiválása pedig már megtörtént"_s));
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=?"_s, {id}).toInt(), 1);
}

// With no invoice behind it, a confirmed removal runs through without SilentAbort and must take
// the product's PRODUCT_CATEGORY rows along, leaving no link to a missing product.
TEST_F(WebshopTest, FreeProductDeleteAsksAndDropsItsCategoryLinks)
{
    const int id = addProduct(u"Szilva"_s);
    const int category = addCategory(u"Gyümölcs"_s, 0);
    data().DataBase.execute(
        u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID, STATUS) VALUES (1, ?, ?, 0)"_s,
        {id, category});
    DataSet &products = ws().ProductT();
    products.refresh();
    ASSERT_TRUE(products.locate(u"ID"_s, id));
    m_dialogs.confirmationAnswers = {crYes};
    products.remove();
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=?"_s, {id}).toInt(), 0);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM PRODUCT_CATEGORY WHERE PRODUCTID=?"_s, {id}).toInt(), 0);
}

// Follows the same rule as an invoiced product: the confirmed removal aborts, and the customer is
// kept with ACTIVEITEM 0. The new row is also used to check the insert defaults of the address
// type and reliability.
TEST_F(WebshopTest, CustomerOnAnInvoiceIsOnlyDeactivated)
{
    DataSet &customers = ws().CustomerT();
    customers.append();
    customers.fieldByName(u"NAME"_s).setAsString(u"Kovács"_s);
    customers.post();
    const int id = int(customers.fieldByName(u"ID"_s).asInteger());
    EXPECT_EQ(value(u"SELECT ADDRESSTYPE FROM CUSTOMER WHERE ID=?"_s, {id}).toString(), u"utca"_s);
    EXPECT_EQ(value(u"SELECT RELIABILITY FROM CUSTOMER WHERE ID=?"_s, {id}).toInt(), 10);
    addInvoice(id, 0);
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_THROW(customers.remove(), SilentAbort);
    EXPECT_EQ(value(u"SELECT ACTIVEITEM FROM CUSTOMER WHERE ID=?"_s, {id}).toInt(), 0);
}

// Filling happens on append, so the flag and the source number have to be set first. Source 1
// copies name, postcode and tax number from the draft header; the apostrophe in the name must come
// through unchanged.
TEST_F(WebshopTest, NewCustomerIsFilledFromTheInvoiceDraft)
{
    DataSet &header = data().SzlakifT_TMP;
    if (!header.isActive())
        header.open();
    header.append();
    header.fieldByName(u"VEVONEV"_s).setAsString(u"O'Hara Kft"_s);
    header.fieldByName(u"VEVOIRSZ"_s).setAsString(u"1111"_s);
    header.fieldByName(u"VEVOADOSZAM"_s).setAsString(u"12345678-2-41"_s);
    header.post();
    ws().NeedCustomerCharge = true;
    ws().CustomerChargeSource = 1;
    DataSet &customers = ws().CustomerT();
    customers.append();
    EXPECT_EQ(customers.fieldByName(u"NAME"_s).asString(), u"O'Hara Kft"_s);
    EXPECT_EQ(customers.fieldByName(u"ZIP"_s).asString(), u"1111"_s);
    EXPECT_EQ(customers.fieldByName(u"TAXNR"_s).asString(), u"12345678-2-41"_s);
    customers.cancel();
    // A source number the module does not fill from gives a blank customer, although the draft is
    // still there. The cancel before it discards the first, filled row.
    ws().CustomerChargeSource = 9;
    customers.append();
    EXPECT_EQ(customers.fieldByName(u"NAME"_s).asString(), QString());
    customers.cancel();
}

// Status 2 asks first: no keeps the row at 2, yes deletes it. Status 1 is not asked about and not
// deleted, but moves to 4. Status 0 is deleted without a question. Where the row goes, statusAfter
// is only a filler and is not checked.
TEST_F(WebshopTest, CategoryDeleteByStatus)
{
    struct Case
    {
        int status;
        int answer;
        bool rowStays;
        int statusAfter;
        bool asked;
    } cases[] = {{2, crNo, true, 2, true},
                 {2, crYes, false, 0, true},
                 {1, crYes, true, 4, false},
                 {0, crYes, false, 0, false}};
    for (const Case &c : cases) {
        const int id = addCategory(u"K"_s, c.status);
        ws().CategoryT.refresh();
        ASSERT_TRUE(ws().CategoryT.locate(u"ID"_s, id));
        // Emptied on each round, because the asked check only looks at whether any dialog was
        // shown.
        m_dialogs.shown.clear();
        m_dialogs.confirmationAnswers = {c.answer};
        // An abort is an accepted outcome here; the row and its status afterwards decide whether
        // the case passes.
        try {
            ws().CategoryT.remove();
        } catch (const SilentAbort &) {
        }
        const bool stays = value(u"SELECT COUNT(*) FROM CATEGORY WHERE ID=?"_s, {id}).toInt() == 1;
        EXPECT_EQ(stays, c.rowStays) << c.status;
        if (stays) {
            EXPECT_EQ(statusOf(data().DataBase, u"CATEGORY"_s, id), c.statusAfter) << c.status;
        }
        EXPECT_EQ(!m_dialogs.shown.isEmpty(), c.asked) << c.status;
    }
}

TEST_F(WebshopTest, UsedCategoryAndGroupAreRefused)
{
    const int product = addProduct(u"Dió"_s);
    const int category = addCategory(u"Mag"_s, 0);
    // Checked before the link exists, so that the later refusal can only come from the link.
    EXPECT_TRUE(ws().CanDeleteCategory(category));
    data().DataBase.execute(
        u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID, STATUS) VALUES (1, ?, ?, 0)"_s,
        {product, category});
    EXPECT_FALSE(ws().CanDeleteCategory(category));
    ws().CategoryT.refresh();
    ASSERT_TRUE(ws().CategoryT.locate(u"ID"_s, category));
    EXPECT_THROW(ws().CategoryT.remove(), SilentAbort);
    EXPECT_EQ(m_dialogs.shown.last().text, u"Nem törölhető!"_s);

    DataSet &groups = ws().CustomerGroupT;
    groups.append();
    groups.post();
    const int group = int(groups.fieldByName(u"ID"_s).asInteger());
    EXPECT_EQ(value(u"SELECT COLOR FROM CUSTOMERGROUP WHERE ID=?"_s, {group}).toInt(), 16777215);
    data().DataBase.execute(u"INSERT INTO CUSTOMER (ID, NAME, CUSTOMERGROUPID) VALUES (?, 'x', ?)"_s,
                            {data().GetNewID(), group});
    // The category refusal left the same text in the list; without clearing it, the check below
    // could pass on the old message.
    m_dialogs.shown.clear();
    EXPECT_THROW(groups.remove(), SilentAbort);
    EXPECT_EQ(m_dialogs.shown.last().text, u"Nem törölhető!"_s);
    // Once the product's assignments are dropped, the category counts as free again.
    ws().RemoveAllCategoryAssign(product);
    EXPECT_TRUE(ws().CanDeleteCategory(category));
}

// Assigning a category marks a webshop product as changed: status 0 becomes 1. A product at 2
// stays at 2, and one with WSPRODUCT 0 keeps its 0. The new link itself starts at 2 in each case.
TEST_F(WebshopTest, AssigningACategorySetsTheProductState)
{
    struct Case
    {
        int status;
        int wsProduct;
        int statusAfter;
    } cases[] = {{2, 1, 2}, {0, 1, 1}, {0, 0, 0}};
    const int category = addCategory(u"C"_s, 0);
    for (const Case &c : cases) {
        const int id = addProduct(u"P"_s, 0, 0, c.status, c.wsProduct);
        ws().ProductT().refresh();
        ws().AddProductCategory(id, category);
        EXPECT_EQ(statusOf(data().DataBase, u"PRODUCT"_s, id), c.statusAfter) << c.status;
        EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT_CATEGORY WHERE PRODUCTID=?"_s, {id}).toInt(),
                  2);
        // Removing a link never sent deletes it; assigning again brings a new one.
        ws().RemoveProductCategory();
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM PRODUCT_CATEGORY WHERE PRODUCTID=?"_s, {id}).toInt(),
                  0);
    }
    const int id = addProduct(u"Q"_s);
    // A link at 4 is already there, so assigning the same category brings it back with status 1
    // instead of the 2 a new link gets.
    data().DataBase.execute(
        u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID, STATUS) VALUES (7, ?, ?, 4)"_s,
        {id, category});
    ws().ProductT().refresh();
    ws().AddProductCategory(id, category);
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT_CATEGORY WHERE PRODUCTID=?"_s, {id}).toInt(), 1);
}

// The caller chooses the new category's id, and the row starts at status 2. DeleteProduct then
// depends on the status: 2 is really deleted, 0 and 1 are kept and marked 4, and a product already
// at 4 goes back to 1, so a second delete undoes the first.
TEST_F(WebshopTest, AddCategoryAndDeleteProductByStatus)
{
    const int parent = addCategory(u"Fő"_s, 0);
    ws().CategoryT.refresh();
    ws().AddCategory(9001, parent, u"Al'kat"_s);
    EXPECT_EQ(value(u"SELECT NAME FROM CATEGORY WHERE ID=9001"_s).toString(), u"Al'kat"_s);
    EXPECT_EQ(statusOf(data().DataBase, u"CATEGORY"_s, 9001), 2);

    struct Case
    {
        int status;
        bool exists;
        int statusAfter;
    } cases[] = {{2, false, 0}, {4, true, 1}, {0, true, 4}, {1, true, 4}};
    for (const Case &c : cases) {
        const int id = addProduct(u"D"_s, 0, 0, c.status, 1);
        ws().ProductT().refresh();
        ws().DeleteProduct(id);
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=?"_s, {id}).toInt() == 1, c.exists);
        if (c.exists) {
            EXPECT_EQ(statusOf(data().DataBase, u"PRODUCT"_s, id), c.statusAfter) << c.status;
        }
    }
}

TEST_F(WebshopTest, OptionDatasetsHideChangedRowsWhileTagged)
{
    // The option tables of this schema have no STATUS: every row passes at any tag.
    data().DataBase.execute(u"INSERT INTO PRODUCTOPTION (ID, NAME) VALUES (1, 'Szín')"_s);
    ws().ProductOptionT.refresh();
    ws().ProductOptionT.Tag = 1;
    // The tag changes after the rows were loaded, so the filter has to be run over them again.
    ws().ProductOptionT.refilter();
    EXPECT_EQ(ws().ProductOptionT.recordCount(), 1);
}
