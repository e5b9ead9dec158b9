// The delivery-note list of the real main window, offscreen: the row commands follow the row (a
// strict-reckoning book's note is cancelled, another book's note deleted), the storno and the
// deletion from the list with the stock given back once; the list's filters.

#include "deliverypagetesting.h"

#include "data/datamodule/tdataform.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "salesdocs/delivery/ui/tdeliveryviewform.h"
#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "shell/tmainform.h"

#include "webshop/wsdataform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "foundation/ui/tkvdbgridxe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

using DeliveryListTest = DeliveryPageTest;

// The list built again by its refresh button: the ids of its notes, in order.
QList<int> deliveryListIds(QPushButton &refresh, DataSet &list)
{
    refresh.click();
    QList<int> ids;
    for (list.first(); !list.eof(); list.next())
        ids.append(int(list.fieldByName(u"ID"_s).asInteger()));
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(DeliveryListTest, TheProductCategoryAndCustomerFiltersListOnlyTheChosenNotes)
{
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM) VALUES (301, 'Alfa Kft.', 1)"_s);
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM) VALUES (302, 'Béta Bt.', 1)"_s);
    db().execute(u"INSERT INTO CATEGORY (ID, NAME) VALUES (9401, 'Kötőelemek')"_s);
    LedgoraApplication &app = startedAsAdministrator();
    const int screw = addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    const int nut = addProduct(app, u"Anyacsavar"_s, 50, u"5990002"_s);
    db().execute(u"INSERT INTO PRODUCT_CATEGORY (PRODUCTID, CATEGORYID) VALUES (?, 9401)"_s, {nut});
    if (app.WSDataForm()->ProductViewT().isActive())
        app.WSDataForm()->ProductViewT().refresh();
    TDeliveryFrame &page = deliveryPage(app);
    typedDraft(app, page);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    const int first = scalar(u"SELECT ID FROM SZLEVF"_s);
    // Two more notes: the nut for Alfa, the screw for Béta.
    const int second = first + 1000, third = first + 2000;
    for (const auto &[id, customer, product] :
         {std::tuple{second, 301, nut}, std::tuple{third, 302, screw}}) {
        db().execute(u"INSERT INTO SZLEVF (ID, LEZARVA, SZAMLATIP, VEVOAZO, VEVONEV, ROGZDAT, "
                     "DELIVERYBOOKID, ELOTAG, SORSZAM, UTOTAG, VALUTAID, ALAPVALUTAID) SELECT ?, 1, 0, ?, "
                     "'x', ROGZDAT, DELIVERYBOOKID, ELOTAG, SORSZAM + ?, UTOTAG, VALUTAID, "
                     "ALAPVALUTAID FROM SZLEVF WHERE ID=?"_s,
                     {id, customer, id - first, first});
        db().execute(u"INSERT INTO SZLEVT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                     "AFA) VALUES (?, ?, ?, 'x', 1, 10, 27)"_s,
                     {id, id, product});
    }
    auto *refresh = control<QPushButton>(page, u"BuRefresh_DeliveryList"_s);
    DataSet &list = app.DataForm()->SzlevlistaQ;
    const auto listed = [&] { return deliveryListIds(*refresh, list); };
    ASSERT_EQ(listed(), (QList<int>{first, second, third}));
    int opened = 0;

    // The product box asks for the product; a cancel unticks it and filters nothing.
    auto *product = control<QCheckBox>(page, u"ChbProductFilter_DeliveryList"_s);
    DocumentPageTesting::answerSelectWindow(0, opened);
    product->click();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(product->isChecked());
    DocumentPageTesting::answerSelectWindow(screw, opened);
    product->click();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(control<QLineEdit>(page, u"EdProductFilter_DeliveryList"_s)->text(), u"Csavar M6"_s);
    EXPECT_TRUE(refresh->property("needsRefresh").toBool());
    EXPECT_EQ(listed(), (QList<int>{first, third}));
    // Unticked: no filter; ticked again: the product chosen last, without asking.
    product->click();
    EXPECT_EQ(listed(), (QList<int>{first, second, third}));
    product->click();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(listed(), (QList<int>{first, third}));

    // The customer on top of it: Béta's screw only.
    auto *customer = control<QCheckBox>(page, u"ChbCustomerFilter_DeliveryList"_s);
    DocumentPageTesting::answerSelectWindow(302, opened);
    customer->click();
    EXPECT_EQ(listed(), (QList<int>{third}));
    product->click();
    customer->click();

    // A cancelled category choice keeps the box ticked: nothing is listed until one is chosen.
    auto *category = control<QCheckBox>(page, u"ChbCategoryFilter_DeliveryList"_s);
    DocumentPageTesting::answerSelectWindow(0, opened);
    category->click();
    EXPECT_TRUE(category->isChecked());
    EXPECT_EQ(listed(), QList<int>{});
    DocumentPageTesting::answerSelectWindow(9401, opened);
    control<QPushButton>(page, u"BuCategoryFilter_DeliveryList"_s)->click();
    EXPECT_EQ(listed(), (QList<int>{second}));
}

