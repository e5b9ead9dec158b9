#pragma once

#include "reporting/quilmoclosegate.h"

#include <functional>
#include <memory>

class DialogService;
class InvoiceQuilmoReporting;
struct InvoiceEditorEnvironment;

// The reporting checks' windows on the invoice page (the invoice and the deposit close alike):
// messages, questions and lists through the page's dialogs. The pages the checks open go
// through the hooks given; an unset hook opens nothing (the message names the place).
class InvoiceGateWindows final : public IQuilmoCloseGateUI
{
public:
    explicit InvoiceGateWindows(DialogService &dialogs);

    // The maintenance page with the entry of its settings tree at this index.
    std::function<void(int settingsIndex)> openMaintenancePage;
    std::function<void()> openCustomerSelection;

    void Message(const QString &text, bool error) override;
    bool Confirm(const QString &text) override;
    void ErrorList(const QString &title, const QString &text) override;
    void OpenMaintenancePage(int settingsIndex) override;
    void OpenCustomerSelection() override;

private:
    DialogService &m_dialogs;
};

// The online-reporting checks the invoice close runs: the customer's tax number at the
// authority in its place among the checks, and the reporting checks before the final question.
class InvoiceCloseReportingGate
{
public:
    virtual ~InvoiceCloseReportingGate();
    // The customer's tax number asked online; false when the user declined to go on.
    virtual bool taxNumberAccepted(const QString &taxNumber) = 0;
    // False when the close must stop (the reason has been shown); required tells whether the
    // invoice is one to be reported.
    virtual bool closeAllowed(const QuilmoCloseDraft &draft, bool &required) = 0;
};

// The checks over the page's online reporting, their windows through the page's dialogs; the
// maintenance page and the customer selection through the hooks given (unset: not opened).
std::unique_ptr<InvoiceCloseReportingGate>
quilmoInvoiceCloseGate(InvoiceQuilmoReporting &reporting, InvoiceEditorEnvironment &env,
                       std::function<void(int settingsIndex)> openMaintenancePage,
                       std::function<void()> openCustomerSelection);
