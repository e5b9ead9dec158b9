// The products page of the real main window, offscreen: search and filters over the database,
// delete by its rules, the batch price change on the selected rows and the actions still to come.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "masterdata/products/ui/tproductpricebatchmodifyform.h"
#include "masterdata/products/ui/producttexts.h"
#include "shell/tmainform.h"
#include "shell/maintenance/tmaintenanceframe.h"
#include "shell/settings/settingstree.h"
#include "masterdata/products/ui/tproductsettingsframe.h"
#include "webshop/wsdataform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include "foundation/ui/tdtdbtreeview.h"
#include "masterdata/products/productimages.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the products page inside the started application and checks the outcome both in the list
// and in the database. The tests start the application first, mostly through page(), because the
// helpers reach the database through m_application. They write their rows with plain SQL, which
// the page does not notice, and call RefreshList before they read names() or locate a row. Dialogs
// run through m_dialogs: answers are queued in confirmationAnswers before the click that asks, and
// what was displayed is read from shown afterwards.
class ProductsPageTest : public ShellTest
{
protected:
    TProductListFrame &page()
    {
        LedgoraApplication &app = startedAsAdministrator();
        auto *frame = qobject_cast<TProductListFrame *>(app.MainForm()->PageOf(u"MTsProducts"_s));
        EXPECT_NE(frame, nullptr);
        return *frame;
    }
    // One ID serves two rows, since the name sits in PRODUCTDESCRIPTION under the locale 'hu'. The
    // product starts active, with STATUS 0 and WSPRODUCT 0; type 1 is goods, and the tests pass 2
    // for a service. The list is not refreshed here, so several products can be added before one
    // RefreshList.
    int addProduct(const QString &name, double price, int type = 1)
    {
        Connection &db = m_application->DataForm()->DataBase;
        const int id = m_application->DataForm()->GetNewID();
        db.execute(u"INSERT INTO PRODUCT (ID, LISTPRICE, PRODUCTTYPE, ACTIVEITEM, CURRENCYID, "
                   "DISCOUNT, STATUS, WSPRODUCT) VALUES (?, ?, ?, 1, 0, 0, 0, 0)"_s,
                   {id, price, type});
        db.execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES "
                   "(?, 'hu', ?)"_s,
                   {id, name});
        return id;
    }
    // Walks the grid's own dataset, so the cursor is left past the last row. A test that needs a
    // particular row after this call has to locate it again.
    QStringList names(TProductListFrame &frame)
    {
        QStringList shown;
        DataSet &rows = *frame.ui.DbgProductList->dataSet();
        for (rows.first(); !rows.eof(); rows.next())
            shown.append(rows.fieldByName(u"NAME"_s).asString());
        return shown;
    }
    Connection &db() { return m_application->DataForm()->DataBase; }
};

} // namespace

TEST_F(ProductsPageTest, SearchAndFiltersRebuildTheList)
{
    TProductListFrame &frame = page();
    addProduct(u"Kalapács"_s, 1500);
    addProduct(u"Fűrész"_s, 2500);
    addProduct(u"Szerelés"_s, 8000, 2);
    frame.RefreshList();
    // The rows went in as Kalapács, Fűrész, Szerelés; the list gives them by name.
    EXPECT_EQ(names(frame), (QStringList{u"Fűrész"_s, u"Kalapács"_s, u"Szerelés"_s}));

    // The search filters without regard to case; blanks only clear the filter.
    frame.ui.EdSearch_ProductList->setText(u"kal"_s);
    // Called directly, so the check does not rest on the changed text starting the search by
    // itself.
    frame.runSearch();
    EXPECT_EQ(names(frame), QStringList{u"Kalapács"_s});
    frame.ui.EdSearch_ProductList->setText(u"   "_s);
    frame.runSearch();
    EXPECT_EQ(names(frame).size(), 3);

    // Services only: the query is rebuilt and the setting kept.
    frame.ui.CobProductTypeFilter->setCurrentIndex(2);
    // Of the three products just Szerelés was added with type 2. No RefreshList is needed, as the
    // change of the combo box rebuilds the list.
    EXPECT_EQ(names(frame), QStringList{u"Szerelés"_s});
    EXPECT_EQ(m_application->MainForm()->config()->GetProductListTypeFilter(), 2);
    // Back to all types: Fűrész is goods, so with the services filter still on it would be absent
    // below whatever its ACTIVEITEM says.
    frame.ui.CobProductTypeFilter->setCurrentIndex(0);

    // An inactive product shows only with the box ticked.
    db().execute(u"UPDATE PRODUCT SET ACTIVEITEM=0 WHERE ID IN (SELECT PRODUCTID FROM "
                 "PRODUCTDESCRIPTION WHERE NAME='Fűrész')"_s);
    frame.RefreshList();
    EXPECT_FALSE(names(frame).contains(u"Fűrész"_s));
    // Ticking the box reads the list again on its own, unlike the SQL update above, which needed
    // RefreshList.
    frame.ui.ChbActiveFilter->setChecked(true);
    EXPECT_TRUE(names(frame).contains(u"Fűrész"_s));
}

