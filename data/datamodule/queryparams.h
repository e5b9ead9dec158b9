/*
 * Defines plain value records and enums that carry a query's choices to the code that builds it;
 * there are no methods here. In the records, most optional values are paired with a bool of the
 * same name behind an underscore, false by default, so that a chosen 0 or empty text can be told
 * from no choice. Setting a value therefore leaves its flag untouched, and both must be written.
 */
#pragma once

#include "foundation/shared/datetimevalue.h"

#include <QString>

// The query types and parameter records of the list and statistics query builders. The data
// module reads sums with them too, so they live below the builders.

enum TShare { sNone, sYear, sMonth, sWeek, sDay };
// These enums are unscoped, so their names share one scope: sCustomer, iCustomer, bCustomer and
// tCustomer differ by prefix alone, and a new s name must clash with neither this enum nor TShare.
enum TStatType { sInvoice, sProduct, sCustomer, sProduct_Customer };
enum TInvType {
    iInvoice,
    iCustomer,
    iProduct,
    iProduct_Customer,
    // The four sum kinds repeat the order of the four plain ones, each 4 higher: iCustomer is 1
    // and iSumOsszeg_Customer is 5.
    iSumOsszeg_Invoice,
    iSumOsszeg_Customer,
    iSumOsszeg_Product,
    iSumOsszeg_Product_Customer,
};
// Numbered in step with TInvType, with bIncomingCert in the place of iInvoice.
enum TBebizType {
    bIncomingCert,
    bCustomer,
    bProduct,
    bProduct_Customer,
    bSumOsszeg_IncomingCert,
    bSumOsszeg_Customer,
    bSumOsszeg_Product,
    bSumOsszeg_Product_Customer,
};
enum TTopListType { tCustomer, tProduct, tAllCustomer, tAllProduct, tAllCategory };

struct TStatParams
{
    bool _InvoiceBookIDs = false;
    QString InvoiceBookIDs;
    bool _CustomerGroupID = false;
    int CustomerGroupID = 0;
    // One flag stands beside both ends of the period; neither date has its own.
    bool _DateLimit = false;
    TDateTime DateFrom = 0;
    TDateTime DateTo = 0;
    bool _Fizmod = false;
    QString Fizmod;
    bool _Fizetve = false;
    int Fizetve = 0;
    bool _SzamlaTip = false;
    int SzamlaTip = 0;
    int InvoiceCast = 0;
    bool _InvoiceCast = false;
    // The three ids from here on have no flag, so 0 is their only unset state.
    int CikkID = 0;
    int VevoID = 0;
    int CategoryID = 0;
    bool Brutto = false;
    int CurrencyID = 0;
    bool ByVolumen = false;
    bool _OrderFields = false;
    QString OrderFields;
    bool _GroupFields = false;
    QString GroupFields;
};

struct TInvParams
{
    bool _InvoiceBookIDs = false;
    QString InvoiceBookIDs;
    bool _CustomerGroupID = false;
    int CustomerGroupID = 0;
    bool _DateLimit = false;
    TDateTime DateFrom = 0;
    TDateTime DateTo = 0;
    int DateType = 0; // 0 ROGZDAT, 1 TELJDAT, 2 FIZHATIDO, 3 FIZETVEDATUM
    bool _Fizmod = false;
    QString Fizmod;
    bool _Fizetve = false;
    int Fizetve = 0;
    bool _SzamlaTip = false;
    int SzamlaTip = 0;
    int InvoiceCast = 0;
    bool _InvoiceCast = false;
    int CikkID = 0;
    bool Brutto = false;
    // Each bound has its own flag, so a range can be open at one end.
    bool _MinQy = false;
    double MinQy = 0;
    bool _MaxQy = false;
    double MaxQy = 0;
    bool _MinPrice = false;
    double MinPrice = 0;
    bool _MaxPrice = false;
    double MaxPrice = 0;
    int VevoID = 0;
    int CategoryID = 0;
    bool _OrderFields = false;
    QString OrderFields;
    bool _GroupFields = false;
    QString GroupFields;
    TDateTime FizDateFrom = 0;
    TDateTime FizDateTo = 0;
    int CurrencyID = 0;
    // Here the currency has a flag, unlike in TStatParams and TTopListparams.
    bool _CurrencyID = false;
};

// Follows TInvParams, but has no customer group, invoice cast or category.
struct TBebizParams
{
    bool _CertBookIDs = false;
    QString CertBookIDs;
    bool _DateLimit = false;
    TDateTime DateFrom = 0;
    TDateTime DateTo = 0;
    int DateType = 0; // 0 ROGZDAT, 1 TELJDAT, 2 FIZHATIDO
    bool _Fizmod = false;
    QString Fizmod;
    bool _Fizetve = false;
    int Fizetve = 0;
    bool _SzamlaTip = false;
    int SzamlaTip = 0;
    int CikkID = 0;
    bool Brutto = false;
    bool _MinQy = false;
    double MinQy = 0;
    bool _MaxQy = false;
    double MaxQy = 0;
    bool _MinPrice = false;
    double MinPrice = 0;
    bool _MaxPrice = false;
    double MaxPrice = 0;
    int VevoID = 0;
    bool _OrderFields = false;
    QString OrderFields;
    bool _GroupFields = false;
    QString GroupFields;
    TDateTime FizDateFrom = 0;
    TDateTime FizDateTo = 0;
    int CurrencyID = 0;
    bool _CurrencyID = false;
};

// Has the fields of TStatParams except CategoryID.
struct TTopListparams
{
    bool _InvoiceBookIDs = false;
    QString InvoiceBookIDs;
    bool _CustomerGroupID = false;
    int CustomerGroupID = 0;
    bool _DateLimit = false;
    TDateTime DateFrom = 0;
    TDateTime DateTo = 0;
    bool _Fizmod = false;
    QString Fizmod;
    bool _Fizetve = false;
    int Fizetve = 0;
    bool _SzamlaTip = false;
    int SzamlaTip = 0;
    int InvoiceCast = 0;
    bool _InvoiceCast = false;
    int CikkID = 0;
    int VevoID = 0;
    bool Brutto = false;
    int CurrencyID = 0;
    bool ByVolumen = false;
    bool _OrderFields = false;
    QString OrderFields;
    bool _GroupFields = false;
    QString GroupFields;
};
