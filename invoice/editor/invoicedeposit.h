#pragma once

#include "invoiceclose.h"
#include "invoiceclosetransaction.h"
#include "invoicedepositgate.h"
#include "invoiceoutputs.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class InvoiceDelivery;
class InvoiceDraftLifecycle;
class InvoiceHeader;
class InvoicePrinting;
class InvoiceReportingHandler;
class InvoiceTotals;
struct InvoiceEditorEnvironment;

// What the deposit tab does besides the shared page: the controls it focuses, the factor it
// shows and the windows it opens.
class InvoiceDepositView
{
public:
    virtual ~InvoiceDepositView();
    // EdCurrFactor_DepInv (the exchange rate) and LaCurrFactor_DepInv.
    virtual void showFactor(const QString &label, const QString &rateText) = 0;
    virtual void focusControl(const QString &name) = 0;
    // The own-company window and the customer window of the deposit tab.
    virtual void openSupplierWindow() = 0;
    virtual void openCustomerWindow() = 0;
};

// The outcome of a deposit close. On failure nothing is stored, the book's number is as it was
// and the draft is untouched.
struct DepositCloseResult
{
    bool closed = false;
    int invoiceId = 0;
    TSzlaSorszam number;
    double payable = 0;
    bool printed = false;
    QString error;
    QString output; // what became of the remote delivery
    int customerId = 0; // the invoice's customer; a typed-in one was added to the customers
};

// The deposit (advance) invoice of the invoice page: its draft in SZLAKIF_TMP with INVOICECAST 2
// and one line of the deposit product, started, discarded, its exchange factor, the checks
// before its close and the close in one transaction (InvoiceCloseTransaction with the deposit's
// own rows). Only this draft is ever removed: an invoice draft of the user stays.
// By concern: the draft's life (invoicedeposit.cpp), its currency (invoicedepositcurrency.cpp),
// the checks before the close (invoicedepositchecks.cpp) and the close
// (invoicedepositclose.cpp).
class InvoiceDeposit
{
public:
    InvoiceDeposit(InvoiceEditorEnvironment &env, InvoiceHeader &header, InvoiceTotals &totals,
                   InvoiceDraftLifecycle &lifecycle);
    ~InvoiceDeposit();

    void setView(InvoiceDepositView *view) { m_view = view; }
    void setPrinting(InvoicePrinting *printing) { m_printing = printing; }
    // Remote delivery, when its work area has set it (the invoice close's): the close then
    // offers it and runs it after the commit. A deposit invoice is never an e-invoice.
    void setDelivery(InvoiceDelivery *delivery) { m_delivery = delivery; }
    // The change calculator after a cash close (the currency's symbol, whether the payable is
    // rounded to 5, the payable); unset: not shown.
    std::function<void(const QString &currency, bool roundToFive, double payable)>
        showChangeCalculator;
    // The page's reporting handler (the hand-off after the commit and the checks' gate).
    void setReporting(std::function<InvoiceReportingHandler *()> reporting)
    {
        m_reporting = std::move(reporting);
    }
    // Replaces the gate made from the reporting handler (tests).
    void setReportingGate(DepositReportingGate *gate) { m_gate = gate; }

    // The id of the open deposit draft; 0 when none.
    int draftId() const;
    bool draftOpen() const;

    // The New command of the tab: right 9, a default book, the basic tables; a leftover draft
    // is reopened instead. True when a deposit draft is open afterwards.
    bool newDepositInvoice();
    // A new draft with its one line (GetNewDepositInvoice and the deposit item).
    void getNewDepositInvoice();
    // The discard command: asks, then discards. True when discarded.
    bool cancelDepositInvoice();
    // Removes the deposit draft, its lines with it, and clears the tab.
    void getCancelDepositInvoice();

