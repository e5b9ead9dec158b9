// Deposit invoices: the draft and its one line, discarding only the deposit draft, the checks
// before the close, the close in one transaction (nothing of it after a failure at any step, no
// gap in the book) and the exchange factor.

#include "closerecorders.h"
#include "invoiceeditortesting.h"

#include "invoice/editor/invoiceclosetransaction.h"
#include "invoice/editor/invoicedeposit.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Runs the deposit controller against a test database while its outside contacts answer from
// scripts or keep records. The fixture hands InvoiceDeposit a gate with the reporting answers, a
// view, a print recorder and a report recorder. A test then writes a draft into SZLAKIF_TMP and
// SZLAKIT_TMP, or lets newDepositInvoice make one, and drives it through closeChecks,
// CloseDepositInvoice or the tab's commands. Results are read back from the tables, from the
// recorders and from the scripted dialogs, whose answers must be set before the call that asks.
// ScriptedGate replies from its public fields, so a test changes an answer by assigning a field.
class ScriptedGate : public DepositReportingGate
{
public:
    // With these defaults a complete draft passes: no threshold overrun, no VAT stop, no reporting
    // required. A case flips just the answers it is about. The cases for missing credentials and
    // for invalid invoice data set required as well as their own answer.
    bool threshold = false, providerComplete = true, vatStop = false, required = false,
         auth = true;
    TXMLValidationResult xml = TXMLValidationResult::OK;
    int authHandled = 0;
    bool vatThresholdOverrun(int) override { return threshold; }
    bool providerDataComplete(int) override { return providerComplete; }
    bool vatCodesStop(int, int) override { return vatStop; }
    bool reportingRequired(int) override { return required; }
    bool authDataExists() override { return auth; }
    void handleAuthDataNotExists() override { ++authHandled; }
    TXMLValidationResult validateXml(int, QString &errorText) override
    {
        // The text is written even when xml is OK, so the returned value alone tells whether the
        // data passed, not whether errorText is empty.
        errorText = u"hibás"_s;
        return xml;
    }
    bool taxNumberAccepted(const QString &taxNumber) override
    {
        askedTaxNumbers.append(taxNumber);
        return taxNumberOk;
    }
    bool taxNumberOk = true;
    QStringList askedTaxNumbers;
};

// Keeps the last factor label and rate, appends each focus request and counts the windows asked
// for. Nothing here resets itself, so a count read at the end of a test covers everything the test
// did.
class RecordingDepositView : public InvoiceDepositView
{
public:
    QString factorLabel, rateText;
    QStringList focused;
    int supplierWindows = 0, customerWindows = 0;
    void showFactor(const QString &label, const QString &rate) override
    {
        factorLabel = label;
        rateText = rate;
    }
    void focusControl(const QString &name) override { focused.append(name); }
    void openSupplierWindow() override { ++supplierWindows; }
    void openCustomerWindow() override { ++customerWindows; }
};

// Everything a deposit close writes, to compare before and after.
QStringList depositFootprint(Connection &db)
{
    // The result holds one string per query in a fixed order, so comparing two lists compares row
    // counts, book numbers, quotation marks and the draft's own values at once. A fresh draft from
    // writeDepositDraft gives a header entry beginning E0/0:0: because its number, year and closed
    // mark are still 0; a close that left its number behind would change that entry.
    QStringList rows;
    // In SQL a NULL in a concatenation makes the whole value NULL, and LIST skips NULLs. The
    // COALESCE calls on AJANLF keep a quotation with unset marks in the comparison; without them
    // it would drop out of the list unnoticed.
    for (const QString &sql :
         {u"SELECT COUNT(*) FROM SZLAKIF"_s, u"SELECT COUNT(*) FROM SZLAKIT"_s,
          u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s, u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s,
          u"SELECT COUNT(*) FROM INSTALMENT_INVOICE"_s,
          u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION"_s, u"SELECT COUNT(*) FROM USERLOG"_s,
          u"SELECT LIST(NUMBER) FROM INVOICEBOOKS"_s,
          u"SELECT LIST(COALESCE(FIZETVE,0) || ':' || COALESCE(INVOICEFROMTHIS,0)) FROM AJANLF"_s,
          u"SELECT LIST(ELOTAG || SORSZAM || '/' || UTOTAG || ':' || LEZARVA || ':' || "
          "ROGZDAT) FROM SZLAKIF_TMP"_s,
          u"SELECT LIST(EGYSEGAR || ':' || FELHASZNALHATO || ':' || MEGJEGYZES) FROM "
          "SZLAKIT_TMP"_s})
        rows.append(db.scalar(sql).toString());
    return rows;
}

