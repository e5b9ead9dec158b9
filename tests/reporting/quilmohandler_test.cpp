// The reporting handler and the reporting runs on the database of a new installation against the
// stand-in authority on 127.0.0.1: closed invoices written as the close writes them, reported to
// DONE; the authority down, refusing or answering garbage; a run killed between submission and
// answer; two workstations reporting at once; batches, status answers and the error log.

#include "tests/reporting/quilmoclosegatefixture.h"
#include "tests/reporting/quilmohandlerfixture.h"

#include <QHash>

using namespace Qt::StringLiterals;

// One invoice goes through the whole exchange: the close submits it and stores the transaction, a
// later status query brings DONE, and the start-up run then has nothing to send.
TEST_F(QuilmoHandlerTest, ClosedInvoiceIsReportedAndReachesDone)
{
    closedInvoice(1);
    QuilmoReporting reporting(*m_handler, m_ui);
    m_authority->setTransactionId(u"TX'1-\"A"_s); // quotes reach the database as a value
    reporting.QUILMO_CloseNewInvoice(1);
    // Checked before the statuses, so a request the authority objected to is named by its
    // operation and not noticed merely through a wrong status further down.
    for (const auto &r : m_authority->received())
        EXPECT_TRUE(r.problems.isEmpty()) << r.operation.toStdString() << ": "
                                          << r.problems.join(u"; "_s).toStdString();
    // Inner status 3 stands for sent. The authority's verdict goes to a different column,
    // QUILMOSTATUS, which is checked after the status query.
    EXPECT_EQ(column(1, u"QUILMOINNERSTATUS"_s).toInt(), 3);
    EXPECT_EQ(m_handler->GetTransactionID(1), u"TX'1-\"A"_s);
    EXPECT_EQ(m_handler->GetInvoiceIndexFromTransaction(1), 1);
    EXPECT_EQ(m_handler->GetMustSendInvoicesCount(), 0);
    // Fatal on failure, because first() on the next line needs an element.
    ASSERT_EQ(m_authority->received().last().invoiceData.size(), 1);
    EXPECT_TRUE(m_authority->received().last().invoiceData.first().contains("A000001/2026"));

    // The answer is set after the close, so the DONE checked below comes through this status
    // query.
    m_authority->setProcessingResults(results({{1, "DONE"}}));
    EXPECT_TRUE(reporting.QUILMO_DisplayQuilmoStatus(1));
    EXPECT_EQ(column(1, u"QUILMOSTATUS"_s).toInt(), 3);
    EXPECT_EQ(m_handler->GetGUIStatus(1), 6);
    EXPECT_EQ(m_ui.shown.last(),
              u"status: A000001/2026:\rSikeresen lejelentve a NAV felé |  | 6 | 0"_s);
    EXPECT_EQ(m_handler->GetAllPendingInvoicesCount(), 0);
    EXPECT_TRUE(reporting.StartupRun()); // nothing left to do
    // Neither the status query nor the start-up run submitted the invoice again.
    EXPECT_EQ(operations(u"manageInvoice"_s), 1);
}

// Follows one invoice through three program starts: the close fails at the token and leaves it at
// inner status 2, a second run fails the same way and leaves it there, and a third finds the
// authority up and reports it.
TEST_F(QuilmoHandlerTest, AuthorityDownAtTheCloseThenUpReportsAtStartUp)
{
    closedInvoice(1);
    const QString host = m_authority->host();
    m_authority.reset(); // nobody listens
    QuilmoReporting reporting(*m_handler, m_ui);
    reporting.QUILMO_CloseNewInvoice(1);
    EXPECT_EQ(column(1, u"QUILMOINNERSTATUS"_s).toInt(), 2);
    // Null and not 0: no verdict of the authority has been written. Inner status 2 alone says that
    // the attempt failed.
    EXPECT_TRUE(column(1, u"QUILMOSTATUS"_s).isNull());
    // The failure came at the token, before anything was submitted, so there is no transaction to
    // store.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM QUILMOTRANSACTIONS"_s), 0);
    EXPECT_EQ(db().scalar(u"SELECT RELATEDINVOICES FROM QUILMOERRORS"_s).toString(),
              u"A000001/2026"_s);
    EXPECT_TRUE(db().scalar(u"SELECT ERRORTEXT FROM QUILMOERRORS"_s)
                    .toString()
                    .startsWith(u"Hiba történt a számla lezárásakor a NAV lejelentés folyamán "
                                "(GetToken) ... "_s));
    ASSERT_FALSE(m_ui.shown.isEmpty());
    EXPECT_TRUE(m_ui.shown.last().contains(u"Hibára futott kérés: GetToken"_s));
    EXPECT_EQ(m_gui.systemLog.size(), 1);

    // Down again at the next start: still waiting, the user is told.
    RecordingReportingUI startUI;
    // A new reporting object with its own recorder plays the next program start. The handler is
    // kept, so what carries over is its state and the database rows.
    QuilmoReporting again(*m_handler, startUI);
    EXPECT_FALSE(again.StartupRun());
    EXPECT_EQ(column(1, u"QUILMOINNERSTATUS"_s).toInt(), 2);
    EXPECT_TRUE(startUI.shown.last().startsWith(u"info: Nem mindegyik számla"_s));

    // This also points m_handler at the new authority's host. It has to come before the results
    // are set, since they belong to the new object.
    startAuthority();
    m_authority->setProcessingResults(results({{1, "DONE"}}));
    RecordingReportingUI upUI;
    QuilmoReporting up(*m_handler, upUI);
    EXPECT_TRUE(up.StartupRun());
    EXPECT_EQ(column(1, u"QUILMOSTATUS"_s).toInt(), 3);
    EXPECT_EQ(m_handler->GetGUIStatus(1), 6);
    EXPECT_EQ(operations(u"queryInvoiceData"_s), 1); // asked first whether it arrived
    // The count covers the new authority alone, which got one query and then one submission. After
    // a failed attempt the program can't know whether the invoice arrived, hence the query first.
    EXPECT_EQ(operations(u"manageInvoice"_s), 1);
    Q_UNUSED(host);
}

