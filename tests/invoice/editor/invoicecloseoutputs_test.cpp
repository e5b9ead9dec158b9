// The e-invoice and remote delivery choices of the close: what the output question offers,
// what each choice needs before anything is stored, and their run after the commit, which
// never undoes the stored invoice.

#include "invoiceeditortesting.h"

#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/invoiceoutputs.h"
#include "invoice/editor/invoiceprinting.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The delivery work area as the close sees it: records the calls, answers as told.
class RecordingDelivery : public InvoiceDelivery
{
public:
    // Ids in the order of the calls. The tests compare the whole list, so a second call for the
    // same invoice fails them just as a missing one does.
    QList<int> eInvoices, remote;
    EInvoiceOutcome eInvoiceOutcome = EInvoiceOutcome::Uploaded;
    bool remoteAccepted = true;
    bool remoteThrows = false;

    // The print calls leave no trace, so no test here can tell from this object whether paper was
    // printed.
    void SzamlaNyomtatas(bool, int, bool, int, bool) override {}
    void SzamlaNyomtatas_DepInv(int, bool, int) override {}
    EInvoiceOutcome DeliverEInvoice(int InvoiceID) override
    {
        eInvoices.append(InvoiceID);
        return eInvoiceOutcome;
    }
    bool RemotePrint(int InvoiceID, bool, bool) override
    {
        // Recorded before the throw, so a call that fails still counts as made.
        remote.append(InvoiceID);
        if (remoteThrows)
            throw std::runtime_error("connection lost");
        return remoteAccepted;
    }
    bool RemoteRePrint(int, int) override { return false; }
    bool BuEInvoiceClick(int) override { return false; }
    QString EInvoiceDirectory() const override { return {}; }
};

// Gives each test a book, a customer and a writable e-invoice folder, and puts the recording
// delivery in place of the real one. Tests then change single settings or answers and press the
// close button.
class CloseOutputsTest : public InvoiceEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the lines below would go on to use a form and database that may not have been set up.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        config().SetEInvoiceStorage(m_dir.path());
        config().SetEInvoiceEnabled(1);
        config().SetEmail(u"kiallito@ceg.hu"_s);
        config().SetConfirm_ModifyKeszlet(false);
        config().SetSzamla_ModifyKeszlet(false);
        config().SetProviderSepAddr(true); // the issuer's address is kept split
        // There is no WHERE, so this applies to every book. The first invoice closed takes 40
        // itself, and the book still reads 40 afterwards. The number alone therefore does not tell
        // a stored close from a refused one; the tests also look at the rows in SZLAKIF.
        form().DataBase.execute(u"UPDATE INVOICEBOOKS SET PREFIX='SZ', NUMBER=40, COPIES=1"_s);
        // Customer 300 takes remote delivery (preference 0) and has an address.
        form().DataBase.execute(u"INSERT INTO CUSTOMER (ID, NAME, EMAIL, ACTIVEITEM) "
                                "VALUES (300, 'Vevő Kft.', 'vevo@example.com', 1)"_s);
        // The close gets the address of the fixture's member, so a test can still set the outcome
        // flags after this and they apply when the button is pressed.
        editor().close().setDelivery(&m_delivery);
    }

    // A complete draft of customer 300 with one line; its id.
    int outputDraft()
    {
        // EXPECT and not ASSERT: a gtest ASSERT returns without a value, which does not compile in
        // a function returning int.
        EXPECT_TRUE(editor().lifecycle().newInvoice());
        const int draft = scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP"_s);
        Connection &db = form().DataBase;
        // VEVOAZO=300 ties the draft to the customer inserted in SetUp, which is where the
        // customer's e-mail address is kept.
        db.execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                   "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', SZALLITOADOSZAM='12345678-1-41', "
                   "VEVONEV='Vevő Kft.', VEVOIRSZ='2000', VEVOVAROS='Szentendre', VEVOCIM='Kossuth', "
                   "CUSTOMER_ADDRESSTYPE='utca', CUSTOMER_HOUSENR='3', EUROSZORZO=1, VEVOAZO=300, "
                   "INVOICECAST=1, SZAMLATIP=0 WHERE ID=?"_s,
                   {draft});
        db.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA, "
                   "AFAAZO, ROWNR) VALUES (gen_id(IDGEN,1), ?, 'Alma', 1, 100, 27, 1, 1)"_s,
                   {draft});
        return draft;
    }

    QTemporaryDir m_dir;
    RecordingDelivery m_delivery;
};

