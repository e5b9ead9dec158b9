// A program closed while the network between it and its database server is cut: the server
// never hears of it and keeps its attachments for hours, but its user is not locked out.

#include "shelltesting.h"

#include "shell/tmainform.h"

#include "data/connection/connectionfile.h"
#include "data/users/passwordhash.h"
#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "tests/data/users/userstesting.h"
#include "tests/support/cuttablelink.h"
#include "tests/support/firebirdserver.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int ClerkId = 7;

class LoginMarkCutTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        if (const QString reason = FirebirdServer::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(m_server.start()) << m_server.error().toStdString();
        {
            Connection owner;
            owner.open(params());
            owner.execute(u"INSERT INTO USERLIST (ID, USERNAME, FULLNAME, USERPASSWORD, "
                          "SUPERVISOR, ACCESS, LOGINTO) VALUES (?, 'clerk', 'Kovács Anna', ?, 0, "
                          "?, '')"_s,
                          {ClerkId, PasswordHash::make(u"pw"_s), QString(64, u'1')});
        }
        m_remote = serveToWorkstation(m_server);
        // The program reaches the server through a link that the test cuts.
        m_link = std::make_unique<CuttableLink>(m_server.port());
        QString throughLink = m_remote.database;
        throughLink.replace(u"/%1:"_s.arg(m_server.port()), u"/%1:"_s.arg(m_link->port()));
        ASSERT_NE(throughLink, m_remote.database);
        ConnectionFile::write(folder(), throughLink, m_remote.user, m_remote.password);
    }

    void TearDown() override
    {
        // A program that ended asked the application to quit, which makes every later modal loop
        // return at once; a short run of the application's own loop clears it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        ShellTest::TearDown();
    }

    // Lets the program run (its timers, its watch's reports) until the condition holds; false
    // when a generous time passed without it.
    static bool eventually(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(condition, 120 * 1000);
    }

    FirebirdServer m_server;
    ConnectionParams m_remote;
    std::unique_ptr<CuttableLink> m_link;
};

int attachmentsWith(Connection &db, const QString &variable)
{
    return db
        .scalar(u"SELECT COUNT(*) FROM MON$ATTACHMENTS A JOIN MON$CONTEXT_VARIABLES V"
                " ON V.MON$ATTACHMENT_ID=A.MON$ATTACHMENT_ID WHERE V.MON$VARIABLE_NAME=?"_s,
                {variable})
        .toInt();
}

} // namespace

TEST_F(LoginMarkCutTest, AProgramClosedDuringACutDoesNotLockItsUserOut)
{
    LedgoraApplication &app = application([](TMainForm &form) {
        form.serverPingIntervalMs = 250;
        form.serverAnswerLimitMs = 12000;
        LedgoraApplication &application = form.Application();
        application.LoginedUser =
            application.UserServices()->FillUserDataByLogin(u"clerk"_s, u"pw"_s);
        application.UserServices()->LoginUser(application.LoginedUser.UserId);
        return application.LoginedUser.UserId == ClerkId;
    });
    app.start();
    TMainForm &mainForm = *app.MainForm();
    mainForm.setAttachmentCheckInterval(200);
    Workstation desk(m_remote, u"DESK_B"_s); // the other computer

    // The program's server watch proves that it lives, on its own attachment beside the login's.
    ASSERT_TRUE(eventually([&] { return attachmentsWith(desk.db, u"LEDGORA_ALIVE"_s) == 2; }));
    const QString loginTo =
        desk.db.scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=?"_s, {ClerkId}).toString();
    ASSERT_FALSE(loginTo.isEmpty());

    m_link->cut();
    ASSERT_TRUE(eventually([&] { return mainForm.DatabaseServerUnreachable(); }));
    mainForm.close();
    ASSERT_TRUE(m_application->terminated());
    // The server still lists the program's attachments, the login's among them.
    EXPECT_EQ(attachmentsWith(desk.db, u"LEDGORA_LOGIN"_s), 1);
    EXPECT_EQ(desk.db.scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=?"_s, {ClerkId}).toString(),
              loginTo);

    // Once its last proof is older than the limit (a short one here, so that the test need not
    // wait half a minute), the user logs in on the other computer.
    desk.users.setLivenessLimit(std::chrono::seconds(2));
    TLoginedUserData account;
    QString where;
    ASSERT_TRUE(eventually([&] {
        return desk.users.CheckLogin(u"clerk"_s, u"pw"_s, account, where) == Users::Accepted;
    }));
    desk.logIn(ClerkId);
    EXPECT_TRUE(desk.users.CheckUserLoginTo(ClerkId));
    // Here the database user may not end another's attachments (the database is not its own),
    // so the closed program's stay listed: they hold the login no more, now or at the logout.
    EXPECT_FALSE(desk.users.LoginTakenElsewhere(ClerkId).has_value());
    desk.users.LogoutUser(ClerkId);
    EXPECT_EQ(desk.db.scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=?"_s, {ClerkId}).toString(),
              QString());
}