// Without the user's credentials no request leaves the program: not for a token, not at
// start-up, not before exit; the invoice keeps waiting, and leaving the program asks first.
TEST_F(QuilmoHandlerTest, WithoutCredentialsNothingIsSent)
{
    closedInvoice(1, {{u"QUILMOINNERSTATUS"_s, 1}});
    // The login is filled in, while the password hash, both keys and the tax number stay empty.
    m_handler->SetAuthData(TQuilmoAuthData{u"techuser01"_s, {}, {}, {}, {}});
    QString error;
    EXPECT_FALSE(m_handler->GetNewToken(error));
    EXPECT_FALSE(error.isEmpty());
    QuilmoReporting reporting(*m_handler, m_ui);
    EXPECT_FALSE(reporting.StartupRun());
    // Drops what the start-up run showed, because the comparison below covers the whole list.
    m_ui.shown.clear();
    m_ui.answer = false; // stays
    EXPECT_FALSE(reporting.ExitRun());
    EXPECT_EQ(m_ui.shown,
              QStringList{u"confirm: Nem mindegyik számla lejelentése, lekérdezése volt sikeres, "
                          "vagy legalább egy beavatkozást igénylő státuszba került. Javasoljuk "
                          "ez(ek) mihamarabbi ellenőrzését! Biztosan kilép a programból?"_s});
    m_ui.answer = true; // leaves
    EXPECT_TRUE(reporting.ExitRun());
    EXPECT_TRUE(m_authority->received().isEmpty());
    // The status is still 1. A request that was tried and failed would have moved it to 2 and left
    // an error record.
    EXPECT_EQ(column(1, u"QUILMOINNERSTATUS"_s).toInt(), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM QUILMOERRORS"_s), 0);
}

// Each fault in the table strikes while a newly closed invoice is being reported. Whatever form
// the bad answer takes, the invoice must end at inner status 2 with no transaction and with one
// more error record.
TEST_F(QuilmoHandlerTest, RefusedOrUnreadableAnswersLeaveTheInvoiceWaiting)
{
    struct Case
    {
        QuilmoTestAuthority::Fault fault;
        const char *name;
    };
    const Case cases[] = {
        {QuilmoTestAuthority::Fault::GeneralError, "general error"},
        {QuilmoTestAuthority::Fault::GeneralException, "exception"},
        {QuilmoTestAuthority::Fault::BadGateway, "bad gateway"},
        {QuilmoTestAuthority::Fault::Garbage, "garbage"},
        {QuilmoTestAuthority::Fault::Truncated, "truncated"},
        {QuilmoTestAuthority::Fault::Silence, "too slow"}, // the token request gives up
    };
    // The id doubles as a case counter: the first case closes invoice 1, the sixth invoice 6.
    int id = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        closedInvoice(id);
        m_authority->setFault(c.fault);
        QuilmoReporting reporting(*m_handler, m_ui);
        reporting.QUILMO_CloseNewInvoice(id);
        EXPECT_EQ(column(id, u"QUILMOINNERSTATUS"_s).toInt(), 2);
        EXPECT_TRUE(m_handler->GetTransactionID(id).isEmpty());
        // One record for each case so far: 1 after the first, 6 after the sixth. A close that also
        // retried the earlier invoices would break this count.
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM QUILMOERRORS"_s), id);
        ++id;
    }
    // A submission the authority refuses after a good token: waiting again. (A new authority:
    // the silent one is still holding its connection.)
    startAuthority();
    // The loop has left id at 7.
    closedInvoice(id);
    // The fault is tied to one operation, so the token request before it succeeds and the
    // submission itself is what gets refused.
    m_authority->failNext(u"manageInvoice"_s, QuilmoTestAuthority::Fault::GeneralError);
    QuilmoReporting reporting(*m_handler, m_ui);
    reporting.QUILMO_CloseNewInvoice(id);
    EXPECT_EQ(column(id, u"QUILMOINNERSTATUS"_s).toInt(), 2);
    // A refused submission gives up its request id. The accepted one below keeps its id, which is
    // how the two outcomes differ in the row.
    EXPECT_TRUE(column(id, u"QUILMOREQUESTID"_s).isNull());
    EXPECT_TRUE(m_ui.shown.last().contains(u"Hibára futott kérés: ManageInvoices"_s));

    // An accepted submission whose transaction id cannot be stored (longer than its column):
    // the authority holds the invoice, so it stays sent under its request, awaiting an answer
    // it can use, and is not sent again.
    ++id;
    closedInvoice(id);
    m_authority->setTransactionId(QString(31, u'T'));
    reporting.QUILMO_CloseNewInvoice(id);
    EXPECT_EQ(column(id, u"QUILMOINNERSTATUS"_s).toInt(), 3);
    EXPECT_EQ(column(id, u"QUILMOREQUESTID"_s).toString().size(), 30);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM QUILMOTRANSACTIONS"_s), 0);
    EXPECT_TRUE(m_ui.shown.last().contains(u"Hibára futott kérés: ManageInvoices"_s));
    // Here id is 8, so seven invoices wait: six from the fault table and the refused one. Invoice
    // 8 counts as sent.
    EXPECT_EQ(m_handler->GetMustSendInvoicesCount(), id - 1); // every invoice before it
}

