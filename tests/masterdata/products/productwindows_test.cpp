// The product windows driven offscreen: the editor over a real database, the picture viewer,
// the category page and its editor.

#include "productstesting.h"

#include "masterdata/products/categorystore.h"
#include "masterdata/products/envfeelines.h"
#include "masterdata/products/ui/tcategoryassignform.h"
#include "masterdata/products/ui/tproductenvfeeeditform.h"
#include "masterdata/products/ui/tcategoryserviceframe.h"
#include "masterdata/products/ui/timageviewform.h"
#include "masterdata/products/ui/tproducteditform.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "masterdata/products/ui/tproductsettingsframe.h"
#include "foundation/settings/tconfig.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// Each test seeds rows through the session fixture, builds a form over that same session and
// drives it with clicks and keystrokes. Results are then read from the widgets, from the session's
// working product record and, by SQL, from the database, because an edit can be in the record long
// before it is stored. An editor has to be given its product with openNew or openExisting before
// anything is typed into it. Messages raised by the forms collect in m_dialogs, which also holds
// the answers given to confirmations.
class ProductWindowsTest : public ProductSessionTest
{
protected:
    // Returns a form with no product loaded yet; the caller still has to open one. Net entry is
    // the default, and passing true makes the gross price the one that is typed.
    std::unique_ptr<TProductEditForm> editor(bool grossEntry = false)
    {
        ProductEditorSettings settings;
        settings.grossEntry = grossEntry;
        // The invoice line test rounds its expected gross price with the same 0.01, so keep the
        // two figures equal.
        settings.sensitivity = 0.01;
        settings.programFolder = folder();
        // The settings are captured by value because the form keeps the callback after this
        // function and its local variable are gone.
        return std::make_unique<TProductEditForm>(session(), m_dialogs,
                                                  [settings] { return settings; });
    }
    // Typed key by key (the test keyboard knows ASCII only; other names are set whole).
    static void type(QLineEdit *edit, const QString &text)
    {
        // With everything selected the first key replaces the old contents; otherwise the typed
        // text would be added to them.
        edit->selectAll();
        // The round trip through Latin-1 rules out characters beyond it, and equal byte counts
        // rule out its upper half, which takes two bytes in UTF-8. "127" passes both tests and is
        // typed; "Létra" is 5 bytes against 6 and goes to setText, which emits textChanged but not
        // textEdited.
        if (QString::fromLatin1(text.toLatin1()) == text && text.toLatin1().size() == text.toUtf8().size())
            QTest::keyClicks(edit, text);
        else
            edit->setText(text);
    }
    // The source picture goes into its own "in" folder, so a file found later under Pictures can
    // only be there because the form copied it.
    QString writePicture(const QString &name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = QDir(folder()).filePath(u"in/"_s + name);
        // QImage::save does not create folders, so this one has to exist before the picture is
        // written.
        QDir().mkpath(QDir(folder()).filePath(u"in"_s));
        image.save(path, "PNG");
        return path;
    }
};

} // namespace

// The line starts with a name and no product number. Saving the editor has to create the product
// and write its ID back into CIKKAZO of that same line.
TEST_F(ProductWindowsTest, ProductMadeFromAnInvoiceLineLandsOnThatLine)
{
    DataSet &header = data().SzlakifT_TMP;
    DataSet &line = data().SzlakitT_TMP;
    // Opened only when needed, as the session may already have these tables open.
    if (!header.isActive())
        header.open();
    if (!line.isActive())
        line.open();
    header.append();
    header.post();
    line.append();
    line.fieldByName(u"CIKKNEV"_s).setAsString(u"Dübel 6"_s);
    line.fieldByName(u"AFA"_s).setAsFloat(27);
    line.post();
    // The ID is kept because the line is looked up again after the save, when the cursor may stand
    // elsewhere.
    const int lineId = int(line.fieldByName(u"ID"_s).asInteger());

    // Both flags are raised before openNew, and the new line is still the current record, so the
    // editor can start with the line's name.
    m_wsNeighbours.needCikkBeir = true;
    session().NeedCikkBeir = true;
    auto form = editor();
    form->openNew();
    form->show();
    EXPECT_EQ(form->ui.EdName->text(), u"Dübel 6"_s);
    type(form->ui.EdNetPrice, u"100"_s);
    // The rate is read from the new product instead of being assumed. At 27 %, for example, 100
    // net gives 100 * 1.27 = 127 gross.
    const double tax = ws().ProductT().fieldByName(u"TAX"_s).asFloat();
    EXPECT_EQ(form->ui.EdGrossPrice->text(),
              generalFloatText(KvRoundLongFrac(100 * (1 + tax / 100), 0.01), NumberFormat{}));
    QTest::mouseClick(form->ui.BuOk, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), int(mrOk));
    // After OK the product table still stands on the record just saved, which is where the new ID
    // comes from.
    const int id = int(ws().ProductT().fieldByName(u"ID"_s).asInteger());
    ASSERT_TRUE(line.locate(u"ID"_s, lineId));
    EXPECT_EQ(line.fieldByName(u"CIKKAZO"_s).asInteger(), id);
    // LISTPRICE holds the net price, so the typed 100 is stored and not the gross figure.
    EXPECT_EQ(value(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {id}).toDouble(), 100);
}

