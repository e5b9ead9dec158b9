// The logged-in user's rights in the real main window: every page, key and request that needs a
// right reaches its page only through a check, whichever way it is asked for; the invoice page's
// Queries tab shows the invoice list, the top list, the statistics and the summary each only with
// its own right.

#include "shelltesting.h"

#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "shell/navigation/menunavigation.h"
#include "shell/navigation/pagenavigation.h"
#include "shell/requests/outerrequests.h"
#include "shell/settings/hotkeys.h"
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/translation/tkorvprovider.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class UserRightsTest : public ShellTest
{
protected:
    // The main window after the login of "clerk", who holds exactly these rights.
    TMainForm &startedAs(std::initializer_list<int> rights)
    {
        QString access(64, u'0');
        for (const int right : rights)
            access[right] = u'1';
        db().execute(u"INSERT INTO USERLIST (ID, USERNAME, FULLNAME, USERPASSWORD, ACCESS, "
                     "SUPERVISOR, LOGINTO) VALUES (7, 'clerk', 'Kis Klára', ?, ?, 0, '')"_s,
                     {GetMD5HashString(u"titok1"_s), access});
        LedgoraApplication &app = application([](TMainForm &mainForm) {
            LedgoraApplication &application = mainForm.Application();
            application.LoginedUser =
                application.UserServices()->FillUserDataByLogin(u"clerk"_s, u"titok1"_s);
            application.UserServices()->LoginUser(application.LoginedUser.UserId);
            return true;
        });
        app.start();
        TMainForm &mainForm = *app.MainForm();
        EXPECT_EQ(mainForm.LoginedUser().UserName, u"clerk"_s);
        EXPECT_FALSE(mainForm.LoginedUser().Supervisor);
        return mainForm;
    }

    // The user's rights changed while logged in, and applied as a login applies them.
    static void setRights(TMainForm &mainForm, const QString &access)
    {
        mainForm.LoginedUser().Access = access;
        mainForm.MenuForm->RefreshAllowedPagesByUser();
        mainForm.UserTiltFunctionHandler();
    }

    static bool deniedBalloonShown(TMainForm &mainForm)
    {
        QApplication::processEvents();
        const bool shown = mainForm.InformationBalloon() &&
                           mainForm.InformationBalloon()->isVisible() &&
                           mainForm.InformationBalloon()->message() ==
                               mainForm.Provider()->GetValue(u"AccessDeniedInformation"_s);
        mainForm.CloseInformationBalloon();
        return shown;
    }

    static QString frontPage(TMainForm &mainForm)
    {
        return mainForm.PcMain->currentWidget()->objectName();
    }
};

QList<int> shownNodes(QTreeWidget &tree)
{
    QList<int> nodes;
    for (int node = 0; node < tree.topLevelItemCount(); ++node) {
        if (!tree.topLevelItem(node)->isHidden())
            nodes.append(node);
    }
    return nodes;
}

} // namespace

// A user allowed only the statistics (with the invoice page) opens the Queries tab and finds the
// statistics there, but no invoice list: neither its node, nor its rows, nor by the list's key,
// nor when the page is asked to build it.
TEST_F(UserRightsTest, TheStatisticsAloneDoNotOpenTheInvoiceList)
{
    TMainForm &mainForm = startedAs({AccessRight::InvoicePage, AccessRight::Statistics});
    TDataForm &data = *m_application->DataForm();
    MenuNavigation &menu = mainForm.MenuForm->Navigation();
    const int queryNode = menu.table().GetTreeIndexByPage(5);
    ASSERT_TRUE(menu.nodePageAllowed(queryNode));

    // The tree menu's way to the tab.
    EXPECT_FALSE(menu.TreeDblClick(queryNode, queryNode, false).has_value());
    QApplication::processEvents();
    auto *invoice = qobject_cast<TInvoiceFrame *>(mainForm.PageOf(u"MTsInvoice"_s));
    ASSERT_NE(invoice, nullptr);
    ASSERT_TRUE(invoice->QueryPageMade());
    TInvoiceQueryPage &page = *invoice->QueryPage();
    auto *tree = page.findChild<QTreeWidget *>(u"TvQuery"_s);
    ASSERT_NE(tree, nullptr);
    const QList<int> shown = shownNodes(*tree);
    EXPECT_FALSE(shown.contains(TInvoiceQueryPage::InvoiceListNode));
    EXPECT_FALSE(shown.contains(TInvoiceQueryPage::TopListNode));
    EXPECT_FALSE(shown.contains(TInvoiceQueryPage::InvoiceSumNode));
    EXPECT_TRUE(shown.contains(TInvoiceQueryPage::StatisticsNode));
    EXPECT_EQ(tree->indexOfTopLevelItem(tree->currentItem()), TInvoiceQueryPage::StatisticsNode);
    EXPECT_FALSE(page.findChild<QWidget *>(u"DbgInvoiceList"_s)->isVisible());
    EXPECT_FALSE(data.SzlalistQ.isActive());

    // The list's key, and whatever asks the page to build or refresh it.
    mainForm.HotkeyTimerTimer();
    mainForm.StartFunctionsByHotkey(Hotkeys::InvoiceList);
    EXPECT_TRUE(deniedBalloonShown(mainForm));
    page.BuRefreshInvoiceListClick();
    page.CreateSzamlalist(false);
    EXPECT_FALSE(data.SzlalistQ.isActive());
    EXPECT_FALSE(page.findChild<QWidget *>(u"DbgInvoiceList"_s)->isVisible());

    // The editor tabs need right 9: neither comes forward, however asked.
    mainForm.tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    EXPECT_NE(invoice->findChild<QTabWidget *>(u"PcInvoice"_s)->currentWidget()->objectName(),
              u"MTsNewInvoice"_s);

    // An outside request to import invoices is refused with its answer.
    EXPECT_TRUE(QDir(folder()).mkpath(u"Import"_s));
    EXPECT_EQ(mainForm.OuterRequestHandler(OuterRequest::import(
                  QDir(folder()).filePath(u"Import/a.xml"_s))),
              OuterRequests::AccessDenied);
}

