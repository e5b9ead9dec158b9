// The function keys in the real main window: the user's function of a key starts, the two-second
// guard keeps a repeated key from starting it twice, the rights are checked, and the settings
// page stores each key's function.

#include "shelltesting.h"

#include "shell/settings/hotkeys.h"
#include "shell/settings/ui/thotkeysettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/uienvironment.h"
#include "stock/tstockdataform.h"
#include "stock/ui/tstockframe.h"

#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class HotkeyTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        uiEnvironment().openUrl = [this](const QUrl &url) {
            m_opened.append(url);
            return true;
        };
    }
    void TearDown() override
    {
        uiEnvironment().openUrl = {};
        ShellTest::TearDown();
    }
    // A key pressed where the user is: the focused control, or the window.
    static void press(TMainForm &mainForm, Qt::Key key)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &mainForm ? focus : &mainForm, key);
        QApplication::processEvents();
    }

    QList<QUrl> m_opened;
};

} // namespace

// F2 starts a new invoice; pressed again at once it does nothing (no new line either); once the
// guard has ended it adds a line to the open invoice.
TEST_F(HotkeyTest, F2TwiceGivesOneNewInvoice)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    TDataForm &data = *m_application->DataForm();
    ASSERT_FALSE(data.SzlakifT_TMP.isActive());
    m_opened.clear(); // the start's webshop wizard
    // The guard holds however long the first key's work takes on a loaded machine.
    mainForm.HotkeyTimer->setInterval(600000);

    press(mainForm, Qt::Key_F2);
    ASSERT_TRUE(data.SzlakifT_TMP.isActive());
    EXPECT_EQ(data.SzlakifT_TMP.recordCount(), 1);
    EXPECT_TRUE(mainForm.fHotkeySemafor);
    press(mainForm, Qt::Key_F2);
    EXPECT_EQ(data.SzlakifT_TMP.recordCount(), 1);
    EXPECT_NE(data.SzlakitT_TMP.state(), DataSetState::Insert);

    // F1 runs while the guard holds: this program folder has no help, and the user is told
    // where it was looked for.
    const qsizetype shown = m_dialogs.shown.size();
    press(mainForm, Qt::Key_F1);
    ASSERT_EQ(m_dialogs.shown.size(), shown + 1);
    EXPECT_TRUE(m_dialogs.shown.last().text.contains(
        QDir::toNativeSeparators(u"/Help/altalanos_tudnivalok_sugo.htm"_s)))
        << m_dialogs.shown.last().text.toStdString();
    EXPECT_TRUE(m_opened.isEmpty());

    mainForm.HotkeyTimer->setInterval(1);
    EXPECT_TRUE(QTest::qWaitFor([&mainForm] { return !mainForm.fHotkeySemafor; }, 10000));
    press(mainForm, Qt::Key_F2);
    EXPECT_EQ(data.SzlakifT_TMP.recordCount(), 1);
    EXPECT_EQ(data.SzlakitT_TMP.state(), DataSetState::Insert);
}

// A user without the function sees the balloon at the user panel and nothing opens; the same
// key again within two seconds does nothing at all.
TEST_F(HotkeyTest, AKeyWithoutTheRightShowsTheBalloonOnce)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    TLoginedUserData &user = m_application->LoginedUser;
    user.Supervisor = false;
    user.Access = QString(64, u'1');
    user.Access[9] = u'0';
    mainForm.tabSheetHandler(true, u"MTsSettings"_s, true);

    press(mainForm, Qt::Key_F2);
    EXPECT_TRUE(mainForm.InformationBalloon()->isVisible());
    EXPECT_EQ(mainForm.InformationBalloon()->message(),
              mainForm.Provider()->GetValue(u"AccessDeniedInformation"_s));
    EXPECT_FALSE(m_application->DataForm()->SzlakifT_TMP.isActive());
    EXPECT_EQ(mainForm.PcMain->currentWidget()->objectName(), u"MTsSettings"_s);

    mainForm.CloseInformationBalloon();
    press(mainForm, Qt::Key_F2);
    EXPECT_FALSE(mainForm.InformationBalloon()->isVisible());
}

