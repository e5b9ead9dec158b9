// The invoice page's pick panel in the real main window (offscreen), as the user types: a
// customer chosen by its name with its details beside the list and its row marked only while
// the typed text finds it; the second of three products of one beginning chosen with the keys,
// with the page's product filters under the list searching again.

#include "tests/documents/editor/documentpagetesting.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "documents/editor/ui/draftpickpanel.h"
#include "documents/editor/ui/reliabilitystyle.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"
#include "tests/invoice/editor/passingreportinggate.h"
#include "webshop/wsdataform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class InvoicePickPanelTest : public ShellTest
{
protected:
    TInvoiceFrame &openPage(LedgoraApplication &app)
    {
        auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
        EXPECT_NE(page, nullptr);
        page->Editor().close().setReportingGate(&m_reportingGate);
        app.MainForm()->resize(1400, 900);
        app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
        // Shown and active, so that keys go to the widget with the focus.
        app.MainForm()->show();
        app.MainForm()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.MainForm()));
        return *page;
    }
    template <typename T>
    T *find(QWidget &parent, const QString &name)
    {
        T *found = parent.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // A new invoice, its first line opened with the product panel.
    DraftPickPanel *newInvoiceWithProductPanel(TInvoiceFrame &page)
    {
        find<QPushButton>(page, u"BuNewSzamla"_s)->click();
        auto *panel = find<DraftPickPanel>(page, u"PaInputValue"_s);
        if (panel)
            find<QPushButton>(page, u"BuNewSelectItem"_s)->click();
        return panel;
    }
    // Keys go where the user's focus is.
    static void keys(const QString &text) { DocumentPageTesting::focusedKeys(text); }
    static void key(Qt::Key pressed) { DocumentPageTesting::focusedKey(pressed); }
    static QString currentLineField(TKvDBGridXE &grid)
    {
        const DataSetModel *model = grid.dataModel();
        const QModelIndex at = grid.currentIndex();
        return model && at.isValid() && model->fieldAt(at.column())
                   ? model->fieldAt(at.column())->name().toUpper()
                   : QString();
    }
    PassingReportingGate m_reportingGate;
};

} // namespace

