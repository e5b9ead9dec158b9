// What the deposit close does besides storing the deposit invoice: the output question (print or
// remote delivery, never an e-invoice), what remote delivery needs before anything is stored,
// the delivery after the commit, the cash-in voucher and the change calculator of a cash deposit,
// and a customer typed in rather than chosen. Also the shown unit price of a deposit draft that
// comes back at the next start.

#include "invoiceeditortesting.h"

#include "invoice/editor/invoiceclosetransaction.h"
#include "invoice/editor/invoicedeposit.h"
#include "invoice/editor/invoiceprinting.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Remote delivery and e-invoice as the deposit close sees them: records the calls.
class DepositOutputDelivery : public InvoiceDelivery
{
public:
    QList<int> eInvoices, remote;
    bool remoteThrows = false;

    void SzamlaNyomtatas(bool, int, bool, int, bool) override {}
    void SzamlaNyomtatas_DepInv(int, bool, int) override {}
    EInvoiceOutcome DeliverEInvoice(int InvoiceID) override
    {
        eInvoices.append(InvoiceID);
        return EInvoiceOutcome::Uploaded;
    }
    bool RemotePrint(int InvoiceID, bool, bool) override
    {
        remote.append(InvoiceID);
        if (remoteThrows)
            throw std::runtime_error("connection lost");
        return true;
    }
    bool RemoteRePrint(int, int) override { return false; }
    bool BuEInvoiceClick(int) override { return false; }
    QString EInvoiceDirectory() const override { return {}; }
};

class DepositOutputPrinting : public InvoicePrinting
{
public:
    QList<int> printed, previews, pdfs;
    void PrintPreviewDraft(int) override {}
    bool PrintInvoice(int InvoiceID, int) override
    {
        printed.append(InvoiceID);
        return true;
    }
    void PreviewInvoice(int InvoiceID, int) override { previews.append(InvoiceID); }
    void PreviewListedInvoice(int, bool, std::function<void()>) override {}
    void PreviewInvoiceList(DataSet &) override {}
    bool SaveInvoicePdf(int InvoiceID, int) override
    {
        pdfs.append(InvoiceID);
        return true;
    }
    void PrintCustomerEnvelope(int) override {}
};

class DepositOutputView : public InvoiceDepositView
{
public:
    int supplierWindows = 0, customerWindows = 0;
    void showFactor(const QString &, const QString &) override {}
    void focusControl(const QString &) override {}
    void openSupplierWindow() override { ++supplierWindows; }
    void openCustomerWindow() override { ++customerWindows; }
};