TEST_F(ProductsPageTest, DeleteDeactivatesAProductOnAnInvoiceAndRemovesAnother)
{
    TProductListFrame &frame = page();
    const int used = addProduct(u"Számlán"_s, 100);
    const int free = addProduct(u"Szabad"_s, 100);
    // Gives the product that will be removed a dependent row, so that the count at the end shows
    // the delete takes the fee rows along.
    db().execute(u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (?, 1, 1)"_s,
                 {free});
    db().execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID) VALUES (7001, 0, 0)"_s);
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO) VALUES (7002, 7001, ?)"_s, {used});
    frame.RefreshList();
    DataSet &rows = *frame.ui.DbgProductList->dataSet();
    ASSERT_TRUE(rows.locate(u"ID"_s, used));
    // The question is asked inside click(), so the answer has to be waiting before it.
    m_dialogs.confirmationAnswers = {crYes};
    frame.ui.BuDelete->click();
    EXPECT_EQ(db().scalar(u"SELECT ACTIVEITEM FROM PRODUCT WHERE ID=?"_s, {used}).toInt(), 0);
    EXPECT_FALSE(names(frame).contains(u"Számlán"_s));

    // names() has moved the cursor to the end, and the delete works on the current row, so the
    // second product is located afresh.
    ASSERT_TRUE(rows.locate(u"ID"_s, free));
    m_dialogs.confirmationAnswers = {crYes};
    frame.ui.BuDelete->click();
    // An invalid value means that no row was found: the product is gone, not merely inactive.
    EXPECT_FALSE(db().scalar(u"SELECT ID FROM PRODUCT WHERE ID=?"_s, {free}).isValid());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PRODUCT_ENVFEE WHERE PRODUCTID=?"_s, {free})
                  .toInt(),
              0);
}

