// The till receipts page in the main window: the receipts, the register session, and the
// invoice and delivery-note drafts made of a receipt on their pages.
#include "shell/pages/receiptpage.h"
#include "stock/registers/ui/tregistermonitor.h"

#include "shell/pages/listprintwiring.h"
#include "documents/editor/closesources.h"
#include "documents/editor/documentlistcaption.h"
#include "printing/lists/documentlistreports.h"

#include "shell/ledgoraapplication.h"
#include "shell/pages/pagewiring.h"
#include "shell/placeholderpageframe.h"
#include "shell/tmainform.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/invoiceheader.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "masterdata/codetables/codetableservices.h"
#include "stock/registers/cashregistersession.h"
#include "stock/registers/plutransfer.h"
#include "stock/registers/salesimport.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/privatefolder.h"
#include "stock/registers/tillreceipts.h"
#include "stock/registers/ui/tcashregistersettingsframe.h"
#include "stock/registers/ui/treceiptframe.h"
#include "shell/settings/ui/settingspageservices.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"

#include <QDir>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// The register parts the page works with, kept while the main window lives.
struct RegisterParts
{
    // The order of the members matters: session is built on import and plu on pluPool. Members are
    // destroyed in reverse order, so each user goes before the part it works with.
    std::unique_ptr<SalesImport> import;
    std::unique_ptr<CashRegisterSession> session;
    std::unique_ptr<PluIdPool> pluPool;
    std::unique_ptr<PluTransfer> plu;
};

// The receipt's items as lines of the open draft: each product still listed becomes a line
// filled from the product, with the receipt's quantity and net unit price.
int fillDraftLines(TDataForm &data, TWSDataForm &ws, DataSet &lines, const TillReceipt &receipt,
                   bool useReduction)
{
    // The loop below searches ProductListQ, so the list is reopened first if the pick list is not
    // active.
    if (!ws.ProductPickList().isActive())
        ws.ReopenProductListQ();
    // Stays 0 when no item becomes a line, and the invoice passes that 0 on to its totals.
    int lastLine = 0;
    for (const TillReceipt::Item &item : receipt.items) {
        // An item without a product id, or whose product is missing from either dataset, is
        // skipped without a message. The locate calls are more than a test: they leave both
        // datasets standing on the product, and CikkBeir below is given no product id of its own.
        if (item.productId <= 0 || !ws.ProductT().locate(u"ID"_s, item.productId) ||
            !ws.ProductListQ.locate(u"ID"_s, item.productId))
            continue;
        lines.append();
        data.CikkBeir();
        // The receipt's values are written after CikkBeir, so they replace whatever it filled in
        // from the product.
        lines.fieldByName(u"MENNYISEG"_s).setAsFloat(item.quantity);
        // The original price follows the unit price mode: a net price of 100 at a tax rate of 27.0
        // is stored as 127 when fUnitPriceInBrutto is set, and as 100 otherwise. EGYSEGAR below
        // takes the net price in both modes.
        if (useReduction)
            lines.fieldByName(u"Egysegar_Origin"_s)
                .setAsFloat(data.fUnitPriceInBrutto ? item.netPrice * (1 + item.taxRate / 100)
                                                    : item.netPrice);
        lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(item.netPrice);
        lines.post();
        lastLine = fieldInt(lines, u"ID"_s);
    }
    return lastLine;
}

// Keeps a note that is already there and puts the receipt on a new line. With the caption
// "Receipt" and the number "12", the note "Paid" becomes "Paid", a line break and "Receipt: 12";
// an empty note gets no leading break. The header must already be in an editing state, and the
// caller posts it.
void appendReceiptNote(DataSet &header, const QString &caption, const TillReceipt &receipt)
{
    QString note = header.fieldByName(u"MEGJEGYZES"_s).asString();
    if (!note.isEmpty())
        note += u"\r\n"_s;
    note += caption + u": "_s + receipt.fullNumber;
    header.fieldByName(u"MEGJEGYZES"_s).setAsString(note);
}