class DepositOutputsTest : public InvoiceEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_dir.isValid());
        config().SetProviderSepAddr(true);
        config().SetCheckTaxNumberOnline(false);
        config().SetWarningInvPrefDateDifference(false);
        config().SetConfirm_Fizmod(false);
        config().SetEmail(u"kiallito@ceg.hu"_s);
        // E-invoicing is on: the deposit close still never offers it.
        config().SetEInvoiceEnabled(1);
        config().SetEInvoiceStorage(m_dir.path());
        config().SetPenztarbizonylat_After_Szamla(false);
        config().SetChangeCalculatorEnabled(false);
        form().DataBase.execute(u"UPDATE INVOICEBOOKS SET PREFIX='E', NUMBER=3, COPIES=1"_s);
        // Customer 500 takes remote delivery (preference 0) and has an address.
        form().DataBase.execute(u"INSERT INTO CUSTOMER (ID, NAME, EMAIL, ACTIVEITEM, "
                                "REMOTEPRINTDISABLED) VALUES (500, 'Vevő Kft.', "
                                "'vevo@example.com', 1, 0)"_s);
        m_deposit = std::make_unique<InvoiceDeposit>(editor().environment(), editor().header(),
                                                     editor().totals(), editor().lifecycle());
        m_deposit->setView(&m_depositView);
        m_deposit->setPrinting(&m_printing);
        m_deposit->setDelivery(&m_delivery);
    }
    void TearDown() override
    {
        m_deposit.reset();
        InvoiceEditorTest::TearDown();
    }

    int bookId() { return scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s); }
    // A complete deposit draft of 10 000 net at 27 % for the customer (0: typed in), paid in
    // the pay mode; its id.
    int depositDraftFor(int customerId, const QString &payMode = u"Átutalás"_s)
    {
        Connection &db = form().DataBase;
        const int currency = db.scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
        const int draft = form().GetNewID();
        const QDateTime today = QDate::currentDate().startOfDay();
        db.execute(
            u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, "
            "INVOICECAST, LEZARVA, FIZMOD, FIZETVE, FIZETVEDATUM, PAYTYPE, SZALLITONEV, "
            "SZALLITOIRSZ, SZALLITOVAROS, SZALLITOCIM, SZALLITOADOSZAM, VEVONEV, VEVOIRSZ, "
            "VEVOVAROS, VEVOCIM, VEVOAZO, ROGZDAT, TELJDAT, FIZHATIDO, EUROSZORZO, SZAMLATIP, "
            "VALUTAID, ALAPVALUTAID, ACTIVE_INVOICE, EXPORTSZAMLA, CONVERSEVATPAY, RIGHTSYMBOL) "
            "VALUES (?, 0, ?, 'E', 0, 0, 2, 0, ?, 1, ?, 1, 'Eladó Bt.', '1111', 'Budapest', "
            "'Fő utca 1', '12345678-1-41', ?, '2000', 'Szentendre', 'Kossuth 3', ?, ?, ?, ?, 1, "
            "0, ?, ?, 1, 0, 0, 'Ft')"_s,
            {draft, bookId(), payMode, today,
             customerId > 0 ? u"Vevő Kft."_s : u"Kézzel Írt Vevő Bt."_s, customerId, today, today,
             today, currency, currency});
        db.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                   "EGYSEGAR, FELHASZNALHATO, AFA, AFAAZO, MEGJEGYZES, DEPOSITID, ROWNR) VALUES "
                   "(?, ?, -1, 'Előleg', 'X', 1, 10000, 10000, 27, "
                   "(SELECT MIN(ID) FROM TAX WHERE TAXVALUE=27), 'Előleg a munkára', 0, 1)"_s,
                   {form().GetNewID(), draft});
        return draft;
    }
    int issuedDeposits() { return scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE INVOICECAST=2"_s); }
    int issuedDeposit() { return scalar(u"SELECT MAX(ID) FROM SZLAKIF WHERE INVOICECAST=2"_s); }

    QTemporaryDir m_dir;
    std::unique_ptr<InvoiceDeposit> m_deposit;
    DepositOutputView m_depositView;
    DepositOutputPrinting m_printing;
    DepositOutputDelivery m_delivery;
};

// The question's extra button is remote delivery: it sends the stored deposit invoice, after the
// commit, and prints nothing; the second extra button (an e-invoice elsewhere) is none here. The
// printer list's preview and PDF file show or write the stored deposit invoice.
TEST_F(DepositOutputsTest, TheExtraButtonDeliversTheStoredDepositRemotelyAndNoEInvoiceIsMade)
{
    const struct
    {
        const char *name;
        int answer;
        bool printed, remote, preview, pdf;
    } cases[] = {
        {"print", crYes, true, false, false, false},
        {"remote delivery", crIgnore, false, true, false, false},
        {"an e-invoice button's answer", crRetry, false, false, false, false},
        {"no output", crNo, false, false, false, false},
        {"the preview", crPreview, false, false, true, false},
        {"the PDF file", crPdf, false, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_printing.printed.clear();
        m_printing.previews.clear();
        m_printing.pdfs.clear();
        m_delivery.remote.clear();
        const int draft = depositDraftFor(500);
        m_dialogs.confirmationAnswers = {crYes, c.answer};

        ASSERT_TRUE(m_deposit->BuCloseDepositInvoiceClick());

        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(draft)), 0);
        const int invoice = issuedDeposit();
        EXPECT_EQ(m_printing.printed, c.printed ? QList<int>{invoice} : QList<int>{});
        EXPECT_EQ(m_printing.previews, c.preview ? QList<int>{invoice} : QList<int>{});
        EXPECT_EQ(m_printing.pdfs, c.pdf ? QList<int>{invoice} : QList<int>{});
        EXPECT_EQ(m_delivery.remote, c.remote ? QList<int>{invoice} : QList<int>{});
        EXPECT_TRUE(m_delivery.eInvoices.isEmpty());
    }
}

// A customer who asked for paper is offered no remote delivery: the extra button's answer
// prints nothing and sends nothing.
TEST_F(DepositOutputsTest, ACustomerWhoPrefersPaperIsNotOfferedRemoteDelivery)
{
    form().DataBase.execute(u"UPDATE CUSTOMER SET REMOTEPRINTDISABLED=1 WHERE ID=500"_s);
    depositDraftFor(500);
    m_dialogs.confirmationAnswers = {crYes, crIgnore};

    ASSERT_TRUE(m_deposit->BuCloseDepositInvoiceClick());

    EXPECT_TRUE(m_delivery.remote.isEmpty());
    EXPECT_TRUE(m_printing.printed.isEmpty());
    EXPECT_EQ(issuedDeposits(), 1);
    // The plain print question, its second-language box offering a bilingual invoice.
    ASSERT_FALSE(m_dialogs.requests.isEmpty());
    const ConfirmationRequest &print = m_dialogs.requests.last();
    EXPECT_EQ(print.otherButton1Type, cobtDisabled);
    EXPECT_EQ(print.secondLanguageCheckboxText, u"Bilingual invoice"_s);
}