// The authority already holds an invoice for which the database has no transaction. The run must
// learn the transaction from a query by invoice number and store it, for a row left at inner
// status 1 and for one left at 3.
TEST_F(QuilmoHandlerTest, SubmissionWhoseAnswerWasLostIsRepairedNotSentTwice)
{
    // Killed between the submission and its answer: the close had stored the invoice as
    // waiting; the authority holds it under its transaction.
    closedInvoice(7);
    // closedInvoice leaves the inner status null, so this call does write the 1.
    m_handler->SetInnerStatusIfNull(7, 1);
    // The quote in the transaction id shows that the value reaches the database unchanged, also
    // when it comes from a query and not from a submission.
    m_authority->setInvoiceDataResult(
        u"A000007/2026"_s,
        "<invoiceDataResult><auditData><insdate>2026-12-13T09:05:06.789Z</insdate>"
        "<transactionId>LOST'TX</transactionId><index>1</index>"
        "<originalRequestVersion>3.0</originalRequestVersion></auditData></invoiceDataResult>");
    m_authority->setProcessingResults(results({{1, "DONE"}}));
    QuilmoReporting reporting(*m_handler, m_ui);
    // One run does two steps: the query yields transaction LOST'TX with index 1, then the status
    // query for that transaction brings DONE, stored as 3.
    EXPECT_TRUE(reporting.StartupRun()) << m_gui.systemLog.join(u"\n"_s).toStdString();
    EXPECT_EQ(operations(u"manageInvoice"_s), 0);
    EXPECT_EQ(m_handler->GetTransactionID(7), u"LOST'TX"_s);
    EXPECT_EQ(column(7, u"QUILMOSTATUS"_s).toInt(), 3);

    // Interrupted: sent (inner 3) but the transaction never stored.
    closedInvoice(8, {{u"QUILMOINNERSTATUS"_s, 3}});
    // Now the authority's answer is about A000008/2026. The DONE result set earlier stays in force
    // and serves the status query of this second run.
    m_authority->setInvoiceDataResult(
        u"A000008/2026"_s,
        "<invoiceDataResult><auditData><insdate>2026-12-13T09:05:06.789Z</insdate>"
        "<transactionId>TX8</transactionId><index>1</index>"
        "<originalRequestVersion>3.0</originalRequestVersion></auditData></invoiceDataResult>");
    EXPECT_TRUE(reporting.StartupRun());
    EXPECT_EQ(m_handler->GetTransactionID(8), u"TX8"_s);
    EXPECT_EQ(column(8, u"QUILMOSTATUS"_s).toInt(), 3);
    // Still zero for both invoices together, so each was repaired without a submission.
    EXPECT_EQ(operations(u"manageInvoice"_s), 0);
}

