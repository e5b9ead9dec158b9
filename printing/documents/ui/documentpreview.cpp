/*
 * Sets up and opens the preview of one document: it picks the first view's language, hands the
 * window a callback that builds the report, then shows the result.
 */
#include "documentpreview.h"

#include "foundation/settings/tconfig.h"
#include "printing/documents/documentprint.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/invoice/reportenvironment.h"
#include "printing/invoice/treportform.h"

#include <utility>

void ShowDocumentPreview(TPrintPreviewForm &preview, TReportForm &form,
                         std::shared_ptr<DocumentPrint> print, int documentId, bool draft,
                         int source, bool bilingualTemplate)
{
    TConfig &config = form.environment().config();
    // Equal languages, such as "hu" and "HU", give no bilingual first view.
    const bool bilingual =
        bilingualTemplate && !draft && config.GetEnableSecondLanguage() &&
        config.GetSecondLanguage().compare(config.GetLanguage(), Qt::CaseInsensitive) != 0;
    // Shares ownership of the print, so the window can build again after this function returns.
    auto generate = [print = std::move(print), documentId, draft](bool secondLanguage, int) {
        return print->preview(documentId, draft, secondLanguage);
    };
    preview.InitialPreview(source, !draft, true, generate, bilingualTemplate);
    preview.EcofontSupport = config.GetEcofontSupport();
    preview.EcofontOnPrintExport = config.GetEcofontOnPrintExport();
    // Held by reference, so the form must outlive this callback.
    preview.setEcofont = [&form](bool on) { form.fEcofontSupport = on; };
    preview.ShowReport(preview.Generate(bilingual, preview.LanguageIndex()));
}
