/*
 * Starts the application and checks its main form: how errors raised in handlers are logged and
 * reported, how the window geometry is restored and stored, and how balloons, combo lists, the
 * printer check, languages and main pages behave. Each test gets the application from
 * startedAsAdministrator() and then drives the form directly. Messages to the user are read from
 * m_dialogs and log entries from m_logged, so no test has to look at a real message window.
 */
#include "shelltesting.h"

#include "data/datamodule/datamodulehalt.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

#include <syslog.h>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the list, so a comparison checks the order as well as the texts.
QStringList items(const QComboBox &list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.itemText(i));
    return texts;
}

} // namespace

TEST_F(ShellTest, AnErrorInAHandlerIsLoggedAndReportedForCopying)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();

    // The error must end inside runGuarded: if it escaped, the test would fail before reaching the
    // checks below.
    runGuarded(&mainForm,
               [] { throw DbError(335544345, -901, u"lock conflict on no wait transaction"_s); });

    ASSERT_EQ(m_logged.size(), 1);
    EXPECT_EQ(m_logged[0].priority, LOG_USER | LOG_ERR);
    EXPECT_EQ(m_logged[0].ident, QByteArray("Korvana Invoice 12.2.00"));
    // Only the beginning of the entry is fixed: the error text and two carriage returns. What
    // follows them is left open.
    EXPECT_TRUE(m_logged[0].message.startsWith("lock conflict on no wait transaction\r\r"));

    // last() needs a list that is not empty, so the test stops here if no dialog was shown.
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    const ScriptedDialogs::Shown &report = m_dialogs.shown.last();
    EXPECT_EQ(report.kind, u"ListInformation"_s);
    EXPECT_EQ(report.type, litError);
    const QStringList lines = report.text.split(u'\n');
    EXPECT_TRUE(lines[0].startsWith(u"Váratlan hiba történt a program futása közben!  "_s));
    // The second line joins the message, the exception type and the engine code 335544345; the
    // -901 given to DbError does not appear in it.
    EXPECT_EQ(lines[1], u"[ERROR] lock conflict on no wait transaction (DbError) "
                        "[DBXErrorcode: 335544345]"_s);
    EXPECT_TRUE(lines.contains(u"[Korvana Invoice - NETWORK 12.2.00]"_s));
    // The computer name is taken from the form, so the check holds on whatever machine runs the
    // test.
    EXPECT_TRUE(lines.contains(u"[KV User / PC name: admin / "_s + mainForm.ComputerName + u']'));
    EXPECT_TRUE(lines.contains(u"[Firebird (fbclient.dll) version: 3.0]"_s));
    EXPECT_FALSE(app.terminated()); // the program goes on
}

TEST_F(ShellTest, OtherErrorsAreReportedWithoutEngineCodeAndCancellationsPassSilently)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    // Dialogs shown up to here belong to the start; what the handlers add is measured against this
    // count.
    const qsizetype shownBefore = m_dialogs.shown.size();

    runGuarded(&mainForm, [] { abortSilently(); });
    // The handler must stay silent for a SilentAbort given to it directly too, not only for one
    // that comes through runGuarded.
    mainForm.KVExceptionHandler(nullptr, std::make_exception_ptr(SilentAbort()));
    EXPECT_EQ(m_dialogs.shown.size(), shownBefore);
    EXPECT_TRUE(m_logged.isEmpty());

    runGuarded(&mainForm, [] { throw std::out_of_range("Nincs ilyen sor"); });
    ASSERT_EQ(m_dialogs.shown.size(), shownBefore + 1);
    // Without an engine code the line ends after the type name. value(1) gives an empty string if
    // the report has no second line, so the check fails cleanly instead of reading past the list.
    EXPECT_EQ(m_dialogs.shown.last().text.split(u'\n').value(1),
              u"[ERROR] Nincs ilyen sor (std::out_of_range)"_s);
}

TEST_F(ShellTest, ADataModuleHaltInAHandlerEndsTheProgramWithoutAReport)
{
    LedgoraApplication &app = startedAsAdministrator();
    const qsizetype shownBefore = m_dialogs.shown.size();

    runGuarded(app.MainForm(), [] { throw DataModuleHalt(1); });

    // An ordinary error leaves terminated() false, but this one ends the program, and the 1 it was
    // thrown with becomes the exit code.
    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(app.exitCode(), 1);
    EXPECT_EQ(m_dialogs.shown.size(), shownBefore);
}

TEST_F(ShellTest, TheFirstStartOnASmallScreenIsMaximizedAndStoredSo)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    // A condition of the test, not a result: the expectations below are meant for a screen
    // narrower than 1400, so on a wider one the test stops here.
    ASSERT_LT(mainForm.screen()->geometry().width(), 1400);

    EXPECT_TRUE(mainForm.isMaximized());
    EXPECT_TRUE(mainForm.Config->GetMainFormMaximized());
    EXPECT_EQ(mainForm.Config->GetMainFormTop(), -1);
}