TEST_F(ProductsPageTest, BatchPriceChangeTouchesTheSelectedRowsAndClearsTheSelection)
{
    TProductListFrame &frame = page();
    const int first = addProduct(u"Első"_s, 1000);
    const int second = addProduct(u"Második"_s, 500);
    const int third = addProduct(u"Harmadik"_s, 700);
    frame.RefreshList();
    DataSet &rows = *frame.ui.DbgProductList->dataSet();
    // locate() makes the row current and the selection call marks the current row. The mark stays
    // when the cursor moves on, so two rounds leave two rows selected.
    for (int id : {first, second}) {
        ASSERT_TRUE(rows.locate(u"ID"_s, id));
        frame.ui.DbgProductList->setCurrentRowSelected(true);
    }
    EXPECT_EQ(frame.selectedProductIds().size(), 2);

    // A decrease of 150 % is refused with a message and the window stays; then 10 % up.
    QString refusal;
    // BatchPriceChange blocks until its window closes, so the steps are queued beforehand and run
    // from the event loop of that modal window. Queued after the call, they would come too late to
    // operate it.
    QTimer::singleShot(0, &frame, [&] {
        auto *form = qobject_cast<TProductPriceBatchModifyForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        form->ui.CobPercentDirection->setCurrentIndex(1);
        // A spin box clamps setValue to its maximum, so the ceiling is raised first to let 150
        // through to the check behind the OK button.
        form->ui.SePercent->setMaximum(300);
        form->ui.SePercent->setValue(150);
        form->ui.BuOk->click();
        // The text is kept for the check after the window has closed; an empty string there means
        // that no message came.
        refusal = m_dialogs.shown.isEmpty() ? QString() : m_dialogs.shown.last().text;
        EXPECT_TRUE(form->isVisible());
        // Direction 0 raises the price and 1 lowers it. The same window is used again, which works
        // because the refusal left it open; this second OK closes it and ends the blocking call.
        form->ui.CobPercentDirection->setCurrentIndex(0);
        form->ui.SePercent->setValue(10);
        form->ui.BuOk->click();
    });
    EXPECT_EQ(frame.BatchPriceChange(), int(mrOk));
    EXPECT_FALSE(refusal.isEmpty());
    // 10 % up on the two selected rows: 1000 becomes 1100 and 500 becomes 550, while the
    // unselected third stays at 700. The refused 150 % has left no trace in these figures.
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {first}).toDouble(),
                     1100);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {second}).toDouble(),
                     550);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {third}).toDouble(),
                     700);
    EXPECT_TRUE(frame.selectedProductIds().isEmpty());
}

TEST_F(ProductsPageTest, OutsideActionsAreThere)
{
    TProductListFrame &frame = page();
    QStringList webshopCommands;
    // actions() returns the commands in menu order, so the comparison below fixes their order as
    // well as their presence.
    for (QAction *action : frame.ui.MiWebshop->actions())
        webshopCommands.append(action->objectName());
    EXPECT_EQ(webshopCommands,
              (QStringList{u"MiAssignToWebshop"_s, u"MiRemoveFromWebshop"_s, u"MiUpload"_s,
                           u"MiRefresh"_s, u"MiDownloadAll"_s}));
    // The cash register's commands are there.
    QStringList registerCommands;
    for (QAction *action : frame.ui.MiCashRegister->actions()) {
        registerCommands.append(action->objectName());
        EXPECT_TRUE(action->isEnabled());
    }
    EXPECT_EQ(registerCommands,
              (QStringList{u"MiAddToPLU"_s, u"MiRemoveFromPLU"_s, u"MiPLUUpdate"_s}));
    EXPECT_TRUE(frame.ui.BuUpload->isEnabled());
    // The sold quantity of the current product over the period of the date boxes.
    const int id = addProduct(u"Eladott"_s, 10);
    // The invoice is dated with the current time so that it falls within the period of the date
    // boxes, which the test leaves as they are.
    db().execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID, ROGZDAT) VALUES (7101, 0, 0, "
                 "CURRENT_TIMESTAMP)"_s);
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG) VALUES (7102, 7101, ?, "
                 "3)"_s,
                 {id});
    frame.RefreshList();
    ASSERT_TRUE(frame.ui.DbgProductList->dataSet()->locate(u"ID"_s, id));
    // The button works on the current row, hence the locate() before it. The one invoice line has
    // a quantity of 3, which the message gives after a colon.
    frame.ui.BuSoldQuantity->click();
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().kind, u"KVShowMessage"_s);
    EXPECT_TRUE(m_dialogs.shown.last().text.contains(u": 3"_s)) << m_dialogs.shown.last().text.toStdString();
}

