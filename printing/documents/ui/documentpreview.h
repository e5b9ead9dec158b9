#pragma once

#include <memory>

class DocumentPrint;
class TPrintPreviewForm;
class TReportForm;

// Opens the preview of a document through its print (a delivery note, quotation or goods
// receipt): the user's draft or a stored one. The window builds it with its progress panel and
// builds it again in the second language when asked; a draft's preview may not be printed or
// exported (printing is allowed for stored documents). source: the preview's document kind
// (2 delivery note, 3 quotation, 4 goods receipt). The first view is bilingual when the second
// language is switched on and the document has a bilingual template.
void ShowDocumentPreview(TPrintPreviewForm &preview, TReportForm &form,
                         std::shared_ptr<DocumentPrint> print, int documentId, bool draft,
                         int source, bool bilingualTemplate);
