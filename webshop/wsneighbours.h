#pragma once

#include "foundation/numbers/numberformat.h"
#include "foundation/shared/mainparams.h"

#include <QString>

class DataSet;

// A document page as the webshop data module's pick list and customer list see it: the page
// takes the row the list moved to. The invoice, quotation, delivery-note and goods-receipt pages
// implement it and register themselves with the module.
class WebshopListPage
{
public:
    virtual ~WebshopListPage();

    virtual void ProductListScrolled() {}  // the product pick list moved
    virtual void CustomerListScrolled() {} // the customer list moved
};

// What the webshop data module needs of the main window, the product editor and the product
// page. The shell implements it; until it is set the module asks this class itself, whose
// answers are those of a main window not yet shown, with no editor open.
class WebshopNeighbours
{
public:
    virtual ~WebshopNeighbours();

    // The main window has been activated once (list displays and page calls wait for it).
    virtual bool MainFormActive() const { return false; }
    // The main window's current page.
    virtual TPageType ActualPage() const { return pgInvoice; }
    // The product editor was opened to make a product from the current document line.
    virtual bool NeedCikkBeir() const { return false; }
    // The customer editor was opened to record the document's partner.
    virtual bool NeedVevoBeir() const { return false; }
    // The logged-in user holds the webshop right.
    virtual bool WebShopEnabled() const { return false; }
    // The product page's category filter is on.
    virtual bool ProductCategoryFilterOn() const { return false; }
    // The search mode the document pages' search fields last used (1 name, 2 article number,
    // 3 barcode; 0 none yet).
    virtual int RememberedSearchMode() const { return m_searchMode; }
    virtual void SetRememberedSearchMode(int mode) { m_searchMode = mode; }
    // The current row of the product page list is selected in its grid.
    virtual bool ProductRowSelected(const DataSet &list) const
    {
        Q_UNUSED(list)
        return false;
    }
    // Any row of the product page list is selected in its grid.
    virtual bool AnyProductRowSelected() const { return false; }
    // The product page shows the current product's image.
    virtual void ShowCurrentProductImage() {}
    // The rounding settings of the base method and the program-wide number format.
    virtual TRoundDataStorage BaseRoundData() const { return {}; }
    virtual NumberFormat ProgramNumberFormat() const { return {}; }
    // One street line of a structured address (TMainForm.ConcateAddress).
    virtual QString ConcateAddress(const QString &StreetName, const QString &StreetType,
                                   const QString &HouseNumber, const QString &LotNumber,
                                   const QString &District, const QString &Building,
                                   const QString &Stairway, const QString &Floor,
                                   const QString &Door, bool HungarianStyle) const;

private:
    int m_searchMode = 0;
};
