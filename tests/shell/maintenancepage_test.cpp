/*
 * Drives the maintenance page inside a started application whose user is the administrator. One
 * test goes the way a user goes, from the tree menu by keyboard to the page, then compares the
 * order of the settings frames, the active frame and the grid row counts with what the database
 * holds. The other changes the logged-in user's rights in place, has the main form apply them, and
 * reads the access flag of each page. The two helpers turn a missing node or grid into a value
 * that the checks can tell apart from a real result.
 */
#include "shelltesting.h"

#include "shell/maintenance/tmaintenanceframe.h"
#include "shell/tmainform.h"

#include "foundation/db/connection.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tbasesettingsframe.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/tsettingcontrollframe.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using MaintenancePageTest = ShellTest;

// The iterator visits nested nodes too, so a caption is found at whatever depth it sits. The match
// is exact and the first hit wins; without one the result is null, which the caller must check
// before using it.
QTreeWidgetItem *itemWithText(QTreeWidget *tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0) == text)
            return *it;
    }
    return nullptr;
}

// Gives -1 when the page holds no grid, so a missing grid is not mistaken for an empty one, which
// gives 0. The page itself must not be null.
int gridRows(TBaseSettingsFrame *page)
{
    auto *grid = page->findChild<TKvDBGridXE *>();
    return grid ? grid->model()->rowCount() : -1;
}

} // namespace

TEST_F(MaintenancePageTest, TheTreeMenuOpensTheCodeTablesOverTheDatabase)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    QTreeWidget *tree = openTreeMenu(app);
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem *node =
        itemWithText(tree, mainForm.Provider()->GetValue(u"MaintenanceCaption"_s));
    ASSERT_NE(node, nullptr);
    // Enter on the node opens the page and brings it forward, as a double-click does.
    tree->setCurrentItem(node);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(mainForm.PcMain->currentWidget(), mainForm.MTsMaintenance);

    TMaintenanceFrame *host = mainForm.MaintenanceHost();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->FramesLoaded());
    TSettingControllFrame *settings = host->SettingControllFrame();
    // An assertion and not an expectation, because the loop below reads positions 0 to 3. Further
    // frames after these four are accepted.
    ASSERT_GE(settings->SettingFrames().size(), 4u);
    const QStringList names{u"Paymode"_s, u"Tax"_s, u"QuantityUnit"_s, u"Currency"_s};
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(settings->SettingFrames().at(i)->Name(), names.at(i));
    EXPECT_EQ(settings->ActiveFrame()->Name(), u"Paymode"_s);
    EXPECT_EQ(gridRows(host->Page(u"Paymode"_s)), 3);

    // What the data module asks for when a currency is missing: the currency position.
    mainForm.selectSettingsEntry(3);
    EXPECT_EQ(settings->ActiveFrame()->Name(), u"Currency"_s);
    EXPECT_EQ(gridRows(host->Page(u"Currency"_s)), 1);
    mainForm.selectSettingsEntry(1);
    // Entry 1 is Tax in the order checked above. The grid has to leave out inactive tax rows,
    // since the expected number counts only those with ISACTIVE=1.
    EXPECT_EQ(gridRows(host->Page(u"Tax"_s)),
              db().scalar(u"SELECT COUNT(*) FROM TAX WHERE ISACTIVE=1"_s).toInt());
    EXPECT_TRUE(host->Page(u"Tax"_s)->AccessAllowed());
    mainForm.resize(1100, 700);
    // Lets the resize and the pending layout take effect before the window is grabbed.
    QApplication::processEvents();
    // The path is relative to the working directory, and saving does not create a missing folder.
    QDir().mkpath(u"screenshots"_s);
    EXPECT_TRUE(mainForm.grab().save(u"screenshots/maintenance_tax.png"_s));
}

TEST_F(MaintenancePageTest, AUserWithoutTheRightsSeesThePagesCovered)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    app.LoginedUser.Supervisor = false;
    // All 64 rights are granted first and only 40 to 43 taken away, so a refusal below can come
    // only from these four.
    app.LoginedUser.Access = QString(64, u'1');
    for (int right : {40, 41, 42, 43})
        app.LoginedUser.Access[right] = u'0';
    mainForm.UserTiltFunctionHandler();
    TMaintenanceFrame *host = mainForm.MaintenancePage();
    ASSERT_NE(host, nullptr);
    for (const QString &name : {u"Paymode"_s, u"Tax"_s, u"QuantityUnit"_s, u"Currency"_s})
        EXPECT_FALSE(host->Page(name)->AccessAllowed()) << name.toStdString();
}
