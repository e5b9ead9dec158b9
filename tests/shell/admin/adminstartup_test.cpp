/*
 * Starts the whole application over an old database and plays the user in the administration
 * window. The fixture prepares the database, the connection file and the first answer; a test adds
 * its own answers, hands application() a callback that works the window, and then calls start() or
 * run(). The callback runs from the event loop once the window has been created. What happened is
 * then read from the database, the recorded dialogs and the recorded restart requests.
 */
#include "tests/data/upgrade/upgradetesting.h"
#include "tests/support/scripteddialogs.h"

#include "data/connection/connectionfile.h"
#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "shell/admin/ui/tadminform.h"
#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/formats/tsymencoder.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// shown() compares whole texts, so this must equal the program's message letter for letter.
const QString UpgradeDone =
    u"A frissítés lefutott, az adatbázis verzió és a program szinkronban van."_s;

// A program folder over a database of schema version 60, built from the first-version tables,
// with one supervisor "admin" (password "admin") and one plain user "clerk" (password "admin").
class AdminStartupTest : public ::testing::Test
{
protected:
    // Both users get the same password digest, so when the clerk is refused with the right
    // password, only the SUPERVISOR flag can be the reason. The connection file goes into the
    // program folder; the tests about a missing one remove it again.
    void SetUp() override
    {
        m_old = std::make_unique<OldDatabase>(u"60"_s);
        const QString digest = GetMD5HashString(u"admin"_s);
        m_old->db().execute(u"INSERT INTO USERLIST (ID, SUPERVISOR, ACCESS, USERPASSWORD, "
                            "USERNAME) VALUES (1, 1, '', ?, 'admin')"_s,
                            {digest});
        m_old->db().execute(u"INSERT INTO USERLIST (ID, SUPERVISOR, ACCESS, USERPASSWORD, "
                            "USERNAME) VALUES (2, 0, '', ?, 'clerk')"_s,
                            {digest});
        ConnectionFile::write(folder(), m_old->path(), u"SYSDBA"_s, QString());
        // The old database has no key bound to it yet: the administrator confirms the program
        // folder's key, the first question of the start.
        m_dialogs.confirmationAnswers = {crYes};
    }

    // The application holds a pointer to m_dialogs and callbacks that use this fixture, so it is
    // destroyed while the members are still there.
    void TearDown() override { m_application.reset(); }

    QString folder() const { return m_old->folder(); }
    QString connectionFile() const { return QDir(folder()).filePath(u"Halvrid.ini"_s); }

    // The application; work plays the user in the administration window, which it must close.
    LedgoraApplication &application(std::function<void(TAdminForm &form)> work)
    {
        LedgoraApplication::Options options;
        options.programFolder = folder();
        options.dialogs = &m_dialogs;
        // The reminder about a missing reporting login is not what these tests are about.
        options.reportingInformation = [](const QString &, const QString &, int, const QString &) {
            return false;
        };
        // Logs the administrator in without asking. LoginedUser has to be filled first, because
        // LoginUser() takes the id from it.
        options.login = [](TMainForm &mainForm) {
            LedgoraApplication &app = mainForm.Application();
            app.LoginedUser =
                app.UserServices()->FillUserDataByLogin(u"admin"_s, u"admin"_s);
            app.UserServices()->LoginUser(app.LoginedUser.UserId);
            // The old database has no invoice book of this year: the administrator has switched
            // the start's new-year warning off.
            mainForm.config()->SetNewYearConfirm(true);
            return true;
        };
        // Records the arguments and starts no process. m_restartWorks is read at the time of the
        // call, so a test may set it before or after application().
        options.restartProgram = [this](const QStringList &arguments) {
            m_restarts.append(arguments);
            return m_restartWorks;
        };
        m_application = std::make_unique<LedgoraApplication>(std::move(options));
        // The signal arrives while the form is being brought up, so the work is put off to the
        // next turn of the event loop. The form is the timer's context: if it is destroyed first,
        // the work is dropped. Closing a window that is still visible afterwards keeps a test from
        // waiting for a user.
        QObject::connect(m_application.get(), &LedgoraApplication::adminFormCreated,
                         m_application.get(), [this, work](TAdminForm *form) {
                             ++m_adminFormsShown;
                             QTimer::singleShot(0, form, [form, work] {
                                 work(*form);
                                 if (form->isVisible())
                                     form->close();
                             });
                         });
        return *m_application;
    }

