// Product prices, currency conversions, the pick list of the document editors, the product
// page's list and the product look-ups of the webshop data module.

#include "webshop/wsdataform.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "data/lists/listlocate.h"
#include "data/lists/listorder.h"
#include "foundation/dataset/datasetsortkey.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <QDateTime>
#include <QScopedValueRollback>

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

namespace {

// Below this many products passing the page's rare switches, the name order reads them by the
// switches' indexes and sorts them; from it on the walk of the names meets them soon enough.
constexpr int FewProducts = 2000;

// Asked for the keys above or below a stored sort key ("> key", "< key"), the engine enters the
// key's index at the key and reads every product of that key before the first beyond it (a
// quarter of the products have the key of a missing barcode). The keys beyond are asked for from
// the nearest bound instead: every key is the list's collation key, whose bytes are 0x01 or more
// but for the 0x00 that ends it, and the engine compares them as if padded with 0x00. So no key
// lies between the key (its trailing zeros left out) and that followed by 0x00 0x01, and none
// between the key with its last byte one less, followed by 0xFF to the column's width, and the
// key.
void boundBeyondKey(ListAroundStatements &around, const QString &column, const QVariant &key)
{
    if (key.typeId() != QMetaType::QByteArray)
        return;
    QByteArray value = key.toByteArray();
    while (value.endsWith('\0'))
        value.chop(1);
    if (value.isEmpty())
        return;
    // The bounds fit the column (the name's key column is the wider).
    const qsizetype width = column.endsWith(u"NAMEKEY"_s)
                                ? DataSetSortKey::ProductNameKeyWidth
                                : DataSetSortKey::ProductKeyColumns[0].width;
    const QString param = u":LISTKEY0"_s;
    if (value.size() + 2 <= width) {
        for (QString &statement : around.from)
            statement.replace(column + u" > "_s + param, column + u" >= :LISTKEYABOVE"_s);
        around.params.insert(u"LISTKEYABOVE"_s, value + QByteArray("\0\1", 2));
    }
    QByteArray below = value;
    below.back() = char(uchar(below.back()) - 1);
    below.append(QByteArray(std::max<qsizetype>(width - below.size(), 0), char(0xFF)));
    for (QString &statement : around.before)
        statement.replace(column + u" < "_s + param, column + u" <= :LISTKEYBELOW"_s);
    around.params.insert(u"LISTKEYBELOW"_s, below);
}

// The plan of the page's statement (from: its rows from the FROM on) given the plan of the
// products and their names: the manufacturer, joined in the webshop lists, found by its key.
QString listPlan(const QString &productsAndNames, const QString &from)
{
    return u" PLAN "_s + (from.contains(u" MANUFACTURER ON "_s)
                              ? u"JOIN ("_s + productsAndNames +
                                    u", MANUFACTURER INDEX (MANUFACTURER_PK))"_s
                              : productsAndNames);
}

} // namespace