// A second product with a name already taken must not be saved: OK leaves the window open with a
// message, and Cancel then has to discard the new record.
TEST_F(ProductWindowsTest, RefusedNameKeepsTheEditorOpen)
{
    addProduct(u"Létra"_s);
    auto form = editor();
    form->openNew();
    form->show();
    type(form->ui.EdName, u"Létra"_s);
    QTest::mouseClick(form->ui.BuOk, Qt::LeftButton);
    EXPECT_TRUE(form->isVisible());
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    QTest::mouseClick(form->ui.BuCancel, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    // Every product must either be named Létra or be the row with ID -1, which counts on both
    // sides. A leftover record without that name would make the left side larger.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT"_s), count(u"SELECT COUNT(*) FROM PRODUCT WHERE ID IN (SELECT PRODUCTID FROM PRODUCTDESCRIPTION WHERE NAME='Létra')"_s) + count(u"SELECT COUNT(*) FROM PRODUCT WHERE ID=-1"_s));
}

// In gross mode the net price is worked out from what is typed: 127 gross becomes 100 net, which
// matches a rate of 27 %.
TEST_F(ProductWindowsTest, GrossEntryStoresTheNetPriceAndMinusOnlyForServices)
{
    const int id = addProduct(u"Fűrész"_s);
    auto form = editor(true);
    ASSERT_TRUE(form->openExisting(id));
    form->show();
    type(form->ui.EdGrossPrice, u"127"_s);
    EXPECT_EQ(form->ui.EdNetPrice->text(), u"100"_s);
    type(form->ui.EdGrossPurchase, u"-5"_s); // the minus is dropped for a product
    // The keys sent were "-5", so the box must have refused the first one and accepted the second.
    EXPECT_EQ(form->ui.EdGrossPurchase->text(), u"5"_s);
    QTest::mouseClick(form->ui.BuOk, Qt::LeftButton);
    // The stored price is the derived net 100, although only the gross box was edited.
    EXPECT_EQ(value(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {id}).toDouble(), 100);
}

// Loading copies the file and marks the record; deleting clears the reference in the record but
// leaves the copied file on disk.
TEST_F(ProductWindowsTest, PictureLoadCopiesIntoPicturesAndMarksTheProduct)
{
    const int id = addProduct(u"Kép"_s);
    auto form = editor();
    ASSERT_TRUE(form->openExisting(id));
    form->show();
    form->loadImage(ProductImages::Kind::Small, writePicture(u"kicsi.png"_s, 40, 20));
    // The label shows the bare file name, without the folder the picture was loaded from.
    EXPECT_EQ(form->ui.LaSmallName->text(), u"kicsi.png"_s);
    EXPECT_TRUE(form->ui.BuSmallView->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(QDir(folder()).filePath(u"Pictures/kicsi.png"_s)));
    EXPECT_EQ(ws().ProductT().fieldByName(u"IMAGESTATUS"_s).asInteger(), 1);
    form->deleteImage(ProductImages::Kind::Small);
    // Only the working record is checked here, since the editor has not been saved at this point.
    EXPECT_TRUE(ws().ProductT().fieldByName(u"IMAGE"_s).asString().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QDir(folder()).filePath(u"Pictures/kicsi.png"_s)));
    QTest::mouseClick(form->ui.BuCancel, Qt::LeftButton);
}

