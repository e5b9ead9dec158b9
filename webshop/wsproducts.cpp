// Product prices, currency conversions, the pick list of the document editors, the product
// page's list and the product look-ups of the webshop data module.

#include "webshop/wsdataform.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

// The first column of the first row, or nothing on a database error.
template <typename F>
auto orZero(F &&read) -> decltype(read())
{
    try {
        return read();
    } catch (const DbError &) {
        return {};
    }
}

} // namespace

double TWSDataForm::GetProductListPriceByID(int ProductID)
{
    return orZero([&] {
        Cursor c = m_data.DataBase.openCursor(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?;"_s,
                                              {ProductID});
        return c.next() ? c.toDouble(0) : 0.0;
    });
}

double TWSDataForm::GetProductBruttoOrSpecialPriceByID(int ProductID)
{
    return orZero([&] {
        Cursor c = m_data.DataBase.openCursor(
            u"SELECT LISTPRICE*(TAX/100+1) AS LISTPRICE, SPECIALPRICE*(TAX/100+1) AS "
            "SPECIALPRICE FROM PRODUCT WHERE ID=?;"_s,
            {ProductID});
        if (!c.next())
            return 0.0;
        return c.toDouble(1) > 0 ? c.toDouble(1) : c.toDouble(0);
    });
}

double TWSDataForm::GetProductLastPurchasePriceByID(int ProductID)
{
    return orZero(
        [&] { return scalarFloat(u"SELECT LASTINITIALCOST FROM PRODUCT WHERE ID=?;"_s, {ProductID}); });
}

double TWSDataForm::GetProductDiscount(int ProductID, int)
{
    Cursor c = m_data.DataBase.openCursor(
        u"SELECT DISCOUNT, SPECIALEXPIRE FROM PRODUCT WHERE ID=?;"_s, {ProductID});
    if (!c.next())
        return 0;
    const qint64 expire = c.toInt(1);
    if (expire == 0)
        return 0;
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    return today < QDateTime::fromSecsSinceEpoch(expire) ? c.toDouble(0) : 0.0;
}

int TWSDataForm::GetProductCurrencyIDByProductID(int ProductID)
{
    return orZero(
        [&] { return scalarInt(u"SELECT CURRENCYID FROM PRODUCT WHERE ID=?;"_s, {ProductID}); });
}

int TWSDataForm::GetProductType(int ProductID)
{
    return scalarInt(u"SELECT PRODUCTTYPE FROM PRODUCT WHERE ID=?;"_s, {ProductID});
}

double TWSDataForm::GetListpriceByCurrency(int ProductID, int CurrencyID)
{
    Cursor c = m_data.DataBase.openCursor(
        u"SELECT LISTPRICE, CURRENCYID FROM PRODUCT WHERE (ID=?);"_s, {ProductID});
    if (!c.next())
        return 0;
    const double price = c.toDouble(0);
    const double from = currencyFactor(int(c.toInt(1)));
    const double to = currencyFactor(CurrencyID);
    if (price != 0 && from != 0 && to != 0 && from != to)
        return price / from * to;
    return price;
}

double TWSDataForm::GetLastInitPriceByCurrency(int ProductID, int CurrencyID)
{
    Cursor c = m_data.DataBase.openCursor(
        u"SELECT LASTINITIALCOST, CURRENCYID FROM PRODUCT WHERE (ID=?);"_s, {ProductID});
    if (!c.next())
        return 0;
    const double price = c.toDouble(0);
    const double from = currencyFactor(int(c.toInt(1)));
    const double to = currencyFactor(CurrencyID);
    return price != 0 && from != 0 && to != 0 ? price / from * to : 0.0;
}

double TWSDataForm::GetPriceInNewCurrency(int BaseCurrencyID, int NewCurrencyID, double Price)
{
    const double from = currencyFactor(BaseCurrencyID);
    const double to = currencyFactor(NewCurrencyID);
    return Price != 0 && from != 0 && to != 0 ? Price / from * to : 0.0;
}

double TWSDataForm::GetPriceInNewCurrency(int NewCurrencyID, double Price, double Factor)
{
    const double to = currencyFactor(NewCurrencyID);
    return Price != 0 && Factor != 0 && to != 0 ? Price / Factor * to : 0.0;
}

void TWSDataForm::RefreshProductListQ(int SearchMode, int CategoryID, bool OnlyInStock)
{
    if (setProductListQuery(SearchMode, CategoryID, OnlyInStock))
        ProductListQ.open();
}

