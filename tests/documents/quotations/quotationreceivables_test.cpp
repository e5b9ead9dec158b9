// The receivables of the quotation page in the real main window: what is listed (never a deleted
// quotation), what is still to pay across currencies, and the pro forma requests sent to the
// SMTP test server on 127.0.0.1, each recorded only once it went out.

#include "quotationpagetesting.h"

#include "salesdocs/quotations/quotationreceivables.h"
#include "salesdocs/quotations/ui/tquotationcreditspanel.h"
#include "data/lists/listmarks.h"
#include "tests/support/smtptestserver.h"
#include "tests/support/testcertificates.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

#include <QCheckBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The tests drive the credits panel of a started application and judge it by what is left behind:
// rows of SENTPROFORMAS, SENTIMPERATIVE on the quotations, RELIABILITY of the customer, and the
// messages the SMTP server holds. A mail test runs in a fixed order: threeQuotations() stores the
// data, server() writes the CA file and points the configuration at itself, credits() passes that
// file to the mailer and rebuilds the list, and markAll() comes last because a rebuilt list has no
// marks. A test that sends nothing leaves server() out.
class QuotationReceivablesTest : public QuotationPageTest
{
protected:
    // Three closed quotations of one customer with an e-mail address, due yesterday.
    QList<int> threeQuotations(LedgoraApplication &app, TQuotationFrame &page)
    {
        addProduct(app, u"Csavar M6"_s, 100, u"5990001"_s);
        QList<int> ids;
        for (int i = 0; i < 3; ++i)
            ids.append(closedQuotation(page));
        // There is no WHERE, so whatever quotations exist become due at midnight yesterday. The
        // first test relies on this when it reads 1 in ExpiredDay.
        db().execute(u"UPDATE AJANLF SET FIZHATIDO=?"_s,
                     {QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0))});
        // Each customer gets the address, so the MIN(ID) below finds one without knowing which
        // customers exist. Reliability 8 is the starting value from which the grouped test counts
        // down to 1.
        db().execute(u"UPDATE CUSTOMER SET EMAIL='anna@szabo.hu', RELIABILITY=8"_s);
        // One customer for all three.
        db().execute(u"UPDATE AJANLF SET VEVOAZO=(SELECT MIN(ID) FROM CUSTOMER WHERE "
                     "EMAIL='anna@szabo.hu')"_s);
        return ids;
    }
    // refuseMessage is the ordinal of the message to refuse: 1 refuses the first, 3 lets two
    // through, and the default 0 is for the tests that expect no refusal. The caller owns the
    // server and has to hold the pointer for as long as the panel sends.
    std::unique_ptr<SmtpTestServer> server(LedgoraApplication &app, int refuseMessage = 0)
    {
        // EXPECT, because an ASSERT of GoogleTest returns without a value and so cannot stand in a
        // function that returns one.
        EXPECT_TRUE(m_folder.isValid());
        m_caFile = m_folder.filePath(u"ca.pem"_s);
        m_authority.writeCertificate(m_caFile);
        SmtpTestServer::Options options;
        options.refuseMessage = refuseMessage;
        auto smtp = std::make_unique<SmtpTestServer>(m_authority.issueServerCertificate(), options);
        TConfig &config = *app.MainForm()->config();
        config.SetImperative_Email_SMTP(u"127.0.0.1"_s);
        // The port is asked of the running server, so the server has to be created before the
        // configuration is filled in.
        config.SetImperative_Email_Port(smtp->port());
        config.SetImperative_Email_SMTP_TLS(true);
        config.SetImperative_Email_Sender_Name(u"Kovács Kft."_s);
        config.SetImperative_Email_Sender_Address(u"szamla@kovacs.hu"_s);
        return smtp;
    }
    // Call it again after the data or the server changed: it reads the list anew and loses the
    // marks set before.
    TQuotationCreditsPanel &credits(TQuotationFrame &page)
    {
        TQuotationCreditsPanel &panel = page.Credits();
        panel.mails().setCAFile(m_caFile);
        panel.CreateCreditList();
        return panel;
    }
    int sentRows() { return scalar(u"SELECT COUNT(*) FROM SENTPROFORMAS"_s); }

    // QTemporaryDir deletes its folder when the fixture goes, so the CA file is there for the
    // whole test.
    QTemporaryDir m_folder;
    QString m_caFile;
    // One authority for the whole test: the grouped test starts two servers in turn, and both
    // certificates can be checked against the same CA file.
    TestCertificateAuthority m_authority;
};