TEST_F(DeliveryListTest, TheCurrencyFilterListsOnlyTheNotesOfTheChosenCurrency)
{
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS) VALUES (9801, 'Euró', 'EUR', 0.0025, '€', '', 0, 0)"_s);
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TDeliveryFrame &page = deliveryPage(app);
    typedDraft(app, page);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    const int first = scalar(u"SELECT ID FROM SZLEVF"_s);
    const int forint = scalar(u"SELECT VALUTAID FROM SZLEVF"_s);
    ASSERT_NE(forint, 9801);
    // A euro note beside the forint one.
    const int euro = first + 1000;
    db().execute(u"INSERT INTO SZLEVF (ID, LEZARVA, SZAMLATIP, VEVOAZO, VEVONEV, ROGZDAT, "
                 "DELIVERYBOOKID, ELOTAG, SORSZAM, UTOTAG, VALUTAID, ALAPVALUTAID) SELECT ?, 1, "
                 "0, 0, 'x', ROGZDAT, DELIVERYBOOKID, ELOTAG, SORSZAM + 1, UTOTAG, 9801, "
                 "ALAPVALUTAID FROM SZLEVF WHERE ID=?"_s,
                 {euro, first});
    db().execute(u"INSERT INTO SZLEVT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
                 "VALUES (?, ?, 0, 'x', 1, 10, 0)"_s,
                 {euro, euro});
    auto *refresh = control<QPushButton>(page, u"BuRefresh_DeliveryList"_s);
    DataSet &list = app.DataForm()->SzlevlistaQ;
    const auto listed = [&] { return deliveryListIds(*refresh, list); };
    ASSERT_EQ(listed(), (QList<int>{first, euro}));

    auto *box = control<QCheckBox>(page, u"CBSzlevValuta"_s);
    auto *currencies = control<QComboBox>(page, u"CbCurrencyList_DeliveryList"_s);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(currencies->isEnabled());
    ASSERT_GE(currencies->findText(u"Euró"_s), 0);
    currencies->setCurrentText(u"Euró"_s);
    // Not ticked: the list chosen filters nothing and marks nothing.
    EXPECT_FALSE(refresh->property("needsRefresh").toBool());
    EXPECT_EQ(listed(), (QList<int>{first, euro}));
    box->click();
    EXPECT_TRUE(currencies->isEnabled());
    EXPECT_TRUE(refresh->property("needsRefresh").toBool());
    EXPECT_EQ(listed(), (QList<int>{euro}));
    // Weighed at the ends of the order's walk, where half the notes are in euros: the currency
    // is tested on each note the walk meets, not marked in a bitmap of its index.
    auto *query = dynamic_cast<QueryProvider *>(list.provider());
    ASSERT_NE(query, nullptr);
    EXPECT_TRUE(query->commandText().contains(u"H.VALUTAID+0=:CURRENCYID"_s))
        << qPrintable(query->commandText());
    currencies->setCurrentIndex(currencies->findData(forint));
    EXPECT_TRUE(refresh->property("needsRefresh").toBool());
    EXPECT_EQ(listed(), (QList<int>{first}));
    box->click();
    EXPECT_EQ(listed(), (QList<int>{first, euro}));
}

