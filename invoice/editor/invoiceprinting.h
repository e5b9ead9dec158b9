#pragma once

#include <QList>
#include <QString>

#include <functional>

class DataSet;
class TReportForm;
struct PreparedReport;

// What the invoice page prints: the preview of the draft, the closed invoice with its copies
// (on a printer, in the preview or into a PDF file) and the customer's envelope after a close.
// The printing work area implements it; while none is set the page's print commands do nothing.
class InvoicePrinting
{
public:
    virtual ~InvoicePrinting();

    virtual void PrintPreviewDraft(int DraftID) = 0;
    // Prints the copies of an issued invoice and records it printed; true then. When the printer
    // cannot take the print the invoice stays issued and unprinted, and the user is told so and
    // offered what can be done instead.
    virtual bool PrintInvoice(int InvoiceID, int Copies) = 0;
    // Shows an issued invoice in the preview window; printing from there is PrintInvoice.
    virtual void PreviewInvoice(int InvoiceID, int Copies) = 0;
    // Writes the print run of an issued invoice into a PDF file the user names, in place of the
    // printer, and records it printed; false when no file was chosen or written.
    virtual bool SaveInvoicePdf(int InvoiceID, int Copies) = 0;
    // Shows an issued invoice chosen in the invoice list in the preview window as its next print
    // looks: one copy marked as a copy once printed on paper, else the book's copies; with
    // Bilingual the bilingual report first. Printing from the preview runs Print.
    virtual void PreviewListedInvoice(int InvoiceID, bool Bilingual,
                                      std::function<void()> Print) = 0;
    // Shows the printed invoice list: the rows of the list in their order, with its sums.
    virtual void PreviewInvoiceList(DataSet &List) = 0;
    // The same with the line that names the list's filters under its title and the line that
    // names the invoice books it was built from.
    virtual void PreviewFilteredInvoiceList(DataSet &List, const QString &FilterCaption,
                                            const QString &BookCaption)
    {
        (void)FilterCaption;
        (void)BookCaption;
        PreviewInvoiceList(List);
    }
    virtual void PrintCustomerEnvelope(int CustomerID) = 0;
    // Writes the print runs of several issued invoices into one PDF file the user names, the
    // first and the last invoice proposed in its name; false when no file was chosen or written.
    virtual bool SaveInvoicesPdf(const QList<int> &InvoiceIDs,
                                 const QList<PreparedReport> &Reports);
    // Shows the pages Build makes (the print runs of several invoices) in the preview window, to
    // be looked at only: printing and exporting them would leave them unrecorded.
    virtual void PreviewInvoices(std::function<QList<PreparedReport>()> Build);
    // Shows a list report that Build makes with the report window (the invoice summary, the
    // register's lists); nothing where lists are not previewed.
    virtual void PreviewListReport(const std::function<PreparedReport(TReportForm &)> &Build)
    {
        (void)Build;
    }
    // The PDF file the user names for a print written to a file, the file name proposed in the
    // user's documents folder; empty: none (or no file can be chosen here).
    virtual QString ChoosePdfFile(const QString &ProposedName)
    {
        (void)ProposedName;
        return QString();
    }
};

// The kind of a paper print of an issued invoice.
enum InvoicePrintKind : int {
    ipkFirst = 0,      // the first print after the close
    ipkCopy = 1,       // a reprint, marked as a copy
    ipkRemoteCopy = 2, // a paper copy that accompanies the remote delivery
};

// One pass of a paper print: the copy's number out of the total shown on the invoice.
struct InvoicePrintPass
{
    bool first = false; // carries the first-copy mark
    int current = 1;
    int total = 1;
};

// The passes of one paper print and how the print is recorded afterwards.
struct InvoicePrintPlan
{
    bool copy = false;       // every pass marked as a copy
    bool remoteCopy = false; // the remote-delivery mark
    int copyCount = 0;       // the total copies shown on the invoice
    QList<InvoicePrintPass> passes;
};

// An issued invoice: an e-invoice or a paper copy for remote delivery prints one pass numbered
// after the remote copies so far; otherwise the book's copies, only the first of a first print
// carrying the first-copy mark.
InvoicePrintPlan planInvoicePrint(int kind, bool eInvoice, int bookCopies, int remoteCopies);
// An issued deposit invoice: one pass for a copy, else the book's copies.
InvoicePrintPlan planDepositInvoicePrint(int kind, int bookCopies);

// What became of the e-invoice of a closed invoice. The invoice stays issued whatever it says;
// the invoice's columns tell what is left to do (EINVOICE, EINVOICEHASH, EINVOICEUPLOADED).
enum class EInvoiceOutcome {
    NotMade,  // no PDF: the invoice is an ordinary one (the message told why)
    Made,     // the PDF and its digest are stored; the upload failed and waits
    Uploaded, // made and uploaded
};

// The outputs of issued invoices beyond the draft's print: the paper print with its passes,
// the e-invoice and the remote delivery. The e-invoice work area implements it.
class InvoiceDelivery
{
public:
    virtual ~InvoiceDelivery();

    // Prints an issued invoice (kind: InvoicePrintKind); recorded as printed only when a pass
    // was printed.
    virtual void SzamlaNyomtatas(bool DepositInvoice, int SzamlaId, bool Storno, int Nyomtatva,
                                 bool ShowProgress) = 0;
    virtual void SzamlaNyomtatas_DepInv(int SzamlaId, bool Storno, int Nyomtatva) = 0;
    // Makes the e-invoice PDF of an issued invoice, stores its digest and uploads it.
    virtual EInvoiceOutcome DeliverEInvoice(int InvoiceID) = 0;
    // The first remote delivery; true when the service took it.
    virtual bool RemotePrint(int InvoiceID, bool ShowProgress, bool ShowWarning) = 0;
    // Delivers an already delivered invoice again, replacing the delivery OldRP_ID.
    virtual bool RemoteRePrint(int InvoiceID, int OldRP_ID) = 0;
    // The e-invoice button of the invoice list for the invoice chosen there: uploads the stored
    // PDF, or sends an uploaded one again. True when the service took it.
    virtual bool BuEInvoiceClick(int InvoiceID) = 0;
    // The folder the e-invoice PDFs are kept in.
    virtual QString EInvoiceDirectory() const = 0;

    // One invoice of a group print, as SzamlaNyomtatas takes it.
    struct PrintRun
    {
        bool deposit = false;
        int id = 0;
        bool storno = false;
        int printed = 0;   // NYOMTATVA: the kind of the print
        bool made = false; // set by PrintRunReports: its pages were made
    };
    // The pages the print runs would print, one invoice after the other, made but neither
    // printed nor recorded; an invoice whose report cannot be made gives none (its made stays
    // false, the others' is set).
    virtual QList<PreparedReport> PrintRunReports(QList<PrintRun> &Runs);
    // Records the invoices of the runs that were made as printed, as their paper print does.
    virtual void RecordPrintRuns(const QList<PrintRun> &Runs);
};
