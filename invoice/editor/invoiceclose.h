#pragma once

#include "invoiceoutputs.h"

#include "foundation/shared/mainparams.h"

#include <QDate>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

struct InvoiceEditorEnvironment;
class TConfig;

// The checks the close of an invoice or deposit invoice runs before it numbers the draft. The
// close itself (numbering under the table lock, copying, stock, printing, reporting) joins here.
class InvoiceDelivery;
class InvoicePrinting;
class InvoiceReportingHandler;
class InvoiceCloseChecks;
class InvoiceCloseReportingGate;
class InvoiceQuilmoReporting;
struct InvoiceCloseSetup;
struct InvoiceCloseStored;
class CloseSourceChanged;

// The question whether a document invoiced meanwhile is invoiced again all the same.
QString invoiceAgainQuestion(const InvoiceEditorEnvironment &env);
// Asks it over the close's refusal (its words in refusal) and remembers in invoicedAgain that it
// was asked about that invoice; true when the user says yes.
bool askInvoiceAgain(InvoiceEditorEnvironment &env, const QString &refusal,
                     const CloseSourceChanged &changed, InvoiceCloseSetup &setup);

// What every close writes on the invoice of its currencies: the default currency with its
// symbols, the forint factor, and whether the payable is rounded to 0 or 5 (by the draft's
// currency and pay mode).
void takeCloseCurrencies(InvoiceEditorEnvironment &env, int draftId, InvoiceCloseSetup &setup);
// Whether the payable of the draft is rounded to 0 or 5, by its currency and pay mode as stored
// (1 or 0); -1 when the draft is not stored.
int draftRoundToFive(InvoiceEditorEnvironment &env, int draftId);
// The notice that the issuer's (or the chosen customer's) address is not yet split into its
// parts, and that the next window splits it.
QString addressNotSplitText(const InvoiceEditorEnvironment &env, bool supplier);
// The notice that the issuer's address lacks parts (named in the user's language) and that they
// are to be given in the issuer's data before closing again.
QString issuerAddressIncompleteText(const InvoiceEditorEnvironment &env, const TConfig &config);
// The field of a control of the close's required-field checks in the user's words (its side
// and name, e.g. "Vevő: Irányítószám"); empty for a control that is no such field.
QString missingFieldWords(const InvoiceEditorEnvironment &env, const QString &control);
// The first line of a message about online reporting: its warning or error title.
QString onlineInvoiceTitle(const InvoiceEditorEnvironment &env, bool error);

// What the user chose before the close: whether the stock goes down and whether the invoice is
// printed once it is stored.
struct InvoiceCloseChoice
{
    bool moveStock = false;
    bool print = false;
    bool eInvoice = false; // made, stored and uploaded after the commit
    bool remote = false;   // delivered remotely after the commit
    bool preview = false;  // the issued invoice shown in the preview after the commit
    bool pdf = false;      // its print run written into a PDF file after the commit

    InvoiceOutputChoice output() const { return {print, eInvoice, remote, preview, pdf}; }
};

// The outcome of one close. On failure nothing of it is stored and the draft is as it was.
struct InvoiceCloseResult
{
    bool closed = false;
    int invoiceId = 0;
    TSzlaSorszam number;
    double gross = 0;
    bool printed = false;
    QString error;
    QString output; // what became of the e-invoice or remote delivery
};

class InvoiceClose
{
public:
    explicit InvoiceClose(InvoiceEditorEnvironment &env);
    ~InvoiceClose();

    // The checks that need the stock data module (prices under the purchase price, the stock
    // of the lines, deducted deposits against the lines, the one-stop-shop confirmation); none:
    // they are not run.
    void setCloseChecks(std::unique_ptr<InvoiceCloseChecks> checks);
    // Opens the customer selection (a customer whose address is not split yet).
    std::function<void()> openCustomerSelection;
    // Opens the issuer editor (the issuer's address is not split yet) and answers whether it was
    // saved; unset: a balloon points at the supplier button.
    std::function<bool()> openSupplierSelection;
    // Whether the pay mode of the new draft still waits for the user's confirmation, and what
    // happens when the user chooses to set it now (the pay-mode box takes the focus).
    std::function<bool()> confirmPayMode;
    std::function<void()> payModeConfirmed;
    // Shows the draft lines' prices again after they were read back from the database (a close
    // that failed after the master data were matched leaves the draft open).
    std::function<void()> showLinePrices;

    // Printing, when the printing work area has set it.
    void setPrinting(InvoicePrinting *printing) { m_printing = printing; }
    // E-invoice and remote delivery, when their work area has set it: the close then offers
    // them and runs the chosen one after the commit.
    void setDelivery(InvoiceDelivery *delivery) { m_delivery = delivery; }
    InvoiceDelivery *delivery() const { return m_delivery; }
    // Set by the editor: the draft's total in forints is above the cash limit; the draft is in
    // the default currency with a factor other than 1. Unset: never.
    std::function<bool()> priceLimitInCashExceeded;
    std::function<bool()> currencyFactorContradicts;
    // After a close: the customer's envelope when the setting asks for it and printing is there;
    // answers whether it was handed to printing.
    bool printCustomerEnvelope(int customerId);