bool TWSDataForm::setProductListQuery(int SearchMode, int CategoryID, bool OnlyInStock)
{
    auto indexFor = [](int mode) {
        return mode == 2 ? u"IdxArticelNr"_s : mode == 3 ? u"IdxBarcode"_s : u"IdxName"_s;
    };
    if (SearchMode != 0) {
        if (SearchMode == neighbours().RememberedSearchMode())
            return false;
        ProductListQ.setIndexName(indexFor(SearchMode));
        neighbours().SetRememberedSearchMode(SearchMode);
    } else {
        ProductListQ.setIndexName(indexFor(config().GetProductSearchBy()));
    }
    const QString stock = OnlyInStock ? u" AND (QUANTITY > 0)"_s : QString();
    const QString view = m_data.productViewName();
    const QString columns =
        u"PRODUCTTYPE, PRODUCTSUBTYPE, ACTIVEITEM, ARTICLENR, LISTPRICE, DISCOUNT, CURRENCYID, "
        "MODEL, PRODUCTIONNR, SZJ, QUANTITY, QU, MINIMUMSTOCK, TAX, TAXID, BARCODE, "
        "NOTE AS COMMENT, NAME FROM "_s;
    QString sql;
    if (CategoryID <= 0) {
        sql = u"SELECT ID, "_s + columns + view + u" WHERE (ACTIVEITEM=1) AND (ID>0)"_s + stock +
              u';';
    } else {
        sql = u"SELECT PRODUCT_CATEGORY.PRODUCTID AS ID, "_s + columns + view +
              u" LEFT OUTER JOIN PRODUCT_CATEGORY ON ("_s + view +
              u".ID=PRODUCT_CATEGORY.PRODUCTID) WHERE (ACTIVEITEM=1) AND ("_s + view +
              u".ID>0) AND (PRODUCT_CATEGORY.CATEGORYID="_s + QString::number(CategoryID) + u')' +
              stock + u';';
    }
    closeProductList();
    m_productListProvider->setCommandText(sql);
    return true;
}

void TWSDataForm::closeProductList()
{
    // An open still waiting is dropped, not made first.
    if (ProductListQ.opensWhenUsed() || ProductListQ.isActive())
        ProductListQ.close();
    m_productPickListStale = false;
    m_productListOpensQuietly = false;
}

QString TWSDataForm::productListSql() const
{
    return m_productListProvider->commandText();
}

void TWSDataForm::ReopenProductListQ()
{
    closeProductList();
    ProductListQ.open();
}

void TWSDataForm::ProductPickListOutdated()
{
    // Not read yet: its first use reads the products as they are then.
    if (ProductListQ.opensWhenUsed())
        return;
    if (ProductListQ.isActive())
        m_productPickListStale = true;
    else
        ReopenProductListQ();
}

