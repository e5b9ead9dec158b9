#pragma once

#include "data/datamodule/datamodulecomponents.h"
#include "data/datamodule/documentsums.h"
#include "data/datamodule/masterdataneighbours.h"
#include "data/lists/listlocate.h"
#include "foundation/dataset/dataset.h"
#include "webshop/wsneighbours.h"

#include <QHash>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class DialogService;
class OnOpenLink;
class QueryProvider;
class ShellServices;
class TConfig;
class TDataForm;
class TKorvProvider;

// A store setting whose text is no boolean or whole number.
class WebshopSettingError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A customer group (CUSTOMERGROUP); the empty value has no colour (536870911).
struct TCustomerGroupData
{
    int ID = 0;
    QString Name;
    int Color = 536870911;
    QString Note;
    bool IsDefault = false;
};

// The sums of a webshop order in its currency.
struct TOrderPrices
{
    double SumNettoPrice = 0;
    double SumAfaPrice = 0;
    double SumBruttoPrice = 0;
};

// The webshop data module: the master data the webshop shares with the program (products with
// descriptions, categories and fees, manufacturers, customers and groups, webshop orders,
// payment and shipping methods, languages, options, reviews), the product pick list of the
// document editors and the product page's list, the price list and the export table, the store
// settings of CONFIGURATION, and the look-ups the editors, pages and webshop commands call.
// One exists while the program runs, made right after the data module, on its connection.
//
// Row states: STATUS 0 in step with the webshop, 1 changed, 2 new (never sent), 4 deleted or
// withdrawn; a local change never moves a row out of 2.
class TWSDataForm : public WebshopDataModule, public ProductEnvFeeRows, public DataModuleComponents
{
public:
    TWSDataForm(TDataForm &data, ShellServices &shell, DialogService &dialogs,
                TKorvProvider &provider);
    ~TWSDataForm() override;
    TWSDataForm(const TWSDataForm &) = delete;
    TWSDataForm &operator=(const TWSDataForm &) = delete;

    // Unset, the module answers as beside a main window not yet shown.
    void setNeighbours(WebshopNeighbours *neighbours) { m_neighbours = neighbours; }
    const WebshopNeighbours *Neighbours() const { return m_neighbours; }
    // The page that takes the pick list's and the customer list's moves while it is shown.
    void setListPage(TPageType page, WebshopListPage *listPage);

    // Life cycle (wsdataform.cpp).
    void DataModuleCreate();
    void DataModuleDestroy();
    void OpenTables();
    void CloseTables();
    void RefreshDatasetLanguage();
    void SetProductViewQueries();
    QList<DataSet *> dataSets() const override;

    // WebshopDataModule and ProductEnvFeeRows.
    DataSet &CustomerT() override { return m_customerT; }
    DataSet *CustomerPageList() override { return &CustomerPageQ; }
    DataSet &ProductT() override { return m_productT; }
    DataSet &ProductCategoryT() override { return m_productCategoryT; }
    DataSet &ProductDescriptionT() override { return m_productDescriptionT; }
    DataSet &ProductViewT() override { return m_productViewT; }
    DataSet &FilteredProductQ() override { return m_filteredProductQ; }
    DataSet &ProductEnvFeeT() override { return m_productEnvFeeT; }

