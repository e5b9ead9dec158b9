// The export windows offscreen over the invoice list of a started data module: opened as the
// invoice list opens them, their buttons write the files and report, a failure keeps the window
// open with the reason and no file, the stop button ends a walk, and the list's menu offers the
// four programs.

#include "exchange/accounting/ui/accountingexportmenu.h"
#include "exchange/accounting/ui/taccountingexportform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "tests/exchange/accounting/accountingtesting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the export windows as a user would, through their named controls, over the five invoices
// the base fixture stores. host() hands a window its surroundings: dialogs that record what they
// show, and file and folder choosers that answer at once with paths in the test's own folder. The
// export tests open the list, build or open a window, click, and then read back the written file,
// the last message and the state of the window. The list has to be open before an export starts,
// because the windows walk that shared data set.
class AccountingExportFormTest : public AccountingExportTest
{
protected:
    void SetUp() override
    {
        AccountingExportTest::SetUp();
        // The new lines are added to what Items() holds after the base set-up, so the texts
        // already there stay, and the tests can compare whole messages.
        m_language.setItems(
            m_language.Items() +
            QStringList{u"SubmitToAccountingProgramDoneInformation=%d számla átadása sikerült!"_s,
                        u"ExportNoForintFactorMessage=Nincs forint szorzó: %s"_s,
                        u"ExportAbortedMessage=Megszakítva"_s});
    }
    // The lambdas capture this, so a host and the windows built on it must not outlive the
    // fixture. No config is set here; the settings test adds its own.
    AccountingExportHost host()
    {
        AccountingExportHost h{form(), m_dialogs, m_provider, u"Ledgora"_s, u"9.9.9"_s, folder()};
        // Keeps the proposed name for the test to check and answers with the same name in the
        // test's folder, so the export writes exactly where the test reads.
        h.saveFile = [this](const QString &, const QString &proposed, const QString &) {
            proposedFiles.append(QFileInfo(proposed).fileName());
            return out(QFileInfo(proposed).fileName());
        };
        h.chooseFolder = [this](const QString &, const QString &) { return out(u"ts"_s); };
        h.companyName = [] { return u"Próba Kft."_s; };
        h.userName = [] { return u"teszt"_s; };
        return h;
    }
    QStringList proposedFiles;
};

TEST_F(AccountingExportFormTest, TheWindowOpenedFromTheListExportsTheMarkedRowsAndClearsTheMarks)
{
    DataSet &list = openList();
    mark({102});
    // mark() ends on the first row, so the cursor is placed after it. 104 is not the marked row,
    // and finding it current again later shows that the export put the cursor back.
    list.locate(u"ID"_s, 104);
    bool listRebuilt = false;
    AccountingExportHost h = host();
    h.listChanged = [&] { listRebuilt = true; };
    bool onlyMarked = false;
    // ShowAccountingExport returns only when its modal window closes, so the clicks are queued
    // beforehand and run in the window's own event loop. A failing ASSERT in here leaves the
    // lambda, not the test.
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<TAccountingExportForm *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        onlyMarked = window->fOnlySelectedRecords;
        static_cast<QComboBox *>(window->control(u"CobAccountingType"_s))->setCurrentIndex(4);
        static_cast<QPushButton *>(window->control(u"BuDoubleExport_CSV"_s))->click();
    });
    ShowAccountingExport(AccountingProgram::Rlb60, h, nullptr);

    EXPECT_TRUE(onlyMarked);
    EXPECT_EQ(proposedFiles, QStringList{u"export.csv"_s});
    const QByteArray file = readFile(out(u"export.csv"_s));
    EXPECT_EQ(file.count("\"XF\""), 1) << file.toStdString();
    EXPECT_TRUE(file.contains("SZ000002/2024"));
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().type, itOK);
    EXPECT_EQ(list.fieldByName(u"ID"_s).value().toInt(), 104);
    EXPECT_FALSE(Accounting::anySelected(list));
    EXPECT_TRUE(listRebuilt);
}

