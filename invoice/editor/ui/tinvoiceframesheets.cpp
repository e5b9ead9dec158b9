// The invoice page's tabs behind the invoice editor: the "Deposit invoice" and "Queries" tabs
// are filled the first time they are shown or asked for, so that the page in front costs only
// the invoice editor at the start.
#include "invoice/editor/ui/tinvoiceframe.h"

#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "invoice/register/ui/tinvoicequerypage.h"

#include "foundation/translation/tkorvprovider.h"

#include <QGridLayout>
#include <QLayout>
#include <QTabWidget>

#include <utility>

void TInvoiceFrame::makeSheetOf(int index)
{
    QWidget *shown = ui.PcInvoice->widget(index);
    if (shown == ui.MTsNewDepositInvoice)
        DepositSheet();
    else if (shown == ui.MTsInvoiceQuery)
        QueryPage();
}

TInvoiceDepositSheet *TInvoiceFrame::DepositSheet()
{
    if (!m_depositSheet)
        buildDepositSheet();
    return m_depositSheet;
}

void TInvoiceFrame::buildDepositSheet()
{
    auto *sheet = new TInvoiceDepositSheet(*m_editor, ui.MTsNewDepositInvoice);
    ui.MTsNewDepositInvoice->layout()->addWidget(sheet);
    // Shown with its tab at once, not only when the layout gets round to it.
    sheet->show();
    m_depositSheet = sheet;
    // The deposit draft's customer is entered as the invoice draft's.
    ConnectCustomerName(1, sheet->CustomerNameEdit());
    sheet->selectTax = m_services.selectTax;
    sheet->setEditors(
        m_services.editCustomer ? std::function<bool(int)>([this](int customerId) {
            return m_services.editCustomer(1, customerId);
        })
                                : nullptr,
        m_services.editIssuer ? std::function<bool()>([this] { return m_services.editIssuer(1); })
                              : nullptr);
    if (Provider()->KorvLanguage())
        sheet->applyTexts(*Provider());
}

TInvoiceQueryPage *TInvoiceFrame::QueryPage()
{
    if (!m_queryPage) {
        buildQueryPage();
        applyQueryRights(*m_queryPage);
        // The export buttons' captions are the page's own texts.
        if (Provider()->KorvLanguage())
            m_texts.apply(*Provider());
        for (const std::function<void(TInvoiceQueryPage &)> &hook :
             std::exchange(m_queryPageHooks, {}))
            hook(*m_queryPage);
        // Shown with its tab at once, with what the hooks added, not only when the layout gets
        // round to it.
        m_queryPage->show();
    }
    return m_queryPage;
}

void TInvoiceFrame::WhenQueryPageMade(std::function<void(TInvoiceQueryPage &)> hook)
{
    if (m_queryPage)
        hook(*m_queryPage);
    else
        m_queryPageHooks.push_back(std::move(hook));
}
