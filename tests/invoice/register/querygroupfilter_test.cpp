// The Queries tab's customer-group filter and the list menu's marks in the real main window,
// offscreen: ticked with no group chosen the lists show the default group's invoices, the group
// menu (from any list's button) chooses another group for every list, the statistics are
// filtered by it; the list menu's "Kijelölés" items mark rows as the keys do.

#include "tests/invoice/register/querypagetesting.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "data/lists/listmarks.h"
#include "documents/cashvouchers/ui/tcashvoucherlistpanel.h"
#include "invoice/register/ui/registerlistpanels.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/treceivablespanel.h"
#include "invoice/register/ui/tsalesfigurepanels.h"
#include "printing/lists/ui/chartmodule.h"
#include "printing/lists/ui/tdiagramform.h"
#include "shell/tmainform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Retail = 51;    // the default group
constexpr int Wholesale = 52;

class QueryGroupFilterTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        // The chart window's module where the build put it, beside the program.
        setChartModuleFolder(QStringLiteral(LEDGORA_CHART_MODULE_FOLDER));
        db().execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME, COLOR, ISDEFAULT) VALUES "
                     "(51, 'Kisker', 65280, 1)"_s);
        db().execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME, COLOR, ISDEFAULT) VALUES "
                     "(52, 'Nagyker', 255, 0)"_s);
        customer(9001, u"Kovács Kft."_s, Retail);
        customer(9002, u"Abonyi Bt."_s, Wholesale);
        const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        invoice(1, 9001, u"Kovács Kft."_s, huf, 1000);
        invoice(2, 9002, u"Abonyi Bt."_s, huf, 500);
        invoice(3, 9001, u"Kovács Kft."_s, huf, 100);
    }

    void customer(int id, const QString &name, int group)
    {
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, CUSTOMERGROUPID) VALUES "
                     "(?, ?, 1, ?)"_s,
                     {id, name, group});
    }
    void invoice(int id, int customerId, const QString &customer, int currency, double price)
    {
        const QDate issued = QDate::currentDate().addDays(-id);
        db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, "
                     u"VALUTAID, ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, "
                     u"TELJDAT, FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, LEFTSYMBOL, "
                     u"RIGHTSYMBOL) VALUES (?, ?, 'SZ', '2026', ?, ?, ?, ?, 0, 1, 1, ?, ?, ?, "
                     u"'Átutalás', 1, 0, 1, '', 'Ft')"_s,
                     {id, id, customerId, customer, currency, currency, issued, issued,
                      issued.addDays(8)});
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                     u"EGYSEGAR, AFA) VALUES (?, ?, 0, 'Termék', 1, ?, 27)"_s,
                     {100 + id, id, price});
    }

    template <typename T>
    static T *control(QWidget &page, const QString &name)
    {
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static QWidget &node(TInvoiceQueryPage &page, int index)
    {
        auto *tree = control<QTreeWidget>(page, u"TvQuery"_s);
        tree->setCurrentItem(tree->topLevelItem(index));
        return *control<QStackedWidget>(page, u"PaTreePanels"_s)->currentWidget();
    }
    // The ids the invoice list shows, in its order.
    QList<int> listed(TInvoiceQueryPage &page)
    {
        page.BuRefreshInvoiceListClick();
        DataSet &list = m_application->DataForm()->SzlalistQ;
        QList<int> ids;
        for (list.first(); !list.eof(); list.next())
            ids.append(int(list.fieldByName(u"ID"_s).asInteger()));
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The group boxes of every list of the tab, ticked or not.
    static QList<bool> groupBoxes(TInvoiceQueryPage &page)
    {
        QList<bool> ticked;
        for (const char16_t *list :
             {u"InvoiceList", u"Statistic", u"TopList", u"InvoiceSum", u"Credits", u"ChestList"})
            ticked.append(control<QCheckBox>(page, u"ChbGroupFilter_"_s + QString::fromUtf16(list))
                              ->isChecked());
        return ticked;
    }
};

} // namespace

