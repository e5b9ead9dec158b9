// The invoice work area in the main window: the invoice page with what it needs of the shell
// (pickers, editors of other areas, the close's links, cash vouchers, online reporting, printing
// and outputs) and the invoice page of the settings tree.
#include "shell/pages/pagewiring.h"
#include "shell/pages/productlabelwiring.h"
#include "shell/pages/accountingexporthook.h"
#include "shell/pages/customerdocumentwiring.h"
#include "shell/pages/receiptpage.h"
#include "salesdocs/delivery/ui/tdeliveryframe.h"

#include "shell/cashvoucherhost.h"
#include "shell/pages/cashvoucherwiring.h"
#include "shell/pages/invoicedeliverywiring.h"
#include "shell/pages/chequewiring.h"
#include "shell/core/programidentity.h"
#include "shell/core/systemeventlog.h"
#include "shell/invoiceprintinghost.h"
#include "shell/ledgoraapplication.h"
#include "shell/quilmoshellproviders.h"
#include "shell/reportneighbours.h"
#include "shell/settings/settingstree.h"
#include "shell/tmainform.h"
#include "shell/users/ui/tusersettingsframe.h"
#include "shell/webshopstockupload.h"

#include "documents/cashvouchers/ui/tchestcertificateeditform.h"
#include "exchange/listexport/ui/registerexports.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "invoice/editor/ui/tconfirmationforms.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/einvoice/invoiceoutput.h"
#include "invoice/settings/ui/tinvoicesettingsframe.h"
#include "masterdata/codetables/ui/tcodeselectform.h"
#include "masterdata/customers/customereditor.h"
#include "masterdata/customers/ui/tcustomereditform.h"
#include "masterdata/customers/ui/tcustomerserviceframe.h"
#include "masterdata/customers/ui/tuserdataeditform.h"
#include "masterdata/products/producteditsession.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "printing/labels/ui/tenvelopeprintform.h"
#include "printing/lists/ui/chartwindow.h"
#include "reporting/ui/tquilmostatusdisplayform.h"
#include "stock/invoiceclosechecks.h"
#include "stock/tstockdataform.h"
#include "webshop/refresh/wsrefreshdriver.h"
#include "webshop/wsdataform.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/settings/tconfig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTabWidget>

using namespace Qt::StringLiterals;

// The import button and the requests of other programs (invoiceimportwiring.cpp).
void wireInvoiceImport(PageWiring &wiring, TInvoiceFrame &page);

