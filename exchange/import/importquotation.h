#pragma once

#include "exchange/import/importconversion.h"

#include <QtGlobal>

#include <functional>

class ImportData;
struct InvoiceEditorEnvironment;

// A staged invoice turned into the user's new quotation draft (AJANLF_TMP and AJANLT_TMP, as the
// data module starts a quotation draft): the quotation book's next number, the customer, pay
// mode, fulfilment date, currency, note and order number of the staged invoice, and its lines.
// A line's price is the staged price in the quotation's currency as it stands (a quotation line's
// unit price is the one after its discount), and the line keeps the discount: the price is
// never reduced by it again, whatever the invoice import's discount setting. The products and the
// customer are taken through the data module's transfers, which write into the active page's draft:
// the caller makes the quotation page the active one first.
class ImportToQuotation
{
public:
    ImportToQuotation(ImportData &data, InvoiceEditorEnvironment &env);

    using Result = ImportResult;
    // beforeFill runs once the invoice may be converted, before the draft is filled.
    Result convert(qint64 invoiceId, const std::function<void()> &beforeFill = {});

private:
    ImportData &m_data;
    InvoiceEditorEnvironment &m_env;
};
