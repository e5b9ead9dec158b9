/*
 * Fills the service structs of the cash voucher lists and buttons with lambdas, so that the
 * invoice and goods-receipt pages reach the voucher forms through CashVoucherHost. The lambdas
 * hold the host and the wiring by reference and ask for a form when they run, so both objects must
 * outlive the pages. Cash-in needs two calls, one for the invoice list's action and one for the
 * list panel, which waits until the Queries tab is made; cash-out does all its wiring in one call.
 * A panel's change of the two-documents setting leaves through listServices and comes back to the
 * boxes through showOnePageTwoChest.
 */
#include "shell/pages/cashvoucherwiring.h"

#include "shell/cashvoucherhost.h"
#include "shell/ledgoraapplication.h"
#include "shell/pages/listprintwiring.h"
#include "shell/pages/pagewiring.h"
#include "shell/tmainform.h"

#include "documents/cashvouchers/cashvoucheroffer.h"
#include "documents/cashvouchers/ui/tcashvoucherlistpanel.h"
#include "documents/cashvouchers/ui/tchestcertificateeditform.h"
#include "documents/cashvouchers/ui/toutgoingchestcertificateeditform.h"
#include "documents/goodsreceipts/ui/tgoodsreceiptframe.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/settings/ui/tinvoicesettingsframe.h"
#include "printing/lists/documentlistreports.h"
#include "shell/settings/ui/tsettingsframe.h"

#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/settings/tconfig.h"
#include "stock/tstockdataform.h"

#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// The query tree's node of the cash-in vouchers.
constexpr int CashInListNode = 4;

// The direction is captured by value, because the returned function runs after this call has
// ended.
std::function<void(const QString &)> cashVoucherListPrint(PageWiring &wiring, DataSet &list,
                                                         bool cashIn)
{
    return listPrintPreview(wiring.application(), list,
                            [cashIn](TReportForm &form, DataSet &rows, const QString &filter) {
                                return printCashVoucherList(form, rows, cashIn, filter);
                            });
}

// Fills what both lists have in common. The caller still has to set view, edit, print, preview,
// savePdf and listPrint, and for cash-in the customer-group callbacks too.
CashVoucherListServices listServices(PageWiring &wiring, DataSet &list)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    // The settings go in as a function, so main.config() is asked at each use instead of once
    // here.
    CashVoucherListServices services{*app.DataForm(), list, app.Dialogs(), *main.Provider(),
                                     main.LoginedUser(),
                                     [&main]() -> TConfig & { return *main.config(); }};
    services.balloon = [&main](const QString &title, const QString &text, QWidget *control) {
        main.ShowInformationBalloon(title, text, control, 0);
    };
    // showOnePageTwoChest also reaches the panel that sent the change, so SetOnePageTwoChest must
    // not call this back, or the two would call each other without end.
    services.onePageTwoChestChanged = [&main](bool on) { showOnePageTwoChest(main, on); };
    return services;
}

// The result is not ready to run: existing, open and noBook have to be set first, as they depend
// on the form of the direction.
CashVoucherOffer offer(PageWiring &wiring, const CashVoucherKind &kind)
{
    LedgoraApplication &app = wiring.application();
    return CashVoucherOffer{*app.DataForm(), app.Dialogs(), *wiring.mainForm().Provider(),
                            wiring.mainForm(), kind};
}

// The cash-in list's node of the Queries tab follows the logged-in user's right.
void applyCashInListRight(TMainForm &main, TInvoiceQueryPage &page)
{
    const TLoginedUserData &user = main.LoginedUser();
    // With a UserId below 0 the node keeps the visibility it has; from 0 up the right decides.
    if (user.UserId < 0)
        return;
    page.setNodeVisible(CashInListNode, AllowedFunctionThisUser(AccessRight::CashVouchers, user));
}

} // namespace