// Two handlers on two connections share one database. The second run is started from inside the
// first one's claim, which fixes the moment of the clash and makes the test repeatable without
// threads.
TEST_F(QuilmoHandlerTest, TwoWorkstationsNeverSubmitOneInvoiceTwice)
{
    closedInvoice(1, {{u"QUILMOINNERSTATUS"_s, 1}});
    closedInvoice(2, {{u"QUILMOINNERSTATUS"_s, 1}});
    std::unique_ptr<Connection> second = openSecondConnection();
    RecordingHandlerGUI secondGUI;
    // The credentials must be in place before makeHandler, which has the handler take them up.
    secondGUI.auth = m_gui.auth;
    std::unique_ptr<ConnectionHandlerData> secondData;
    // secondData is declared before the handler, so it is destroyed after the handler that points
    // to it.
    auto secondHandler = makeHandler(*second, secondGUI, secondData);
    RecordingReportingUI secondUI;
    QuilmoReporting secondReporting(*secondHandler, secondUI);

    // The other workstation starts its run while this one is in the middle of its claim (the
    // first invoice claimed, the second not yet): it takes what is still free.
    bool otherRan = false;
    bool otherResult = false;
    // The callback holds references to locals of this test, while m_gui lives on until the fixture
    // is destroyed. That is one reason to clear it before the end.
    m_gui.onProgress = [&] {
        // Progress can be signalled at other times too, so the open transaction picks out the
        // claim. otherRan keeps later signals from starting the second run again.
        if (!otherRan && db().inTransaction()) {
            otherRan = true;
            TQuilmoOperationInfo info;
            // This runs nested inside the first run, whose transaction stays open meanwhile. If
            // the second claim waited for the row already taken, it would wait for a transaction
            // that cannot go on until it returns.
            otherResult = secondReporting.QUILMO_UploadAllPendingInvoice(true, info);
        }
    };
    m_authority->useNewTransactionIdEachTime();
    QuilmoReporting reporting(*m_handler, m_ui);
    TQuilmoOperationInfo info;
    EXPECT_TRUE(reporting.QUILMO_UploadAllPendingInvoice(true, info));
    EXPECT_TRUE(otherRan);
    EXPECT_TRUE(otherResult);
    // Comparing the whole map also catches an invoice that was never submitted, or one that should
    // not be there, as well as a count of 2.
    const QHash<QString, int> once{{u"A000001/2026"_s, 1}, {u"A000002/2026"_s, 1}};
    EXPECT_EQ(m_authority->submissionsPerInvoice(), once);
    // One link row for each invoice: a double submission stored under two transactions would give
    // more than 2.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM INVOICESOFQUILMOTRANSACTION"_s), 2);
    EXPECT_EQ(column(1, u"QUILMOSTATUS"_s).toInt(), 3);
    EXPECT_EQ(column(2, u"QUILMOSTATUS"_s).toInt(), 3);
    // Afterwards the other workstation has nothing to send either.
    m_gui.onProgress = nullptr;
    EXPECT_TRUE(secondReporting.QUILMO_UploadAllPendingInvoice(true, info));
    EXPECT_EQ(m_authority->submissionsPerInvoice(), once);
}

// Fetches waiting invoices batch by batch, passing the last id of one batch as the start of the
// next. overflow says that the limit was reached, not that more rows exist.
TEST_F(QuilmoHandlerTest, BatchesTakeTheLimitAndSayWhenItWasHit)
{
    struct Case
    {
        int waiting;
        int limitSetting;
        QList<int> batches;
        QList<bool> overflows;
    };
    // In the first case ids 1000 to 1149 wait: the first batch ends at 1099 with overflow set, and
    // the second brings the remaining 50. In the second case 100 rows fill the limit exactly, so
    // overflow is set although the next batch is empty.
    const Case cases[] = {
        {150, 100, {100, 50}, {true, false}},
        {100, 100, {100, 0}, {true, false}},
        {30, 250, {30}, {false}}, // a setting above 100 counts as 100
        {30, 20, {20, 10}, {true, false}},
    };
    int base = 1000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.waiting);
        // Marks the rows of earlier cases as sent, so they don't turn up among the waiting ones of
        // this case.
        db().execute(u"UPDATE SZLAKIF SET QUILMOINNERSTATUS = 3"_s);
        waitingRows(base, c.waiting);
        // The step is larger than the biggest case, 150 rows, so the ids of two cases cannot meet.
        base += 1000;
        m_handler->SetInvoiceCountPerTransactions(c.limitSetting);
        int after = 0;
        for (qsizetype i = 0; i < c.batches.size(); ++i) {
            bool overflow = false;
            const TQuilmoInvoices batch =
                m_handler->GetQuilmoInvoicesByPending(overflow, true, after);
            EXPECT_EQ(batch.size(), c.batches.at(i));
            EXPECT_EQ(overflow, c.overflows.at(i));
            // An empty batch has no last element; the second case ends with one.
            if (!batch.isEmpty())
                after = batch.last().InvoiceIdentifier;
        }
    }
}