TEST_F(InvoicePickPanelTest, ACustomerIsChosenByTypingItsNameWithItsDetailsBesideTheList)
{
    LedgoraApplication &app = startedAsAdministrator();
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, TAXNR, ACTIVEITEM, "
                 "RELIABILITY, SEPADDR) VALUES (501, 'Kovacs Kft.', '6720', 'Szeged', "
                 "'Fő tér 1.', '11111111-2-06', 1, 5, 1)"_s);
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, RELIABILITY, SEPADDR) VALUES "
                 "(502, 'Kovi Bt.', 1, 10, 1)"_s);
    if (app.WSDataForm()->CustomerListQ.isActive())
        app.WSDataForm()->CustomerListQ.refresh();
    TInvoiceFrame &page = openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *name = find<QLineEdit>(page, u"DBEvevonev"_s);
    auto *panel = find<DraftPickPanel>(page, u"PaInputValue"_s);
    ASSERT_TRUE(name && panel);
    EXPECT_FALSE(panel->isOpen());

    name->setFocus();
    keys(u"k"_s);
    ASSERT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->mode(), DraftPickPanel::Mode::Customers);
    keys(u"ova"_s);
    auto *shown = find<QLabel>(*panel, u"PaEnterText"_s);
    auto *list = find<TKvDBGridXE>(*panel, u"DbgInputValue"_s);
    auto *details = find<QFrame>(*panel, u"PaCustomerDetails"_s);
    auto *taxNumber = find<QLabel>(*panel, u"DbeCustomerTaxNr"_s);
    EXPECT_EQ(shown->text(), u"Kovacs Kft."_s);
    // Under the customer's name, the details to the right of the list.
    EXPECT_EQ(panel->y(), name->mapTo(panel->parentWidget(), QPoint(0, name->height())).y());
    EXPECT_TRUE(details->isVisible());
    EXPECT_GE(details->mapTo(panel, QPoint(0, 0)).x(), list->geometry().right());
    EXPECT_EQ(taxNumber->text(), u"11111111-2-06"_s);
    EXPECT_EQ(find<QLabel>(*panel, u"DbeCustomerFullAddress"_s)->text(),
              u"6720 Szeged Fő tér 1."_s);
    // Each detail's caption ends in one colon, the phone's too, whose text has its own.
    auto *detailRows = qobject_cast<QFormLayout *>(details->layout());
    ASSERT_TRUE(detailRows);
    auto *phoneCaption = qobject_cast<QLabel *>(
        detailRows->labelForField(find<QLabel>(*panel, u"DbeCustomerPhone"_s)));
    ASSERT_TRUE(phoneCaption);
    EXPECT_EQ(phoneCaption->text(), u"Tel./Fax:"_s);
    for (int row = 0; row < detailRows->rowCount(); ++row) {
        QLayoutItem *item = detailRows->itemAt(row, QFormLayout::LabelRole);
        if (auto *caption = item ? qobject_cast<QLabel *>(item->widget()) : nullptr) {
            EXPECT_FALSE(caption->text().endsWith(u"::"_s)) << caption->text().toStdString();
        }
    }
    // Found: its row stands out, doubtful: its mark and its colours; the product filters are
    // not there over the customers.
    EXPECT_TRUE(list->selectionModel()->isRowSelected(list->currentIndex().row()));
    EXPECT_FALSE(find<QToolButton>(*panel, u"ImCustomerWarning"_s)->isHidden());
    EXPECT_EQ(shown->styleSheet(), reliabilityStyle(5));
    EXPECT_FALSE(find<QCheckBox>(*panel, u"ChbCategoryFilter_NewInvoice"_s)->isVisibleTo(panel));
    // Typed past every name: no row stands out, no details, the typed text would be taken.
    keys(u"qq"_s);
    EXPECT_FALSE(list->selectionModel()->hasSelection());
    EXPECT_TRUE(taxNumber->text().isEmpty());
    EXPECT_EQ(shown->text(), u"kovaqq"_s);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(shown->text(), u"Kovacs Kft."_s);

    key(Qt::Key_Return);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(db().scalar(u"SELECT VEVOAZO FROM SZLAKIF_TMP"_s).toInt(), 501);
    EXPECT_EQ(db().scalar(u"SELECT VEVOVAROS FROM SZLAKIF_TMP"_s).toString(), u"Szeged"_s);
    EXPECT_EQ(name->text(), u"Kovacs Kft."_s);
    // On to the lines.
    EXPECT_EQ(QApplication::focusWidget(), find<TKvDBGridXE>(page, u"DbgInvoiceItem"_s));

    // Esc: the customer goes, the key that opened the panel stays as the name.
    name->setFocus();
    name->selectAll();
    keys(u"x"_s);
    ASSERT_TRUE(panel->isOpen());
    EXPECT_FALSE(app.DataForm()->TetelExitSemafor);
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(app.DataForm()->TetelExitSemafor);
    EXPECT_EQ(db().scalar(u"SELECT COALESCE(VEVOAZO, 0) FROM SZLAKIF_TMP"_s).toInt(), 0);
    EXPECT_EQ(name->text(), u"x"_s);
    EXPECT_EQ(QApplication::focusWidget(), name);
}

// A long address wraps onto lines of its own in the details beside the list: each line shows
// above the phone's caption, none drawn over by it; the details scroll where they are longer
// than the list is high.
TEST_F(InvoicePickPanelTest, ALongAddressInTheCustomersDetailsIsNotDrawnOverByThePhone)
{
    LedgoraApplication &app = startedAsAdministrator();
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, TAXNR, PHONE, ACCOUNTNR, "
                 "DISCOUNT, ACTIVEITEM, RELIABILITY, SEPADDR) VALUES (501, 'Kovacs Kft.', "
                 "'6720', 'Szeged', 'Nagyszombati utca 125. B. épület 3. lépcsőház 4. emelet "
                 "12. ajtó', '11111111-2-06', '+36 30 123 4567', "
                 "'11111111-22222222-33333333', 5, 1, 10, 1)"_s);
    if (app.WSDataForm()->CustomerListQ.isActive())
        app.WSDataForm()->CustomerListQ.refresh();
    TInvoiceFrame &page = openPage(app);
    app.MainForm()->resize(1360, 768);
    app.MainForm()->show();
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    find<QLineEdit>(page, u"DBEvevonev"_s)->setFocus();
    keys(u"kov"_s);
    auto *panel = find<DraftPickPanel>(page, u"PaInputValue"_s);
    ASSERT_TRUE(panel && panel->isOpen());
    QApplication::processEvents();
    auto *address = find<QLabel>(*panel, u"DbeCustomerFullAddress"_s);
    auto *details = find<QFrame>(*panel, u"PaCustomerDetails"_s);
    ASSERT_TRUE(address && details);
    ASSERT_TRUE(address->text().startsWith(u"6720 Szeged"_s)) << address->text().toStdString();
    auto *rows = qobject_cast<QFormLayout *>(details->layout());
    ASSERT_TRUE(rows);
    auto *phoneCaption =
        qobject_cast<QLabel *>(rows->labelForField(find<QLabel>(*panel, u"DbeCustomerPhone"_s)));
    ASSERT_TRUE(phoneCaption);
    // The address as high as its wrapped lines need, all of them above the phone's caption.
    EXPECT_GE(address->height(), address->heightForWidth(address->width()));
    EXPECT_GT(address->heightForWidth(address->width()), 2 * address->fontMetrics().height());
    EXPECT_LE(address->geometry().bottom(), phoneCaption->geometry().top());
}

