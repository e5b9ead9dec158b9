// The pages a new user found unfinished, walked in the running main window (offscreen) in each
// language the program ships: no control without its caption, no text key in place of its text,
// no raw column name. Texts come from the shipped language files only, so a key missing there
// is a failure here.

#include "tests/shell/captionscan.h"
#include "tests/shell/settings/languagescan.h"
#include "tests/shell/shelltesting.h"

#include "salesdocs/quotations/ui/tquotationframe.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"
#include "stock/ui/tinventoryframe.h"
#include "stock/ui/tstockframe.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ShippedLanguage
{
    const char *file;    // the language file's base name
    const char *ownName; // as the language page lists it
};

class PageTextsTest : public ShellTest, public ::testing::WithParamInterface<ShippedLanguage>
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        QStringList files;
        for (const char *name : {"KVI_hungarian", "KVI_english", "KVI_germany"})
            files << QString::fromLatin1(name) + u".lng"_s << QString::fromLatin1(name) + u".flg"_s;
        ASSERT_EQ(copyShippedLanguageFiles(folder(), files), QStringList());
        startedAsAdministrator();
        chooseLanguage();
    }

    TMainForm &mainForm() { return *m_application->MainForm(); }

    void chooseLanguage()
    {
        auto *page = mainForm().SettingsPage()->Page(u"Language"_s);
        auto *list = page->findChild<QListWidget *>(u"LiLanguage"_s);
        const QList<QListWidgetItem *> items =
            list->findItems(QString::fromUtf8(GetParam().ownName), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items[0]);
        emit list->itemClicked(items[0]);
        ASSERT_EQ(mainForm().config()->GetLanguage(),
                  QString::fromLatin1(GetParam().file) + u".lng"_s);
    }
};

} // namespace

TEST_P(PageTextsTest, TheInventoryPageShowsItsCaptionsAndColumnTitles)
{
    mainForm().tabSheetHandler(true, u"MTsStock"_s, true);
    QApplication::processEvents();
    auto *stock = qobject_cast<TStockFrame *>(mainForm().StockFrame);
    ASSERT_NE(stock, nullptr);
    auto *inventory = stock->findChild<TInventoryFrame *>();
    ASSERT_NE(inventory, nullptr);
    auto *pages = inventory->findChild<QTabWidget *>(u"PcInventory"_s);
    for (int index = 0; index < pages->count(); ++index) {
        pages->setCurrentIndex(index);
        SCOPED_TRACE(index);
        EXPECT_EQ(unfinishedTexts(*pages->widget(index)), QStringList());
        EXPECT_FALSE(pages->tabText(index).isEmpty());
    }
    // Every column has its title, whether or not an inventory is open to fill the grid.
    for (const char *name : {"DbgNewInventory", "DbgInventoryList"}) {
        auto *grid = inventory->findChild<TKvDBGridXE *>(QString::fromLatin1(name));
        ASSERT_NE(grid, nullptr);
        for (const GridColumn &column : grid->columns())
            EXPECT_FALSE(column.title.trimmed().isEmpty())
                << name << " " << column.fieldName.toStdString();
    }
}

TEST_P(PageTextsTest, TheQuotationListsConversionButtonsSayWhatTheyMake)
{
    mainForm().tabSheetHandler(true, u"MTsQuotation"_s, true);
    QApplication::processEvents();
    auto *page = mainForm().findChild<TQuotationFrame *>(u"QuotationFrame"_s);
    ASSERT_NE(page, nullptr);
    for (const QString &name :
         {u"BuQuotationToInvoice"_s, u"BuQuotationGroupToInvoice"_s,
          u"BuQuotationToDepositInvoice"_s, u"BuQuotationToPaidInvoice"_s, u"BuCreatetDelivery"_s,
          u"BuQuotationToQuotation"_s, u"BuQuotationView"_s}) {
        SCOPED_TRACE(name.toStdString());
        auto *button = page->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->text().trimmed().isEmpty());
        EXPECT_NE(button->text(), u"\u2192"_s);
        if (name != u"BuQuotationView"_s) {
            EXPECT_FALSE(button->toolTip().isEmpty());
        }
    }
}

TEST_P(PageTextsTest, TheDocumentSettingsPagesShowTheirTexts)
{
    for (const QString &name : {u"Delivery"_s, u"Quotation"_s, u"IncomingCert"_s, u"ChestCert"_s}) {
        SCOPED_TRACE(name.toStdString());
        QWidget *page = mainForm().SettingsPage()->Page(name);
        ASSERT_NE(page, nullptr);
        auto *tabs = page->findChild<QTabWidget *>(u"PcSettings"_s);
        ASSERT_NE(tabs, nullptr);
        for (int index = 0; index < tabs->count(); ++index) {
            tabs->setCurrentIndex(index);
            EXPECT_EQ(unfinishedTexts(*tabs->widget(index)), QStringList()) << index;
            EXPECT_FALSE(tabs->tabText(index).trimmed().isEmpty()) << index;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, PageTextsTest,
                         ::testing::Values(ShippedLanguage{"KVI_hungarian", "Magyar"},
                                           ShippedLanguage{"KVI_english", "English"},
                                           ShippedLanguage{"KVI_germany", "Deutsch"}),
                         [](const auto &info) { return std::string(info.param.file + 4); });
