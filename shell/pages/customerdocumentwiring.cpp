/*
 * Starts documents for a customer and lets the draft pages edit the customers, issuer data, bank
 * accounts and products they use. Control runs from a page's callback to the edit form of the
 * customer or product page, which are shared with those pages. A flag on the form's editor, raised
 * just before the form opens and lowered after it closes, tells a save to write into the draft as
 * well. The callbacks hold the main window and application by reference, so they must not outlive
 * them.
 */
#include "shell/pages/customerdocumentwiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "documents/editor/documentpageparts.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"
#include "salesdocs/quotations/ui/tquotationframe.h"
#include "foundation/dataset/dataset.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "masterdata/customers/customereditor.h"
#include "masterdata/customers/ui/customerpageservices.h"
#include "masterdata/customers/ui/tcustomereditform.h"
#include "masterdata/customers/ui/tcustomerserviceframe.h"
#include "masterdata/customers/ui/tproviderbankforms.h"
#include "masterdata/customers/ui/tuserdataeditform.h"
#include "masterdata/codetables/ui/tcodeselectform.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "shell/pages/goodsreceiptwiring.h"
#include "webshop/wsdataform.h"

using namespace Qt::StringLiterals;

namespace {

// A kind without a header, a closed dataset and an empty one all count as no open draft. The order
// matters, as isEmpty() is asked only of an active dataset.
bool draftOpen(TDataForm &data, TDestType kind)
{
    const DataSet *header = DraftHeaderFor(data, kind);
    return header && header->isActive() && !header->isEmpty();
}

} // namespace

// The checks run in order: data modules, the user's right, open drafts, then the page. The tab is
// switched only after these have passed, so a refusal leaves the user where they were.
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
        // NewInvoice is the fallback, so an invoice and a deposit invoice ask for the same right.
        const int right = kind == dtSzallitolevel ? AccessRight::NewDelivery
                          : kind == dtAjanlat     ? AccessRight::NewQuotation
                          : kind == dtBebizonylat ? AccessRight::NewIncoming
                                                  : AccessRight::NewInvoice;
        if (!AllowedFunctionThisUser(right, app.LoginedUser)) {
            tell(u"AccessDeniedInformation"_s);
            return;
        }
        // The goods receipt takes the customer as its supplier, on its first inner page.
        if (kind == dtBebizonylat) {
            auto *receipts =
                qobject_cast<TGoodsReceiptFrame *>(main.PageOf(u"MTsIncomingCert"_s));
            if (!receipts)
                return;
            // The outer sheet comes first, then the inner one. This branch returns before the
            // draft checks below, so an open receipt draft is left to NewForSupplier.
            main.tabSheetHandler(true, u"MTsIncomingCert"_s, true);
            main.tabSheetHandler(true, u"MTsNewIncomingCert"_s, true);
            receipts->Editor().NewForSupplier(customerId);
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
        // The mirror of the test above: asking for a deposit invoice while an invoice draft is
        // open stops here, with the same message.
        if (kind == dtElolegSzamla && draftOpen(*data, dtSzamla)) {
            tell(u"FindOpenInvoiceWarning"_s);
            return;
        }
        if (kind == dtSzamla || kind == dtElolegSzamla) {
            auto *invoice = qobject_cast<TInvoiceFrame *>(main.PageOf(u"MTsInvoice"_s));
            if (!invoice)
                return;
            main.tabSheetHandler(true, u"MTsInvoice"_s, true);
            // Starts the draft through the page's own button handler. No result is taken from it;
            // whether a draft came about is tested further down with draftOpen.
            if (kind == dtSzamla)
                invoice->BuNewSzamlaClick();
            else if (TInvoiceDepositSheet *deposit = invoice->DepositSheet())
                deposit->BuNewDepositinvoiceClick();
        } else if (kind == dtSzallitolevel) {
            // The note's own start for a customer: its right, open draft and customer data.
            auto *delivery = qobject_cast<TDeliveryFrame *>(main.PageOf(u"MTsDelivery"_s));
            if (!delivery)
                return;
            main.tabSheetHandler(true, u"MTsDelivery"_s, true);
            delivery->ShowEditor();
            delivery->Editor().NewForCustomer(customerId);
            return;
        } else {
            // The quotation's start for a customer also takes the customer's pay mode and deadline.
            auto *quotation = qobject_cast<TQuotationFrame *>(main.PageOf(u"MTsQuotation"_s));
            if (!quotation)
                return;
            main.tabSheetHandler(true, u"MTsQuotation"_s, true);
            quotation->ShowEditor();
            quotation->Editor().NewForCustomer(customerId);
            return;
        }
        // The draft opened: the customer into its header.
        DataSet *header = DraftHeaderFor(*data, kind);
        DataSet &customers = ws->CustomerT();
        // The draft is tested again because the start above may have made none. VevoBeir is given
        // the header but no customer, so the locate on CustomerT has to come before it.
        if (!header || !draftOpen(*data, kind) || !customers.locate(u"ID"_s, customerId))
            return;
        data->VevoBeir(*header);
        if (kind == dtSzamla) {
            // The page is told after the header has been filled, so that what it shows includes
            // the customer.
            if (auto *invoice = qobject_cast<TInvoiceFrame *>(main.PageOf(u"MTsInvoice"_s)))
                invoice->FindOpenInvoices(false);
        } else if (auto *invoice = qobject_cast<TInvoiceFrame *>(main.PageOf(u"MTsInvoice"_s))) {
            if (TInvoiceDepositSheet *deposit = invoice->DepositSheet())
                deposit->ShowDraft();
        }
    };
}

