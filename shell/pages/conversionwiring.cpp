#include "shell/pages/conversionwiring.h"

#include "shell/tmainform.h"
#include "documents/delivery/ui/tdeliveryframe.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"

using namespace Qt::StringLiterals;

std::unique_ptr<DocumentConversions> mainWindowConversions(TMainForm &main)
{
    auto *invoice = qobject_cast<TInvoiceFrame *>(main.PageOf(u"MTsInvoice"_s));
    if (!invoice)
        return nullptr;
    ConversionPages pages;
    pages.balloon = [&main](const QString &control, const QString &title, const QString &text,
                            TInformationType icon) {
        main.ShowInformationBalloon(title, text, main.findChild<QWidget *>(control),
                                    icon == itWarning ? 1 : (icon == itError ? 2 : 0));
    };
    pages.showMainTab = [&main](const QString &sheet) { main.tabSheetHandler(true, sheet, true); };
    if (auto *delivery = qobject_cast<TDeliveryFrame *>(main.PageOf(u"MTsDelivery"_s)))
        pages.delivery = &delivery->Editor();
    if (TInvoiceDepositSheet *deposit = invoice->DepositSheet())
        pages.deposit = &deposit->Deposit();
    return std::make_unique<DocumentConversions>(invoice->Editor(), std::move(pages));
}