TEST_F(AccountingExportFormTest, KontirButtonsWriteTheirFilesAndCountTheInvoices)
{
    openList();
    TAccountingExportForm window(AccountingProgram::Kontir, host());
    window.show();
    auto *type = static_cast<QComboBox *>(window.control(u"CobAccountingType_KNET"_s));
    // Choosing a type also fills the account fields: index 1 puts 384 into EdTartozik_KNET, and
    // index 5 further down puts 911 into EdKovetel_KNET.
    type->setCurrentIndex(1);
    EXPECT_EQ(static_cast<QLineEdit *>(window.control(u"EdTartozik_KNET"_s))->text(), u"384"_s);
    auto *codes = static_cast<QToolButton *>(window.control(u"SbAfaGyujtokod_KNET"_s));
    codes->menu()->actions().at(1)->trigger();
    EXPECT_EQ(static_cast<QLineEdit *>(window.control(u"EdAfaGyujtokod_KNET"_s))->text(), u"78"_s);
    // The code 78 picked from the menu has to survive this change of type, as the file is checked
    // for it. The combo counts from zero and the file from one, so index 5 is written as 6.
    type->setCurrentIndex(5);
    EXPECT_EQ(static_cast<QLineEdit *>(window.control(u"EdKovetel_KNET"_s))->text(), u"911"_s);
    static_cast<QPushButton *>(window.control(u"BuExportToKontirNET"_s))->click();
    EXPECT_EQ(proposedFiles, QStringList{u"feladas_kontir_net.xml"_s});
    const QByteArray xml = readFile(out(u"feladas_kontir_net.xml"_s));
    EXPECT_TRUE(xml.contains("<program>Ledgora</program>"));
    EXPECT_TRUE(xml.contains("<verzio>9.9.9</verzio>"));
    // Thirteen is the number of different VAT rates summed over the invoices: 3 + 1 + 3 + 1 + 5
    // for 101 to 105. In 101 and 103 the third rate, 5%, comes only from a fee row.
    EXPECT_EQ(xml.count("<afagyujtokod>78</afagyujtokod>"), 13);
    EXPECT_EQ(xml.count("<konyveles_tipusa>6</konyveles_tipusa>"), 13);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    // The message counts invoices, not the 13 entries of the file.
    EXPECT_EQ(m_dialogs.shown.last().text, u"5 számla átadása sikerült!"_s);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(AccountingExportFormTest, AFailureIsReportedAndTheWindowStaysOpenWithoutAFile)
{
    // Changed before the list is opened, so the query already reads the zero. The row is the one
    // reported below as SZ000002/2024, its serial 2 padded to six digits.
    db().execute(u"UPDATE SZLAKIF SET HUFMULTIPLIER=0 WHERE ID=102"_s);
    openList();
    TAccountingExportForm window(AccountingProgram::Kontir, host());
    window.show();
    static_cast<QPushButton *>(window.control(u"BuExportToKontir2000_WIN"_s))->click();
    EXPECT_FALSE(QFileInfo::exists(out(u"feladas_kontir_win.txt"_s)));
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().type, itError);
    EXPECT_TRUE(m_dialogs.shown.last().text.contains(u"Nincs forint szorzó: SZ000002/2024"_s))
        << m_dialogs.shown.last().text.toStdString();
    EXPECT_TRUE(window.isVisible());
    // A child of a hidden window is never visible, so this check says something only together with
    // the one before it.
    EXPECT_FALSE(window.control(u"PbProgress"_s)->isVisible());
}

TEST_F(AccountingExportFormTest, TheStopButtonEndsTheWalkWithoutFiles)
{
    openList();
    TAccountingExportForm window(AccountingProgram::TenSoft, host());
    window.show();
    static_cast<QLineEdit *>(window.control(u"Ed_TelephelyKod"_s))->setText(u"A"_s);
    // Pressed while the walk runs: the walk hears it at its next step; the window does not
    // close meanwhile.
    bool closeEnabled = true;
    // click() below returns only when the export is over, so this timer can fire only while the
    // walk lets events through. closeEnabled starts as true, so the later check also fails if the
    // lambda never ran.
    QTimer::singleShot(0, [&] {
        closeEnabled = window.control(u"BuClose1"_s)->isEnabled();
        window.reject();
        static_cast<QPushButton *>(window.control(u"BuAbort"_s))->click();
    });
    static_cast<QPushButton *>(window.control(u"BuExportToSingleAccounting"_s))->click();
    EXPECT_FALSE(QFileInfo::exists(out(u"ts/SZAMLA.TXT"_s)));
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_TRUE(m_dialogs.shown.last().text.contains(u"Megszakítva"_s));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(closeEnabled);
    EXPECT_TRUE(window.control(u"BuClose1"_s)->isEnabled());

    // Without a site code nothing starts.
    static_cast<QLineEdit *>(window.control(u"Ed_TelephelyKod"_s))->clear();
    // The abort message is still in the list, so the growing size is what shows that a new message
    // came.
    const qsizetype shown = m_dialogs.shown.size();
    static_cast<QPushButton *>(window.control(u"BuExportToSingleAccounting"_s))->click();
    EXPECT_EQ(m_dialogs.shown.size(), shown + 1);
    EXPECT_EQ(m_dialogs.shown.last().type, itWarning);
    // The folder itself is checked here, so the stopped walk before must not have left an empty
    // one either.
    EXPECT_FALSE(QFileInfo::exists(out(u"ts"_s)));
}