TEST_F(CloseOutputsTest, TheQuestionOffersWhatTheOptionsAllow)
{
    // Options: e-invoicing on, remote allowed, remote preferred, printing, e-invoice allowed.
    // With printing the print question is asked whether a printer is installed or not: besides
    // the printers it offers the preview and the PDF file.
    struct Case
    {
        const char *name;
        InvoiceOutputOptions options;
        // The button pressed in the question. For a row that is not asked it must have no effect
        // on the choice.
        int answer;
        bool asked;
        bool print, eInvoice, remote, preview, pdf;
    };
    // The same button means different things depending on what is offered. crYes prints in "plain
    // print" but picks the e-invoice when there is no printing; crIgnore picks the e-invoice
    // beside printing but remote delivery when e-invoicing is off; with all three offered the
    // e-invoice moves to crRetry. A cancelled question and one never asked both leave every flag
    // false.
    const Case cases[] = {
        {"plain print", {false, false, false, true, false}, crYes, true, true, false, false, false, false},
        {"plain question, PDF", {false, false, false, true, false}, crPdf, true, false, false, false, false, true},
        {"plain question, preview", {false, false, false, true, false}, crPreview, true, false, false, false, true, false},
        {"nothing to offer", {false, false, false, false, false}, crYes, false, false, false, false, false, false},
        {"print or e-invoice", {true, false, false, true, true}, crIgnore, true, false, true, false, false, false},
        {"print or e-invoice, PDF", {true, false, false, true, true}, crPdf, true, false, false, false, false, true},
        {"e-invoice without printing", {true, false, false, false, true}, crYes, true, false, true, false, false, false},
        {"print or remote", {false, true, true, false, false}, crIgnore, true, false, false, true, false, false},
        {"print or remote, preview", {false, true, false, true, false}, crPreview, true, false, false, false, true, false},
        {"all three", {true, true, false, true, true}, crRetry, true, false, true, false, false, false},
        {"all three, PDF", {true, true, false, true, true}, crPdf, true, false, false, false, false, true},
        {"e-invoice not allowed, no printing", {true, true, false, false, false}, crYes, false, false, false, false, false, false},
        {"no answer", {true, true, false, true, true}, crCancel, true, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        // The recorder is shared by all rows. Clearing it makes the count and the first request
        // below belong to this row only.
        m_dialogs.shown.clear();
        m_dialogs.requests.clear();
        m_dialogs.confirmationAnswers = {c.answer};
        const InvoiceOutputChoice choice = InvoiceOutputs(editor().environment(), &m_delivery)
                                               .ask(c.options);
        EXPECT_EQ(m_dialogs.shown.size(), c.asked ? 1 : 0) << c.name;
        EXPECT_EQ(choice.print, c.print) << c.name;
        EXPECT_EQ(choice.eInvoice, c.eInvoice) << c.name;
        EXPECT_EQ(choice.remote, c.remote) << c.name;
        EXPECT_EQ(choice.preview, c.preview) << c.name;
        EXPECT_EQ(choice.pdf, c.pdf) << c.name;
        // A row without a question has no request, and taking the first element of an empty list
        // is not allowed.
        if (c.asked && c.options.printing) {
            const ConfirmationRequest &question = m_dialogs.requests.first();
            EXPECT_TRUE(question.enablePrinterList) << c.name;
            EXPECT_FALSE(question.previewEntry.isEmpty()) << c.name;
            EXPECT_FALSE(question.pdfEntry.isEmpty()) << c.name;
        }
        if (!c.asked)
            m_dialogs.confirmationAnswers.clear();
    }
}

TEST_F(CloseOutputsTest, ChosenEInvoiceRunsAfterTheCommitAndAFailedUploadKeepsTheInvoice)
{
    const int draft = outputDraft();
    // Close, then the e-invoice button of the print question (no printer: the e-invoice one).
    m_dialogs.confirmationAnswers = {crYes, crYes};
    // An outcome other than Uploaded. The button must still report success, because the invoice is
    // already committed when delivery runs.
    m_delivery.eInvoiceOutcome = EInvoiceOutcome::Made;
    ASSERT_TRUE(editor().close().BuCloseszamlaClick());
    const int invoice = scalar(u"SELECT ID FROM SZLAKIF WHERE SORSZAM=40"_s);
    ASSERT_GT(invoice, 0);
    // The id passed on is that of the stored invoice, not of the draft.
    EXPECT_EQ(m_delivery.eInvoices, QList<int>{invoice});
    EXPECT_TRUE(m_delivery.remote.isEmpty());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(draft)), 0);
    EXPECT_EQ(scalar(u"SELECT LEZARVA FROM SZLAKIF WHERE ID=%1"_s.arg(invoice)), 1);
}