void TWSDataForm::buildFilteredProductQuery()
{
    TConfig &settings = config();
    const QString activity =
        settings.GetShowInactiveProducts() ? QString() : u" AND (ACTIVEITEM=1)"_s;
    const int type = settings.GetProductListTypeFilter();
    const QString typeFilter = type == 1   ? u" AND (PRODUCTTYPE=1)"_s
                               : type == 2 ? u" AND (PRODUCTTYPE=2)"_s
                                           : QString();
    // "Discounted only" and "the second sub-type only" pass few products as a rule: those are
    // marked by their own index (PRODUCT_DISCOUNT, PRODUCT_SUBTYPE), so that the walk of an
    // order's index skips the others without reading them. The other two pass most products and
    // are tested on each product the walk meets ("+0": marking nearly every product by the index
    // first costs more than the walk).
    // The sub-type box is there only while the deposit return scheme is on: its kept choice
    // counts only then (and again once the scheme is switched back on).
    const int subType = settings.GetDRSEnabled() ? settings.GetProductListSubTypeFilter() : 0;
    const QString rareSubType = subType == 2 ? u"(PRODUCT.PRODUCTSUBTYPE = 1)"_s : QString();
    const QString subTypeFilter =
        subType == 1
            ? u" AND ((PRODUCT.PRODUCTSUBTYPE+0 = 0) OR (PRODUCT.PRODUCTSUBTYPE IS NULL))"_s
        : subType == 2 ? u" AND "_s + rareSubType
                       : QString();
    const int discount = settings.GetProductListDiscountFilter();
    const QString rareDiscount = discount == 1 ? u"(PRODUCT.DISCOUNT>0)"_s : QString();
    const QString discountFilter = discount == 1   ? u" AND "_s + rareDiscount
                                   : discount == 2 ? u" AND (PRODUCT.DISCOUNT+0=0)"_s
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
    // Products that few pass the rare switches come first in name order too, read by the
    // switches' indexes and sorted: the walk of the names would read many names for each.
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
    QStringList rare;
    for (const QString &condition : {rareDiscount, rareSubType})
        if (!condition.isEmpty())
            rare.append(condition);
    const bool namesFirst =
        ProductListOrderField == u"PRODUCTDESCRIPTION.NAME"_s &&
        !(productNameKeysStored() && !rare.isEmpty() &&
          countedUpTo(u"FROM PRODUCT WHERE "_s + rare.join(u" AND "_s), FewProducts) < FewProducts);
    const QString products = namesFirst ? u"FROM PRODUCTDESCRIPTION LEFT JOIN PRODUCT ON "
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
    // The columns after the select's, and the rows from their FROM on.
    QString columns, from;
    if (variant == 0) {
        columns = u"PRODUCTDESCRIPTION.NAME AS MANUFACTURERNAME, PRODUCT.CONVERSEVATPAY "_s;
        from = products + u"WHERE "_s + names + inCategory;
    } else if (variant == 1 || variant == 2) {
        // Products without a manufacturer (MANUFACTURERID 0 or null) stay in the list.
        const QString webshop =
            variant == 1 ? u"PRODUCT.WSPRODUCT<>0"_s : u"PRODUCT.WSPRODUCT<=0"_s;
        columns = u"MANUFACTURER.NAME AS MANUFACTURERNAME, PRODUCT.CONVERSEVATPAY "_s;
        from = products +
               u"LEFT OUTER JOIN MANUFACTURER ON "
               "(PRODUCT.MANUFACTURERID=MANUFACTURER.ID) WHERE "_s +
               webshop + u" AND "_s + names;
        if (variant == 2 && !categoryOn)
            from += u" AND (0=:CategoryID OR 0=:CategoryID2)"_s;
        else // only products in a category: in the chosen one, or in any
            from += u" AND EXISTS (SELECT 1 FROM PRODUCT_CATEGORY WHERE "
                    "PRODUCT_CATEGORY.PRODUCTID=PRODUCT.ID AND "
                    "(PRODUCT_CATEGORY.CATEGORYID=:CategoryID OR 0=:CategoryID2))"_s;
    } else {
        return; // the previous statement stays
    }
    from += activity + typeFilter + subTypeFilter + discountFilter;
    const QString rows = select + columns + from;
    m_filteredProductFrom = from;
    // One product among these rows is found by its key from the stream read first.
    m_filteredProductId = namesFirst ? u"PRODUCTDESCRIPTION.PRODUCTID"_s : u"PRODUCT.ID"_s;
    m_filteredProductTerms.clear();
    m_filteredProductRows.clear();
    m_filteredProductPlan.clear();
    m_filteredProductPlanReversed.clear();
    m_filteredProductSorted = !namesFirst && ProductListOrderField == u"PRODUCTDESCRIPTION.NAME"_s;
    if (!orderFilteredProductQuery(rows, ProductListOrderField, namesFirst))
        m_filteredProductProvider->setCommandText(rows + u" ORDER BY "_s + ProductListOrderField +
                                                  u';');
    const int category = categoryOn ? rowInt(ProductFilterCategoryT, u"ID"_s) : 0;
    m_filteredProductProvider->setParam(u"Locale"_s, defaultLocale());
    m_filteredProductProvider->setParam(u"CategoryID"_s, category);
    m_filteredProductProvider->setParam(u"CategoryID2"_s, category);
}

