/*
 * Connects the invoice close to the online reporting checks and gives those checks their messages
 * and questions on the page. The factory builds one gate that owns both the window adapter and the
 * check runner, then puts the two page-opening hooks into the adapter. During a close the gate
 * passes the tax number or the draft on, and what the checks have to tell or ask comes back
 * through the adapter.
 */
#include "invoicereportinggate.h"

#include "invoiceeditorenvironment.h"
#include "invoicequilmoreporting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/shared/dialogservice.h"

namespace {

class QuilmoInvoiceCloseGate final : public InvoiceCloseReportingGate
{
public:
    // m_windows is declared before m_gate, so it is already built when the gate receives it. The
    // reporting object and the dialogs are held by reference and must outlive this gate.
    QuilmoInvoiceCloseGate(InvoiceQuilmoReporting &reporting, InvoiceEditorEnvironment &env)
        : m_reporting(reporting)
        , m_windows(env.dialogs)
        , m_gate(env.data.DataBase, reporting.handler(), reporting.operations(), m_windows)
    {}
    bool taxNumberAccepted(const QString &taxNumber) override
    {
        return m_reporting.operations().CheckTaxNumberOnline(taxNumber);
    }
    bool closeAllowed(const QuilmoCloseDraft &draft, bool &required) override
    {
        return m_gate.Run(draft, false, &required);
    }
    InvoiceGateWindows &windows() { return m_windows; }

private:
    InvoiceQuilmoReporting &m_reporting;
    InvoiceGateWindows m_windows;
    QuilmoCloseGate m_gate;
};

} // namespace

InvoiceCloseReportingGate::~InvoiceCloseReportingGate() = default;

std::unique_ptr<InvoiceCloseReportingGate>
quilmoInvoiceCloseGate(InvoiceQuilmoReporting &reporting, InvoiceEditorEnvironment &env,
                       std::function<void(int settingsIndex)> openMaintenancePage,
                       std::function<void()> openCustomerSelection)
{
    auto gate = std::make_unique<QuilmoInvoiceCloseGate>(reporting, env);
    // Set before the return, since the caller gets the base interface, which does not reach the
    // hooks.
    gate->windows().openMaintenancePage = std::move(openMaintenancePage);
    gate->windows().openCustomerSelection = std::move(openCustomerSelection);
    return gate;
}

InvoiceGateWindows::InvoiceGateWindows(DialogService &dialogs)
    : m_dialogs(dialogs)
{}

void InvoiceGateWindows::Message(const QString &text, bool error)
{
    m_dialogs.Information(text, false, error ? itError : itWarning);
}

bool InvoiceGateWindows::Confirm(const QString &text)
{
    ConfirmationRequest request;
    request.text = text;
    // Whatever the dialog returns other than crYes counts as a no.
    return m_dialogs.Confirmation(request) == crYes;
}

void InvoiceGateWindows::ErrorList(const QString &title, const QString &text)
{
    m_dialogs.ListInformation(title, text, litNAVError, true);
}

void InvoiceGateWindows::OpenMaintenancePage(int settingsIndex)
{
    if (openMaintenancePage)
        openMaintenancePage(settingsIndex);
}

void InvoiceGateWindows::OpenCustomerSelection()
{
    if (openCustomerSelection)
        openCustomerSelection();
}