// Adds a deposit controller and its recorders to the editor fixture, which supplies the form, the
// settings, the dialogs and the page view. The helpers write SQL directly, so a test can start
// from a complete draft without going through the controller under test.
class InvoiceDepositTest : public InvoiceEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        // A fatal assertion in the base SetUp leaves just that function. Without this return the
        // lines below would work on a form and an editor that may not have been set up.
        if (HasFatalFailure())
            return;
        // Several messages have their own key as text, so a test can recognise a window by
        // searching for the key. The close error keeps its %s for the invoice, and its last words
        // are what the failure test looks for.
        m_language.setItems({u"UserLogRecord_NewDepositInvoice=Új előlegszámla"_s,
                             u"DepositInvoiceCaption=Előlegszámla"_s,
                             u"MissingDataInformation=Hiányzó adat!"_s,
                             u"InvoiceYearNotEqualInvoiceBookYearWarning=InvoiceYearNotEqualInvoiceBookYearWarning"_s,
                             u"InvoiceDateIsOldWarning=InvoiceDateIsOldWarning"_s,
                             u"InvoiceDateIsIncorrectInformation=InvoiceDateIsIncorrectInformation"_s,
                             u"InactiveCustomerWarningConfirmation=InactiveCustomerWarningConfirmation"_s,
                             u"PaymentDateLessThanInvoiceDateCaption=PaymentDateLessThanInvoiceDateCaption"_s,
                             u"ConfirmFizmodConfirm=ConfirmFizmodConfirm"_s,
                             u"InvoiceCloseExceptionError=Hiba történt a számla (%s) lezárása "
                             "során ezért a művelet vissza lett vonva."_s});
        // These three settings must be in place for a plain draft to pass closeChecks without a
        // stop. With ProviderSepAddr false, for instance, the close is refused because the
        // supplier's address is not split.
        config().SetProviderSepAddr(true);
        config().SetCheckTaxNumberOnline(false);
        config().SetWarningInvPrefDateDifference(false);
        // Gives every book the prefix E, the number 7 and one copy. The close tests build on
        // these: the first stored deposit is E000007, and one copy goes to the printer.
        form().DataBase.execute(u"UPDATE INVOICEBOOKS SET PREFIX='E', NUMBER=7, COPIES=1"_s);
        // The controller is built on the editor's own environment, header, totals and lifecycle,
        // so both work on the same form and page view. In that view's lists index 0 belongs to the
        // invoice tab and index 1 to the deposit tab.
        m_deposit = std::make_unique<InvoiceDeposit>(editor().environment(), editor().header(),
                                                     editor().totals(), editor().lifecycle());
        m_deposit->setView(&m_depositView);
        m_deposit->setPrinting(&m_printing);
        m_deposit->setReporting([this] { return &m_reporting; });
        m_deposit->setReportingGate(&m_gate);
    }
    void TearDown() override
    {
        // The controller was given the addresses of m_depositView, m_printing and m_gate. They are
        // declared after m_deposit, so C++ would destroy them before it. Resetting it here ends it
        // while they, and the editor parts it was built on, still exist.
        m_deposit.reset();
        InvoiceEditorTest::TearDown();
    }

    // The lowest ID is taken each time, so the draft, the leftover drafts and the expectations of
    // a test name the same book.
    int bookId() { return scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s); }
    int currency() { return scalar(u"SELECT MIN(ID) FROM CURRENCY"_s); }
    int vatKey(double rate)
    {
        // arg writes the double in its shortest form, so 27 becomes TAXVALUE=27. When several keys
        // share a rate, the one with the lowest ID is used.
        return scalar(u"SELECT MIN(ID) FROM TAX WHERE TAXVALUE=%1"_s.arg(rate));
    }
    // A complete deposit draft of user 0 (100 000 net at 27 %), issued today; its id.
    int writeDepositDraft()
    {
        Connection &db = form().DataBase;
        const int currency = db.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s)
                                 .toInt();
        const int draft = form().GetNewID();
        const QDate today = QDate::currentDate();
        // INVOICECAST 2 makes this a deposit draft, where 1 is an invoice draft, and LEZARVA 0
        // leaves it open. SORSZAM and UTOTAG are 0 because the close gives the number. VEVOAZO 0
        // means the customer exists just as text in the header, so cases about a stored customer
        // must set it. Today is bound four times: payment, issue, fulfilment and due date. Both
        // currencies are the same one, which goes with the factor 1.
        db.execute(
            u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, "
            "INVOICECAST, LEZARVA, FIZMOD, FIZETVE, FIZETVEDATUM, PAYTYPE, SZALLITONEV, "
            "SZALLITOIRSZ, SZALLITOVAROS, SZALLITOCIM, SZALLITOADOSZAM, VEVONEV, VEVOIRSZ, "
            "VEVOVAROS, VEVOCIM, VEVOAZO, ROGZDAT, TELJDAT, FIZHATIDO, EUROSZORZO, SZAMLATIP, "
            "VALUTAID, ALAPVALUTAID, ACTIVE_INVOICE, EXPORTSZAMLA, CONVERSEVATPAY) VALUES "
            "(?, 0, ?, 'E', 0, 0, 2, 0, 'Készpénz', 1, ?, 1, 'Eladó Bt.', '1111', 'Budapest', "
            "'Fő utca 1', '12345678-1-41', 'Vevő Kft.', '2000', 'Szentendre', 'Kossuth 3', 0, ?, ?, "
            "?, 1, 0, ?, ?, 1, 0, 0)"_s,
            {draft, bookId(), today.startOfDay(), today.startOfDay(), today.startOfDay(),
             today.startOfDay(), currency, currency});
        // One piece at 100 000 net and 27 % gives 100 000 × 1.27 = 127 000, the payable sum the
        // close test expects. CIKKAZO -1 is the deposit product, the same value newDepositInvoice
        // writes.
        db.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                   "EGYSEGAR, FELHASZNALHATO, AFA, AFAAZO, MEGJEGYZES, DEPOSITID, ROWNR) VALUES "
                   "(?, ?, -1, 'Előleg', 'X', 1, 100000, 100000, 27, ?, 'Előleg a tetőre', 0, 1)"_s,
                   {form().GetNewID(), draft, vatKey(27)});
        return draft;
    }
    // Collects the texts in the order the windows appeared, so a test can search them together or
    // print them when it fails.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Shown &shown : m_dialogs.shown)
            texts.append(shown.text);
        return texts;
    }

    std::unique_ptr<InvoiceDeposit> m_deposit;
    RecordingDepositView m_depositView;
    PrintRecorder m_printing;
    ReportRecorder m_reporting;
    ScriptedGate m_gate;
};

