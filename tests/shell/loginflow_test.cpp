// The whole way through the real windows on a new installation's database: the first start with
// the administrator's one-time password, a change of user, the exit; three wrong passwords; the
// reset of the administrator's forgotten password.

#include "sessiontesting.h"
#include "passwordtesting.h"
#include "shelltesting.h"

#include "data/users/builtinadministrator.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/shellballoon.h"
#include "shell/login/supervisorresetcode.h"
#include "shell/settings/hotkeys.h"
#include "data/datamodule/tdataform.h"
#include "shell/login/ui/tuserlogininformationform.h"
#include "shell/navigation/pagetable.h"
#include "shell/navigation/ui/tmenuform.h"
#include "foundation/ui/tbaseframe.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"
#include "shell/info/thelpform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString MustChangeMessage =
    u"Ezt a jelszót biztonsági okokból kötelező megváltoztatni belépés előtt!"_s;

void saveFlowScreenshot(QWidget &widget, const QString &name)
{
    QDir().mkpath(u"screenshots"_s);
    widget.grab().toImage().save(u"screenshots/"_s + name + u".png"_s);
}

QWidget *visibleWindow(const QString &objectName)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == objectName && window->isVisible())
            return window;
    }
    return nullptr;
}

// Plays the user at the modal windows: each step waits until its window is there (returns false
// until then) and acts on it. Buttons are pressed through the event queue, so a step never blocks
// in the modal loop that its press opens.
class UserScript : public QObject
{
public:
    using Step = std::function<bool()>;

    UserScript()
    {
        m_timer.setInterval(15);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
    }

    void add(Step step) { m_steps.push_back(std::move(step)); }
    bool finished() const { return m_steps.empty(); }
    qsizetype left() const { return qsizetype(m_steps.size()); }

    // Steps that act on a window found by its object name.
    void at(const QString &window, std::function<void(QWidget &)> action)
    {
        add([window, action] {
            QWidget *found = visibleWindow(window);
            if (!found)
                return false;
            action(*found);
            return true;
        });
    }
    // Waits for the balloon with this text and keeps it.
    void balloon(const QString &text, QString *title = nullptr)
    {
        add([text, title] {
            BalloonWidget *shown = ShellBalloon::showing();
            if (!shown || shown->message() != text)
                return false;
            if (title)
                *title = shown->title();
            return true;
        });
    }

    static void type(QWidget &window, const QString &edit, const QString &text)
    {
        auto *box = window.findChild<QLineEdit *>(edit);
        ASSERT_NE(box, nullptr) << edit.toStdString();
        box->setText(text);
    }
    static void press(QWidget &window, const QString &button)
    {
        QObject *control = window.findChild<QObject *>(button);
        ASSERT_NE(control, nullptr) << button.toStdString();
        if (qobject_cast<QPushButton *>(control))
            QMetaObject::invokeMethod(control, "click", Qt::QueuedConnection);
        else // the link labels
            QMetaObject::invokeMethod(control, "clicked", Qt::QueuedConnection);
    }

private:
    void tick()
    {
        if (m_steps.empty() || m_running)
            return;
        if (!m_waiting.isValid())
            m_waiting.start();
        if (m_waiting.elapsed() > stepTimeoutMs) {
            giveUp();
            return;
        }
        m_running = true;
        if (m_steps.front()()) {
            m_steps.pop_front();
            ++m_done;
            m_waiting.invalidate();
        }
        m_running = false;
    }

    // A step whose window or balloon never comes fails the test at once: the rest of the script
    // is dropped and every window is closed, so the program's loop ends instead of waiting for
    // the test's time-out.
    void giveUp()
    {
        m_gaveUp.start();
        ADD_FAILURE() << "step " << m_done + 1 << " of the user script did not come within "
                      << stepTimeoutMs / 1000.0 << " s";
        m_steps.clear();
        m_timer.stop();
        QTimer *closer = new QTimer(this);
        QObject::connect(closer, &QTimer::timeout, this, [] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (!window->isVisible())
                    continue;
                if (auto *dialog = qobject_cast<QDialog *>(window))
                    dialog->reject();
                else
                    window->close();
            }
        });
        closer->start(50);
    }