    // Store settings (wssettings.cpp). Reads give empty on a database error; writes let it
    // reach the caller. Typed getters answer the default (false, 0) for a key never written
    // and throw WebshopSettingError for a text that is no boolean or whole number.
    QString GetConfValue(const QString &Key);
    void SetConfValue(const QString &Key, const QString &Value);
    bool GetConfBool(const QString &Key);
    void SetConfBool(const QString &Key, bool Value);
    int GetConfInt(const QString &Key);
    void SetConfInt(const QString &Key, int Value);

#define WS_TEXT_SETTING(Name, Key)                                                                 \
    QString Get##Name() { return GetConfValue(QStringLiteral(Key)); }                             \
    void Set##Name(const QString &Value) { SetConfValue(QStringLiteral(Key), Value); }
#define WS_BOOL_SETTING(Name, Key)                                                                 \
    bool Get##Name() { return GetConfBool(QStringLiteral(Key)); }                                 \
    void Set##Name(bool Value) { SetConfBool(QStringLiteral(Key), Value); }
#define WS_INT_SETTING(Name, Key)                                                                  \
    int Get##Name() { return GetConfInt(QStringLiteral(Key)); }                                   \
    void Set##Name(int Value) { SetConfInt(QStringLiteral(Key), Value); }
    WS_TEXT_SETTING(StoreName, "STORE_NAME")
    WS_TEXT_SETTING(StoreOwnerName, "STORE_OWNER")
    WS_TEXT_SETTING(StoreOwnerEmail, "STORE_OWNER_EMAIL_ADDRESS")
    WS_TEXT_SETTING(StoreAddress, "STORE_NAME_ADDRESS")
    WS_TEXT_SETTING(StoreOwnerZip, "OWNER_ZIP")
    WS_TEXT_SETTING(StoreOwnerCity, "OWNER_CITY")
    WS_TEXT_SETTING(StoreOwnerAddress, "OWNER_ADDRESS")
    WS_TEXT_SETTING(StoreOwnerTaxNumber, "TAX_NUMBER")
    WS_TEXT_SETTING(StoreOwnerMKEHCode, "MKEH_CODE")
    WS_TEXT_SETTING(StoreOwnerPhoneFax, "OWNER_PHONEFAX")
    WS_BOOL_SETTING(StoreStockCheck, "STOCK_CHECK")
    WS_BOOL_SETTING(StoreStockLimited, "STOCK_LIMITED")
    WS_TEXT_SETTING(EmailFrom, "EMAIL_FROM")
    WS_TEXT_SETTING(OrderEmail, "SEND_EXTRA_ORDER_EMAILS_TO")
    WS_TEXT_SETTING(StoreCountry, "STORE_COUNTRY")
    WS_TEXT_SETTING(Logo, "LOGO")
    WS_TEXT_SETTING(ProductImage, "PRODUCT_IMAGE")
    WS_INT_SETTING(SmallImageWidth, "SMALL_IMAGE_WIDTH")
    WS_INT_SETTING(SmallImageHeight, "SMALL_IMAGE_HEIGHT")
    WS_TEXT_SETTING(URL, "URL")
    WS_TEXT_SETTING(UserRealName, "USER_REALNAME")
    WS_TEXT_SETTING(UserEmail, "USER_EMAIL")
    WS_TEXT_SETTING(InvoiceName, "INVOICE_NAME")
    WS_TEXT_SETTING(InvoiceZip, "INVOICE_ZIP")
    WS_TEXT_SETTING(InvoiceCity, "INVOICE_CITY")
    WS_TEXT_SETTING(InvoiceAddress, "INVOICE_ADDRESS")
    WS_TEXT_SETTING(PostZip, "POST_ZIP")
    WS_TEXT_SETTING(PostAddress, "POST_ADDRESS")
    WS_TEXT_SETTING(PostCity, "POST_CITY")
    WS_BOOL_SETTING(AutoRefreshCurrency, "AUTO_REFRESH_CURRENCY")
    WS_TEXT_SETTING(SiteWidth, "SITE_WIDTH")
    WS_TEXT_SETTING(WeightQU, "WEIGHT_UNIT")
    WS_BOOL_SETTING(ShowWeight, "DISPLAY_WEIGHT")
    WS_BOOL_SETTING(StockIndicator, "STOCK_INDICATOR")
    WS_TEXT_SETTING(ProductSyncDate, "PRODUCT_SYNC_DATE")
    WS_TEXT_SETTING(ProductImageSyncDate, "PRODUCTIMAGE_SYNC_DATE")
    WS_TEXT_SETTING(CategorySyncDate, "CATEGORY_SYNC_DATE")
    WS_TEXT_SETTING(AllCategorySyncDate, "SYSCATEGORY_SYNC_DATE")
#undef WS_TEXT_SETTING
#undef WS_BOOL_SETTING
#undef WS_INT_SETTING
    // Stored inverted.
    bool GetStoreStockAllowCheckout();
    void SetStoreStockAllowCheckout(bool Value);
    // The setter also sets the program setting Egysegar_In_Brutto.
    bool GetShowBruttoPrice();
    void SetShowBruttoPrice(bool Value);