// Keys set to other functions: F10 opens the settings, F4 the invoice list; a key whose stored
// function is not offered does nothing.
TEST_F(HotkeyTest, EachKeyStartsTheFunctionStoredForIt)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    TConfig &config = *mainForm.Config;
    Hotkeys::store(config, 5, Hotkeys::Maintenance);
    Hotkeys::store(config, 6, 99);
    const struct
    {
        Qt::Key key;
        QString page;
    } rows[] = {
        {Qt::Key_F10, u"MTsSettings"_s},
        {Qt::Key_F5, u"MTsMaintenance"_s},
        {Qt::Key_F6, u"MTsMaintenance"_s}, // not used: stays
        {Qt::Key_F4, u"MTsInvoice"_s},
    };
    for (const auto &row : rows) {
        mainForm.HotkeyTimerTimer();
        press(mainForm, row.key);
        EXPECT_EQ(mainForm.PcMain->currentWidget()->objectName(), row.page) << int(row.key);
    }
}

// The delivery-note and quotation keys: the first press starts a new draft on the page's editor
// tab, the next (after the guard) a new line in it; the close key with no draft open only shows
// the page.
TEST_F(HotkeyTest, TheDocumentKeysStartADraftThenANewLine)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    TDataForm &data = *m_application->DataForm();
    TConfig &config = *mainForm.Config;
    const struct
    {
        int newKey, closeKey;
        DataSet &header, &lines;
        QString page, editorSheet;
    } rows[] = {
        {Hotkeys::NewDelivery, Hotkeys::CloseDelivery, data.SzlevfT_TMP, data.SzlevtT_TMP,
         u"MTsDelivery"_s, u"MTsNewDelivery"_s},
        {Hotkeys::NewQuotation, Hotkeys::CloseQuotation, data.AjanlfT_TMP, data.AjanltT_TMP,
         u"MTsQuotation"_s, u"MTsNewQuotation"_s},
    };
    for (const auto &row : rows) {
        Hotkeys::store(config, 7, row.closeKey);
        Hotkeys::store(config, 8, row.newKey);
        mainForm.HotkeyTimerTimer();
        press(mainForm, Qt::Key_F7);
        EXPECT_EQ(mainForm.PcMain->currentWidget()->objectName(), row.page);
        EXPECT_FALSE(row.header.isActive() && row.header.recordCount() > 0) << row.page.toStdString();

        mainForm.HotkeyTimerTimer();
        press(mainForm, Qt::Key_F8);
        ASSERT_TRUE(row.header.isActive()) << row.page.toStdString();
        EXPECT_EQ(row.header.recordCount(), 1);
        auto *sheet = mainForm.findChild<QWidget *>(row.editorSheet);
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_NE(row.lines.state(), DataSetState::Insert);

        mainForm.HotkeyTimerTimer();
        press(mainForm, Qt::Key_F8);
        EXPECT_EQ(row.header.recordCount(), 1);
        EXPECT_EQ(row.lines.state(), DataSetState::Insert) << row.page.toStdString();
        row.lines.cancel();
    }
}

// The settings page lists the functions for every key; a choice is stored at once, and a key
// whose stored function is not offered shows "not used" and is stored so.
TEST_F(HotkeyTest, TheSettingsPageStoresEachKeysFunction)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    TConfig &config = *mainForm.Config;
    Hotkeys::store(config, 5, 10);
    Hotkeys::store(config, 6, 99);
    mainForm.OpenSettingsPosition(15);
    auto *page = qobject_cast<THotkeySettingsFrame *>(mainForm.SettingsHost->Page(u"Hotkey"_s));
    ASSERT_NE(page, nullptr);
    page->Load();

    EXPECT_EQ(page->KeyList(0)->count(), int(Hotkeys::functions().size()));
    EXPECT_EQ(page->KeyList(1)->currentText(),
              mainForm.Provider()->GetValue(u"NewInvoiceCaption"_s) + u" / "_s +
                  mainForm.Provider()->GetValue(u"NewCikkCaption"_s));
    for (const int key : {5, 6}) {
        EXPECT_EQ(page->KeyList(key - 1)->currentIndex(), 0);
        EXPECT_FALSE(page->KeyLabel(key - 1)->isEnabled());
        EXPECT_EQ(Hotkeys::storedId(config, key), 0);
    }

    // F7 gets the invoice list (its row in the page's order).
    const auto &functions = Hotkeys::functions();
    const auto row = std::find_if(functions.begin(), functions.end(),
                                  [](const auto &f) { return f.id == Hotkeys::InvoiceList; });
    page->KeyList(6)->setCurrentIndex(int(row - functions.begin()));
    EXPECT_EQ(Hotkeys::storedId(config, 7), int(Hotkeys::InvoiceList));
    EXPECT_TRUE(page->KeyLabel(6)->isEnabled());
    EXPECT_EQ(page->KeyLabel(6)->frameShape(), QFrame::Box);
}

