/*
 * Adds the command that turns the current invoice of the list into a delivery-note draft and shows
 * it. The closure looks up the data module and both pages at each call, converts through the
 * invoice page's editor, then loads the new draft by its ID.
 */
#include "shell/pages/invoicedeliverywiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "salesdocs/delivery/deliverynoteeditor.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "foundation/dataset/dataset.h"
#include "invoice/editor/invoicecopy.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/ui/tinvoicequerypage.h"

using namespace Qt::StringLiterals;

void addInvoiceToDeliveryAction(InvoiceQueryPageServices &services, TMainForm &main)
{
    services.toDelivery = [&main] {
        TDataForm *data = main.Application().DataForm();
        auto *invoice = qobject_cast<TInvoiceFrame *>(main.PageOf(u"MTsInvoice"_s));
        if (!data || !invoice)
            return;
        const DataSet &list = data->SzlalistQ;
        if (!list.isActive() || list.isEmpty())
            return;
        const int invoiceId = int(list.fieldByName(u"ID"_s).asInteger());
        // The delivery-note page is made first, so that it finds the user's drafts as they are
        // before the conversion adds one.
        auto *delivery = qobject_cast<TDeliveryFrame *>(main.PageOf(u"MTsDelivery"_s));
        // A conversion that gives false leaves the user on the invoice list, with no change of
        // tab.
        if (!InvoiceCopy(invoice->Editor()).toDeliveryNote(invoiceId))
            return;
        const DataSet &draft = data->SzlevfT_TMP;
        // The ID is read only from an open, non-empty draft table; the tab is shown in either
        // case.
        if (delivery && draft.isActive() && !draft.isEmpty())
            delivery->Editor().LoadOpenDelivery(int(draft.fieldByName(u"ID"_s).asInteger()));
        main.tabSheetHandler(true, u"MTsDelivery"_s, true);
    };
}