TEST_F(ProductsPageTest, TheWebshopMenuMarksTheReadySelectedProductsAndListsTheOthers)
{
    TProductListFrame &frame = page();
    m_application->WebshopEnabled = true;
    const int tax = m_application->DataForm()->GetNewID();
    // The tax and the default currency are made fit for the webshop and given to all three
    // products. That leaves the category as the one difference between the ready product and the
    // missing one.
    db().execute(u"INSERT INTO TAX (ID, TAXVALUE, INWEBSHOP, WEBID, NAME) VALUES (?, 27, 1, 3, "
                 "'W27')"_s, {tax});
    db().execute(u"UPDATE CURRENCY SET INWEBSHOP=1 WHERE ISDEFAULT=1"_s);
    const int ready = addProduct(u"Kész"_s, 100);
    const int missing = addProduct(u"Kategória nélküli"_s, 100);
    const int other = addProduct(u"Nem kijelölt"_s, 100);
    for (int id : {ready, missing, other})
        db().execute(u"UPDATE PRODUCT SET TAXID=?, CURRENCYID=(SELECT FIRST 1 ID FROM CURRENCY "
                     "WHERE ISDEFAULT=1) WHERE ID=?"_s, {tax, id});
    // The unselected product gets a category too. It is as ready as the first, so its WSPRODUCT
    // staying 0 shows that the selection decides.
    for (int id : {ready, other})
        db().execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID, STATUS) "
                     "VALUES (?, ?, 1, 0)"_s, {m_application->DataForm()->GetNewID(), id});
    frame.RefreshList();
    DataSet &rows = *frame.ui.DbgProductList->dataSet();
    for (int id : {ready, missing}) {
        ASSERT_TRUE(rows.locate(u"ID"_s, id));
        frame.ui.DbgProductList->setCurrentRowSelected(true);
    }
    // The command is found by its object name and triggered, which runs the same slot as choosing
    // it from the menu.
    frame.findChild<QAction *>(u"MiAssignToWebshop"_s)->trigger();

    // Reads the column from the database, so the checks do not depend on the list having been
    // refreshed.
    const auto wsProduct = [this](int id) {
        return db().scalar(u"SELECT WSPRODUCT FROM PRODUCT WHERE ID=?"_s, {id}).toInt();
    };
    EXPECT_EQ(wsProduct(ready), 1);
    EXPECT_EQ(wsProduct(missing), 0);
    EXPECT_EQ(wsProduct(other), 0);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().kind, u"ListInformation"_s);
    // The report has the name in brackets and an arrow before the reason; the product that was
    // marked must not appear in it.
    EXPECT_TRUE(m_dialogs.shown.last().text.contains(u"[Kategória nélküli]  ->  "_s))
        << m_dialogs.shown.last().text.toStdString();
    EXPECT_FALSE(m_dialogs.shown.last().text.contains(u"[Kész]"_s))
        << m_dialogs.shown.last().text.toStdString();
    EXPECT_TRUE(frame.selectedProductIds().isEmpty());

    // Out again: the webshop product is marked for removal at the next upload.
    ASSERT_TRUE(rows.locate(u"ID"_s, ready));
    // The first command cleared the selection, so the row has to be selected again for the second.
    frame.ui.DbgProductList->setCurrentRowSelected(true);
    frame.findChild<QAction *>(u"MiRemoveFromWebshop"_s)->trigger();
    // Removal is a mark for now: STATUS becomes 4 while WSPRODUCT stays 1.
    EXPECT_EQ(db().scalar(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {ready}).toInt(), 4);
    EXPECT_EQ(wsProduct(ready), 1);
}

