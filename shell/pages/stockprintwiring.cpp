/*
 * Fills in the print callbacks of the stock and inventory pages and makes the print functions for
 * the price list and the webshop stock-taking. A callback reads the page's boxes at the click,
 * turns them into a filter line or options, and wraps these with the rows in a build function that
 * prepares the report on the report form. That function goes to the preview or, for inventories,
 * to the straight print. The wiring needs the report and preview forms to exist already; without
 * them callbacks stay unset or come back empty.
 */
#include "shell/pages/stockprintwiring.h"

#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "printing/documents/documentprint.h"
#include "foundation/translation/tkorvprovider.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/invoice/treportform.h"
#include "printing/invoice/ui/invoicepreview.h"
#include "printing/stock/stocklistprints.h"
#include "stock/soldquantities.h"
#include "stock/stockmovementlist.h"
#include "stock/tstockdataform.h"
#include "stock/ui/tinventoryframe.h"
#include "stock/ui/tstockframe.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// How a printed list opens in the preview: its print source, and at 100 % (the sheets and the
// short lists) or as a whole page (the wide lists).
struct PreviewMode
{
    // Handed on unchanged to ShowListReportPreview together with actualSize.
    int source = 0;
    bool actualSize = false;
};
constexpr PreviewMode WholePage{0, false};
constexpr PreviewMode ActualSize{0, true};
constexpr PreviewMode StockListWholePage{6, false};
constexpr PreviewMode SheetActualSize{5, true};

using PreviewBuild = std::function<PreparedReport(TReportForm &)>;

// Opens the preview of what build prepares over the report window.
std::function<void(PreviewBuild)> previewOf(LedgoraApplication &app, PreviewMode mode = WholePage)
{
    // Both forms are checked again at each print, and nothing opens if one is missing. The mode is
    // copied, while the application is held by reference and must outlive the returned function.
    return [&app, mode](PreviewBuild build) {
        if (app.ReportForm() && app.PrintPreviewForm())
            ShowListReportPreview(*app.PrintPreviewForm(), *app.ReportForm(), std::move(build),
                                  mode.source, mode.actualSize);
    };
}

} // namespace

namespace {

std::function<QString(const QString &)> textsOf(TMainForm &main)
{
    return [&main](const QString &key) { return main.Provider()->GetValue(key); };
}

} // namespace

// Called before the struct is moved into the stock page. If a form is missing, the three callbacks
// are left as they were, so the caller has to reckon with unset ones.
void wireStockListPrints(LedgoraApplication &app, TMainForm &main, StockPageServices &stock)
{
    if (!app.ReportForm() || !app.PrintPreviewForm())
        return;
    const auto preview = previewOf(app, StockListWholePage);
    const auto actualSize = previewOf(app, ActualSize);
    const auto text = textsOf(main);

    // Captions and totals are copied into print at the click and stay fixed for this preview.
    stock.printMovements = [preview, text, &main](TStockFrame &page) {
        StockMovementPrint print;
        print.product = page.ui.E_Termeknev_Keszletmozgas->text();
        print.filter = stockMovementCaption(page.ui.ChB_KeszletmozgasDatum->isChecked(),
                                            page.ui.DTP_KeszletmozgasDatumTol->text(),
                                            page.ui.DTP_KeszletmozgasDatumIg->text(),
                                            page.ui.ChB_NemMozgatoBizonylatok->isChecked(), text);
        print.openingStock = page.ui.PaStartKeszlet->text();
        print.closingStock = page.ui.PaFinalKeszlet->text();
        // Without a configuration the movements are printed without values.
        print.withValue = main.config() && main.config()->GetBruttoPriceInStockMovement();
        print.valueSum = page.ui.PaStockPriceSum->text();
        // The rows are held by reference, not copied: the page must outlive the preview, and a
        // report built again shows what the table holds by then.
        DataSet &rows = page.movements().keszletmozgasMT;
        preview(
            [&rows, print](TReportForm &form) { return printStockMovements(form, rows, print); });
    };
    stock.printSoldQuantities = [preview = actualSize, text](TStockFrame &page) {
        const QString filter =
            soldQuantityCaption(page.ui.ChbSoldQuantityInterval->isChecked(),
                                page.ui.DtpSoldQuantityIntervalBegin->text(),
                                page.ui.DtpSoldQuantityIntervalEnd->text(),
                                page.ui.CobSoldQuantityType->currentText(), text);
        DataSet &rows = page.soldLists().SoldQuantityMT;
        preview(
            [&rows, filter](TReportForm &form) { return printSoldQuantities(form, rows, filter); });
    };
    stock.printExcessInventory = [preview = actualSize, text](TStockFrame &page) {
        const QString filter =
            excessInventoryCaption(page.ui.ChbExcessInventoryInterval->isChecked(),
                                   page.ui.DtpExcessInventoryIntervalBegin->text(),
                                   page.ui.DtpExcessInventoryIntervalEnd->text(),
                                   page.ui.EdExcessInventoryLimit->text(), text);
        DataSet &rows = page.soldLists().ExcessInventoryMT;
        preview([&rows, filter](TReportForm &form) {
            return printExcessInventory(form, rows, filter);
        });
    };
}