// Each row but one is taken out for a reason of its own: ids[0] by its type, ids[1] as paid, the
// draft because it is not stored as a quotation. Only ids[2] may remain.
TEST_F(QuotationReceivablesTest, OnlyUnpaidStoredQuotationsAreListedNeverADeletedOne)
{
    LedgoraApplication &app = startedAsAdministrator();
    TQuotationFrame &page = quotationPage(app);
    const QList<int> ids = threeQuotations(app, page);
    db().execute(u"UPDATE AJANLF SET SZAMLATIP=3 WHERE ID=?"_s, {ids[0]});
    db().execute(u"UPDATE AJANLF SET FIZETVE=1 WHERE ID=?"_s, {ids[1]});
    typedDraft(page); // a draft of the user: never a receivable
    credits(page);
    DataSet &list = app.DataForm()->QuotationCreditListQ;
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), ids[2]);
    EXPECT_EQ(list.fieldByName(u"ExpiredDay"_s).asInteger(), 1);
    // Overdue only; not yet due lists none; the due date itself is not overdue.
    for (const auto &[expiry, rows] : {std::pair{1, 1}, std::pair{0, 0}}) {
        QuotationCreditFilter filter;
        filter.expiry = expiry;
        // This reopens the very data set that list refers to, so the count below is already that
        // of the new filter.
        openQuotationCreditList(*app.DataForm(), filter);
        EXPECT_EQ(list.recordCount(), rows) << expiry;
    }
    // Moves the one remaining receivable from yesterday to today, the boundary of the overdue
    // filter: the same filter that gave 1 row now has to give 0.
    db().execute(u"UPDATE AJANLF SET FIZHATIDO=?"_s,
                 {QDateTime(QDate::currentDate(), QTime(0, 0))});
    QuotationCreditFilter overdue;
    overdue.expiry = 1;
    openQuotationCreditList(*app.DataForm(), overdue);
    EXPECT_EQ(list.recordCount(), 0);
}

// CVALUE says how much of the currency one forint is worth, so a payment is divided by it: 0.1 /
// 0.0025 = 40. Multiplying instead would take off 0.00025 and leave almost 100.
TEST_F(QuotationReceivablesTest, TheDebitConvertsEachPaymentIntoTheQuotationsCurrency)
{
    LedgoraApplication &app = startedAsAdministrator();
    TQuotationFrame &page = quotationPage(app);
    const int quotation = threeQuotations(app, page).first();
    const int euro = app.DataForm()->GetNewID();
    // One forint is worth 1/400 euro: a euro is 400 forints.
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE) VALUES (?, 'Euró', 'EUR', "
                 "0.0025)"_s,
                 {euro});
    // The currency is read from the quotation itself, so the first instalment needs no conversion
    // and only the euro one tests it.
    const int forint = scalar(u"SELECT VALUTAID FROM AJANLF WHERE ID=?"_s, {quotation});
    app.DataForm()->AddNewQuotationInstalmentRecord(quotation, forint, u"Előleg"_s, 27);
    app.DataForm()->AddNewQuotationInstalmentRecord(quotation, euro, u"Előleg"_s, 0.1);
    // 127 gross less 27 forints less 0.1 euro (40 forints).
    EXPECT_DOUBLE_EQ(quotationDebit(db(), quotation, 127), 60);
}

