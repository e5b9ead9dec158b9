/*
 * Connects the products page's barcode commands to the EAN-13 generator and the label printing
 * window. installProductLabelLinks fills a set of callbacks and moves it into the page; the work
 * is done when the page calls them. A generator is made afresh from the database and the
 * configuration for each code request, while printing turns the page's products into labels and
 * shows them with the preview that labelPreview supplies.
 */
#include "shell/pages/productlabelwiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "masterdata/products/ui/producttexts.h"
#include "masterdata/products/ui/tproductlistframe.h"
#include "printing/invoice/treportform.h"
#include "printing/invoice/ui/invoicepreview.h"
#include "printing/labels/ean13codes.h"
#include "printing/labels/ui/tbarcodeprintform.h"

using namespace Qt::StringLiterals;

// The result is an empty function when the preview form or the report form does not exist, so it
// has to be tested before it is called. The wrapper drops the TReportForm it is handed, because
// build takes no argument.
LabelPreview labelPreview(LedgoraApplication &app)
{
    if (!app.PrintPreviewForm() || !app.ReportForm())
        return {};
    return [&app](const std::function<PreparedReport()> &build) {
        ShowListReportPreview(*app.PrintPreviewForm(), *app.ReportForm(),
                              [build](TReportForm &) { return build(); });
    };
}

void installProductLabelLinks(LedgoraApplication &app, TMainForm &main, TProductListFrame &page)
{
    TDataForm *data = app.DataForm();
    if (!data)
        return;
    // The codes follow the prefix settings as they are at each call.
    const auto generator = [data, &main] {
        TConfig *config = main.config();
        return Ean13Generator(data->DataBase,
                              config ? Ean13Parts::fromSettings(*config) : Ean13Parts{});
    };
    // The texts of the products page.
    const auto text = [](const QString &key) { return productText(key); };
    ProductLabelLinks links;
    links.codes.freshCodes = [generator](int count) { return generator().freeCodes(count); };
    // Exactly one of the two flags ends up set, and the prefix comes first: ranOut is claimed only
    // when the prefix is usable. Nothing is counted here, so the caller must already know that
    // codes fell short.
    links.codes.shortageMessage = [generator, text] {
        Ean13Generator::BulkResult result;
        result.badPrefix = !generator().prefixUsable();
        result.ranOut = !result.badPrefix;
        return Ean13Generator::bulkMessage(result, text);
    };
    links.codes.codesForAll = [generator, text] {
        const Ean13Generator::BulkResult result = generator().generateForAllProducts();
        return std::pair<int, QString>{result.written, Ean13Generator::bulkMessage(result, text)};
    };
    links.printLabels = [&app, &main](const QList<ProductLabelData> &products, bool selection) {
        TReportForm *form = app.ReportForm();
        // Without a report form the command ends with no message.
        if (!form)
            return;
        QList<BarcodeLabel> labels;
        for (const ProductLabelData &product : products)
            labels.append({product.barcode, product.name, product.price});
        ShowBarcodePrint(*form, app.Dialogs(), labels, selection, labelPreview(app), &main);
    };
    page.setLabelLinks(std::move(links));
}