// Ticked with no group chosen, the list shows the default group's invoices (not those of a
// "group 0") and says which group; the menu of the receivables' button chooses another group for
// every list of the tab, and the lists are marked to be built again.
TEST_F(QueryGroupFilterTest, TheGroupBoxFallsBackToTheDefaultGroupAndTheMenuChoosesForAllLists)
{
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->config()->SetCustomerGroupFilterID(0);
    TInvoiceQueryPage &page = openInvoiceQueries(app);
    EXPECT_EQ(listed(page), (QList<int>{1, 2, 3}));
    EXPECT_EQ(groupBoxes(page), (QList<bool>{false, false, false, false, false, false}));

    control<QCheckBox>(page, u"ChbGroupFilter_InvoiceList"_s)->click();
    EXPECT_TRUE(page.InvoiceListNeedRefresh());
    EXPECT_EQ(groupBoxes(page), (QList<bool>{true, true, true, true, true, true}));
    EXPECT_EQ(control<QLabel>(page, u"LaGroupFilter_InvoiceList"_s)->text(), u"Kisker"_s);
    EXPECT_EQ(listed(page), (QList<int>{1, 3}));

    // The receivables' menu button: no more "in a later release".
    QWidget &receivables = node(page, TInvoiceQueryPage::ReceivablesNode);
    auto *popup = control<QToolButton>(receivables, u"ImGroupFilterPopUp_Credits"_s);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isEnabled());
    EXPECT_FALSE(popup->toolTip().contains(u"később"_s)) << popup->toolTip().toStdString();
    popup->click();
    QMenu *menu = page.CustomerGroupFilterMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QAction *retail = menu->findChild<QAction *>(u"MiCustomerGroup_51"_s);
    QAction *wholesale = menu->findChild<QAction *>(u"MiCustomerGroup_52"_s);
    ASSERT_TRUE(retail && wholesale);
    EXPECT_FALSE(retail->isChecked()); // none chosen yet: the default group only stands in
    wholesale->trigger();
    menu->hide();
    EXPECT_EQ(app.MainForm()->config()->GetCustomerGroupFilterID(), Wholesale);
    EXPECT_EQ(groupBoxes(page), (QList<bool>{true, true, true, true, true, true}));
    EXPECT_EQ(control<QLabel>(receivables, u"LaGroupFilter_Credits"_s)->text(), u"Nagyker"_s);
    EXPECT_EQ(control<QLabel>(page, u"LaGroupFilter_Statistic"_s)->text(), u"Nagyker"_s);
    EXPECT_TRUE(page.InvoiceListNeedRefresh());

    // The receivables: only the chosen group's unpaid invoices.
    auto *panel = qobject_cast<TReceivablesPanel *>(&receivables);
    ASSERT_NE(panel, nullptr);
    panel->CreateCreditList();
    DataSet &credits = app.DataForm()->IncomingListT;
    ASSERT_EQ(credits.recordCount(), 1);
    EXPECT_EQ(credits.fieldByName(u"NEV"_s).asString(), u"Abonyi Bt."_s);
    node(page, 0);
    EXPECT_EQ(listed(page), (QList<int>{2}));

    // Off in one list: off in all, every invoice again.
    control<QCheckBox>(receivables, u"ChbGroupFilter_Credits"_s)->click();
    EXPECT_EQ(groupBoxes(page), (QList<bool>{false, false, false, false, false, false}));
    EXPECT_EQ(listed(page), (QList<int>{1, 2, 3}));
    page.ReleaseDataModule();
}

// The statistics share the filter: with the wholesale group they count its invoices only.
TEST_F(QueryGroupFilterTest, TheStatisticsCountOnlyTheChosenGroupsInvoices)
{
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->config()->SetCustomerGroupFilterID(Wholesale);
    TInvoiceQueryPage &page = openInvoiceQueries(app);
    QWidget &panel = node(page, 2);
    ASSERT_EQ(panel.objectName(), u"TREEPaStatistics"_s);
    control<QCheckBox>(panel, u"CBBrutto"_s)->setChecked(false);
    const auto total = [&] {
        double sum = 0;
        QTimer::singleShot(0, [&] {
            if (auto *chart = qobject_cast<TDiagramForm *>(QApplication::activeModalWidget())) {
                for (const ChartPoint &point : chart->shownPoints())
                    sum += point.value;
                chart->accept();
            }
        });
        control<QPushButton>(panel, u"BuCreateStatistics"_s)->click();
        return sum;
    };
    EXPECT_DOUBLE_EQ(total(), 1600);
    control<QCheckBox>(panel, u"ChbGroupFilter_Statistic"_s)->click();
    EXPECT_TRUE(control<QCheckBox>(page, u"ChbGroupFilter_InvoiceList"_s)->isChecked());
    EXPECT_DOUBLE_EQ(total(), 500);
    page.ReleaseDataModule();
}

