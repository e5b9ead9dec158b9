/*
 * Connects the settings pages' exchange buttons and deposit-return switch to the pages that do the
 * work. An exchange request fetches the owning page through PageOf, casts it to its type and
 * starts the export or import there; if the page is not available, the request ends without
 * effect.
 */
#include "shell/pages/utilswiring.h"

#include "shell/tmainform.h"

#include "masterdata/customers/ui/tcustomerserviceframe.h"
#include "masterdata/products/ui/tproductlistframe.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

void wireUtilsExchange(SettingsPageServices &services, TMainForm &main)
{
    // The product list reads the switch itself when it is made; one made already follows it.
    services.drsChanged = [&main](bool on) {
        if (auto *products = qobject_cast<TProductListFrame *>(main.ProductsFrame))
            products->SetDRSGUI(on);
    };
    using Exchange = SettingsPageServices::Exchange;
    services.exchange = [&main](Exchange what) {
        switch (what) {
        case Exchange::ProductExport:
        case Exchange::ProductImport:
            // Export and import share one case because both need the same page; the inner test
            // then picks the direction.
            if (auto *products = qobject_cast<TProductListFrame *>(main.PageOf(u"MTsProducts"_s))) {
                if (what == Exchange::ProductExport)
                    products->ExportProductsCsv();
                else
                    products->ImportProductsCsv();
            }
            return;
        case Exchange::CustomerExport:
        case Exchange::CustomerImport:
            if (auto *customers =
                    qobject_cast<TCustomerServiceFrame *>(main.PageOf(u"MTsCustomer"_s))) {
                if (what == Exchange::CustomerExport)
                    customers->BuExportClick();
                else
                    customers->BuImportClick();
            }
            return;
        case Exchange::InvoiceExport:
            // The register's own export window, over the register's list.
            if (TBaseFrame *invoices = main.PageOf(u"MTsInvoice"_s)) {
                // The button is found by its object name, so renaming it would silently end this
                // export. Clicking it runs the page's own handler, and a disabled button does
                // nothing.
                if (auto *button = invoices->findChild<QPushButton *>(u"BuInvoiceListExport"_s))
                    button->click();
            }
            return;
        }
    };
}