void TWSDataForm::buildFilteredProductQuery()
{
    TConfig &settings = config();
    const QString activity =
        settings.GetShowInactiveProducts() ? QString() : u" AND (ACTIVEITEM=1)"_s;
    const int type = settings.GetProductListTypeFilter();
    const QString typeFilter = type == 1   ? u" AND (PRODUCTTYPE=1)"_s
                               : type == 2 ? u" AND (PRODUCTTYPE=2)"_s
                                           : QString();
    const int subType = settings.GetProductListSubTypeFilter();
    const QString subTypeFilter =
        subType == 1   ? u" AND ((PRODUCTSUBTYPE = 0) OR (PRODUCTSUBTYPE IS NULL))"_s
        : subType == 2 ? u" AND (PRODUCTSUBTYPE = 1)"_s
                       : QString();
    const int discount = settings.GetProductListDiscountFilter();
    const QString discountFilter = discount == 1   ? u" AND (DISCOUNT>0)"_s
                                   : discount == 2 ? u" AND (DISCOUNT=0)"_s
                                                   : QString();
    if (ProductListOrderField.isEmpty())
        ProductListOrderField = u"PRODUCTDESCRIPTION.NAME"_s;
    // The order column is a column list of this statement, never outside text.
    static const QStringList orderColumns{
        u"PRODUCTDESCRIPTION.NAME"_s, u"MANUFACTURER.NAME"_s, u"PRODUCT.ARTICLENR"_s,
        u"PRODUCT.BARCODE"_s,         u"PRODUCT.LISTPRICE"_s, u"PRODUCT.QUANTITY"_s,
        u"PRODUCT.ID"_s,              u"ARTICLENR"_s,         u"BARCODE"_s,
        u"LISTPRICE"_s,               u"QUANTITY"_s,          u"ID"_s};
    if (!orderColumns.contains(ProductListOrderField, Qt::CaseInsensitive))
        ProductListOrderField = u"PRODUCTDESCRIPTION.NAME"_s;

    // One row per product: the categories only choose (EXISTS), so nothing needs DISTINCT. In
    // name order the names come first, read from the default language's name index, each joined
    // to its product (a left join keeps that order; the product conditions drop a name without a
    // product); in the other orders the products come first, read from their order's index, each
    // joined to its default-language name (the name condition drops a product without one).
    const QString select =
        u"SELECT PRODUCT.ID AS ID, PRODUCT.WEBID AS WEBID, PRODUCTDESCRIPTION.NAME AS "
        "NAME, PRODUCT.ACTIVEITEM AS ACTIVEITEM, PRODUCT.QUANTITY AS QUANTITY, PRODUCT.WSQUANTITY "
        "AS WSQUANTITY, PRODUCT.MODEL AS MODEL, PRODUCT.PRODUCTTYPE AS PRODUCTTYPE, "
        "PRODUCT.PRODUCTSUBTYPE AS PRODUCTSUBTYPE, PRODUCT.LISTPRICE AS LISTPRICE, "
        "PRODUCT.SPECIALPRICE AS SPECIALPRICE, PRODUCT.DISCOUNT AS DISCOUNT, "
        "PRODUCT.SPECIALEXPIRE AS SPECIALEXPIRE, PRODUCT.TAXID AS TAXID, PRODUCT.TAX AS TAX, "
        "PRODUCT.STATUS AS STATUS, PRODUCT.SZJ AS SZJ, PRODUCT.BARCODE AS BARCODE, "
        "PRODUCT.ARTICLENR AS ARTICLENR, PRODUCT.CURRENCYID AS CURRENCYID, PRODUCT.DRSKIND AS "
        "DRSKIND, PRODUCT.ISACTIVE AS ISACTIVE, PRODUCT.MANUFACTURERID, PRODUCT.QU, "
        "PRODUCT.WSPRODUCT, PRODUCT.SELECTED, PRODUCT.ISDELETE, PRODUCT.LASTINITIALCOST, "
        "PRODUCT.PRODUCTIONNR, PRODUCT.LINKEDPRODUCTID, PRODUCT.MINIMUMSTOCK, PRODUCT.NOTE, "
        "PRODUCT.WEIGHT, PRODUCT.UNITWEIGHT, PRODUCT.PLUID, PRODUCT.PLUSTATUS, "
        "PRODUCT.ENVFEEADDED, "_s;
    const bool namesFirst = ProductListOrderField == u"PRODUCTDESCRIPTION.NAME"_s;
    const QString products =
        namesFirst ? u"FROM PRODUCTDESCRIPTION LEFT JOIN PRODUCT ON "
                     "(PRODUCT.ID=PRODUCTDESCRIPTION.PRODUCTID) "_s
                   : u"FROM PRODUCT LEFT JOIN PRODUCTDESCRIPTION ON "
                     "(PRODUCTDESCRIPTION.PRODUCTID=PRODUCT.ID AND "
                     "PRODUCTDESCRIPTION.LOCALE=:Locale) "_s;
    const QString names = u"PRODUCT.ID<>-1 AND PRODUCTDESCRIPTION.LOCALE=:Locale"_s;
    const QString inCategory = u" AND (0=:CategoryID2 OR EXISTS (SELECT 1 FROM PRODUCT_CATEGORY "
                               "WHERE PRODUCT_CATEGORY.PRODUCTID=PRODUCT.ID AND "
                               "PRODUCT_CATEGORY.CATEGORYID=:CategoryID))"_s;
    const int variant = neighbours().WebShopEnabled() ? config().GetProductTypeInProductList() : 0;
    const bool categoryOn = neighbours().ProductCategoryFilterOn();
    QString base;
    if (variant == 0) {
        base = select + u"PRODUCTDESCRIPTION.NAME AS MANUFACTURERNAME, PRODUCT.CONVERSEVATPAY "_s +
               products + u"WHERE "_s + names + inCategory;
    } else if (variant == 1 || variant == 2) {
        // Products without a manufacturer (MANUFACTURERID 0 or null) stay in the list.
        const QString webshop =
            variant == 1 ? u"PRODUCT.WSPRODUCT<>0"_s : u"PRODUCT.WSPRODUCT<=0"_s;
        const QString from = u"MANUFACTURER.NAME AS MANUFACTURERNAME, PRODUCT.CONVERSEVATPAY "_s +
                             products +
                             u"LEFT OUTER JOIN MANUFACTURER ON "
                             "(PRODUCT.MANUFACTURERID=MANUFACTURER.ID) WHERE "_s +
                             webshop + u" AND "_s + names;
        if (variant == 2 && !categoryOn)
            base = select + from + u" AND (0=:CategoryID OR 0=:CategoryID2)"_s;
        else // only products in a category: in the chosen one, or in any
            base = select + from +
                   u" AND EXISTS (SELECT 1 FROM PRODUCT_CATEGORY WHERE "
                   "PRODUCT_CATEGORY.PRODUCTID=PRODUCT.ID AND "
                   "(PRODUCT_CATEGORY.CATEGORYID=:CategoryID OR 0=:CategoryID2))"_s;
    } else {
        return; // the previous statement stays
    }
    const QString rows = base + activity + typeFilter + subTypeFilter + discountFilter;
    // One product among these rows, found by its key from the stream read first.
    m_filteredProductOne = rows + (namesFirst ? u" AND PRODUCTDESCRIPTION.PRODUCTID=:OneID"_s
                                              : u" AND PRODUCT.ID=:OneID"_s);
    if (!orderFilteredProductQuery(rows, ProductListOrderField))
        m_filteredProductProvider->setCommandText(rows + u" ORDER BY "_s +
                                                  ProductListOrderField + u';');
    const int category = categoryOn ? rowInt(ProductFilterCategoryT, u"ID"_s) : 0;
    m_filteredProductProvider->setParam(u"Locale"_s, defaultLocale());
    m_filteredProductProvider->setParam(u"CategoryID"_s, category);
    m_filteredProductProvider->setParam(u"CategoryID2"_s, category);
}

