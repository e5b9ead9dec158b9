// The main window over a database server that stops and starts again: the outage tests' fixture.

#pragma once

#include "shelltesting.h"

#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/slotguard.h"
#include "data/users/passwordhash.h"
#include "data/users/users.h"
#include "tests/data/users/userstesting.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/unansweringport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string_view>

using namespace Qt::StringLiterals;

namespace {

const QString Unreachable = u"Az adatbázis-szerver nem érhető el"_s;
const QString UnreachableCaptionWords = u"nem érhető el"_s;
const QString ActionRefusedWords =
    u"Az adatbázis-szerver most nem érhető el, ezért ez a művelet nem történt meg."_s;

class ServerOutageTest : public ShellTest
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
            // A draft this workstation was writing when the server went.
            owner.execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, VEVONEV, VALUTAID, "
                          "ALAPVALUTAID) VALUES (77, 0, 'Első Kft.', 1, 1)"_s);
        }
        m_remote = serveToWorkstation(m_server);
    }

    TMainForm &started(const std::function<bool(TMainForm &)> &login = &loginAsAdministrator)
    {
        LedgoraApplication &app = application([login](TMainForm &mainForm) {
            // The server's watch asks often, and gives a server that hangs time enough that a
            // busy machine cannot pass for one.
            mainForm.serverPingIntervalMs = 250;
            mainForm.serverAnswerLimitMs = AnswerLimitMs;
            return login(mainForm);
        });
        app.start();
        TMainForm &mainForm = *app.MainForm();
        // The test makes the attempts itself.
        mainForm.reattachIntervalMs = 3600 * 1000;
        return mainForm;
    }

    static constexpr int AnswerLimitMs = 12000;

    // Lets the program run (its timers, its watch's reports) until the condition holds; false
    // when a generous time passed without it.
    static bool eventually(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(condition, 120 * 1000);
    }

    // Started, then the server went and an action told the user so.
    TMainForm &startedThenServerLost()
    {
        TMainForm &mainForm = started();
        m_server.kill();
        act(mainForm, [&] {
            m_application->DataForm()->DataBase.scalar(u"SELECT COUNT(*) FROM USERLIST"_s);
        });
        EXPECT_TRUE(mainForm.DatabaseServerUnreachable());
        m_dialogs.shown.clear();
        return mainForm;
    }

    // What the user does, through the guard every action of the window runs in.
    void act(TMainForm &mainForm, const std::function<void()> &work)
    {
        runGuarded(&mainForm, work);
    }

    int shownWith(const QString &words) const
    {
        int count = 0;
        for (const QString &text : m_dialogs.texts())
            count += text.contains(words) ? 1 : 0;
        return count;
    }

    void TearDown() override
    {
        // A program that ended asked the application to quit, which makes every later modal loop
        // return at once; a short run of the application's own loop clears it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        ShellTest::TearDown();
    }

    FirebirdServer m_server;
    ConnectionParams m_remote;
};

} // namespace
