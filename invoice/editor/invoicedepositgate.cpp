// The online-reporting checks of the deposit close over the page's reporting handler.

#include "invoicedepositgate.h"

#include "invoiceeditorenvironment.h"
#include "invoicequilmoreporting.h"
#include "invoicereportinggate.h"

#include "data/datamodule/tdataform.h"
#include "reporting/quilmoclosegate.h"

namespace {

// Answers each question either from the reporting handler directly or through a QuilmoCloseGate
// built on that handler, its operations and the database. It keeps references to the reporting
// object and the environment, so both must outlive it.
class QuilmoDepositGate final : public DepositReportingGate
{
public:
    // m_gate is built from m_windows, and members are initialised in declaration order, so
    // m_windows must stay declared before m_gate.
    QuilmoDepositGate(InvoiceQuilmoReporting &reporting, InvoiceEditorEnvironment &env)
        : m_reporting(reporting)
        , m_env(env)
        , m_windows(env.dialogs)
        , m_gate(env.data.DataBase, reporting.handler(), reporting.operations(), m_windows)
    {
        m_windows.openMaintenancePage = env.openMaintenanceEntry;
    }
    bool vatThresholdOverrun(int draftId) override
    {
        return m_reporting.handler().VatThresholdOverrun(draftId, true);
    }
    bool providerDataComplete(int draftId) override
    {
        return m_gate.QUILMO_CheckProviderDataBeforeClose(draftId, true);
    }
    bool vatCodesStop(int draftId, int bookId) override
    {
        // The check answers through this reference argument. Starting from false means that a
        // check which leaves it untouched lets the close go on.
        bool stop = false;
        m_gate.QUILMO_CheckVatCodesBeforeClose(draftId, bookId, stop);
        return stop;
    }
    bool reportingRequired(int draftId) override
    {
        return m_reporting.handler().DataDisclosureObligationRequired(draftId, true);
    }
    bool authDataExists() override { return m_reporting.handler().CheckAuthDataExists(); }
    void handleAuthDataNotExists() override { m_reporting.handler().HandleAuthDataNotExists(); }
    TXMLValidationResult validateXml(int draftId, QString &errorText) override
    {
        return m_reporting.handler().IsValidXMLFromInvoice(draftId, errorText, true);
    }
    bool taxNumberAccepted(const QString &taxNumber) override
    {
        return m_reporting.operations().CheckTaxNumberOnline(taxNumber);
    }

private:
    InvoiceQuilmoReporting &m_reporting;
    InvoiceEditorEnvironment &m_env;
    InvoiceGateWindows m_windows;
    QuilmoCloseGate m_gate;
};

} // namespace

// Virtual, because callers destroy the gate through a unique_ptr to this base.
DepositReportingGate::~DepositReportingGate() = default;

std::unique_ptr<DepositReportingGate> quilmoDepositGate(InvoiceReportingHandler *reporting,
                                                        InvoiceEditorEnvironment &env)
{
    // The cast gives null for a null handler as well as for a handler of another type, so both end
    // in the "no report needed" answer below.
    if (auto *quilmo = dynamic_cast<InvoiceQuilmoReporting *>(reporting))
        return std::make_unique<QuilmoDepositGate>(*quilmo, env);
    return nullptr;
}