bool TWSDataForm::orderFilteredProductQuery(const QString &rows, const QString &order)
{
    // The engine gives the list's own order where it compares as the list does: numbers (a
    // missing one first, as in the list), and texts by their stored sort keys (the list's own
    // keys). Ties go by the product's ID, as the list keeps rows of equal keys in the order read.
    QString orderBy;
    if (order == u"PRODUCTDESCRIPTION.NAME"_s) {
        if (!productNameKeysStored())
            return false;
        fillProductNameKeys();
        orderBy = u"PRODUCTDESCRIPTION.NAMEKEY"_s;
    } else if (order.compare(u"LISTPRICE"_s, Qt::CaseInsensitive) == 0 ||
               order.compare(u"PRODUCT.LISTPRICE"_s, Qt::CaseInsensitive) == 0) {
        orderBy = u"PRODUCT.LISTPRICE"_s;
    } else if (order.compare(u"QUANTITY"_s, Qt::CaseInsensitive) == 0 ||
               order.compare(u"PRODUCT.QUANTITY"_s, Qt::CaseInsensitive) == 0) {
        orderBy = u"PRODUCT.QUANTITY"_s;
    } else {
        const QString column = order.section(u'.', -1).toUpper();
        if (column != u"ARTICLENR"_s && column != u"BARCODE"_s)
            return false;
        if (!productSortKeyStored(u"PRODUCT"_s, column + u"KEY"_s))
            return false;
        fillProductValueKeys(column);
        orderBy = u"PRODUCT."_s + column + u"KEY"_s;
    }
    m_filteredProductQ.setIndexFieldNames(QString());
    if (order == u"PRODUCTDESCRIPTION.NAME"_s) {
        m_filteredProductProvider->setCommandText(rows + u" ORDER BY "_s + orderBy + u';');
        m_filteredProductProvider->setReversedCommandText(rows + u" ORDER BY "_s + orderBy +
                                                          u" DESC;"_s);
    } else {
        m_filteredProductProvider->setCommandText(rows + u" ORDER BY "_s + orderBy +
                                                  u", PRODUCT.ID;"_s);
        m_filteredProductProvider->setReversedCommandText(rows + u" ORDER BY "_s + orderBy +
                                                          u" DESC, PRODUCT.ID DESC;"_s);
    }
    return true;
}

void TWSDataForm::RefreshProductListQuery(bool Locate)
{
    RefilterProductList(Locate);
    // Products may have changed: the pick list is read again when it is next used.
    if (ProductListQ.isActive())
        m_productPickListStale = true;
}

