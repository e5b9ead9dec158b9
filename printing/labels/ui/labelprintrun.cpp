/*
 * Runs a print callback and turns printer and report errors into messages; other exceptions pass
 * through to the caller.
 */
#include "printing/labels/ui/labelprintrun.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/ui/uienvironment.h"
#include "printing/engine/printers.h"
#include "printing/labels/labelsheet.h"

using namespace Qt::StringLiterals;

bool runLabelPrint(DialogService &dialogs, const ReportEnvironment &env,
                   const std::function<void()> &print, const std::function<bool()> &previewInstead)
{
    try {
        print();
        return true;
    } catch (const PrinterNotAvailable &e) {
        // A preview shown instead still returns false, since nothing was printed. If the preview
        // is not shown either, the user gets the printer message.
        if (previewInstead && installedPrinterNames().isEmpty() && previewInstead())
            return false;
        dialogs.Information(
            labelsText(env, u"PrinterNotAvailableWarning"_s, u"Printer is not available!"_s) +
                u'\r' + e.printerName(),
            false, itWarning);
    } catch (const ReportError &e) {
        dialogs.Information(QString::fromUtf8(e.what()), false, itError);
    }
    return false;
}
