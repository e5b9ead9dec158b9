/*
 * Answers for a page without online reporting: a status text, translated when the provider has
 * one, and a flat no from Reported.
 */
#include "invoicereporting.h"

#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

InvoiceReportingHandler::~InvoiceReportingHandler() = default;

QString NotYetReportedHandler::InvoiceStatusText(int) const
{
    const QString text = m_texts ? m_texts->GetValue(u"InvEdQuilmoNotSentYetCaption"_s) : QString();
    return text.isEmpty() ? u"Nincs még beküldve"_s : text;
}

bool NotYetReportedHandler::Reported(int) const
{
    return false;
}
