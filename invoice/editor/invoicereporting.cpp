#include "invoicereporting.h"

using namespace Qt::StringLiterals;

InvoiceReportingHandler::~InvoiceReportingHandler() = default;

QString NotYetReportedHandler::InvoiceStatusText(int) const
{
    return u"Nincs még beküldve"_s;
}

bool NotYetReportedHandler::Reported(int) const
{
    return false;
}
