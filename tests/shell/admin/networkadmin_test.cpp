/*
 * Tests the supervisor's network page on two levels. The first tests call the NetworkAdmin
 * functions on the database; the later ones open the page in a started application, press its
 * buttons and look at the result in the database, the widgets or a written file. The fixture adds
 * two plain users to the supervisor, one logged in and one not. Answers to questions, and the
 * callbacks that choose a file or folder, must be set before a click, because the click runs the
 * handler at once.
 */
#include "tests/shell/shelltesting.h"

#include "data/connection/connectionfile.h"
#include "data/datamodule/tdataform.h"
#include "foundation/formats/tsymencoder.h"
#include "foundation/db/connection.h"
#include "data/users/users.h"
#include "foundation/ui/tbaseframe.h"
#include "shell/admin/networkadmin.h"
#include "shell/admin/ui/tnetworkadminpanel.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class NetworkAdminTest : public ShellTest
{
protected:
    // The three kinds of user that logging out tells apart: 7 is logged in at KASSZA1, 8 is not
    // logged in, and 0, the supervisor, is logged in at SZERVER.
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        db().execute(u"INSERT INTO USERLIST (ID, USERNAME, FULLNAME, USERPASSWORD, SUPERVISOR, "
                     "ACCESS, LOGINTO) VALUES (7, 'clerk', 'Kovács Anna', ?, 0, ?, 'KASSZA1')"_s,
                     {GetMD5HashString(u"pw"_s), QString(64, u'1')});
        db().execute(u"INSERT INTO USERLIST (ID, USERNAME, FULLNAME, USERPASSWORD, SUPERVISOR, "
                     "ACCESS, LOGINTO) VALUES (8, 'idle', 'Nagy Béla', ?, 0, ?, '')"_s,
                     {GetMD5HashString(u"pw"_s), QString(64, u'1')});
        db().execute(u"UPDATE USERLIST SET LOGINTO='SZERVER' WHERE ID=0"_s);
    }
    // Each entry gets USERID 0, so the filter by user can only work on USERNAME.
    void log(const QString &user, const QDateTime &when, const QString &text)
    {
        db().execute(u"INSERT INTO USERLOG (USERID, USERNAME, LOGDATE, LOGTEXT) VALUES (0, ?, ?, ?)"_s,
                     {user, when, text});
    }
    // Keeps the order of the rows, so comparing the lists also checks their sorting.
    QStringList texts(const QList<NetworkAdmin::LogRow> &rows)
    {
        QStringList result;
        for (const auto &row : rows)
            result.append(row.text);
        return result;
    }
};

} // namespace

TEST_F(NetworkAdminTest, TheUserLogIsFilteredByParametersNeverByTheTextOfTheFilter)
{
    const QDate today = QDate::currentDate();
    log(u"clerk"_s, QDateTime(today, QTime(8, 0)), u"clerk belépés"_s);
    log(u"clerk"_s, QDateTime(today, QTime(9, 0)), u"számla lezárva"_s);
    // Half a minute before midnight: the range's last day must count to its very end, not just to
    // its start or its last full minute.
    log(u"idle"_s, QDateTime(today, QTime(23, 59, 30)), u"idle kilépés"_s);
    // Forty days back, outside the thirty asked for below, so it must not turn up in a result.
    log(u"idle"_s, QDateTime(today.addDays(-40), QTime(12, 0)), u"régi belépés"_s);

    // Empty braces leave a filter out: all three entries within the range are expected, oldest
    // first.
    EXPECT_EQ(texts(NetworkAdmin::eventLog(db(), today.addDays(-30), today, {}, {})),
              (QStringList{u"clerk belépés"_s, u"számla lezárva"_s, u"idle kilépés"_s}));
    EXPECT_EQ(texts(NetworkAdmin::eventLog(db(), today.addDays(-30), today, u"clerk"_s, {})),
              (QStringList{u"clerk belépés"_s, u"számla lezárva"_s}));
    // With 2 as the last argument only the login and logout entries remain, from either user; the
    // closed invoice drops out.
    EXPECT_EQ(texts(NetworkAdmin::eventLog(db(), today.addDays(-30), today, {}, 2)),
              (QStringList{u"clerk belépés"_s, u"idle kilépés"_s}));
    // A filter that would change the statement matches no user.
    EXPECT_TRUE(
        NetworkAdmin::eventLog(db(), today.addDays(-30), today, u"x' OR '1'='1"_s, {}).isEmpty());
}

