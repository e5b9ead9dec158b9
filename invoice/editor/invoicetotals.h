#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>

struct InvoiceEditorEnvironment;

// The totals of the drafts and their display: net, VAT and gross of the lines, the gross shown
// as rounded net plus rounded VAT in the total format of the invoice rounding.
class InvoiceTotals
{
public:
    explicit InvoiceTotals(InvoiceEditorEnvironment &env);

    // Recomputes and shows the totals of the editor's draft (OsszegSzamolas); the line LineID is
    // read from the dataset instead of the stored row. Answers the lines' gross total.
    double recompute(int editor, int lineId);
    // Shows zeros and forgets the invoice total.
    void showZeros(int editor);
    // One total panel's text: left symbol, amount, right symbol, trimmed, then a blank.
    static QString sumText(const QString &left, const QString &amount, const QString &right);

    // The invoice draft's totals including fees (fInvoiceTotalSum).
    const TItemPriceSum &invoiceTotal() const { return m_invoiceTotal; }

private:
    void show(int editor, double net, double vat);
    void showFees(double net, double vat, double lineWeight);

    InvoiceEditorEnvironment &m_env;
    TItemPriceSum m_invoiceTotal;
};
