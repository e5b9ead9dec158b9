#pragma once

#include "data/datamodule/currencydata.h"
#include "data/datamodule/masterdatarecords.h"
#include "foundation/shared/mainparams.h"

// Where the print services of the data module leave what the report window and the main window
// read while a document prints: the rounding of the document's book for its kind
// (TMainForm.SetRounding) and the document's two currencies (the report window's
// SZLA_, SZLEV_ and AJANL_ DefaultCurrencyData and CurrencyData for ctInvoice, ctDelivery and
// ctQuotation). The shell implements it.
class PrintDataTargets
{
public:
    virtual ~PrintDataTargets();

    virtual void SetRounding(TMainCertificateType CertType, const TRoundingMethodData &Data) = 0;
    virtual void SetCurrencies(TMainCertificateType CertType,
                               const TCurrencyData &DefaultCurrencyData,
                               const TCurrencyData &CurrencyData) = 0;
};