TEST_F(InvoiceDepositTest, ANewDepositDraftIsBornPaidWithOneLineOfTheDepositProduct)
{
    ASSERT_TRUE(m_deposit->newDepositInvoice());
    const int draft = m_deposit->draftId();
    // A missing draft must stop the test here, since the queries below look up their rows by this
    // id.
    ASSERT_GT(draft, 0);
    Cursor head = form().DataBase.openCursor(
        u"SELECT INVOICECAST, LEZARVA, FIZETVE, PAYTYPE, NYOMTATVA, ROGZDAT, FIZHATIDO, "
        "EUROSZORZO FROM SZLAKIF_TMP WHERE ID=?"_s,
        {draft});
    ASSERT_TRUE(head.next());
    EXPECT_EQ(head.toInt(0), 2);
    EXPECT_EQ(head.toInt(1), 0);
    EXPECT_EQ(head.toInt(2), 1);
    EXPECT_EQ(head.toInt(3), 1);
    EXPECT_EQ(head.toInt(4), 0);
    EXPECT_EQ(head.toDateTime(5).date(), QDate::currentDate());
    EXPECT_EQ(head.toDateTime(6).date(), head.toDateTime(5).date()); // due on its issue date
    EXPECT_DOUBLE_EQ(head.toDouble(7), 1);
    Cursor line = form().DataBase.openCursor(
        u"SELECT CIKKAZO, MENNYISEG, EGYSEGAR, ME, DEPOSITID FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s,
        {draft});
    ASSERT_TRUE(line.next());
    EXPECT_EQ(line.toInt(0), -1);
    EXPECT_DOUBLE_EQ(line.toDouble(1), 1);
    EXPECT_DOUBLE_EQ(line.toDouble(2), 1);
    EXPECT_EQ(line.toString(3), u"X"_s);
    EXPECT_EQ(line.toInt(4), 0);
    // A second next() that finds nothing proves that the draft has exactly one line.
    EXPECT_FALSE(line.next());
    // Index 1 is the deposit tab: having a draft turns its draft buttons on.
    EXPECT_TRUE(m_view.draftButtons.value(1));
}

TEST_F(InvoiceDepositTest, DiscardingTheDepositDraftLeavesTheUsersInvoiceDraft)
{
    ASSERT_TRUE(m_deposit->newDepositInvoice());
    const int deposit = m_deposit->draftId();
    // An invoice draft of the same user, as a session that ended could have left it.
    const int invoice = form().GetNewID();
    form().DataBase.execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICEBOOKID, INVOICECAST, "
                            "VALUTAID, ALAPVALUTAID) VALUES (?, 0, ?, 1, ?, ?)"_s,
                            {invoice, bookId(), currency(), currency()});
    form().DataBase.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKNEV) VALUES (?, ?, "
                            "'Termék')"_s,
                            {form().GetNewID(), invoice});
    // The answers are used in order: No to the first question keeps the draft and makes
    // cancelDepositInvoice return false, Yes to the second discards it.
    m_dialogs.confirmationAnswers = {crNo, crYes};

    EXPECT_FALSE(m_deposit->cancelDepositInvoice());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(deposit)), 1);
    EXPECT_TRUE(m_deposit->cancelDepositInvoice());

    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(deposit)), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1"_s.arg(deposit)), 0);
    // Both drafts belong to the same user, so a deletion by USERID alone would take this one too.
    // Its header and its line must both survive.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(invoice)), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1"_s.arg(invoice)), 1);
    EXPECT_FALSE(m_view.draftButtons.value(1));
    EXPECT_TRUE(m_view.numbers.value(1).trimmed().isEmpty());
}

