#pragma once

#include "invoice/register/invoicelistrows.h"

#include <functional>

class TDataForm;

// The balloons' sources in the running program: the data module's descriptions of the invoice
// list's current row and the captions of the page's language.
class DataModuleInvoiceListBalloons : public InvoiceListBalloonSource
{
public:
    DataModuleInvoiceListBalloons(TDataForm &data, std::function<QString(const QString &)> text);

    QString caption(const QString &key) const override;
    QString retentionDescription(const InvoiceListRow &row) override;
    QString remoteDeliveryDescription() override;
    TCurrencyData currency(int currencyId) override;
    QString eInvoiceFileName(const QString &fullNumber) override;

private:
    TDataForm &m_data;
    std::function<QString(const QString &)> m_text;
};
