// The main window's tree menu and its changes of user: pages switched by the menu's images,
// every page named as its tab is, the user changed from the popup menu and the user panel, and
// the new user's own invoice draft opened.

#include "tests/shell/loginflowtesting.h"

TEST_F(LoginFlowTest, TheTreeMenuSwitchesPagesByItsImagesAndJumpsByDoubleClick)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TMenuForm &menu = *app.MenuForm();
    QTreeWidget *tree = openTreeMenu(app);
    ASSERT_NE(tree, nullptr);

    // Node 3 is the invoice query page, a second-level node: its image band is 50 to 64.
    QTreeWidgetItem *query = menu.nodeItem(3);
    QWidget *querySheet = mainForm.MTsInvoice->findChild<QWidget *>(u"MTsInvoiceQuery"_s);
    ASSERT_NE(querySheet, nullptr);
    auto *pcInvoice = qobject_cast<QTabWidget *>(querySheet->parentWidget()->parentWidget());
    ASSERT_NE(pcInvoice, nullptr);
    const int y = tree->visualItemRect(query).center().y();
    EXPECT_EQ(menu.Navigation().nodeImage(3), 1);
    // The box the user sees: ticked while the page is on.
    const auto picture = [tree](const QTreeWidgetItem *item) {
        return item->icon(0).pixmap(tree->iconSize()).toImage();
    };
    const QImage ticked = picture(query);

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(57, y));
    EXPECT_EQ(menu.Navigation().nodeImage(3), 0);
    EXPECT_NE(picture(query), ticked);
    EXPECT_FALSE(pcInvoice->isTabVisible(pcInvoice->indexOf(querySheet)));

    // A click on the text does nothing; a double-click there opens the page and brings it
    // forward.
    mainForm.tabSheetHandler(true, u"MTsStock"_s, true);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(120, y));
    EXPECT_EQ(menu.Navigation().nodeImage(3), 0);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, QPoint(120, y));
    EXPECT_EQ(menu.Navigation().nodeImage(3), 1);
    EXPECT_EQ(picture(query), ticked);
    EXPECT_TRUE(pcInvoice->isTabVisible(pcInvoice->indexOf(querySheet)));
    EXPECT_EQ(mainForm.PcMain->currentWidget(), mainForm.MTsInvoice);
    EXPECT_EQ(pcInvoice->currentWidget(), querySheet);
    saveFlowScreenshot(menu, u"menuform_switched"_s);
}

TEST_F(LoginFlowTest, TheTreeMenuNamesEveryPageAsItsTabDoes)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TMenuForm &menu = *app.MenuForm();
    auto *tree = menu.findChild<QTreeWidget *>(u"TvMenu"_s);
    ASSERT_NE(tree, nullptr);

    // Each node as "caption [the tab sheet it opens]", indented by its level.
    const PageTable &table = menu.Navigation().table();
    QHash<const QTreeWidgetItem *, QString> sheetOf;
    for (int node = 0; node < PageTable::NodeCount; ++node) {
        if (const QTreeWidgetItem *item = menu.nodeItem(node))
            sheetOf.insert(item, table.page(table.pageOfNode(node)).tabSheet);
    }
    QStringList shown;
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *item,
                                                                 int level) {
        shown.append(QString(2 * level, u' ') + item->text(0) + u" ["_s +
                     sheetOf.value(item, u"?"_s) + u']');
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), level + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);

    const QStringList expected{
        u"Invoice [MTsInvoice]"_s,
        u"  New invoice [MTsNewInvoice]"_s,
        u"  New deposit invoice [MTsNewDepositInvoice]"_s,
        u"  Query [MTsInvoiceQuery]"_s,
        u"Delivery note [MTsDelivery]"_s,
        u"  New bill of delivery [MTsNewDelivery]"_s,
        u"  Query [MTsDeliveryQuery]"_s,
        u"Quotation [MTsQuotation]"_s,
        u"  New quotation [MTsNewQuotation]"_s,
        u"  Query [MTsQuotationQuery]"_s,
        u"Incoming certificate [MTsIncomingCert]"_s,
        u"  New incoming certificate [MTsNewIncomingCert]"_s,
        u"  Query [MTsIncomingCertQuery]"_s,
        u"ECR receipt [MTsReceipt]"_s,
        u"Webshop orders [MTsProductOrder]"_s,
        u"Products [MTsProducts]"_s,
        u"Customers [MTsCustomer]"_s,
        u"Stock [MTsStock]"_s,
        u"  Stock list [MTsStockList]"_s,
        u"  Stock movement [MTsStockMovement]"_s,
        u"  Excess inventory [MTsExcessInventory]"_s,
        u"  Inventory [MTsInventory]"_s,
        u"    New inventory [MTsNewInventory]"_s,
        u"    Inventory list [MTsInventoryList]"_s,
        // The webshop's stock-taking has pages of its own, named as the inventory's are.
        u"  Internal move [MTsWebshopInventory]"_s,
        u"    New inventory [MTsNewWebshopInventory]"_s,
        u"    Inventory list [MTsWebshopInventoryList]"_s,
        u"Maintenance [MTsMaintenance]"_s,
        u"Settings [MTsSettings]"_s,
    };
    EXPECT_EQ(shown, expected);

    // The tabs bear the same captions; the quotation tab adds the pro forma invoice.
    const auto tabText = [](QWidget *sheet) {
        auto *tabs = qobject_cast<QTabWidget *>(sheet->parentWidget()->parentWidget());
        return tabs ? tabs->tabText(tabs->indexOf(sheet)) : QString();
    };
    EXPECT_EQ(tabText(mainForm.MTsQuotation), u"Quotation / Proforma"_s);
    EXPECT_EQ(tabText(mainForm.MTsInvoice), u"Invoice"_s);
    EXPECT_EQ(
        tabText(mainForm.PageOf(u"MTsStock"_s)->findChild<QWidget *>(u"MTsWebshopInventory"_s)),
        u"Internal move"_s);
}

