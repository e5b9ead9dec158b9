#include "shell/pages/customerdocumentwiring.h"

#include "documents/delivery/ui/tdeliveryframe.h"
#include "documents/editor/documentpageparts.h"
#include "documents/quotations/ui/tquotationframe.h"
#include "masterdata/customers/ui/tcustomerserviceframe.h"
#include "masterdata/customers/customereditor.h"
#include "masterdata/customers/ui/tcustomereditform.h"
#include "masterdata/customers/ui/tproviderbankforms.h"
#include "masterdata/customers/ui/tuserdataeditform.h"
#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "webshop/wsdataform.h"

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

bool editCustomerIntoDraft(TMainForm &main, LedgoraApplication &app, TDestType dest,
                           int customerId, const std::function<void(DataSet &row)> &fillNew)
{
    auto *customers = qobject_cast<TCustomerServiceFrame *>(main.PageOf(u"MTsCustomer"_s));
    TWSDataForm *ws = app.WSDataForm();
    if (!customers || !ws)
        return false;
    DataSet &rows = ws->CustomerT();
    if (!rows.isActive())
        rows.open();
    if (customerId > 0) {
        // A customer written since the list was read (another workstation, an import).
        if (!rows.locate(u"ID"_s, customerId)) {
            rows.refresh();
            if (!rows.locate(u"ID"_s, customerId))
                return false;
        }
        rows.edit();
    } else {
        rows.append();
        if (fillNew)
            fillNew(rows);
    }
    // Saving writes the customer into the header of the draft.
    CustomerEditor &customerEditor = customers->editForm().editor();
    customerEditor.DestType = dest;
    customerEditor.NeedVevoBeir = true;
    const bool saved = customers->editForm().showEditor() == mrOk;
    customerEditor.NeedVevoBeir = false;
    return saved;
}

void installDocumentPartyEditors(TMainForm &main, LedgoraApplication &app, TDraftPageFrame &page,
                                 TDestType dest)
{
    TDataForm *data = app.DataForm();
    if (!data)
        return;
    TDraftPageFrame::PartyEditors editors;
    editors.editCustomer = [&main, &app, data, dest](int customerId) {
        DataSet *header = DraftHeaderFor(*data, dest);
        if (!header)
            return false;
        // A customer typed on the document: the new customer starts from its fields.
        return editCustomerIntoDraft(main, app, dest, customerId, [header](DataSet &rows) {
            for (const auto &[column, field] :
                 {std::pair{u"NAME"_s, u"VEVONEV"_s}, std::pair{u"ZIP"_s, u"VEVOIRSZ"_s},
                  std::pair{u"CITY"_s, u"VEVOVAROS"_s}, std::pair{u"ADDRESS"_s, u"VEVOCIM"_s},
                  std::pair{u"ACCOUNTPREFIX"_s, u"VEVOBANKELOTAG"_s},
                  std::pair{u"ACCOUNTNR"_s, u"VEVOBANK"_s},
                  std::pair{u"TAXNR"_s, u"VEVOADOSZAM"_s}}) {
                setFittedText(rows.fieldByName(column), header->fieldByName(field).asString());
            }
        });
    };
    editors.editIssuer = [&main, &app, data, dest] {
        TUserDataEditForm issuer(*data, main, app.Dialogs(), &main);
        issuer.DestType = dest;
        return issuer.exec() == mrOk;
    };
    editors.selectBank = [&main, data] {
        TProviderBankServiceForm banks(*data, main, &main);
        if (!banks.SelectBankData(true))
            return 0;
        return int(banks.banks().accounts().fieldByName(u"ID"_s).asInteger());
    };
    page.setPartyEditors(std::move(editors));
}