    // False, after the error window with the diagnostic number, when the draft header is gone.
    bool checkDraftHeaderStored(int headerId, int diagNumber);
    // A line of the draft has no VAT key.
    bool hasItemsWithoutVat(int headerId) const;
    // Warns when the invoice is issued more days after the fulfilment than the limit allows;
    // answers whether it warned. The close goes on either way.
    bool checkFulfilmentDateDifference(const QDate &issueDate, const QDate &fulfilmentDate);
    // The warning's text for the limit.
    QString fulfilmentWarningText(int limit) const;
    // True when the close may go on: an inactive customer (id 1 or more) needs the user's yes.
    bool confirmActiveCustomer(int customerId);
    // A balloon at the control of a field that is missing or wrong; what names the field (by
    // default the control's field in words).
    void missingDataBalloon(const QString &control, const QString &what = {});
    // An export invoice within the union names both community VAT numbers when the setting
    // binds them; otherwise false, after a balloon at the panel of the side that lacks one.
    bool communityTaxNumbersGiven(bool exportInvoice, bool thirdState,
                                  const QString &supplierTaxNumber,
                                  const QString &customerTaxNumber, const QString &supplierPanel,
                                  const QString &customerPanel);
    // False, after the warning, when the issue date lies before the book's earliest one.
    bool issueDateAllowed(const QDate &issueDate, int bookId);

    // The reporting handler the stored invoice is handed to after the commit.
    void setReporting(std::function<InvoiceReportingHandler *()> reporting)
    {
        m_reporting = std::move(reporting);
    }
    // Replaces the online-reporting checks made from the page's reporting (a test whose subject
    // is not reporting); none set: the page's online reporting gives them, other reporting none.
    void setReportingGate(InvoiceCloseReportingGate *gate) { m_gate = gate; }

    // Stores the draft as an issued invoice in one transaction (InvoiceCloseTransaction): on
    // failure the error window, nothing numbered, the draft untouched. A document it consumes
    // that was invoiced meanwhile is named in a question whether to invoice it again; one
    // cancelled, deleted or used up is named in the error window. While another workstation
    // holds the book, a document it consumes or a product it moves, it waits (WorkstationWait):
    // the window names what is held from the first second and offers Cancel, and the user is
    // asked from time to time whether to wait on; given up, nothing is stored.
    // Only after the commit come the hand-off to reporting (a one-stop-shop book's invoice is not
    // reported) and the print of the book's copies.
    InvoiceCloseResult CloseInvoice(int draftId, const InvoiceCloseChoice &choice);
    // How long the close waits for another workstation (the book, a document it consumes, a
    // product) before the user is asked whether to wait on, and again each time as long after
    // (0: WorkstationWait::QuestionEvery).
    void setBookWait(std::chrono::seconds wait) { m_bookWait = wait; }
    // Called with the name of each step inside the close's transaction (a throw there is that
    // step's failure); the names are InvoiceCloseTransaction::steps().
    void setStepObserver(std::function<void(const QString &step)> observer)
    {
        m_stepObserver = std::move(observer);
    }

    // The close command of the page: stores the draft's pending edits, runs the checks before
    // the close in their order (each shows its own message; a failed one leaves the draft as it
    // is), asks for the confirmation, the stock and the print, closes and clears the editor.
    // True when the draft became an invoice.
    bool BuCloseszamlaClick();
    // Every required field of the invoice draft is filled and it has a line; otherwise a balloon
    // at the control of the first missing one.
    bool CheckMissingInvoiceData();
    // The largest gross total (either sign) an invoice may have.
    static constexpr double GrossLimit = 9999999999.0;

private:
    void afterClose(const InvoiceCloseStored &stored);
    QString textOr(const QString &key, const QString &fallback) const;
    void storePendingEdits();
    // The draft's issue date set to today through the header's date handler, so that the due
    // date follows.
    void reissueToday(int draftId);
    InvoiceCloseReportingGate *reportingGate();

    InvoiceEditorEnvironment &m_env;
    InvoicePrinting *m_printing = nullptr;
    InvoiceDelivery *m_delivery = nullptr;
    std::function<InvoiceReportingHandler *()> m_reporting;
    std::function<void(const QString &)> m_stepObserver;
    std::chrono::seconds m_bookWait{0};
    std::unique_ptr<InvoiceCloseChecks> m_closeChecks;
    InvoiceCloseReportingGate *m_gate = nullptr;
    std::unique_ptr<InvoiceCloseReportingGate> m_ownGate;
    InvoiceQuilmoReporting *m_ownGateReporting = nullptr; // what m_ownGate was made over
};
