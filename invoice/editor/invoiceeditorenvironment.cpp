#include "invoiceeditorenvironment.h"

#include "invoicepageview.h"

#include "foundation/translation/tkorvprovider.h"

InvoicePageView::~InvoicePageView() = default;

QString InvoiceEditorEnvironment::text(const QString &key) const
{
    return texts.GetValue(key);
}