public:
    qint64 stepTimeoutMs = 20000;
    // Since the script gave up; -1 while it has not.
    qint64 msSinceGivingUp() const { return m_gaveUp.isValid() ? m_gaveUp.elapsed() : -1; }

private:
    QTimer m_timer;
    std::deque<Step> m_steps;
    bool m_running = false;
    QElapsedTimer m_waiting; // since the step in front became the next one
    QElapsedTimer m_gaveUp;
    int m_done = 0;
};

} // namespace

class LoginFlowTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A program ended by an earlier test asked the application to quit, which makes every
        // later modal loop return at once; a short run of the application's own loop clears it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    // The application with the real login window.
    LedgoraApplication &applicationWithLoginWindow()
    {
        LedgoraApplication::Options options;
        options.programFolder = folder();
        options.dialogs = &m_dialogs;
        // The program's language: the built-in texts and, for the keys without one, the
        // Hungarian file's texts.
        QDir(folder()).mkpath(u"Language"_s);
        QFile language(QDir(folder()).filePath(u"Language/KVI_hungarian.lng"_s));
        if (language.open(QIODevice::WriteOnly | QIODevice::Truncate))
            language.write((u"\uFEFFVersion=1\r\nLanguage=Magyar\r\n"_s +
                            shippedTextsWithoutBuiltIns().join(u"\r\n"_s) + u"\r\n"_s)
                               .toUtf8());
        // The reminder about a missing reporting login is not what these tests are about.
        options.reportingInformation = [](const QString &, const QString &, int, const QString &) {
            return false;
        };
        m_application = std::make_unique<LedgoraApplication>(std::move(options));
        return *m_application;
    }
    void addUser(int id, const QString &name, const QString &password,
                 std::initializer_list<int> rights)
    {
        QString access(64, u'0');
        for (const int right : rights)
            access[right] = u'1';
        db().execute(u"INSERT INTO USERLIST (ID, USERNAME, FULLNAME, USERPASSWORD, ACCESS,"
                     " SUPERVISOR, LOGINTO) VALUES (?, ?, ?, ?, ?, 0, '')"_s,
                     {id, name, u"Kovács Anna"_s, GetMD5HashString(password), access});
    }
    // The user-log texts in a fixed order: rows of the same second have none of their own.
    QStringList sortedUserLog(int userId)
    {
        QStringList texts = userLogTexts(userId);
        texts.sort();
        return texts;
    }
    bool tabVisible(TMainForm &mainForm, QWidget *sheet)
    {
        return mainForm.PcMain->isTabVisible(mainForm.PcMain->indexOf(sheet));
    }

    UserScript m_user;
};

