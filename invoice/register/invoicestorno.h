#pragma once

#include "invoice/register/invoicestornotransaction.h"

#include <QDate>
#include <QList>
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
    QDate issued;       // ROGZDAT
    QString note;       // MEGJEGYZES: the reason proposed
    int bookId = 0;     // INVOICEBOOKID
    int currencyId = 0; // VALUTAID
};

// The issuer as the cancelling invoice will name it (the current own-company data).
struct InvoiceStornoIssuer
{
    QString name;
    QString address; // postal code, city, ", " and the street address
    QString taxNumber;
    QString bankAccount; // IBAN prefix and account number of the book's account
};

// One item of the cancelling invoice's book menu.
struct InvoiceStornoBookChoice
{
    int bookId = 0;
    QString caption;
    bool checked = false;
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
    // The book the cancelling invoice is proposed in: the invoice's own while it is active and
    // of the current year, else the book of the invoice's currency (a one-stop-shop book exactly
    // when the invoice's book is one), else the default book while it is valid, else the first
    // book of the menu below; 0 when there is none.
    int proposedBook(const InvoiceStornoRow &row);
    // The books the user may choose from: the active books of the current year, or of the
    // previous year while this year has none.
    QList<InvoiceStornoBookChoice> bookChoices(int selectedBookId);
    // The number the book gives next: prefix, six digits, "/", year.
    QString nextNumberText(int bookId);
    // The issuer data a cancelling invoice in the book carries.
    InvoiceStornoIssuer issuerFor(int bookId);
    // The cancellation itself, with the reason the user gave, numbered in the book chosen (0:
    // the proposed book).
    InvoiceStornoResult CreateStornoInvoice(const InvoiceStornoRow &row, const QString &reason,
                                            int bookId = 0);

    // The message of a refused cancellation: another workstation cancelled it meanwhile.
    static QString alreadyCancelledText();

private:
    QString textOr(const QString &key, const QString &fallback) const;
    // The warning on an invoice already cancelled, in the program's language.
    QString alreadyCancelledMessage() const;
    void warn(const QString &text, int type) const;

    InvoiceStornoServices m_services;
};
