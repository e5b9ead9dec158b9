#pragma once

#include <QString>

class InvoiceEditor;

// An issued invoice turned into the user's new invoice draft: a plain copy (the same customer
// and lines, without the deposit settlements) or a correcting invoice (type 4, referring to the
// corrected invoice and to the first invoice of its chain, every quantity negated). The draft is
// renumbered in the invoice's book (or the default book when that is no longer usable), dated
// today, its customer and supplier data refreshed from the master data, and opened in the
// invoice editor. Nothing is stored permanently: the draft is closed like any other.
class InvoiceCopy
{
public:
    explicit InvoiceCopy(InvoiceEditor &editor);

    // The page commands for the invoice chosen (an id below 1, or no ordinary invoice: nothing
    // happens):
    // right 9, for a correction no deposit settlement on the invoice and a question while its
    // report has no final state, the currency symbols, no invoice or deposit-invoice draft of
    // the user, the user's yes; then the copy, opened in the editor. True when the new draft is
    // open.
    bool copyToNewInvoice(int invoiceId);
    bool correctInvoice(int invoiceId);
    // The same commands for the invoice chosen in the invoice list, which offers them as its
    // buttons do: a deposit invoice is copied neither way, and only a normal invoice (type 0)
    // is corrected; any other is refused with a message.
    bool copyListed(int invoiceId, bool correcting);

    // The copy into the draft (both kinds); originalNumber is the corrected invoice's full number
    // (empty for a plain copy). A plain copy that takes the products' data again (setting
    // ProductDataRefreshOnCopy) shows the lines whose price the product list changes and keeps
    // the invoiced prices unless the user takes the new ones (InvoiceCopyPrices). Throws when the
    // invoice is not stored; a copy that fails on the way leaves the drafts as they were or the
    // partly filled draft, which can be discarded.
    void CopyInvoiceToDraft(int invoiceId, const QString &originalNumber, bool correcting);

    // The delivery-note command for the invoice chosen: right 14, a default delivery-note book,
    // the currency symbols, no delivery-note draft of the user (an invoice draft does not
    // matter), the user's yes; then the conversion. True when the delivery-note draft is stored.
    bool toDeliveryNote(int invoiceId);
    // The conversion (InvoiceToDeliveryNote): header and lines into the user's delivery-note
    // draft, each unit price as the invoice charged it (with the per-unit product fee of an
    // invoice with fees), in the delivery-note book of the invoice's currency (else the default
    // one) under its next number, dated today; the invoice is remembered in the user's setting
    // SzlaToSzlevID for the delivery note's close.
    void InvoiceToDeliveryNote(int invoiceId);

    // The stored ordinary invoice of the full number as the lists show it ("SZ000040/2026", in
    // any letter case, blanks around it ignored); 0 when there is none or the text is no number.
    int findInvoiceByNumber(const QString &number) const;

    // The export VAT key the copied export invoice uses: the one on its lines, else the last
    // used one; 0 for other invoices.
    int exportVatKeyId() const { return m_exportVatKeyId; }

    // The fee hint after a copy that kept the source's fee data as it was.
    static QString feeHintText();

    // The filled invoice draft opened in the editor: its buttons, number, fields and tab.
    void showOpenDraft();

private:
    bool runCommand(int invoiceId, bool correcting, bool listed);
    bool listedKindAllowed(int invoiceId, bool correcting);

    InvoiceEditor &m_editor;
    int m_exportVatKeyId = 0;
};