    // Row states and dataset rules (wsrules.cpp, wscategories.cpp).
    bool ProductAutoDelete = false;
    bool NeedCustomerCharge = false;
    int CustomerChargeSource = 0; // 1 invoice, 2 quotation, 3 delivery note, 4 goods receipt,
                                  // 5 deposit invoice
    void AddProductCategory(int ProductID, int CategoryID);
    void RemoveProductCategory();
    void RemoveCategory();
    void AddCategory(int CategoryID, int ParentID, const QString &Name);
    void DeleteProduct(int ProductID);
    void RemoveManufacturer();
    void AddManufacturer(int ManufacturerID, const QString &Name, const QString &URL,
                         const QString &Image);
    void FillCustomerFromCertHeader(DataSet &Header);
    // False when any product is assigned to the category.
    bool CanDeleteCategory(int CategoryID);
    void RemoveAllCategoryAssign(int ProductID);

    // Prices, pick lists and product queries (wsproducts.cpp, wsproductlists.cpp).
    double GetProductListPriceByID(int ProductID) override;
    double GetProductBruttoOrSpecialPriceByID(int ProductID);
    double GetProductLastPurchasePriceByID(int ProductID);
    double GetProductDiscount(int ProductID, int Reserved = 0) override;
    int GetProductCurrencyIDByProductID(int ProductID);
    int GetProductType(int ProductID);
    double GetListpriceByCurrency(int ProductID, int CurrencyID) override;
    double GetLastInitPriceByCurrency(int ProductID, int CurrencyID) override;
    double GetPriceInNewCurrency(int BaseCurrencyID, int NewCurrencyID, double Price);
    double GetPriceInNewCurrency(int NewCurrencyID, double Price, double Factor);
    void RefreshProductListQ(int SearchMode, int CategoryID, bool OnlyInStock);
    void ReopenProductListQ() override;
    // An open pick list is read again when it is next used (ProductPickList), not at once; a
    // closed one is opened.
    void ProductPickListOutdated() override;
    // Rereads the products page's list after products changed; the pick list is read again
    // when it is next used (ProductPickList).
    void RefreshProductListQuery(bool Locate);
    // Rereads the products page's list after its filter or order changed: the products are as
    // they were, so the pick list stays as it is.
    void RefilterProductList(bool Locate);
    // The document editors' pick list, read again first (at the product it showed) when
    // products changed since it was read.
    DataSet &ProductPickList();
    // A name's sort key as the list's name order stores it (PRODUCTDESCRIPTION.NAMEKEY).
    static QByteArray productNameKey(const QString &name);
    // An item number's or a barcode's sort key as the list's orders by them store it
    // (PRODUCT.ARTICLENRKEY, PRODUCT.BARCODEKEY): the list's own key of the value.
    static QByteArray productValueKey(const QVariant &value);
    // A text value's sort key as the lists' stored orders keep it (the products' item numbers
    // and barcodes, the customers' columns): the list's own key of the value, cut to width.
    static QByteArray valueSortKey(const QVariant &value, qsizetype width);
    void SetProductFilter(bool ShowInactive);
    void SelectProduct(int ProductID, bool Selected);
    int GetProductIDByName(const QString &Name, const QString &Locale);
    bool ProductLocateByName(const QString &Name, const QString &Locale);
    int GetProductIDByBarcode(const QString &Barcode);
    int GetProductIdByDescriptionName(const QString &Name);
    int GetProductWEBIDByID(int ProductID);
    int GetProductIDByWEBID(int WebID);
    QString GetProductNameByID(int ProductID, const QString &Locale);
    QString GetProductDescriptionByID(int ProductID);
    // Every line whose product is in ProductT takes the product's article number and barcode
    // (each when asked for, else none) and its unit weight; only the lines that differ are
    // written, together in one transaction begun at the first of them.
    void RefreshArticleNrAndBarcode(DataSet &Lines, bool ArticleNr, bool Barcode);
    // The same values set on the line being appended or edited (a copy gives its new lines what
    // the refresh would write); false, and nothing set, when its product is not in ProductT.
    bool SetLineArticleNrAndBarcode(DataSet &Line, bool ArticleNr, bool Barcode);
    // The article number, barcode and unit weight a line of a product takes.
    struct LineProductValues
    {
        QVariant articleNr, barcode, unitWeight;
    };
    // Where ProductT's rows stand by product id, for a run of look-ups (the lines of one copy):
    // found at the first look-up and again whenever ProductT holds another number of rows; a
    // row is taken only when it still holds the product, else the product is searched for.
    class ProductRows
    {
    public:
        // The view row of ProductID in products; -1 when it is not known here.
        int rowOf(const DataSet &products, qint64 ProductID);