// The window adds 15 to the width and 80 to the height: 400 x 300 gives 415 x 380. A width of 100
// would give 115 but comes out as 185, so a least width applies, while the height is still 50 + 80
// = 130.
TEST(ImageViewForm, WindowSizeFollowsThePicture)
{
    EXPECT_EQ(TImageViewForm::windowSize({100, 50}), QSize(185, 130));
    EXPECT_EQ(TImageViewForm::windowSize({400, 300}), QSize(415, 380));
}

// Covers the two ways a category can stay as it was: a new one given up in its editor must vanish,
// and one that still has a product must survive a delete.
TEST_F(ProductWindowsTest, CategoryPageNewCancelledLeavesNothingAndDeleteNamesTheBlocker)
{
    CategoryPageHost host;
    host.programFolder = folder();
    TCategoryServiceFrame page(data(), ws(), m_dialogs, host);
    // The callback answers Cancel at once, so no window opens and only the page's own clearing up
    // is tested.
    page.runEditor = [](int, int) { return int(mrCancel); };
    const int before = count(u"SELECT COUNT(*) FROM CATEGORY"_s);
    QTest::mouseClick(page.ui.BuNewSibling, Qt::LeftButton);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CATEGORY"_s), before);
    // A new category carries the name "_" until it is edited, so a description row left behind
    // would be found by that name.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CATEGORYDESCRIPTION WHERE NAME='_'"_s), 0);

    const int used = addCategory(u"Használt"_s, 0);
    data().DataBase.execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID) "
                            "VALUES (?, ?, ?)"_s,
                            {data().GetNewID(), addProduct(u"P"_s), used});
    // The category and its product link were written straight to the tables, so the page has to
    // reload before it can select the category.
    page.RefreshCategoryPage(used);
    ASSERT_EQ(page.currentCategory(), used);
    // The question is answered with yes, so the category can only survive because of the linked
    // product, not because the user declined.
    m_dialogs.confirmationAnswers = {crYes};
    QTest::mouseClick(page.ui.BuDelete, Qt::LeftButton);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    // The message has to name the category in brackets, so the user can tell which one is blocked.
    EXPECT_TRUE(m_dialogs.shown.last().text.contains(u"(Használt)"_s));
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CATEGORY WHERE ID=?"_s, {used}), 1);
}

// The page creates the category first and then hands its ID and order to the editor. The callback
// runs a real editor, tries OK with the blank names, then fills them in and saves.
TEST_F(ProductWindowsTest, CategoryEditorKeepsBlankNamesAndSavesGoodOnes)
{
    CategoryPageHost host;
    host.programFolder = folder();
    TCategoryServiceFrame page(data(), ws(), m_dialogs, host);
    int edited = 0;
    page.runEditor = [&](int id, int order) {
        TCategoryEditForm form(data(), ws(), m_dialogs, folder(), id, order);
        form.show();
        QTest::mouseClick(form.ui.BuOk, Qt::LeftButton); // every name is still "_"
        EXPECT_TRUE(form.isVisible());
        // Every row is filled, because a name left at "_" would refuse OK again. The apostrophes
        // check that quotes in a name survive being stored.
        for (int row = 0; row < form.ui.DbgCategory->rowCount(); ++row)
            form.ui.DbgCategory->item(row, 1)->setText(u"Kerti 'szerszám'"_s);
        // The order ends up in the stored display name too: with 5 the result is the name followed
        // by "(5)".
        form.ui.SpeCategoryOrder->setValue(5);
        QTest::mouseClick(form.ui.BuOk, Qt::LeftButton);
        // The ID is passed out to the test; if it is still 0 afterwards, the button never reached
        // the editor.
        edited = id;
        return form.result();
    };
    QTest::mouseClick(page.ui.BuNewSibling, Qt::LeftButton);
    ASSERT_NE(edited, 0);
    EXPECT_EQ(value(u"SELECT NAMEWITHORDER FROM CATEGORY WHERE ID=?"_s, {edited}).toString(),
              u"Kerti 'szerszám' (5)"_s);
    // After a successful edit the page has to stand on the new category, not on the one selected
    // before.
    EXPECT_EQ(page.currentCategory(), edited);
}