// Each check before the close, on an otherwise complete draft: whether the close may go on and
// what the user is told where.
TEST_F(InvoiceDepositTest, TheChecksBeforeTheCloseStopOrWarnInTheirOrder)
{
    // ACTIVEITEM 0 makes this customer inactive, for the case where the user is asked about it.
    // The row stays through the whole loop, which empties just the invoice tables.
    const int customer = form().GetNewID();
    form().DataBase.execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, SEPADDR) VALUES "
                            "(?, 'Alvó Kft.', 0, 1)"_s,
                            {customer});
    // An active customer with a tax payer type, which the online tax number case puts into the
    // draft in place of VEVOAZO 0.
    const int domestic = form().GetNewID();
    form().DataBase.execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, SEPADDR, TAXPAYERTYPE) "
                            "VALUES (?, 'Belföldi Kft.', 1, 1, 1)"_s,
                            {domestic});
    // An empty message or balloonAt is not compared, so a stopping case with both empty proves the
    // stop alone. A passing case with both empty is stricter: no window may have been shown at
    // all.
    struct Case
    {
        const char *name;
        // Called with the id of a freshly written draft, after all settings and answers are back
        // at their starting values. It therefore changes just what its case is about.
        std::function<void(int draft)> arrange;
        bool passes;
        QString message;  // a text shown in a window, or empty
        QString balloonAt; // the control of the balloon, or empty
    };
    const QDate yesterday = QDate::currentDate().addDays(-1);
    const QList<Case> cases = {
        {"complete", [](int) {}, true, {}, {}},
        {"supplier address not split", [this](int) { config().SetProviderSepAddr(false); },
         false, u"szállítónál"_s, {}},
        {"book of another year",
         [this](int) {
             // The loop has set SUFFIX to this year, so one less makes it last year's book. That
             // earns a warning but does not stop the close.
             form().DataBase.execute(u"UPDATE INVOICEBOOKS SET SUFFIX=SUFFIX-1"_s);
         },
         true, u"InvoiceYearNotEqualInvoiceBookYearWarning"_s, {}},
        {"yesterday's issue date becomes today",
         [this, yesterday](int draft) {
             form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET ROGZDAT=?, FIZHATIDO=? WHERE ID=?"_s,
                                     {yesterday.startOfDay(), yesterday.startOfDay(), draft});
         },
         true, u"InvoiceDateIsOldWarning"_s, {}},
        {"value 0",
         [this](int draft) {
             form().DataBase.execute(u"UPDATE SZLAKIT_TMP SET EGYSEGAR=0 WHERE SZAMLAAZO=?"_s,
                                     {draft});
         },
         false, {}, u"DbgDepositInvoiceItem"_s},
        {"empty line note",
         [this](int draft) {
             form().DataBase.execute(u"UPDATE SZLAKIT_TMP SET MEGJEGYZES='' WHERE SZAMLAAZO=?"_s,
                                     {draft});
         },
         false, {}, u"DbmItemNote"_s},
        {"a note of blanks is a note",
         [this](int draft) {
             // Three blanks pass as a note while the empty string of the case before does not, so
             // this check compares the text untrimmed. The community number and the tax number
             // below behave the other way: blanks count as missing there.
             form().DataBase.execute(u"UPDATE SZLAKIT_TMP SET MEGJEGYZES='   ' WHERE SZAMLAAZO=?"_s,
                                     {draft});
         },
         true, {}, {}},
        {"issue date before the book's last invoice",
         [this](int) {
             // A stored invoice of the same book dated three days ahead makes today earlier than
             // the book's last invoice. The loop deletes it again before the next case.
             form().DataBase.execute(
                 u"INSERT INTO SZLAKIF (ID, INVOICEBOOKID, SZAMLATIP, ROGZDAT, ELOTAG, SORSZAM, "
                 "UTOTAG, VALUTAID, ALAPVALUTAID) VALUES (gen_id(IDGEN,1), ?, 0, ?, 'X', 1, 1, ?, "
                 "?)"_s,
                 {bookId(), QDate::currentDate().addDays(3).startOfDay(), currency(), currency()});
         },
         false, u"InvoiceDateIsIncorrectInformation"_s, {}},
        {"export without the supplier's community number",
         [this](int draft) {
             // The loop turns this setting off before each case, so a case that needs the
             // community numbers has to turn it on itself.
             config().SetBindingKozadoszamOnInvoice(true);
             // Both numbers are missing here, yet the balloon points at the supplier, which shows
             // that the supplier is checked before the customer. The next case fills in the
             // supplier's number to get to the customer's.
             form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET EXPORTSZAMLA=1, "
                                     "SZALLITOKOZADOSZAM='  ', VEVOKOZADOSZAM='' WHERE ID=?"_s,
                                     {draft});
         },
         false, {}, u"PaSupplier_DepInv"_s},
        {"export without the customer's community number",
         [this](int draft) {
             config().SetBindingKozadoszamOnInvoice(true);
             form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET EXPORTSZAMLA=1, "
                                     "SZALLITOKOZADOSZAM='HU1', VEVOKOZADOSZAM='' WHERE ID=?"_s,
                                     {draft});
         },
         false, {}, u"PaCustomer_DepInv"_s},
        {"reverse charge with a tax number of blanks",
         [this](int draft) {
             form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET CONVERSEVATPAY=1, VEVOADOSZAM='  ' "
                                     "WHERE ID=?"_s,
                                     {draft});
         },
         false, {}, u"DbeCustomerTaxNr_DepInv"_s},
        {"total of exactly the limit",
         [this](int draft) {
             // With quantity 1 and a VAT rate of 0 the total is exactly 9 999 999 999, which is
             // still allowed; the next case adds 0.01 and is stopped. At the draft's usual 27 %
             // the gross would be about 12.7 billion and the boundary would not be tested.
             form().DataBase.execute(
                 u"UPDATE SZLAKIT_TMP SET EGYSEGAR=9999999999, FELHASZNALHATO=9999999999, AFA=0 "
                 "WHERE SZAMLAAZO=?"_s,
                 {draft});
         },
         true, {}, {}},
        {"total beyond the limit is told",
         [this](int draft) {
             form().DataBase.execute(
                 u"UPDATE SZLAKIT_TMP SET EGYSEGAR=9999999999.01, FELHASZNALHATO=9999999999.01, "
                 "AFA=0 WHERE SZAMLAAZO=?"_s,
                 {draft});
         },
         false, u"±9 999 999 999"_s, {}},
        {"tax number declined online",
         [this, domestic](int draft) {
             // The refusal needs both the setting and the gate's answer. No message or balloon is
             // expected of it here, just the stop.
             config().SetCheckTaxNumberOnline(true);
             m_gate.taxNumberOk = false;
             form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET VEVOAZO=?, VEVOADOSZAM=' 12345678-2-13 ' "
                                     "WHERE ID=?"_s,
                                     {domestic, draft});
         },
         false, {}, {}},
        {"export line without a VAT key",
         [this](int draft) {
             // The community number setting is off in this case, so an export draft without those
             // numbers gets as far as the check of its VAT key.
             form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET EXPORTSZAMLA=1 WHERE ID=?"_s, {draft});
             form().DataBase.execute(u"UPDATE SZLAKIT_TMP SET AFAAZO=0 WHERE SZAMLAAZO=?"_s,
                                     {draft});
         },
         false, u"Ellenőrizze az áfakulcsot"_s, {}},
        {"inactive customer declined",
         [this, customer](int draft) {
             form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET VEVOAZO=? WHERE ID=?"_s,
                                     {customer, draft});
             // No stops the close at this question. Compare the pay-mode question below, where Yes
             // is the answer that stops it.
             m_dialogs.confirmationAnswers = {crNo};
         },
         false, u"InactiveCustomerWarningConfirmation"_s, {}},
        {"reporting: supplier's public-place kind missing",
         [this](int) {
             // Here required stays false, so incomplete supplier data together with a threshold
             // overrun stops the close even when the draft itself need not be reported.
             m_gate.threshold = true;
             m_gate.providerComplete = false;
         },
         false, u"közterület jellege"_s, {}},
        {"reporting: VAT codes stop", [this](int) { m_gate.vatStop = true; }, false, {}, {}},
        {"reporting: no credentials",
         [this](int) {
             m_gate.required = true;
             m_gate.auth = false;
         },
         false, {}, {}},
        {"reporting: invalid invoice data",
         [this](int) {
             m_gate.required = true;
             m_gate.xml = TXMLValidationResult::ValidationError;
         },
         false, u"hibás vagy hiányos"_s, {}},
        {"missing customer city",
         [this](int draft) {
             form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET VEVOVAROS='' WHERE ID=?"_s, {draft});
         },
         false, {}, u"DbeCustomerCity_DepInv"_s},
        {"due date before issue date",
         [this](int draft) {
             // A due date two days before the issue date is told to the user but does not hold up
             // the close.
             form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET FIZHATIDO=? WHERE ID=?"_s,
                                     {QDate::currentDate().addDays(-2).startOfDay(), draft});
         },
         true, u"PaymentDateLessThanInvoiceDateCaption"_s, {}},
        {"pay-mode question answered yes",
         [this](int) {
             // The setting must be on for the question to come, and answering Yes ends the checks
             // without a result.
             config().SetConfirm_Fizmod(true);
             m_dialogs.confirmationAnswers = {crYes};
         },
         false, u"ConfirmFizmodConfirm"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cases change rows, settings, answers and the book's year, so each round restores them
        // all before writing its draft. Anything a new case alters must be restored here too, or
        // it leaks into the cases after it.
        form().DataBase.execute(u"DELETE FROM SZLAKIT_TMP"_s);
        form().DataBase.execute(u"DELETE FROM SZLAKIF_TMP"_s);
        form().DataBase.execute(u"DELETE FROM SZLAKIF"_s);
        form().DataBase.execute(u"UPDATE INVOICEBOOKS SET SUFFIX=?"_s, {thisYear()});
        config().SetProviderSepAddr(true);
        config().SetBindingKozadoszamOnInvoice(false);
        config().SetConfirm_Fizmod(false);
        config().SetCheckTaxNumberOnline(false);
        // This switch belongs to the lifecycle and is separate from the setting turned off above.
        // The pay-mode case turns the setting on and relies on this one being true.
        editor().lifecycle().setConfirmFizmod(true);
        // Assigning a new value resets the answers while the object stays at the address the
        // controller was given in SetUp. The gate must not be replaced by another object.
        m_gate = ScriptedGate();
        m_dialogs.shown.clear();
        m_dialogs.confirmationAnswers.clear();
        m_view.balloons.clear();
        // The draft comes first because arrange updates it by id, and the scripted answers are
        // cleared before this because arrange may set its own.
        const int draft = writeDepositDraft();
        c.arrange(draft);

        // An empty result means the close must not go on. A value is the kind of final question to
        // ask, so a warning that lets the close continue still returns one.
        const std::optional<TConfirmationType> result = m_deposit->closeChecks(draft);

        EXPECT_EQ(result.has_value(), c.passes);
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(shownTexts().join(u'|').contains(c.message))
                << shownTexts().join(u'|').toStdString();
        }
        if (c.message.isEmpty() && c.balloonAt.isEmpty() && c.passes) {
            EXPECT_TRUE(m_dialogs.shown.isEmpty()) << shownTexts().join(u'|').toStdString();
        }
        if (!c.balloonAt.isEmpty()) {
            // Calling last() on an empty list is undefined, so a missing balloon has to end the
            // test before the next line.
            ASSERT_FALSE(m_view.balloons.isEmpty());
            EXPECT_EQ(m_view.balloons.last().control, c.balloonAt);
        }
    }
    // The counter is not reset between cases, so this covers the whole table: exactly one opening
    // of the supplier window in all the cases together.
    EXPECT_EQ(m_depositView.supplierWindows, 1);
}

