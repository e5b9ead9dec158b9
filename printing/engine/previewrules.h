#pragma once

#include <QString>

// Whether the preview may print an invoice (the preview's InvoicePrintState).
enum TInvoicePrintSate { ipsTiltInvoicePrint, ipsInvoiceInProgress, ipsEnableInvoicePrint };
// Whether the preview may export an invoice (InvoicePrintExportState).
enum TInvoicePrintExportState { iesTiltInvoicePrintExport, iesEnableInvoicePrintExport };

// The rules of the print preview window, apart from its widgets: the zoom slider's scale, the
// zoom modes, what printing and exporting may do for the kind of document shown, and which
// report a language change regenerates.
namespace PreviewRules {

// The kind of document that has rules of its own (InitialSource 1).
constexpr int InvoiceSource = 1;

// Slider position 1..100 to zoom factor: 50 is 1.0, above it 0.1 per step, below 1/70 per step.
double zoomFactor(int position);
// The percent box: the whole part of the factor times 100, and "%".
QString percentText(double zoomFactor);
// The slider position nearest to a zoom factor (the slider moves without zooming again).
int positionForZoom(double zoomFactor);

// The slider positions of the zoom modes.
int singlePagePosition(bool portrait); // whole page
int doublePagePosition();              // two pages
int originalSizePosition();            // 100%
int pageWidthPosition(bool portrait);  // page width

enum class PrintDecision {
    PrintInvoice,   // the invoice page prints the invoice, then the preview is regenerated
    NeedCloseFirst, // an open draft: "NeedCloseBeforePrintCaption"
    NotPermitted,   // "PrintNotPermittedCaption"
    PrintPages      // any other document: the prepared pages are printed
};
PrintDecision printDecision(int source, TInvoicePrintSate state);
// Exports of an invoice need its export state; every other document may always be exported.
bool exportAllowed(int source, TInvoicePrintExportState state);
// The bilingual report is regenerated only when asked for and the two languages differ.
bool useBilingualReport(bool secondLanguageChecked, int languageIndex, int secondLanguageIndex,
                        bool haveBilingualReport);
// Whether an export regenerates the report without the ink-saving font and after it with it.
bool exportWithoutEcofont(bool ecofontSupport, bool ecofontOnPrintExport);
// The invoice states as the caller sets them after InitialPreview: an open draft may not be
// printed; a stored invoice may be printed, and exported once it was printed or delivered.
TInvoicePrintSate invoicePrintState(bool draft);
TInvoicePrintExportState invoiceExportState(bool draft, int nyomtatva);

} // namespace PreviewRules