// The check has to go on after a full batch of 100. The one invoice known to the authority
// therefore sits at 120, where a run that stopped after the first batch would miss it.
TEST_F(QuilmoHandlerTest, CheckingWaitingInvoicesReachesPastTheFirstHundred)
{
    waitingRows(1, 150);
    // waitingRows leaves the number columns unset, but the authority is asked by invoice number.
    // This gives each row a number made from its id, so row 120 becomes A000120/2026.
    db().execute(u"UPDATE SZLAKIF SET ELOTAG = 'A', SORSZAM = ID, UTOTAG = 2026"_s);
    // Index 4 is unlike the 1 of a single submission, so the check below shows that the index is
    // taken from the answer.
    m_authority->setInvoiceDataResult(
        u"A000120/2026"_s,
        "<invoiceDataResult><auditData><insdate>2026-12-13T09:05:06.789Z</insdate>"
        "<transactionId>TX120</transactionId><index>4</index>"
        "<originalRequestVersion>3.0</originalRequestVersion></auditData></invoiceDataResult>");
    QuilmoReporting reporting(*m_handler, m_ui);
    EXPECT_TRUE(reporting.QUILMO_CheckAllPendingInvoice(true));
    EXPECT_EQ(operations(u"queryInvoiceData"_s), 150);
    EXPECT_EQ(m_handler->GetTransactionID(120), u"TX120"_s);
    EXPECT_EQ(m_handler->GetInvoiceIndexFromTransaction(120), 4);
    EXPECT_EQ(column(120, u"QUILMOINNERSTATUS"_s).toInt(), 3);
    // 150 rows less the one found at the authority. The others stay waiting, since an unknown
    // invoice still has to be sent.
    EXPECT_EQ(m_handler->GetMustSendInvoicesCount(), 149);
}

// Checks how results are matched to invoices by index, how warnings are turned into text, and what
// remains when an answer contains a status the handler doesn't know.
TEST_F(QuilmoHandlerTest, StatusAnswerWritesEachIndexAndNothingForAnUnknownOne)
{
    waitingRows(1, 3);
    // The place in the list becomes the index, counted from 1, so here invoice and index are the
    // same number.
    m_handler->CreateTransactionRecord(u"TX3"_s, {{1}, {2}, {3}}, QDateTime::currentDateTime());
    const QByteArray warning = "<businessValidationMessages><validationResultCode>WARN"
                               "</validationResultCode><validationErrorCode>INCORRECT_DATE"
                               "</validationErrorCode><message>late</message>"
                               "<pointer><tag>invoiceDeliveryDate</tag><value>2020-01-01</value>"
                               "<line>3</line></pointer></businessValidationMessages>";
    // The results helper attaches the warning to index 2 alone. Index 4 has no invoice in this
    // transaction, and its ABORTED must not reach any row.
    m_authority->setProcessingResults(
        results({{1, "DONE"}, {2, "DONE"}, {3, "DONE"}, {4, "ABORTED"}}, warning));
    QString error;
    TQuilmoOperationInfo info;
    ASSERT_TRUE(m_handler->GetQueryInvoiceStatus(u"TX3"_s, error, info)) << error.toStdString();
    EXPECT_TRUE(info.WarningInResponse);
    EXPECT_EQ(m_handler->GetGUIStatus(1), 6);
    // DONE with a warning shows as 8, where plain DONE shows as 6, and the inner status becomes 4.
    EXPECT_EQ(m_handler->GetGUIStatus(2), 8);
    EXPECT_EQ(column(2, u"QUILMOINNERSTATUS"_s).toInt(), 4);
    EXPECT_EQ(m_handler->GetGUIStatus(3), 6);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAKIF WHERE QUILMOSTATUS = 4"_s), 0);
    // With all three invoices at a final status, the transaction is no longer among those to ask
    // about.
    EXPECT_EQ(m_handler->GetOpenTransactions().size(), 0);
    QStringList details;
    // The list counts from 0 and the authority from 1, so at(1) is the result with index 2.
    m_handler->AddDetailedBusinessMessagesToStrings(m_handler->LastBusinessValidationMessages().at(1),
                                                    details);
    // The pointer's tag, value and line form one row separated by bars. The short form checked
    // below leaves out both the error code and the pointer.
    EXPECT_EQ(details, (QStringList{u"\r"_s, u"(1.) [Figyelmeztetés: INCORRECT_DATE] - late"_s,
                                    u"invoiceDeliveryDate|2020-01-01|3"_s}));
    EXPECT_EQ(m_handler->GetBusinessMessagesToString(
                  m_handler->LastBusinessValidationMessages().at(1)),
              u"\r[Figyelmeztetés] - late\r"_s);

    // A status outside the list fails the query and keeps what was written before it.
    waitingRows(11, 2);
    m_handler->CreateTransactionRecord(u"TX11"_s, {{11}, {12}}, QDateTime::currentDateTime());
    m_authority->setProcessingResults(results({{1, "PROCESSING"}, {2, "FINISHED"}}));
    EXPECT_FALSE(m_handler->GetQueryInvoiceStatus(u"TX11"_s, error, info));
    EXPECT_TRUE(error.contains(u"FINISHED"_s)) << error.toStdString();
    // PROCESSING was stored as 2 for invoice 11 before FINISHED stopped the loop at invoice 12.
    EXPECT_EQ(column(11, u"QUILMOSTATUS"_s).toInt(), 2);
    EXPECT_TRUE(column(12, u"QUILMOSTATUS"_s).isNull());

    // Several transactions: each failing one's id leads its error, one per line.
    const QString single = error;
    // The authority still gives the same results whichever transaction is asked, so TX3 fails at
    // its index 2 with the same text and single fits both lines.
    EXPECT_FALSE(m_handler->GetQueryInvoiceStatusByTransactions({{u"TX3"_s}, {u"TX11"_s}}, error,
                                                                info));
    EXPECT_EQ(error, u"[TX3] "_s + single + u"\r[TX11] "_s + single);
}