TEST_F(InvoiceDepositTest, AnOldIssueDateIsMovedToTodayWithItsDueDate)
{
    const int draft = writeDepositDraft();
    const QDate yesterday = QDate::currentDate().addDays(-1);
    form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET ROGZDAT=?, FIZHATIDO=? WHERE ID=?"_s,
                            {yesterday.startOfDay(), yesterday.startOfDay(), draft});
    // closeChecks is not a pure check: it writes the new dates into the draft's row, which the two
    // queries below read back. The due date was yesterday as well and moves along with the issue
    // date.
    ASSERT_TRUE(m_deposit->closeChecks(draft).has_value());
    EXPECT_EQ(form().DataBase.scalar(u"SELECT ROGZDAT FROM SZLAKIF_TMP"_s).toDateTime().date(),
              QDate::currentDate());
    EXPECT_EQ(form().DataBase.scalar(u"SELECT FIZHATIDO FROM SZLAKIF_TMP"_s).toDateTime().date(),
              QDate::currentDate());
}

TEST_F(InvoiceDepositTest, TheFinalQuestionCarriesTheReportingMarkOnlyWhenTheDraftIsReported)
{
    const int draft = writeDepositDraft();
    // The same draft is checked twice with one answer changed in between. That works because a
    // passing check leaves the draft open and ready to be checked again.
    EXPECT_EQ(m_deposit->closeChecks(draft), std::optional(ctConfirmation));
    m_gate.required = true;
    EXPECT_EQ(m_deposit->closeChecks(draft), std::optional(ctQUILMO));
}