    private:
        QHash<qint64, int> m_rows;
        int m_rowCount = -1;
        int m_idField = -1;
    };
    // The values SetLineArticleNrAndBarcode sets for a line of the product (ProductT left on it);
    // none when the product is not in ProductT. rows: where ProductT's rows stand, kept by the
    // caller over its run of look-ups.
    std::optional<LineProductValues> LocatedLineProductValues(qint64 ProductID, bool ArticleNr,
                                                              bool Barcode,
                                                              ProductRows *rows = nullptr);
    void CreatePriceList(bool AllProducts);
    bool FillExportTable(bool AllProducts);
    double PriceStrToDouble(const QString &Text);
    // The statement the pick list was last built with.
    QString productListSql() const;

    // Customer, VAT, currency, order and usage look-ups (wslookups.cpp, wsorders.cpp).
    double GetCustomerDiscount(int CustomerID) override;
    int GetCustomerTaxNumberType(int CustomerID);
    QString GetCustomerTaxNumber(int CustomerID);
    bool GetCustomerRemotePrintDisabled(int CustomerID);
    bool GetCustomerConverseVatPay(int CustomerID);
    QString GetCustomerCountryCode(int CustomerID);
    bool CheckCustomerSepAddr(int CustomerID);
    bool GetCustomerOnContinuousFulfillment(int CustomerID);
    bool CustomerHasInvoice(int CustomerID);
    int GetGroupIDFromCustomer(int CustomerID);
    TCustomerGroupData GetCustomerGroupData(int GroupID);
    TCustomerGroupData GetDefaultCustomerGroupData();
    bool CheckUsedCustomerGroupID(int GroupID);
    double GetTaxRate(int TaxID);
    int GetTaxIDByRate(double Rate);
    int GetTaxIDByWebID(int WebID);
    QString GetTaxName(int TaxID);
    int GetTaxID(int ProductID);
    bool HasSentTax();
    int GetLanguageID(const QString &Name);
    QString GetLanguageName(int LanguageID);
    QString GetLanguageCodeByID(int LanguageID);
    int GetCategoryIDByWebID(int WebID);
    QString GetCategoryNameByID(int CategoryID);
    int GetCategoryIDByName(const QString &Name, const QString &Locale);
    bool CategoryUsed(int CategoryID);
    bool ManufacturerUsed(int ManufacturerID);
    bool HasSentCategory();
    bool HasUnSentCategory();
    bool HasUnsentProduct();
    bool HasUnsentLanguageString();
    bool ProductTableIsEmpty();
    bool ProductOnInvoice(int ProductID);
    int GetNewsLetterGroupIDByName(const QString &Name);
    void SetDefaultCurrency(const QString &CurrencyCode);
    void ChangeDefaultCurrency(int PreviousCurrencyID, int NewCurrencyID);
    int GetCurrencyIDByWebID(int WebID);
    bool HasSentCurrency();
    bool CurrencyOnInvoice(int CurrencyID);
    bool CurrencyOnInvoiceBook(int CurrencyID);
    bool CurrencyUsed(int CurrencyID);
    double GetShippingPrice();
    double GetPaymentPrice();
    TOrderPrices GetOrderPrices(int OrderID);
    void GetProductOptionsData(int OrderProductID, QString &OptionsText, double LineNetPrice,
                               double &OptionsPrice);
    int GetIsInvoicedOrderStatusID();
    bool IsInvoicedOrder(int OrderID);
    bool InvoiceExistsFromThisOrder(int OrderID);
    QString GetShippingNameByOrderId(int OrderID);
    void ServiceDescriptionByLanguage();
    void DeleteWebshopProducts();