TEST_F(LoginFlowTest, FirstStartChangeOfUserAndExit)
{
    // The install step's one-time password, named by the folder's settings file.
    db().execute(u"UPDATE USERLIST SET USERPASSWORD=? WHERE ID=0"_s,
                 {GetMD5HashString(u"Kezdo123"_s)});
    LedgoraApplication &app = applicationWithLoginWindow();

    // The administrator's one-time password is refused; he changes it from the dialog.
    m_user.at(u"UserLoginForm"_s, [](QWidget &login) {
        saveFlowScreenshot(login, u"login"_s);
        UserScript::type(login, u"EdUsername"_s, u"admin"_s);
        UserScript::type(login, u"EdPassword"_s, u"Kezdo123"_s);
        UserScript::press(login, u"BuLogin"_s);
    });
    QString mustChangeTitle;
    m_user.balloon(MustChangeMessage, &mustChangeTitle);
    m_user.at(u"UserLoginForm"_s, [](QWidget &login) {
        saveFlowScreenshot(*ShellBalloon::showing(), u"login_balloon"_s);
        UserScript::press(login, u"LaModifyPassword"_s);
    });
    // The one-time password again as the new one is refused.
    QString focusedAtOpening = u"not read"_s;
    m_user.at(u"ModifyUserPasswordForm"_s, [&focusedAtOpening](QWidget &dialog) {
        saveFlowScreenshot(dialog, u"modifypassword"_s);
        focusedAtOpening = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
        UserScript::type(dialog, u"EdPassword1"_s, u"Kezdo123"_s);
        UserScript::type(dialog, u"EdPassword2"_s, u"Kezdo123"_s);
        UserScript::press(dialog, u"BuOk"_s);
    });
    m_user.balloon(u"Az új jelszó nem egyezhet meg a régivel!"_s);
    m_user.at(u"ModifyUserPasswordForm"_s, [](QWidget &dialog) {
        UserScript::type(dialog, u"EdPassword1"_s, u"Titok123"_s);
        UserScript::type(dialog, u"EdPassword2"_s, u"Titok123"_s);
        UserScript::press(dialog, u"BuOk"_s);
    });
    m_user.balloon(u"Your password has been changed. Log in with the new password!"_s);
    QString passwordLeft = u"not read"_s;
    m_user.at(u"UserLoginForm"_s, [&](QWidget &login) {
        passwordLeft = login.findChild<QLineEdit *>(u"EdPassword"_s)->text();
        UserScript::type(login, u"EdPassword"_s, u"Titok123"_s);
        UserScript::press(login, u"BuLogin"_s);
    });

    app.start();

    EXPECT_TRUE(m_user.finished()) << m_user.left() << " steps left";
    EXPECT_EQ(mustChangeTitle, u"Warning!"_s);
    // The password dialog opened with the new password's field ready for typing.
    EXPECT_EQ(focusedAtOpening, u"EdPassword1"_s);
    EXPECT_EQ(passwordLeft, QString());
    ASSERT_FALSE(app.terminated());
    TMainForm &mainForm = *app.MainForm();
    EXPECT_TRUE(mainForm.fActivated);
    EXPECT_EQ(mainForm.LoginedUser().UserId, 0);
    EXPECT_EQ(loginTo(0), mainForm.ComputerName);
    EXPECT_EQ(userLogTexts(0), QStringList{u"User login"_s});
    EXPECT_TRUE(isNewForm(db().scalar(u"SELECT USERPASSWORD FROM USERLIST WHERE ID=0"_s).toString(),
                          u"Titok123"_s));
    EXPECT_TRUE(mainForm.PaUsername->isVisible());
    EXPECT_EQ(mainForm.PaUsername->text(), u"admin     "_s);
    for (int i = 0; i < mainForm.PcMain->count(); ++i)
        EXPECT_TRUE(mainForm.PcMain->isTabVisible(i));
    // A page shown by its name comes to the front.
    mainForm.tabSheetHandler(true, u"MTsNewDepositInvoice"_s, true);
    EXPECT_EQ(mainForm.PcMain->currentWidget(), mainForm.MTsInvoice);
    QApplication::processEvents();
    mainForm.showNormal();
    mainForm.resize(1100, 700);
    QApplication::processEvents();
    saveFlowScreenshot(mainForm, u"mainform_admin"_s);

    // The tree menu, opened by its button.
    mainForm.BuTreeMenuClick();
    TMenuForm &menu = *app.MenuForm();
    QApplication::processEvents();
    EXPECT_TRUE(menu.isVisible());
    saveFlowScreenshot(menu, u"menuform"_s);
    mainForm.BuTreeMenuClick();
    EXPECT_FALSE(menu.isVisible());

    // A change of user without restarting: to Anna, who has the invoice pages only.
    addUser(7, u"anna"_s, u"alma12"_s, {0, 9});
    const QString adminOwner = mainForm.GetLockName();
    addLock(u"CUSTOMER"_s, adminOwner);
    QString adminMarkWhileAsked = u"not asked"_s;
    m_user.at(u"UserLoginForm"_s, [&](QWidget &login) {
        adminMarkWhileAsked = loginTo(0);
        UserScript::type(login, u"EdUsername"_s, u"anna"_s);
        UserScript::type(login, u"EdPassword"_s, u"alma12"_s);
        UserScript::press(login, u"BuLogin"_s);
    });
    mainForm.ChangeUser();

    EXPECT_TRUE(m_user.finished());
    ASSERT_FALSE(app.terminated());
    EXPECT_EQ(adminMarkWhileAsked, QString());
    EXPECT_EQ(lockCount(adminOwner), 0);
    EXPECT_EQ(sortedUserLog(0), (QStringList{u"User login"_s, u"User logout"_s}));
    EXPECT_EQ(mainForm.LoginedUser().UserName, u"anna"_s);
    EXPECT_EQ(loginTo(7), mainForm.ComputerName);
    EXPECT_EQ(mainForm.PaUsername->text(), u"anna     "_s);
    EXPECT_FALSE(mainForm.isMinimized());
    EXPECT_TRUE(tabVisible(mainForm, mainForm.MTsInvoice));
    EXPECT_TRUE(tabVisible(mainForm, mainForm.MTsCustomer));
    EXPECT_TRUE(tabVisible(mainForm, mainForm.MTsReceipt));
    for (QWidget *sheet : {mainForm.MTsAdmin, mainForm.MTsSettings, mainForm.MTsMaintenance,
                           mainForm.MTsStock, mainForm.MTsDelivery, mainForm.MTsProducts})
        EXPECT_FALSE(tabVisible(mainForm, sheet)) << sheet->objectName().toStdString();
    mainForm.showNormal();
    mainForm.resize(1100, 700);
    QApplication::processEvents();
    saveFlowScreenshot(mainForm, u"mainform_user"_s);

    // Her tree menu: the nodes of the pages she may not open are disabled.
    mainForm.BuTreeMenuClick();
    menu.RefreshTreeImages();
    QApplication::processEvents();
    EXPECT_TRUE(menu.nodeItem(1)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(menu.nodeItem(3)->flags() & Qt::ItemIsEnabled);
    // Its text stays readable on its background.
    EXPECT_NE(menu.nodeItem(3)->foreground(0).color(), menu.nodeItem(3)->background(0).color());
    EXPECT_NE(menu.nodeItem(3)->foreground(0).color(), mainForm.palette().color(QPalette::Button));
    saveFlowScreenshot(menu, u"menuform_user"_s);
    mainForm.BuTreeMenuClick();

    TUserLoginInformationForm information(mainForm.LoginedUser(), mainForm.ComputerName);
    information.show();
    information.ShowUserData();
    QApplication::processEvents();
    saveFlowScreenshot(information, u"userinformation"_s);
    information.close();

    // The exit: her mark cleared, the log row written, this workstation's locks gone.
    const QString annaOwner = mainForm.GetLockName();
    addLock(u"PRODUCT"_s, annaOwner);
    addLock(u"PRODUCT"_s, u"boss-DESK_02"_s);
    mainForm.close();

    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_EQ(loginTo(7), QString());
    EXPECT_EQ(sortedUserLog(7), (QStringList{u"User login"_s, u"User logout (exit)"_s}));
    EXPECT_EQ(lockCount(annaOwner), 0);
    EXPECT_EQ(lockCount(u"boss-DESK_02"_s), 1);
}

// A window that never comes fails the test within the step's time and ends the program's loop,
// instead of leaving the test waiting for CTest's time-out.
TEST_F(LoginFlowTest, AStepThatNeverComesFailsAtOnce)
{
    LedgoraApplication &app = applicationWithLoginWindow();
    m_user.stepTimeoutMs = 500;
    m_user.at(u"NoSuchWindow"_s, [](QWidget &) {});

    EXPECT_NONFATAL_FAILURE(app.start(), "did not come within 0.5 s");
    // The start ended soon after the script gave up (how long the start took before it depends
    // on the machine's load).
    EXPECT_GE(m_user.msSinceGivingUp(), 0);
    EXPECT_LT(m_user.msSinceGivingUp(), 15000);
    EXPECT_TRUE(m_user.finished());
}

TEST_F(LoginFlowTest, ThreeWrongPasswordsEndTheProgramWithCode3)
{
    LedgoraApplication &app = applicationWithLoginWindow();
    const QString wrong = u"Wrong username or password!"_s;
    for (const QString &password : {u"rossz1"_s, u"rossz2"_s, u"rossz3"_s}) {
        m_user.at(u"UserLoginForm"_s, [password](QWidget &login) {
            UserScript::type(login, u"EdUsername"_s, u"admin"_s);
            UserScript::type(login, u"EdPassword"_s, password);
            UserScript::press(login, u"BuLogin"_s);
        });
        if (password != u"rossz3"_s)
            m_user.balloon(wrong);
    }

    // The login ends the program with exit type 3 (login cancelled), which, unlike the forced
    // exit, ends the process normally, before its message loop.
    EXPECT_EQ(app.run(), 0);

    EXPECT_TRUE(m_user.finished()) << m_user.left() << " steps left";
    EXPECT_TRUE(app.terminated());
    EXPECT_FALSE(app.MainForm()->fActivated);
    EXPECT_TRUE(app.MainForm()->isMinimized());
    EXPECT_EQ(visibleWindow(u"UserLoginForm"_s), nullptr);
    EXPECT_TRUE(m_dialogs.texts().contains(
        u"Exceeded the number of failed attempts allowed! The program will be shut down!"_s))
        << m_dialogs.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(loginTo(0), QString());
    // Nobody logged in, so nobody's log-out is written.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM USERLOG"_s).toInt(), 0);
    // Nor was the page in front made for nobody.
    EXPECT_EQ(app.MainForm()->findChild<TInvoiceFrame *>(), nullptr);
}

// The login window's help button says that the program folder lacks the page it would show.
TEST_F(LoginFlowTest, TheLoginWindowsHelpButtonAnswers)
{
    LedgoraApplication &app = applicationWithLoginWindow();
    m_user.at(u"UserLoginForm"_s, [](QWidget &w) { UserScript::press(w, u"BuHelp"_s); });
    m_user.at(u"UserLoginForm"_s, [](QWidget &w) { UserScript::press(w, u"BuExit"_s); });
    app.run();
    EXPECT_TRUE(m_dialogs.texts().join(u'|').contains(u"settings.html"_s));
}

// With the help the build puts beside the program, the login window's help button opens the
// users' topic of the shipped settings page in the program's help window, no "page not found";
// the page holds every settings topic the program's windows open, in each language.
TEST_F(LoginFlowTest, TheLoginWindowsHelpButtonOpensTheShippedUsersTopic)
{
    const QDir built = QFileInfo(QStringLiteral(LEDGORA_PROGRAM)).dir();
    for (const QString &language : {QString(), u"english/"_s, u"germany/"_s}) {
        SCOPED_TRACE(language.toStdString());
        QFile shipped(built.filePath(u"Help/"_s + language + u"settings.html"_s));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << shipped.fileName().toStdString();
        const QByteArray html = shipped.readAll();
        for (const char *anchor : {"anchor_usersettings", "anchor_webshopsettings"})
            EXPECT_TRUE(html.contains(QByteArray("name=\"") + anchor + '"')) << anchor;
        QDir(folder()).mkpath(u"Help/"_s + language);
        QFile::copy(shipped.fileName(),
                    QDir(folder()).filePath(u"Help/"_s + language + u"settings.html"_s));
    }
    LedgoraApplication &app = applicationWithLoginWindow();
    QUrl shown;
    m_user.at(u"UserLoginForm"_s, [](QWidget &w) { UserScript::press(w, u"BuHelp"_s); });
    m_user.add([&] {
        THelpForm *help = app.MainForm()->HelpForm();
        if (!help || !help->isVisible())
            return false;
        shown = help->page();
        help->close();
        return true;
    });
    m_user.at(u"UserLoginForm"_s, [](QWidget &w) { UserScript::press(w, u"BuExit"_s); });
    app.run();
    EXPECT_EQ(shown.toLocalFile(), QDir(folder()).filePath(u"Help/settings.html"_s));
    EXPECT_EQ(shown.fragment(), u"anchor_usersettings"_s);
    EXPECT_FALSE(m_dialogs.texts().join(u'|').contains(u"settings.html"_s))
        << m_dialogs.texts().join(u'|').toStdString();
}

// The login window comes up before the invoice page is made; once the administrator has logged
// in, the page is there with the draft an ended program left open, its pay mode and currency
// shown in their lists.
TEST_F(LoginFlowTest, TheLoginWindowComesBeforeTheInvoicePageWhichReopensTheLeftDraft)
{
    int draftId = 0;
    QString payMode;
    QString currency;
    {
        LedgoraApplication &first = startedAsAdministrator();
        auto *page = first.MainForm()->findChild<TInvoiceFrame *>();
        ASSERT_NE(page, nullptr);
        page->findChild<QPushButton *>(u"BuNewSzamla"_s)->click();
        DataSet &header = first.DataForm()->SzlakifT_TMP;
        ASSERT_TRUE(header.isActive());
        draftId = header.fieldByName(u"ID"_s).asInteger();
        // Another pay mode and currency than a new draft's.
        payMode = db().scalar(u"SELECT FIRST 1 FIZMOD FROM FIZMOD WHERE FIZMOD IS DISTINCT FROM ? "
                              "ORDER BY FIZMOD DESC"_s,
                              {header.fieldByName(u"FIZMOD"_s).asString()})
                      .toString();
        ASSERT_FALSE(payMode.isEmpty());
        const int currencyId = first.DataForm()->GetNewID();
        currency = u"Euró"_s;
        db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, ISDEFAULT) VALUES "
                     "(?, ?, 'EUR', 0.0025, 0)"_s,
                     {currencyId, currency});
        db().execute(u"UPDATE SZLAKIF_TMP SET FIZMOD=?, VALUTAID=?, EUROSZORZO=1 WHERE ID=?"_s,
                     {payMode, currencyId, draftId});
        // The program ends without closing or discarding the draft.
        m_application.reset();
    }
    db().execute(u"UPDATE USERLIST SET USERPASSWORD=?, LOGINTO='' WHERE ID=0"_s,
                 {GetMD5HashString(u"Titok123"_s)});
    BuiltInAdministrator::clearPasswordMustChange(db());
    LedgoraApplication &app = applicationWithLoginWindow();
    std::optional<bool> pageAtLogin;
    m_user.at(u"UserLoginForm"_s, [&](QWidget &login) {
        pageAtLogin = app.MainForm()->findChild<TInvoiceFrame *>() != nullptr;
        UserScript::type(login, u"EdUsername"_s, u"admin"_s);
        UserScript::type(login, u"EdPassword"_s, u"Titok123"_s);
        UserScript::press(login, u"BuLogin"_s);
    });

    app.start();

    EXPECT_TRUE(m_user.finished())
        << m_user.left() << " steps left; " << m_dialogs.texts().join(u" | "_s).toStdString();
    ASSERT_EQ(pageAtLogin, std::optional<bool>(false));
    ASSERT_FALSE(app.terminated());
    auto *page = app.MainForm()->findChild<TInvoiceFrame *>();
    ASSERT_NE(page, nullptr);
    DataSet &header = app.DataForm()->SzlakifT_TMP;
    ASSERT_TRUE(header.isActive());
    EXPECT_EQ(header.fieldByName(u"ID"_s).asInteger(), draftId);
    EXPECT_FALSE(page->findChild<QLabel *>(u"PinvoiceHeader"_s)->text().trimmed().isEmpty());
    EXPECT_TRUE(page->findChild<QPushButton *>(u"BuCancelszamla"_s)->isEnabled());
    EXPECT_FALSE(page->findChild<QPushButton *>(u"BuNewSzamla"_s)->isEnabled());
    EXPECT_EQ(page->findChild<QComboBox *>(u"DBCfizmod"_s)->currentText(), payMode);
    EXPECT_EQ(page->findChild<QComboBox *>(u"CbCurrencyList_NewInvoice"_s)->currentText(),
              currency);
}

