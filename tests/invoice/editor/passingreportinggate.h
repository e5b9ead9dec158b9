#pragma once

#include "invoice/editor/invoicereportinggate.h"

// The close's online-reporting checks for page tests whose subject is not reporting: everything
// passes, as on an installation whose reporting is set up and whose drafts are complete.
class PassingReportingGate final : public InvoiceCloseReportingGate
{
public:
    bool taxNumberAccepted(const QString &) override { return true; }
    bool closeAllowed(const QuilmoCloseDraft &, bool &required) override
    {
        required = true;
        return true;
    }
};