TEST_F(ProductsPageTest, TheUploadAndDownloadAreRefusedWhileTheWebshopIsNotReady)
{
    TProductListFrame &frame = page();
    m_application->WebshopEnabled = true;
    // With STATUS 0 on the categories and WEBID 0 on the currencies, it is the currency check that
    // answers, as the expected text shows.
    db().execute(u"UPDATE CATEGORY SET STATUS=0"_s);
    db().execute(u"UPDATE CURRENCY SET WEBID=0"_s);
    const int marked = addProduct(u"Feltöltendő"_s, 100);
    db().execute(u"UPDATE PRODUCT SET STATUS=2, WSPRODUCT=1 WHERE ID=?"_s, {marked});
    // Counting from here proves that the click brought exactly one message, whatever was displayed
    // while the application started.
    const qsizetype before = m_dialogs.shown.size();
    frame.ui.BuUpload->click();
    ASSERT_EQ(m_dialogs.shown.size(), before + 1);
    EXPECT_EQ(m_dialogs.shown.last().text, productText(u"UnsentCurrencyInformation"_s));
    // The product keeps the STATUS 2 it was given, so the refusal came before anything was
    // changed. The same mark is what makes the refresh below refuse.
    EXPECT_EQ(db().scalar(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {marked}).toInt(), 2);

    // The download waits for the upload; the full download asks first and stops on no.
    frame.findChild<QAction *>(u"MiRefresh"_s)->trigger();
    EXPECT_EQ(m_dialogs.shown.last().text, productText(u"ProductRefreshInformation"_s));
    m_dialogs.confirmationAnswers = {crNo};
    const qsizetype questions = m_dialogs.shown.size();
    frame.findChild<QAction *>(u"MiDownloadAll"_s)->trigger();
    // One more dialog and no other: after the answer no, neither a message nor a download follows.
    EXPECT_EQ(m_dialogs.shown.size(), questions + 1);
    EXPECT_EQ(m_dialogs.shown.last().text, productText(u"ProductRefreshConfirmation"_s));
    EXPECT_EQ(db().scalar(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {marked}).toInt(), 2);
}

TEST_F(ProductsPageTest, TheProductSettingsAndTheCodePagesAreInTheirTrees)
{
    // Works on the main window itself, so it starts the application without fetching the products
    // page.
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    main.OpenSettingsPosition(SettingsTree::ProductsPosition);
    auto *settings = main.findChild<TProductSettingsFrame *>(u"ProductSettingsFrame"_s);
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());

    // The data-erasing code page joins the master-data tree when the codes are switched on.
    main.config()->SetDataErasingCodeEnabled(true);
    // Called for its effect, with the result dropped: the host is asked for once its page has been
    // requested.
    main.PageOf(u"MTsMaintenance"_s);
    TMaintenanceFrame *host = main.MaintenanceHost();
    ASSERT_NE(host, nullptr);
    // Makes the host take up the setting changed above before the new page is looked for.
    host->ReloadSettings();
    EXPECT_NE(host->Page(u"DataErasingCode"_s), nullptr);
}

TEST_F(ProductsPageTest, TheCategoryFilterListsTheProductsOfTheChosenNodeOnly)
{
    TProductListFrame &frame = page();
    // A parent 9001 and its child 9002, linked by PARENTID. The hammer goes into the parent, the
    // pliers into the child and the service into neither, so the three possible results (node,
    // subtree, everything) have different rows.
    db().execute(u"INSERT INTO CATEGORY (ID, NAME, PARENTID, STATUS, HASCHILD, CORDER) VALUES "
                 "(9001, 'Szerszámok', 0, 0, 1, 1)"_s);
    db().execute(u"INSERT INTO CATEGORY (ID, NAME, PARENTID, STATUS, HASCHILD, CORDER) VALUES "
                 "(9002, 'Kéziszerszám', 9001, 0, 0, 1)"_s);
    const int hammer = addProduct(u"Kalapács"_s, 1500);
    const int pliers = addProduct(u"Fogó"_s, 900);
    addProduct(u"Szerelés"_s, 8000, 2);
    db().execute(u"INSERT INTO PRODUCT_CATEGORY (PRODUCTID, CATEGORYID, STATUS) VALUES (?, 9001, 0)"_s,
                 {hammer});
    db().execute(u"INSERT INTO PRODUCT_CATEGORY (PRODUCTID, CATEGORYID, STATUS) VALUES (?, 9002, 0)"_s,
                 {pliers});
    // The tree and the list are read separately; without this call the tree would not yet hold the
    // two new categories that nodeByKey looks up.
    frame.RefreshCategoryTree();
    frame.RefreshList();
    EXPECT_EQ(names(frame).size(), 3);
    EXPECT_FALSE(frame.ui.DbtvCategory->isEnabled());

    frame.ui.ChbFilter->setChecked(true);
    EXPECT_TRUE(frame.ui.DbtvCategory->isEnabled());
    // The node itself, not its sub-categories.
    TDTClientTree &tree = *frame.ui.DbtvCategory;
    ASSERT_NE(tree.nodeByKey(u"9001"_s), nullptr);
    // Making the node current is enough to filter the list. If the sub-categories counted, Fogó
    // would be listed beside Kalapács.
    tree.setCurrentItem(tree.nodeByKey(u"9001"_s));
    EXPECT_EQ(names(frame), QStringList{u"Kalapács"_s});
    // Typing in the category search moves to the first category of that beginning.
    frame.ui.EdCategorySearch->setText(u"kézi"_s);
    // The lower-case beginning finds Kéziszerszám. Setting the text moves the tree's dataset to
    // 9002, and the list follows without a further call.
    EXPECT_EQ(frame.ui.DbtvCategory->DataSource()->fieldByName(u"ID"_s).asInteger(), 9002);
    EXPECT_EQ(names(frame), QStringList{u"Fogó"_s});

    // Node 9002 is still the current one, but without the tick it no longer restricts the list.
    frame.ui.ChbFilter->setChecked(false);
    EXPECT_EQ(names(frame).size(), 3);
}