TEST_F(InvoicePickPanelTest, TheSecondOfThreeMatchingProductsIsPickedWithTheKeys)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int outOfStock = DocumentPageTesting::addThreeScrews(app);
    db().execute(u"UPDATE PRODUCT SET QUANTITY=0 WHERE ID=?"_s, {outOfStock});
    TInvoiceFrame &page = openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *panel = find<DraftPickPanel>(page, u"PaInputValue"_s);
    auto *items = find<TKvDBGridXE>(page, u"DbgInvoiceItem"_s);
    ASSERT_TRUE(panel && items);

    find<QPushButton>(page, u"BuNewSelectItem"_s)->click();
    ASSERT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->mode(), DraftPickPanel::Mode::Products);
    // The line-leave check waits while the panel is open.
    EXPECT_FALSE(app.DataForm()->TetelExitSemafor);
    // A quarter into the item grid; the page's filters under the list, no customer details.
    EXPECT_EQ(panel->x(), items->geometry().left() + items->geometry().width() / 4);
    EXPECT_TRUE(find<QCheckBox>(*panel, u"ChbCategoryFilter_NewInvoice"_s)->isVisibleTo(panel));
    EXPECT_TRUE(find<QCheckBox>(*panel, u"ChbOnlyInStockFilter_NewInvoice"_s)->isVisibleTo(panel));
    EXPECT_FALSE(find<QFrame>(*panel, u"PaCustomerDetails"_s)->isVisibleTo(panel));
    auto *input = find<QLineEdit>(*panel, u"Einput"_s);
    EXPECT_EQ(QApplication::focusWidget(), input);

    keys(u"csav"_s);
    auto *shown = find<QLabel>(*panel, u"PaEnterText"_s);
    auto *list = find<TKvDBGridXE>(*panel, u"DbgInputValue"_s);
    EXPECT_EQ(shown->text(), u"Csavar M4"_s);
    EXPECT_EQ(list->model()->rowCount(), 3);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(list->currentIndex().row()));
    // The in-stock filter under the list searches again for the typed text, and back.
    auto *inStock = find<QCheckBox>(*panel, u"ChbOnlyInStockFilter_NewInvoice"_s);
    inStock->click();
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(shown->text(), u"Csavar M5"_s);
    EXPECT_EQ(QApplication::focusWidget(), input);
    inStock->click();
    DocumentPageTesting::moveToTheSecondScrew(*panel);
    key(Qt::Key_Return);

    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(app.DataForm()->TetelExitSemafor);
    EXPECT_EQ(db().scalar(u"SELECT LIST(CIKKNEV) FROM SZLAKIT_TMP"_s).toString(), u"Csavar M5"_s);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EGYSEGAR FROM SZLAKIT_TMP"_s).toDouble(), 20);
    // The cursor waits in the quantity; the list's filter is gone.
    EXPECT_EQ(QApplication::focusWidget(), items);
    EXPECT_EQ(currentLineField(*items), u"MENNYISEG"_s);
    EXPECT_FALSE(app.WSDataForm()->ProductListQ.filtered());
}