// The callbacks capture the stock data form and never the struct itself, because the caller moves
// the struct into the inventory page right after this call.
void wireInventoryPrints(LedgoraApplication &app, TMainForm &main, InventoryPageServices &inventory)
{
    if (!app.ReportForm() || !app.PrintPreviewForm())
        return;
    const auto preview = previewOf(app);
    const auto text = textsOf(main);
    TStockDataForm &data = inventory.stock;
    // A preview needs no printer: it prints and saves the PDF file itself.
    inventory.printCountSheet = [preview = previewOf(app, SheetActualSize),
                                 &data](TInventoryFrame &page) {
        // With no inventory open, or one without a header row, there is no sheet to print and the
        // click does nothing.
        if (!data.LeltarfT.isActive() || data.LeltarfT.isEmpty())
            return;
        CountSheetOptions options;
        options.bookEmpty = page.ui.ChB_PrintGepiKeszlet_On_Leltar->isChecked();
        options.countedEmpty = page.ui.ChB_ValosKeszletUres->isChecked();
        options.zeroCountedEmpty = page.ui.ChB_NullaValosKeszletUres->isChecked();
        preview([&data, options](TReportForm &form) {
            return printCountSheet(form, data.LeltarfT, data.LeltartT, options);
        });
    };
    inventory.printInventoryList = [preview, text, &data](TInventoryFrame &page) {
        const QString filter = inventoryListCaption(
            page.ui.CBdatumhatar->isChecked(), page.ui.DTP_tol->text(), page.ui.DTP_ig->text(),
            page.ui.ChB_Storno_On_Leltarlist->isChecked(),
            page.ui.CoB_Storno_On_Leltarlist->currentText(), text);
        preview([&data, filter](TReportForm &form) {
            return printInventoryList(form, data.LeltarlistaQ, filter);
        });
    };
}

// An empty function tells the caller that price lists cannot be printed, so it must be tested
// before it is called.
std::function<void(bool allProducts)> priceListPrint(LedgoraApplication &app, TMainForm &main)
{
    if (!app.ReportForm() || !app.PrintPreviewForm() || !app.WSDataForm())
        return {};
    return [&app, &main, preview = previewOf(app, ActualSize)](bool allProducts) {
        TWSDataForm &ws = *app.WSDataForm();
        TConfig *config = main.config();
        if (!config)
            return;
        // The products page lists the products the price list takes.
        main.PageOf(u"MTsProducts"_s);
        // PageOf is called above for its effect alone. If the product query is still not active
        // after it, there is nothing to take products from.
        if (!ws.FilteredProductQ().isActive())
            return;
        // The table is filled once, before the preview opens; the build function only reads
        // PriceListT, so building again does not collect the products anew.
        ws.CreatePriceList(allProducts);
        PriceListPrint print;
        print.columns = config->GetPriceListColumns();
        print.validity = config->GetPriceListValidityText();
        print.headerImage = config->GetPriceListHeaderImage();
        print.total = main.BaseRoundData().TotalData;
        preview(
            [&ws, print](TReportForm &form) { return printPriceList(form, ws.PriceListT, print); });
    };
}