// "Kijelölés" in the list menu marks rows as the keys do, so the group actions see the marks.
TEST_F(QueryGroupFilterTest, TheListMenusMarkItemsMarkRowsForTheGroupActions)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openInvoiceQueries(app);
    ASSERT_EQ(listed(page).size(), 3);
    DataSet &list = app.DataForm()->SzlalistQ;
    page.InvoiceListPopup();
    QMenu *menu = page.InvoiceListMenu();
    const auto item = [menu](const QString &name) {
        QAction *action = menu->findChild<QAction *>(name);
        EXPECT_NE(action, nullptr) << name.toStdString();
        return action;
    };
    ASSERT_TRUE(item(u"MiSelect"_s)->isEnabled());
    ASSERT_NE(item(u"MiSelect"_s)->menu<QMenu *>(), nullptr);

    list.first();
    item(u"MiSelectitem"_s)->trigger();
    item(u"MiSelectitem"_s)->trigger();
    EXPECT_EQ(markedCount(list), 2);
    EXPECT_EQ(list.recNo(), 3); // each mark moves on, as Insert does
    item(u"MiInvertSelection"_s)->trigger();
    EXPECT_EQ(markedCount(list), 1);
    item(u"MiSelectAllInvoice"_s)->trigger();
    EXPECT_EQ(markedCount(list), 3);
    item(u"MiUnselect"_s)->trigger();
    EXPECT_EQ(markedCount(list), 0);
    for (const char16_t *name : {u"MiSelectitem", u"MiSelectAllInvoice", u"MiInvertSelection",
                                 u"MiUnselect"})
        EXPECT_FALSE(item(QString::fromUtf16(name))->text().isEmpty());
    page.ReleaseDataModule();
}

// The online-reporting help opens the help page's own path.
TEST(QueryHelpAddress, TheOnlineReportingHelpIsItsHelpPage)
{
    EXPECT_EQ(TReportingListPanel::helpAddress().path(), u"/sugo/nav-online-szamla"_s);
    EXPECT_EQ(TReportingListPanel::helpAddress().scheme(), u"https"_s);
}

// The cash-in voucher list shares the tab's filter: its box switches every list, its button opens
// the tab's group menu, and it lists the vouchers of the shared group's invoices (the default
// group while none is chosen).
TEST_F(QueryGroupFilterTest, TheCashInVoucherListSwitchesWithTheOtherLists)
{
    for (const int invoiceId : {1, 2})
        db().execute(u"INSERT INTO BEPENZTARBIZ (ID, CHESTINBOOKID, ELOTAG, SORSZAM, UTOTAG, "
                     "SZAMLAAZO, BEFIZOSSZEG, CERTTYPE, BEFIZDATUM, BEFIZETONEV) VALUES (?, 0, "
                     "'KP', ?, 2026, ?, 100, 0, 'TODAY', 'Befizető')"_s,
                     {960 + invoiceId, invoiceId, invoiceId});
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->config()->SetCustomerGroupFilterID(0);
    TInvoiceQueryPage &page = openInvoiceQueries(app);
    auto *panel = control<TCashVoucherListPanel>(page, u"TREEPaChestList"_s);
    ASSERT_NE(panel, nullptr);
    DataSet &vouchers = app.DataForm()->BepenztarbizlistaQ;
    const auto listedVouchers = [&] {
        panel->CreateChestList();
        QList<int> invoices;
        for (vouchers.first(); !vouchers.eof(); vouchers.next())
            invoices.append(int(vouchers.fieldByName(u"SZAMLAAZO"_s).asInteger()));
        std::sort(invoices.begin(), invoices.end());
        return invoices;
    };
    EXPECT_EQ(listedVouchers(), (QList<int>{1, 2}));

    // Ticked in the cash-in list: every list, the default group.
    panel->ui.ChbGroupFilter_ChestList->click();
    EXPECT_EQ(groupBoxes(page), (QList<bool>{true, true, true, true, true, true}));
    EXPECT_EQ(panel->ui.LaGroupFilter_ChestList->text(), u"Kisker"_s);
    EXPECT_TRUE(page.InvoiceListNeedRefresh());
    EXPECT_TRUE(panel->NeedRefresh());
    EXPECT_EQ(listedVouchers(), (QList<int>{1}));

    // Its button opens the tab's menu; the group chosen there is the list's too.
    ASSERT_TRUE(panel->ui.ImGroupFilterPopUp_ChestList->isEnabled());
    panel->ui.ImGroupFilterPopUp_ChestList->click();
    QMenu *menu = page.CustomerGroupFilterMenu();
    ASSERT_TRUE(menu && menu->isVisible());
    QAction *wholesale = menu->findChild<QAction *>(u"MiCustomerGroup_52"_s);
    ASSERT_NE(wholesale, nullptr);
    wholesale->trigger();
    menu->hide();
    EXPECT_EQ(panel->ui.LaGroupFilter_ChestList->text(), u"Nagyker"_s);
    EXPECT_TRUE(panel->NeedRefresh());
    EXPECT_EQ(listedVouchers(), (QList<int>{2}));

    // Off in the invoice list: off in the cash-in list, every voucher again.
    control<QCheckBox>(page, u"ChbGroupFilter_InvoiceList"_s)->click();
    EXPECT_FALSE(panel->ui.ChbGroupFilter_ChestList->isChecked());
    EXPECT_TRUE(panel->NeedRefresh());
    EXPECT_EQ(listedVouchers(), (QList<int>{1, 2}));
    page.ReleaseDataModule();
}
