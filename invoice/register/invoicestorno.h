#pragma once

#include "invoice/register/invoicestornotransaction.h"

#include <QDate>
#include <QString>

#include <chrono>
#include <functional>

class InvoiceDelivery;
class InvoicePrinting;
class InvoiceReportingHandler;
struct InvoiceEditorEnvironment;

// What the cancellation of an issued invoice works with besides the invoice page's environment.
struct InvoiceStornoServices
{
    InvoiceEditorEnvironment &env;
    // The paper print, the e-invoice and the remote delivery of the cancelling invoice; unset:
    // none of them is offered.
    InvoiceDelivery *delivery = nullptr;
    // The preview and the PDF file of the print question; unset: not offered.
    InvoicePrinting *printing = nullptr;
    // Online reporting; unset: nothing is reported.
    std::function<InvoiceReportingHandler *()> reporting;
    // Whether the invoice takes part in online reporting (its copy is then reported).
    std::function<bool(int invoiceId)> takesPartInReporting;
    // Whether a printer is installed; unset: none.
    std::function<bool()> hasPrinter;
    // Whether the configured printer can print now; unset: it can.
    std::function<bool(const QString &printerName)> printerUsable;
    // The user's unfinished invoice draft stops the cancellation (after its own message); unset:
    // never.
    std::function<bool()> unfinishedDraft;
    // Builds the invoice list again (the list's type no longer matches the database).
    std::function<void()> refreshList;
    // The balloon at the page's storno button.
    std::function<void(const QString &title, const QString &text)> balloon;
    // How long the cancellation waits for another workstation before the user is asked whether
    // to wait on (0: WorkstationWait::QuestionEvery).
    std::chrono::seconds waitQuestionEvery{0};
};

// The invoice list's current row as the cancellation takes it.
struct InvoiceStornoRow
{
    int id = 0;
    int listedType = 0; // SZAMLATIP as the list shows it
    QString fullNumber;
    int customerId = 0;
    QDate issued; // ROGZDAT
    QString note; // MEGJEGYZES: the reason proposed
};

// What a cancellation ended with.
struct InvoiceStornoResult
{
    bool cancelled = false;
    InvoiceStornoStored stored;
    QString error;  // shown already
    QString output; // what became of the e-invoice or remote delivery
};

// Cancelling an issued invoice from the invoice list: the checks before the view window opens,
// the questions of its storno button, and CreateStornoInvoice — the output question and its
// requirements, the cancellation in one transaction (InvoiceStornoTransaction) and, only after
// the commit, the webshop stock, the chosen output and the report to the tax authority.
class InvoiceStorno
{
public:
    explicit InvoiceStorno(InvoiceStornoServices services);

    // The checks of the storno button of the invoice page, in order: the user's right, an
    // unfinished draft, the list's type against the database (the list then is built again),
    // an open draft on the page, a report without a final status. True when the view window may
    // open in cancelling mode.
    bool mayStart(const InvoiceStornoRow &row);
    // The reporting check before a cancellation: an invoice whose report has no final status
    // yet goes on only with the user's yes.
    bool reportingStatusAllows(int invoiceId);
    // The questions of the view window's storno button: a changed taxpayer type is told, the
    // cancellation is confirmed, and a date in the future needs a second yes (a no to that one
    // asks to keep the button disabled).
    bool confirm(const InvoiceStornoRow &row, bool &keepDisabled);
    // The cancellation itself, with the reason the user gave.
    InvoiceStornoResult CreateStornoInvoice(const InvoiceStornoRow &row, const QString &reason);

    // The message of a refused cancellation: another workstation cancelled it meanwhile.
    static QString alreadyCancelledText();

private:
    QString textOr(const QString &key, const QString &fallback) const;
    // The warning on an invoice already cancelled, in the program's language.
    QString alreadyCancelledMessage() const;
    void warn(const QString &text, int type) const;

    InvoiceStornoServices m_services;
};