void addCashInVoucherAction(InvoiceQueryPageServices &services, PageWiring &wiring,
                            CashVoucherHost &host)
{
    // The offer is built anew at each use, so its callbacks may hold the form by reference: they
    // end with this call.
    services.cashVoucher = [&wiring, &host] {
        TMainForm &main = wiring.mainForm();
        CashVoucherOffer cashIn = offer(wiring, cashInKind());
        TChestCertificateEditForm &form = host.ChestCertificateEditForm();
        cashIn.existing = [&form](int id, const QString &left, QStringList &lines,
                                  const QString &right) {
            return form.BePenzBizExists(id, left, lines, right);
        };
        cashIn.open = [&form](int id, double amount) { form.NewBePenztarBiz(0, id, amount); };
        cashIn.noBook = [&main](const QString &title, const QString &text) {
            // The button is looked up by object name when the balloon is needed; findChild gives
            // null if there is none, and that null is passed on.
            main.ShowInformationBalloon(title, text,
                                        main.findChild<QPushButton *>(u"BuIncomingChestCert"_s),
                                        1);
        };
        cashIn.run(wiring.application().DataForm()->SzlalistQ);
    };
}

// The services are prepared at once and wait inside the callback; the panel itself is made with
// the tab. Group-filter callbacks are added there because they need the page.
void addCashInVoucherList(TInvoiceFrame &frame, PageWiring &wiring, CashVoucherHost &host)
{
    TDataForm &data = *wiring.application().DataForm();
    CashVoucherListServices services = listServices(wiring, data.BepenztarbizlistaQ);
    services.view = [&host](int id, bool strict) {
        host.ChestCertificateEditForm().ViewBePenztarBiz(id, strict);
    };
    services.edit = [&host](int id) {
        TChestCertificateEditForm &form = host.ChestCertificateEditForm();
        // Tag stays 1 for the length of the edit, and the guard sets it back to 0 on a return and
        // on an exception alike.
        form.Tag = 1;
        const auto back = qScopeGuard([&form] { form.Tag = 0; });
        return form.EditBePenztarBiz(id);
    };
    services.print = [&host](int id) { host.ChestCertificateEditForm().Vouchers().PrintVoucher(id); };
    // The first argument picks the direction: true for cash-in here, false for cash-out in
    // addCashOutVouchers.
    services.preview = [&host](int id) { host.preview(true, id); };
    services.savePdf = [&host](int id) { host.savePdf(true, id); };
    services.listPrint = cashVoucherListPrint(wiring, data.BepenztarbizlistaQ, true);
    // The list is a node of the Queries tab, made with it.
    frame.WhenQueryPageMade([services = std::move(services),
                             &main = wiring.mainForm()](TInvoiceQueryPage &page) mutable {
        // The tab's customer-group filter, shared with its other lists.
        services.groupFilterSwitched = [&page](bool on) { page.ApplyListCustomerGroupFilter(on); };
        services.groupMenu = [&page](const QPoint &at) { page.popupCustomerGroupFilterMenu(at); };
        services.group = [&page] { return page.ListCustomerGroup(); };
        // Moving the services out is why the lambda is mutable. Its own copy is spent afterwards,
        // so the callback is good for one call.
        auto *panel = new TCashVoucherListPanel(std::move(services), cashInKind());
        page.setNodePanel(CashInListNode, panel, [panel] { panel->CreateChestList(); },
                          [panel] { panel->ReleaseDataModule(); });
        // The way back of the shared filter: services.groupFilterSwitched goes from panel to page,
        // while these two go from page to panel, one to show the choice and one to mark the list
        // for a new read.
        page.addGroupFilterList(
            [panel](bool on, const CustomerGroupChoice &group) {
                panel->ShowGroupFilter(on, group);
            },
            [panel] { panel->SetChestListNeedRefresh(true); });
        // Catches up with a login that came before the tab was made.
        applyCashInListRight(main, page);
    });
}