// The party prefix is joined to each field name: with "VEVO", NAME is read from VEVONEV, ZIP from
// VEVOIRSZ and TAXNR from VEVOADOSZAM. The rows must already be in an insert or edit state, as
// after the append in editCustomerIntoDraft.
void fillCustomerFromDraft(DataSet &rows, const DataSet &header, const QString &party)
{
    for (const auto &[column, field] :
         {std::pair{u"NAME"_s, u"NEV"_s}, std::pair{u"ZIP"_s, u"IRSZ"_s},
          std::pair{u"CITY"_s, u"VAROS"_s}, std::pair{u"ADDRESS"_s, u"CIM"_s},
          std::pair{u"ACCOUNTPREFIX"_s, u"BANKELOTAG"_s}, std::pair{u"ACCOUNTNR"_s, u"BANK"_s},
          std::pair{u"TAXNR"_s, u"ADOSZAM"_s}})
        setFittedText(rows.fieldByName(column), header.fieldByName(party + field).asString());
}

// An id above 0 edits that customer; 0 or less adds a new one, and only then is fillNew used. The
// result is true only when the form was closed with mrOk.
bool editCustomerIntoDraft(TMainForm &main, LedgoraApplication &app, TDestType dest,
                           int customerId, const std::function<void(DataSet &row)> &fillNew)
{
    auto *customers = qobject_cast<TCustomerServiceFrame *>(main.PageOf(u"MTsCustomer"_s));
    TWSDataForm *ws = app.WSDataForm();
    if (!customers || !ws)
        return false;
    DataSet &rows = ws->CustomerT();
    // The list may still be closed, and the locate and append below need it open.
    if (!rows.isActive())
        rows.open();
    if (customerId > 0) {
        // A customer written since the list was read (another workstation, an import).
        if (!rows.locate(u"ID"_s, customerId)) {
            // One new read and one more try. An id still not found, such as a deleted customer,
            // ends with false before the row or the editor's flag is touched.
            rows.refresh();
            if (!rows.locate(u"ID"_s, customerId))
                return false;
        }
        rows.edit();
    } else {
        rows.append();
        // Runs after the append, so the values land in the new row and not in the customer that
        // was current before.
        if (fillNew)
            fillNew(rows);
    }
    // Saving writes the customer into the header of the draft.
    CustomerEditor &customerEditor = customers->editForm().editor();
    // Both values have to be set before the form opens, because the save happens inside
    // showEditor().
    customerEditor.DestType = dest;
    customerEditor.NeedVevoBeir = true;
    const bool saved = customers->editForm().showEditor() == mrOk;
    // The editor belongs to the customer page, so a flag left on would make a later save there
    // write into the draft too. DestType keeps its value and is set again at the next call.
    customerEditor.NeedVevoBeir = false;
    return saved;
}