// The assign window works on the product opened in the editor, through the session they share. Its
// Add button writes to the database directly, so cancelling the editor afterwards does not take
// the link back.
TEST_F(ProductWindowsTest, CategoryAssignAddsAtOnce)
{
    const int category = addCategory(u"Kert"_s, 0);
    const int id = addProduct(u"Gereblye"_s);
    auto form = editor();
    ASSERT_TRUE(form->openExisting(id));
    TCategoryAssignForm assign(session());
    QTreeWidgetItem *item = assign.ui.TvCategory->topLevelItem(0);
    // The category is found by the ID kept in the item's user data, so the test does not depend on
    // the order of the tree.
    for (int i = 0; i < assign.ui.TvCategory->topLevelItemCount(); ++i) {
        if (assign.ui.TvCategory->topLevelItem(i)->data(0, Qt::UserRole).toInt() == category)
            item = assign.ui.TvCategory->topLevelItem(i);
    }
    assign.ui.TvCategory->setCurrentItem(item);
    QTest::mouseClick(assign.ui.BuAdd, Qt::LeftButton);
    QTest::mouseClick(assign.ui.BuAdd, Qt::LeftButton); // twice changes nothing
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT_CATEGORY WHERE PRODUCTID=?"_s, {id}), 1);
    QTest::mouseClick(form->ui.BuCancel, Qt::LeftButton);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT_CATEGORY WHERE PRODUCTID=?"_s, {id}), 1);
}

// The caller appends the record, the dialog fills it and the caller posts or cancels it. The
// dialog must stay open without a quantity, and again when the product already has the fee.
TEST_F(ProductWindowsTest, FeeItemIsRefusedTwiceAndNeedsAQuantity)
{
    Connection &db = data().DataBase;
    const int fee = data().GetNewID();
    db.execute(u"INSERT INTO ENVFEECODES (ID, FULLCODE, NAME, CHARGES, CUSTOMERDEBIT) "
               "VALUES (?, 'KT 1', 'Papir', 20, 0)"_s,
               {fee});
    // The fee code was inserted by plain SQL, so the shared table must be reloaded before the
    // dialog can offer it.
    data().EnvFeeCodesT.isActive() ? data().EnvFeeCodesT.refresh() : data().EnvFeeCodesT.open();
    const int id = addProduct(u"Doboz"_s);
    auto form = editor();
    ASSERT_TRUE(form->openExisting(id));
    DataSet &fees = ws().ProductEnvFeeT();

    // The dialog edits the current record of this data set, so the new one has to be appended
    // before the dialog is built.
    fees.append();
    {
        TProductEnvFeeEditForm dialog(data(), fees, true, m_dialogs);
        dialog.show();
        dialog.ui.CbEnvFee->setCurrentIndex(dialog.ui.CbEnvFee->findData(fee));
        QTest::mouseClick(dialog.ui.BuOkFee, Qt::LeftButton); // quantity 0
        EXPECT_TRUE(dialog.isVisible());
        QTest::keyClicks(dialog.ui.EdQuantity, u"1,5"_s);
        // The charge follows the quantity as it is typed: 20 per unit times 1.5 is 30. The comma
        // is the decimal sign here.
        EXPECT_EQ(dialog.unitCharge(), u"30"_s);
        QTest::mouseClick(dialog.ui.BuOkFee, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), int(mrOk));
    }
    // The dialog's OK leaves the record unposted; it reaches the table with this call.
    fees.post();
    EXPECT_EQ(value(u"SELECT QUANTITY FROM PRODUCT_ENVFEE WHERE PRODUCTID=?"_s, {id}).toDouble(),
              1.5);

    fees.append();
    TProductEnvFeeEditForm again(data(), fees, true, m_dialogs);
    again.show();
    again.ui.CbEnvFee->setCurrentIndex(again.ui.CbEnvFee->findData(fee));
    again.ui.EdQuantity->setText(u"2"_s);
    // The quantity is given both in the box and in the field, so that a missing quantity cannot be
    // the reason for the refusal and only the repeated fee remains.
    fees.fieldByName(u"QUANTITY"_s).setAsFloat(2);
    QTest::mouseClick(again.ui.BuOkFee, Qt::LeftButton);
    EXPECT_TRUE(again.isVisible());
    // No language file here: the message is named by its key.
    EXPECT_EQ(m_dialogs.shown.last().text, u"EnvFeeAlreadyAssignedWarning"_s);
    // The refused record is still being inserted, so it is dropped before the editor is closed.
    fees.cancel();
    QTest::mouseClick(form->ui.BuCancel, Qt::LeftButton);
    // Written with its dialog's OK: the editor's Cancel keeps it.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT_ENVFEE WHERE PRODUCTID=?"_s, {id}), 1);
}

