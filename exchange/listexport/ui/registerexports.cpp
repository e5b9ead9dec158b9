/*
 * Adds two buttons right after the invoice list's print button, each opening a modal window. The
 * list export receives its data, settings and page callbacks as one bundle of services; the form
 * filler's window is created, loaded and run here. The services are put together at each click, so
 * nothing is kept between two openings.
 */
#include "exchange/listexport/ui/registerexports.h"

#include "exchange/listexport/ui/tformfillerexportform.h"
#include "exchange/listexport/ui/tinvoiceexportform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/settings/tdbconfig.h"
#include "foundation/ui/flowlayout.h"
#include "foundation/ui/keyedtexts.h"
#include "foundation/ui/slotguard.h"
#include "invoice/register/ui/tinvoicequerypage.h"

#include <QBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

void addRegisterExportButtons(TInvoiceQueryPage &page, TDataForm &data, DialogService &dialogs,
                              std::function<TConfig &()> config, KeyedTexts &texts)
{
    auto *print = page.findChild<QPushButton *>(u"BuInvoiceList"_s);
    // The list's buttons lie in a row that wraps.
    auto *strip = print && print->parentWidget()
                      ? dynamic_cast<FlowLayout *>(print->parentWidget()->layout())
                      : nullptr;
    // Without the print button, or with it outside a FlowLayout, the page stays as it was.
    if (!strip)
        return;
    const int at = strip->indexOf(print) + 1;
    auto *listExport = new QPushButton(u"Lista export csv-be"_s, print->parentWidget());
    listExport->setObjectName(u"BuInvoiceListExport"_s);
    auto *formFiller = new QPushButton(u"ÁNYK"_s, print->parentWidget());
    formFiller->setObjectName(u"BuAnykExport"_s);
    formFiller->setToolTip(u"Export PTGSZLAA nyomtatványhoz"_s);
    texts.caption(listExport, u"ListMenuDataExportCaption"_s);
    texts.hint(formFiller, u"InvEdFormFillerExportHint"_s);
    strip->insertWidget(at, listExport);
    strip->insertWidget(at + 1, formFiller);
    // The page is the context, so the connection ends with it. The data and the dialogs are held
    // by reference and must outlive the page; config is copied into the lambda.
    QObject::connect(listExport, &QPushButton::clicked, &page, [&page, &data, &dialogs, config] {
        runGuarded(&page, [&] {
            if (!page.ConfirmListExport(dialogs))
                return;
            InvoiceExportServices services{data, config, dialogs};
            // Reads the setting at each call, so a rebuild uses the grouping in force at that
            // time, while currencyFirst is fixed when the window opens.
            const auto grouped = [config] { return config().GetValutaGroup_On_Szlalist(); };
            services.rebuildList = [&page, grouped] { page.CreateSzamlalist(grouped()); };
            services.rebuildProducts = [&page, grouped] { page.CreateInvProductList(grouped()); };
            services.listFilter = [&page] { return page.currentFilter(); };
            services.currencyFirst = grouped();
            // The presence of the key switches an export on; its value is not looked at.
            services.featureOn = [config](const QString &key) {
                return config().Config().KeyExists(key);
            };
            ShowInvoiceExport(std::move(services), &page);
        });
    });
    QObject::connect(formFiller, &QPushButton::clicked, &page, [&page, &data, &dialogs, config] {
        runGuarded(&page, [&] {
            TFormFillerExportForm form(FormFillerExportServices{data, config, dialogs}, &page);
            // Has to come before exec: closing writes the edits back to the settings, and edits
            // never loaded would store blanks.
            form.InitForm();
            form.exec();
        });
    });
}