void installDocumentPartyEditors(TMainForm &main, LedgoraApplication &app, TDraftPageFrame &page,
                                 TDestType dest)
{
    TDataForm *data = app.DataForm();
    // Without a data module the page gets neither the party editors nor the line editors.
    if (!data)
        return;
    TDraftPageFrame::PartyEditors editors;
    editors.editCustomer = [&main, &app, data, dest](int customerId) {
        // The header is looked up at each call, so the callback holds no dataset pointer from the
        // time of installation.
        DataSet *header = DraftHeaderFor(*data, dest);
        if (!header)
            return false;
        // A customer typed on the document: the new customer starts from its fields.
        return editCustomerIntoDraft(main, app, dest, customerId, [header](DataSet &rows) {
            fillCustomerFromDraft(rows, *header, u"VEVO"_s);
        });
    };
    editors.editIssuer = [&main, &app, data, dest] {
        TUserDataEditForm issuer(*data, main, app.Dialogs(), &main);
        issuer.DestType = dest;
        return issuer.exec() == mrOk;
    };
    editors.selectBank = [&main, data] {
        TProviderBankServiceForm banks(*data, main, &main);
        // A return of 0 means that no account was chosen.
        if (!banks.SelectBankData(true))
            return 0;
        // Reads the id from the current row of the account list while the form, a local here,
        // still exists.
        return int(banks.banks().accounts().fieldByName(u"ID"_s).asInteger());
    };
    page.setPartyEditors(std::move(editors));
    page.setLineEditors(documentLineEditors(main, app, dest));
}

// An id above 0 opens that product, 0 or less a new one. The product page must be available, since
// its form and edit session do the work.
bool editProductIntoLine(TMainForm &main, int productId)
{
    auto *products = qobject_cast<TProductListFrame *>(main.PageOf(u"MTsProducts"_s));
    if (!products)
        return false;
    // Saving writes the product into the current line of the active page's draft.
    products->editSession().NeedCikkBeir = true;
    const int result = productId > 0 ? products->ProductEditForm().execExisting(productId)
                                     : products->ProductEditForm().execNew();
    // The session is the product page's own, so the flag is lowered again to keep a later save
    // there out of the document's line.
    products->editSession().NeedCikkBeir = false;
    // The list is read again after a cancel as well, since the result is looked at only below.
    products->RefreshList();
    return result == mrOk;
}

// The tax and unit choices are set only when both the data module and the user services exist, so
// they may be empty; the product and customer editors are set in either case.
DraftEntryControls::Editors documentLineEditors(TMainForm &main, LedgoraApplication &app,
                                                TDestType dest)
{
    DraftEntryControls::Editors editors;
    TDataForm *data = app.DataForm();
    Users *users = app.UserServices();
    if (data && users) {
        // Both lambdas share this one object, which lives until the last copy of either is gone.
        auto codeTables = std::make_shared<CodeTableServices>(
            CodeTableServices{*data, app.Dialogs(), main, *users});
        editors.selectTax = [&main, codeTables](const DataSet &caller, const QString &field) {
            return SelectTax(*codeTables, caller, field, &main);
        };
        editors.selectUnit = [&main, codeTables](const DataSet &caller, const QString &field) {
            return SelectQuantityUnit(*codeTables, caller, field, &main);
        };
    }
    editors.editProduct = [&main](int productId) { return editProductIntoLine(main, productId); };
    if (dest == dtBebizonylat)
        editors.editCustomer = goodsReceiptSupplierEditor(main, app);
    else
        editors.editCustomer = [&main, &app, dest](int customerId) {
            // An id of 0 or less gives false at once, so the entry line cannot add a customer. The
            // party editor from installDocumentPartyEditors can, starting from the fields typed on
            // the document.
            return customerId > 0 && editCustomerIntoDraft(main, app, dest, customerId);
        };
    return editors;
}
