#pragma once

#include "invoice/editor/invoicedepositgate.h"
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

// The deposit invoice close's reporting checks for page tests whose subject is not reporting:
// the deposit needs no report and its data pass.
class NoDepositReportGate : public DepositReportingGate
{
public:
    bool vatThresholdOverrun(int) override { return false; }
    bool providerDataComplete(int) override { return true; }
    bool vatCodesStop(int, int) override { return false; }
    bool reportingRequired(int) override { return false; }
    bool authDataExists() override { return true; }
    void handleAuthDataNotExists() override {}
    TXMLValidationResult validateXml(int, QString &) override { return TXMLValidationResult::OK; }
    bool taxNumberAccepted(const QString &) override { return true; }
};