// The change of user is reached from the popup menu and from the user panel (the user's data
// window and its button); the pages follow the new user's rights each time, and the new user's
// style is applied a moment later.
TEST_F(LoginFlowTest, ThePopupMenuAndTheUserPanelChangeTheUser)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    addUser(7, u"anna"_s, u"alma12"_s, {0, 9});
    addUser(8, u"bela"_s, u"korte34"_s, {6});
    const auto loginAs = [this](const QString &name, const QString &password) {
        m_user.at(u"UserLoginForm"_s, [name, password](QWidget &login) {
            UserScript::type(login, u"EdUsername"_s, name);
            UserScript::type(login, u"EdPassword"_s, password);
            UserScript::press(login, u"BuLogin"_s);
        });
    };

    loginAs(u"anna"_s, u"alma12"_s);
    mainForm.MiChangeUser->trigger();
    EXPECT_TRUE(m_user.finished()) << m_user.left() << " steps left";
    EXPECT_EQ(mainForm.LoginedUser().UserName, u"anna"_s);
    EXPECT_TRUE(tabVisible(mainForm, mainForm.MTsInvoice));
    EXPECT_FALSE(tabVisible(mainForm, mainForm.MTsSettings));
    EXPECT_FALSE(tabVisible(mainForm, mainForm.MTsAdmin));
    EXPECT_EQ(loginTo(0), QString());
    EXPECT_TRUE(mainForm.StyleChangeTimer->isActive());

    // With the user panel shown the popup menu offers the user's entries.
    mainForm.PmMainPopup();
    EXPECT_TRUE(mainForm.MiUserInfo->isVisible());
    EXPECT_TRUE(mainForm.MiChangeUser->isVisible());
    EXPECT_TRUE(mainForm.MiAbout->isVisible());

    QString shownUser;
    m_user.at(u"UserLoginInformationForm"_s, [&shownUser](QWidget &information) {
        shownUser = information.findChild<QLineEdit *>(u"EdUserName"_s)->text();
        UserScript::press(information, u"BuChangeUser"_s);
    });
    loginAs(u"bela"_s, u"korte34"_s);
    QTest::mouseClick(mainForm.PaUsername, Qt::LeftButton);
    EXPECT_TRUE(m_user.finished()) << m_user.left() << " steps left";
    EXPECT_EQ(shownUser, u" anna"_s);
    EXPECT_EQ(mainForm.LoginedUser().UserName, u"bela"_s);
    EXPECT_TRUE(tabVisible(mainForm, mainForm.MTsSettings));
    EXPECT_FALSE(tabVisible(mainForm, mainForm.MTsInvoice));
    EXPECT_EQ(loginTo(7), QString());
    EXPECT_EQ(loginTo(8), mainForm.ComputerName);
}

// After a change of user the invoice page holds the new user's own draft, not the one who left.
TEST_F(LoginFlowTest, AChangeOfUserOpensTheNewUsersOwnInvoiceDraft)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    DataSet &draft = app.DataForm()->SzlakifT_TMP;
    addUser(7, u"anna"_s, u"alma12"_s, {0, 9});
    addUser(8, u"bela"_s, u"korte34"_s, {0, 9});
    const auto changeTo = [&](const QString &name, const QString &password) {
        m_user.at(u"UserLoginForm"_s, [name, password](QWidget &login) {
            UserScript::type(login, u"EdUsername"_s, name);
            UserScript::type(login, u"EdPassword"_s, password);
            UserScript::press(login, u"BuLogin"_s);
        });
        mainForm.MiChangeUser->trigger();
        ASSERT_TRUE(m_user.finished());
    };
    const auto draftUser = [&draft] {
        return draft.isActive() && !draft.isEmpty() ? draft.fieldByName(u"USERID"_s).asInteger()
                                                    : -1;
    };

    changeTo(u"anna"_s, u"alma12"_s);
    mainForm.StartFunctionsByHotkey(Hotkeys::NewInvoice);
    ASSERT_EQ(draftUser(), 7);
    mainForm.HotkeyTimerTimer();

    changeTo(u"bela"_s, u"korte34"_s);
    EXPECT_EQ(draftUser(), -1);
    changeTo(u"anna"_s, u"alma12"_s);
    EXPECT_EQ(draftUser(), 7);
}