TEST_F(CloseOutputsTest, UnwritableEInvoiceFolderStopsTheCloseWithItsMessage)
{
    const int draft = outputDraft();
    // A path that is never created cannot be written by any user, whereas a read-only folder would
    // still be open to root.
    const QString missing = QDir(m_dir.path()).filePath(u"gone"_s);
    config().SetEInvoiceStorage(missing);
    m_dialogs.confirmationAnswers = {crYes, crYes}; // close, e-invoice
    EXPECT_FALSE(editor().close().BuCloseszamlaClick());
    EXPECT_EQ(m_dialogs.shown.last().text, u"Az e-számla könyvtár (%1) nem írható!"_s.arg(missing));
    // The refusal comes before anything is stored: no header, the draft still open, the book's
    // number not moved and the delivery not called.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1 AND LEZARVA=0"_s.arg(draft)),
              1);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE PREFIX='SZ'"_s), 40);
    EXPECT_TRUE(m_delivery.eInvoices.isEmpty());
}

TEST_F(CloseOutputsTest, RemoteDeliveryNeedsTheAddressesAndRunsAfterTheCommit)
{
    // With e-invoicing off, crIgnore is the remote button; with it on, the same answer could mean
    // the e-invoice.
    config().SetEInvoiceEnabled(0);
    outputDraft();
    // Not an e-mail address, so the issuer's side fails while the customer's is fine. The same
    // draft is closed again below, which shows that the refusal left it usable.
    config().SetEmail(u"nem-cim"_s);
    m_dialogs.confirmationAnswers = {crYes, crIgnore}; // close, remote print
    EXPECT_FALSE(editor().close().BuCloseszamlaClick());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s), 0);

    config().SetEmail(u"kiallito@ceg.hu"_s);
    m_delivery.remoteAccepted = false; // refused by the service: the invoice stays issued
    m_dialogs.confirmationAnswers = {crYes, crIgnore};
    ASSERT_TRUE(editor().close().BuCloseszamlaClick());
    const int invoice = scalar(u"SELECT ID FROM SZLAKIF WHERE SORSZAM=40"_s);
    // One entry after two presses of the button: the refused close never reached the delivery.
    EXPECT_EQ(m_delivery.remote, QList<int>{invoice});
    // A refused delivery must not mark the invoice as printed. COALESCE lets an unset mark count
    // as 0.
    EXPECT_EQ(scalar(u"SELECT COALESCE(NYOMTATVA,0) FROM SZLAKIF WHERE ID=%1"_s.arg(invoice)), 0);
}

TEST_F(CloseOutputsTest, AnOutputThatFailsAfterTheCommitLeavesTheInvoiceIssued)
{
    config().SetEInvoiceEnabled(0);
    outputDraft();
    // RemotePrint now throws instead of returning false. The exception must not escape from the
    // button or turn its result into a failure.
    m_delivery.remoteThrows = true;
    m_dialogs.confirmationAnswers = {crYes, crIgnore}; // close, remote print
    ASSERT_TRUE(editor().close().BuCloseszamlaClick());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE SORSZAM=40 AND LEZARVA=1"_s), 1);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE PREFIX='SZ'"_s), 40);
    EXPECT_EQ(draftCount(), 0);
    // The user is still told: the last dialog ends with the exception's own text. Only the ending
    // is compared, so the wording before it may change.
    EXPECT_TRUE(m_dialogs.shown.last().text.endsWith(u"connection lost"_s));
}

TEST_F(CloseOutputsTest, ReceiptTakesTheInvoiceAndAnyCustomerName)
{
    Connection &db = form().DataBase;
    db.execute(u"INSERT INTO RECEIPT (ID) VALUES (77)"_s);
    // The name holds an apostrophe and SQL text and must arrive as plain data. Had the DELETE run,
    // row 77 would be gone and both reads below would fail; had the name been cut at the quote,
    // the second would.
    LinkReceiptToInvoice(db, 77, 1234, u"O'Brien & Társa'); DELETE FROM RECEIPT; --"_s);
    EXPECT_EQ(scalar(u"SELECT INVOICEID FROM RECEIPT WHERE ID=77"_s), 1234);
    EXPECT_EQ(db.scalar(u"SELECT INVOICENAME FROM RECEIPT WHERE ID=77"_s).toString(),
              u"O'Brien & Társa'); DELETE FROM RECEIPT; --"_s);
}

} // namespace
