// Submissions and their answers on the database of a new installation against the stand-in
// authority on 127.0.0.1: a failed batch marks only what is still waiting, the claim takes only
// invoices nobody else holds, an answer that is lost or cut off leads to a question, never to a
// second submission, a check that could not run keeps its invoice from the upload, and two
// workstations reporting at start-up through a server report every invoice once.

#include "tests/reporting/quilmohandlerfixture.h"

#include "foundation/db/connection.h"
#include "tests/support/firebirdserver.h"

#include <QHash>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString invoiceNumber(int id)
{
    return u"A%1/2026"_s.arg(id, 6, 10, QLatin1Char('0'));
}

// Each of the invoices first to last was submitted exactly once.
QHash<QString, int> eachOnce(int first, int last)
{
    QHash<QString, int> result;
    for (int id = first; id <= last; ++id)
        result.insert(invoiceNumber(id), 1);
    return result;
}

} // namespace

class QuilmoSubmissionTest : public QuilmoHandlerTest
{
protected:
    // Another workstation's handler and reporting runs over its own attachment.
    struct Workstation
    {
        std::unique_ptr<Connection> connection;
        RecordingHandlerGUI gui;
        std::unique_ptr<ConnectionHandlerData> data;
        std::unique_ptr<TQuilmoHandler> handler;
        RecordingReportingUI ui;
        std::unique_ptr<QuilmoReporting> reporting;
    };

    std::unique_ptr<Workstation> otherWorkstation()
    {
        auto other = std::make_unique<Workstation>();
        other->connection = openSecondConnection();
        other->gui.auth = m_gui.auth;
        other->handler = makeHandler(*other->connection, other->gui, other->data);
        other->reporting = std::make_unique<QuilmoReporting>(*other->handler, other->ui);
        return other;
    }

    using QuilmoHandlerTest::count;
    int count(const QString &sql, const QVariantList &params)
    {
        return db().scalar(sql, params).toInt();
    }
};

// The other workstation lists the waiting invoices, this one reports them all meanwhile, then
// the other's token request fails: it marks nothing, since nothing it listed is still waiting.
TEST_F(QuilmoSubmissionTest, FailedTokenRequestMarksOnlyWhatIsStillWaiting)
{
    for (int id = 1; id <= 3; ++id)
        closedInvoice(id, {{u"QUILMOINNERSTATUS"_s, 1}});
    m_authority->useNewTransactionIdEachTime();
    auto other = otherWorkstation();
    bool reportedMeanwhile = false;
    other->gui.onProgress = [&] {
        if (reportedMeanwhile)
            return;
        reportedMeanwhile = true;
        QuilmoReporting reporting(*m_handler, m_ui);
        TQuilmoOperationInfo info;
        EXPECT_TRUE(reporting.QUILMO_UploadAllPendingInvoice(true, info));
        m_authority->failNext(u"tokenExchange"_s, QuilmoTestAuthority::Fault::GeneralException);
    };
    TQuilmoOperationInfo info;
    EXPECT_FALSE(other->reporting->QUILMO_UploadAllPendingInvoice(true, info));
    ASSERT_TRUE(reportedMeanwhile);
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(column(id, u"QUILMOINNERSTATUS"_s).toInt(), 3);
        EXPECT_EQ(column(id, u"QUILMOSTATUS"_s).toInt(), 3);
    }
    // The failure is logged, naming no invoice of the others'.
    EXPECT_EQ(db().scalar(u"SELECT RELATEDINVOICES FROM QUILMOERRORS"_s).toString(), QString());

    // Its next start sends nothing again.
    other->gui.onProgress = nullptr;
    EXPECT_TRUE(other->reporting->StartupRun());
    EXPECT_EQ(m_authority->submissionsPerInvoice(), eachOnce(1, 3));
}