TEST_F(NetworkAdminTest, OnlyALoggedInUserWhoIsNoSupervisorIsLoggedOut)
{
    // The supervisor is refused although logged in, so the refusal does not come from a missing
    // login.
    EXPECT_EQ(NetworkAdmin::logOut(db(), 0), NetworkAdmin::LogOutResult::Supervisor);
    EXPECT_EQ(NetworkAdmin::logOut(db(), 8), NetworkAdmin::LogOutResult::NotLoggedIn);
    EXPECT_EQ(NetworkAdmin::logOut(db(), 7), NetworkAdmin::LogOutResult::Done);

    // Logging out clears LOGINTO for user 7 and leaves the refused supervisor's as it was.
    EXPECT_EQ(loginTo(7), QString());
    EXPECT_EQ(loginTo(0), u"SZERVER"_s);
    // Only the supervisor is left online: the clerk has just been logged out and user 8 was never
    // in.
    const NetworkAdmin::Summary summary = NetworkAdmin::summary(db());
    EXPECT_EQ(summary.onlineUsers, QStringList{u"admin"_s});
}

TEST_F(NetworkAdminTest, UnlockingRemovesEveryLockOfThatTableOnly)
{
    // Two users lock INVOICE, and one of them also locks PRODUCT. That the last lock stays shows
    // that rows are removed by table and not by owner.
    addLock(u"INVOICE"_s, u"clerk-KASSZA1"_s);
    addLock(u"INVOICE"_s, u"idle-KASSZA2"_s);
    addLock(u"PRODUCT"_s, u"clerk-KASSZA1"_s);

    NetworkAdmin::unlockTable(db(), u"INVOICE"_s);

    const QList<NetworkAdmin::Lock> left = NetworkAdmin::locks(db());
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().table, u"PRODUCT"_s);
}

TEST_F(NetworkAdminTest, TheSupervisorsPageLogsAUserOutAndNeverShowsThePassword)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    auto *panel = mainForm.PageOf(u"MTsAdmin"_s)->findChild<TNetworkAdminPanel *>();
    ASSERT_NE(panel, nullptr);
    // Fills the grid with the users as they are in the database now.
    panel->Refresh();
    auto *users = panel->findChild<QTableWidget *>(u"GrUsers"_s);
    // The columns have their captions, not the user table's column names.
    for (int column = 0; column < users->columnCount(); ++column) {
        const QString title = users->horizontalHeaderItem(column)->text();
        EXPECT_NE(title, u"LOGINTO"_s);
        EXPECT_NE(title, u"FULLNAME"_s);
    }
    // The row is looked up by the name in column 1, so the test does not depend on the grid's
    // sorting. -1 means not found and stops the test before a row is selected.
    int clerk = -1;
    for (int row = 0; row < users->rowCount(); ++row)
        if (users->item(row, 1)->text() == u"clerk"_s)
            clerk = row;
    ASSERT_GE(clerk, 0);
    // The log out button acts on the grid's current row.
    users->setCurrentCell(clerk, 1);
    m_dialogs.confirmationAnswers = {crYes};

    panel->findChild<QPushButton *>(u"BuLogOut"_s)->click();

    EXPECT_EQ(loginTo(7), QString());
    EXPECT_TRUE(m_dialogs.shown.last().text.contains(u"clerk"_s));
    // Each text contains the empty string, so without the isEmpty() test a connection with no
    // password would fail here for any field.
    const QString password = m_application->DataForm()->DataBase.params().password;
    for (QLineEdit *edit : panel->findChildren<QLineEdit *>())
        EXPECT_TRUE(password.isEmpty() || !edit->text().contains(password));
}