void printInventoryStraight(LedgoraApplication &app, TMainForm &main,
                            const std::function<PreparedReport(TReportForm &form)> &build,
                            bool quietWithoutPrinter)
{
    // Three outcomes are possible. Without the report form, or quiet and without a printer,
    // nothing happens; without a printer but not quiet, the preview opens and no question is
    // asked; with a printer the user must first confirm, and any answer but yes ends it.
    TReportForm *reports = app.ReportForm();
    if (!reports || (quietWithoutPrinter && !app.PrinterInstalled))
        return;
    // Without a printer the sheet is shown in the preview, which saves it as a PDF file.
    if (!app.PrinterInstalled) {
        previewOf(app, SheetActualSize)(build);
        return;
    }
    if (app.Dialogs().Confirmation(main.Provider()->GetValue(u"PrintLeltarConfirm"_s), false) !=
        crYes)
        return;
    // The print language is switched for the whole program, so it has to be reset on both ways
    // out, after a finished run and after an exception.
    main.SetPrinterLanguage(false);
    try {
        const QString printer = main.config() ? main.config()->GetPrinterName() : QString();
        // The report is built inside the run, after the language switch, so texts it looks up come
        // in the print language. Without a configuration the printer name is empty.
        printDocumentRun(printer, [&] { return QList<PreparedReport>{build(*reports)}; });
    } catch (...) {
        main.ResetPrinterLanguage();
        throw;
    }
    main.ResetPrinterLanguage();
}

std::function<void(const WebshopStockTaking::Document &, bool)>
webshopStockTakingPrint(LedgoraApplication &app, TMainForm &main)
{
    if (!app.ReportForm() || !app.PrintPreviewForm() || !app.DataForm() || !app.WSDataForm())
        return {};
    return [&app, &main, preview = previewOf(app, SheetActualSize)](
               const WebshopStockTaking::Document &document,
                                                   bool toPreview) {
        TDataForm &data = *app.DataForm();
        TWSDataForm &ws = *app.WSDataForm();
        // The lines under their products' names, kept for as long as the preview builds again.
        auto rows = std::make_shared<DataSet>();
        rows->addField(u"NAME"_s, FieldType::String, 255);
        for (const QString &quantity : {u"PRGQUANTITY"_s, u"ADDED"_s, u"WSQUANTITY"_s})
            rows->addField(quantity, FieldType::Float);
        rows->open();
        const QString locale = data.GetDefaultLanguageLocale();
        for (const WebshopStockTaking::Line &line : document.lines) {
            rows->append();
            rows->fieldByName(u"NAME"_s).setValue(ws.GetProductNameByID(line.productId, locale));
            rows->fieldByName(u"PRGQUANTITY"_s).setAsFloat(line.program);
            rows->fieldByName(u"ADDED"_s).setAsFloat(line.added);
            rows->fieldByName(u"WSQUANTITY"_s).setAsFloat(line.webshop);
            rows->post();
        }
        // Appending leaves the cursor on the last line, so it is set back for the report to start
        // at the top.
        rows->first();
        // Number and date are copied because the document is only a reference lent for this call.
        const auto build = [rows, number = document.number,
                            date = document.date](TReportForm &form) {
            return printWebshopStockTaking(form, *rows, number, date);
        };
        if (toPreview)
            preview(build);
        else
            printInventoryStraight(app, main, build);
    };
}
