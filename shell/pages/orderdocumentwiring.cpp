/*
 * Connects the orders page and its details window to the rest of the main window. One hook turns
 * an order into an invoice, deposit invoice or pro forma by giving OrderToDocument the editors and
 * a set of callbacks for windows, messages and tab changes; the other prints an order sheet into
 * the preview. Both capture only the main window, which must outlive them, and look up modules and
 * pages at each call.
 */
#include "shell/pages/orderdocumentwiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/reportneighbours.h"
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "salesdocs/quotations/ui/tquotationframe.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "invoice/editor/invoicecopy.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "salesdocs/orderdocs/ordertodocument.h"
#include "webshop/ui/ordersheet.h"
#include "webshop/ui/tcustomerassingform.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

std::function<void(int orderId, int kind)> orderDocumentHook(TMainForm &main)
{
    return [&main](int orderId, int kind) {
        LedgoraApplication &app = main.Application();
        TWSDataForm *ws = app.WSDataForm();
        // The cast gives null for a placeholder page too, so the conversion starts only with the
        // real invoice page, even for a pro forma.
        auto *invoice = qobject_cast<TInvoiceFrame *>(main.PageOf(u"MTsInvoice"_s));
        if (!ws || !invoice)
            return;
        const auto documentKind = OrderDocumentKind(kind);
        // The quotation page is asked for only when a pro forma is wanted, as PageOf may have to
        // make the page first.
        auto *quotations = documentKind == OrderDocumentKind::Proforma
                               ? qobject_cast<TQuotationFrame *>(main.PageOf(u"MTsQuotation"_s))
                               : nullptr;
        OrderDocumentPages pages{invoice->Editor()};
        if (TInvoiceDepositSheet *deposit = invoice->DepositSheet())
            pages.deposit = &deposit->Deposit();
        if (quotations)
            pages.quotation = &quotations->Editor();
        pages.showPage = [&main](OrderDocumentKind shown) {
            main.tabSheetHandler(
                true, shown == OrderDocumentKind::Proforma ? u"MTsQuotation"_s : u"MTsInvoice"_s,
                true);
        };
        pages.showOrders = [&main] { main.tabSheetHandler(true, u"MTsProductOrder"_s, true); };
        pages.chooseCustomer = [&main,
                                &app](OrderCustomer &buyer) -> std::optional<OrderCustomerChoice> {
            // The window runs modally, and the choice is read while the form still exists.
            TCustomerAssingForm form(app.DataForm()->DataBase, buyer, &main);
            form.exec();
            return form.choice();
        };
        pages.balloon = [&main](const QString &control, const QString &title, const QString &text) {
            main.ShowInformationBalloon(title, text, main.findChild<QWidget *>(control), 0);
        };
        pages.busy = [&app](const QString &text) { app.Dialogs().StartStaticProgress(text); };
        pages.idle = [&app] { app.Dialogs().StopStaticprogress(); };
        // Opens the new draft before its tab is shown. For a pro forma the open quotation is found
        // first and its box ticked afterwards; other kinds than these two only change the tab.
        pages.draftFilled = [&main, invoice, quotations](OrderDocumentKind filled) {
            if (filled == OrderDocumentKind::Invoice) {
                InvoiceCopy(invoice->Editor()).showOpenDraft();
            } else if (filled == OrderDocumentKind::Proforma && quotations) {
                quotations->FindOpenQuotation();
                if (auto *proForma = quotations->findChild<QCheckBox *>(u"ChbProForma"_s))
                    proForma->setChecked(true);
            }
            main.tabSheetHandler(
                true, filled == OrderDocumentKind::Proforma ? u"MTsQuotation"_s : u"MTsInvoice"_s,
                true);
        };
        OrderToDocument(*ws, std::move(pages)).convert(orderId, documentKind);
    };
}

std::function<void(const OrderSheetData &sheet)> orderSheetPrintHook(TMainForm &main)
{
    return [&main](const OrderSheetData &sheet) {
        LedgoraApplication &app = main.Application();
        TPrintPreviewForm *preview = app.PrintPreviewForm();
        if (!preview || !main.config())
            return;
        // A preview needs no printer: it prints and saves the PDF file itself.
        const auto build = [&main, &app, sheet] {
            OrderSheet report(
                sheet, [&main](const QString &key) { return main.Provider()->GetValue(key); },
                toQColor(main.config()->GetPrintColor()),
                MainFormReportEnvironment(main, app).programLine());
            return report.prepare();
        };
        // The preview is set up before the first report is shown; its rebuild callback ignores
        // both arguments.
        preview->InitialPreview(
            0, true, true, [build](bool, int) { return build(); }, false);
        preview->ShowReport(build());
    };
}
