#pragma once

#include <QString>

// One currency as the look-ups of the currency table give it. Value is the number of units of
// this currency that equal one unit of the default currency (1 for the default currency).
struct TCurrencyData
{
    int ID = 0;
    QString Title;
    QString Code;
    QString LeftSymbol;
    QString RightSymbol;
    double Value = 1;
};

// The document pages that offer the currencies in combo boxes: invoice, quotation, delivery
// note and goods receipt. The shell implements it; a page that does not exist ignores its call.
class CurrencyListPages
{
public:
    virtual ~CurrencyListPages();

    // Each refills its currency combo boxes, keeping their item indexes.
    virtual void InvoiceRefreshCurrencyList() {}
    virtual void QuotationRefreshCurrencyList() {}
    virtual void DeliveryRefreshCurrencyList() {}
    virtual void IncomingCertRefreshCurrencyList() {}
};
