// A new document for a customer chosen elsewhere (the customer page): the kind's New, then the
// customer's data into the new draft's header.
#include "draftdocumenteditor.h"

#include "documentpageparts.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "webshop/wsdataform.h"

using namespace Qt::StringLiterals;

bool DraftDocumentEditor::newForCustomer(int customerId, const QString &button,
                                         const QString &openDraftKey,
                                         const std::function<bool()> &start)
{
    if (!mayWrite(button))
        return false;
    if (draftOpen()) {
        m_env.view.balloon(u"PaSupplier"_s, m_env.text(u"WarningCaption"_s) + u"!"_s,
                           m_env.text(openDraftKey), itWarning);
        return false;
    }
    // Only a draft started here takes the customer: a leftover draft the user goes on with
    // keeps its own.
    if (!start() || !draftOpen())
        return false;
    return enterCustomer(customerId);
}

bool DraftDocumentEditor::enterCustomer(int customerId)
{
    if (!draftOpen() || !m_env.webshop || customerId <= 0)
        return false;
    if (!locateCustomer(m_env.webshop->CustomerT(), customerId))
        return false;
    DataSet &h = header();
    m_env.data.VevoBeir(h);
    if (h.fieldByName(u"VEVOAZO"_s).asInteger() != customerId)
        return false;
    afterCustomerEntered(customerId);
    m_env.view.showDraft();
    return true;
}

void DraftDocumentEditor::afterCustomerEntered(int) {}
