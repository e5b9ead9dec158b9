#pragma once

#include "invoice/editor/invoiceprinting.h"
#include "invoice/editor/invoicereporting.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class DataSet;

// The printing of the invoice editor's tests: records what the close prints, shows nothing.
class PrintRecorder : public InvoicePrinting
{
public:
    QList<QPair<int, int>> printed; // invoice, copies
    void PrintPreviewDraft(int) override {}
    bool PrintInvoice(int InvoiceID, int Copies) override
    {
        printed.append({InvoiceID, Copies});
        return true;
    }
    void PreviewInvoice(int, int) override {}
    void PreviewListedInvoice(int, bool, std::function<void()>) override {}
    void PreviewInvoiceList(DataSet &) override {}
    bool SaveInvoicePdf(int, int) override { return false; }
    void PrintCustomerEnvelope(int) override {}
};

// The reporting of the invoice editor's tests: records the closed invoices, reports none.
class ReportRecorder : public InvoiceReportingHandler
{
public:
    QList<int> closed;
    QString InvoiceStatusText(int) const override { return {}; }
    bool Reported(int) const override { return false; }
    void InvoiceClosed(int InvoiceID, int, bool) override { closed.append(InvoiceID); }
};
