#pragma once

#include <QString>

class Connection;
class InvoiceDelivery;
class InvoicePrinting;
struct InvoiceEditorEnvironment;

// The outputs of an invoice close beyond paper: which of print, e-invoice and remote delivery
// the user may choose and chose, what each needs before the close, and their run once the
// invoice is stored.

// True when a file can be made (and removed again) in the folder.
bool DirectoryIsWritable(const QString &folder);
// An ordinary invoice (kind 0, 1, 2 or 4, not a deposit invoice) may become an e-invoice.
bool CheckEInvoiceBase(Connection &db, int invoiceId, bool fromDraft);

// After a close of an invoice made from a till receipt: the receipt names its invoice and the
// invoice's customer (the name goes in as a value, whatever characters it holds).
void LinkReceiptToInvoice(Connection &db, int receiptId, int invoiceId,
                          const QString &customerName);

// What the output question may offer for one draft.
struct InvoiceOutputOptions
{
    bool eInvoiceOn = false;      // e-invoicing is switched on
    bool remoteAllowed = false;   // the customer takes remote delivery (preference 0 or 2)
    bool remotePreferred = false; // the customer asked for remote delivery (preference 2)
    // The print question can be asked (the printing work area is there): it lists the installed
    // printers and offers the preview and the PDF file, which need no printer.
    bool printing = false;
    bool eInvoiceAllowed = false; // the draft may become an e-invoice
    // The plain print question's second-language box reads "Bilingual invoice" (a deposit
    // invoice for a customer who asked for paper).
    bool bilingualCaption = false;
};

// The output the user chose; none of them is also a valid answer. Print, preview and PDF come
// from the print question, one at most.
struct InvoiceOutputChoice
{
    bool print = false;
    bool eInvoice = false;
    bool remote = false;
    bool preview = false; // the issued invoice in the preview window
    bool pdf = false;     // the print run written into a PDF file
};

// After the commit: the paper output chosen for the issued invoice, through the printing work
// area (none: nothing). A print with no copies prints nothing; the preview and the PDF file are
// made whatever the copies. True when the invoice was printed or written into a PDF file.
bool OutputIssuedInvoice(InvoicePrinting *printing, const InvoiceOutputChoice &choice,
                         int invoiceId, int copies);

class InvoiceOutputs
{
public:
    InvoiceOutputs(InvoiceEditorEnvironment &env, InvoiceDelivery *delivery);

    InvoiceOutputOptions options(int draftId, int customerId, bool printing) const;
    // Asks the output question the options call for; no question when nothing can be offered.
    InvoiceOutputChoice ask(const InvoiceOutputOptions &options) const;
    // What the chosen e-invoice and remote delivery need, each with its message; false ends
    // the close before anything is stored.
    bool requirementsMet(const InvoiceOutputChoice &choice, int customerId) const;
    // The e-invoice folder of the installation.
    QString eInvoiceDirectory() const;

    // After the commit: the chosen e-invoice or remote delivery of the stored invoice. Nothing
    // here undoes the invoice; what failed stays to be redone from the invoice list (the
    // e-invoice columns, NYOMTATVA below 2). Answers a line for the close's result.
    QString deliver(int invoiceId, const InvoiceOutputChoice &choice) const;

private:
    QString deliverStored(int invoiceId, const InvoiceOutputChoice &choice) const;
    QString textOr(const QString &key, const QString &fallback) const;

    InvoiceEditorEnvironment &m_env;
    InvoiceDelivery *m_delivery;
};
