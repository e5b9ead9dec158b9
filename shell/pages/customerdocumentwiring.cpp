#include "shell/pages/customerdocumentwiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "documents/delivery/ui/tdeliveryframe.h"
#include "documents/quotations/ui/tquotationframe.h"
#include "foundation/dataset/dataset.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "masterdata/customers/ui/customerpageservices.h"
#include "webshop/wsdataform.h"

using namespace Qt::StringLiterals;

namespace {

bool draftOpen(TDataForm &data, TDestType kind)
{
    const DataSet *header = DraftHeaderFor(data, kind);
    return header && header->isActive() && !header->isEmpty();
}

} // namespace

std::function<void(TDestType kind, int customerId)> customerDocumentHook(TMainForm &main)
{
    return [&main](TDestType kind, int customerId) {
        LedgoraApplication &app = main.Application();
        TDataForm *data = app.DataForm();
        TWSDataForm *ws = app.WSDataForm();
        if (!data || !ws)
            return;
        DialogService &dialogs = app.Dialogs();
        const auto text = [&main](const QString &key) { return main.Provider()->GetValue(key); };
        const auto tell = [&](const QString &key) { dialogs.Information(text(key), false, itWarning); };
        const int right = kind == dtSzallitolevel ? AccessRight::NewDelivery
                          : kind == dtAjanlat     ? AccessRight::NewQuotation
                          : kind == dtBebizonylat ? AccessRight::NewIncoming
                                                  : AccessRight::NewInvoice;
        if (!AllowedFunctionThisUser(right, app.LoginedUser)) {
            tell(u"AccessDeniedInformation"_s);
            return;
        }
        // The goods receipt's partner is a supplier: that draft is not made from here yet.
        if (kind == dtBebizonylat) {
            tell(u"LaterReleaseInformation"_s);
            return;
        }
        if (draftOpen(*data, kind)) {
            tell(kind == dtSzallitolevel ? u"OpenDeliveryWarning"_s
                 : kind == dtAjanlat     ? u"OpenQuotationWarning"_s
                                         : u"FindOpenInvoiceWarning"_s);
            return;
        }
        // An invoice and a deposit invoice are never made side by side.
        if (kind == dtSzamla && draftOpen(*data, dtElolegSzamla)) {
            tell(u"FindOpenInvoiceWarning"_s);
            return;
        }
        if (kind == dtElolegSzamla && draftOpen(*data, dtSzamla)) {
            tell(u"FindOpenInvoiceWarning"_s);
            return;
        }
        if (kind == dtSzamla || kind == dtElolegSzamla) {
            auto *invoice = qobject_cast<TInvoiceFrame *>(main.PageOf(u"MTsInvoice"_s));
            if (!invoice)
                return;
            main.tabSheetHandler(true, u"MTsInvoice"_s, true);
            if (kind == dtSzamla)
                invoice->BuNewSzamlaClick();
            else if (TInvoiceDepositSheet *deposit = invoice->DepositSheet())
                deposit->BuNewDepositinvoiceClick();
        } else if (kind == dtSzallitolevel) {
            auto *delivery = qobject_cast<TDeliveryFrame *>(main.PageOf(u"MTsDelivery"_s));
            if (!delivery)
                return;
            main.tabSheetHandler(true, u"MTsDelivery"_s, true);
            delivery->NewDocumentOrLine();
        } else {
            auto *quotation = qobject_cast<TQuotationFrame *>(main.PageOf(u"MTsQuotation"_s));
            if (!quotation)
                return;
            main.tabSheetHandler(true, u"MTsQuotation"_s, true);
            quotation->NewDocumentOrLine();
        }
        // The draft opened: the customer into its header.
        DataSet *header = DraftHeaderFor(*data, kind);
        DataSet &customers = ws->CustomerT();
        if (!header || !draftOpen(*data, kind) || !customers.locate(u"ID"_s, customerId))
            return;
        data->VevoBeir(*header);
        if (kind == dtSzamla) {
            if (auto *invoice = qobject_cast<TInvoiceFrame *>(main.PageOf(u"MTsInvoice"_s)))
                invoice->FindOpenInvoices(false);
        } else if (kind == dtElolegSzamla) {
            if (auto *invoice = qobject_cast<TInvoiceFrame *>(main.PageOf(u"MTsInvoice"_s)))
                if (TInvoiceDepositSheet *deposit = invoice->DepositSheet())
                    deposit->ShowDraft();
        } else if (kind == dtSzallitolevel) {
            if (auto *delivery = qobject_cast<TDeliveryFrame *>(main.PageOf(u"MTsDelivery"_s)))
                delivery->FindOpenDelivery();
        } else if (auto *quotation =
                       qobject_cast<TQuotationFrame *>(main.PageOf(u"MTsQuotation"_s))) {
            quotation->FindOpenQuotation();
        }
    };
}
