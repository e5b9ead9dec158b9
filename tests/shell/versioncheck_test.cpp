#include "tests/shell/shelltesting.h"

#include "foundation/net/tupgradecommand.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"
#include "shell/tmainform.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/upgradesigning.h"
#include "tests/support/servicetestprotocol.h"
#include "tests/support/testcertificates.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A day long past. The start asks the service only when more than ten minutes lie between now
// and the last check, and a new installation reads today (its midnight) as the last check: in
// the first ten minutes of a day it would ask nothing. The tests' checks are each due whatever
// the time of day.
const QDate LongAgo(2020, 1, 1);

// The program's start against the stand-in upgrade service on 127.0.0.1, which announces a
// newer version; the upgrade program of the program folder is a stand-in that notes its start.
class VersionCheckTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        lastCheckLongAgo();
        m_ca.writeCertificate(QDir(folder()).filePath(u"ca.pem"_s));
        m_service = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
        m_service->setHandler([this](const HttpRequest &request) {
            if (auto entries = ServiceTestProtocol::requestEntries(request))
                if (const auto *entry = ServiceTestProtocol::findEntry(*entries, u"command.txt"_s))
                    m_asked.append(QString::fromUtf8(entry->bytes));
            return ServiceTestProtocol::reply(m_answer);
        });
        UpgradeTestSigning::setServiceHost(folder(), QUrl(m_service->url()).authority());
        m_adjustOptions = [this](LedgoraApplication::Options &options) {
            options.checkNewVersion = true;
            options.prepareServiceCommand = [this](TCommonCommand &command) {
                command.transport().SetCAFile(QDir(folder()).filePath(u"ca.pem"_s));
            };
        };
    }
    // The administrator's last check, as a start reads it, put a long time back.
    void lastCheckLongAgo()
    {
        const InstallationKey key = InstallationKey::openOrCreate(
            QDir(folder()).filePath(QString::fromUtf16(InstallationKey::FileName)));
        TConfig(db(), 0, key).SetLastNewProgramVersionCheck(LongAgo);
    }
    void upgradeProgram()
    {
        QFile script(QDir(folder()).filePath(u"parvane"_s));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/parvane-started\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool upgradeProgramStarted()
    {
        // A detached process: it starts when the system gets to it, later on a busy machine.
        const QString marker = QDir(folder()).filePath(u"parvane-started"_s);
        const QDeadlineTimer deadline(60000);
        while (!QFile::exists(marker) && !deadline.hasExpired())
            QThread::msleep(50);
        return QFile::exists(marker);
    }

    TestCertificateAuthority m_ca;
    std::unique_ptr<HttpsTestServer> m_service;
    QByteArray m_answer = "CODE 0\nHASNEWVERSION 1\nNEWVERSION 12.3.00\nFILESIZE 3145728\n";
    QStringList m_asked;
};

} // namespace

TEST_F(VersionCheckTest, TheSupervisorHandsTheUpgradeToTheUpgradeProgramByItsFullPath)
{
    upgradeProgram();
    m_dialogs.confirmationAnswers = {crYes, crYes};

    startedAsAdministrator();

    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_TRUE(m_asked.first().contains(u"GETNEWVERSION"_s));
    EXPECT_TRUE(m_asked.first().contains(u"PROGRAMID 90"_s));
    ASSERT_GE(m_dialogs.requests.size(), 2);
    EXPECT_TRUE(m_dialogs.requests[0].text.contains(u"12.3.00"_s));
    EXPECT_TRUE(m_dialogs.requests[0].text.contains(u"~3 MB"_s));
    EXPECT_TRUE(upgradeProgramStarted());
    EXPECT_TRUE(m_application->terminated());
}

TEST_F(VersionCheckTest, WithoutTheUpgradeProgramTheProgramKeepsRunning)
{
    m_dialogs.confirmationAnswers = {crYes, crYes};

    startedAsAdministrator();

    EXPECT_FALSE(m_application->terminated());
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_TRUE(m_dialogs.shown.last().text.contains(QDir(folder()).filePath(u"parvane"_s)));
}

TEST_F(VersionCheckTest, AUserWhoIsNoSupervisorIsToldToAskTheAdministrator)
{
    upgradeProgram();
    m_dialogs.confirmationAnswers = {crNo};
    TMainForm &mainForm = *startedAsAdministrator().MainForm();
    m_application->LoginedUser.Supervisor = false;
    m_dialogs.confirmationAnswers = {crYes};
    // The start's check was the last one; this one is due as on another day.
    mainForm.Config->SetLastNewProgramVersionCheck(LongAgo);

    mainForm.CheckForNewProgramVersion();

    EXPECT_EQ(m_asked.size(), 2);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().text,
              mainForm.Provider()->GetValue(u"NewProgramVersionInformationNet2"_s));
    EXPECT_FALSE(m_application->terminated());
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(u"parvane-started"_s)));
}

TEST_F(VersionCheckTest, NoNewerVersionOrAFailedExchangeAsksNothing)
{
    for (const QByteArray &answer : {QByteArray("CODE 0\nHASNEWVERSION 0\n"),
                                     QByteArray("CODE 5\nMESSAGE bad\n")}) {
        SCOPED_TRACE(answer.toStdString());
        m_answer = answer;
        m_dialogs.requests.clear();
        m_asked.clear();
        lastCheckLongAgo(); // the first start's check is not the last one of the second
        startedAsAdministrator();
        EXPECT_EQ(m_asked.size(), 1);
        EXPECT_TRUE(m_dialogs.requests.isEmpty());
        EXPECT_FALSE(m_application->terminated());
        m_application.reset();
    }
}