TEST_F(InvoiceDepositTest, TheCloseStoresANumberedPaidDepositInvoiceAndRemovesOnlyItsDraft)
{
    const int draft = writeDepositDraft();
    // A leftover invoice draft of the same user stays.
    const int invoice = form().GetNewID();
    form().DataBase.execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICEBOOKID, INVOICECAST, "
                            "VALUTAID, ALAPVALUTAID) VALUES (?, 0, ?, 1, ?, ?)"_s,
                            {invoice, bookId(), currency(), currency()});
    // The deposit is made from a quotation that it pays in part.
    const int quotation = form().GetNewID();
    form().DataBase.execute(u"INSERT INTO AJANLF (ID, FIZETVE, INVOICEFROMTHIS, VALUTAID, "
                            "ALAPVALUTAID) VALUES (?, 0, 0, ?, ?)"_s,
                            {quotation, currency(), currency()});
    // The close learns of the quotation from this setting, not from the draft. It sets it back to
    // 0 once the deposit is stored, so the next deposit is not booked to the same quotation.
    config().SetAjanlToSzlaID(quotation);
    // A wrong available amount is planted on purpose. The stored line must show 100 000, so the
    // close has to set the amount from the line's value and not copy the 5.
    form().DataBase.execute(u"UPDATE SZLAKIT_TMP SET FELHASZNALHATO=5 WHERE SZAMLAAZO=?"_s, {draft});

    const DepositCloseResult result = m_deposit->CloseDepositInvoice(draft, true);

    ASSERT_TRUE(result.closed) << result.error.toStdString();
    EXPECT_EQ(result.number.Elotag, u"E"_s);
    EXPECT_EQ(result.number.Sorszam, 7);
    // 100 000 net plus 27 % is 127 000. The same sum must appear as the payment in
    // INSTALMENT_INVOICE, because a deposit invoice is stored as already paid.
    EXPECT_DOUBLE_EQ(result.payable, 127000);
    Cursor head = form().DataBase.openCursor(
        u"SELECT INVOICECAST, LEZARVA, ELOTAG, SORSZAM, UTOTAG, ACTIVE_INVOICE, "
        "QUILMOINNERSTATUS, FIZETVE FROM SZLAKIF WHERE ID=?"_s,
        {result.invoiceId});
    ASSERT_TRUE(head.next());
    EXPECT_EQ(head.toInt(0), 2);
    EXPECT_EQ(head.toInt(1), 1);
    EXPECT_EQ(head.toString(2), u"E"_s);
    // The draft carried 0 for both number and year; the stored row has the book's 7 and this year.
    EXPECT_EQ(head.toInt(3), 7);
    EXPECT_EQ(head.toInt(4), thisYear());
    EXPECT_EQ(head.toInt(5), 1);
    EXPECT_EQ(head.toInt(6), 1);
    EXPECT_EQ(head.toInt(7), 1);
    EXPECT_DOUBLE_EQ(form().DataBase.scalar(u"SELECT FELHASZNALHATO FROM SZLAKIT WHERE "
                                            "SZAMLAAZO=?"_s, {result.invoiceId}).toDouble(),
                     100000);
    EXPECT_DOUBLE_EQ(form().DataBase.scalar(u"SELECT PAYVALUE FROM INSTALMENT_INVOICE WHERE "
                                            "INVOICEID=?"_s, {result.invoiceId}).toDouble(),
                     127000);
    // The number is padded to six digits in texts, so 7 with prefix E reads E000007 followed by
    // the year. The quotation's payment record uses the same form.
    EXPECT_EQ(form().DataBase.scalar(u"SELECT LOGTEXT FROM USERLOG WHERE LOGTEXT STARTING WITH "
                                     "'Új előleg'"_s).toString(),
              u"Új előlegszámla ( E000007/%1 )"_s.arg(thisYear()));
    // Both marks of the quotation started at 0 and are now 2, the value for one paid and invoiced
    // in part.
    EXPECT_EQ(form().DataBase.scalar(u"SELECT FIZETVE || ':' || INVOICEFROMTHIS FROM AJANLF"_s)
                  .toString(),
              u"2:2"_s);
    EXPECT_EQ(form().DataBase.scalar(u"SELECT VOUCHERDATA FROM INSTALMENT_QUOTATION WHERE "
                                     "QUOTATIONID=?"_s, {quotation}).toString(),
              u"Előlegszámla: E000007/%1"_s.arg(thisYear()));
    EXPECT_EQ(config().GetAjanlToSzlaID(), 0);
    // NUMBER stays at 7 although 7 has just been given out, so the close does not count it up to
    // 8. Code reading this column must not take it for the next free number.
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=%1"_s.arg(bookId())), 7);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(draft)), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1"_s.arg(draft)), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(invoice)), 1);
    // After the commit: the report hand-off and the print of the book's copies.
    EXPECT_EQ(m_reporting.closed, QList<int>{result.invoiceId});
    ASSERT_EQ(m_printing.printed.size(), 1);
    // The pair holds the stored invoice's id and the number of copies, which is the 1 that SetUp
    // put in COPIES. The id is the new invoice's, not that of the draft, which is gone by now.
    EXPECT_EQ(m_printing.printed.first(), qMakePair(result.invoiceId, 1));
    EXPECT_EQ(config().GetLastUsedInvoiceBookID(), bookId());
}

TEST_F(InvoiceDepositTest, AFailureAtAnyStepOfTheCloseLeavesTheDraftAndTheBookAsTheyWere)
{
    const int draft = writeDepositDraft();
    const int quotation = form().GetNewID();
    form().DataBase.execute(u"INSERT INTO AJANLF (ID, FIZETVE, INVOICEFROMTHIS, VALUTAID, "
                            "ALAPVALUTAID) VALUES (?, 0, 0, ?, ?)"_s,
                            {quotation, currency(), currency()});
    config().SetAjanlToSzlaID(quotation);
    // Taken once before the loop and compared after every failure. Each round must leave the draft
    // exactly like this, or the next one would start from a damaged draft.
    const QStringList before = depositFootprint(form().DataBase);

    // The names come from the code being tested: the steps shared with the invoice close and those
    // of the deposit alone. A step added to either list is tested without a change here.
    QStringList steps = InvoiceCloseTransaction::steps();
    steps += InvoiceDeposit::ownSteps();
    for (const QString &failing : std::as_const(steps)) {
        SCOPED_TRACE(failing.toStdString());
        m_dialogs.shown.clear();
        // The observer throws when the named step is announced, and the close must catch that,
        // undo its work and report failure. A listed step that is never announced also shows up,
        // because the close would then succeed and closed would be true.
        m_deposit->setStepObserver([&failing](const QString &step) {
            if (step == failing)
                throw std::runtime_error("injected");
        });
        const DepositCloseResult result = m_deposit->CloseDepositInvoice(draft, true);
        EXPECT_FALSE(result.closed);
        EXPECT_EQ(depositFootprint(form().DataBase), before);
        ASSERT_EQ(m_dialogs.shown.size(), 1);
        EXPECT_TRUE(m_dialogs.shown.first().text.contains(u"vissza lett vonva"_s));
        // Reporting and printing cannot be rolled back, so neither may have happened when a step
        // of the transaction fails.
        EXPECT_TRUE(m_reporting.closed.isEmpty());
        EXPECT_TRUE(m_printing.printed.isEmpty());
        // The quotation must stay remembered after a failure, so that a repeated close still books
        // the payment to it.
        EXPECT_EQ(config().GetAjanlToSzlaID(), quotation);
    }
    // No gap: the close that succeeds takes the number the failed ones would have taken.
    m_deposit->setStepObserver({});
    const DepositCloseResult result = m_deposit->CloseDepositInvoice(draft, false);
    ASSERT_TRUE(result.closed);
    EXPECT_EQ(result.number.Sorszam, 7);
}