namespace {

// The chart window of the statistics and top list prints the program's footer line, goes to a
// PDF file when there is no printer, and tells its errors in the program's message window.
void addChartServices(InvoiceQueryPageServices &query, TMainForm &main, LedgoraApplication &app)
{
    // The closure runs for each chart that asks for its services: the footer text is taken at that
    // moment, while the printer check reads its flag again at every call.
    query.chartServices = [&main, &app](DiagramServices &chart) {
        chart.footer = MainFormReportEnvironment(main, app).programLine();
        chart.printersExist = [&app] { return app.PrinterInstalled; };
        chart.error = [&app](const QString &text) {
            app.Dialogs().Information(text, false, itWarning);
        };
    };
}

// The invoice page's settings page of the settings tree (when the settings page exists).
TInvoiceSettingsFrame *invoiceSettingsPage(const TMainForm &main)
{
    // The result is null without a settings host and also when the page found there is of another
    // type, so callers have to test it.
    return main.SettingsHost
               ? qobject_cast<TInvoiceSettingsFrame *>(main.SettingsHost->Page(u"Invoice"_s))
               : nullptr;
}

// The editors of the other work areas that the invoice page opens.
void setEditors(InvoiceFrameServices &services, TMainForm &main, LedgoraApplication &app)
{
    // The data module is dereferenced below without a test, so it must exist before the page is
    // made. The user services may be missing; the tax and quantity unit pickers are then left
    // unset.
    TDataForm *data = app.DataForm();
    if (Users *users = app.UserServices()) {
        // Both pickers hold the same shared object, which therefore lives until the last of the
        // two closures is gone, long after this function has returned.
        auto codeTables = std::make_shared<CodeTableServices>(
            CodeTableServices{*data, app.Dialogs(), main, *users});
        services.selectTax = [&main, codeTables](const DataSet &caller, const QString &field) {
            return SelectTax(*codeTables, caller, field, &main);
        };
        services.selectQuantityUnit = [&main, codeTables](const DataSet &caller,
                                                          const QString &field) {
            return SelectQuantityUnit(*codeTables, caller, field, &main);
        };
    }
    services.editProduct = [&main](int productId) { return editProductIntoLine(main, productId); };
    // Editor number 1 stands for dtElolegSzamla and any other number for dtSzamla. The issuer's
    // editor below uses the same mapping, so the two must change together.
    services.editCustomer = [&main, &app](int editor, int customerId) {
        return editCustomerIntoDraft(main, app, editor == 1 ? dtElolegSzamla : dtSzamla,
                                     customerId);
    };
    // The form is modal and lives only for this call; the caller gets true only when it was closed
    // with mrOk.
    services.editIssuer = [&main, &app, data](int editor) {
        TUserDataEditForm issuer(*data, main, app.Dialogs(), &main);
        issuer.DestType = editor == 1 ? dtElolegSzamla : dtSzamla;
        return issuer.exec() == mrOk;
    };
}

// What the invoice close reads and clears of the main window; the till-receipt page is not
// built yet, so nothing marks it.
void setCloseLinks(InvoiceCloseLinks &links, TMainForm &main)
{
    // Each link goes to the main window's field when it is called instead of keeping a copy. An ID
    // set long after the page was made, such as that of an invoice import, is therefore seen by
    // the close, and clearing it takes effect for everyone who reads the field. For the single
    // IDs, cleared means 0; for the selections, an empty list.
    links.invoiceReceiptId = [&main] { return main.ActualInvoiceReceiptID; };
    links.clearInvoiceReceipt = [&main] { main.ActualInvoiceReceiptID = 0; };
    links.receiptPageNeedsRefresh = [&main] { markReceiptListStale(main); };
    links.importedInvoiceId = [&main] { return main.ActImportSzamlaID; };
    links.clearImportedInvoice = [&main] { main.ActImportSzamlaID = 0; };
    links.selectedDeliveryIds = [&main] { return main.SelectedDeliveryIDs; };
    links.selectedQuotationIds = [&main] { return main.SelectedQuotationIDs; };
    links.clearSelectedDeliveries = [&main] { main.SelectedDeliveryIDs.clear(); };
    links.clearSelectedQuotations = [&main] { main.SelectedQuotationIDs.clear(); };
    links.deliveryNotesInvoiced = [&main] {
        // A page not made yet builds its list when it is first shown.
        if (auto *delivery = qobject_cast<TDeliveryFrame *>(main.DeliveryFrame))
            delivery->MarkDeliveryListStale();
    };
    // The driver is looked up at each call, and without one the order's status is left as it is.
    links.orderInvoiced = [&main](int orderId) {
        if (WebshopRefreshDriver *driver = webshopRefreshDriver(main))
            driver->SetInvoicedStatus(orderId);
    };
}

// The page's online reporting, with the program's software data and the settings' proxy.
std::unique_ptr<InvoiceQuilmoReporting> makeReporting(PageWiring &wiring, TInvoiceFrame *frame)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    // Software data, windows, clipboard, log and settings access are attached here as callbacks,
    // so the reporting object itself needs no knowledge of the main window. The settings come
    // through a function and are read afresh at each use.
    auto reporting = std::make_unique<InvoiceQuilmoReporting>(
        *app.DataForm(), app.Dialogs(), *frame->Provider(), main.LoginedUser(),
        [&main]() -> TConfig & { return *main.config(); }, main.fAppDir);
    // The callbacks need a plain pointer, because the unique_ptr is handed on to the caller and
    // later to the editor. They are stored in the object they point to, so they do not outlast it.
    InvoiceQuilmoReporting *quilmo = reporting.get();
    quilmo->handler().SetQuilmoRequestSoftwareProvider(&wiring.quilmoSoftware());
    quilmo->showStatusWindow = [&main, quilmo](const QString &status, const QString &messages,
                                               int guiStatus, int index) {
        TQuilmoStatusDisplayForm form(quilmo->handler(), &main);
        form.copyToClipboard = [quilmo](const QString &text) { quilmo->CopyToClipboard(text); };
        form.showMessage = [quilmo](const QString &text) { quilmo->Information(text); };
        form.ShowQuilmoStatus(status, messages, guiStatus, index);
    };
    // The requested place is ignored: the balloon is tied to the invoice page whatever the
    // reporting asks for. Icon 1 is the warning and 0 the plain one, as in the page's own balloon
    // service.
    quilmo->showBalloon = [&main, frame](IQuilmoReportingUI::BalloonAt, const QString &title,
                                         const QString &text, bool warning) {
        main.ShowInformationBalloon(title, text, frame, warning ? 1 : 0);
    };
    quilmo->copyToClipboard = [](const QString &text) {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    };
    quilmo->systemLog = [](const QString &text) {
        LogSystemEvent(2, text, ProgramIdentity::eventSource());
    };
    // Single-user use keeps the credentials on the program settings' reporting tab, otherwise
    // each user's are in the user administration.
    quilmo->openCredentialsPage = [&main](bool singleUser) {
        // The position is opened before the host is tested and searched, so a host that comes into
        // being through this call is found too.
        main.OpenSettingsPosition(singleUser ? SettingsTree::ProgramPosition
                                             : SettingsTree::UsersPosition);
        if (!main.SettingsHost)
            return;
        if (singleUser) {
            // The tab widget is found by its object name and the index counts from 0, so 3 is the
            // fourth tab. Renaming the widget or moving its tabs breaks this jump without a
            // compile error.
            if (auto *tabs = main.SettingsHost->findChild<QTabWidget *>(u"PcProgramSettings"_s))
                tabs->setCurrentIndex(3);
        } else if (auto *users = main.SettingsHost->findChild<TUserSettingsFrame *>()) {
            // The logged-in user's own record, on its reporting tab.
            users->OpenReportingSheet(main.LoginedUser().UserId);
        }
    };
    return reporting;
}

