// What the invoice page shows after a close: the change calculator of a cash invoice, the
// retention mark and the invoice list marked to be built again.

#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tconfirmationforms.h"

#include "foundation/settings/tconfig.h"
#include "invoice/register/ui/tinvoicequerypage.h"

void TInvoiceFrame::calculateChange(const QString &rightSymbol, bool roundToFive, double payable)
{
    // Beside the page, not over it: the cashier counts the change while the next invoice starts.
    auto *calculator = new TChangeCalculationForm(m_services.config(), this);
    calculator->setAttribute(Qt::WA_DeleteOnClose);
    calculator->Prepare(rightSymbol, roundToFive, payable);
    calculator->show();
}

void TInvoiceFrame::refreshRetentionImage()
{
    RefreshRetentionImage();
}

void TInvoiceFrame::invoiceListChanged()
{
    // Marked without a balloon: the Queries tab builds the list again when it comes forward.
    if (m_queryPage)
        m_queryPage->SetInvoiceListNeedRefresh(true, false);
}