// The archive key: nothing without an archive folder; with one, the database is archived there
// once the user confirms.
TEST_F(HotkeyTest, TheArchiveKeyArchivesTheDatabaseIntoTheArchiveFolder)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    TConfig &config = *mainForm.Config;
    Hotkeys::store(config, 7, Hotkeys::SaveDatabase);
    const qsizetype asked = m_dialogs.shown.size();
    press(mainForm, Qt::Key_F7);
    EXPECT_EQ(m_dialogs.shown.size(), asked);

    const QString archives = QDir(folder()).filePath(u"Archive"_s);
    config.SetArchivePath(archives);
    mainForm.HotkeyTimerTimer();
    m_dialogs.confirmationAnswers.push_back(crYes);
    press(mainForm, Qt::Key_F7);
    EXPECT_EQ(QDir(archives).entryList({u"DISAVE*.vrx"_s}, QDir::Files).size(), 1);
    EXPECT_TRUE(m_application->DataForm()->DataBase.isOpen());
}

TEST_F(HotkeyTest, TheGoodsReceiptKeysStartAVoucherThenANewLine)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    TStockDataForm &stock = *m_application->StockDataForm();
    TConfig &config = *mainForm.Config;
    Hotkeys::store(config, 7, Hotkeys::CloseIncomingCert);
    Hotkeys::store(config, 8, Hotkeys::NewIncomingCert);

    mainForm.HotkeyTimerTimer();
    press(mainForm, Qt::Key_F7); // nothing open: only the page
    EXPECT_EQ(mainForm.PcMain->currentWidget()->objectName(), u"MTsIncomingCert"_s);
    EXPECT_FALSE(stock.BebizfT_TMP.isActive() && stock.BebizfT_TMP.recordCount() > 0);

    mainForm.HotkeyTimerTimer();
    press(mainForm, Qt::Key_F8);
    ASSERT_TRUE(stock.BebizfT_TMP.isActive());
    EXPECT_EQ(stock.BebizfT_TMP.recordCount(), 1);
    EXPECT_NE(stock.BebiztT_TMP.state(), DataSetState::Insert);

    mainForm.HotkeyTimerTimer();
    press(mainForm, Qt::Key_F8);
    EXPECT_EQ(stock.BebizfT_TMP.recordCount(), 1);
    EXPECT_EQ(stock.BebiztT_TMP.state(), DataSetState::Insert);
    stock.BebiztT_TMP.cancel();
}

// The stock-movement key shows the movement tab and opens its product choice at once; the chosen
// product's movements are listed.
TEST_F(HotkeyTest, TheStockMovementKeyOpensTheProductChoice)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    Hotkeys::store(*mainForm.Config, 9, Hotkeys::StockMovement);
    mainForm.tabSheetHandler(true, u"MTsStock"_s, true);
    QApplication::processEvents();
    auto *stock = qobject_cast<TStockFrame *>(mainForm.StockFrame);
    ASSERT_NE(stock, nullptr);
    int asked = 0;
    stock->setProductChooser([&asked](const QString &) {
        ++asked;
        return std::optional<ChosenStockProduct>(ChosenStockProduct{0, 0, u"Csavar"_s});
    });
    mainForm.tabSheetHandler(true, u"MTsInvoice"_s, true);
    QApplication::processEvents();
    ASSERT_EQ(asked, 0);

    mainForm.HotkeyTimerTimer();
    press(mainForm, Qt::Key_F9);
    EXPECT_EQ(mainForm.PcMain->currentWidget()->objectName(), u"MTsStock"_s);
    EXPECT_EQ(stock->ui.PcStock->currentWidget(), stock->ui.MTsStockMovement);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(stock->ui.E_Termeknev_Keszletmozgas->text(), u"Csavar"_s);

    press(mainForm, Qt::Key_F9); // within the guard: nothing more
    EXPECT_EQ(asked, 1);
}