// E-invoice and remote delivery of the close; the services live on the maker's host.
// Switches the texts to the print question's language around a print, and back.
std::function<void(bool)> printLanguageSwitch(TMainForm &main)
{
    // Calls come in pairs: one with true before the print and one with false after it. If the
    // second is left out, the print language stays switched on. The printing host and the output
    // host both use this function.
    return [&main](bool print) {
        if (print)
            main.SetPrinterLanguage(false);
        else
            main.ResetPrinterLanguage();
    };
}

// Builds the host that the close hands its e-invoice and remote print work to. Settings, account
// and language go in as functions and are read at each use, while the two service addresses are
// put together once.
TInvoiceOutputHost *makeOutputs(TMainForm &main, TReportForm &reports, DialogService &dialogs,
                                TInvoiceFrame *frame)
{
    InvoiceOutputServices services;
    // The upgrade host name is read here only, so a change of that setting reaches these two
    // addresses when the page is made again.
    services.eInvoiceURL = u"https://"_s + main.Config->GetUpgradeHostName() + u"/einvoice/api"_s;
    services.remotePrintURL =
        u"https://"_s + main.Config->GetUpgradeHostName() + u"/remoteprint.php"_s;
    // ID and code are fetched together at each call, so a changed account is used without making
    // the page again.
    services.account = [&main] {
        return std::pair<int, QString>(main.Config->GetUploadAccountId(),
                                       main.Config->GetUploadAccountCode());
    };
    InvoiceOutputHooks hooks;
    hooks.setPrintingInProgress = [&main](bool on) { main.PrintingInProgress = on; };
    hooks.setMainWindowEnabled = [&main](bool on) { main.setEnabled(on); };
    hooks.needSecondLanguage = [&main] { return main.NeedSecondLanguage; };
    hooks.usePrintLanguage = printLanguageSwitch(main);
    hooks.languageId = [&main] { return main.GetRPLanguageID(); };
    return new TInvoiceOutputHost(
        reports, dialogs, [&main]() -> TConfig & { return *main.Config; }, services, hooks, frame);
}