    // The name must be that of a QLineEdit in the form, as the result of findChild() is used
    // directly. setText() emits textChanged but not textEdited.
    static void type(TAdminForm &form, const QString &name, const QString &text)
    {
        form.findChild<QLineEdit *>(name)->setText(text);
    }
    // QPushButton::click() does nothing on a disabled button, so tests that depend on the enabled
    // state check it separately.
    static void click(TAdminForm &form, const QString &name)
    {
        form.findChild<QPushButton *>(name)->click();
    }

    // Read from the database at each call. Trimmed, so that padding around the stored value does
    // not upset the comparison.
    QString storedVersion() { return m_old->text(u"SELECT DBVERSION FROM SETUP"_s).trimmed(); }
    bool shown(const QString &text) const
    {
        for (const ScriptedDialogs::Shown &message : m_dialogs.shown)
            if (message.text == text)
                return true;
        return false;
    }

    // Declared first and therefore destroyed last, after the application that has its database
    // open.
    std::unique_ptr<OldDatabase> m_old;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<LedgoraApplication> m_application;
    // One argument list for each restart asked for, in order.
    QList<QStringList> m_restarts;
    // What the restart callback answers; false plays a restart that failed.
    bool m_restartWorks = true;
    // Counts over the whole test, not per application.
    int m_adminFormsShown = 0;
};

} // namespace

// The full path: the key question is answered in SetUp(), the offer to upgrade here, and the
// window's work enters the administrator and runs the upgrade. Version 60 must become 85 and the
// same start must go on to the main window.
TEST_F(AdminStartupTest, AnAdministratorUpgradesTheOldDatabaseAndTheProgramOpensIt)
{
    m_dialogs.okCancelAnswers = {true}; // go on to the administration window
    LedgoraApplication &app = application([](TAdminForm &form) {
        // The connection file is already there, so the window offers the upgrade and not the
        // writing of a new file.
        EXPECT_FALSE(form.findChild<QPushButton *>(u"BuCreateHalvridIni"_s)->isEnabled());
        type(form, u"EdAdminName"_s, u"admin"_s);
        type(form, u"EdAdminPassword"_s, u"admin"_s);
        click(form, u"BuDatabaseUpgrade"_s);
        EXPECT_TRUE(form.upgradeDone());
        // Once done, the upgrade cannot be started a second time from the same window.
        EXPECT_FALSE(form.findChild<QPushButton *>(u"BuDatabaseUpgrade"_s)->isEnabled());
    });

    // start() leaves the application up, so its open database and main window can be examined; the
    // tests that expect an early end look at the exit code of run().
    app.start();

    EXPECT_EQ(m_adminFormsShown, 1);
    EXPECT_TRUE(shown(UpgradeDone));
    EXPECT_EQ(storedVersion(), u"85"_s);
    EXPECT_TRUE(app.DataForm()->DataBase.isOpen());
    EXPECT_TRUE(app.MainForm()->isVisible());
    EXPECT_EQ(app.MainForm()->LoginedUser().UserName, u"admin"_s);
    EXPECT_FALSE(app.terminated());
    // The key confirmed at the start is bound to the database, once it has the settings table.
    ASSERT_FALSE(m_dialogs.requests.isEmpty());
    EXPECT_TRUE(m_dialogs.requests[0].text.contains(u"sincs kötve"_s));
    // Binding can only follow the upgrade, so a stored fingerprint shows that the answer given at
    // the very start was kept until then.
    EXPECT_FALSE(m_old
                     ->text(u"SELECT KEYVALUE FROM CONFIGKEY WHERE "
                            "KEYNAME='InstallationKeyFingerprint'"_s)
                     .isEmpty());
}