TEST_F(InvoicePickPanelTest, TheProductsDetailsStandBesideTheListAndTheCategoryIsKept)
{
    LedgoraApplication &app = startedAsAdministrator();
    const int first = DocumentPageTesting::addThreeScrews(app);
    const int service = first + 2; // "Csavar M6"
    db().execute(u"UPDATE PRODUCT SET PRODUCTTYPE=2 WHERE ID=?"_s, {service});
    // What identifies each screw, and its stock floor, as the details must show them.
    struct Codes
    {
        int id;
        QString articleNr, szj, minimum, productionNr;
    };
    const Codes codes[] = {{first, u"CS-M4"_s, u"7318"_s, u"2,5"_s, u"GY-0104"_s},
                           {first + 1, u"CS-M5"_s, u"7319"_s, u"4"_s, u"GY-0105"_s}};
    for (const Codes &row : codes)
        db().execute(u"UPDATE PRODUCT SET ARTICLENR=?, SZJ=?, MINIMUMSTOCK=?, PRODUCTIONNR=? "
                     "WHERE ID=?"_s,
                     {row.articleNr, row.szj, QString(row.minimum).replace(u',', u'.').toDouble(),
                      row.productionNr, row.id});
    db().execute(u"UPDATE PRODUCT SET LISTPRICE=2500 WHERE ID=?"_s, {first + 1});
    db().execute(u"INSERT INTO CATEGORY (ID, NAME, CORDER) VALUES (8101, 'Kötőelemek', 1)"_s);
    for (int id : {first, service})
        db().execute(u"INSERT INTO PRODUCT_CATEGORY (PRODUCTID, CATEGORYID) VALUES (?, 8101)"_s,
                     {id});
    TConfig &config = *app.MainForm()->config();
    config.SetLastCategoryFilterID(0);
    config.SetInputvalueDetail(true);
    TInvoiceFrame &page = openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *panel = find<DraftPickPanel>(page, u"PaInputValue"_s);
    ASSERT_TRUE(panel);
    const auto open = [&] {
        find<QPushButton>(page, u"BuNewSelectItem"_s)->click();
        ASSERT_TRUE(panel->isOpen());
        keys(u"csav"_s);
    };
    open();
    auto *list = find<TKvDBGridXE>(*panel, u"DbgInputValue"_s);
    auto *details = find<QLabel>(*panel, u"PaInputValueDetail"_s);
    auto *serviceCover = find<QLabel>(*panel, u"PaStockHider"_s);
    auto *category = find<QCheckBox>(*panel, u"ChbCategoryFilter_NewInvoice"_s);
    auto *categories = find<QComboBox>(*panel, u"DbcCategoryFilter_Invoice"_s);
    auto *detailSwitch = find<QToolButton>(*panel, u"SBinputvalueDetail"_s);
    ASSERT_TRUE(list && details && serviceCover && category && categories && detailSwitch);
    EXPECT_FALSE(category->isChecked());
    EXPECT_EQ(list->model()->rowCount(), 3);

    // The current product's stock and prices on the right of the list; a service shows the
    // cover instead of a stock.
    EXPECT_TRUE(details->isVisible());
    EXPECT_GE(details->mapTo(panel, QPoint(0, 0)).x(), list->geometry().right());
    EXPECT_TRUE(details->text().contains(u"10 db"_s)) << details->text().toStdString();
    EXPECT_FALSE(serviceCover->isVisible());
    const TKorvProvider &texts = *page.Provider();
    const auto showsCodesOf = [&](const Codes &row) {
        const QString shown = details->text();
        for (const auto &[key, value] :
             {std::pair{u"CikkszamCaption"_s, row.articleNr}, std::pair{u"SZJCaption"_s, row.szj},
              std::pair{u"MinKeszletCaption"_s, row.minimum},
              std::pair{u"GyartasiszamCaption"_s, row.productionNr}})
            EXPECT_TRUE(shown.contains(texts.GetValue(key) + u": "_s + value))
                << key.toStdString() << " in " << shown.toStdString();
    };
    showsCodesOf(codes[0]);
    key(Qt::Key_Down);
    // Money with its thousands grouped: the second screw at 2 500 a piece, 3 175 with 27 % VAT.
    EXPECT_TRUE(details->text().contains(texts.GetValue(u"NettoCaption"_s) +
                                         u": 2\u00A0500,00"_s))
        << details->text().toStdString();
    EXPECT_TRUE(details->text().contains(texts.GetValue(u"GrossCaption"_s) +
                                         u": 3\u00A0175,00"_s))
        << details->text().toStdString();
    showsCodesOf(codes[1]); // the rows follow the product shown
    // The price the lines are entered in stands out: net, or gross in gross unit-price mode.
    for (const bool gross : {false, true}) {
        app.DataForm()->fUnitPriceInBrutto = gross;
        key(Qt::Key_Up);
        key(Qt::Key_Down);
        const QString bold = u"<b>"_s + texts.GetValue(gross ? u"GrossCaption"_s
                                                             : u"NettoCaption"_s) + u": "_s;
        const QString plain = texts.GetValue(gross ? u"NettoCaption"_s : u"GrossCaption"_s);
        EXPECT_TRUE(details->text().contains(bold)) << details->text().toStdString();
        EXPECT_FALSE(details->text().contains(u"<b>"_s + plain)) << details->text().toStdString();
    }
    app.DataForm()->fUnitPriceInBrutto = false;
    key(Qt::Key_Down);
    EXPECT_EQ(find<QLabel>(*panel, u"PaEnterText"_s)->text(), u"Csavar M6"_s);
    EXPECT_TRUE(serviceCover->isVisible());
    EXPECT_EQ(serviceCover->text(), page.Provider()->GetValue(u"ServiceTypeCaption"_s));
    EXPECT_FALSE(details->text().contains(u"db"_s));
    // The detail switch: the compact panel without details, kept in the settings, and back.
    const int detailedWidth = panel->width();
    detailSwitch->click();
    EXPECT_FALSE(config.GetInputvalueDetail());
    EXPECT_LT(panel->width(), detailedWidth);
    EXPECT_FALSE(details->isVisible());
    detailSwitch->click();
    EXPECT_TRUE(config.GetInputvalueDetail());
    EXPECT_EQ(panel->width(), detailedWidth);
    EXPECT_TRUE(details->isVisible());

    // The category chosen narrows the list and is kept for the next opening.
    categories->setCurrentIndex(categories->findData(8101));
    category->click();
    EXPECT_EQ(config.GetLastCategoryFilterID(), 8101);
    EXPECT_EQ(list->model()->rowCount(), 2);
    key(Qt::Key_Return);
    ASSERT_FALSE(panel->isOpen());
    category->setChecked(false); // nothing left over from this opening
    open();
    EXPECT_TRUE(category->isChecked());
    EXPECT_EQ(categories->currentData().toInt(), 8101);
    EXPECT_TRUE(categories->isEnabled());
    EXPECT_EQ(list->model()->rowCount(), 2);
    // Unticked, every category again, and the next opening starts unticked.
    category->click();
    EXPECT_EQ(config.GetLastCategoryFilterID(), 0);
    EXPECT_EQ(list->model()->rowCount(), 3);
    key(Qt::Key_Return);
    open();
    EXPECT_FALSE(category->isChecked());
    EXPECT_FALSE(categories->isEnabled());
    key(Qt::Key_Escape);
}