// Makes the invoice page in stages. First the services are collected, with those whose module is
// absent left unset; then the frame is built from them; then reporting, checks and printing are
// attached to its editor before Init. The export hooks, the import and the output host follow, and
// at the end the wiring learns of the reporting and the outputs.
TBaseFrame *makeInvoicePage(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    TDataForm *data = app.DataForm();
    InvoiceFrameServices services{
        *data,
        app.WSDataForm(),
        app.Dialogs(),
        main.LoginedUser(),
        [&main]() -> TConfig & { return *main.config(); },
        main,
        [&main] { return main.ActualPage; },
        [&main](TPageType page) { main.ActualPage = page; },
        [&main](const QString &sheet) { main.tabSheetHandler(true, sheet, true); },
        [&main](const QString &title, const QString &text, QWidget *control,
                TInformationType icon) {
            // The balloon takes a number for its icon: itWarning becomes 1, itError 2 and every
            // other type 0.
            main.ShowInformationBalloon(title, text, control,
                                        icon == itWarning ? 1 : (icon == itError ? 2 : 0));
        }};
    services.closeBalloon = [&main] { main.CloseInformationBalloon(); };
    services.lists = app.ListDataSetsOf();
    services.shell = &main;
    // Without the stock module the function stays unset, which is different from a function that
    // answers that there is no shortage.
    if (TStockDataForm *stock = app.StockDataForm())
        services.negativeOrMinimumStock = [stock](int productId, double quantity) {
            return stock->GetNegativOrMinKeszlet(productId, quantity);
        };
    setEditors(services, main, app);
    services.onePageTwoChestChanged = [&main](bool on) { showOnePageTwoChest(main, on); };
    setCloseLinks(services.closeLinks, main);
    // The stock an invoice moved on the webshop stock goes up after the close's commit.
    if (TWSDataForm *webshop = app.WSDataForm())
        services.webshopStock = &wiring.keep(std::make_unique<WebshopStockUpload>(
            WebshopStockSender(*data, *webshop, app.Dialogs(), *main.Provider(),
                               [&main]() -> TConfig & { return *main.config(); })));
    // The cash-in voucher window of the closes, made on first use.
    CashVoucherHost &vouchers = wiring.keep(std::make_unique<CashVoucherHost>(main, app));
    // The voucher host belongs to the wiring, not to the page. The closures here hold references
    // to it, so the wiring has to outlive the page.
    services.newCashInVoucher = [&vouchers](int kind, int invoiceId, double amount) {
        vouchers.ChestCertificateEditForm().NewBePenztarBiz(kind, invoiceId, amount);
    };
    // The query page's extra commands are filled in when it asks for them. Each helper adds its
    // own part to the same structure, and the cash-in voucher command shares the voucher host with
    // the closes.
    services.queryActions = [&wiring, &vouchers, &main, &app](InvoiceQueryPageServices &query) {
        addChartServices(query, main, app);
        addCashInVoucherAction(query, wiring, vouchers);
        addInvoiceToDeliveryAction(query, main);
        addChequeActions(query, wiring);
    };
    // The data module is captured as a pointer by value, since the local variable is gone by the
    // time the query page calls this.
    services.addQueryExports = [data, &app, &main](TInvoiceQueryPage &page, KeyedTexts &texts) {
        addRegisterExportButtons(
            page, *data, app.Dialogs(), [&main]() -> TConfig & { return *main.config(); }, texts);
    };
    // Both envelope commands need the report window and are left unset without it. They differ
    // only in the address source, the credits list or the invoice list; the preview is looked up
    // at each print.
    if (app.ReportForm()) {
        services.receivablesEnvelopes = [&app](const QList<int> &customerIds) {
            ShowEnvelopePrint(*app.ReportForm(), app.Dialogs(), AddressSource::CreditsList,
                              customerIds, false, nullptr, labelPreview(app));
        };
        services.invoiceListEnvelopes = [&app](const QList<int> &customerIds) {
            ShowEnvelopePrint(*app.ReportForm(), app.Dialogs(), AddressSource::InvoiceList,
                              customerIds, false, nullptr, labelPreview(app));
        };
    }
    // The services are moved into the frame, so a field set on the local structure after this line
    // would not reach the page. Whatever comes later is attached through the frame or its editor.
    auto *frame = new TInvoiceFrame(std::move(services));
    addCashInVoucherList(*frame, wiring, vouchers);
    // The close's reporting checks open the maintenance page at the entry (pay modes, VAT keys,
    // quantity units) whose code of the tax authority is missing.
    frame->Editor().environment().openMaintenanceEntry = [&main](int settingsIndex) {
        main.tabSheetHandler(true, u"MTsMaintenance"_s, true);
        main.selectSettingsEntry(settingsIndex);
    };

    // The plain pointer must be taken before the move: afterwards the editor owns the object and
    // the local unique_ptr is empty, yet the wiring still needs the address at the end.
    std::unique_ptr<InvoiceQuilmoReporting> reporting = makeReporting(wiring, frame);
    InvoiceQuilmoReporting *quilmo = reporting.get();
    frame->Editor().setReporting(std::move(reporting));

    // The data module's line rules read the invoice page, and its removal of stored documents
    // cancels the page's draft.
    data->setDocumentPageState(&frame->Editor());
    // Both registrations hand the data module a pointer into this page's editor. They have to be
    // taken back before the page goes, which releaseInvoice does.
    data->setStoredDocumentPages(&frame->Editor());
    // The close's checks that read the stock data module.
    if (TStockDataForm *stock = app.StockDataForm())
        frame->Editor().close().setCloseChecks(
            std::make_unique<InvoiceCloseChecks>(*data, *stock, app.Dialogs(), *frame->Provider()));
    // Without a report window the editor gets no printing host, and further down no output host
    // either.
    if (TReportForm *reports = app.ReportForm()) {
        auto *printing =
            new InvoicePrintingHost(*data, *reports, app.PrintPreviewForm(), app.Dialogs(), frame);
        // The print question's second-language box decides the close's print as well.
        printing->secondLanguage = [&main] { return main.NeedSecondLanguage; };
        // The switch is the same kind as the one given to the output host, so a direct print and
        // the close's outputs change the language in the same way.
        printing->usePrintLanguage = printLanguageSwitch(main);
        printing->choosePdfFile = [&app](const QString &proposed) {
            return app.ChoosePdfFile(proposed);
        };
        // The envelope's question offers the envelope printer and the envelope templates.
        printing->askEnvelope = [&main, &app](const QString &text) {
            // The question gets its templates before it is shown, and it exists only for this one
            // call.
            TTemplateConfirmationForm question(*main.config(), &main);
            question.setTemplates(*app.DataForm(), app.Dialogs());
            return question.Confirmation(ConfirmationRules::TTemplateType::ttEnvelope, text);
        };
        frame->Editor().setPrinting(printing);
    }
    // Init comes after reporting, close checks and printing have been attached to the editor, so
    // whatever it starts finds them in place.
    frame->Init();
    hookAccountingExports(frame, main, app);
    wireInvoiceImport(wiring, *frame);
    // Stays null when there is no report window, and in that case null is what the wiring is told
    // below.
    TInvoiceOutputHost *outputs = nullptr;
    if (TReportForm *reports = app.ReportForm()) {
        outputs = makeOutputs(main, *reports, app.Dialogs(), frame);
        frame->Editor().close().setDelivery(outputs);
    }
    wiring.setInvoiceReporting(quilmo, outputs);
    return frame;
}

