#include "invoiceprintinghost.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "printing/engine/reporttemplate.h"
#include "printing/invoice/invoiceprint.h"
#include "printing/invoice/ui/invoicepreview.h"

using namespace Qt::StringLiterals;

InvoicePrintingHost::InvoicePrintingHost(TDataForm &data, TReportForm &reports,
                                         TPrintPreviewForm *preview, DialogService &dialogs,
                                         QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_reports(reports)
    , m_preview(preview)
    , m_dialogs(dialogs)
{}

void InvoicePrintingHost::PrintPreviewDraft(int DraftID)
{
    if (m_preview)
        ShowInvoicePreview(*m_preview, m_reports, DraftID, true);
}

void InvoicePrintingHost::PrintInvoice(int InvoiceID, int Copies)
{
    if (Copies <= 0)
        return;
    try {
        InvoicePrint(m_reports).print(InvoiceID, Copies, false);
    } catch (const ReportError &e) {
        // The invoice stays issued and unprinted; it can be printed again from the list.
        m_dialogs.Information(QString::fromUtf8(e.what()), false, itError);
        return;
    }
    m_data.DataBase.execute(u"UPDATE SZLAKIF SET NYOMTATVA=1 WHERE ID=?"_s, {InvoiceID});
}

void InvoicePrintingHost::PrintCustomerEnvelope(int CustomerID)
{
    Q_UNUSED(CustomerID)
}