TEST_F(DeliveryListTest, AStrictBooksNoteIsCancelledFromTheListAndAnotherBooksNoteDeleted)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int product = addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    app.MainForm()->config()->SetSzlev_ModifyKeszlet(true);
    TDeliveryFrame &page = deliveryPage(app);
    typedDraft(app, page);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF"_s), 1);
    const int note = scalar(u"SELECT ID FROM SZLEVF"_s);
    EXPECT_EQ(scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product}), 9);

    // The new installation's book is under strict reckoning: storno only.
    DataSet &list = app.DataForm()->SzlevlistaQ;
    ASSERT_TRUE(list.locate(u"ID"_s, note));
    auto *storno = control<QPushButton>(page, u"BuStorno"_s);
    auto *remove = control<QPushButton>(page, u"BuDelete"_s);
    auto *edit = control<QPushButton>(page, u"BuEditDelivery"_s);
    EXPECT_TRUE(storno->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(edit->isEnabled());

    m_dialogs.confirmationAnswers = {crYes};
    storno->click();
    ASSERT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF WHERE SZAMLATIP=1"_s), 1);
    EXPECT_EQ(scalar(u"SELECT SZAMLATIP FROM SZLEVF WHERE ID=?"_s, {note}), 2);
    EXPECT_EQ(db().scalar(u"SELECT RENDELESSZAM FROM SZLEVF WHERE SZAMLATIP=1"_s).toString(),
              app.DataForm()->GetCertNumberByID(u"SZLEVF"_s, note));
    EXPECT_EQ(scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product}), 10);
    // The hand-set invoice mark: a warning, the question with the number, then the mark.
    ASSERT_TRUE(list.locate(u"ID"_s, note));
    auto *markAdd = page.findChild<QAction *>(u"MiInvoiceFromThis_Add"_s);
    ASSERT_NE(markAdd, nullptr);
    ASSERT_TRUE(markAdd->isEnabled());
    {
        // Without the right to make invoices nothing is asked and nothing marked.
        TLoginedUserData &user = app.MainForm()->LoginedUser();
        const TLoginedUserData administrator = user;
        user.UserId = 5;
        user.Supervisor = false;
        user.Access = QString(64, u'1');
        user.Access[9] = u'0';
        m_dialogs.confirmationAnswers = {crYes};
        markAdd->trigger();
        EXPECT_EQ(scalar(u"SELECT COALESCE(INVOICEFROMTHIS,0) FROM SZLEVF WHERE ID=?"_s, {note}),
                  0);
        user = administrator;
    }
    m_dialogs.confirmationAnswers = {crNo};
    markAdd->trigger();
    EXPECT_EQ(scalar(u"SELECT COALESCE(INVOICEFROMTHIS,0) FROM SZLEVF WHERE ID=?"_s, {note}), 0);
    m_dialogs.confirmationAnswers = {crYes};
    markAdd->trigger();
    EXPECT_EQ(scalar(u"SELECT INVOICEFROMTHIS FROM SZLEVF WHERE ID=?"_s, {note}), 1);

    // The view of the cancelling copy: its state, the cancelled note's number, its line.
    const int copy = scalar(u"SELECT ID FROM SZLEVF WHERE SZAMLATIP=1"_s);
    ASSERT_TRUE(list.locate(u"ID"_s, copy));
    {
        std::unique_ptr<TDeliveryViewForm> view = page.MakeDeliveryView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->stateText(), page.Provider()->GetValue(u"StornoCaption"_s) + u' ');
        EXPECT_EQ(view->lines().recordCount(), 1);
        EXPECT_EQ(view->lines().fieldByName(u"MENNYISEG"_s).asFloat(), -1);
        EXPECT_TRUE(view->titleText().endsWith(list.fieldByName(u"Fullsorszam"_s).asString()));
    }
    // The list was built again: both notes, neither may be cancelled again.
    EXPECT_EQ(list.recordCount(), 2);
    for (const int row : {1, 2}) {
        list.setRecNo(row);
        EXPECT_FALSE(storno->isEnabled());
        EXPECT_FALSE(remove->isEnabled());
    }

    // A note of a book without strict reckoning: deletion only, the stock back once.
    db().execute(u"UPDATE DELIVERYBOOKS SET STRICTRECONING=0"_s);
    typedDraft(app, page);
    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCloseDelivery"_s)->click();
    const int second = scalar(u"SELECT MAX(ID) FROM SZLEVF"_s);
    EXPECT_EQ(scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product}), 9);
    ASSERT_TRUE(list.locate(u"ID"_s, second));
    EXPECT_FALSE(storno->isEnabled());
    ASSERT_TRUE(remove->isEnabled());
    EXPECT_TRUE(edit->isEnabled());
    m_dialogs.confirmationAnswers = {crYes};
    remove->click();
    EXPECT_EQ(scalar(u"SELECT SZAMLATIP FROM SZLEVF WHERE ID=?"_s, {second}), 3);
    EXPECT_EQ(scalar(u"SELECT MODKESZLET FROM SZLEVF WHERE ID=?"_s, {second}), 2);
    EXPECT_EQ(scalar(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {product}), 10);
    // Deleted notes are hidden by default; the deleted box shows them after a refresh.
    EXPECT_FALSE(list.locate(u"ID"_s, second));
    control<QCheckBox>(page, u"ChBdelfilter_DeliveryList"_s)->setChecked(true);
    EXPECT_EQ(list.recordCount(), 2);
    control<QPushButton>(page, u"BuRefresh_DeliveryList"_s)->click();
    EXPECT_EQ(list.recordCount(), 3);

    // The numeric pad's "+" marks every row: their ids in list order.
    auto *grid = control<TKvDBGridXE>(page, u"DbgDeliveryList"_s);
    EXPECT_EQ(page.GetSelectedDeliveryIDs(), QString());
    QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
    QStringList ids;
    for (int row = 1; row <= list.recordCount(); ++row) {
        list.setRecNo(row);
        ids.append(QString::number(list.fieldByName(u"ID"_s).asInteger()));
    }
    EXPECT_EQ(page.GetSelectedDeliveryIDs(), ids.join(u','));
    QTest::keyClick(grid, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(page.GetSelectedDeliveryIDs(), QString());

    // The search box by customer narrows the built rows; a quote in it is only a value.
    control<QComboBox>(page, u"CoBorder_DeliveryList"_s)->setCurrentIndex(2);
    auto *search = control<QLineEdit>(page, u"EdSearch_DeliveryList"_s);
    search->setText(u"zabó"_s);
    EXPECT_EQ(list.recordCount(), 3);
    search->setText(u"x' OR ''='"_s);
    EXPECT_EQ(list.recordCount(), 0);
    search->clear();
    EXPECT_EQ(list.recordCount(), 3);
}

} // namespace