void wireInvoice(PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    // Only the maker is registered here; the settings page itself is built when the maker is
    // called.
    wiring.addSettingsPage(
        u"Invoice"_s,
        [&main](const SettingsPageServices &host, QWidget *parent) -> TBaseSettingsFrame * {
            // The settings getter keeps a reference to the host structure, not a copy, so that
            // structure must live as long as the page made from it.
            InvoiceSettingsServices services{host.data, host.dialogs, host.loginedUser,
                                             [&host]() -> TConfig & { return host.config(); }};
            services.rounding = &main;
            services.otherLoggedInUsers = host.otherLoggedInUsers;
            services.showBalloon = host.showBalloon;
            // The invoice page is looked up at the time of the change. If it has not been made,
            // there is nothing to update.
            services.invoiceDisplaysChanged = [&main] {
                if (auto *invoice = qobject_cast<TInvoiceFrame *>(main.InvoiceFrame))
                    invoice->ApplyDisplaySettings();
            };
            // The invoice page's services carry the same callback, so a change made in either
            // place goes through showOnePageTwoChest.
            services.onePageTwoChestChanged = [&main](bool on) { showOnePageTwoChest(main, on); };
            return new TInvoiceSettingsFrame(services, parent);
        });
}

// The pages let go of the data module first, then the data module forgets the page's editor. Each
// part may be absent, as when the user did not open the invoice page, and is then skipped.
void releaseInvoice(TMainForm &main)
{
    if (auto *invoice = qobject_cast<TInvoiceFrame *>(main.InvoiceFrame))
        invoice->ReleaseDataModule();
    if (TInvoiceSettingsFrame *page = invoiceSettingsPage(main))
        page->ReleaseDataModule();
    if (TDataForm *data = main.Application().DataForm()) {
        // These undo the two registrations of makeInvoicePage; left in place, they would point to
        // an editor that may already be gone.
        data->setDocumentPageState(nullptr);
        data->setStoredDocumentPages(nullptr);
    }
}

// Passes changed user rights on to a page that exists already. The cash voucher list is handled in
// any case, even when the invoice page has not been made.
void applyInvoiceRights(TMainForm &main)
{
    if (auto *invoice = qobject_cast<TInvoiceFrame *>(main.InvoiceFrame))
        invoice->UserTiltHandler();
    applyCashVoucherListRights(main);
}

} // namespace

WorkArea invoiceArea()
{
    // Sheet and frame are given as pointers to members, so the entry names the main window's
    // fields without needing a window. InvoiceFrame is the same field that the release, the rights
    // and the display settings look at to find the page.
    return {.tabs = {{.position = 0,
                      .sheetName = u"MTsInvoice"_s,
                      .captionKeys = {u"InvoiceFrameCaption"_s},
                      .sheet = &TMainForm::MTsInvoice,
                      .frame = &TMainForm::InvoiceFrame,
                      .make = makeInvoicePage}},
            .wire = wireInvoice,
            .release = releaseInvoice,
            .applyUserRights = applyInvoiceRights};
}