// Puts the header into edit state unless it is being edited or inserted already, so it can be
// called again at any point, and a row still being inserted stays in that state.
void editing(DataSet &header)
{
    if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert)
        header.edit();
}

// Opens a new invoice draft and fills it from the receipt in a fixed order: payment mode, stock
// flag and note in the header, the post, the record of the source, then the lines and the totals.
// Without an invoice page or an open, non-empty header it gives up before writing anything to the
// draft.
void receiptToInvoice(TMainForm &main, TDataForm &data, TWSDataForm &ws,
                      const TillReceipt &receipt)
{
    data.KitoltSemafor = false;
    // The guard sets the flag back to true on every way out, the early return and an exception
    // included. It does not restore an earlier value, so the flag is true afterwards whatever it
    // was before.
    const auto filled = qScopeGuard([&data] { data.KitoltSemafor = true; });
    // Set before the tab opens and put back to 0 below when no draft comes about, so the id does
    // not stay behind without one.
    main.ActualInvoiceReceiptID = receipt.id;
    data.OpenEventualTables(ctInvoice);
    main.tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    // The tab is opened under MTsNewInvoice, but its frame is looked up under MTsInvoice. The cast
    // gives null for a page of another type, which the test below catches.
    auto *invoice = qobject_cast<TInvoiceFrame *>(main.PageOf(u"MTsInvoice"_s));
    if (invoice)
        invoice->BuNewSzamlaClick();
    DataSet &header = data.SzlakifT_TMP;
    if (!invoice || !header.isActive() || header.isEmpty()) {
        main.ActualInvoiceReceiptID = 0;
        return;
    }
    InvoiceEditor &editor = invoice->Editor();
    editing(header);
    // A draft whose payment mode already counts as cash keeps it. Otherwise the first cash mode is
    // taken; when there is none, the draft's own mode stays.
    if (!data.PaymodeInCash(header.fieldByName(u"FIZMOD"_s).asString())) {
        const QString cash = data.GetFirstInCashPaymode();
        if (!cash.isEmpty()) {
            header.fieldByName(u"FIZMOD"_s).setAsString(cash);
            // The field, the view's selection and the header logic are brought into line one after
            // the other, because setting the field here is not left to update the other two.
            editor.environment().view.selectPayMode(0, cash);
            editor.header().applyPayMode(0, 0);
        }
    }
    // Asked for again because the payment mode calls above work on the same header and may have
    // ended its editing; if they did not, this does nothing.
    editing(header);
    // The close decides: a receipt that moved its stock keeps the invoice from moving it.
    header.fieldByName(u"MODKESZLET"_s).setAsInteger(0);
    appendReceiptNote(header, main.Provider()->GetValue(u"ReceiptCaption"_s), receipt);
    header.post();
    // The receipt as the page read it: its close refuses an invoice of it stored meanwhile.
    CloseSourceSeen seen{{CloseSource::TillReceipt, receipt.id}, receipt.receiptOk, {}};
    // An invoiceId of 0 means that the receipt had no invoice when it was read, and the list of
    // seen invoices then stays empty.
    if (receipt.invoiceId != 0)
        seen.invoices.append(receipt.invoiceId);
    // The source is recorded under the draft header's ID, after the header has been posted.
    recordDraftSources(data.DataBase, int(header.fieldByName(u"ID"_s).asInteger()), {seen});
    const int line = fillDraftLines(data, ws, data.SzlakitT_TMP, receipt,
                                    main.config()->GetUseReduction());
    // Comes last, so that the totals cover the lines just added; line is the ID of the last of
    // them, or 0 when none was added.
    editor.OsszegSzamolas(pgInvoice, line);
}