// What remote delivery needs is asked before anything is stored: a missing address opens the
// window where it is kept, and the draft and the book stay as they were.
TEST_F(DepositOutputsTest, RemoteDeliveryWithoutItsAddressesClosesNothing)
{
    const struct
    {
        const char *name;
        QString issuerEmail, customerEmail;
        std::deque<int> answers;
        int supplierWindows, customerWindows;
    } cases[] = {
        {"issuer's address not valid", u"kiallito"_s, u"vevo@example.com"_s, {crYes, crIgnore},
         1, 0},
        {"customer without address", u"kiallito@ceg.hu"_s, QString(), {crYes, crIgnore}, 0, 1},
        {"customer with two addresses, not sent", u"kiallito@ceg.hu"_s,
         u"egy@example.com; ketto@example.com"_s, {crYes, crIgnore, crNo}, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_depositView = {};
        m_dialogs.shown.clear();
        config().SetEmail(c.issuerEmail);
        form().DataBase.execute(u"UPDATE CUSTOMER SET EMAIL=? WHERE ID=500"_s, {c.customerEmail});
        const int draft = depositDraftFor(500);
        m_dialogs.confirmationAnswers = c.answers;

        EXPECT_FALSE(m_deposit->BuCloseDepositInvoiceClick());

        EXPECT_EQ(issuedDeposits(), 0);
        EXPECT_EQ(scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=%1"_s.arg(bookId())), 3);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1"_s.arg(draft)), 1);
        EXPECT_TRUE(m_delivery.remote.isEmpty());
        EXPECT_EQ(m_depositView.supplierWindows, c.supplierWindows);
        EXPECT_EQ(m_depositView.customerWindows, c.customerWindows);
        form().DataBase.execute(u"DELETE FROM SZLAKIT_TMP"_s);
        form().DataBase.execute(u"DELETE FROM SZLAKIF_TMP"_s);
    }
}

// A delivery that fails after the commit leaves the deposit invoice issued, its number used.
TEST_F(DepositOutputsTest, AFailedRemoteDeliveryLeavesTheDepositIssued)
{
    m_delivery.remoteThrows = true;
    const int draft = depositDraftFor(500);

    const DepositCloseResult result =
        m_deposit->CloseDepositInvoice(draft, InvoiceOutputChoice{false, false, true});

    ASSERT_TRUE(result.closed);
    EXPECT_EQ(m_delivery.remote, QList<int>{result.invoiceId});
    EXPECT_EQ(result.output, u"output to redo"_s);
    EXPECT_EQ(scalar(u"SELECT LEZARVA FROM SZLAKIF WHERE ID=%1"_s.arg(result.invoiceId)), 1);
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE ID=%1"_s.arg(bookId())), 3);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(draft)), 0);
}

