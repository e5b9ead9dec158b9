// The document pages' tabs under the stored list of open pages, in the real main window
// (offscreen): an empty list hides the delivery-note, quotation and goods-receipt pages with their
// editor and list tabs, whether a page was made before or is made on the way (making one page
// leaves the tabs of the others as they are); the check that follows warns, opens the tree menu
// and switches every allowed page on again. A page switched off in the tree menu keeps its own
// tabs off when another document page is made.

#include "tests/shell/shelltesting.h"

#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "shell/navigation/ui/tabsheets.h"
#include "shell/navigation/ui/tmenuform.h"
#include "shell/tmainform.h"

#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using DocumentPageTabsTest = ShellTest;

// Each page's tab and its own editor and list tabs.
const QList<QStringList> PageTabs{
    {u"MTsDelivery"_s, u"MTsNewDelivery"_s, u"MTsDeliveryQuery"_s},
    {u"MTsQuotation"_s, u"MTsNewQuotation"_s, u"MTsQuotationQuery"_s},
    {u"MTsIncomingCert"_s, u"MTsNewIncomingCert"_s, u"MTsIncomingCertQuery"_s},
};

TEST_F(DocumentPageTabsTest, AnEmptyListOfOpenPagesHidesEveryDocumentTabUntilTheCheckOpensThem)
{
    for (const bool madeBefore : {true, false}) {
        SCOPED_TRACE(madeBefore ? "pages made before" : "pages made on the way");
        LedgoraApplication &app = startedAsAdministrator();
        TMainForm &main = *app.MainForm();
        if (madeBefore) {
            for (const QStringList &tabs : PageTabs)
                ASSERT_NE(main.PageOf(tabs.first()), nullptr);
        }
        const auto shown = [&main] {
            QStringList names;
            for (const QStringList &tabs : PageTabs) {
                // Every page made, so that its own tabs are there to look at.
                main.PageOf(tabs.first());
                for (const QString &name : tabs) {
                    QWidget *sheet = main.findChild<QWidget *>(name);
                    EXPECT_NE(sheet, nullptr) << name.toStdString();
                    if (sheet && TabSheets::isTabVisible(sheet))
                        names.append(name);
                }
            }
            return names;
        };

        // The login's page steps over an empty list.
        main.config()->SetOpenedTabList(QString());
        app.MenuForm()->InitEnabledPages();
        EXPECT_EQ(shown(), QStringList());

        main.CheckOpenedTabList();
        EXPECT_TRUE(
            m_dialogs.texts().contains(main.Provider()->GetValue(u"EmptyOpenedTablistWarning"_s)));
        EXPECT_TRUE(app.MenuForm()->isVisible());
        EXPECT_EQ(shown(), PageTabs[0] + PageTabs[1] + PageTabs[2]);
        app.MenuForm()->close();
        m_application.reset();
    }
}

TEST_F(DocumentPageTabsTest, APageSwitchedOffInTheTreeKeepsItsTabsOffWhenAnotherPageIsMade)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &main = *app.MainForm();
    TMenuForm &menu = *app.MenuForm();
    ASSERT_NE(main.PageOf(u"MTsQuotation"_s), nullptr);
    QTreeWidget *tree = openTreeMenu(app);
    ASSERT_NE(tree, nullptr);
    // Node 7, the quotation page, is a top node: its image band is 25 to 39.
    const auto clickImage = [tree, &menu] {
        const int y = tree->visualItemRect(menu.nodeItem(7)).center().y();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(32, y));
    };
    const auto sheetShown = [&main](const QString &name) {
        QWidget *sheet = main.findChild<QWidget *>(name);
        return sheet && TabSheets::isTabVisible(sheet);
    };

    clickImage();
    ASSERT_EQ(menu.Navigation().nodeImage(7), 0);
    EXPECT_FALSE(sheetShown(u"MTsQuotation"_s));
    // The goods-receipt page is made as its tab is first opened.
    main.tabSheetHandler(true, u"MTsIncomingCert"_s, true);
    ASSERT_NE(main.IncomingCertFrame, nullptr);
    // The quotation page on again, without its own pages, as the tree shows them.
    clickImage();
    EXPECT_TRUE(sheetShown(u"MTsQuotation"_s));
    EXPECT_EQ(menu.Navigation().nodeImage(8), 0);
    EXPECT_EQ(menu.Navigation().nodeImage(9), 0);
    EXPECT_FALSE(sheetShown(u"MTsNewQuotation"_s));
    EXPECT_FALSE(sheetShown(u"MTsQuotationQuery"_s));
    menu.close();
}

} // namespace