// The product has two fees and the invoice line carries only the second. The picker lists both,
// ticks what the line has, and on OK replaces the line's fees with the ticked ones.
TEST_F(ProductWindowsTest, FeePickerTicksTheLineFeesAndRewritesThem)
{
    Connection &db = data().DataBase;
    const int product = addProduct(u"Flakon"_s);
    QList<int> feeIds;
    // The order of this list matters: A is expected as item 0 of the picker and B as item 1.
    for (const QString &code : {u"A"_s, u"B"_s}) {
        const int fee = data().GetNewID();
        db.execute(u"INSERT INTO ENVFEECODES (ID, FULLCODE, NAME, CHARGES) VALUES (?, ?, ?, 10)"_s,
                   {fee, code, code});
        db.execute(u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (?, ?, 1)"_s,
                   {product, fee});
        feeIds.append(fee);
    }
    DataSet &header = data().SzlakifT_TMP;
    DataSet &line = data().SzlakitT_TMP;
    if (!header.isActive())
        header.open();
    if (!line.isActive())
        line.open();
    header.append();
    header.post();
    line.append();
    line.fieldByName(u"CIKKAZO"_s).setAsInteger(product);
    line.fieldByName(u"CIKKNEV"_s).setAsString(u"Flakon"_s);
    line.post();
    // Only B is put on the line, after the line has been posted, since its fees are looked up
    // later by the line's ID.
    EnvFeeLines::rewriteLine(data(), line, {feeIds[1]});

    TSelectEnvFeeForm picker(data(), line);
    picker.InitForm(product, false);
    picker.show();
    ASSERT_EQ(picker.ui.ClbEnvFee->count(), 2);
    EXPECT_EQ(picker.ui.ClbEnvFee->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(picker.ui.ClbEnvFee->item(1)->checkState(), Qt::Checked);
    // A child widget reports itself visible only while its window is shown, so this check needs
    // the show() above.
    EXPECT_TRUE(picker.ui.LaNotice->isVisible());
    picker.ui.ClbEnvFee->item(1)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(picker.ui.BuOkSelect, Qt::LeftButton);
    // With the last tick removed, OK has to clear the line's fees and not leave the old ones in
    // place.
    EXPECT_TRUE(EnvFeeLines::lineFeeIds(data(), int(line.fieldByName(u"ID"_s).asInteger()))
                    .isEmpty());
    EXPECT_EQ(line.fieldByName(u"ENVFEEADDED"_s).asInteger(), 0);
}

// The create button is available only for a name that does not match a present category; using it
// creates the category and links the given product in one step.
TEST_F(ProductWindowsTest, GroupAssignCreatesACategoryOnce)
{
    addCategory(u"Kert"_s, 0);
    const int product = addProduct(u"Locsoló"_s);
    TCategoryGroupAssignForm form(data(), ws(), {product});
    form.show();
    QTest::keyClicks(form.ui.EdSearchGroup, u"ke"_s);
    // "ke" matches the start of "Kert" in another letter case, and that is enough to keep the
    // button off.
    EXPECT_FALSE(form.ui.BuNewAndAssign->isEnabled());
    form.ui.EdSearchGroup->setText(u"Tavasz 'akcio'"_s);
    EXPECT_TRUE(form.ui.BuNewAndAssign->isEnabled());
    QTest::mouseClick(form.ui.BuNewAndAssign, Qt::LeftButton);
    EXPECT_EQ(form.result(), int(mrOk));
    const int created = CategoryStore(data()).findByName(u"Tavasz 'akcio'"_s);
    // findByName gives 0 when there is no such category, so this has to hold before the link is
    // counted.
    ASSERT_NE(created, 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT_CATEGORY WHERE PRODUCTID=? AND CATEGORYID=?"_s,
                    {product, created}),
              1);
    EXPECT_TRUE(form.deselectAfterAssign());
}

