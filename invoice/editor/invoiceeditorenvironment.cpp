/*
 * Looks up the editor's texts by key; an empty answer counts as missing, and textOr then gives the
 * caller's fallback.
 */
#include "invoiceeditorenvironment.h"

#include "invoicepageview.h"

#include "foundation/translation/tkorvprovider.h"

InvoicePageView::~InvoicePageView() = default;

QString InvoiceEditorEnvironment::text(const QString &key) const
{
    return texts.GetValue(key);
}

QString InvoiceEditorEnvironment::textOr(const QString &key, const QString &fallback) const
{
    const QString answer = text(key);
    return answer.isEmpty() ? fallback : answer;
}