    // Read by the currency page; this module does not assign them.
    int DefaultCurrencyID = 0;
    QString DefaultCurrencyCode;
    // The product page list's sort column; "PRODUCTDESCRIPTION.NAME" from the first open.
    QString ProductListOrderField;

    // The customer page's list as it is shown before every customer is read: a read-only
    // statement over CUSTOMER that CustomerList sets (its rows read as they are needed), with
    // the fields and texts of CustomerT.
    DataSet CustomerPageQ;
    // Writes the sort keys (CUSTOMER.NAMEKEY, CITYKEY, TAXNRKEY, EMAILKEY, COUNTRYKEY) the
    // customers lack; true when every customer has them afterwards. False on a database
    // without the key columns, or when keys are still missing (another workstation held the rows).
    bool fillCustomerSortKeys();
    // The sort-key columns of NAME, CITY, TAXNR, EMAIL, COUNTRY with their widths.
    static const QList<std::pair<QString, int>> &customerSortKeyColumns();

    DataSet ManufacturerT, CategoryT, CategoryDescriptionT, CustomerGroupT, CustomerListQ,
        ConfigurationT, ProductFilterCategoryT, ProductCategoryTreeT, ProductOptionT,
        ProductOptionValueT, ProductParameterT, ReviewsT, ReviewsDescriptionT, OrderT,
        OrderProductT, OrderProductOptionT, OrderStatusT, OrderHistoryT, SpecialListQ, PaymentT,
        ShippingT, LanguageT, ProductListQ, DeliveryDeadlineT, ProductExportT,
        AllProductCategoryT, PriceListT;

private:
    // Sets the pick list's index and statement and closes it; false when the search mode asked
    // for is the one it has already.
    bool setProductListQuery(int SearchMode, int CategoryID, bool OnlyInStock);
    void closeProductList();
    // The values of the product m_productT shows.
    LineProductValues lineProductValues(bool ArticleNr, bool Barcode) const;
    // m_productT on the product (through rows when given); false, and not moved, when the
    // product is not in it.
    bool locateProduct(qint64 ProductID, ProductRows *rows);
    // wsdatasets.cpp
    void defineDataSets();
    void attachRules();
    void attachProductRules();
    void attachCustomerRules();
    void attachCategoryRules();
    void attachOtherRules();
    void attachLabelLinks();
    // The display labels in the current language: of every labelled dataset, or of only one.
    void applyLabels(const DataSet *only);
    // wsproductlists.cpp
    void buildFilteredProductQuery();
    // wsproductnamekeys.cpp: the names' sort keys, by which the list's name order walks an
    // index. False while the database has no such column (the list then sorts in memory).
    bool productNameKeysStored();
    void fillProductNameKeys();
    // The same for the item number's and the barcode's keys (column "ARTICLENR" or "BARCODE").
    bool productSortKeyStored(const QString &table, const QString &column);
    void fillProductValueKeys(const QString &column);
    // The list's statement read in its order by the engine, from either end: false when the
    // list orders the rows itself. namesFirst: the statement reads the names first.
    bool orderFilteredProductQuery(const QString &rows, const QString &order, bool namesFirst);
    // The rows of "FROM … WHERE …" counted up to bound (bound on a database error).
    int countedUpTo(const QString &rows, int bound);
    // Where the list holds a product, and the statements that open it there (when the engine
    // gives the list's order).
    ListRowPlace filteredProductPlace() const;
    // The product is among the list's rows (by the statement the list was opened with).
    bool filteredProductListed(int ProductID);
    void setFilteredProductLabels(DataSet &list);
    void setExportLabels(DataSet &list);
    // wsrules.cpp
    void newProduct(DataSet &products);
    void newProductDescription(DataSet &names);
    void newCustomer(DataSet &customers);
    void prefillCustomerFromDocument(DataSet &customers);
    void showPriceAndType(DataSet &ds, double price);
    // Cancels the delete of a row an issued invoice names, offering to deactivate it instead.
    [[noreturn]] void offerDeactivation(DataSet &ds, const QString &table, int id);
    void guardProductDelete(DataSet &products);
    void guardCustomerDelete(DataSet &customers);
    void guardCategoryDelete(DataSet &categories);
    void guardCustomerGroupDelete(DataSet &groups);
    DataSet *activeDraftLines();
    DataSet *chargeSourceHeader(int Source, bool &incoming, bool &invoice);
    void listScrolled(bool product);
    // wssettings.cpp
    std::optional<QString> readConfValue(const QString &Key);
    void AddConfValue(const QString &Key, const QString &Value);

