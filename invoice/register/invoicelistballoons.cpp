/*
 * Answers the invoice list's balloon questions by passing each on to the data module, the caption
 * lookup or the e-invoice printer, caching no answer.
 */
#include "invoice/register/invoicelistballoons.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/tdataform.h"
#include "invoice/einvoice/teinvoiceprinter.h"

// The data module is held by reference, so it must outlive this object; the lookup is kept by
// value.
DataModuleInvoiceListBalloons::DataModuleInvoiceListBalloons(
    TDataForm &data, std::function<QString(const QString &)> text)
    : m_data(data)
    , m_text(std::move(text))
{}

QString DataModuleInvoiceListBalloons::caption(const QString &key) const
{
    // Without a lookup the caption is empty; calling an unset std::function would throw.
    return m_text ? m_text(key) : QString();
}

QString DataModuleInvoiceListBalloons::retentionDescription(const InvoiceListRow &row)
{
    // What is left to pay comes from the list's current row, the row clicked.
    return m_data.GetRetentionDataForInvoice(row.id, row.leftSymbol, row.rightSymbol, 0, false);
}

QString DataModuleInvoiceListBalloons::remoteDeliveryDescription()
{
    return m_data.GetRemotePrintBalloonInformationFromInvoiceList();
}

TCurrencyData DataModuleInvoiceListBalloons::currency(int currencyId)
{
    // A fresh record for each call, so no values carry over from another currency.
    TCurrencyData data;
    m_data.GetCurrencyDataByID(currencyId, data);
    return data;
}

QString DataModuleInvoiceListBalloons::eInvoiceFileName(const QString &fullNumber)
{
    return TEInvoicePrinter::FileNameByInvoiceNumber(fullNumber);
}