TEST_F(ProductsPageTest, ThePictureShowsTheCurrentProductsImageAndTakesANewOne)
{
    TProductListFrame &frame = page();
    const QString pictures = ProductImages::folder(m_application->MainForm()->appDir());
    // mkpath creates missing parent folders as well and also returns true when the folder is
    // already there.
    ASSERT_TRUE(QDir().mkpath(pictures));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(pictures + u"/kalapacs.png"_s));
    const int shown = addProduct(u"Kalapács"_s, 1500);
    const int bare = addProduct(u"Fogó"_s, 900);
    // The column holds the bare file name; the page finds the file in the pictures folder.
    db().execute(u"UPDATE PRODUCT SET IMAGE='kalapacs.png' WHERE ID=?"_s, {shown});
    frame.RefreshList();
    DataSet &rows = *frame.ui.DbgProductList->dataSet();
    ASSERT_TRUE(rows.locate(u"ID"_s, shown));
    frame.RefreshProductImage();
    EXPECT_FALSE(frame.ui.ImProductImage->pixmap().isNull());
    ASSERT_TRUE(rows.locate(u"ID"_s, bare));
    // Refreshing on a product without an image must also take away the picture left from the row
    // before; a question mark stands in its place.
    frame.RefreshProductImage();
    EXPECT_TRUE(frame.ui.ImProductImage->pixmap().isNull());
    EXPECT_EQ(frame.ui.ImProductImage->text(), u"?"_s);

    // A new small picture for the product without one: copied in, its name and mark stored.
    QTemporaryDir source;
    // The source lies in a temporary folder of its own, so finding fogo.png among the pictures
    // later proves that it was copied.
    ASSERT_TRUE(image.save(source.filePath(u"fogo.png"_s)));
    // Stands in for the file dialog, which would block the test. The lambda holds source by
    // reference, so it may be called only while this test runs.
    frame.chooseImageFile = [&] { return source.filePath(u"fogo.png"_s); };
    ASSERT_TRUE(rows.locate(u"ID"_s, bare));
    frame.ui.BuChangeImage->click();
    EXPECT_EQ(db().scalar(u"SELECT IMAGE FROM PRODUCT WHERE ID=?"_s, {bare}).toString(),
              u"fogo.png"_s);
    EXPECT_EQ(db().scalar(u"SELECT IMAGESTATUS FROM PRODUCT WHERE ID=?"_s, {bare}).toInt(), 1);
    EXPECT_TRUE(QFile::exists(pictures + u"/fogo.png"_s));
    EXPECT_FALSE(frame.ui.ImProductImage->pixmap().isNull());
}