// Another workstation holds the invoice book: the deposit close waits (its window naming the
// book from the first try, the question after each second here) as long as the user says so and
// stores once the other commits; given up, it says nothing more and leaves everything as it was.
TEST_F(InvoiceDepositTest, TheCloseWaitsForTheBookWhileTheUserSaysSo)
{
    form().DataBase.execute(u"UPDATE INVOICEBOOKS SET NAME='Előlegek'"_s);
    const int draft = writeDepositDraft();
    // One second between questions keeps the test short while still passing through the real
    // waiting.
    m_deposit->setQuestionEvery(std::chrono::seconds(1));
    // A second connection to the same database plays the other workstation. A lock held by the
    // form's own connection would not make the close wait.
    Connection other;
    other.open(params());
    const auto holdBook = [&] {
        // The scope is returned as a pointer so that the transaction outlives the lambda and the
        // test decides when it ends.
        auto holder = std::make_unique<TransactionScope>(other);
        // Setting NUMBER to itself changes no data, but the updated row stays locked for other
        // transactions until this one commits or rolls back.
        other.execute(u"UPDATE INVOICEBOOKS SET NUMBER=NUMBER WHERE ID=?"_s, {bookId()});
        return holder;
    };
    const QStringList before = depositFootprint(form().DataBase);

    {
        auto holder = holdBook();
        m_dialogs.confirmationAnswers = {crNo};
        const DepositCloseResult result = m_deposit->CloseDepositInvoice(draft, false);
        EXPECT_FALSE(result.closed);
        ASSERT_EQ(m_dialogs.requests.size(), 1);
        EXPECT_TRUE(m_dialogs.requests.constFirst().text.contains(u"Előlegek"_s))
            << m_dialogs.requests.constFirst().text.toStdString();
        EXPECT_EQ(m_dialogs.shown.size(), 1); // the question; no error after it
        EXPECT_EQ(depositFootprint(form().DataBase), before);
        // Depth 0 means that every progress window opened during the wait was closed again, also
        // when the user gave up.
        EXPECT_EQ(m_dialogs.progressDepth, 0);
        // Ending the other transaction frees the book; the second part below takes a new lock of
        // its own.
        holder->rollback();
    }

    // Emptied so that constFirst() below finds the first caption of the second run and not one
    // left from the first.
    m_dialogs.requests.clear();
    m_dialogs.progressCaptions.clear();
    auto holder = holdBook();
    // The other workstation commits once this one has waited three times.
    int waits = 0;
    // Called while the close waits; returning false means keep waiting. The third call commits the
    // other transaction, which frees the book in the middle of the wait. The lambda refers to
    // holder and waits, so both must live until the close returns.
    m_dialogs.cancelWaiting = [&] {
        if (++waits == 3)
            holder->commit();
        return false;
    };
    // How many questions come depends on how long the waits last, so Yes is set as a standing
    // answer and not as a list of fixed length.
    m_dialogs.fallback = crYes;
    const DepositCloseResult result = m_deposit->CloseDepositInvoice(draft, false);
    ASSERT_TRUE(result.closed) << result.error.toStdString();
    // At least three, because another wait may be counted between the commit and the moment the
    // close gets the book.
    EXPECT_GE(waits, 3);
    ASSERT_FALSE(m_dialogs.progressCaptions.isEmpty());
    EXPECT_TRUE(m_dialogs.progressCaptions.constFirst().contains(u"Előlegek"_s))
        << m_dialogs.progressCaptions.constFirst().toStdString();
    EXPECT_EQ(m_dialogs.progressDepth, 0);
}

TEST_F(InvoiceDepositTest,
       TheCloseCommandEndsWithAnEmptyTabAndADepositInAOneStopShopBookIsNotReported)
{
    // With OSS set the stored invoice gets QUILMOINNERSTATUS 27 and is not handed to the
    // reporting. The earlier close, in a book without this change, stored 1 and was handed over.
    form().DataBase.execute(u"UPDATE INVOICEBOOKS SET OSS=1"_s);
    const int draft = writeDepositDraft();
    m_dialogs.confirmationAnswers = {crYes, crNo}; // close; no print

    // The command takes no id: it finds the open deposit draft itself, runs the checks, asks and
    // closes. Clearing the number and the buttons of tab 1 is part of it, unlike the stored rows,
    // which CloseDepositInvoice writes.
    ASSERT_TRUE(m_deposit->BuCloseDepositInvoiceClick());

    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(draft)), 0);
    EXPECT_EQ(scalar(u"SELECT QUILMOINNERSTATUS FROM SZLAKIF WHERE INVOICECAST=2"_s), 27);
    EXPECT_TRUE(m_reporting.closed.isEmpty());
    EXPECT_TRUE(m_printing.printed.isEmpty());
    EXPECT_TRUE(m_view.numbers.value(1).trimmed().isEmpty());
    EXPECT_FALSE(m_view.draftButtons.value(1));
}

TEST_F(InvoiceDepositTest, ClosingTheInvoiceDraftLeavesTheUsersDepositDraft)
{
    const int deposit = writeDepositDraft();
    const int invoice = form().GetNewID();
    form().DataBase.execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICEBOOKID, INVOICECAST, "
                            "FIZETVE, VALUTAID, ALAPVALUTAID) VALUES (?, 0, ?, 1, 0, ?, ?)"_s,
                            {invoice, bookId(), currency(), currency()});
    // Both drafts share user and book and differ in INVOICECAST, so removing the closed draft must
    // go by its id. The invoice draft has no lines and closes all the same.
    ASSERT_TRUE(editor().close().CloseInvoice(invoice, {}).closed);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(deposit)), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1"_s.arg(deposit)), 1);
}

