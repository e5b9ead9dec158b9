#pragma once

#include "data/datamodule/masterdatarecords.h"
#include "foundation/dataset/dataset.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/shared/mainparams.h"

#include <QDate>
#include <QString>
#include <QStringList>

class DataSet;

// What the data module needs of the webshop data module (TWSDataForm): its customer, product and
// product-category datasets. The webshop data module implements it.
class WebshopDataModule
{
public:
    virtual ~WebshopDataModule();

    virtual DataSet &CustomerT() = 0;        // over CUSTOMER
    // The customer page's list of the first rows (none: the module has no such list).
    virtual DataSet *CustomerPageList() { return nullptr; }
    virtual DataSet &ProductT() = 0;         // over PRODUCT
    virtual DataSet &ProductCategoryT() = 0; // over PRODUCT_CATEGORY, with a filter
    // Over PRODUCTDESCRIPTION: the current product's names by language (LOCALE, NAME).
    virtual DataSet &ProductDescriptionT() = 0;
    // Over this workstation's product view (products with their default-language name).
    virtual DataSet &ProductViewT() = 0;
    // The filtered product list of the product page.
    virtual DataSet &FilteredProductQ() = 0;

    // Prices and discounts the document lines take (the webshop module's own look-ups; a module
    // that does not override them cannot price lines and throws std::logic_error).
    // The product's discount percentage while its special offer runs, else 0.
    virtual double GetProductDiscount(int ProductID, int Reserved);
    virtual double GetCustomerDiscount(int CustomerID);
    // The product's net list price converted into the currency.
    virtual double GetListpriceByCurrency(int ProductID, int CurrencyID);
    // The product's last purchase price converted into the currency.
    virtual double GetLastInitPriceByCurrency(int ProductID, int CurrencyID);
    virtual double GetProductListPriceByID(int ProductID); // the net list price
    // Reopens the product pick list with its current query.
    virtual void ReopenProductListQ() {}
    // A draft's lines were read: the product pick list is to show the products as they are now
    // when it is next used. By default it is reopened at once.
    virtual void ProductPickListOutdated() { ReopenProductListQ(); }
};

// What the look-ups and master-data rules of the data module need of the windows above it: the
// main window's address formatting and flags (its rounding is DocumentRounding's), the master-data
// and printing services, and the pages that show payment modes. The shell implements it; a page
// that does not exist simply ignores its call.
class MasterDataNeighbours
{
public:
    virtual ~MasterDataNeighbours();

    // One street line of a structured address (TMainForm.ConcateAddress).
    virtual QString ConcateAddress(const QString &StreetName, const QString &StreetType,
                                   const QString &HouseNumber, const QString &LotNumber,
                                   const QString &District, const QString &Building,
                                   const QString &Stairway, const QString &Floor,
                                   const QString &Door, bool HungarianStyle) const = 0;
    // The trimmed city with ", <district> ker." (TMainForm.ConcateCity).
    virtual QString ConcateCity(const QString &City, const QString &District) const = 0;
    // A city text split into city and district: the address splitter's ExplodeCity.
    virtual TExplodedCity ExplodeCity(const QString &City) const;
    // The webshop connection is active and the user holds the webshop right.
    virtual bool WebShopEnabled() const = 0;
    // A text of the document's second language; empty without a second-language file.
    virtual QString GetAsSecondLanguage(const QString &Key) const = 0;
    // The currency is the forint (TReportForm.IsHUFCurrency).
    virtual bool IsHUFCurrency(int CurrencyID) const = 0;
    // The id of the user logged in at this workstation.
    virtual int LoginedUserId() const = 0;

    // The program-wide number format and short date text.
    virtual NumberFormat ProgramNumberFormat() const = 0;
    virtual QString ShortDateText(const QDate &Date) const = 0;

    // The payment modes changed: the invoice and quotation pages reload their lists, the
    // goods-receipt page takes the new items and keeps its item index.
    virtual void InvoiceRefreshPaymodeList() {}
    virtual void QuotationRefreshPaymodeList() {}
    virtual void IncomingCertSetPaymodes(const QStringList &Items) { Q_UNUSED(Items) }
    // The goods-receipt draft header of the stock data module (BebizfT_TMP), when it exists.
    virtual DataSet *IncomingCertDraftHeader() { return nullptr; }
};
