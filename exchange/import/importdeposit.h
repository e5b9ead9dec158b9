#pragma once

#include "exchange/import/importconversion.h"

#include <QtGlobal>

#include <functional>

class ImportData;
class InvoiceDeposit;
class InvoiceHeader;
struct InvoiceEditorEnvironment;

// A staged invoice turned into the user's new deposit invoice draft, through the deposit
// editor's own New command: the customer, pay mode and fulfilment date of the staged invoice,
// and the draft's one line at the sum of the staged lines (quantity times price, by the same
// price rule as an invoice), with the last line's VAT code and every line's note.
class ImportToDeposit
{
public:
    ImportToDeposit(ImportData &data, InvoiceEditorEnvironment &env, InvoiceHeader &header,
                    InvoiceDeposit &deposit);

    using Result = ImportResult;
    // startDraft: the deposit tab's New command (the editor's own when unset).
    Result convert(qint64 invoiceId, bool discountInPrice,
                   const std::function<bool()> &startDraft = {});

private:
    ImportData &m_data;
    InvoiceEditorEnvironment &m_env;
    InvoiceHeader &m_header;
    InvoiceDeposit &m_deposit;
};