TEST_F(QuilmoHandlerTest, RejectedCancellationIsMarkedSolvedWithTheInvoiceItCancels)
{
    bare(1, {{u"QUILMOINNERSTATUS"_s, 3}, {u"QUILMOSTATUS"_s, 3}});
    // Invoice 2 is the cancellation: its type is 1 and its REFERENCEID leads to invoice 1, which
    // had been reported with DONE.
    bare(2, {{u"SZAMLATIP"_s, 1},
                          {u"REFERENCEID"_s, 1},
                          {u"QUILMOINNERSTATUS"_s, 3}});
    m_handler->CreateTransactionRecord(u"TXS"_s, {{2}}, QDateTime::currentDateTime());
    m_authority->setProcessingResults(results({{1, "ABORTED"}}));
    QString error;
    TQuilmoOperationInfo info;
    ASSERT_TRUE(m_handler->GetQueryInvoiceStatus(u"TXS"_s, error, info));
    // The query itself succeeds; the rejection is passed on through this flag.
    EXPECT_TRUE(info.WarningInResponse);
    EXPECT_TRUE(m_handler->GetSolvedByUser(2));
    // Invoice 1 was not part of TXS. The mark reached it through the reference of invoice 2.
    EXPECT_TRUE(m_handler->GetSolvedByUser(1));
}

TEST_F(QuilmoHandlerTest, ErrorRecordsFitTheirColumnAndNameTheInvoices)
{
    bare(1, {{u"ELOTAG"_s, u"A"_s}, {u"SORSZAM"_s, 1}, {u"UTOTAG"_s, 2021}});
    bare(2, {{u"ELOTAG"_s, u"A"_s}, {u"SORSZAM"_s, 2}, {u"UTOTAG"_s, 2021}});
    // Quotes near the cut used to overflow the column once escaped.
    const QString text = QString(250, u'x') + u"''''''''''"_s;
    // The text has 260 characters, 250 letters and ten quotes. The record keeps 256 of them, so
    // six quotes survive, and each counts as one character.
    m_handler->AddQuilmoErrorRecord({{1}, {2}}, text);
    EXPECT_EQ(db().scalar(u"SELECT RELATEDINVOICES FROM QUILMOERRORS"_s).toString(),
              u"A000001/2021, A000002/2021"_s);
    EXPECT_EQ(db().scalar(u"SELECT ERRORTEXT FROM QUILMOERRORS"_s).toString(), text.left(256));
    ASSERT_EQ(m_gui.systemLog.size(), 1);
    // The system log has no such limit: it gets all 260 characters, with the invoice numbers after
    // them.
    EXPECT_EQ(m_gui.systemLog.first(), text + u"\r( A000001/2021, A000002/2021 )"_s);
    EXPECT_EQ(m_handler->GetInvoiceNumberByID(99), u"<UNKNOWN>"_s);
}

// Two invoices share a transaction, and one of them is moved to another id while its neighbour
// stays where it was.
TEST_F(QuilmoHandlerTest, NewTransactionIdMovesOnlyThatInvoice)
{
    waitingRows(1, 2);
    m_handler->CreateTransactionRecord(u"OLD"_s, {{1}, {2}}, QDateTime::currentDateTime());
    m_handler->ModifyTransactionID(u"NEW"_s, 2);
    EXPECT_EQ(m_handler->GetTransactionID(1), u"OLD"_s);
    EXPECT_EQ(m_handler->GetTransactionID(2), u"NEW"_s);
    // The index stays 2 although the invoice is alone under NEW, since it is its place in the
    // submission.
    EXPECT_EQ(m_handler->GetInvoiceIndexFromTransaction(2), 2);
    // The link was moved and not copied: a second row would leave it open which transaction holds
    // the invoice.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM INVOICESOFQUILMOTRANSACTION WHERE INVOICEID = 2"_s), 1);
}

