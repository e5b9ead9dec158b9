// The main window's part of online reporting: the invoice page's reporting gets the program's
// software data and the proxy of the settings (only while it is switched on), a start-up and
// exit with nothing pending show nothing and keep nothing open, and an exit with an invoice
// still to report asks first.

#include "tests/shell/shelltesting.h"

#include "foundation/settings/tconfig.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "shell/core/programidentity.h"
#include "shell/settings/settingstree.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"
#include "shell/users/ui/tusereditform.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <optional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST_F(ShellTest, InvoicePageReportingGetsTheProgramsSoftwareDataAndTheSettingsProxy)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    InvoiceQuilmoReporting *reporting = mainForm.QuilmoReporting();
    ASSERT_NE(reporting, nullptr);
    IQuilmoRequestSoftwareProvider *software =
        reporting->handler().QuilmoRequestSoftwareProvider();
    ASSERT_NE(software, nullptr);
    EXPECT_EQ(software->GetSoftwareName(), ProgramIdentity::applicationTitle());
    EXPECT_EQ(software->GetSoftwareMainVersion(), ProgramIdentity::version());
    EXPECT_EQ(software->GetSoftwareID().size(), 18);

    // Switched off: no proxy, whatever the server field holds.
    TConfig &config = *mainForm.config();
    config.SetProxyServer(u"proxy.example"_s);
    config.SetProxyPort(3128);
    config.SetProxyUser(u"proxyuser"_s);
    config.SetProxyPassword(u"titok"_s);
    config.SetProxyEnable(false);
    mainForm.RefreshQuilmoCredentials();
    EXPECT_EQ(reporting->handler().ProxyProvider(), nullptr);

    config.SetProxyEnable(true);
    mainForm.RefreshQuilmoCredentials();
    IQuilmoRequestProxyConfigProvider *proxy = reporting->handler().ProxyProvider();
    ASSERT_NE(proxy, nullptr);
    const TQuilmoRequestProxyConfig used = proxy->QuilmoProxyConfig();
    EXPECT_EQ(used.Server, u"proxy.example"_s);
    EXPECT_EQ(used.Port, 3128);
    EXPECT_EQ(used.Login, u"proxyuser"_s);
    EXPECT_EQ(used.Password, u"titok"_s);
    // Switched off again after the handler took it: the provider gives no proxy.
    config.SetProxyEnable(false);
    EXPECT_TRUE(proxy->QuilmoProxyConfig().Server.isEmpty());

    // Nothing pending: the start-up and exit runs ask and show nothing.
    const qsizetype shownBefore = m_dialogs.shown.size();
    mainForm.QuilmoStartupRun();
    EXPECT_TRUE(reporting->operations().ExitRun());
    EXPECT_EQ(m_dialogs.shown.size(), shownBefore);
    // The page's status text comes from the reporting now.
    EXPECT_EQ(reporting->InvoiceStatusText(1), u"Ismeretlen státusz"_s);
}

// A user without a reporting login is told after the login, once; the window's function button
// leads to the user administration, where the user's own record opens on its reporting tab.
TEST_F(ShellTest, AUserWithoutAReportingLoginIsAskedToSetItAfterTheLogin)
{
    m_reportingInformationAnswer = true;
    // Whether the main window was on the screen when the user's window came: the window system
    // puts a window opened over one not shown yet under it when that one comes.
    struct ShownOver : QObject
    {
        std::optional<bool> mainWindowExposed;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && qobject_cast<TUserEditForm *>(watched)) {
                QWidget *owner = qobject_cast<QWidget *>(watched)->parentWidget();
                QWindow *main = owner ? owner->window()->windowHandle() : nullptr;
                mainWindowExposed = main && main->isExposed();
            }
            return false;
        }
    } shownOver;
    qApp->installEventFilter(&shownOver);
    LedgoraApplication &app = startedAsAdministrator();
    const bool shown =
        QTest::qWaitFor([&shownOver] { return shownOver.mainWindowExposed.has_value(); }, 10000);
    qApp->removeEventFilter(&shownOver);
    ASSERT_TRUE(shown) << "the user's window was not shown";
    EXPECT_TRUE(*shownOver.mainWindowExposed);
    // The user's own record, on its reporting tab, opened without waiting for it.
    TUserEditForm *editor = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<TUserEditForm *>(window); found && found->isVisible())
            editor = found;
    }
    ASSERT_NE(editor, nullptr);
    // In front of the main window, not behind it.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), editor)
        << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                         : "none");
    EXPECT_EQ(editor->findChild<QLineEdit *>(u"EdUsername"_s)->text(), app.LoginedUser.UserName);
    EXPECT_EQ(editor->findChild<QTabWidget *>(u"PcUserData"_s)->currentWidget()->objectName(),
              u"TsQUILMO"_s);
    editor->reject();

    ASSERT_EQ(m_reportingInformation.size(), 1);
    EXPECT_EQ(m_reportingInformation.first().title,
              u"Kérjük állítsa be az Online Számla rendszerhez szükséges felhasználót!"_s);
    EXPECT_EQ(m_reportingInformation.first().functionButton, u"Adatok beállítása"_s);
    EXPECT_GT(m_reportingInformation.first().closeDelay, 0);
    TMainForm &mainForm = *app.MainForm();
    ASSERT_NE(mainForm.SettingsPage(), nullptr);
    EXPECT_EQ(mainForm.PcMain->currentWidget()->objectName(), u"MTsSettings"_s);
    EXPECT_EQ(mainForm.SettingsPage()->Selected(), SettingsTree::UsersPosition);
}

