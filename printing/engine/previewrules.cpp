/*
 * Turns slider positions into zoom factors and back, and decides from a document's kind and state
 * what the preview may print, export or regenerate. The functions keep no state; the invoice
 * states worked out at the end are the ones the print and export checks take.
 */
#include "previewrules.h"

#include <QtGlobal>

#include <cmath>

using namespace Qt::StringLiterals;

namespace PreviewRules {

double zoomFactor(int position)
{
    // Positions outside 1 to 100 are clamped; 60 gives 2.0, 100 gives 6.0 and 1 gives 0.3.
    const int p = qBound(1, position, 100);
    if (p > 50)
        return 1 + (p - 50) / 10.0;
    if (p < 50)
        return 1 + (p - 50) / 70.0;
    return 1.0;
}

QString percentText(double zoomFactor)
{
    // The small addend makes up for rounding in the product: 1.15 * 100 comes out just under 115
    // and would show as 114%.
    return QString::number(qint64(std::floor(zoomFactor * 100 + 1e-9))) + u"%"_s;
}

int positionForZoom(double zoomFactor)
{
    // Inverse of zoomFactor(), its two slopes meeting at 50: 2.0 gives 60, 0.3 gives 1.
    const double position =
        zoomFactor >= 1 ? 50 + (zoomFactor - 1) * 10 : 50 + (zoomFactor - 1) * 70;
    return qBound(1, int(std::lround(position)), 100);
}

int singlePagePosition(bool portrait)
{
    return portrait ? 31 : 44;
}

int doublePagePosition()
{
    return 32;
}

int originalSizePosition()
{
    return 50;
}

int pageWidthPosition(bool portrait)
{
    return portrait ? 53 : 45;
}

PrintDecision printDecision(int source, TInvoicePrintSate state)
{
    if (source != InvoiceSource)
        return PrintDecision::PrintPages;
    switch (state) {
    case ipsEnableInvoicePrint:
        return PrintDecision::PrintInvoice;
    case ipsInvoiceInProgress:
        return PrintDecision::NeedCloseFirst;
    case ipsTiltInvoicePrint:
        break;
    }
    return PrintDecision::NotPermitted;
}

bool exportAllowed(int source, TInvoicePrintExportState state)
{
    return source != InvoiceSource || state == iesEnableInvoicePrintExport;
}

bool useBilingualReport(bool secondLanguageChecked, int languageIndex, int secondLanguageIndex,
                        bool haveBilingualReport)
{
    return haveBilingualReport && secondLanguageChecked && languageIndex != secondLanguageIndex;
}

bool exportWithoutEcofont(bool ecofontSupport, bool ecofontOnPrintExport)
{
    return ecofontSupport && !ecofontOnPrintExport;
}

TInvoicePrintSate invoicePrintState(bool draft)
{
    return draft ? ipsInvoiceInProgress : ipsEnableInvoicePrint;
}

TInvoicePrintExportState invoiceExportState(bool draft, int nyomtatva)
{
    return !draft && (nyomtatva == 1 || nyomtatva == 2) ? iesEnableInvoicePrintExport
                                                        : iesTiltInvoicePrintExport;
}

} // namespace PreviewRules
