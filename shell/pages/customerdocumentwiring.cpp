#include "shell/pages/customerdocumentwiring.h"

#include "documents/delivery/ui/tdeliveryframe.h"
#include "documents/quotations/ui/tquotationframe.h"
#include "masterdata/customers/ui/tcustomerserviceframe.h"
#include "shell/tmainform.h"

using namespace Qt::StringLiterals;

void installCustomerDocumentActions(TMainForm &main, TCustomerServiceFrame &page)
{
    page.setNewDocument([&main](TDestType kind, int customerId) {
        if (kind == dtAjanlat) {
            main.tabSheetHandler(true, u"MTsQuotation"_s, true);
            if (auto *quotations = qobject_cast<TQuotationFrame *>(main.PageOf(u"MTsQuotation"_s))) {
                quotations->ShowEditor();
                quotations->Editor().NewForCustomer(customerId);
            }
        } else if (kind == dtSzallitolevel) {
            main.tabSheetHandler(true, u"MTsDelivery"_s, true);
            if (auto *delivery = qobject_cast<TDeliveryFrame *>(main.PageOf(u"MTsDelivery"_s))) {
                delivery->ShowEditor();
                delivery->Editor().NewForCustomer(customerId);
            }
        }
    });
}