// An upload that could not reach the authority leaves nothing to ask about: the status query
// right after it says so, instead of a finished query's success.
TEST_F(QuilmoSubmissionTest, AQueryAfterAFailedUploadDoesNotSayDone)
{
    closedInvoice(1, {{u"QUILMOINNERSTATUS"_s, 1}});
    m_authority.reset();
    QuilmoReporting reporting(*m_handler, m_ui);
    TQuilmoOperationInfo info;
    EXPECT_FALSE(reporting.QUILMO_UploadAllPendingInvoice(false, info));
    ASSERT_EQ(column(1, u"QUILMOINNERSTATUS"_s).toInt(), 2);
    m_ui.shown.clear();
    EXPECT_TRUE(reporting.QUILMO_RefreshAllPendingInvoice(false, info));
    EXPECT_EQ(m_ui.shown.filter(u"success: "_s), QStringList());
    ASSERT_FALSE(m_ui.shown.isEmpty());
    EXPECT_EQ(m_ui.shown.first(),
              u"info: Nincs lekérdezhető státusz: egyetlen számla sem vár a NAV válaszára."_s);
}

// What the claim of a submission and the failure mark of a token request take: an invoice
// waiting and free, nothing else.
TEST_F(QuilmoSubmissionTest, ClaimAndFailureMarkTakeOnlyWaitingInvoicesNobodyHolds)
{
    struct Case
    {
        const char *name;
        QVariantMap state;
        bool linked;
        bool heldElsewhere;
        bool taken;
    };
    const Case cases[] = {
        {"waiting", {{u"QUILMOINNERSTATUS"_s, 1}}, false, false, true},
        {"failed before", {{u"QUILMOINNERSTATUS"_s, 2}}, false, false, true},
        {"failed, but with a transaction", {{u"QUILMOINNERSTATUS"_s, 2}}, true, false, false},
        {"sent by another workstation", {{u"QUILMOINNERSTATUS"_s, 3}}, false, false, false},
        {"with a status of the authority",
         {{u"QUILMOINNERSTATUS"_s, 1}, {u"QUILMOSTATUS"_s, 2}},
         false,
         false,
         false},
        {"being claimed by another workstation", {{u"QUILMOINNERSTATUS"_s, 1}}, false, true, false},
    };
    QString error;
    ASSERT_TRUE(m_handler->GetNewToken(error)) << error.toStdString();
    auto other = otherWorkstation();
    int id = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int submitted = id++;
        const int marked = id++;
        for (int invoice : {submitted, marked}) {
            closedInvoice(invoice, c.state);
            if (c.linked)
                m_handler->CreateTransactionRecord(u"OLD%1"_s.arg(invoice), invoice,
                                                   QDateTime::currentDateTime(), 1);
        }
        const int innerBefore = column(submitted, u"QUILMOINNERSTATUS"_s).toInt();
        std::unique_ptr<TransactionScope> hold;
        if (c.heldElsewhere) {
            hold = std::make_unique<TransactionScope>(*other->connection);
            other->connection->execute(u"UPDATE SZLAKIF SET QUILMOINNERSTATUS = "
                                       "QUILMOINNERSTATUS WHERE ID IN (?, ?)"_s,
                                       {submitted, marked});
        }
        TQuilmoInvoices claimed;
        QString transactionID;
        const bool ok = m_handler->SubmitInvoices(m_handler->GetQuilmoInvoicesByID(submitted),
                                                  claimed, transactionID, error);
        EXPECT_TRUE(ok) << error.toStdString();
        EXPECT_EQ(claimed.size(), c.taken ? 1 : 0);
        EXPECT_EQ(m_handler->MarkReportingFailed(m_handler->GetQuilmoInvoicesByID(marked)).size(),
                  c.taken ? 1 : 0);
        hold.reset();
        EXPECT_EQ(column(submitted, u"QUILMOINNERSTATUS"_s).toInt(), c.taken ? 3 : innerBefore);
        EXPECT_EQ(column(marked, u"QUILMOINNERSTATUS"_s).toInt(), c.taken ? 2 : innerBefore);
        EXPECT_EQ(m_authority->submissionsPerInvoice().value(invoiceNumber(submitted)),
                  c.taken ? 1 : 0);
    }

    // A cancelling or correcting invoice is marked to be reported unless its reporting is
    // under way.
    const struct
    {
        QVariant inner;
        int after;
    } marks[] = {{QVariant(), 1}, {27, 1}, {2, 2}, {3, 3}};
    for (const auto &mark : marks) {
        closedInvoice(id, {{u"QUILMOINNERSTATUS"_s, mark.inner}});
        m_handler->MarkToBeReported(id);
        EXPECT_EQ(column(id, u"QUILMOINNERSTATUS"_s).toInt(), mark.after) << mark.inner.toInt();
        ++id;
    }
}

