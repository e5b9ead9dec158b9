// The invoice page's "Queries" tab: the register's query page with what it needs of the page
// and the shell.
#include "invoice/editor/ui/tinvoiceframe.h"

#include "invoice/register/ui/tinvoicequerypage.h"

#include "foundation/translation/tkorvprovider.h"

#include <QLayout>

void TInvoiceFrame::buildQueryPage()
{
    InvoiceQueryPageServices services{m_services.data, m_services.webshop, *Provider(),
                                      m_services.config};
    services.rounding = &m_services.rounding;
    services.balloon = m_services.balloon;
    services.closeBalloon = m_services.closeBalloon;
    if (m_services.queryActions)
        m_services.queryActions(services);
    m_queryPage = new TInvoiceQueryPage(std::move(services), ui.MTsInvoiceQuery);
    ui.MTsInvoiceQuery->layout()->addWidget(m_queryPage);
}

void TInvoiceFrame::InvoiceListScrolled(DataSet &list)
{
    if (m_queryPage)
        m_queryPage->DataForm_SzlalistQAfterScroll(list);
}