// Each of the four figures of the Queries tab follows its own right; the list comes back with
// its right.
TEST_F(UserRightsTest, EachQueryNodeFollowsItsOwnRight)
{
    TMainForm &mainForm = startedAs({AccessRight::InvoicePage, AccessRight::InvoiceList});
    TDataForm &data = *m_application->DataForm();
    mainForm.tabSheetHandler(true, u"MTsInvoiceQuery"_s, true);
    QApplication::processEvents();
    auto *invoice = qobject_cast<TInvoiceFrame *>(mainForm.PageOf(u"MTsInvoice"_s));
    ASSERT_NE(invoice, nullptr);
    TInvoiceQueryPage &page = *invoice->QueryPage();
    page.BuRefreshInvoiceListClick();
    auto *tree = page.findChild<QTreeWidget *>(u"TvQuery"_s);
    EXPECT_TRUE(data.SzlalistQ.isActive());

    const struct
    {
        int right;
        int node;
    } rows[] = {
        {AccessRight::InvoiceList, TInvoiceQueryPage::InvoiceListNode},
        {AccessRight::TopList, TInvoiceQueryPage::TopListNode},
        {AccessRight::Statistics, TInvoiceQueryPage::StatisticsNode},
        {AccessRight::InvoiceSummary, TInvoiceQueryPage::InvoiceSumNode},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.right);
        QString access(64, u'1');
        for (const auto &other : rows)
            access[other.right] = u'0';
        access[row.right] = u'1';
        setRights(mainForm, access);
        for (const auto &other : rows)
            EXPECT_EQ(!tree->topLevelItem(other.node)->isHidden(), other.node == row.node)
                << other.node;
        EXPECT_EQ(tree->indexOfTopLevelItem(tree->currentItem()), row.node);
        EXPECT_EQ(data.SzlalistQ.isActive(), row.right == AccessRight::InvoiceList);
    }
}

// Every right of a page, a function key or a page message: a user without it reaches the page
// neither by its tab, nor by the tree menu, nor by the key, nor by a request of another program.
TEST_F(UserRightsTest, EveryPageKeyAndRequestChecksItsRight)
{
    TMainForm &mainForm = startedAs({});
    MenuNavigation &menu = mainForm.MenuForm->Navigation();
    const QString front = u"MTsCustomer"_s; // a page that needs no right

    for (const PageRow &page : menu.table().pages()) {
        if (page.rights.isEmpty() || page.treeIndex < 0)
            continue;
        SCOPED_TRACE(page.tabSheet.toStdString());
        QString access(64, u'1');
        for (const int right : page.rights)
            access[right] = u'0';
        setRights(mainForm, access);
        mainForm.tabSheetHandler(true, front, true);
        ASSERT_EQ(frontPage(mainForm), front);

        mainForm.tabSheetHandler(true, page.tabSheet, true);
        EXPECT_EQ(frontPage(mainForm), front);
        EXPECT_FALSE(menu.nodePageAllowed(page.treeIndex));
        const std::optional<BalloonMessage> refused =
            menu.TreeDblClick(page.treeIndex, page.treeIndex, false);
        EXPECT_TRUE(refused.has_value());
        EXPECT_EQ(frontPage(mainForm), front);
    }

    for (const Hotkeys::Function &function : Hotkeys::functions()) {
        if (function.right < 0)
            continue;
        SCOPED_TRACE(function.id);
        QString access(64, u'1');
        access[function.right] = u'0';
        setRights(mainForm, access);
        mainForm.tabSheetHandler(true, front, true);
        mainForm.HotkeyTimerTimer();
        mainForm.StartFunctionsByHotkey(function.id);
        EXPECT_TRUE(deniedBalloonShown(mainForm));
        EXPECT_EQ(frontPage(mainForm), front);
    }

    const struct
    {
        int message;
        int right;
    } messages[] = {
        {2000, AccessRight::SettingsPage},
        {2001, AccessRight::SettingsPage},
        {2100, AccessRight::ProductListMessage},
        {2500, AccessRight::MaintenancePage},
        {2501, AccessRight::MaintenancePage},
    };
    for (const auto &row : messages) {
        SCOPED_TRACE(row.message);
        QString access(64, u'1');
        access[row.right] = u'0';
        setRights(mainForm, access);
        mainForm.tabSheetHandler(true, front, true);
        EXPECT_EQ(mainForm.OuterRequestHandler(OuterRequest::pageMessage(row.message)),
                  OuterRequests::Done);
        EXPECT_TRUE(deniedBalloonShown(mainForm));
        EXPECT_EQ(frontPage(mainForm), front);
    }

    // Importing invoices makes invoices: without right 9 the request is refused.
    QString access(64, u'1');
    access[AccessRight::NewInvoice] = u'0';
    setRights(mainForm, access);
    EXPECT_EQ(mainForm.OuterRequestHandler(OuterRequest::import(
                  QDir(folder()).filePath(u"Import/a.xml"_s))),
              OuterRequests::AccessDenied);
}