// The delivery-note counterpart of receiptToInvoice. The editor has to report that it started a
// new draft, no payment mode is set and no source is recorded; the link to the receipt runs
// through the callbacks put into the editor's environment.
void receiptToDelivery(TMainForm &main, TDataForm &data, TWSDataForm &ws,
                       const TillReceipt &receipt)
{
    data.KitoltSemafor = false;
    const auto filled = qScopeGuard([&data] { data.KitoltSemafor = true; });
    main.ActualDeliveryReceiptID = receipt.id;
    data.OpenEventualTables(ctDelivery);
    main.tabSheetHandler(true, u"MTsNewDelivery"_s, true);
    auto *delivery = qobject_cast<TDeliveryFrame *>(main.PageOf(u"MTsDelivery"_s));
    DataSet &header = data.SzlevfT_TMP;
    // New() is called inside the condition, after the page is known to exist and before the header
    // is examined, so the order of these terms must be kept.
    if (!delivery || !delivery->Editor().New() || !header.isActive() || header.isEmpty()) {
        main.ActualDeliveryReceiptID = 0;
        return;
    }
    DeliveryEditorEnvironment &env = delivery->Editor().environment();
    // Read at the time of the call, not now: the editor gets the receipt's id while the draft
    // table is open and 0 once it is closed.
    env.receiptId = [&main, &data] {
        return data.SzlevfT_TMP.isActive() ? main.ActualDeliveryReceiptID : 0;
    };
    // Clears the id, so that receiptId answers 0 from then on.
    env.receiptDone = [&main] { main.ActualDeliveryReceiptID = 0; };
    editing(header);
    // The note moves the stock only if the receipt has not: stockHandled 0 gives 1, and any other
    // value gives 0.
    header.fieldByName(u"MODKESZLET"_s).setAsInteger(receipt.stockHandled == 0 ? 1 : 0);
    appendReceiptNote(header, main.Provider()->GetValue(u"ReceiptCaption"_s), receipt);
    header.post();
    // The last line's ID is not needed here, since recomputeTotals takes no line.
    fillDraftLines(data, ws, data.SzlevtT_TMP, receipt, main.config()->GetUseReduction());
    delivery->Editor().recomputeTotals();
}

} // namespace

namespace {

// The register parts of the main window, made on first need (the receipts page or the settings
// page) and kept while it lives; null without the data modules.
RegisterParts *registerParts(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    // The parts are found again through a dynamic property of the main window. While it is unset
    // the QVariant yields a null pointer, and the parts are built below.
    if (auto *kept = static_cast<RegisterParts *>(main.property("registerParts").value<void *>()))
        return kept;
    TDataForm *data = app.DataForm();
    TWSDataForm *ws = app.WSDataForm();
    TStockDataForm *stock = app.StockDataForm();
    // Nothing is stored in this case, so a later call tries again and succeeds once all three
    // modules exist.
    if (!data || !ws || !stock)
        return nullptr;
    const QString programFolder = app.options().programFolder;
    // The wiring takes over the object, while the property holds a bare address. The parts must
    // therefore not be released while the main window can still hand that address out.
    auto &parts = wiring.keep(std::make_unique<RegisterParts>());
    main.setProperty("registerParts", QVariant::fromValue<void *>(&parts));
    parts.import = std::make_unique<SalesImport>(
        *data, *ws, [stock] { return stock->counters(); }, programFolder);
    // Built on the import made just above, so the two statements cannot change places. The links
    // reach the window, its configuration and its texts through main when they are called, so a
    // change of language or settings shows without rebuilding the session.
    parts.session = std::make_unique<CashRegisterSession>(
        *parts.import, programFolder,
        // Where none can be made, each command says so.
        PrivateFolder::forUser(u"ledgora-register"_s).value_or(QString()),
        CashRegisterSession::Links{
            .config = [&main]() -> TConfig & { return *main.config(); },
            .text = [&main](const QString &key) { return main.Provider()->GetValue(key); },
            .dialogs = app.Dialogs(),
            .monitor =
                [&main](CashRegisterSession::Status status) {
                    main.PaECRMonitor->SetECRMonitor(true, status);
                },
            .registerError =
                [&main](const QString &text) {
                    main.ShowInformationBalloon(
                        main.Provider()->GetValue(u"ECR_ErrorCaption"_s) + u"!"_s, text,
                        main.PaECRMonitor, 2);
                },
            .salesArrived = [&main] { markReceiptListStale(main); },
            .listeningChanged =
                [&main](bool listening) {
                    // The receipts page may not have been made yet, or a placeholder may stand in
                    // its place; the cast then gives null and the message is dropped.
                    if (auto *page = qobject_cast<TReceiptFrame *>(main.ReceiptFrame))
                        page->ShowListening(listening);
                }});
    parts.pluPool = std::make_unique<PluIdPool>(data->DataBase);
    parts.plu = std::make_unique<PluTransfer>(*data, *parts.pluPool);
    return &parts;
}

} // namespace