    // Shared helpers.
    WebshopNeighbours &neighbours() const;
    TConfig &config() const;
    QString text(const QString &key) const;
    // The key's text, or the fallback when the language has none.
    QString textOr(const QString &key, const QString &fallback) const;
    bool confirmed(const QString &key);
    QString defaultLocale();
    QString subtotalText(double value) const;
    int scalarInt(const QString &sql, const QVariantList &params = {});
    double scalarFloat(const QString &sql, const QVariantList &params = {});
    QString scalarText(const QString &sql, const QVariantList &params = {});
    bool anyRowOf(const QString &sql, const QVariantList &params = {});
    double currencyFactor(int CurrencyID);

    TDataForm &m_data;
    ShellServices &m_shell;
    DialogService &m_dialogs;
    TKorvProvider &m_provider;
    WebshopNeighbours *m_neighbours = nullptr;
    WebshopNeighbours m_idleNeighbours;
    QHash<int, WebshopListPage *> m_listPages;

    DataSet m_productT, m_productViewT, m_productDescriptionT, m_productEnvFeeT,
        m_productCategoryT, m_customerT, m_filteredProductQ;
    // The customer list's full address, the same in CustomerT and CustomerPageQ.
    void calcCustomerAddress(DataSet &ds);
    std::shared_ptr<QueryProvider> m_productListProvider;
    std::shared_ptr<QueryProvider> m_filteredProductProvider;
    std::shared_ptr<QueryProvider> m_productViewProvider;
    std::shared_ptr<QueryProvider> m_specialListProvider;
    QList<DataSet *> m_dataSets;
    bool m_productPickListStale = false;
    // The pick list's open waiting for its first use: its first move tells no page.
    bool m_productListOpensQuietly = false;
    // The list's statement from its FROM on (with its WHERE, without its order), the column
    // that finds one product among its rows, and its ORDER BY terms when the engine orders it.
    QString m_filteredProductFrom, m_filteredProductId, m_filteredProductTerms;
    bool m_filteredProductSorted = false; // few products read apart and sorted, no index walked
    QString m_filteredProductIndex; // the products' index the order walks (none: the names')
    // The statement's rows without its plan and order (the statements around a product add to
    // them), and the plans walking the names' index each way (empty: the engine chooses).
    QString m_filteredProductRows, m_filteredProductPlan, m_filteredProductPlanReversed;
    bool m_filteredProductBuilt = false; // the statement is built: the open keeps it
    QHash<QString, bool> m_sortKeysStored; // "TABLE.COLUMN" of a sort-key column: it exists
    QTimer ImageLoadTimer;
    // Declared after the datasets: each unhooks itself from its dataset as it goes.
    std::vector<std::unique_ptr<OnOpenLink>> m_links;
};
