// The main window and the workstation's sleep, and its default position.

#include "shelltesting.h"

#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

#include <QAction>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reads the log that the fixture collects in m_logged as plain texts, and names the database file
// so that a test can move it away.
class MainWindowPowerTest : public ShellTest
{
protected:
    // Keeps the order of logging, which the tests compare. Entries from the start of the
    // application are included unless m_logged is cleared first.
    QStringList loggedMessages() const
    {
        QStringList messages;
        for (const SystemLogEntry &entry : m_logged)
            messages.append(QString::fromUtf8(entry.message));
        return messages;
    }
    QString databasePath() const { return QDir(folder()).filePath(databaseFileName()); }
};

} // namespace

TEST_F(MainWindowPowerTest, TheConnectionClosesBeforeSleepAndOpensAfterIt)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    Connection &db = m_application->DataForm()->DataBase;
    m_logged.clear();

    mainForm.PowerManagerBroadcast(TMainForm::PowerSuspend);
    EXPECT_FALSE(db.isOpen());
    mainForm.PowerManagerBroadcast(TMainForm::PowerSuspend); // a second notice changes nothing
    mainForm.PowerManagerBroadcast(TMainForm::PowerResumeSuspend);

    ASSERT_TRUE(db.isOpen());
    // A query is run because an open flag alone does not show that the new connection can read the
    // database.
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM USERLIST WHERE ID=0"_s).toInt(), 1);
    // The list is compared whole: two suspend notices and one wakeup must leave exactly two
    // messages.
    EXPECT_EQ(loggedMessages(), (QStringList{u"Database closed because of system suspend."_s,
                                             u"Database opened because of system wakeup."_s}));
}

TEST_F(MainWindowPowerTest, AnUnreachableDatabaseAfterSleepIsTriedThreeTimesAndLogged)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    // Without this the test would wait between the attempts to reconnect.
    mainForm.reconnectPauseMs = 0;
    Connection &db = m_application->DataForm()->DataBase;
    mainForm.PowerManagerBroadcast(TMainForm::PowerSuspend);
    // Cleared after the suspend, so that its closing message is not counted among the four
    // expected below.
    m_logged.clear();
    const QString moved = databasePath() + u".away"_s;
    ASSERT_TRUE(QFile::rename(databasePath(), moved));

    mainForm.PowerManagerBroadcast(TMainForm::PowerResumeSuspend);
    // Put back before the checks, so that an assertion that ends the test early does not leave the
    // file under its other name. This is possible because the attempts are over when the broadcast
    // returns.
    QFile::rename(moved, databasePath());

    EXPECT_FALSE(db.isOpen());
    const QStringList messages = loggedMessages();
    // Three failed attempts and the closing message make four; the assertion also guards the
    // access to position 3.
    ASSERT_EQ(messages.size(), 4);
    // Only the beginning is compared, up to the carriage return; what follows it is left open.
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(messages.at(k).startsWith(u"Attempt to reconnect DB failed.\r"_s)) << k;
    EXPECT_EQ(messages.at(3), u"Database open failed after system wakeup."_s);
}

TEST_F(MainWindowPowerTest, TheDefaultPositionRestoresTheWindowAndStoresIt)
{
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    mainForm.showMaximized();
    // The window and the stored flag are both set to maximized, so the test notices if the action
    // resets only one of them.
    mainForm.Config->SetMainFormMaximized(true);

    mainForm.MiDefaultPosition->trigger();

    EXPECT_FALSE(mainForm.isMaximized());
    EXPECT_EQ(mainForm.geometry().size(), QSize(1024, 768));
    EXPECT_FALSE(mainForm.Config->GetMainFormMaximized());
    // The position is checked in the stored settings only; of the window itself the test compares
    // the size.
    EXPECT_EQ(mainForm.Config->GetMainFormTop(), 100);
    EXPECT_EQ(mainForm.Config->GetMainFormLeft(), 100);
    EXPECT_EQ(mainForm.Config->GetMainFormWidth(), 1024);
    EXPECT_EQ(mainForm.Config->GetMainFormHeight(), 768);
}