// Collects what the receipts page needs into one set of services and moves it into the frame. A
// placeholder takes the page's place when the register parts cannot be made. Init runs after the
// constructor, when the services are in the frame.
TBaseFrame *makeTillReceiptPage(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    RegisterParts *parts = registerParts(wiring);
    if (!parts)
        return placeholderPage(u"ReceiptFrame"_s);
    // Not tested again here: registerParts builds its parts only when all three modules exist.
    TDataForm *data = app.DataForm();
    TWSDataForm *ws = app.WSDataForm();
    TStockDataForm *stock = app.StockDataForm();
    ReceiptPageServices services{
        .receipts = std::make_shared<TillReceipts>(*data, [stock] { return stock->counters(); }),
        .dialogs = app.Dialogs(),
        .config = [&main]() -> TConfig & { return *main.config(); },
        .session = parts->session.get(),
        .invoiceDraftOpen = [data] { return data->SzlakifT_TMP.isActive(); },
        .deliveryDraftOpen = [data] { return data->SzlevfT_TMP.isActive(); },
        .inventoryOpen = [stock] { return stock->LeltarfT.isActive(); },
        .toInvoice = [&main, data, ws](const TillReceipt &receipt) {
            receiptToInvoice(main, *data, *ws, receipt);
        },
        .toDelivery = [&main, data, ws](const TillReceipt &receipt) {
            receiptToDelivery(main, *data, *ws, receipt);
        },
        .balloon = [&main](const QString &title, const QString &text, QWidget *control) {
            main.ShowInformationBalloon(title, text, control, 0);
        }};
    // Has to happen before services is moved away, because the preview works on the list query
    // inside it. The query belongs to a shared object, so it stays where it is when the services
    // move. Without a preview printList is left unset.
    if (const auto preview = listPrintPreview(app, services.receipts->ReceiptListQ,
                                              printTillReceiptList))
        services.printList = [preview, &main](bool dateOn, const QString &from, const QString &to) {
            preview(dateRangeListCaption(dateOn, from, to, [&main](const QString &key) {
                return main.Provider()->GetValue(key);
            }));
        };
    auto *frame = new TReceiptFrame(std::move(services));
    frame->Init();
    return frame;
}

// Registers the page's maker; the page and the register parts come into being when the maker is
// called. It also leaves the wiring's address on the main window, which startRegisterAfterLogin is
// to find there, so this has to run before the login step.
void wireCashRegisterSettings(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    main.setProperty("registerWiring", QVariant::fromValue<void *>(&wiring));
    wiring.addSettingsPage(
        u"CashRegister"_s,
        [&wiring, &main](const SettingsPageServices &host,
                         QWidget *parent) -> TBaseSettingsFrame * {
            RegisterParts *parts = registerParts(wiring);
            // May be null when the data modules are missing. The page is made all the same, and
            // the callbacks that use the session test it first.
            CashRegisterSession *session = parts ? parts->session.get() : nullptr;
            CashRegisterSettingsServices services;
            // The lambda holds host by reference, so the host must outlive the settings page.
            services.config = [&host]() -> TConfig & { return host.config(); };
            services.programFolder = wiring.application().options().programFolder;
            services.dialogs = &host.dialogs;
            services.listening = [session] { return session && session->isListening(); };
            services.missingLibrary = [&main](int registerType) {
                return registerLibraryMissingText(registerType, [&main](const QString &key) {
                    return main.Provider()->GetValue(key);
                });
            };
            services.stopListening = [session] {
                if (session)
                    session->stopListening();
            };
            // The header's monitor follows the page at once, not only after the next start.
            services.monitor = [&main](bool visible, int status) {
                main.PaECRMonitor->SetECRMonitor(visible,
                                                 static_cast<CashRegisterSession::Status>(status));
            };
            services.registerSettingsChanged = [&main] {
                if (auto *page = qobject_cast<TReceiptFrame *>(main.ReceiptFrame))
                    page->ApplyRegisterSettings();
            };
            services.openHelp = [&main](const QString &topic) { main.ShowHelpTopic(topic); };
            services.openPage = [&main](const QString &sheet, int item) {
                // The sheet is opened before the entry is selected in it; a negative item opens
                // the sheet alone.
                main.tabSheetHandler(true, sheet, true);
                if (item >= 0)
                    main.selectSettingsEntry(item);
            };
            return new TCashRegisterSettingsFrame(std::move(services), parent);
        });
}