// The authority takes the submission, but its answer breaks off. The invoice stays sent,
// awaiting the answer: an upload leaves it alone, and the next start asks for it, finds it under
// its transaction, stores its status and sends nothing again.
TEST_F(QuilmoSubmissionTest, AnswerCutOffIsAskedForAndNeverSentAgain)
{
    closedInvoice(1);
    m_authority->useNewTransactionIdEachTime();
    m_authority->failNext(u"manageInvoice"_s, QuilmoTestAuthority::Fault::CutOff);
    QuilmoReporting reporting(*m_handler, m_ui);
    reporting.QUILMO_CloseNewInvoice(1);
    ASSERT_FALSE(m_ui.shown.isEmpty());
    EXPECT_TRUE(m_ui.shown.last().contains(u"Hibára futott kérés: ManageInvoices"_s));
    EXPECT_EQ(column(1, u"QUILMOINNERSTATUS"_s).toInt(), 3);
    EXPECT_TRUE(m_handler->GetTransactionID(1).isEmpty());
    const QString requestId = column(1, u"QUILMOREQUESTID"_s).toString();
    EXPECT_TRUE(m_authority->received().last().body.contains(requestId.toUtf8()));
    EXPECT_FALSE(column(1, u"QUILMOREQUESTTIME"_s).isNull());

    TQuilmoOperationInfo info;
    EXPECT_TRUE(reporting.QUILMO_UploadAllPendingInvoice(true, info));
    EXPECT_EQ(operations(u"manageInvoice"_s), 1);

    RecordingReportingUI nextUI;
    QuilmoReporting next(*m_handler, nextUI);
    EXPECT_TRUE(next.StartupRun()) << m_gui.systemLog.join(u"\n"_s).toStdString();
    EXPECT_EQ(operations(u"queryInvoiceData"_s), 1);
    EXPECT_EQ(m_handler->GetTransactionID(1), u"TX00001"_s);
    EXPECT_EQ(column(1, u"QUILMOSTATUS"_s).toInt(), 3);
    EXPECT_EQ(m_handler->GetGUIStatus(1), 6);
    EXPECT_EQ(operations(u"manageInvoice"_s), 1);
    EXPECT_EQ(m_authority->submissionsPerInvoice(), eachOnce(1, 1));
}