void addCashOutVouchers(TGoodsReceiptFrame &frame, PageWiring &wiring)
{
    TMainForm &main = wiring.mainForm();
    LedgoraApplication &app = wiring.application();
    // Cash-out gets a host of its own, apart from the one passed to the cash-in functions. The
    // wiring takes ownership, which keeps the reference in the lambdas below valid while the
    // wiring lives.
    CashVoucherHost &host = wiring.keep(std::make_unique<CashVoucherHost>(main, app));
    TDataForm &data = *app.DataForm();

    auto *create = new QPushButton(main.Provider()->GetValue(u"CashOutVoucherButtonCaption"_s));
    create->setObjectName(u"BuOutgoingChestCert"_s);
    create->setShortcut(QKeySequence(u"Ctrl+K"_s));
    frame.addListButton(create);
    // The button is also the context object, so the connection ends when the button is destroyed.
    QObject::connect(create, &QPushButton::clicked, create, [&wiring, &host, &frame, create] {
        runGuarded(create, [&] {
            CashVoucherOffer cashOut = offer(wiring, cashOutKind());
            TOutgoingChestCertificateEditForm &form = host.OutgoingChestCertificateEditForm();
            cashOut.existing = [&form](int id, const QString &left, QStringList &lines,
                                       const QString &right) {
                return form.KiPenzBizExists(id, left, lines, right);
            };
            cashOut.open = [&form](int id, double amount) { form.NewKiPenztarBiz(id, amount); };
            cashOut.noBook = [&wiring, create](const QString &title, const QString &text) {
                wiring.mainForm().ShowInformationBalloon(title, text, create, 1);
            };
            // With no current receipt (0 or less) the click ends here without a message.
            if (frame.CurrentReceipt() > 0)
                cashOut.run(wiring.application().StockDataForm()->BebizlistQ);
        });
    });

    // The receipt's view lists the cash-out vouchers that paid it.
    frame.setCashOutVoucherLines(
        [&host](int id, const QString &left, QStringList &lines, const QString &right) {
            return host.OutgoingChestCertificateEditForm().KiPenzBizExists(id, left, lines,
                                                                            right);
        });

    CashVoucherListServices services = listServices(wiring, data.KipenztarbizlistaQ);
    services.view = [&host](int id, bool strict) {
        host.OutgoingChestCertificateEditForm().ViewKiPenztarBiz(id, strict);
    };
    services.edit = [&host](int id) {
        TOutgoingChestCertificateEditForm &form = host.OutgoingChestCertificateEditForm();
        form.Tag = 1;
        const auto back = qScopeGuard([&form] { form.Tag = 0; });
        return form.EditKiPenztarBiz(id);
    };
    services.print = [&host](int id) {
        host.OutgoingChestCertificateEditForm().Vouchers().PrintVoucher(id);
    };
    services.preview = [&host](int id) { host.preview(false, id); };
    services.savePdf = [&host](int id) { host.savePdf(false, id); };
    services.listPrint = cashVoucherListPrint(wiring, data.KipenztarbizlistaQ, false);
    // This panel is made at once, and its right goes along to addSheet; the cash-in node gets its
    // right from applyCashInListRight instead.
    auto *panel = new TCashVoucherListPanel(std::move(services), cashOutKind());
    frame.addSheet(panel, main.Provider()->GetValue(u"ExpenseVoucherShortCaption"_s),
                   AccessRight::CashVouchers);
}

// A missing invoice page makes the cast null and nothing happens. QueryPageMade() is asked before
// QueryPage(), whose result is dereferenced at once.
void applyCashVoucherListRights(TMainForm &main)
{
    // A Queries tab not made yet takes the right when it is made.
    if (auto *invoice = qobject_cast<TInvoiceFrame *>(main.InvoiceFrame))
        if (invoice->QueryPageMade())
            applyCashInListRight(main, *invoice->QueryPage());
}

void showOnePageTwoChest(TMainForm &main, bool on)
{
    if (auto *invoice = qobject_cast<TInvoiceFrame *>(main.InvoiceFrame))
        invoice->SetOnePageTwoChest(on);
    // The settings window and its invoice page may both be missing; either case just skips this
    // box.
    if (main.SettingsHost) {
        if (auto *page =
                qobject_cast<TInvoiceSettingsFrame *>(main.SettingsHost->Page(u"Invoice"_s)))
            page->SetOnePageTwoChest(on);
    }
    // findChildren searches all levels below the main window, so it finds the cash-in and the
    // cash-out panel wherever their pages have put them.
    for (TCashVoucherListPanel *panel : main.findChildren<TCashVoucherListPanel *>())
        panel->SetOnePageTwoChest(on);
}