// 10,40 at 27 % and 1,40 at 5 % in whole forints: a pro forma's VAT table makes 10 + 3 and 1 + 0,
// 14 Ft as it prints it, where the sum of all lines makes 14,678, 15 Ft, as a quotation has it.
TEST_F(QuotationReceivablesTest, AProFormaIsOwedItsVatTablesTotalAQuotationTheSumOfItsLines)
{
    LedgoraApplication &app = startedAsAdministrator();
    TQuotationFrame &page = quotationPage(app);
    // Set on all books, so it does not matter which one the page takes for the new quotations.
    db().execute(u"UPDATE QUOTATIONBOOKS SET ROUNDINGMETHODID=(SELECT ID FROM ROUNDINGMETHOD "
                 "WHERE NAME='Forintos')"_s);
    const int quotation = threeQuotations(app, page).first();
    // FIRST 1 keeps the result to a single row even if several VAT keys share the rate.
    const auto vatKey = [&](int rate) {
        return scalar(u"SELECT FIRST 1 ID FROM TAX WHERE TAXVALUE=?"_s, {rate});
    };
    // The stored line becomes 10.4 with 2.808 VAT, and the one inserted next is 1.4 with 0.07 VAT.
    // Together they make the 14.678 that the two ways of rounding treat differently.
    db().execute(u"UPDATE AJANLT SET MENNYISEG=1, EGYSEGAR=10.4, AFA=27, AFAAZO=? WHERE "
                 "SZAMLAAZO=?"_s,
                 {vatKey(27), quotation});
    db().execute(u"INSERT INTO AJANLT (ID, SZAMLAAZO, CIKKNEV, ME, MENNYISEG, EGYSEGAR, AFA, "
                 "AFAAZO) VALUES (gen_id(IDGEN,1), ?, 'Munkadíj', 'db', 1, 1.4, 5, ?)"_s,
                 {quotation, vatKey(5)});
    const int forint = scalar(u"SELECT VALUTAID FROM AJANLF WHERE ID=?"_s, {quotation});
    // The same 4 forints are owed less in both cases: 14 - 4 = 10 for the pro forma, 15 - 4 = 11
    // for the quotation.
    app.DataForm()->AddNewQuotationInstalmentRecord(quotation, forint, u"Előleg"_s, 4);
    DataSet &list = app.DataForm()->QuotationCreditListQ;
    struct Case
    {
        bool proForma;
        QString gross, debit;
    };
    for (const Case &c : {Case{true, u"14"_s, u"10"_s}, Case{false, u"15"_s, u"11"_s}}) {
        SCOPED_TRACE(c.proForma);
        auto *proForma = control<QCheckBox>(page, u"ChbProForma1"_s);
        // A click toggles the box, so clicking without looking at its state would switch the
        // wanted mode off when it is already on.
        if (proForma->isChecked() != c.proForma)
            proForma->click();
        ASSERT_EQ(app.MainForm()->config()->GetProForma_Quotation(), c.proForma);
        credits(page);
        // currentProformaRequest() works from the current row of the list, which holds three
        // quotations here. Without this step the request could be that of another one.
        ASSERT_TRUE(list.locate(u"ID"_s, quotation));
        EXPECT_EQ(list.fieldByName(u"SUMBRUTTO"_s).displayText().trimmed(), c.gross);
        const TProformaData request =
            currentProformaRequest(*app.DataForm(), *app.MainForm(), c.proForma);
        EXPECT_EQ(request.TotalPrice.trimmed(), c.gross);
        EXPECT_EQ(request.Debit.trimmed(), c.debit);
    }
}