TEST_F(QuilmoHandlerTest, LastOperationLimitAndDecisions)
{
    closedInvoice(1);
    QString id;
    QString error;
    ASSERT_TRUE(m_handler->GetNewToken(error)) << error.toStdString();
    ASSERT_TRUE(m_handler->ManageInvoices(m_handler->GetQuilmoInvoicesByID(1), id, error));
    const QDateTime done = m_handler->LastOperation();
    // The limit is 600 seconds and counts as passed when it is reached exactly: 599 is still
    // inside, 600 is not.
    EXPECT_FALSE(m_handler->LastOperationOlderThanLimit(done.addSecs(599)));
    EXPECT_TRUE(m_handler->LastOperationOlderThanLimit(done.addSecs(600)));
    EXPECT_TRUE(m_handler->CheckAuthDataExists());
    // The second value, the password hash, is a single blank, which counts as missing.
    m_handler->SetAuthData(TQuilmoAuthData{u"u"_s, u" "_s, u"s"_s, u"e"_s, {}});
    EXPECT_FALSE(m_handler->CheckAuthDataExists());
    // The tax number handed over was empty, yet the one in use is still the logged-in user's.
    EXPECT_EQ(m_handler->AuthData().TaxNumber, u"12345676"_s);
    // Submitting straight through the handler left the inner status null, otherwise
    // SetInnerStatusIfNull could not write its 1 below.
    EXPECT_FALSE(m_handler->IsAffectedByQuilmo(1));
    m_handler->SetInnerStatusIfNull(1, 1);
    m_handler->SetInnerStatusIfNull(1, 2); // only a missing status is set
    EXPECT_EQ(column(1, u"QUILMOINNERSTATUS"_s).toInt(), 1);
    EXPECT_TRUE(m_handler->IsAffectedByQuilmo(1));
}

