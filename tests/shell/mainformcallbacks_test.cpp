// The main window's services for the webshop commands, the tray monitor, the print and the
// rounding, over the real main window.

#include "shelltesting.h"

#include "shell/tmainform.h"

#include "data/users/users.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// One login serves both accounts, because the test overwrites the user name in the live settings
// between the calls. "Demo" is refused PASSWD but may still use GET_ORDERS, so the refusal depends
// on the command as well as on the account.
TEST_F(ShellTest, TheDemoAccountsRefusalsAndTheCommandsMessagesAreShown)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    mainForm.Config->SetUserName(u"Demo"_s);
    EXPECT_TRUE(mainForm.GetIsDemo());
    EXPECT_FALSE(mainForm.CommandAllower(u"PASSWD"_s));
    EXPECT_TRUE(mainForm.CommandAllower(u"GET_ORDERS"_s));
    mainForm.Config->SetUserName(u"bolt_kft"_s);
    EXPECT_TRUE(mainForm.CommandAllower(u"PASSWD"_s));

    // Counting starts here, since the start and the login may already have recorded dialogs. Code
    // 0 adds none, so the four calls below give three dialogs, at before, before + 1 and before +
    // 2.
    const qsizetype before = m_dialogs.shown.size();
    mainForm.DisabledCommandHandler(u"PASSWD"_s);
    mainForm.ShowCommandMessage(0, u"ok"_s);
    mainForm.ShowCommandMessage(30, u"A bolt karbantartás alatt."_s);
    // A code with an empty text still has to show something: the fixed "Unknown error!", as an
    // error, where code 30 with its own text came as a warning.
    mainForm.ShowCommandMessage(31, QString());
    ASSERT_EQ(m_dialogs.shown.size(), before + 3);
    EXPECT_EQ(m_dialogs.shown[before].text,
              mainForm.Provider()->GetValue(u"CommandNotAllowedMessage"_s));
    EXPECT_EQ(m_dialogs.shown[before].type, itWarning);
    EXPECT_EQ(m_dialogs.shown[before + 1].text, u"A bolt karbantartás alatt."_s);
    EXPECT_EQ(m_dialogs.shown[before + 1].type, itWarning);
    EXPECT_EQ(m_dialogs.shown[before + 2].text, u"Unknown error!"_s);
    EXPECT_EQ(m_dialogs.shown[before + 2].type, itError);
    QString user, password;
    EXPECT_FALSE(mainForm.ProxyAuthHandler(user, password));
}

TEST_F(ShellTest, TheTrayMonitorsIniIsWrittenOnlyWhenItExists)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    const QString monitor = QDir(folder()).filePath(u"Brellum"_s);
    ASSERT_TRUE(QDir().mkpath(monitor));
    mainForm.fSysTrayDir = monitor;
    mainForm.Config->SetOrderWatchFrequency(25);

    // The folder exists but holds no ini, and the call must not create one.
    mainForm.SysTrayModifyFrequency();
    EXPECT_FALSE(QFile::exists(QDir(monitor).filePath(u"Brellum.ini"_s)));

    QFile ini(QDir(monitor).filePath(u"Brellum.ini"_s));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The file is opened without text mode, so the line ends stay exactly as written and can be
    // compared below.
    ini.write("[General]\r\nStart=1\r\n");
    ini.close();
    // The new section must follow the old content directly, leaving the existing entries
    // untouched. Of Location only the key is compared, while Frequency must carry the 25 set
    // above.
    mainForm.SysTrayModifyFrequency();
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(written.startsWith(u"[General]\r\nStart=1\r\n[KVWebShop]\r\nLocation="_s));
    EXPECT_TRUE(written.contains(u"\r\nFrequency=25\r\n"_s));

    mainForm.fSysTrayDir.clear();
    mainForm.SysTrayModifyFrequency(); // no folder: nothing happens
}

TEST_F(ShellTest, TheTotalsFormatWithoutSeparatorsFollowsTheDecimals)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    TRoundingMethodData method;
    for (const auto &[decimals, format] :
         {std::pair{0, u"0"_s}, {2, u"0.00"_s}, {4, u"0.0000"_s}, {7, u"0.0000"_s}}) {
        // Only the decimals of the total change from round to round, and the format is read back
        // for the same ctInvoice. Four decimals are the most it gives: 7 yields 0.0000, just as 4
        // does.
        method.TotalRound = decimals;
        mainForm.SetRounding(ctInvoice, method);
        EXPECT_EQ(mainForm.GetActualRoundFormatStringWithoutThS(ctInvoice), format) << decimals;
    }
    EXPECT_EQ(mainForm.GetDateString(QDate(2026, 3, 7)), u"20260307"_s);
    EXPECT_FALSE(mainForm.TechnicalUserIsExists());
    // The same window is asked before and after this update, so an answer remembered from the
    // start would fail the second check.
    db().execute(u"UPDATE USERLIST SET QUILMO_LOGIN='techuser1' WHERE ID=0"_s);
    EXPECT_TRUE(mainForm.TechnicalUserIsExists());
}

TEST_F(ShellTest, TheLanguageFilesArePickedByTheirPosition)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    ASSERT_TRUE(QDir(folder()).mkpath(u"Language"_s));
    // English is written first, and its file name also sorts first, yet Hungarian is expected at
    // position 0. The order therefore comes neither from creation nor from the alphabet.
    for (const char *name : {"Language/KVI_english.lng", "Language/KVI_hungarian.lng"}) {
        QFile file(QDir(folder()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("Version=1\r\nLanguage=") +
                   (QByteArray(name).contains("english") ? "English" : "Magyar") + "\r\n");
    }
    // "Magyar" first, English second.
    EXPECT_EQ(mainForm.GetFilenameByIndex(1), u"KVI_english.lng"_s);
    // A position past the two files falls back to the Hungarian one, and an unknown file name
    // gives 0. A result of 0 can thus mean either Hungarian or not found.
    EXPECT_EQ(mainForm.GetFilenameByIndex(5), u"KVI_hungarian.lng"_s);
    EXPECT_EQ(mainForm.GetIndexByLanguage(u"KVI_english.lng"_s), 1);
    EXPECT_EQ(mainForm.GetIndexByLanguage(u"KVI_nincs.lng"_s), 0);
}

// No invoice book of this year: a user who is not a supervisor is told at the start that only a
// supervisor can open the year.
TEST_F(ShellTest, WithoutThisYearsInvoiceBookAUserIsToldOnlyASupervisorOpensTheYear)
{
    // The books must be inactive before app.start(), because the message is expected from the
    // start itself.
    db().execute(u"UPDATE INVOICEBOOKS SET ISACTIVE=0"_s);
    LedgoraApplication &app = application([](TMainForm &mainForm) {
        TLoginedUserData &user = mainForm.Application().LoginedUser;
        user = mainForm.Application().UserServices()->FillUserDataByLogin(u"admin"_s, u"admin"_s);
        // The account's real data is loaded first and the supervisor right taken away afterwards;
        // in the other order the assignment would bring it back.
        user.Supervisor = false;
        user.Access = QString(64, u'1');
        return true;
    });
    app.start();
    const QString expected =
        app.MainForm()->Provider()->GetValue(u"NewYearConfirmation"_s) + u'\r' +
        app.MainForm()->Provider()->GetValue(u"FunctionAuthorizedOnlyAdministratorWarning"_s);
    // The list must hold the whole joined text as one dialog, with a single carriage return
    // between its parts. Other dialogs may appear too, and a failure prints them all.
    EXPECT_TRUE(m_dialogs.texts().contains(expected))
        << m_dialogs.texts().join(u" | "_s).toStdString();
}
