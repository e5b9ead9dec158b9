#pragma once

#include "data/datamodule/invoicesums.h"
#include "foundation/shared/mainparams.h"

#include <QString>

class DataSet;
struct InvoiceEditorEnvironment;

// The totals of the drafts and their display: net, VAT and gross of the lines as the invoice will
// carry them (invoiceSums: each VAT group rounded to the total decimals of the draft's book, never
// fewer than its currency's, as the invoice is printed, the gross their sum), shown in the
// invoice rounding's total format.
class InvoiceTotals
{
public:
    explicit InvoiceTotals(InvoiceEditorEnvironment &env);

    // Recomputes and shows the totals of the editor's draft (OsszegSzamolas); the line LineID is
    // read from the dataset instead of the stored row. Answers the lines' gross total.
    double recompute(int editor, int lineId);
    // The draft's totals as recompute shows them, without showing them; zeros without a draft.
    InvoiceSums draftSums(int editor, int lineId) const;
    // Shows zeros and forgets the invoice total.
    void showZeros(int editor);
    // One total panel's text: left symbol, amount, right symbol, trimmed, then a blank.
    static QString sumText(const QString &left, const QString &amount, const QString &right);

    // The invoice draft's totals including fees (fInvoiceTotalSum).
    const TItemPriceSum &invoiceTotal() const { return m_invoiceTotal; }

private:
    int currentLine(int editor, int lineId) const;
    InvoiceSums sumsOf(int editor, const QList<InvoiceVatGroup> &groups) const;
    // The total decimals of the draft: its book's, never fewer than its currency's.
    quint8 totalDecimals(const DataSet &header) const;
    void show(int editor, double net, double vat, double gross);
    void showFees(double net, double vat, double lineWeight);
    // The total weight of the invoice's products, shown while the setting asks for it.
    void showSumWeight(double weight);

    InvoiceEditorEnvironment &m_env;
    TItemPriceSum m_invoiceTotal;
};
