#pragma once

#include <QString>

class TKorvProvider;

// The online reporting of invoices as the invoice page sees it: the status of an invoice's
// report in the user's language. The page holds one; the reporting work area puts the real
// handler here.
class InvoiceReportingHandler
{
public:
    virtual ~InvoiceReportingHandler();

    // The report status of a stored invoice, shown in the page's lists.
    virtual QString InvoiceStatusText(int InvoiceID) const = 0;
    // Whether the invoice has been reported.
    virtual bool Reported(int InvoiceID) const = 0;
    // Whether the invoice takes part in online reporting (it has a reporting state): its
    // cancelling invoice is then reported too.
    virtual bool AffectedByReporting(int InvoiceID) const
    {
        Q_UNUSED(InvoiceID)
        return false;
    }
    // A closed invoice, stored and waiting for its report (a correcting one names the invoice
    // it corrects). Called after the close's commit; the handler keeps its own state.
    virtual void InvoiceClosed(int InvoiceID, int ReferenceID, bool Correcting)
    {
        Q_UNUSED(InvoiceID)
        Q_UNUSED(ReferenceID)
        Q_UNUSED(Correcting)
    }
};

// Used until online reporting exists: no invoice has been reported.
class NotYetReportedHandler : public InvoiceReportingHandler
{
public:
    NotYetReportedHandler() = default;
    // The status text in the language of the texts (not owned).
    explicit NotYetReportedHandler(const TKorvProvider *texts)
        : m_texts(texts)
    {}

    QString InvoiceStatusText(int InvoiceID) const override;
    bool Reported(int InvoiceID) const override;

private:
    const TKorvProvider *m_texts = nullptr;
};