int TWSDataForm::countedUpTo(const QString &rows, int bound)
{
    try {
        return scalarInt(countedUpToSql(rows, bound));
    } catch (const DbError &) {
        return bound; // the list itself tells
    }
}

bool TWSDataForm::orderFilteredProductQuery(const QString &rows, const QString &order,
                                            bool namesFirst)
{
    // The engine gives the list's own order where it compares as the list does: numbers (a
    // missing one first, as in the list), and texts by their stored sort keys (the list's own
    // keys). Ties go by the product's ID, as the list keeps rows of equal keys in the order read;
    // the walk of the names' index has no tie order of its own.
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
    static const QHash<QString, QString> orderIndexes{
        {u"PRODUCT.LISTPRICE"_s, u"PRODUCT_PRICEORDER"_s},
        {u"PRODUCT.QUANTITY"_s, u"PRODUCT_QUANTITYORDER"_s},
        {u"PRODUCT.ARTICLENRKEY"_s, u"PRODUCT_ARTICLENRKEY"_s},
        {u"PRODUCT.BARCODEKEY"_s, u"PRODUCT_BARCODEKEY"_s}};
    m_filteredProductIndex = orderIndexes.value(orderBy); // none in name order
    m_filteredProductTerms = namesFirst ? orderBy : orderBy + u", PRODUCT.ID"_s;
    m_filteredProductRows = rows;
    if (namesFirst) {
        // The names' walk is named: with the indexes' statistics of a real catalogue (after an
        // upgrade or a restore) the engine read every name of the language by PD_LOCALE_PRODUCT
        // and sorted them all before the first row (0.6-2 s at 100,000 products), as it weighs
        // a walk of every name dearer than one sort.
        const auto plan = [this](const QString &index) {
            return listPlan(u"JOIN (PRODUCTDESCRIPTION ORDER "_s + index +
                                u", PRODUCT INDEX (PRODUCT_PK))"_s,
                            m_filteredProductFrom);
        };
        m_filteredProductPlan = plan(u"PD_LOCALE_NAMEKEY"_s);
        m_filteredProductPlanReversed = plan(u"PD_LOCALE_NAMEKEY_DESC"_s);
    }
    m_filteredProductProvider->setCommandText(rows + m_filteredProductPlan + u" ORDER BY "_s +
                                              m_filteredProductTerms + u';');
    m_filteredProductProvider->setReversedCommandText(
        rows + m_filteredProductPlanReversed + u" ORDER BY "_s +
        reversedOrderTerms(m_filteredProductTerms) + u';');
    return true;
}

void TWSDataForm::RefreshProductListQuery(bool Locate)
{
    RefilterProductList(Locate);
    // Products may have changed: the pick list is read again when it is next used. One not
    // read yet is left waiting (asking whether it is open would read every product now).
    if (!ProductListQ.opensWhenUsed() && ProductListQ.isActive())
        m_productPickListStale = true;
}