// Choosing a deposit kind also changes the product's tax key: kind 1 takes the one named ATK, and
// kind 3 goes back to the default. All of it stays in the working record until OK.
TEST_F(ProductWindowsTest, DepositKindChoosesItsVatKey)
{
    // The new key is marked as not default, so the query for the default key below cannot return
    // it.
    const int atk = data().GetNewID();
    data().DataBase.execute(
        u"INSERT INTO TAX (ID, NAME, TAXVALUE, ISACTIVE, ISDEFAULT) VALUES (?, 'ATK', 0, 1, 0)"_s,
        {atk});
    const int defaultKey =
        value(u"SELECT FIRST 1 ID FROM TAX WHERE ISDEFAULT=1"_s).toInt();
    const int id = addProduct(u"Palack 0,5"_s, 50);
    auto form = editor();
    ASSERT_TRUE(form->openExisting(id));
    form->show();
    form->chooseDrsKind(1);
    DataSet &products = ws().ProductT();
    EXPECT_EQ(products.fieldByName(u"TAXID"_s).asInteger(), atk);
    EXPECT_EQ(products.fieldByName(u"DRSKIND"_s).asInteger(), 1);
    // The gross price is worked out again with the new key: 50 net at 0 % stays 50.
    EXPECT_EQ(form->ui.EdGrossPrice->text(), u"50"_s); // 0 % now
    form->chooseDrsKind(3);
    EXPECT_EQ(products.fieldByName(u"TAXID"_s).asInteger(), defaultKey);
    // The entry is picked by its position, so this depends on the order of the menu.
    form->ui.BuClassType->menu()->actions().at(0)->trigger(); // VTSZ
    EXPECT_EQ(form->ui.LaClassNumber->text(), u"VTSZ:"_s);
    EXPECT_EQ(products.fieldByName(u"CLASSNUMBERTYPE"_s).asInteger(), 1);
    QTest::mouseClick(form->ui.BuCancel, Qt::LeftButton);
    // Cancel must leave the stored key as it was; an empty TAXID also reads as 0 here.
    EXPECT_EQ(value(u"SELECT TAXID FROM PRODUCT WHERE ID=?"_s, {id}).toInt(), 0);
}

// The page shares its data with the editor it opens, so one product is followed from the list,
// through the selection, into the editor and back out by Cancel.
TEST_F(ProductWindowsTest, ProductsPageListsAndOpensTheEditor)
{
    const int id = addProduct(u"Kalapács"_s, 1500);
    FakeProductHost host;
    host.page = pgProduct;
    TProductListFrame page(data(), ws(), m_dialogs, host, [this] {
        ProductEditorSettings settings;
        settings.programFolder = folder();
        return settings;
    });
    page.show();
    TKvDBGridXE *list = page.ui.DbgProductList;
    DataSet &rows = *list->dataSet();
    ASSERT_TRUE(rows.locate(u"ID"_s, id));
    EXPECT_EQ(rows.fieldByName(u"NAME"_s).asString(), u"Kalapács"_s);
    // The name is the widest column, the unit a narrow one.
    page.resize(1200, 400); // the category tree and the picture take the left side
    // The layout settles through events, so the column widths would still be the old ones without
    // this call.
    QCoreApplication::processEvents();
    // These are positions in the grid and must be adapted when its columns are rearranged.
    const int name = 4, unit = 8;
    EXPECT_GT(list->columnWidth(name), list->columnWidth(unit));
    EXPECT_GT(list->columnWidth(name), 300);
    EXPECT_LT(list->columnWidth(unit), 120);
    list->setCurrentRowSelected(true);
    EXPECT_EQ(page.currentProductId(), id);
    EXPECT_EQ(page.selectedProductIds(), QList<int>{id});
    // Modify opens the one editor on the product; its Cancel closes it.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(page.ProductEditForm().isVisible());
        EXPECT_EQ(page.ProductEditForm().ui.EdName->text(), u"Kalapács"_s);
        QTest::mouseClick(page.ProductEditForm().ui.BuCancel, Qt::LeftButton);
    });
    // ModifyProduct returns only when the editor closes. The checks and the Cancel click are
    // therefore queued beforehand on a zero timer and run inside its event loop; placed after this
    // call they would never be reached.
    EXPECT_EQ(page.ModifyProduct(), int(mrCancel));
}