TEST_F(AccountingExportFormTest, TheWindowsKeepTheirSettings)
{
    ASSERT_NE(m_shell.config(), nullptr);
    AccountingExportHost h = host();
    // The windows share this one TConfig by reference. Each block destroys its window before the
    // next is built, so a value seen again can only have come through the configuration.
    h.config = [this]() -> TConfig & { return *m_shell.config(); };
    {
        TAccountingExportForm window(AccountingProgram::Ntax, h);
        window.show();
        static_cast<QComboBox *>(window.control(u"CobHUFRounding"_s))->setCurrentIndex(3);
        static_cast<QCheckBox *>(window.control(u"ChbCreateUniqueDir"_s))->setChecked(false);
        // A bad and a good value are saved together, so the bad one must not spoil its neighbour:
        // 3a1 comes back as 311, 918 unchanged.
        static_cast<QLineEdit *>(window.control(u"EdTartozikFKSZ"_s))->setText(u"3a1"_s);
        static_cast<QLineEdit *>(window.control(u"EdKovetelFKSZ"_s))->setText(u"918"_s);
        window.BuCloseClick();
    }
    {
        TAccountingExportForm window(AccountingProgram::Ntax, h);
        EXPECT_EQ(static_cast<QComboBox *>(window.control(u"CobHUFRounding"_s))->currentIndex(), 3);
        EXPECT_FALSE(
            static_cast<QCheckBox *>(window.control(u"ChbCreateUniqueDir"_s))->isChecked());
        // A text that is no whole number keeps the default.
        EXPECT_EQ(static_cast<QLineEdit *>(window.control(u"EdTartozikFKSZ"_s))->text(), u"311"_s);
        EXPECT_EQ(static_cast<QLineEdit *>(window.control(u"EdKovetelFKSZ"_s))->text(), u"918"_s);
    }
    {
        TAccountingExportForm window(AccountingProgram::TenSoft, h);
        window.show();
        static_cast<QLineEdit *>(window.control(u"Ed_TelephelyKod"_s))->setText(u"B"_s);
        window.BuCloseClick();
    }
    TAccountingExportForm again(AccountingProgram::TenSoft, h);
    EXPECT_EQ(static_cast<QLineEdit *>(again.control(u"Ed_TelephelyKod"_s))->text(), u"B"_s);
    TAccountingExportForm rlb(AccountingProgram::Rlb60, h);
    rlb.show();
    // The configuration is read while the window is still open, so ticking the box has to store
    // the setting without waiting for a close.
    static_cast<QCheckBox *>(rlb.control(u"ChbONYIL"_s))->setChecked(true);
    EXPECT_TRUE(m_shell.config()->GetONYIL_RLB60());
}

TEST_F(AccountingExportFormTest, TheListMenuOffersTheFourPrograms)
{
    QWidget page;
    auto *strip = new QFrame(&page);
    strip->setObjectName(u"PaInvoiceListButtons"_s);
    auto *layout = new QHBoxLayout(strip);
    layout->addWidget(new QPushButton(u"Részletek"_s, strip));
    layout->addStretch();
    QToolButton *button = addAccountingExportMenu(&page, [this] { return host(); });
    ASSERT_NE(button, nullptr);
    // The details button has index 0, so 1 means the new button went in before the stretch and
    // stays beside it.
    EXPECT_EQ(layout->indexOf(button), 1);
    ASSERT_NE(button->menu(), nullptr);
    EXPECT_EQ(button->menu()->actions().size(), 4);
    // This page has no PaInvoiceListButtons strip to put a button in, so the result is null.
    EXPECT_EQ(addAccountingExportMenu(new QWidget(&page), [this] { return host(); }), nullptr);
}

} // namespace