// A session that ended with both drafts open: each comes back in its own editor, New on either
// tab keeps the waiting draft, and discarding the invoice draft leaves the deposit draft.
TEST_F(InvoiceDepositTest, AnInvoiceDraftAndADepositDraftLeftOverBothComeBackAndGoAlone)
{
    const int deposit = writeDepositDraft();
    const int invoice = form().GetNewID();
    form().DataBase.execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICEBOOKID, INVOICECAST, "
                            "FIZETVE, VALUTAID, ALAPVALUTAID) VALUES (?, 0, ?, 1, 0, ?, ?)"_s,
                            {invoice, bookId(), currency(), currency()});
    form().DataBase.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKNEV) VALUES (?, ?, "
                            "'Termék')"_s,
                            {form().GetNewID(), invoice});

    // Called on the lifecycle of the invoice editor, yet it brings back both drafts: header 0
    // shows the invoice draft, and the deposit controller reports the other as its own.
    EXPECT_EQ(editor().lifecycle().findOpenInvoices(false),
              InvoiceDraftLifecycle::LeftoverResult::Reopened);
    EXPECT_EQ(editor().header().header(0).fieldByName(u"ID"_s).asInteger(), invoice);
    EXPECT_EQ(m_deposit->draftId(), deposit);
    EXPECT_TRUE(editor().lifecycle().newInvoice());
    EXPECT_TRUE(m_deposit->newDepositInvoice());
    // Both New commands returned true without adding a row; a waiting draft is taken up again in
    // place of a second one.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 2);

    editor().lifecycle().getCancelSzamla();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(invoice)), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1"_s.arg(invoice)), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(deposit)), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1"_s.arg(deposit)), 1);
}

TEST_F(InvoiceDepositTest, ANegativeRateIsRefusedAndAPositiveOneSetsTheFactorAndThePrices)
{
    ASSERT_TRUE(m_deposit->newDepositInvoice());
    const int euro = form().GetNewID();
    // CVALUE is the amount of this currency for one unit of the base currency, so 0.0025
    // corresponds to a rate of 1 / 0.0025 = 400.
    form().DataBase.execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, "
                            "RIGHTSYMBOL, ISDEFAULT) VALUES (?, 'Euró', 'EUR', 0.0025, '€', "
                            "'', 0)"_s,
                            {euro});
    DataSet &lines = form().Elo_SzlakitT_TMP;
    lines.edit();
    lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(40000);
    lines.post();
    // The currency is found by its title regardless of case. Changing it converts the line: 40 000
    // × 0.0025 = 100, while the view shows the rate 400 and not the factor.
    ASSERT_TRUE(m_deposit->currencyChanged(u"euró"_s));
    EXPECT_DOUBLE_EQ(lines.fieldByName(u"EGYSEGAR"_s).asFloat(), 100);
    EXPECT_EQ(m_depositView.rateText, u"400"_s);

    // A refused rate puts a balloon at the rate field and must leave the stored factor at 0.0025.
    EXPECT_FALSE(m_deposit->setExchangeRate(-400));
    ASSERT_FALSE(m_view.balloons.isEmpty());
    EXPECT_EQ(m_view.balloons.last().control, u"EdCurrFactor_DepInv"_s);
    EXPECT_DOUBLE_EQ(form().Elo_SzlakifT_TMP.fieldByName(u"EUROSZORZO"_s).asFloat(), 0.0025);
    EXPECT_FALSE(m_deposit->setFactor(-1));
    EXPECT_FALSE(m_deposit->setExchangeRate(0)); // a cancel

    // The factor becomes 1 / 500 = 0.002, and the price follows by the ratio of the two factors:
    // 100 × 0.002 / 0.0025 = 80. The new factor is also saved to the currency's own row, so it
    // outlasts this draft.
    ASSERT_TRUE(m_deposit->setExchangeRate(500));
    EXPECT_DOUBLE_EQ(form().Elo_SzlakifT_TMP.fieldByName(u"EUROSZORZO"_s).asFloat(), 0.002);
    EXPECT_DOUBLE_EQ(lines.fieldByName(u"EGYSEGAR"_s).asFloat(), 80);
    EXPECT_DOUBLE_EQ(form().DataBase.scalar(u"SELECT CVALUE FROM CURRENCY WHERE ID=?"_s, {euro})
                         .toDouble(),
                     0.002);
}

TEST_F(InvoiceDepositTest, TheBaseCurrencysFactorCannotChange)
{
    ASSERT_TRUE(m_deposit->newDepositInvoice());
    // A new draft is in the base currency. The call does more than answer: when true, it also
    // shows a balloon at the currency list, so it should not be used as a silent query.
    EXPECT_TRUE(m_deposit->isBaseCurrency());
    ASSERT_FALSE(m_view.balloons.isEmpty());
    EXPECT_EQ(m_view.balloons.last().control, u"CbCurrencyList_NewDepositInvoice"_s);
}

} // namespace

namespace {

TEST_F(InvoiceDepositTest, AnIssueDateAfterTodayIsToldEachTimeThePickerIsLeft)
{
    m_language.setItems({u"WarnDateOutOfThisDay1=Későbbi dátum!"_s,
                         u"WarnDateOutOfThisDay2=Később csak ennél nagyobb."_s});
    ASSERT_TRUE(m_deposit->newDepositInvoice());
    // The picker still holds today's date, so leaving it says nothing.
    m_deposit->issueDateLeft();
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    const QDate tomorrow = QDate::currentDate().addDays(1);
    // The change itself is not what warns: the two windows counted below match the two times the
    // picker is left. The message joins both language items with a space.
    m_deposit->issueDateChanged(tomorrow);
    m_deposit->issueDateLeft();
    m_deposit->issueDateLeft();
    ASSERT_EQ(m_dialogs.shown.size(), 2);
    EXPECT_EQ(m_dialogs.shown.first().text, u"Későbbi dátum! Később csak ennél nagyobb."_s);
    // Just the issue date was changed, yet the due date is tomorrow too, because issueDateChanged
    // moves both in the draft's row.
    EXPECT_EQ(form().DataBase.scalar(u"SELECT FIZHATIDO FROM SZLAKIF_TMP"_s).toDateTime().date(),
              tomorrow);
}

} // namespace
