#pragma once

#include "foundation/shared/mainparams.h"

// What removing every stored document needs of the windows above the data module: the document
// pages, whose drafts and lists follow, and the stock page. The shell implements it over its
// pages; a page that does not exist ignores its call.
class StoredDocumentPages
{
public:
    virtual ~StoredDocumentPages();

    // The page of the kind (ctInvoice, ctDelivery, ctQuotation, ctIncomingCert: the stock data
    // module's draft) cancels its draft when one is open.
    virtual void CancelOpenDraft(TMainCertificateType CertificateType) = 0;
    // The stored documents of the kind are gone: the page shows its first tab and marks its
    // list for refresh.
    virtual void StoredDocumentsDeleted(TMainCertificateType CertificateType) = 0;
    // The stock page builds its stock list again.
    virtual void RebuildStockList() = 0;
};
