// The invoice page in the real main window over a database server that stops while the user
// starts a line and types a product's name: nothing opens that cannot show, the line is made
// once the server is back, and closing the window ends the process with the logout written. The
// workstation runs as a child process, so that a program left running without its window shows
// as a child that does not end.

#include "tests/documents/editor/documentpagetesting.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "documents/editor/ui/draftpickpanel.h"
#include "foundation/db/connection.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/slotguard.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"
#include "tests/invoice/editor/passingreportinggate.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/killedchild.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr auto ChildEnvironment = "LEDGORA_TEST_OUTAGE_LINE";
const QString ActionRefused =
    u"Az adatbázis-szerver most nem érhető el, ezért ez a művelet nem történt meg."_s;

class InvoiceOutageLineChild : public ShellTest
{
protected:
    void SetUp() override
    {
        if (killedChildTask(ChildEnvironment).isEmpty())
            GTEST_SKIP() << "runs only as the child of InvoiceOutageLine";
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        if (const QString reason = FirebirdServer::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(m_server.start()) << m_server.error().toStdString();
        m_remote = serveToWorkstation(m_server);
    }

    // What the user does, through the guard every action of the window runs in.
    static void act(TMainForm &mainForm, const std::function<void()> &work)
    {
        runGuarded(&mainForm, work);
    }

    FirebirdServer m_server;
    ConnectionParams m_remote;
    PassingReportingGate m_reportingGate;
};

} // namespace

TEST_F(InvoiceOutageLineChild, TypesALineThroughAnOutageAndCloses)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    mainForm.reattachIntervalMs = 3600 * 1000; // the attempts are the test's
    DocumentPageTesting::addThreeScrews(app);
    auto *page = mainForm.findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    page->Editor().close().setReportingGate(&m_reportingGate);
    mainForm.resize(1400, 900);
    mainForm.tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    mainForm.show();
    mainForm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainForm));
    auto *newLine = page->findChild<QPushButton *>(u"BuNewTetel"_s);
    auto *panel = page->findChild<DraftPickPanel *>(u"PaInputValue"_s);
    ASSERT_TRUE(newLine && panel);
    page->findChild<QPushButton *>(u"BuNewSzamla"_s)->click();
    m_dialogs.confirmationAnswers = {crYes}; // leaving the invoice draft for the next start
    bool ended = false;
    // The row of the parent's table: the line finished after the outage, or left (Escape).
    const bool finishLine = killedChildTask(ChildEnvironment).value(0) == u"finish"_s;
    const auto finishTheLine = [&] {
        newLine->click();
        DocumentPageTesting::focusedKeys(u"csav"_s);
        ASSERT_TRUE(panel->isOpen() && panel->isVisible());
        DocumentPageTesting::moveToTheSecondScrew(*panel);
        DocumentPageTesting::focusedKey(Qt::Key_Return);
        EXPECT_FALSE(panel->isOpen());
    };

    // The user's steps run in the program's own event loop, as the window's events do; the last
    // is the window's close, after which the loop must end by itself.
    QTimer::singleShot(0, &mainForm, [&] {
        m_server.kill();
        // The program finds it by itself (its watch of the server, its idle check).
        ASSERT_TRUE(QTest::qWaitFor([&] { return mainForm.DatabaseServerUnreachable(); }, 120000));

        // A new line, a product's name and Enter while the server is away: nothing opens that
        // cannot show.
        newLine->click();
        // The new line is refused, and said where the user works.
        ASSERT_NE(mainForm.InformationBalloon(), nullptr);
        EXPECT_TRUE(mainForm.InformationBalloon()->isVisible());
        EXPECT_TRUE(mainForm.InformationBalloon()->message().startsWith(ActionRefused))
            << mainForm.InformationBalloon()->message().toStdString();
        mainForm.CloseInformationBalloon();
        DocumentPageTesting::focusedKeys(u"Csavar M5"_s);
        DocumentPageTesting::focusedKey(Qt::Key_Return);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(!panel->isOpen() || panel->isVisible());

        ASSERT_TRUE(m_server.restart()) << m_server.error().toStdString();
        act(mainForm, [&] { mainForm.ReattachDatabase(); });
        ASSERT_FALSE(mainForm.DatabaseServerUnreachable());
        DocumentPageTesting::focusedKey(Qt::Key_Escape);

        // Back: the line can be made whole, the product with its unit, price and VAT.
        if (finishLine)
            finishTheLine();
        ended = true;
        mainForm.close(); // Alt+F4
    });
    QApplication::exec();

    ASSERT_TRUE(ended);
    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(app.exitCode(), 0);
    Connection other;
    other.open(m_remote);
    if (finishLine) {
        // One line: the product with its unit, price and VAT (none missing).
        EXPECT_EQ(other
                      .scalar(u"SELECT LIST(CIKKNEV || '/' || ME || '/' || "
                              "CAST(EGYSEGAR AS INTEGER) || '/' || IIF(AFA IS NULL, 'no VAT', "
                              "'VAT')) FROM SZLAKIT_TMP"_s)
                      .toString()
                      .trimmed(),
                  u"Csavar M5/db/20/VAT"_s);
    }
    EXPECT_EQ(other.scalar(u"SELECT LOGINTO FROM USERLIST WHERE ID=0"_s).toString(), QString());
    EXPECT_EQ(other
                  .scalar(u"SELECT COUNT(*) FROM USERLOG WHERE USERID=0 AND "
                          "LOGTEXT='User logout (exit)'"_s)
                  .toInt(),
              1);
}

// The child above ends by itself after the close, whether the line was left (Escape) or made
// after the outage (a process left running would be stopped by the wait's limit), and every check
// it made held.
TEST(InvoiceOutageLine, AClosedWindowEndsTheProcessAfterALineTypedThroughAnOutage)
{
    if (const QString reason = FirebirdServer::unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    for (const QString &row : {u"escape"_s, u"finish"_s}) {
        SCOPED_TRACE(row.toStdString());

        const KilledChildRun run =
            runKilledChild(ChildEnvironment, {row}, u"InvoiceOutageLineChild.*"_s);

        ASSERT_TRUE(run.finished) << "the workstation did not end: " << run.error.toStdString();
        EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test.")) << run.output.toStdString();
    }
}