// Each case spoils one thing in a good draft, and the first thing shown tells which check caught
// it. The cases run in list order and share the database, so a change to the units in one lasts
// until another undoes it.
TEST_F(QuilmoCloseGateTest, StopsInTheCloseOrderAndLetsAGoodDraftThrough)
{
    // Links all units at the start, so the unit check stays quiet until a case unlinks one.
    db().execute(u"UPDATE ME SET NAVQUID = 1"_s);
    QuilmoReporting reporting(*m_handler, m_ui);
    struct Case
    {
        const char *name;
        std::function<QuilmoCloseDraft()> make;
        bool passes;
        QString firstShown;
        // The recorder agrees to the confirmations, so the gate goes on to open a page: 2 for the
        // unit, 0 for the pay mode, -1 for the customer selection.
        QList<int> opened;
    };
    const QList<Case> cases{
        {"no public place category", [&] { return draft({{u"PROVIDER_ADDRESSTYPE"_s, u" "_s}}); },
         false, u"msg: A szállító címénél nincs megadva"_s, {}},
        {"line without unit", [&] { return draft({}, 0, 0); }, false,
         u"msg: Egy, vagy több használt mennyiségi egység nem azonosítható"_s, {}},
        {"unit not linked",
         [&] {
             auto d = draft();
             db().execute(u"UPDATE ME SET NAVQUID = NULL WHERE ID = ?"_s, {m_piece});
             return d;
         },
         false, u"confirm: NAV Online számla figyelmeztetés!\rEgy, vagy több"_s, {2}},
        {"pay mode not linked",
         [&] {
             // Restores the link removed by the case before, or the unit check would stop this
             // draft ahead of the pay mode.
             db().execute(u"UPDATE ME SET NAVQUID = 1"_s);
             auto d = draft();
             d.PayModeID = 0;
             return d;
         },
         false, u"confirm: NAV Online számla figyelmeztetés!\rA használt fizetési mód"_s, {0}},
        {"customer type missing",
         [&] {
             auto d = draft();
             d.CustomerTaxPayerType = -1;
             return d;
         },
         false, u"msg: A számla lejelentés-köteles, de nincs megadva a vevő"_s, {-1}},
        {"reverse charge for a private person",
         [&] {
             // -100 is not 0, so draft stores it as the line's VAT key instead of the 27 % one.
             // Together with taxpayer type 0 it forms the forbidden pair.
             auto d = draft({}, -100);
             d.CustomerTaxPayerType = 0;
             return d;
         },
         false, u"msg: A számlán belföldi fordított adózás"_s, {}},
        {"no currency code",
         [&] {
             auto d = draft();
             d.CurrencyCode = u" "_s;
             return d;
         },
         false, u"msg: A számla lejelentés-köteles, de nincs megadva a használt pénznem"_s, {}},
        {"negative total warns only",
         [&] {
             auto d = draft();
             d.GrossTotalText = u"-2 540 Ft"_s;
             return d;
         },
         true, u"msg: Negatív végösszeg!"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingGateUI ui;
        QuilmoCloseGate gate(db(), *m_handler, reporting, ui);
        // The draft is made here and not while the list is built, because each call of draft
        // empties the temporary tables. The rows in them must be those of the current case.
        const QuilmoCloseDraft d = c.make();
        // The schema files are not in this folder: a draft that passes every check ends there.
        const bool passed = gate.Run(d, false);
        // Fatal on failure, since first() and last() below need an element.
        ASSERT_FALSE(ui.shown.isEmpty());
        EXPECT_TRUE(ui.shown.first().startsWith(c.firstShown)) << ui.shown.first().toStdString();
        EXPECT_EQ(ui.opened, c.opened);
        if (c.passes)
            EXPECT_TRUE(ui.shown.last().startsWith(u"errorlist: NAV Online számla hiba!"_s));
        else
            EXPECT_FALSE(passed);
    }
    // Missing credentials stop before the document is built.
    m_handler->SetAuthData(TQuilmoAuthData{});
    RecordingGateUI ui;
    QuilmoCloseGate gate(db(), *m_handler, reporting, ui);
    EXPECT_FALSE(gate.Run(draft(), false));
    EXPECT_TRUE(ui.shown.isEmpty()); // the handler asked the page, which asks the user
}

// Calls single checks of the gate directly, then runs the whole gate to see how it treats the
// customer's tax number with the authority up and down.
TEST_F(QuilmoCloseGateTest, VatCodesRatesAndTaxNumbers)
{
    QuilmoReporting reporting(*m_handler, m_ui);
    RecordingGateUI ui;
    QuilmoCloseGate gate(db(), *m_handler, reporting, ui);
    // 9001 is an exemption by name with rate 0, which has to stop the close. 9002 is called 12%
    // but holds 1.2, which is merely doubtful.
    insert(u"TAX"_s, {{u"ID"_s, 9001}, {u"NAME"_s, u"mentes"_s}, {u"TAXVALUE"_s, 0}});
    insert(u"TAX"_s, {{u"ID"_s, 9002}, {u"NAME"_s, u"12%"_s}, {u"TAXVALUE"_s, 1.2}});
    bool stop = false;
    draft({}, 9001);
    // The return value says that something was found, stop says whether the close must end: true
    // and true here, true and false for the doubtful rate, false and false for 27 %.
    EXPECT_TRUE(gate.QUILMO_CheckVatCodesBeforeClose(500, 900, stop));
    EXPECT_TRUE(stop);
    EXPECT_TRUE(ui.shown.last().startsWith(u"error: Olyan adómentességi kódot"_s));
    draft({}, 9002);
    EXPECT_TRUE(gate.QUILMO_CheckVatCodesBeforeClose(500, 900, stop));
    // stop was still true from the call before, so the check sets it anew each time.
    EXPECT_FALSE(stop); // a doubtful rate only warns
    draft({}, m_vat27);
    EXPECT_FALSE(gate.QUILMO_CheckVatCodesBeforeClose(500, 900, stop));
    EXPECT_FALSE(stop);

    struct Rate
    {
        const char *code;
        double rate;
        bool inBand;
    };
    // For the euro, 250 and 500 lie on either side of the accepted 390, which tests both ends of
    // its band.
    for (const Rate &r : {Rate{"EUR", 390, true}, Rate{"EUR", 250, false}, Rate{"EUR", 500, false},
                          Rate{"RSD", 0.9, false}, Rate{"JPY", 2.5, true}, Rate{"usd", 360, true}})
        EXPECT_EQ(QuilmoCloseGate::CurrencyExchangeRateInBand(QString::fromLatin1(r.code), r.rate),
                  r.inBand)
            << r.code << " " << r.rate;
    EXPECT_TRUE(gate.QUILMO_CheckCustomerGroupmemberTaxNumber(u"17712345-5-41"_s));
    // Both numbers end in 5-41, so the first eight digits make the difference.
    EXPECT_FALSE(gate.QUILMO_CheckCustomerGroupmemberTaxNumber(u"12345678-5-41"_s));

    // The customer's tax number at the authority: unknown, then unreachable.
    RecordingReportingUI declining;
    declining.answer = false;
    QuilmoReporting asking(*m_handler, declining);
    // This gate shares ui with the first one, but its reporting side talks to the declining
    // window. Questions about the tax number therefore land in declining.shown.
    QuilmoCloseGate checking(db(), *m_handler, asking, ui);
    QuilmoCloseDraft d = draft();
    // The blanks around the number must not keep it from being looked up.
    d.CustomerTaxNumber = u" 87654321-2-13 "_s;
    EXPECT_FALSE(checking.Run(d, true));
    EXPECT_TRUE(declining.shown.last().contains(u"There is no taxpayer"_s));
    m_authority.reset();
    // An unreachable authority also ends in a question, and the answer no stops the close just as
    // it does for an unknown number.
    EXPECT_FALSE(checking.Run(d, true));
    EXPECT_TRUE(declining.shown.last().contains(u"a NAV szerver nem elérhető"_s));
    d.CustomerTaxPayerType = 2; // not asked for a foreign customer
    declining.shown.clear();
    // The result is left unchecked, because later checks decide it. What counts is that no
    // question came up although the authority is gone.
    checking.Run(d, true);
    EXPECT_TRUE(declining.shown.isEmpty());
}
