#pragma once

#include "reporting/quilmotypes.h"

#include <QString>

#include <memory>

class InvoiceReportingHandler;
struct InvoiceEditorEnvironment;

// The online-reporting checks the deposit close asks before its final question. The page's
// reporting gives the real one (quilmoDepositGate); without one the draft needs no report.
class DepositReportingGate
{
public:
    virtual ~DepositReportingGate();
    virtual bool vatThresholdOverrun(int draftId) = 0;
    // The supplier's public-place kind is filled.
    virtual bool providerDataComplete(int draftId) = 0;
    // Shows its own message; true when the close must stop.
    virtual bool vatCodesStop(int draftId, int bookId) = 0;
    virtual bool reportingRequired(int draftId) = 0;
    virtual bool authDataExists() = 0;
    virtual void handleAuthDataNotExists() = 0;
    virtual TXMLValidationResult validateXml(int draftId, QString &errorText) = 0;
    // The customer's tax number asked online; false when the user declined to go on.
    virtual bool taxNumberAccepted(const QString &taxNumber) = 0;
};

// The gate over the page's reporting handler; none when the handler is not the online one.
std::unique_ptr<DepositReportingGate> quilmoDepositGate(InvoiceReportingHandler *reporting,
                                                        InvoiceEditorEnvironment &env);