TEST_F(QuotationReceivablesTest, AGroupedRequestIsRecordedOnlyOnceItWentOut)
{
    LedgoraApplication &app = startedAsAdministrator();
    TQuotationFrame &page = quotationPage(app);
    const QList<int> ids = threeQuotations(app, page);
    {
        // The server refuses the message: nothing is recorded as sent.
        auto refusing = server(app, 1);
        TQuotationCreditsPanel &panel = credits(page);
        markAll(app.DataForm()->QuotationCreditListQ);
        // The answer has to be ready before the call, because the confirmation is asked inside
        // sendGrouped().
        m_dialogs.confirmationAnswers = {crYes};
        EXPECT_FALSE(panel.mails().sendGrouped().rebuild);
        ASSERT_FALSE(m_dialogs.shown.isEmpty());
        // The server's own reply code has to reach the user, not merely the news that sending
        // failed.
        EXPECT_TRUE(m_dialogs.shown.last().text.contains(u"554"_s))
            << m_dialogs.shown.last().text.toStdString();
        EXPECT_EQ(refusing->messages().size(), 0);
        EXPECT_EQ(sentRows(), 0);
        // COALESCE is needed because SUM over nothing but NULLs is NULL, not 0.
        EXPECT_EQ(scalar(u"SELECT SUM(COALESCE(SENTIMPERATIVE,0)) FROM AJANLF"_s), 0);
        EXPECT_EQ(scalar(u"SELECT MIN(RELIABILITY) FROM CUSTOMER"_s), 8);
    }
    auto smtp = server(app);
    // The new server listens on its own port and wrote it to the configuration, so the panel is
    // prepared and marked afresh.
    TQuotationCreditsPanel &panel = credits(page);
    markAll(app.DataForm()->QuotationCreditListQ);
    m_dialogs.confirmationAnswers = {crYes};
    const QuotationProformaMails::Outcome sent = panel.mails().sendGrouped();
    // A false result alone would not tell why, so the refusal, the number of dialogs and the last
    // text are printed with it.
    EXPECT_TRUE(sent.rebuild) << int(sent.refusal) << m_dialogs.shown.size()
                              << (m_dialogs.shown.isEmpty()
                                      ? std::string()
                                      : m_dialogs.shown.last().text.toStdString());
    // The three quotations belong to one customer and travel in one message, yet each is recorded
    // on its own: one mail, three rows.
    ASSERT_EQ(smtp->messages().size(), 1);
    EXPECT_EQ(sentRows(), 3);
    for (const int id : ids)
        EXPECT_EQ(scalar(u"SELECT SENTIMPERATIVE FROM AJANLF WHERE ID=?"_s, {id}), 1);
    // 8 halved three times.
    EXPECT_EQ(scalar(u"SELECT MIN(RELIABILITY) FROM CUSTOMER"_s), 1);
}

TEST_F(QuotationReceivablesTest, OneByOneStopsAtTheRefusedRowWithTheEarlierOnesRecorded)
{
    LedgoraApplication &app = startedAsAdministrator();
    TQuotationFrame &page = quotationPage(app);
    threeQuotations(app, page);
    // The third of the three messages is refused. The first two have gone out by then, and their
    // records have to stay.
    auto smtp = server(app, 3);
    TQuotationCreditsPanel &panel = credits(page);
    markAll(app.DataForm()->QuotationCreditListQ);
    m_dialogs.confirmationAnswers = {crYes};
    panel.mails().sendMarked();
    EXPECT_EQ(smtp->messages().size(), 2);
    EXPECT_EQ(sentRows(), 2);
    // Nothing marked: refused before anything is asked or sent.
    panel.CreateCreditList();
    // Rebuilding the list dropped the marks, so this call finds no row to send and the server
    // still holds two messages.
    EXPECT_EQ(panel.mails().sendMarked().refusal, QuotationProformaMails::Refusal::NothingMarked);
    EXPECT_EQ(smtp->messages().size(), 2);
}

// CR LF ends a header line in a mail, so the rest of such an address would be read as a header of
// its own. Both the current-row and the marked-rows way of sending have to refuse it.
TEST_F(QuotationReceivablesTest, AnAddressWithALineBreakIsNeitherSentToNorRecorded)
{
    LedgoraApplication &app = startedAsAdministrator();
    TQuotationFrame &page = quotationPage(app);
    threeQuotations(app, page);
    // The address is bound as a parameter, so the line break is stored as it stands.
    db().execute(u"UPDATE CUSTOMER SET EMAIL=?"_s, {u"anna@szabo.hu\r\nBcc: kem@pelda.hu"_s});
    auto smtp = server(app);
    TQuotationCreditsPanel &panel = credits(page);
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_FALSE(panel.mails().sendCurrent().rebuild);
    markAll(app.DataForm()->QuotationCreditListQ);
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_FALSE(panel.mails().sendMarked().rebuild);
    EXPECT_EQ(smtp->messages().size(), 0);
    EXPECT_EQ(sentRows(), 0);
    EXPECT_EQ(scalar(u"SELECT SUM(COALESCE(SENTIMPERATIVE,0)) FROM AJANLF"_s), 0);
}

} // namespace