TEST_F(ProductsPageTest, CellBalloonsTellTheLinkedProductAndTheDepositData)
{
    TProductListFrame &frame = page();
    const int deposit = addProduct(u"Üveg betét"_s, 50);
    const int beer = addProduct(u"Sör"_s, 400);
    // The deposit product carries the subtype and the beer links to it, so each of the two has
    // exactly one of the balloons checked here.
    db().execute(u"UPDATE PRODUCT SET PRODUCTSUBTYPE=1 WHERE ID=?"_s, {deposit});
    db().execute(u"UPDATE PRODUCT SET LINKEDPRODUCTID=? WHERE ID=?"_s, {deposit, beer});
    frame.RefreshList();
    DataSet &rows = *frame.ui.DbgProductList->dataSet();
    ASSERT_TRUE(rows.locate(u"ID"_s, beer));
    // cellBalloon takes a field name and answers for the current row, which is why the row is
    // located first. The text is the name of the linked product, not its ID.
    const TProductListFrame::CellBalloon linked = frame.cellBalloon(u"LINKEDPRODUCTID"_s);
    EXPECT_EQ(linked.text, u"Üveg betét"_s);
    EXPECT_TRUE(frame.cellBalloon(u"PRODUCTSUBTYPE"_s).text.isEmpty());
    EXPECT_TRUE(frame.cellBalloon(u"ENVFEEADDED"_s).text.isEmpty());
    ASSERT_TRUE(rows.locate(u"ID"_s, deposit));
    EXPECT_TRUE(frame.cellBalloon(u"LINKEDPRODUCTID"_s).text.isEmpty());
    EXPECT_TRUE(frame.cellBalloon(u"PRODUCTSUBTYPE"_s).text.contains(productText(u"DepositFeeCaption"_s)));
}

