/*
 * Asks where a stored document should go, then sends it there, in two steps joined only by the
 * choice passed between them. The answer to the question becomes a target and a language flag; an
 * answer other than print, preview or PDF leaves the target at None, so the choice tests false.
 * The second step calls the print function or the file outputs, and a missing one gives false.
 */
#include "documents/editor/documentoutput.h"

#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

DocumentOutputChoice askDocumentOutput(DialogService &dialogs, const TKorvProvider &texts,
                                       const QString &questionKey,
                                       const QString &secondLanguageCaptionKey,
                                       const std::function<bool()> &secondLanguageChosen)
{
    ConfirmationRequest question;
    question.text = texts.GetValue(questionKey);
    question.enablePrinterList = true;
    question.enableLanguageList = true;
    question.enableSecondLanguageList = !secondLanguageCaptionKey.isEmpty();
    if (question.enableSecondLanguageList)
        question.secondLanguageCheckboxText = texts.GetValue(secondLanguageCaptionKey);
    question.previewEntry = texts.GetValue(u"PrintPreviewSzamla"_s);
    question.pdfEntry = texts.GetValue(u"InvEdSaveToPdfCaption"_s);

    DocumentOutputChoice choice;
    switch (dialogs.Confirmation(question)) {
    case crYes:
        choice.target = DocumentOutputChoice::Printer;
        break;
    case crPreview:
        choice.target = DocumentOutputChoice::Preview;
        break;
    case crPdf:
        choice.target = DocumentOutputChoice::Pdf;
        break;
    default:
        return choice;
    }
    // The box is read only after an answer that names a target, and only when the question offered
    // it, so without a caption the choice is never bilingual.
    choice.secondLanguage =
        question.enableSecondLanguageList && secondLanguageChosen && secondLanguageChosen();
    return choice;
}

bool outputStoredDocument(const DocumentOutputChoice &choice, int documentId,
                          const std::function<bool(int, bool)> &print, DocumentFileOutputs *files)
{
    if (documentId <= 0)
        return false;
    switch (choice.target) {
    case DocumentOutputChoice::Printer:
        return print && print(documentId, choice.secondLanguage);
    case DocumentOutputChoice::Preview:
        // A preview gives false even when it was shown, because the result tells only of a print
        // or a written file.
        if (files)
            files->PreviewStored(documentId, choice.secondLanguage);
        return false;
    case DocumentOutputChoice::Pdf:
        return files && files->SaveStoredPdf(documentId, choice.secondLanguage);
    case DocumentOutputChoice::None:
        break;
    }
    return false;
}
