#pragma once

#include "invoice/editor/invoiceprinting.h"

#include <QObject>
#include <QString>

#include <functional>

class DialogService;
class TDataForm;
class TPrintPreviewForm;
class TReportForm;

// The invoice page's printing over the report window: the draft's preview, and a closed invoice
// printed with its copies on the report window's printer, shown in the preview or written into
// a PDF file, recorded as printed (NYOMTATVA 1) only when printed or written. Lives as long as
// the page it is given to (its parent).
class InvoicePrintingHost : public QObject, public InvoicePrinting
{
    Q_OBJECT
public:
    InvoicePrintingHost(TDataForm &data, TReportForm &reports, TPrintPreviewForm *preview,
                        DialogService &dialogs, QObject *parent);

    void PrintPreviewDraft(int DraftID) override;
    bool PrintInvoice(int InvoiceID, int Copies) override;
    void PreviewInvoice(int InvoiceID, int Copies) override;
    bool SaveInvoicePdf(int InvoiceID, int Copies) override;
    void PreviewListedInvoice(int InvoiceID, bool Bilingual, std::function<void()> Print) override;
    void PreviewInvoiceList(DataSet &List) override;
    void PreviewFilteredInvoiceList(DataSet &List, const QString &FilterCaption,
                                    const QString &BookCaption) override;
    void PreviewListReport(const std::function<PreparedReport(TReportForm &)> &Build) override;
    // Asks first (the envelope printer and template can be changed in the question), then prints
    // the customer's envelope on the envelope printer.
    void PrintCustomerEnvelope(int CustomerID) override;
    bool SaveInvoicesPdf(const QList<int> &InvoiceIDs,
                         const QList<PreparedReport> &Reports) override;
    void PreviewInvoices(std::function<QList<PreparedReport>()> Build) override;
    QString ChoosePdfFile(const QString &ProposedName) override;

    // The PDF file the user names, the proposed path given; empty: none. A save dialog unless
    // set otherwise.
    std::function<QString(const QString &proposed)> choosePdfFile;
    // The question before the customer's envelope, its text given: crYes prints. Unset: a plain
    // confirmation.
    std::function<int(const QString &text)> askEnvelope;
    // Whether the print question's second-language box is ticked: the invoice is printed,
    // previewed and written in both languages. Unset: one language.
    std::function<bool()> secondLanguage;
    // Switches the texts to the print question's language (true) and back (false) around a
    // print, PDF file or preview of an issued invoice. Unset: the program's language.
    std::function<void(bool)> usePrintLanguage;

private:
    // The print could not be made: the invoice is issued and unprinted. Says so, with why, and
    // offers its PDF file now, which any printer can print later.
    void notPrinted(int InvoiceID, int Copies, const QString &reason);
    // Runs a write of an invoice PDF file; one that fails is said. True when written.
    bool pdfWritten(const std::function<void()> &write);
    QString text(const QString &key, const QString &fallback) const;
    bool bilingual() const { return secondLanguage && secondLanguage(); }

    TDataForm &m_data;
    TReportForm &m_reports;
    TPrintPreviewForm *m_preview;
    DialogService &m_dialogs;
};