// An unpaid invoice written without its printed gross (the amount order of the receivables needs
// it) gets it at the first login, right after the login window: the start before the login window
// reads no invoice.
TEST_F(LoginFlowTest, AnUnpaidInvoiceWithoutItsGrossGetsItRightAfterTheLoginWindow)
{
    db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVONEV, FIZETVE, SZAMLATIP, "
                 "VALUTAID, ALAPVALUTAID) VALUES (900, 'SZ', 7, 2026, 'Vevő', 0, 0, "
                 "(SELECT ID FROM CURRENCY WHERE CODE='HUF'), "
                 "(SELECT ID FROM CURRENCY WHERE CODE='HUF'))"_s);
    // 2 x 100 at 27 %.
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFAAZO, AFA) "
                 "VALUES (9000, 900, 2, 100, 1, 27)"_s);
    const auto stored = [this] {
        return db().scalar(u"SELECT GROSSTOTAL FROM SZLAKIF WHERE ID=900"_s);
    };
    ASSERT_TRUE(stored().isNull());
    db().execute(u"UPDATE USERLIST SET USERPASSWORD=?, LOGINTO='' WHERE ID=0"_s,
                 {GetMD5HashString(u"Titok123"_s)});
    BuiltInAdministrator::clearPasswordMustChange(db());
    LedgoraApplication &app = applicationWithLoginWindow();
    std::optional<bool> noneAtLogin;
    m_user.at(u"UserLoginForm"_s, [&](QWidget &login) {
        noneAtLogin = stored().isNull();
        UserScript::type(login, u"EdUsername"_s, u"admin"_s);
        UserScript::type(login, u"EdPassword"_s, u"Titok123"_s);
        UserScript::press(login, u"BuLogin"_s);
    });

    app.start();

    EXPECT_TRUE(m_user.finished())
        << m_user.left() << " steps left; " << m_dialogs.texts().join(u" | "_s).toStdString();
    ASSERT_FALSE(app.terminated());
    EXPECT_EQ(noneAtLogin, std::optional<bool>(true));
    EXPECT_DOUBLE_EQ(stored().toDouble(), 254);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT DUEAMOUNT FROM SZLAKIF WHERE ID=900"_s).toDouble(), 254);
}