    // The exchange-rate dialog answered c (rate: units of the base currency per unit of the
    // invoice currency): 0 is a cancel, a negative rate is refused; the factor becomes 1/c.
    bool setExchangeRate(double rate);
    // The factor dialog answered a factor: 0 is a cancel, a negative one is refused.
    bool setFactor(double factor);
    // The base currency's factor cannot change: true (after the balloon) when it is the base.
    bool isBaseCurrency();
    // The shown unit price of every line of the deposit draft from its stored net price: gross
    // when unit prices are shown gross, by the invoice rounding (the lines read again from the
    // table hold none).
    static void RefreshPrice_DepInv(InvoiceEditorEnvironment &env);
    // The VAT key picked for the deposit's line: its id and rate, the shown price and the
    // totals after them.
    void takeVatRate(int taxId, double rate);
    // Recomputes the shown unit prices after the factor changed from oldFactor.
    void refreshItemsByFactor(double oldFactor);
    // The currency list chose a title; false when no such currency.
    bool currencyChanged(const QString &title);
    // Downloads the national bank's rates (the data module's download) and chooses the currency
    // again with its new factor; false, with the draft unchanged, when the download failed.
    bool refreshExchangeRates(const QString &title);
    // The issue date: ROGZDAT and the due date FIZHATIDO are that day.
    void issueDateChanged(const QDate &date);
    // The pay-mode box chose a pay mode (DbcPaymode_DepInvChange): FIZMOD the box's text,
    // FIZMODID its pay mode, due on the issue date; the box's item is remembered for the next
    // invoice.
    void payModeChanged();
    // The draft takes the pay mode named: the box selects it and its change runs. A name the
    // box does not list leaves the box's pay mode, so that page, paper and report name one.
    void takePayMode(const QString &name);
    // Leaving the issue date: stored, and a date after today is told of.
    void issueDateLeft();

    // The close command: the checks in their order, the final question, the close. True when
    // the draft became a numbered deposit invoice.
    bool BuCloseDepositInvoiceClick();
    // The checks before the close; the confirmation type of the final question when all pass.
    std::optional<TConfirmationType> closeChecks(int draftId);
    // The draft's required data (CheckDepositInvoiceData): a balloon at the first gap.
    bool checkDepositInvoiceData(int draftId);
    // Stores the draft as a numbered deposit invoice in one transaction; after the commit the
    // hand-off to reporting (not in a one-stop-shop book), the chosen print or remote delivery,
    // the cash-in voucher question and the change calculator of a cash invoice. A customer
    // typed in rather than chosen is added to the customers first and named on the invoice.
    DepositCloseResult CloseDepositInvoice(int draftId, const InvoiceOutputChoice &choice);
    DepositCloseResult CloseDepositInvoice(int draftId, bool print)
    {
        return CloseDepositInvoice(draftId, InvoiceOutputChoice{print, false, false});
    }
    // The output question of the deposit close (print or remote delivery) and what the chosen
    // delivery needs; nothing when the close must end here.
    std::optional<InvoiceOutputChoice> askOutput(int draftId);

    // The quotation's full price became the deposit (its payment then settles it wholly).
    void setFullPriceToDeposit(bool full);

    // Names of the deposit's own steps inside the close (after the shared ones' "payment").
    static QStringList ownSteps();
    void setStepObserver(std::function<void(const QString &step)> observer)
    {
        m_stepObserver = std::move(observer);
    }
    // How long the close waits for another workstation before the user is asked whether to
    // wait on (0: WorkstationWait::QuestionEvery).
    void setQuestionEvery(std::chrono::seconds every) { m_questionEvery = every; }

    // The largest total (either sign) a deposit invoice may have.
    static constexpr double GrossLimit = 9999999999.0;

private:
    static constexpr int DepositCast = 2; // INVOICECAST of a deposit draft
    static QDateTime depositDay(const QDate &date);
    QString textOr(const QString &key, const QString &fallback) const;
    void warn(const QString &text);
    void storePendingEdits();
    void showFactorOf(double factor, const QString &currencyTitle);
    void writeHeader(int draftId, const QString &field, const QVariant &value);
    void clearTab();
    void step(const QString &name);
    DepositReportingGate *gate();
    int recordNewCustomer(int draftId);
    void afterCashClose(const DepositCloseResult &result, const QString &payMode,
                        const QString &currencySymbol, bool roundToFive);

    InvoiceEditorEnvironment &m_env;
    InvoiceHeader &m_header;
    InvoiceTotals &m_totals;
    InvoiceDraftLifecycle &m_lifecycle;
    InvoiceDepositView *m_view = nullptr;
    InvoicePrinting *m_printing = nullptr;
    InvoiceDelivery *m_delivery = nullptr;
    std::function<InvoiceReportingHandler *()> m_reporting;
    DepositReportingGate *m_gate = nullptr;
    std::unique_ptr<DepositReportingGate> m_ownGate;
    std::function<void(const QString &)> m_stepObserver;
    std::chrono::seconds m_questionEvery{0};
    bool m_fullPriceToDeposit = false;
};