void TWSDataForm::RefilterProductList(bool Locate)
{
    m_dialogs.StartStaticProgress(text(u"RefreshListCaption"_s));
    struct Stop
    {
        DialogService &d;
        ~Stop() { d.StopStaticprogress(); }
    } stop{m_dialogs};
    const int current = rowInt(m_filteredProductQ, u"ID"_s);
    if (m_filteredProductQ.isActive())
        m_filteredProductQ.close();
    m_filteredProductQ.open();
    const QString order = ProductListOrderField;
    const QString indexField = order == u"MANUFACTURER.NAME"_s         ? u"MANUFACTURERNAME"_s
                               : order == u"PRODUCTDESCRIPTION.NAME"_s ? u"NAME"_s
                                                                        : order.section(u'.', -1);
    // The statement's order is the list's when it can be read from either end (see
    // orderFilteredProductQuery); any other order is kept by the list itself.
    const bool engineOrder = m_filteredProductProvider->readsBackward();
    if (!engineOrder && m_filteredProductQ.findField(indexField))
        m_filteredProductQ.setIndexFieldNames(indexField);
    // A product the filter no longer lists is not sought among all the rows.
    if (!(Locate && current != 0 && filteredProductListed(current) &&
          m_filteredProductQ.locate(u"ID"_s, current)))
        m_filteredProductQ.first();
}

bool TWSDataForm::filteredProductListed(int ProductID)
{
    if (m_filteredProductOne.isEmpty())
        return true;
    try {
        QVariantMap params = m_filteredProductProvider->params();
        params.insert(u"OneID"_s, ProductID);
        Cursor row = m_data.DataBase.openCursor(m_filteredProductOne, params);
        return row.next();
    } catch (const DbError &) {
        return true; // the list itself tells
    }
}

DataSet &TWSDataForm::ProductPickList()
{
    if (m_productPickListStale && ProductListQ.isActive()) {
        // Read again at the product it showed, with its filter and order.
        const int current = rowInt(ProductListQ, u"ID"_s);
        ReopenProductListQ();
        if (current != 0)
            ProductListQ.locate(u"ID"_s, current);
    }
    m_productPickListStale = false;
    return ProductListQ;
}

void TWSDataForm::SetProductFilter(bool ShowInactive)
{
    m_productT.setFilter(ShowInactive ? u"(ID>0)"_s : u"(ACTIVEITEM=1) AND (ID>0)"_s);
    m_productT.setFiltered(true);
}

void TWSDataForm::SelectProduct(int ProductID, bool Selected)
{
    m_data.DataBase.execute(u"UPDATE PRODUCT SET SELECTED=? WHERE ID=?;"_s,
                            {Selected ? 1 : 0, ProductID});
    m_productT.refresh();
}

int TWSDataForm::GetProductIDByName(const QString &Name, const QString &Locale)
{
    return orZero([&] {
        return scalarInt(
            u"SELECT PRODUCTID FROM PRODUCTDESCRIPTION WHERE LOCALE=? AND NAME=?"_s, {Locale, Name});
    });
}

bool TWSDataForm::ProductLocateByName(const QString &Name, const QString &Locale)
{
    const int id = GetProductIDByName(Name, Locale);
    return id != 0 && m_productT.locate(u"ID"_s, id);
}

int TWSDataForm::GetProductIDByBarcode(const QString &Barcode)
{
    return orZero(
        [&] { return scalarInt(u"SELECT ID FROM PRODUCT WHERE BARCODE=?"_s, {Barcode}); });
}

int TWSDataForm::GetProductIdByDescriptionName(const QString &Name)
{
    return orZero([&] {
        return scalarInt(
            u"SELECT PRODUCTID FROM PRODUCTDESCRIPTION WHERE (LOCALE=?) and (NAME=?);"_s,
            {defaultLocale(), Name});
    });
}

int TWSDataForm::GetProductWEBIDByID(int ProductID)
{
    return orZero([&] { return scalarInt(u"SELECT WEBID FROM PRODUCT WHERE ID=?;"_s, {ProductID}); });
}

int TWSDataForm::GetProductIDByWEBID(int WebID)
{
    return orZero([&] { return scalarInt(u"SELECT ID FROM PRODUCT WHERE WEBID=?;"_s, {WebID}); });
}

QString TWSDataForm::GetProductNameByID(int ProductID, const QString &Locale)
{
    return orZero([&] {
        return scalarText(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE LOCALE=? AND PRODUCTID=?"_s,
                          {Locale, ProductID});
    });
}

QString TWSDataForm::GetProductDescriptionByID(int ProductID)
{
    return orZero([&] {
        return scalarText(
            u"SELECT DESCRIPTION FROM PRODUCTDESCRIPTION WHERE (PRODUCTID=?) AND LOCALE=?;"_s,
            {ProductID, defaultLocale()});
    });
}

double TWSDataForm::PriceStrToDouble(const QString &Text)
{
    const NumberFormat format = neighbours().ProgramNumberFormat();
    QString plain = Text;
    if (!format.thousandSeparator.isEmpty())
        plain.remove(format.thousandSeparator);
    plain.replace(format.decimalSeparator, u"."_s);
    bool ok = false;
    const double value = plain.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}
