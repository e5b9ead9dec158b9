// A quotation's marks written at one workstation while another closes a modification of it. Two
// workstations through a Firebird server on 127.0.0.1: workstation 1 (an attachment of its own)
// closes the modification and is held at a step of its close, its row locked; meanwhile
// workstation 0, the real main window, presses the quotation list's "Fizetve" or sends the pro
// forma request from the receivables to the SMTP test server. Workstation 0 waits for the close;
// once it commits, the mark is stored on the modified quotation, nothing is said in the engine's
// words, and the modification keeps its lines and number.

#include "quotationpagetesting.h"

#include "documents/editor/documentclosetransaction.h"
#include "foundation/settings/tconfig.h"
#include "salesdocs/quotations/ui/tquotationcreditspanel.h"
#include "tests/documents/editor/modificationdraft.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/smtptestserver.h"
#include "tests/support/testcertificates.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

enum class Mark { Paid, ProformaRequest };

struct Row
{
    const char *name;
    Mark mark;
    // The step of the modification's close at which workstation 1 is held, its row locked.
    const char *heldAt;
};

void PrintTo(const Row &row, std::ostream *out)
{
    *out << row.name;
}

class QuotationMarksHeldTest : public QuotationPageTest, public ::testing::WithParamInterface<Row>
{
protected:
    void SetUp() override
    {
        QuotationPageTest::SetUp();
        if (HasFatalFailure())
            return;
        if (const QString reason = FirebirdServer::unavailableReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(m_server.start()) << m_server.error().toStdString();
        m_remote = serveToWorkstation(m_server);
        m_check.open(m_remote);
    }

    int value(const QString &sql, const QVariantList &params = {})
    {
        return m_check.scalar(sql, params).toInt();
    }

    // A quotation typed on the page and closed, of the customer with an e-mail address, due
    // yesterday: its id.
    int closedQuotation(LedgoraApplication &app, TQuotationFrame &page)
    {
        addProduct(app, u"Csavar M6"_s, 100, u"5990001"_s);
        click(page, u"BuNewQuotation"_s);
        DocumentPageTesting::typeParties(page);
        auto *barcode = control<QLineEdit>(page, u"EdBarcodeInput"_s);
        QTest::keyClicks(barcode, u"5990001"_s);
        QTest::keyClick(barcode, Qt::Key_Return);
        m_dialogs.confirmationAnswers = {crYes};
        click(page, u"BuCloseQuotation"_s);
        const int id = value(u"SELECT MAX(ID) FROM AJANLF"_s);
        m_check.execute(u"UPDATE CUSTOMER SET EMAIL='anna@szabo.hu', RELIABILITY=8"_s);
        m_check.execute(u"UPDATE AJANLF SET FIZHATIDO=?, VEVOAZO=(SELECT MIN(ID) FROM CUSTOMER "
                        "WHERE EMAIL='anna@szabo.hu') WHERE ID=?"_s,
                        {QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)), id});
        return id;
    }

    // Until another attachment than the held one and the watcher's waits on the quotation's row
    // (a statement that writes it or locks it, running): the monitoring tables looked at afresh
    // each time. False when none did within a minute.
    bool waitsOnTheQuotation(Connection &watcher, qint64 heldAttachment)
    {
        for (int look = 0; look < 1200; ++look) {
            TransactionScope fresh(watcher);
            const int waiting =
                watcher
                    .scalar(u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                            "MON$ATTACHMENT_ID NOT IN (CURRENT_CONNECTION, ?) AND "
                            "(MON$SQL_TEXT STARTING WITH 'UPDATE AJANLF' OR (MON$SQL_TEXT "
                            "CONTAINING 'AJANLF' AND MON$SQL_TEXT CONTAINING 'WITH LOCK'))"_s,
                            {heldAttachment})
                    .toInt();
            fresh.rollback();
            if (waiting > 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    FirebirdServer m_server;
    ConnectionParams m_remote;
    Connection m_check;
};

TEST_P(QuotationMarksHeldTest, TheMarkWaitsForTheModificationAndLandsOnTheQuotationItLeft)
{
    const Row row = GetParam();
    LedgoraApplication &app = startedAsAdministrator();
    TQuotationFrame &page = quotationPage(app);
    const int quotation = closedQuotation(app, page);
    ASSERT_GT(quotation, 0);
    const int serial = value(u"SELECT SORSZAM FROM AJANLF WHERE ID=?"_s, {quotation});

    QTemporaryDir certificates;
    TestCertificateAuthority authority;
    const QString caFile = certificates.filePath(u"ca.pem"_s);
    authority.writeCertificate(caFile);
    SmtpTestServer smtp(authority.issueServerCertificate(), SmtpTestServer::Options{});
    TConfig &config = *app.MainForm()->config();
    config.SetImperative_Email_SMTP(u"127.0.0.1"_s);
    config.SetImperative_Email_Port(smtp.port());
    config.SetImperative_Email_SMTP_TLS(true);
    config.SetImperative_Email_Sender_Name(u"Kovács Kft."_s);
    config.SetImperative_Email_Sender_Address(u"szamla@kovacs.hu"_s);

    // Workstation 0's row chosen in its list.
    TQuotationCreditsPanel &credits = page.Credits();
    if (row.mark == Mark::Paid) {
        page.CreateQuotationList();
        ASSERT_TRUE(app.DataForm()->AjanlatlistaQ.locate(u"ID"_s, quotation));
    } else {
        credits.mails().setCAFile(caFile);
        credits.CreateCreditList();
        ASSERT_TRUE(app.DataForm()->QuotationCreditListQ.locate(u"ID"_s, quotation));
    }

    // Workstation 1 closes its modification and is held at the step, its row locked.
    Connection other;
    other.open(m_remote);
    const qint64 otherAttachment =
        other.scalar(u"SELECT CURRENT_CONNECTION FROM RDB$DATABASE"_s).toLongLong();
    // Workstation 1's draft of the modification: five pieces on the line.
    const int draft = beginModification(other, quotationKind(), quotation, 5);
    std::promise<void> held;
    std::promise<void> released;
    std::shared_future<void> release = released.get_future().share();
    std::optional<DocumentCloseStored> stored;
    std::string closeFailure;
    std::thread modification([&] {
        DocumentCloseTransaction close(other, quotationKind());
        close.setStepObserver([&](const QString &step) {
            if (step == QString::fromLatin1(row.heldAt)) {
                held.set_value();
                release.wait();
            }
        });
        DocumentCloseSetup setup;
        setup.modifiedId = quotation;
        setup.userId = 1;
        setup.userName = u"user1"_s;
        setup.logCaption = u"Módosítás"_s;
        try {
            stored = close.close(draft, setup);
        } catch (const std::exception &e) {
            closeFailure = e.what();
        }
    });
    held.get_future().wait();
    // It is released once workstation 0 waits for its row.
    bool waited = false;
    std::thread watcher([&] {
        Connection watching;
        watching.open(m_remote);
        waited = waitsOnTheQuotation(watching, otherAttachment);
        released.set_value();
    });

    m_dialogs.shown.clear();
    // The command's question, and whether to wait on should it be asked: yes.
    m_dialogs.confirmationAnswers = {crYes};
    m_dialogs.fallback = crYes;
    if (row.mark == Mark::Paid)
        click(page, u"BuPay"_s);
    else
        DocumentPageTesting::control<QPushButton>(credits, u"BuSendProformaEmail"_s)->click();
    watcher.join();
    modification.join();

    EXPECT_TRUE(waited) << "workstation 0 never waited for the modification";
    ASSERT_TRUE(stored.has_value()) << closeFailure;
    EXPECT_EQ(stored->documentId, quotation);
    for (const ScriptedDialogs::Shown &shown : m_dialogs.shown)
        EXPECT_NE(shown.type, int(itError)) << shown.text.toStdString();
    // The mark is stored on the modified quotation.
    if (row.mark == Mark::Paid) {
        EXPECT_EQ(value(u"SELECT FIZETVE FROM AJANLF WHERE ID=?"_s, {quotation}), 1);
    } else {
        EXPECT_EQ(smtp.messages().size(), 1u);
        EXPECT_EQ(value(u"SELECT COUNT(*) FROM SENTPROFORMAS WHERE VOUCHERID=?"_s, {quotation}),
                  1);
        EXPECT_EQ(value(u"SELECT SENTIMPERATIVE FROM AJANLF WHERE ID=?"_s, {quotation}), 1);
        EXPECT_EQ(value(u"SELECT MIN(RELIABILITY) FROM CUSTOMER WHERE EMAIL='anna@szabo.hu'"_s),
                  4);
    }
    // The modification is stored whole: same id and number, counted, its five pieces.
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM AJANLF"_s), 1);
    EXPECT_EQ(value(u"SELECT SORSZAM FROM AJANLF WHERE ID=?"_s, {quotation}), serial);
    EXPECT_EQ(value(u"SELECT MODIFYCOUNT FROM AJANLF WHERE ID=?"_s, {quotation}), 1);
    EXPECT_EQ(value(u"SELECT SUM(MENNYISEG) FROM AJANLT WHERE SZAMLAAZO=?"_s, {quotation}), 5);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM AJANLF_TMP WHERE ID=?"_s, {draft}), 0);
}

INSTANTIATE_TEST_SUITE_P(
    PaidAndRequest, QuotationMarksHeldTest,
    ::testing::Values(Row{"PaidWhileTheModificationHoldsItsRow", Mark::Paid, "number"},
                      Row{"PaidWhileTheModificationIsAboutToCommit", Mark::Paid, "draft"},
                      Row{"RequestWhileTheModificationHoldsItsRow", Mark::ProformaRequest,
                          "number"},
                      Row{"RequestWhileTheModificationIsAboutToCommit", Mark::ProformaRequest,
                          "draft"}),
    [](const ::testing::TestParamInfo<Row> &info) { return std::string(info.param.name); });

} // namespace
