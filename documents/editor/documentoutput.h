#pragma once

#include <QString>

#include <functional>

class DialogService;
class TKorvProvider;

// Where the print question sends a stored document, and whether in two languages.
struct DocumentOutputChoice
{
    enum Target { None, Printer, Preview, Pdf };
    Target target = None;
    bool secondLanguage = false; // the bilingual template

    explicit operator bool() const { return target != None; }
};

// The print question of a document: the machine's printers followed by the preview and the PDF
// file (so that a machine without a printer can still show and keep the document), and the
// print language; with a caption, also the box of the bilingual print. secondLanguageChosen
// reads the box's state after the answer (unset: never bilingual).
DocumentOutputChoice askDocumentOutput(DialogService &dialogs, const TKorvProvider &texts,
                                       const QString &questionKey,
                                       const QString &secondLanguageCaptionKey,
                                       const std::function<bool()> &secondLanguageChosen);

// The preview and the PDF file of a stored document, beside its print.
class DocumentFileOutputs
{
public:
    virtual ~DocumentFileOutputs() = default;
    virtual void PreviewStored(int documentId, bool secondLanguage)
    {
        Q_UNUSED(documentId)
        Q_UNUSED(secondLanguage)
    }
    // Asks for the file and writes the document's print run into it; false when nothing was
    // written.
    virtual bool SaveStoredPdf(int documentId, bool secondLanguage)
    {
        Q_UNUSED(documentId)
        Q_UNUSED(secondLanguage)
        return false;
    }
};

// Sends the stored document where the choice says: print runs print, the others go to the
// files' outputs. False when nothing was printed or written.
bool outputStoredDocument(const DocumentOutputChoice &choice, int documentId,
                          const std::function<bool(int documentId, bool secondLanguage)> &print,
                          DocumentFileOutputs *files);
