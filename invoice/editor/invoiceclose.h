#pragma once

#include <QDate>
#include <QString>

struct InvoiceEditorEnvironment;

// The checks the close of an invoice or deposit invoice runs before it numbers the draft. The
// close itself (numbering under the table lock, copying, stock, printing, reporting) joins here.
class InvoicePrinting;

class InvoiceClose
{
public:
    explicit InvoiceClose(InvoiceEditorEnvironment &env);

    // Printing, when the printing work area has set it.
    void setPrinting(InvoicePrinting *printing) { m_printing = printing; }
    // After a close: the customer's envelope when the setting asks for it and printing is there;
    // answers whether it was handed to printing.
    bool printCustomerEnvelope(int customerId);

    // False, after the error window with the diagnostic number, when the draft header is gone.
    bool checkDraftHeaderStored(int headerId, int diagNumber);
    // A line of the draft has no VAT key.
    bool hasItemsWithoutVat(int headerId) const;
    // Warns when the invoice is issued more days after the fulfilment than the limit allows;
    // answers whether it warned. The close goes on either way.
    bool checkFulfilmentDateDifference(const QDate &issueDate, const QDate &fulfilmentDate);
    // The warning's text for the limit.
    QString fulfilmentWarningText(int limit) const;
    // True when the close may go on: an inactive customer (id 1 or more) needs the user's yes.
    bool confirmActiveCustomer(int customerId);

private:
    InvoiceEditorEnvironment &m_env;
    InvoicePrinting *m_printing = nullptr;
};
