#pragma once

#include "data/datamodule/currencydata.h"
#include "data/datamodule/masterdatarecords.h"
#include "foundation/shared/mainparams.h"

// Where the print services of the data module leave what the report window reads while a
// document prints: the document's two currencies (the report window's SZLA_, SZLEV_ and AJANL_
// DefaultCurrencyData and CurrencyData for ctInvoice, ctDelivery and ctQuotation); the rounding
// of the document's book goes to the main window through DocumentRounding. The shell implements
// it.
class PrintDataTargets
{
public:
    virtual ~PrintDataTargets();

    virtual void SetCurrencies(TMainCertificateType CertType,
                               const TCurrencyData &DefaultCurrencyData,
                               const TCurrencyData &CurrencyData) = 0;
};