// The list shows the names in the Hungarian alphabetical order it always had (the order the list
// itself sorts them in), from the engine: its statement walks the index of the names' sort keys
// from either end, and only the first rows are read when the list opens. A renamed product
// moves to the place of its new name.
TEST_F(ProductsPageTest, TheNamesComeInHungarianOrderFromAnIndexAndOnlyTheFirstRowsAreRead)
{
    TProductListFrame &frame = page();
    const QStringList accented{
        u"Ábel"_s,  u"ablak"_s,  u"Alma"_s,   u"alma"_s,   u"álom"_s,   u"ALMA"_s,    u"cukor"_s,
        u"cz"_s,    u"Csók"_s,   u"csók"_s,   u"CSÓK"_s,   u"dob"_s,    u"dz"_s,      u"dzéta"_s,
        u"dzs"_s,   u"dzseki"_s, u"ecet"_s,   u"élet"_s,   u"Élet"_s,   u"eke"_s,     u"gomb"_s,
        u"gyár"_s,  u"Gyár"_s,   u"lom"_s,    u"lyuk"_s,   u"nap"_s,    u"nyár"_s,    u"olló"_s,
        u"óra"_s,   u"Ocsó"_s,   u"ökör"_s,   u"Ökör"_s,   u"öt"_s,     u"ő"_s,       u"őz"_s,
        u"Őz"_s,    u"sas"_s,    u"szó"_s,    u"Szó"_s,    u"SZÓ"_s,    u"kasza"_s,   u"kassza"_s,
        u"tál"_s,   u"tyúk"_s,   u"ugar"_s,   u"unalom"_s, u"Ünnep"_s,  u"Ülés"_s,    u"ütés"_s,
        u"ű"_s,     u"űr"_s,     u"Űr"_s,     u"Ürge"_s,   u"zab"_s,    u"Zab"_s,     u"zsák"_s,
        u"Zsák"_s,  u"Íj"_s,     u"ima"_s,    u"ír"_s,     u"1 alma"_s, u"(alma)"_s,  u"Termék 10"_s,
        u"Termék 2"_s, u"termék 2"_s, u"Termék-2"_s, u"Termék 2 a"_s, u"Termék 1"_s};
    QStringList fixture = accented;
    // 37 and 150 have no common factor, so (i * 37) % 150 gives each number from 0 to 149 once, in
    // mixed order: 0, 37, 74, 111, 148, 35 and so on. Padding to three digits makes the
    // alphabetical order the numeric one, which puts Zsűri 149 last.
    for (int i = 0; i < 150; ++i) // more rows than the list reads at first
        fixture.append(u"Zsűri %1"_s.arg((i * 37) % 150, 3, 10, QChar(u'0')));
    int renamed = 0;
    for (const QString &name : fixture) {
        const int id = addProduct(name, 100);
        if (name == u"ablak"_s)
            renamed = id;
    }
    frame.RefreshList();
    DataSet &list = *frame.ui.DbgProductList->dataSet();
    EXPECT_LT(list.fetchedRecordCount(), fixture.size());
    EXPECT_TRUE(list.canFetchMore());
    // Reading from the end must not pull in everything between: rowsWaitBefore() then still
    // reports unread rows ahead of the cursor.
    list.last(); // read from the other end
    EXPECT_EQ(list.fieldByName(u"NAME"_s).asString(), u"Zsűri 149"_s);
    EXPECT_TRUE(list.rowsWaitBefore());
    const QStringList shown = names(frame);

    // The order the list itself gives the same rows.
    list.setIndexFieldNames(u"NAME"_s);
    const QStringList sortedByTheList = names(frame);
    // Drops the list's own sorting, so that the later readings show the statement's order again.
    list.setIndexFieldNames(QString());
    EXPECT_EQ(shown, sortedByTheList);
    EXPECT_EQ(shown.size(), fixture.size());
    // Accents count only between otherwise equal words, so Ábel precedes ablak by its e before l.
    // Equal words go lower case first: alma, Alma, ALMA. As cs is a letter of its own after c, cz
    // comes before csók.
    EXPECT_EQ(shown.mid(0, 12),
              (QStringList{u"(alma)"_s, u"1 alma"_s, u"Ábel"_s, u"ablak"_s, u"alma"_s, u"Alma"_s,
                           u"ALMA"_s, u"álom"_s, u"cukor"_s, u"cz"_s, u"csók"_s, u"Csók"_s}));
    EXPECT_LT(shown.indexOf(u"ő"_s), shown.indexOf(u"öt"_s));
    // The letters are k-a-sz-a and k-a-sz-sz-a, so the third place compares a with sz; byte by
    // byte, kassza would come first.
    EXPECT_LT(shown.indexOf(u"kasza"_s), shown.indexOf(u"kassza"_s));
    EXPECT_LT(shown.indexOf(u"unalom"_s), shown.indexOf(u"Ülés"_s));

    const auto *query = dynamic_cast<const QueryProvider *>(list.provider());
    ASSERT_NE(query, nullptr);
    const QString plan =
        db().prepare(NamedParameters::translate(query->commandText(), nullptr)).plan();
    // The comma closes the index name, so a longer name with the same beginning would not match.
    // With no SORT in the plan, the engine can hand over the first rows without reading them all.
    EXPECT_TRUE(plan.contains(u"PRODUCTDESCRIPTION ORDER PD_LOCALE_NAMEKEY,"_s)) << qPrintable(plan);
    EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);

    // A new name loses its key in the database; the next opening writes it.
    db().execute(u"UPDATE PRODUCTDESCRIPTION SET NAME='Zsák 2' WHERE PRODUCTID=?"_s, {renamed});
    EXPECT_TRUE(db().scalar(u"SELECT NAMEKEY FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s,
                            {renamed})
                    .isNull());
    frame.RefreshList();
    const QStringList after = names(frame);
    // The fixture has both zsák and Zsák. indexOf matches case exactly and finds the capital one,
    // which sorts second, so the new name must follow it directly.
    EXPECT_EQ(after.indexOf(u"Zsák 2"_s), after.indexOf(u"Zsák"_s) + 1);
    EXPECT_FALSE(after.contains(u"ablak"_s));
    // The stored key equals, byte for byte, the one the program computes for the new name.
    EXPECT_EQ(db().scalar(u"SELECT NAMEKEY FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s,
                          {renamed})
                  .toByteArray(),
              TWSDataForm::productNameKey(u"Zsák 2"_s));
}