// Gives the products page its register commands. They share the taxesAssigned test, which warns
// the user and answers false as long as the register's taxes are unassigned. Without the register
// parts the page receives no actions.
void installProductRegisterActions(PageWiring &wiring, TProductListFrame &page)
{
    RegisterParts *parts = registerParts(wiring);
    if (!parts)
        return;
    TMainForm &main = wiring.mainForm();
    DialogService &dialogs = wiring.application().Dialogs();
    const auto text = [&main](const QString &key) { return main.Provider()->GetValue(key); };
    const auto taxesAssigned = [parts, &dialogs, text] {
        if (parts->import->registerTaxesAssigned())
            return true;
        dialogs.Information(text(u"ECR_TaxUnassignedError"_s), false, itWarning);
        return false;
    };
    ProductRegisterActions actions;
    actions.available = [&main] {
        TConfig &config = *main.config();
        // Unavailable only when both settings are 2: type 2 with operation type 1 still leaves the
        // commands available.
        return !(config.GetECR_Micra_EcoType() == 2 && config.GetECR_Micra_OperationType() == 2);
    };
    actions.add = [parts, &dialogs, text, taxesAssigned](const QList<int> &ids, bool selection) {
        if (!taxesAssigned())
            return false;
        // The items were still passed to the transfer when it returns a non-empty list; the user
        // gets a warning, with an extra first sentence for a selection, and the command counts as
        // done.
        if (!parts->plu->addToRegister(ids).isEmpty())
            dialogs.Information(selection ? text(u"AddToPLUExceptionsWarning"_s) + u"\r"_s +
                                                text(u"NecessaryDataToPLUWarning"_s)
                                          : text(u"NecessaryDataToPLUWarning"_s),
                                false, itWarning);
        return true;
    };
    actions.remove = [parts, taxesAssigned](const QList<int> &ids) {
        if (!taxesAssigned())
            return false;
        parts->plu->removeFromRegister(ids);
        return true;
    };
    // The checks run from the cheapest to the one that asks the user: no copy while the session is
    // listening, none without assigned taxes, none without the register's library. A refusal
    // returns false before the register is touched.
    actions.copyToRegister = [parts, &main, &dialogs, text, taxesAssigned] {
        if (parts->session->isListening()) {
            dialogs.Information(text(u"FunctionNotAvailableOnActiveEventhandlerWarning"_s), false,
                                itWarning);
            return false;
        }
        if (!taxesAssigned())
            return false;
        if (const QString missing = registerLibraryMissingText(1, text); !missing.isEmpty()) {
            dialogs.Information(text(u"ProductToPluError"_s) + u"\r"_s + missing, false,
                                itWarning);
            parts->session->registerFailed(missing);
            return false;
        }
        TConfig &config = *main.config();
        // The question is asked once. The flag is set before the copy and taken back if the copy
        // fails, so the next attempt asks again.
        if (!config.GetUpdatePLUFirstWarning_Done()) {
            if (dialogs.Confirmation(text(u"UpdatePLUFirstWarning"_s), false) != crYes)
                return false;
            config.SetUpdatePLUFirstWarning_Done(true);
        }
        // Declared outside the try block because the handler needs it to turn the error code into
        // text.
        FileExchangeRegister cashRegister = parts->session->fileExchangeRegister();
        try {
            parts->plu->copyToRegister(cashRegister);
        } catch (const RegisterError &e) {
            config.SetUpdatePLUFirstWarning_Done(false);
            // The register's text may hold a %d for the code: "Error %d" with code 5 becomes
            // "Error 5".
            const QString errorText = cashRegister.errorText(e.errorCode())
                                          .replace(u"%d"_s, QString::number(e.errorCode()));
            dialogs.Information(text(u"ProductToPluError"_s) + u"\r("_s +
                                    text(u"ErrorCodeCaption"_s) + u": "_s +
                                    QString::number(e.errorCode()) + u")\r"_s + errorText,
                                false, itWarning);
            // The session hears of the failure as well, with the general message when the register
            // has no text for the code.
            parts->session->registerFailed(errorText.isEmpty() ? text(u"ProductToPluError"_s)
                                                               : errorText);
        }
        return true;
    };
    page.setRegisterActions(std::move(actions));
}