// The users page, where the reporting login is set, shows its buttons with their captions.
TEST_F(ShellTest, TheUsersPageShowsItsButtonsCaptions)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    ASSERT_NE(mainForm.SettingsPage(), nullptr);
    QWidget *users = mainForm.SettingsPage()->findChild<QWidget *>(u"UserSettingsFrame"_s);
    ASSERT_NE(users, nullptr);
    for (const QString &name :
         {u"BuNew"_s, u"BuModify"_s, u"BuDelete"_s, u"BuModifyPassword"_s, u"BuEventLog"_s}) {
        auto *button = users->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        EXPECT_FALSE(button->text().isEmpty()) << name.toStdString();
    }
}

// An e-invoice left waiting for its upload is taken up after the login; its PDF being gone is
// said with the path it was looked for at.
TEST_F(ShellTest, AfterTheLoginAWaitingEInvoiceWithoutItsPdfIsListed)
{
    db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVONEV, SZAMLATIP, VALUTAID, "
                 "ALAPVALUTAID, EINVOICE, EINVOICEHASH, EINVOICEUPLOADED) VALUES (900, 'SZ', 7, "
                 "2026, 'Vevő', 0, (SELECT MIN(ID) FROM CURRENCY), (SELECT MIN(ID) FROM CURRENCY), "
                 "1, ?, 0)"_s,
                 {QString(128, u'B')});
    startedAsAdministrator();
    QStringList lists;
    for (const ScriptedDialogs::Shown &shown : m_dialogs.shown)
        if (shown.text.startsWith(u"Figyelem! Hiba az e-számlák feltöltésénél!"_s))
            lists.append(shown.text);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_TRUE(lists.first().contains(u"SZ000007-2026.pdf"_s)) << lists.first().toStdString();
}

// Leaving the program while an invoice still waits for its report and the user has no reporting
// login: nothing can be sent, so the user is asked first; no keeps the program open at the
// invoice lists, yes leaves.
TEST_F(ShellTest, LeavingWithAnUnreportedInvoiceAndNoReportingLoginAsksFirst)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    ASSERT_FALSE(mainForm.QuilmoReporting()->handler().CheckAuthDataExists());
    db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVONEV, SZAMLATIP, LEZARVA, "
                 "QUILMOINNERSTATUS, VALUTAID, ALAPVALUTAID) VALUES (901, 'SZ', 8, 2026, 'Vevő', "
                 "0, 1, 1, (SELECT MIN(ID) FROM CURRENCY), (SELECT MIN(ID) FROM CURRENCY))"_s);
    const QString question =
        u"Nem mindegyik számla lejelentése, lekérdezése volt sikeres, vagy legalább egy "
        "beavatkozást igénylő státuszba került. Javasoljuk ez(ek) mihamarabbi ellenőrzését! "
        "Biztosan kilép a programból?"_s;
    m_dialogs.confirmationAnswers = {crNo};

    mainForm.close();

    EXPECT_TRUE(mainForm.isVisible());
    EXPECT_FALSE(app.terminated());
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.texts().last(), question);
    EXPECT_EQ(mainForm.PcMain->currentWidget()->objectName(), u"MTsInvoice"_s);
    EXPECT_EQ(db().scalar(u"SELECT QUILMOINNERSTATUS FROM SZLAKIF WHERE ID=901"_s).toInt(), 1);

    m_dialogs.confirmationAnswers = {crYes};
    mainForm.close();

    EXPECT_EQ(m_dialogs.texts().last(), question);
    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(app.exitCode(), 0);
}
