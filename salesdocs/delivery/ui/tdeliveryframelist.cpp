// The delivery-note list's out-of-date mark: set when notes were invoiced elsewhere, the list is
// built again once it is seen; the weight panel follows its setting when the page is seen.
#include "tdeliveryframe.h"

#include "documents/editor/ui/documentlistfilterbar.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/slotguard.h"

#include <QTabWidget>
#include <QWidget>

void TDeliveryFrame::MarkDeliveryListStale()
{
    m_filterBar->setNeedsRefresh(true);
    if (isVisible() && m_pages->currentWidget() == m_listSheet)
        guarded([this] { RefreshDeliveryList(); });
}

void TDeliveryFrame::showEvent(QShowEvent *event)
{
    TDraftPageFrame::showEvent(event);
    // The settings page's weight option changed while another page was in front: the weight
    // panel follows it as the page comes back.
    const bool weight = m_services.config().GetSumWeightCalculateEnabled();
    if (m_weightPanel->isHidden() == weight)
        guarded([this, weight] { SetSumWeightDisplay(weight); });
    if (m_filterBar->needsRefresh() && m_pages->currentWidget() == m_listSheet)
        guarded([this] { RefreshDeliveryList(); });
}