ListRowPlace TWSDataForm::filteredProductPlace() const
{
    ListRowPlace place{
        u"SELECT FIRST 1 PRODUCT.ID"_s +
            (m_filteredProductTerms.isEmpty() ? QString()
                                              : u", "_s + ::orderColumns(m_filteredProductTerms)) +
            u' ' + m_filteredProductFrom + u" AND "_s + m_filteredProductId + u"=:LISTROWID"_s,
        m_filteredProductProvider->params(),
        {}};
    // Few products read apart and sorted are read on up to the product: each statement around
    // it would sort them all again.
    if (!m_filteredProductTerms.isEmpty() && !m_filteredProductSorted) {
        // The products of the product's key beyond its id are walked in the order's index from
        // the key and the id: with the indexes' statistics of an empty table (a catalogue that
        // came in after the installation) the engine took the primary key's range of every
        // greater or smaller id instead (half the products, sorted).
        const auto tiePlan = [this](const QString &index) {
            if (m_filteredProductIndex.isEmpty())
                return QString();
            return listPlan(u"JOIN (PRODUCT ORDER "_s + index +
                                u", PRODUCTDESCRIPTION INDEX (PD_LOCALE_PRODUCT))"_s,
                            m_filteredProductFrom);
        };
        // The names' walk is named in every statement around the product (the plans above).
        place.around = [rows = m_filteredProductRows, terms = m_filteredProductTerms,
                        from = m_filteredProductPlan.isEmpty() ? tiePlan(m_filteredProductIndex)
                                                               : m_filteredProductPlan,
                        before = m_filteredProductPlan.isEmpty()
                                     ? tiePlan(m_filteredProductIndex + u"_DESC"_s)
                                     : m_filteredProductPlanReversed,
                        idRanges = m_filteredProductPlan.isEmpty()](const QVariantList &key) {
            ListAroundStatements around = listAroundStatements(rows, terms, key);
            const auto planned = [idRanges](QStringList &side, const QString &idRange,
                                            const QString &plan) {
                for (QString &statement : side)
                    if (!plan.isEmpty() && (!idRanges || statement.contains(idRange)))
                        statement.insert(statement.lastIndexOf(u" ORDER BY "_s), plan);
            };
            planned(around.from, u"PRODUCT.ID >= "_s, from);
            planned(around.before, u"PRODUCT.ID <= "_s, before);
            boundBeyondKey(around, ::orderColumns(terms).section(u',', 0, 0).trimmed(),
                           key.value(0));
            return around;
        };
    }
    return place;
}

void TWSDataForm::RefilterProductList(bool Locate)
{
    m_dialogs.StartStaticProgress(text(u"RefreshListCaption"_s));
    struct Stop
    {
        DialogService &d;
        ~Stop() { d.StopStaticprogress(); }
    } stop{m_dialogs};
    DataSet &list = m_filteredProductQ;
    const int current = rowInt(list, u"ID"_s);
    if (list.isActive())
        list.close();
    // Built here, not again at the open: the statements around the current product would go.
    buildFilteredProductQuery();
    const QScopedValueRollback built(m_filteredProductBuilt, true);
    // The statement's order is the list's when it can be read from either end (see
    // orderFilteredProductQuery): the list opens straight at the current product's place in the
    // order, found by one look-up of its key, instead of reading on up to it. A product the
    // filter no longer lists leaves the list on its first row.
    if (m_filteredProductProvider->readsBackward()) {
        if (!(Locate && current != 0 && openListAt(list, filteredProductPlace(), current))) {
            list.open();
            list.first();
        }
        return;
    }
    // Any other order is kept by the list itself, which reads every row.
    list.open();
    const QString order = ProductListOrderField;
    const QString indexField = order == u"MANUFACTURER.NAME"_s         ? u"MANUFACTURERNAME"_s
                               : order == u"PRODUCTDESCRIPTION.NAME"_s ? u"NAME"_s
                                                                       : order.section(u'.', -1);
    if (list.findField(indexField))
        list.setIndexFieldNames(indexField);
    if (!(Locate && current != 0 && filteredProductListed(current) &&
          list.locate(u"ID"_s, current)))
        list.first();
}

bool TWSDataForm::filteredProductListed(int ProductID)
{
    if (m_filteredProductFrom.isEmpty())
        return true;
    try {
        const ListRowPlace place = filteredProductPlace();
        QVariantMap params = place.params;
        params.insert(u"LISTROWID"_s, ProductID);
        Cursor row = m_data.DataBase.openCursor(place.holdsSql, params);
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
        return scalarInt(u"SELECT PRODUCTID FROM PRODUCTDESCRIPTION WHERE LOCALE=? AND NAME=?"_s,
                         {Locale, Name});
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
    return orZero(
        [&] { return scalarInt(u"SELECT WEBID FROM PRODUCT WHERE ID=?;"_s, {ProductID}); });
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
