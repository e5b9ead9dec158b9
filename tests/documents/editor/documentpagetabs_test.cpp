// The document pages' tabs under the stored list of open pages, in the real main window
// (offscreen): an empty list hides the delivery-note, quotation and goods-receipt pages with their
// editor and list tabs, whether a page was made before or is made on the way (making one page
// leaves the tabs of the others as they are); the check that follows warns, opens the tree menu
// and switches every allowed page on again.

#include "tests/shell/shelltesting.h"

#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "shell/navigation/ui/tabsheets.h"
#include "shell/navigation/ui/tmenuform.h"
#include "shell/tmainform.h"

#include <QStringList>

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

} // namespace