// The FTP password is sealed for its server: one typed on the page goes along to a server
// changed there; one only shown is not sent to a new server or to a plain connection until it is
// typed again, and the page no longer shows it.
TEST_F(ProductWindowsTest, TheFtpPasswordFollowsOnlyAServerChangedWhereItWasTyped)
{
    TConfig &settings = *m_shell.config();
    settings.SetAPE_FTP_Server(u"ftp.example.hu"_s);
    ProductSettingsServices services{ws(), m_dialogs,
                                     [&settings]() -> TConfig & { return settings; }};
    {
        // On this page the password is typed first and the server changed afterwards, so the
        // password has to be sealed again for the new name.
        TProductSettingsFrame page(services);
        page.show();
        QTest::keyClicks(page.ui.EdFTPPassword, u"titok"_s);
        page.ui.EdFTPServer->selectAll();
        QTest::keyClicks(page.ui.EdFTPServer, u"ftp.example.org"_s);
        // The server goes into the settings while it is being typed, without leaving the box, so
        // the password has to follow every intermediate name as well.
        EXPECT_EQ(settings.GetAPE_FTP_Server(), u"ftp.example.org"_s);
        EXPECT_EQ(settings.OpenAPE_FTP_Password(), std::optional<QString>(u"titok"_s));
    }
    for (const auto &change : std::initializer_list<std::function<void(TProductSettingsFrame &)>>{
             [](TProductSettingsFrame &page) {
                 page.ui.EdFTPServer->selectAll();
                 QTest::keyClicks(page.ui.EdFTPServer, u"ftp.example.net"_s);
             },
             [](TProductSettingsFrame &page) { page.ui.CbFTPAllowUnencrypted->click(); }}) {
        // Each round starts from the same state. The password comes last because it is sealed for
        // the server in force when it is set.
        settings.SetAPE_FTP_Server(u"ftp.example.org"_s);
        settings.SetAPE_FTP_AllowUnencrypted(false);
        settings.SetAPE_FTP_Password(u"titok"_s);
        // This page gets the password from the settings, so it is shown but not typed here, unlike
        // on the page above.
        TProductSettingsFrame page(services);
        page.show();
        ASSERT_EQ(page.ui.EdFTPPassword->text(), u"titok"_s);

        change(page);

        // No value means that the password cannot be opened for the changed connection, which is
        // different from an empty password.
        EXPECT_EQ(settings.OpenAPE_FTP_Password(), std::nullopt);
        EXPECT_TRUE(page.ui.EdFTPPassword->text().isEmpty());
        QTest::keyClicks(page.ui.EdFTPPassword, u"ujra"_s);
        // Typing it again on this page seals it for the connection as it is now, so it can be
        // opened once more.
        EXPECT_EQ(settings.OpenAPE_FTP_Password(), std::optional<QString>(u"ujra"_s));
    }
}

TEST_F(ProductWindowsTest, ProductSettingsKeepOnePriceAndSealTheFtpPassword)
{
    TConfig &settings = *m_shell.config();
    ProductSettingsServices services{ws(), m_dialogs, [&settings]() -> TConfig & {
                                         return settings;
                                     }};
    QStringList balloons;
    // The balloons are collected as text. The callback is set before the page is built, because
    // the page receives its services in the constructor.
    services.showBalloon = [&](const QString &, const QString &text, QWidget *, int) {
        balloons.append(text);
    };
    TProductSettingsFrame page(services);
    page.show();
    // Unticking the last price box ticks it again with a balloon; the others are stored.
    page.ui.ChbBruttoPriceColumn->click();
    // One digit stands for each column: the third belongs to the gross price, and the last one,
    // cleared further down, to the article number.
    EXPECT_EQ(settings.GetPriceListColumns(), u"110111"_s);
    page.ui.ChbPriceColumn->click();
    EXPECT_TRUE(page.ui.ChbPriceColumn->isChecked());
    EXPECT_EQ(balloons.size(), 1);
    EXPECT_EQ(settings.GetPriceListColumns(), u"110111"_s);
    page.ui.ChbArticleNrColumn->click();
    EXPECT_EQ(settings.GetPriceListColumns(), u"110110"_s);

    // The password is typed hidden and stored sealed; the export button follows the switch.
    EXPECT_EQ(page.ui.EdFTPPassword->echoMode(), QLineEdit::Password);
    QTest::keyClicks(page.ui.EdFTPPassword, u"titok"_s);
    EXPECT_EQ(settings.GetAPE_FTP_Password(), u"titok"_s);
    // The row is read past the settings object, which would return the password already opened.
    const QString stored =
        value(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME='APE_FTP_Password'"_s).toString();
    EXPECT_FALSE(stored.contains(u"titok"_s));
    EXPECT_FALSE(page.ui.BuApeNow->isEnabled());
    page.ui.ChbApeEnabled->click();
    EXPECT_TRUE(settings.GetAPE_Enabled());
    EXPECT_TRUE(page.ui.BuApeNow->isEnabled());
    // The switch also starts the export timer, not just the button.
    EXPECT_TRUE(page.ApeTimer().isActive());
}