// A submission that went out without a usable answer (a gateway's 502) and that the authority
// does not have: asked for, it is left alone while the authority may still be working on it, and
// sent again only once it has waited an hour.
TEST_F(QuilmoSubmissionTest, UnansweredSubmissionIsSentAgainOnlyAfterWaiting)
{
    closedInvoice(1);
    m_authority->useNewTransactionIdEachTime();
    m_authority->failNext(u"manageInvoice"_s, QuilmoTestAuthority::Fault::BadGateway);
    QuilmoReporting reporting(*m_handler, m_ui);
    reporting.QUILMO_CloseNewInvoice(1);
    EXPECT_EQ(column(1, u"QUILMOINNERSTATUS"_s).toInt(), 3);
    const QString requestId = column(1, u"QUILMOREQUESTID"_s).toString();
    ASSERT_EQ(requestId.size(), 30);

    EXPECT_FALSE(reporting.StartupRun());
    EXPECT_EQ(operations(u"queryInvoiceData"_s), 1);
    EXPECT_EQ(column(1, u"QUILMOINNERSTATUS"_s).toInt(), 3);
    EXPECT_EQ(operations(u"manageInvoice"_s), 1);

    db().execute(u"UPDATE SZLAKIF SET QUILMOREQUESTTIME = DATEADD(-61 MINUTE TO "
                 "QUILMOREQUESTTIME) WHERE ID = 1"_s);
    EXPECT_FALSE(reporting.StartupRun());
    EXPECT_EQ(column(1, u"QUILMOINNERSTATUS"_s).toInt(), 2);
    EXPECT_TRUE(column(1, u"QUILMOREQUESTID"_s).isNull());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM QUILMOERRORS WHERE (ERRORTEXT CONTAINING ?) AND "
                    "(ERRORTEXT CONTAINING ?)"_s,
                    {requestId, u"nem található"_s}),
              1);

    EXPECT_TRUE(reporting.StartupRun());
    EXPECT_EQ(operations(u"manageInvoice"_s), 2);
    EXPECT_EQ(column(1, u"QUILMOSTATUS"_s).toInt(), 3);
    EXPECT_EQ(m_authority->submissionsPerInvoice(), eachOnce(1, 1));
}

// The question whether a waiting invoice is at the authority already fails for one of two: that
// one is not uploaded, not at start-up nor from the list, until a check has asked about it.
TEST_F(QuilmoSubmissionTest, InvoiceTheCheckCouldNotAskAboutIsNotUploaded)
{
    closedInvoice(1, {{u"QUILMOINNERSTATUS"_s, 2}});
    closedInvoice(2, {{u"QUILMOINNERSTATUS"_s, 2}});
    m_authority->useNewTransactionIdEachTime();
    m_authority->failNext(u"queryInvoiceData"_s, QuilmoTestAuthority::Fault::GeneralException);
    QuilmoReporting reporting(*m_handler, m_ui);
    EXPECT_FALSE(reporting.StartupRun());
    EXPECT_EQ(m_authority->submissionsPerInvoice(), eachOnce(2, 2));
    EXPECT_EQ(column(1, u"QUILMOINNERSTATUS"_s).toInt(), 2);
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM QUILMOERRORS WHERE RELATEDINVOICES = ?"_s, {invoiceNumber(1)}),
        1);

    TQuilmoOperationInfo info;
    EXPECT_FALSE(reporting.QUILMO_UploadAllPendingInvoice(false, info));
    EXPECT_TRUE(m_ui.shown.last().startsWith(u"warning: 1 számla nem került feltöltésre"_s))
        << m_ui.shown.last().toStdString();
    EXPECT_FALSE(reporting.QUILMO_UploadSingleInvoice(1));
    EXPECT_FALSE(reporting.QUILMO_RefreshSingleInvoice(1));
    EXPECT_TRUE(m_ui.shown.last().startsWith(u"warning: 1 számla nem került feltöltésre"_s));
    EXPECT_EQ(operations(u"manageInvoice"_s), 1);

    EXPECT_TRUE(reporting.StartupRun());
    EXPECT_EQ(m_authority->submissionsPerInvoice(), eachOnce(1, 2));
}