TEST_F(ShellTest, TheStoredGeometryIsRestoredAndUserResizesAreStored)
{
    {
        // The geometry has to be stored before the start, because the form takes it over while
        // starting. The block destroys this TConfig and its key before the application is started.
        const InstallationKey key =
            InstallationKey::openOrCreate(folder() + u"/installation.key"_s);
        TConfig config(db(), 0, key);
        config.SetMainFormLeft(40);
        config.SetMainFormTop(30);
        config.SetMainFormWidth(700);
        config.SetMainFormHeight(500);
    }
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    // Lets pending window events arrive before the size and position are compared.
    QApplication::processEvents();
    EXPECT_EQ(mainForm.size(), QSize(700, 500));
    EXPECT_EQ(mainForm.pos(), QPoint(40, 30));

    // The first resize after the start only counts as seen; the next ones are the user's.
    mainForm.resize(720, 520);
    // Events run after each resize, so the form handles 720 x 520 before it is asked for 740 x
    // 540; the second size is the one that must be stored.
    QApplication::processEvents();
    mainForm.resize(740, 540);
    QApplication::processEvents();
    EXPECT_EQ(mainForm.Config->GetMainFormWidth(), 740);
    EXPECT_EQ(mainForm.Config->GetMainFormHeight(), 540);
}

TEST_F(ShellTest, BalloonsTakeTheirIconAndAWidthOfAtLeast200)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    BalloonWidget *balloon = mainForm.InformationBalloon();

    // Icon 1 gives picture 2. The width 150 is below the limit of 200 and is replaced by 600, not
    // raised to 200, while the 300 further down is kept as given.
    mainForm.ShowInformationBalloon(u"Warning!"_s, u"Nincs jogosultsága"_s, mainForm.PcMain, 1,
                                    150);
    EXPECT_TRUE(balloon->isVisible());
    EXPECT_EQ(balloon->title(), u"Warning!"_s);
    EXPECT_EQ(balloon->icon(), 2); // the warning picture
    EXPECT_EQ(balloon->maxWidth(), 600);

    mainForm.ShowInformationBalloonPos(u"Info"_s, QStringList{u"a"_s, u"b"_s}, 10, 10, 7, 300);
    EXPECT_EQ(balloon->icon(), 2); // an unknown icon keeps the previous one
    EXPECT_EQ(balloon->message(), u"a\nb"_s);
    EXPECT_EQ(balloon->maxWidth(), 300);

    // Icon 4 clears the picture, unlike the unknown 7, which leaves it alone. With no width given,
    // 600 applies, so the 300 of the previous balloon does not carry over.
    mainForm.ShowInformationBalloon(u"Error!"_s, u"x"_s, mainForm.PcMain, 4);
    EXPECT_EQ(balloon->icon(), 0); // none
    EXPECT_EQ(balloon->maxWidth(), 600);
}

TEST_F(ShellTest, ComboListsHoldTheTranslatedEntriesInOrder)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    QComboBox list;
    // Shows that filling a list replaces its content: if this entry stayed, the list would hold
    // nine entries instead of eight.
    list.addItem(u"left over"_s);

    mainForm.CreateSzlatipList(&list);
    const QStringList types = items(list);
    ASSERT_EQ(types.size(), 8);
    EXPECT_EQ(types[0], u"Normal"_s);
    EXPECT_EQ(types.mid(5), (QStringList{u"Deposit invoice (all)"_s, u"Deposit invoice (open)"_s,
                                         u"Deposit invoice (used)"_s}));

    mainForm.CreateOrderList(&list, false, false);
    EXPECT_EQ(items(list),
              (QStringList{u"Date"_s, u"Invoice number"_s, u"Supplier"_s, u"Remark"_s}));
    // With both flags true the partner entry changes from Supplier to Customer and "Date of perf."
    // comes in before "Remark", which makes five entries instead of four.
    mainForm.CreateOrderList(&list, true, true);
    EXPECT_EQ(items(list), (QStringList{u"Date"_s, u"Invoice number"_s, u"Customer"_s,
                                        u"Date of perf."_s, u"Remark"_s}));
}

TEST_F(ShellTest, PrintingIsRefusedSilentlyWithoutAPrinter)
{
    LedgoraApplication &app = startedAsAdministrator();
    ASSERT_FALSE(app.PrinterInstalled); // the offscreen platform has no printers

    // The SilentAbort stops the caller and, as tested above, brings up no error report, so the
    // warning shown by the check itself remains the last dialog.
    EXPECT_THROW(app.MainForm()->CheckPrintersExists(), SilentAbort);
    EXPECT_EQ(m_dialogs.shown.last().type, itWarning);
}