TEST_F(LoginFlowTest, TheAdministratorResetsAForgottenPasswordWithTheCodeFromTheFile)
{
    db().execute(u"UPDATE USERLIST SET USERPASSWORD=? WHERE ID=0"_s,
                 {GetMD5HashString(u"elfelejtett"_s)});
    LedgoraApplication &app = applicationWithLoginWindow();
    const QString codeFile =
        QDir(folder()).filePath(QString::fromUtf16(SupervisorResetCode::FileName));

    m_user.at(u"UserLoginForm"_s, [](QWidget &login) {
        UserScript::type(login, u"EdUsername"_s, u"admin"_s);
        UserScript::press(login, u"ForgottenPassword"_s);
    });
    QString wrongCodeTitle;
    m_user.at(u"LostSupervisorPaswortForm"_s, [](QWidget &reset) {
        saveFlowScreenshot(reset, u"lostsupervisorpassword"_s);
        UserScript::type(reset, u"EdSecureCode"_s, u"0000000G"_s);
        UserScript::type(reset, u"EdPassword1"_s, u"UjTitok1"_s);
        UserScript::type(reset, u"EdPassword2"_s, u"UjTitok1"_s);
        UserScript::press(reset, u"BuOk"_s);
    });
    m_user.add([&] {
        BalloonWidget *shown = ShellBalloon::showing();
        if (!shown || !shown->isVisible())
            return false;
        wrongCodeTitle = shown->title();
        return true;
    });
    m_user.at(u"LostSupervisorPaswortForm"_s, [&](QWidget &reset) {
        QFile file(codeFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch code =
            QRegularExpression(u"([0-9A-F]{8})\n"_s).match(QString::fromUtf8(file.readAll()));
        ASSERT_TRUE(code.hasMatch());
        UserScript::type(reset, u"EdSecureCode"_s, code.captured(1));
        UserScript::press(reset, u"BuOk"_s);
    });
    m_user.add([] { return visibleWindow(u"LostSupervisorPaswortForm"_s) == nullptr; });
    m_user.at(u"UserLoginForm"_s, [](QWidget &login) {
        UserScript::type(login, u"EdPassword"_s, u"UjTitok1"_s);
        UserScript::press(login, u"BuLogin"_s);
    });

    app.start();

    EXPECT_TRUE(m_user.finished())
        << m_user.left() << " steps left; " << m_dialogs.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(wrongCodeTitle, u"Warning!"_s);
    ASSERT_FALSE(app.terminated());
    EXPECT_EQ(app.MainForm()->LoginedUser().UserId, 0);
    EXPECT_TRUE(m_dialogs.texts().contains(u"A rendszergazda jelszava megváltozott."_s));
    EXPECT_FALSE(QFile::exists(codeFile)); // used up
}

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