// The callbacks look the register parts up at each call, so installing them builds nothing; the
// first use of registerListening or registerTaxRates does, if the data modules exist by then.
void installTaxPageRegister(PageWiring &wiring, CodeTableServices &services)
{
    TMainForm &main = wiring.mainForm();
    services.registerListening = [&wiring] {
        RegisterParts *parts = registerParts(wiring);
        return parts && parts->session->isListening();
    };
    services.registerMissing = [&main] {
        return registerLibraryMissingText(1, [&main](const QString &key) {
            return main.Provider()->GetValue(key);
        });
    };
    services.registerTaxRates = [&wiring]() -> QList<double> {
        RegisterParts *parts = registerParts(wiring);
        // There is no empty list for this case: the caller has to be ready for an exception.
        if (!parts)
            throw std::runtime_error("No cash register is connected");
        const RegisterStatus status = parts->session->fileExchangeRegister().getStatus();
        return QList<double>(status.taxRates.begin(), status.taxRates.end());
    };
}

// Gives the header's monitor its links and first state, then starts listening if the settings ask
// for it. The links are set ahead of the early return, so the monitor has them even when no
// register is connected.
void startRegisterAfterLogin(TMainForm &main)
{
    auto *wiring = static_cast<PageWiring *>(main.property("registerWiring").value<void *>());
    TConfig *config = main.config();
    main.PaECRMonitor->setLinks(
        {.config = [&main] { return main.config(); },
         .text = [&main](const QString &key) { return main.Provider()->GetValue(key); },
         .session = [wiring]() -> CashRegisterSession * {
             RegisterParts *parts = wiring ? registerParts(*wiring) : nullptr;
             return parts ? parts->session.get() : nullptr;
         },
         .errorBalloon =
             [&main](const QString &title, const QString &text) {
                 main.ShowInformationBalloon(title, text, main.PaECRMonitor, 2);
             }});
    const bool connected = config && config->GetECR_Micra_Connected();
    main.PaECRMonitor->SetECRMonitor(connected, CashRegisterSession::Offline);
    // A true connected already implies that config is not null, which makes the last term of the
    // condition possible.
    if (!wiring || !connected || config->GetECR_Micra_EcoType() != 2)
        return;
    if (RegisterParts *parts = registerParts(*wiring))
        parts->session->startListening();
}

// Sets a flag on the page and reads nothing itself. Without a receipts page it does nothing, so it
// can be called at any time; the register session uses it too when sales arrive.
void markReceiptListStale(TMainForm &main)
{
    if (auto *page = qobject_cast<TReceiptFrame *>(main.ReceiptFrame))
        page->SetNeedRefresh(true);
}
