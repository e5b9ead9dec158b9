/*
 * Connects the invoice and list reports to the preview window. Each path hands the window a
 * callback that builds the report, sets the window up with InitialPreview, has the window generate
 * the first report and then shows it. The callbacks keep references to the form, and for the
 * invoice list to its dataset, so these must live as long as the window may generate again.
 */
#include "invoicepreview.h"

#include "foundation/settings/tconfig.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/invoice/invoicelistreport.h"
#include "printing/invoice/invoiceprint.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

void ShowInvoicePreview(TPrintPreviewForm &preview, TReportForm &form, int invoiceId, bool draft,
                        std::function<void()> printInvoice, bool showBilingual)
{
    const bool secondLanguage = form.environment().config().GetEnableSecondLanguage();
    const bool bilingualFirst = secondLanguage && showBilingual;
    // Each call builds the invoice anew from its id, so a change of language or font in the window
    // shows up in the next report.
    auto generate = [&form, invoiceId, draft](bool bilingual, int) {
        InvoicePrint again(form);
        InvoicePrint::PreviewReports regenerated = again.preview(invoiceId, draft, bilingual);
        return bilingual ? *regenerated.bilingual : regenerated.primary;
    };
    preview.InitialPreview(PreviewRules::InvoiceSource, true, true, generate, secondLanguage);
    preview.onPrintInvoice = std::move(printInvoice);
    preview.EcofontSupport = form.environment().config().GetEcofontSupport();
    preview.EcofontOnPrintExport = form.environment().config().GetEcofontOnPrintExport();
    // This changes the form's flag alone, so it acts on reports built afterwards and not on the
    // one already shown.
    preview.setEcofont = [&form](bool on) { form.fEcofontSupport = on; };
    // The first build goes through the window's progress too; the invoice's print data are
    // loaded by it, and its states follow them.
    const PreparedReport first = preview.Generate(bilingualFirst, preview.LanguageIndex());
    preview.InvoicePrintState = PreviewRules::invoicePrintState(draft);
    preview.InvoicePrintExportState =
        PreviewRules::invoiceExportState(draft, InvoicePrint(form).printingStatus());
    preview.ShowReport(first);
}

void ShowInvoiceListPreview(TPrintPreviewForm &preview, TReportForm &form, DataSet &list,
                            const QString &filterCaption, const QString &bookCaption)
{
    // The captions are copied into the callback, as the caller's strings may be gone when the
    // window generates again.
    ShowListReportPreview(preview, form, [&list, filterCaption, bookCaption](TReportForm &reports) {
        return InvoiceListReport(reports, list, filterCaption, bookCaption).prepare();
    });
}

void ShowListReportPreview(TPrintPreviewForm &preview, TReportForm &form,
                           std::function<PreparedReport(TReportForm &)> build, int source,
                           bool actualSize)
{
    // A list has one form, so the bilingual and language arguments are ignored and the second
    // language is passed as off. build is copied because the callback outlives this call.
    const auto generate = [&form, build](bool, int) { return build(form); };
    // The preview opens at 100 % as a portrait page does, else as a whole page.
    preview.InitialPreview(source, true, actualSize, generate, false);
    preview.ShowReport(preview.Generate(false, preview.LanguageIndex()));
}
