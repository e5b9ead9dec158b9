#pragma once

#include "invoice/editor/invoiceprinting.h"

#include <QObject>

class DialogService;
class TDataForm;
class TPrintPreviewForm;
class TReportForm;

// The invoice page's printing over the report window: the draft's preview, and the copies of a
// closed invoice on the report window's printer, recorded as printed (NYOMTATVA 1) only when
// they were printed. Lives as long as the page it is given to (its parent).
class InvoicePrintingHost : public QObject, public InvoicePrinting
{
public:
    InvoicePrintingHost(TDataForm &data, TReportForm &reports, TPrintPreviewForm *preview,
                        DialogService &dialogs, QObject *parent);

    void PrintPreviewDraft(int DraftID) override;
    void PrintInvoice(int InvoiceID, int Copies) override;
    // No envelope report exists yet: nothing is printed.
    void PrintCustomerEnvelope(int CustomerID) override;

private:
    TDataForm &m_data;
    TReportForm &m_reports;
    TPrintPreviewForm *m_preview;
    DialogService &m_dialogs;
};