// After a cash deposit: the cash-in voucher question when the setting asks for it and vouchers
// are kept, then the change calculator when it is switched on. Neither for a transfer.
TEST_F(DepositOutputsTest, ACashDepositAsksForItsCashVoucherAndShowsTheChangeCalculator)
{
    const struct
    {
        const char *name;
        QString payMode;
        bool voucherSetting, vouchersKept, calculator;
        int answer;
        bool asked, voucher, calculatorShown;
    } cases[] = {
        {"cash, voucher wanted", u"Készpénz"_s, true, true, false, crYes, true, true, false},
        {"cash, voucher declined", u"Készpénz"_s, true, true, false, crNo, true, false, false},
        {"cash, setting off", u"Készpénz"_s, false, true, false, crYes, false, false, false},
        {"cash, no cash vouchers kept", u"Készpénz"_s, true, false, false, crYes, false, false,
         false},
        {"cash, calculator on", u"Készpénz"_s, false, true, true, crYes, false, false, true},
        {"transfer", u"Átutalás"_s, true, true, true, crYes, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QVariantList> vouchers;
        editor().environment().newCashInVoucher =
            c.vouchersKept ? std::function<void(int, int, double)>(
                                 [&vouchers](int kind, int invoiceId, double amount) {
                                     vouchers.append({kind, invoiceId, amount});
                                 })
                           : std::function<void(int, int, double)>();
        QList<QVariantList> calculators;
        m_deposit->showChangeCalculator = [&calculators](const QString &currency, bool five,
                                                         double payable) {
            calculators.append({currency, five, payable});
        };
        config().SetPenztarbizonylat_After_Szamla(c.voucherSetting);
        config().SetChangeCalculatorEnabled(c.calculator);
        m_dialogs.shown.clear();
        m_dialogs.confirmationAnswers = {c.answer};
        const int draft = depositDraftFor(500, c.payMode);

        const DepositCloseResult result = m_deposit->CloseDepositInvoice(draft, false);

        ASSERT_TRUE(result.closed);
        EXPECT_EQ(m_dialogs.shown.size(), c.asked ? 1 : 0);
        if (c.voucher)
            EXPECT_EQ(vouchers, (QList<QVariantList>{{1, result.invoiceId, 12700.0}}));
        else
            EXPECT_TRUE(vouchers.isEmpty());
        // The calculator rounds the payable as the stored invoice does.
        const bool roundToFive =
            scalar(u"SELECT ROUNDTOFIVE FROM SZLAKIF WHERE ID=%1"_s.arg(result.invoiceId)) == 1;
        if (c.calculatorShown)
            EXPECT_EQ(calculators, (QList<QVariantList>{{u"Ft"_s, roundToFive, 12700.0}}));
        else
            EXPECT_TRUE(calculators.isEmpty());
    }
}

// A customer typed in at the deposit becomes a customer, and the issued deposit names it. A close
// that fails keeps that customer for the draft, so the next try makes no second one.
TEST_F(DepositOutputsTest, ATypedInCustomerBecomesACustomerOnceAndTheDepositNamesIt)
{
    const int draft = depositDraftFor(0);
    const auto customersNamed = [this] {
        return scalar(u"SELECT COUNT(*) FROM CUSTOMER WHERE NAME='Kézzel Írt Vevő Bt.'"_s);
    };
    ASSERT_EQ(customersNamed(), 0);

    m_deposit->setStepObserver([](const QString &step) {
        if (step == u"deposit"_s)
            throw std::runtime_error("injected");
    });
    EXPECT_FALSE(m_deposit->CloseDepositInvoice(draft, false).closed);
    EXPECT_EQ(issuedDeposits(), 0);
    EXPECT_EQ(customersNamed(), 1);

    m_deposit->setStepObserver({});
    const DepositCloseResult result = m_deposit->CloseDepositInvoice(draft, false);

    ASSERT_TRUE(result.closed);
    EXPECT_EQ(customersNamed(), 1);
    const int customer =
        scalar(u"SELECT ID FROM CUSTOMER WHERE NAME='Kézzel Írt Vevő Bt.'"_s);
    EXPECT_GT(customer, 0);
    EXPECT_EQ(result.customerId, customer);
    EXPECT_EQ(scalar(u"SELECT VEVOAZO FROM SZLAKIF WHERE ID=%1"_s.arg(result.invoiceId)),
              customer);
    EXPECT_EQ(form().DataBase.scalar(u"SELECT CITY FROM CUSTOMER WHERE ID=?"_s, {customer})
                  .toString(),
              u"Szentendre"_s);
}

// A deposit draft left when the program ended comes back with its unit price shown (gross when
// unit prices are shown gross), its stored price untouched.
TEST_F(DepositOutputsTest, ALeftoverDepositDraftComesBackWithItsUnitPriceShown)
{
    for (const bool gross : {false, true}) {
        SCOPED_TRACE(gross);
        form().fUnitPriceInBrutto = gross;
        const int draft = depositDraftFor(500);
        ASSERT_EQ(editor().lifecycle().findOpenInvoices(false),
                  InvoiceDraftLifecycle::LeftoverResult::Reopened);
        DataSet &lines = form().Elo_SzlakitT_TMP;
        ASSERT_TRUE(lines.isActive());
        EXPECT_DOUBLE_EQ(lines.fieldByName(u"Egysegar_Calc"_s).asFloat(), gross ? 12700 : 10000);
        EXPECT_DOUBLE_EQ(lines.fieldByName(u"Ertek"_s).asFloat(), 12700);
        EXPECT_DOUBLE_EQ(form().DataBase.scalar(u"SELECT EGYSEGAR FROM SZLAKIT_TMP WHERE "
                                                "SZAMLAAZO=?"_s, {draft}).toDouble(),
                         10000);
        m_deposit->getCancelDepositInvoice();
    }
}

} // namespace