TEST_F(InvoicePickPanelTest, TheCustomerGroupFilterNarrowsTheCustomersToTheGroup)
{
    LedgoraApplication &app = startedAsAdministrator();
    // Two groups (red, the other the default), a customer of each.
    const struct
    {
        int group;
        const char16_t *groupName;
        int colour, isDefault, customer;
        const char16_t *name;
    } members[] = {{61, u"Nagyker", 255, 0, 501, u"Kovacs Kft."},
                   {62, u"Kisker", 65280, 1, 502, u"Kovi Bt."}};
    for (const auto &member : members) {
        db().execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME, COLOR, ISDEFAULT) VALUES (?, ?, ?, ?)"_s,
                     {member.group, QString::fromUtf16(member.groupName), member.colour,
                      member.isDefault});
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, RELIABILITY, SEPADDR, "
                     "CUSTOMERGROUPID) VALUES (?, ?, 1, 10, 1, ?)"_s,
                     {member.customer, QString::fromUtf16(member.name), member.group});
    }
    if (app.WSDataForm()->CustomerListQ.isActive())
        app.WSDataForm()->CustomerListQ.refresh();
    TConfig &config = *app.MainForm()->config();
    config.SetCustomerGroupFilterID(61);
    TInvoiceFrame &page = openPage(app);
    find<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *name = find<QLineEdit>(page, u"DBEvevonev"_s);
    auto *panel = find<DraftPickPanel>(page, u"PaInputValue"_s);
    ASSERT_TRUE(name && panel);
    name->setFocus();
    keys(u"kov"_s);
    ASSERT_TRUE(panel->isOpen());
    auto *list = find<TKvDBGridXE>(*panel, u"DbgInputValue"_s);
    auto *group = find<QCheckBox>(*panel, u"ChbCustomerGroupFilter_Invoice"_s);
    auto *groups = find<QComboBox>(*panel, u"DbvcCustomerGroupFilter"_s);
    auto *shape = find<QFrame>(*panel, u"ShCustomerGroupFilter_NewInvoice"_s);
    ASSERT_TRUE(list && group && groups && shape);
    // Over the customers only, unticked, the group kept in the settings chosen.
    EXPECT_TRUE(group->isVisibleTo(panel));
    EXPECT_FALSE(group->isChecked());
    EXPECT_EQ(groups->currentText(), u"Nagyker"_s);
    EXPECT_EQ(list->model()->rowCount(), 2);

    // Ticked: only the group's customers, its colour and name beside the box.
    group->click();
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(find<QLabel>(*panel, u"PaEnterText"_s)->text(), u"Kovacs Kft."_s);
    EXPECT_TRUE(shape->styleSheet().contains(u"#ff0000"_s)) << shape->styleSheet().toStdString();
    EXPECT_EQ(shape->toolTip(), u"Nagyker"_s);
    // Another group: kept for the next time, the list follows.
    groups->setCurrentIndex(groups->findData(62));
    EXPECT_EQ(config.GetCustomerGroupFilterID(), 62);
    EXPECT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(find<QLabel>(*panel, u"PaEnterText"_s)->text(), u"Kovi Bt."_s);
    EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>(*panel, u"Einput"_s));
    key(Qt::Key_Return);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(db().scalar(u"SELECT VEVOAZO FROM SZLAKIF_TMP"_s).toInt(), 502);
    // Closed: unticked, every group again for the next search.
    EXPECT_FALSE(group->isChecked());
    EXPECT_FALSE(app.WSDataForm()->CustomerListQ.filtered());
}