// Whatever keeps the upgrade from running ends the program with the database as it was.
TEST_F(AdminStartupTest, WithoutTheUpgradeTheProgramEndsAndTheDatabaseStaysAsItWas)
{
    struct Case
    {
        const char *name;
        QString user, password, button;
    };
    // An empty user skips the typing and an empty button skips the click, so in the "window
    // closed" row the work does nothing and the fixture closes the form. The plain user comes with
    // the right password, which leaves the missing supervisor right as the ground for refusal.
    const Case cases[] = {
        {"exit button", {}, {}, u"BuExit"_s},
        {"window closed", {}, {}, {}},
        {"wrong password", u"admin"_s, u"nimda"_s, u"BuDatabaseUpgrade"_s},
        {"plain user", u"clerk"_s, u"admin"_s, u"BuDatabaseUpgrade"_s},
        {"unknown user", u"nobody"_s, u"admin"_s, u"BuDatabaseUpgrade"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.shown.clear();
        m_dialogs.okCancelAnswers = {true};
        LedgoraApplication &app = application([&c](TAdminForm &form) {
            if (!c.user.isEmpty()) {
                type(form, u"EdAdminName"_s, c.user);
                type(form, u"EdAdminPassword"_s, c.password);
            }
            if (!c.button.isEmpty())
                click(form, c.button);
            // Checked inside the callback, while the form still exists.
            EXPECT_FALSE(form.upgradeDone());
        });

        EXPECT_EQ(app.run(), 1);

        EXPECT_FALSE(app.DataForm()->DataBase.isOpen());
        EXPECT_FALSE(app.MainForm()->isVisible());
        EXPECT_EQ(storedVersion(), u"60"_s);
        // Assigning a new application would build it before the old one is destroyed. Resetting
        // here means that two never have the same database open at once.
        m_application.reset();
    }
}

TEST_F(AdminStartupTest, DecliningTheUpgradeEndsBeforeTheAdministrationWindow)
{
    m_dialogs.okCancelAnswers = {false};
    // The work is empty because the window must not appear: the counter below stays at 0.
    LedgoraApplication &app = application([](TAdminForm &) {});

    EXPECT_EQ(app.run(), 1);

    EXPECT_EQ(m_adminFormsShown, 0);
    EXPECT_EQ(storedVersion(), u"60"_s);
}

TEST_F(AdminStartupTest, TheConnectionFileIsWrittenOnlyFromValuesThatConnect)
{
    // Without the connection file the window offers its other task, so here the upgrade button is
    // the disabled one.
    ASSERT_TRUE(QFile::remove(connectionFile()));
    m_dialogs.okCancelAnswers = {true};
    const QString database = m_old->path();
    const QString missing = QDir(folder()).filePath(u"MISSING.FDB"_s);
    LedgoraApplication &app = application([&](TAdminForm &form) {
        EXPECT_FALSE(form.findChild<QPushButton *>(u"BuDatabaseUpgrade"_s)->isEnabled());
        // First a database path that does not exist: the click must leave no file behind. The
        // second round gives the real path and must succeed in the same window, so a failed try
        // does not block the next.
        type(form, u"EdDatabase"_s, missing);
        click(form, u"BuCreateHalvridIni"_s);
        EXPECT_FALSE(QFile::exists(connectionFile()));

        type(form, u"EdDatabase"_s, database);
        type(form, u"EdUserName"_s, u"SYSDBA"_s);
        click(form, u"BuCreateHalvridIni"_s);
        EXPECT_TRUE(form.connectionFileWritten());
        click(form, u"BuStartProgram"_s);
    });

    // The exit code is 1 although the restart succeeded: this run ends without having opened the
    // program.
    EXPECT_EQ(app.run(), 1);

    // Exactly one request with the single argument "-adminmode". The inner braces make one
    // QStringList, the outer ones the list of requests.
    EXPECT_EQ(m_restarts, (QList<QStringList>{{u"-adminmode"_s}}));
    TSymEncoder encoder;
    // Read back with a fresh encoder, so the check covers what was stored in the file and not what
    // the form held.
    const auto values = ConnectionFile::read(connectionFile(), encoder);
    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->database, database);
    EXPECT_EQ(values->userName, u"SYSDBA"_s);
}

TEST_F(AdminStartupTest, AFailedRestartKeepsTheWindowOpen)
{
    ASSERT_TRUE(QFile::remove(connectionFile()));
    m_dialogs.okCancelAnswers = {true};
    // With the restart refused, the window must neither close nor ask for the program's end. The
    // exit button then lets run() return.
    m_restartWorks = false;
    LedgoraApplication &app = application([](TAdminForm &form) {
        click(form, u"BuStartProgram"_s);
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.exitRequested());
        click(form, u"BuExit"_s);
    });

    EXPECT_EQ(app.run(), 1);

    EXPECT_EQ(m_restarts.size(), 1);
    EXPECT_TRUE(shown(u"A program nem indítható újra!"_s));
}