// Two workstations run the start-up reporting at the same moment through a server over 50
// waiting invoices; the authority refuses the first token request, whichever side's it is.
// Every invoice is submitted once and reported, none is left marked as failed.
// Two workstations ask about one transaction at the same moment: the one that finds the other
// storing the answer leaves those rows to it and still stores the rest.
TEST_F(QuilmoSubmissionTest, AStatusAnswerAnotherWorkstationIsStoringIsLeftToIt)
{
    waitingRows(1, 2);
    m_handler->CreateTransactionRecord(u"TX7"_s, {{1}, {2}}, QDateTime::currentDateTime());
    m_authority->setProcessingResults(results({{1, "DONE"}, {2, "DONE"}}));

    std::unique_ptr<Connection> other = openSecondConnection();
    auto storing = std::make_unique<TransactionScope>(*other);
    other->execute(u"UPDATE INVOICESOFQUILMOTRANSACTION SET QUILMOSTATUS = 3 WHERE INVOICEID = 1"_s);
    other->execute(u"UPDATE SZLAKIF SET QUILMOSTATUS = 3 WHERE ID = 1"_s);

    QString error;
    TQuilmoOperationInfo info;
    std::atomic<bool> asked = false;
    std::thread asking([&] { asked = m_handler->GetQueryInvoiceStatus(u"TX7"_s, error, info); });
    // Until this workstation's write waits for the other's rows.
    std::unique_ptr<Connection> watcher = openSecondConnection();
    bool waiting = false;
    for (int i = 0; i < 200 && !waiting; ++i) {
        TransactionScope look(*watcher); // a fresh look at the monitoring tables each time
        waiting = watcher
                      ->scalar(u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                               "MON$SQL_TEXT STARTING WITH 'UPDATE INVOICESOFQUILMOTRANSACTION'"_s)
                      .toInt() > 0;
        look.rollback();
        if (!waiting)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    storing->commit();
    asking.join();

    EXPECT_TRUE(waiting);
    EXPECT_TRUE(asked) << error.toStdString();
    EXPECT_EQ(column(1, u"QUILMOSTATUS"_s).toInt(), 3);
    EXPECT_EQ(column(2, u"QUILMOSTATUS"_s).toInt(), 3);
    EXPECT_EQ(m_handler->GetOpenTransactions().size(), 0);
}

TEST_F(QuilmoSubmissionTest, TwoWorkstationsAtStartUpReportEveryInvoiceOnce)
{
    if (!FirebirdServer::unavailableReason().isEmpty())
        GTEST_SKIP() << FirebirdServer::unavailableReason().toStdString();
    constexpr int Invoices = 50;
    for (int id = 1; id <= Invoices; ++id)
        closedInvoice(id, {{u"QUILMOINNERSTATUS"_s, 1}});
    db().close();
    FirebirdServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const ConnectionParams params = server.serveInstallationCopy(this->params(), u"reporting"_s);

    m_authority->useNewTransactionIdEachTime();
    m_authority->failNext(u"tokenExchange"_s, QuilmoTestAuthority::Fault::GeneralException);
    std::atomic<int> ready{0};
    std::vector<std::thread> workstations;
    for (int w = 0; w < 2; ++w) {
        workstations.emplace_back([&, w] {
            try {
                Connection connection;
                connection.open(params);
                RecordingHandlerGUI gui;
                gui.auth = m_gui.auth;
                std::unique_ptr<ConnectionHandlerData> data;
                auto handler = makeHandler(connection, gui, data);
                RecordingReportingUI ui;
                QuilmoReporting reporting(*handler, ui);
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                reporting.StartupRun();
            } catch (const std::exception &e) {
                ADD_FAILURE() << "workstation " << w << ": " << e.what();
            }
        });
    }
    for (std::thread &t : workstations)
        t.join();

    EXPECT_EQ(operations(u"tokenExchange"_s), 2);
    EXPECT_EQ(m_authority->submissionsPerInvoice(), eachOnce(1, Invoices));
    for (const auto &received : m_authority->received())
        EXPECT_TRUE(received.problems.isEmpty()) << received.operation.toStdString() << ": "
                                                 << received.problems.join(u"; "_s).toStdString();
    Connection check;
    check.open(params);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE QUILMOINNERSTATUS = 2"_s).toInt(),
              0);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE QUILMOINNERSTATUS = 3"_s).toInt(),
              Invoices);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(DISTINCT INVOICEID) FROM INVOICESOFQUILMOTRANSACTION"_s)
                  .toInt(),
              Invoices);
    EXPECT_EQ(check.scalar(u"SELECT COUNT(*) FROM INVOICESOFQUILMOTRANSACTION"_s).toInt(),
              Invoices);
}