TEST_F(InvoicePickPanelTest, LeavingAColumnOfTheItemsTakesTheProductShown)
{
    LedgoraApplication &app = startedAsAdministrator();
    DocumentPageTesting::addThreeScrews(app);
    TInvoiceFrame &page = openPage(app);
    DraftPickPanel *panel = newInvoiceWithProductPanel(page);
    auto *items = find<TKvDBGridXE>(page, u"DbgInvoiceItem"_s);
    ASSERT_TRUE(panel && panel->isOpen() && items);
    keys(u"csav"_s);
    const QModelIndex at = items->currentIndex();
    int other = -1;
    for (int column = 0; column < items->model()->columnCount(); ++column)
        if (const Field *field = items->dataModel()->fieldAt(column);
            field && field->name().toUpper() == u"ME"_s)
            other = column;
    ASSERT_TRUE(at.isValid());
    ASSERT_NE(at.column(), other);
    items->setCurrentIndex(at.siblingAtColumn(other));
    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(app.DataForm()->TetelExitSemafor);
    EXPECT_EQ(db().scalar(u"SELECT LIST(CIKKNEV) FROM SZLAKIT_TMP"_s).toString(), u"Csavar M4"_s);
}

// "Új", Esc in the panel, "Új" again: the new line nothing was written into does not stand in
// the way (the invoice page's line entry is the document pages').
TEST_F(InvoicePickPanelTest, ANewLineLeftWithEscIsNoHindranceToTheNextNewLine)
{
    LedgoraApplication &app = startedAsAdministrator();
    DocumentPageTesting::addThreeScrews(app);
    TInvoiceFrame &page = openPage(app);
    DraftPickPanel *panel = newInvoiceWithProductPanel(page);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isOpen());
    key(Qt::Key_Escape);
    EXPECT_FALSE(panel->isOpen());
    find<QPushButton>(page, u"BuNewSelectItem"_s)->click();
    ASSERT_TRUE(panel->isOpen());
    keys(u"al"_s);
    key(Qt::Key_Return);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(db().scalar(u"SELECT LIST(CIKKNEV) FROM SZLAKIT_TMP"_s).toString(), u"Alátét"_s);
}