// Documents in a second language hold only that language file's texts: the built-in texts of
// the program's own language never stand in for it.
TEST_F(ShellTest, SecondLanguageHasOnlyItsFilesTexts)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    // The program's own language has this text, so the empty result below cannot come from a key
    // that is unknown everywhere.
    ASSERT_FALSE(mainForm.Provider()->GetValue(u"WarningCaption"_s).isEmpty());

    mainForm.InitSecondLanguage(u"KVI_english.lng"_s); // no such file
    EXPECT_EQ(mainForm.GetAsSecondLanguage(u"WarningCaption"_s), QString());
    EXPECT_EQ(mainForm.GetAsSecondLanguage(u"DRSKind_3_VoluntaryCaption"_s), QString());

    ASSERT_TRUE(QDir(folder()).mkpath(u"Language"_s));
    QFile file(QDir(folder()).filePath(u"Language/KVI_germany.lng"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Version=1\r\nLanguage=Deutsch\r\nWarningCaption=Warnung\r\n");
    file.close();
    mainForm.InitSecondLanguage(u"KVI_germany.lng"_s);
    EXPECT_EQ(mainForm.GetAsSecondLanguage(u"WarningCaption"_s), u"Warnung"_s);
    // The file just loaded has WarningCaption but not this key, so the answer is empty even though
    // a second language is now present.
    EXPECT_EQ(mainForm.GetAsSecondLanguage(u"DRSKind_3_VoluntaryCaption"_s), QString());
}

// A print in the language chosen in the print question: the texts switch to that language file
// for the print and back to the program's language afterwards.
TEST_F(ShellTest, APrintSwitchesToTheChosenPrintLanguageAndBack)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    ASSERT_TRUE(QDir(folder()).mkpath(u"Language"_s));
    // The Hungarian file begins with a UTF-8 byte order mark and the English one does not; both
    // forms must load.
    const std::pair<const char *, QByteArray> files[] = {
        {"Language/KVI_english.lng", "Version=1\r\nLanguage=English\r\nSzamlaCaption=Invoice\r\n"},
        {"Language/KVI_hungarian.lng",
         "\xEF\xBB\xBFVersion=1\r\nLanguage=Magyar\r\nSzamlaCaption=Számla\r\n"},
    };
    for (const auto &[name, content] : files) {
        // The file is closed by its destructor at the end of each round, so the content is on disk
        // before LoadLanguage reads it.
        QFile file(QDir(folder()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    mainForm.config()->SetLanguage(u"KVI_hungarian.lng"_s);
    mainForm.LoadLanguage();
    // Makes sure the Hungarian text really is in use; otherwise the return to it after the print
    // would prove nothing.
    ASSERT_EQ(mainForm.Provider()->GetValue(u"SzamlaCaption"_s), u"Számla"_s);

    // "Magyar" stands first, English second.
    mainForm.PrintLanguageIndex_Active = 1;
    mainForm.SetPrinterLanguage(false);
    EXPECT_EQ(mainForm.Provider()->GetValue(u"SzamlaCaption"_s), u"Invoice"_s);
    // The stored language is not touched: a print that never ends leaves it as it was.
    EXPECT_EQ(mainForm.config()->GetLanguage(), u"KVI_hungarian.lng"_s);
    mainForm.ResetPrinterLanguage();
    EXPECT_EQ(mainForm.Provider()->GetValue(u"SzamlaCaption"_s), u"Számla"_s);
    EXPECT_EQ(mainForm.config()->GetLanguage(), u"KVI_hungarian.lng"_s);

    // The program's own language: nothing to switch, nothing to restore.
    mainForm.PrintLanguageIndex_Active = 0;
    mainForm.SetPrinterLanguage(false);
    mainForm.ResetPrinterLanguage();
    EXPECT_EQ(mainForm.Provider()->GetValue(u"SzamlaCaption"_s), u"Számla"_s);
}

// The page entered is the active one: the product editor asks before saving only on the pages
// whose editors ask, and saves at once where a document takes the product.
TEST_F(ShellTest, EnteringAMainPageMakesItTheActivePage)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    const struct
    {
        QString sheet;
        TPageType page;
    } rows[] = {
        {u"MTsProducts"_s, pgProduct},   {u"MTsCustomer"_s, pgCustomer},
        {u"MTsDelivery"_s, pgSzallitolevel}, {u"MTsQuotation"_s, pgAjanlat},
        {u"MTsStock"_s, pgStock},        {u"MTsInvoice"_s, pgInvoice},
    };
    for (const auto &row : rows) {
        mainForm.tabSheetHandler(true, row.sheet, true);
        // Stops at the first sheet that was not entered, since ActualPage would then say nothing
        // about this row.
        ASSERT_EQ(mainForm.PcMain->currentWidget()->objectName(), row.sheet);
        EXPECT_EQ(mainForm.ActualPage, row.page) << row.sheet.toStdString();
    }
}
