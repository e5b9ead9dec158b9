// The delivery-note list's out-of-date mark: set when notes were invoiced elsewhere, the list is
// built again once it is seen.
#include "tdeliveryframe.h"

#include "documents/editor/ui/documentlistfilterbar.h"
#include "foundation/ui/slotguard.h"

#include <QTabWidget>

void TDeliveryFrame::MarkDeliveryListStale()
{
    m_filterBar->setNeedsRefresh(true);
    if (isVisible() && m_pages->currentWidget() == m_listSheet)
        guarded([this] { RefreshDeliveryList(); });
}

void TDeliveryFrame::showEvent(QShowEvent *event)
{
    TDraftPageFrame::showEvent(event);
    if (m_filterBar->needsRefresh() && m_pages->currentWidget() == m_listSheet)
        guarded([this] { RefreshDeliveryList(); });
}