// The summary's row captions show whole in every language: the dots of a capital "Ö" (as in
// "Összes regisztrált felhasználó") stand above the font's ascent and were cut off at the
// label's top edge.
TEST_F(NetworkAdminTest, TheSummarysCaptionsLeaveRoomForTheAccentsOfCapitals)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    // The page has to be the shown one, and pending events handled, before the labels have the
    // sizes their layout gives them.
    mainForm.tabSheetHandler(true, u"MTsAdmin"_s, true);
    auto *panel = mainForm.PageOf(u"MTsAdmin"_s)->findChild<TNetworkAdminPanel *>();
    ASSERT_NE(panel, nullptr);
    panel->Refresh();
    QApplication::processEvents();
    // Serves only as a way to the group: the parent of this label holds the captions to be
    // checked.
    auto *registered = panel->findChild<QLabel *>(u"LaRegisteredUsers"_s);
    ASSERT_NE(registered, nullptr);
    const QList<QLabel *> labels = registered->parentWidget()->findChildren<QLabel *>();
    int checked = 0;
    for (QLabel *label : labels) {
        // These two show the values, not captions.
        if (label == registered || label->objectName() == u"LaOnlineUsers"_s)
            continue;
        // Where a single line centred in the label draws the ink of the tallest capitals.
        const QFontMetrics metrics(label->font());
        const QRect contents = label->contentsRect();
        // The same sum as for a line centred in a cell, in the label's own coordinates. With
        // contents 20 high from 0, a font height of 16 and an ascent of 12 the baseline is at 14:
        // ink 14 above it just fits, 15 would be cut.
        const int baseline =
            contents.top() + (contents.height() - metrics.height()) / 2 + metrics.ascent();
        // The capitals are measured in the label's font whether or not its present caption has
        // them, so the room is checked for other languages too.
        for (const QString &capital : {u"Ö"_s, u"Ő"_s, u"Á"_s})
            EXPECT_GE(baseline + metrics.tightBoundingRect(capital).top(), 0)
                << qPrintable(label->text()) << " " << qPrintable(capital);
        ++checked;
    }
    // Keeps the test from passing without having measured anything, for example after labels were
    // renamed or moved to another parent.
    EXPECT_EQ(checked, 2);
}

TEST_F(NetworkAdminTest, TheSettingsTabWritesTheConnectionFileOfTheOpenConnection)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    auto *panel = mainForm.PageOf(u"MTsAdmin"_s)->findChild<TNetworkAdminPanel *>();
    ASSERT_NE(panel, nullptr);
    const QString target = QDir(folder()).filePath(u"masik"_s);
    ASSERT_TRUE(QDir().mkpath(target));
    // Answers with the prepared folder, so no folder dialog waits for a user.
    panel->chooseFolder = [&](const QString &) { return target; };

    panel->findChild<QPushButton *>(u"BuNewConnectionFile"_s)->click();

    TSymEncoder encoder;
    // Reading with the encoder turns the stored password back, so it can be compared with that of
    // the open connection.
    const auto written = ConnectionFile::read(QDir(target).filePath(u"Halvrid.ini"_s), encoder);
    ASSERT_TRUE(written.has_value());
    const ConnectionParams &params = m_application->DataForm()->DataBase.params();
    EXPECT_EQ(written->database, params.database);
    EXPECT_EQ(written->userName, params.user);
    EXPECT_EQ(written->password, params.password);
    // Readable by its owner only: the scrambled password can be unscrambled.
    EXPECT_EQ(QFile::permissions(QDir(target).filePath(u"Halvrid.ini"_s)) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

TEST_F(NetworkAdminTest, TheSettingsOfAnOldIniFileReachTheDatabaseOnlyAfterTheQuestion)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    auto *panel = mainForm.PageOf(u"MTsAdmin"_s)->findChild<TNetworkAdminPanel *>();
    ASSERT_NE(panel, nullptr);
    const QString ini = QDir(folder()).filePath(u"Regi.ini"_s);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A section line, a version that must not be taken over, and a value with an apostrophe that
    // must arrive unchanged.
    file.write("[Vendrix]\r\nDBVersion=40\r\nRegiKulcs=o'reilly\r\n");
    // Closing writes the buffered bytes out before the panel reads the file.
    file.close();
    int asked = 0;
    panel->chooseOldSettingsFile = [&] {
        ++asked;
        return ini;
    };
    // Queries anew at each call, so it can be used before and after the import.
    const auto stored = [&] {
        return db().scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME='RegiKulcs'"_s);
    };

    // Refusing must end the matter before a file is even asked for: the counter stays at 0 and no
    // key is stored.
    m_dialogs.confirmationAnswers = {crNo};
    panel->findChild<QPushButton *>(u"BuReadOldSettings"_s)->click();
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(stored().isValid());

    // The same click with a yes asks for the file once and imports it.
    m_dialogs.confirmationAnswers = {crYes};
    panel->findChild<QPushButton *>(u"BuReadOldSettings"_s)->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(stored().toString(), u"o'reilly"_s);
    EXPECT_FALSE(db().scalar(u"SELECT ID FROM CONFIGKEY WHERE KEYNAME='DBVersion'"_s).isValid());
}
