// The webshop data module's datasets: which table or statement each shows, its key, filter,
// order, master and look-ups, and the display fields computed on them.

#include "webshop/wsdataform.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/dberror.h"
#include "foundation/shared/silentabort.h"

#include <QDateTime>
#include <QTimeZone>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Returns the new provider so a caller can chain settings onto it, as setOrderBy and
// setFetchByMaster are chained below. The key defaults to ID; tables with another or a composite
// key pass theirs, with the columns separated by semicolons.
std::shared_ptr<TableProvider> bindTable(Connection &db, DataSet &dataSet, const QString &name,
                                         const QString &table, const QString &keys = u"ID"_s)
{
    auto provider = std::make_shared<TableProvider>(db, table, keys);
    dataSet.objectName = name;
    dataSet.setProvider(provider);
    return provider;
}

// Works like bindTable, but for a dataset fed by an SQL statement. Several callers pass an empty
// statement and some of them keep the returned provider in a member, so it can still be reached
// once defineDataSets has returned.
std::shared_ptr<QueryProvider> bindQuery(Connection &db, DataSet &dataSet, const QString &name,
                                         const QString &sql)
{
    auto provider = std::make_shared<QueryProvider>(db, sql);
    dataSet.objectName = name;
    dataSet.setProvider(provider);
    return provider;
}

// The link column is used three times: to fetch rows by master, to match them against the master's
// ID, and as the index order. It must therefore be a column of the detail table that holds the
// master's ID, and the master itself must have a field called ID.
void bindDetail(Connection &db, DataSet &dataSet, DataSet &master, const QString &name,
                const QString &table, const QString &link, const QString &keys)
{
    bindTable(db, dataSet, name, table, keys)->setFetchByMaster(link);
    dataSet.setMasterSource(&master, u"ID"_s, link);
    dataSet.setIndexFieldNames(link);
}

// The key argument is a field of this dataset, while sourceKey and result belong to the source.
// For TaxName on m_productT, the row's TAXID is matched to ID in TaxT and the NAME found there is
// shown. The field made here is a String; a look-up of another type has to be added by hand, as
// CustomerGroupColor is.
void addLookup(DataSet &dataSet, const QString &name, int size, DataSet &source,
               const QString &sourceKey, const QString &result, const QString &key)
{
    dataSet.addField(name, FieldType::String, size, FieldKind::Lookup)
        .setLookup(&source, sourceKey, result, key);
}

// Only declares the field; its value has to come from the dataset's onCalcFields handler. The size
// matters for strings, and callers leave it at 0 for Boolean, Float and DateTime fields.
void addCalculated(DataSet &dataSet, const QString &name, FieldType type, int size = 0)
{
    dataSet.addField(name, type, size, FieldKind::Calculated);
}

// Rows with STATUS 0 only while the dataset's tag is above 0.
void filterByStatusWhileTagged(DataSet &dataSet)
{
    dataSet.onFilterRecord = [](DataSet &ds) {
        // The tag is read each time the filter runs, not when it is installed, so one handler
        // serves both states. With Tag 0 a row with STATUS 4 passes; with Tag 1 it is hidden.
        if (ds.Tag <= 0)
            return true;
        // A dataset without a STATUS field lets its rows through instead of failing.
        const Field *status = ds.findField(u"STATUS"_s);
        return !status || status->asInteger() == 0;
    };
    // Filtering stays switched on for good; the tag alone decides whether rows are held back.
    dataSet.setFiltered(true);
}

} // namespace

// Sets up names, providers, keys, orders and extra fields, and opens nothing itself. Look-ups and
// master links take the address of the other dataset, so that one may be bound further down:
// m_productT refers to DeliveryDeadlineT, which is bound near the end. The calculated fields
// declared here depend on handlers assigned by the attach methods, under exactly the same field
// names.
void TWSDataForm::defineDataSets()
{
    Connection &db = m_data.DataBase;

    bindTable(db, m_productT, u"ProductT"_s, u"PRODUCT"_s);
    m_productT.setIndexFieldNames(u"ID"_s);
    addLookup(m_productT, u"CurrencyName"_s, 32, m_data.CurrencyT, u"ID"_s, u"TITLE"_s,
              u"CURRENCYID"_s);
    addLookup(m_productT, u"TaxName"_s, 32, m_data.TaxT, u"ID"_s, u"NAME"_s, u"TAXID"_s);
    addLookup(m_productT, u"DeliveryDeadlineValue"_s, 64, DeliveryDeadlineT, u"ID"_s, u"NAME"_s,
              u"DELIVERYDEADLINEID"_s);
    addCalculated(m_productT, u"ProductTypeDisplay"_s, FieldType::String, 32);
    addCalculated(m_productT, u"ListPrice_Display"_s, FieldType::String, 32);
    addCalculated(m_productT, u"ListPrice_Display_Brutto"_s, FieldType::String, 32);

    // No statement is given at this point. The provider is kept in a member because the dataset
    // needs its SQL before it can show rows.
    m_productViewProvider = bindQuery(db, m_productViewT, u"ProductViewT"_s, QString());
    m_productViewT.setFilter(u"ID<>-1"_s);
    m_productViewT.setFiltered(true);
    m_productViewT.addIndex(u"NAME_IDX"_s, u"NAME"_s);
    m_productViewT.addIndex(u"ARTICLENR_IDX"_s, u"ARTICLENR"_s);
    m_productViewT.addIndex(u"BARCODE_IDX"_s, u"BARCODE"_s);

    // The key pairs the product with a locale, so a product can have one description per language,
    // while the link to the master uses PRODUCTID alone.
    bindDetail(db, m_productDescriptionT, m_productT, u"ProductDescriptionT"_s,
               u"PRODUCTDESCRIPTION"_s, u"PRODUCTID"_s, u"PRODUCTID;LOCALE"_s);
    // A product has one fee row per fee code; the table has no key column of its own.
    bindDetail(db, m_productEnvFeeT, m_productT, u"ProductEnvFeeT"_s, u"PRODUCT_ENVFEE"_s,
               u"PRODUCTID"_s, u"PRODUCTID;ENVFEEID"_s);
    // This look-up and the next two go through the same ENVFEEID, each showing a different column
    // of the one matching fee code.
    addLookup(m_productEnvFeeT, u"NameDisplay"_s, 64, m_data.EnvFeeCodesT, u"ID"_s, u"NAME"_s,
              u"ENVFEEID"_s);
    addLookup(m_productEnvFeeT, u"CodeDisplay"_s, 32, m_data.EnvFeeCodesT, u"ID"_s,
              u"FULLCODE"_s, u"ENVFEEID"_s);
    addLookup(m_productEnvFeeT, u"ChargeDisplay"_s, 32, m_data.EnvFeeCodesT, u"ID"_s,
              u"CHARGES"_s, u"ENVFEEID"_s);

    bindTable(db, ManufacturerT, u"ManufacturerT"_s, u"MANUFACTURER"_s);
    // Hides the row with ID 0 as well as negative ids, unlike the product view's filter, which
    // drops just -1.
    ManufacturerT.setFilter(u"ID>0"_s);
    ManufacturerT.setFiltered(true);
    ManufacturerT.setIndexFieldNames(u"NAME"_s);

    // Two datasets read the same CATEGORY table so that each has its own current row. Moving in
    // ProductFilterCategoryT reloads the filtered product list, and that must not move CategoryT,
    // whose current row drives CategoryDescriptionT.
    for (DataSet *categories : {&CategoryT, &ProductFilterCategoryT}) {
        bindTable(db, *categories,
                  categories == &CategoryT ? u"CategoryT"_s : u"ProductFilterCategoryT"_s,
                  u"CATEGORY"_s);
        categories->setIndexFieldNames(u"CORDER;NAME"_s);
        addCalculated(*categories, u"BoolHasChild"_s, FieldType::Boolean);
    }
    bindDetail(db, CategoryDescriptionT, CategoryT, u"CategoryDescriptionT"_s,
               u"CATEGORYDESCRIPTION"_s, u"CATEGORYID"_s, u"CATEGORYID;LOCALE"_s);
    // A third, independent cursor on CATEGORY, ordered by CORDER alone and without the
    // BoolHasChild field.
    bindTable(db, ProductCategoryTreeT, u"ProductCategoryTreeT"_s, u"CATEGORY"_s);
    ProductCategoryTreeT.setIndexFieldNames(u"CORDER"_s);

    // The current product's category links; links withdrawn (STATUS 4) are hidden.
    bindDetail(db, m_productCategoryT, m_productT, u"ProductCategoryT"_s, u"PRODUCT_CATEGORY"_s,
               u"PRODUCTID"_s, u"PRODUCTID;CATEGORYID"_s);
    m_productCategoryT.setFilter(u"STATUS<>4"_s);
    m_productCategoryT.setFiltered(true);
    addLookup(m_productCategoryT, u"CategoryName"_s, 32, CategoryT, u"ID"_s, u"NAME"_s,
              u"CATEGORYID"_s);
    // The same table as m_productCategoryT, but with no master and no filter, so it is not tied to
    // the current product and also shows links with STATUS 4.
    bindTable(db, AllProductCategoryT, u"AllProductCategoryT"_s, u"PRODUCT_CATEGORY"_s,
              u"PRODUCTID;CATEGORYID"_s);

    bindTable(db, CustomerGroupT, u"CustomerGroupT"_s, u"CUSTOMERGROUP"_s);
    // Equal names by id: the page's first rows keep equal values in this order too.
    bindTable(db, m_customerT, u"CustomerT"_s, u"CUSTOMER"_s)->setOrderBy(u"NAME, ID"_s);
    m_customerT.setFilter(u"ACTIVEITEM=1"_s);
    m_customerT.setFiltered(true);
    m_customerT.addIndex(u"NAME_IDX"_s, u"NAME"_s);
    m_customerT.addIndex(u"CITY_IDX"_s, u"CITY"_s);
    m_customerT.addIndex(u"TAXNR_IDX"_s, u"TAXNR"_s);
    m_customerT.addIndex(u"EMAIL_IDX"_s, u"EMAIL"_s);
    m_customerT.addIndex(u"COUNTRY_IDX"_s, u"COUNTRY"_s);
    addCalculated(m_customerT, u"FullAddress"_s, FieldType::String, 255);
    m_customerT.addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal);
    // Written out instead of using addLookup because the colour is an Integer and addLookup makes
    // String fields.
    m_customerT.addField(u"CustomerGroupColor"_s, FieldType::Integer, 0, FieldKind::Lookup)
        .setLookup(&CustomerGroupT, u"ID"_s, u"COLOR"_s, u"CUSTOMERGROUPID"_s);

    bindQuery(db, CustomerPageQ, u"CustomerPageQ"_s, QString());
    // These three fields repeat the names and types of the ones on m_customerT. Code that works
    // with either dataset relies on them matching, so change both sets together.
    addCalculated(CustomerPageQ, u"FullAddress"_s, FieldType::String, 255);
    CustomerPageQ.addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal);
    CustomerPageQ.addField(u"CustomerGroupColor"_s, FieldType::Integer, 0, FieldKind::Lookup)
        .setLookup(&CustomerGroupT, u"ID"_s, u"COLOR"_s, u"CUSTOMERGROUPID"_s);

    // The columns are listed by name, so a field needed by a handler or a view must be added here
    // first. The restriction to active customers and the order are part of the statement, whereas
    // m_customerT applies its ACTIVEITEM condition as a dataset filter. The adjacent literals are
    // joined as they stand, so each piece needs its trailing space.
    bindQuery(db, CustomerListQ, u"CustomerListQ"_s,
              u"SELECT ID, NAME, ZIP, CITY, ADDRESS, ADDRESSTYPE, HOUSENR, SEPADDR, ISFOREIGNADDR, "
              "PHONE, TAXNR, ACCOUNTPREFIX, ACCOUNTNR, DISCOUNT, RELIABILITY, COMMENT, "
              "CUSTOMERGROUPID FROM CUSTOMER WHERE ACTIVEITEM=1 ORDER BY NAME"_s);
    CustomerListQ.addIndex(u"IdxName"_s, u"NAME"_s);
    CustomerListQ.setFilterOptions(FilterOption::CaseInsensitive);
    addCalculated(CustomerListQ, u"FullAddress"_s, FieldType::String, 255);

    bindTable(db, ConfigurationT, u"ConfigurationT"_s, u"CONFIGURATION"_s);

    bindTable(db, ProductOptionT, u"ProductOptionT"_s, u"PRODUCTOPTION"_s);
    bindTable(db, ProductOptionValueT, u"ProductOptionValueT"_s, u"PRODUCTOPTIONVALUE"_s);
    bindTable(db, ProductParameterT, u"ProductParameterT"_s, u"PRODUCTPARAMETER"_s,
              u"PRODUCTID;PRODUCTOPTIONVALUEID"_s);
    // The three share the filter code but not the tag, so each can be switched on its own.
    for (DataSet *options : {&ProductOptionT, &ProductOptionValueT, &ProductParameterT})
        filterByStatusWhileTagged(*options);

    bindTable(db, ReviewsT, u"ReviewsT"_s, u"REVIEWS"_s, u"REVIEWS_ID"_s);
    // A review can have one text per language, hence the composite key. Descending order puts the
    // highest review id first.
    bindTable(db, ReviewsDescriptionT, u"ReviewsDescriptionT"_s, u"REVIEWS_DESCRIPTION"_s,
              u"REVIEWS_ID;LANGUAGES_ID"_s)
        ->setOrderBy(u"REVIEWS_ID DESC"_s);
    addCalculated(ReviewsDescriptionT, u"ProductName"_s, FieldType::String, 128);

    bindTable(db, OrderStatusT, u"OrderStatusT"_s, u"ORDERSTATUS"_s)->setOrderBy(u"ID"_s);
    bindTable(db, OrderT, u"OrderT"_s, u"ORDERS"_s)->setOrderBy(u"ORDERDATE DESC"_s);
    addCalculated(OrderT, u"FullInvoiceAddress"_s, FieldType::String, 128);
    addCalculated(OrderT, u"PaymentStatusName"_s, FieldType::String, 32);
    // The look-up supplies the name of the status; for STATUS 0 the displayed text is replaced by
    // a handler set in attachOtherRules.
    addLookup(OrderT, u"StatusDisplay"_s, 32, OrderStatusT, u"ID"_s, u"NAME"_s, u"STATUS"_s);
    bindDetail(db, OrderProductT, OrderT, u"OrderProductT"_s, u"ORDERPRODUCT"_s, u"ORDERID"_s,
               u"ID"_s);
    addCalculated(OrderProductT, u"BruttoPrice"_s, FieldType::Float);
    addCalculated(OrderProductT, u"Price_Display_Netto"_s, FieldType::String, 32);
    addCalculated(OrderProductT, u"Price_Display_Brutto"_s, FieldType::String, 32);
    // The third level of the chain: an order, its products, and the options of each product. The
    // three settings are the ones bindDetail makes, with ORDERPRODUCTID as the link.
    bindTable(db, OrderProductOptionT, u"OrderProductOptionT"_s, u"ORDERPRODUCTOPTION"_s,
              u"ORDERPRODUCTID;PRODUCTOPTIONVALUEID"_s)
        ->setFetchByMaster(u"ORDERPRODUCTID"_s);
    OrderProductOptionT.setMasterSource(&OrderProductT, u"ID"_s, u"ORDERPRODUCTID"_s);
    OrderProductOptionT.setIndexFieldNames(u"ORDERPRODUCTID"_s);
    bindDetail(db, OrderHistoryT, OrderT, u"OrderHistoryT"_s, u"ORDER_HISTORY"_s, u"ORDERID"_s,
               u"ID"_s);
    // ORDERID leads the index so the rows stay grouped by the master link, and CREATED runs
    // downwards within it. For one order with entries created at 100 and 200, the entry at 200
    // comes first.
    OrderHistoryT.addIndex(u"CreatedDesc"_s, u"ORDERID;CREATED"_s, {}, u"CREATED"_s);
    // Must follow bindDetail, which has just set a plain ORDERID order on this dataset.
    OrderHistoryT.setIndexName(u"CreatedDesc"_s);
    addLookup(OrderHistoryT, u"StatusName"_s, 32, OrderStatusT, u"ID"_s, u"NAME"_s,
              u"ORDERSTATUSID"_s);
    addCalculated(OrderHistoryT, u"CreatedDate"_s, FieldType::DateTime);

    m_specialListProvider = bindQuery(db, SpecialListQ, u"SpecialListQ"_s, QString());
    addCalculated(SpecialListQ, u"ListPriceDisplay"_s, FieldType::String, 32);
    addCalculated(SpecialListQ, u"SpecialPriceDisplay"_s, FieldType::String, 32);
    addCalculated(SpecialListQ, u"ExpireDateDisplay"_s, FieldType::DateTime);

    bindTable(db, PaymentT, u"PaymentT"_s, u"PAYMENT"_s)->setOrderBy(u"NAME"_s);
    bindTable(db, ShippingT, u"ShippingT"_s, u"SHIPPING"_s)->setOrderBy(u"NAME"_s);
    addLookup(ShippingT, u"TaxName"_s, 32, m_data.TaxT, u"ID"_s, u"NAME"_s, u"TAXID"_s);
    // Languages are identified by their locale, not by an ID column.
    bindTable(db, LanguageT, u"LanguageT"_s, u"LANGUAGE"_s, u"LOCALE"_s)->setOrderBy(u"LOCALE"_s);

    m_productListProvider = bindQuery(db, ProductListQ, u"ProductListQ"_s, QString());
    ProductListQ.addIndex(u"IdxName"_s, u"NAME"_s);
    ProductListQ.addIndex(u"IdxArticelNr"_s, u"ARTICLENR"_s);
    ProductListQ.addIndex(u"IdxBarcode"_s, u"BARCODE"_s);
    ProductListQ.setFilterOptions(FilterOption::CaseInsensitive);
    addLookup(ProductListQ, u"TaxName"_s, 32, m_data.TaxT, u"ID"_s, u"NAME"_s, u"TAXID"_s);
    addLookup(ProductListQ, u"CurrencyName"_s, 32, m_data.CurrencyT, u"ID"_s, u"TITLE"_s,
              u"CURRENCYID"_s);
    // Spelt with a small p, unlike ListPrice_Display on the other product lists; the onCalcFields
    // handler uses this same spelling.
    addCalculated(ProductListQ, u"Listprice_Display"_s, FieldType::String, 32);

    m_filteredProductProvider =
        bindQuery(db, m_filteredProductQ, u"FilteredProductQ"_s, QString());
    addLookup(m_filteredProductQ, u"TAXName"_s, 32, m_data.TaxT, u"ID"_s, u"NAME"_s, u"TAXID"_s);
    addLookup(m_filteredProductQ, u"CurrencyName"_s, 32, m_data.CurrencyT, u"ID"_s, u"TITLE"_s,
              u"CURRENCYID"_s);
    addCalculated(m_filteredProductQ, u"ListPrice_Display"_s, FieldType::String, 32);
    addCalculated(m_filteredProductQ, u"ListPrice_Display_Brutto"_s, FieldType::String, 32);
    addCalculated(m_filteredProductQ, u"ProductTypeDisplay"_s, FieldType::String, 3);
    addCalculated(m_filteredProductQ, u"SumQuantity"_s, FieldType::Float);

    bindTable(db, DeliveryDeadlineT, u"DeliveryDeadlineT"_s, u"DELIVERYDEADLINE"_s,
              u"ID;LOCALE"_s);
    bindTable(db, ProductExportT, u"ProductExportT"_s, u"PRODUCT_EXPORT"_s);

    // This dataset gets no provider, so no table or statement defines its columns. They have to be
    // declared one by one here, and its rows must be put in by code.
    PriceListT.objectName = u"PriceListT"_s;
    PriceListT.addField(u"PRODUCTNAME"_s, FieldType::String, 255);
    PriceListT.addField(u"PRICE"_s, FieldType::Float);
    PriceListT.addField(u"BRUTTO_PRICE"_s, FieldType::Float);
    PriceListT.addField(u"LEFTSYMBOL"_s, FieldType::String, 8);
    PriceListT.addField(u"RIGHTSYMBOL"_s, FieldType::String, 8);
    PriceListT.addField(u"QU"_s, FieldType::String, 8);
    PriceListT.addField(u"ARTICLENR"_s, FieldType::String, 15);
    PriceListT.addIndex(u"PRODUCTNAME_IDX"_s, u"PRODUCTNAME"_s);
    PriceListT.addIndex(u"ARTICLENR_IDX"_s, u"ARTICLENR"_s);

    // The bind helpers do not register anything, so a new dataset has to be added to this list by
    // hand. Masters stand before their details, for example OrderT before OrderProductT, and that
    // before OrderProductOptionT.
    m_dataSets = {&m_productT,
                  &m_productViewT,
                  &m_productDescriptionT,
                  &m_productEnvFeeT,
                  &ManufacturerT,
                  &CategoryT,
                  &CategoryDescriptionT,
                  &m_productCategoryT,
                  &CustomerGroupT,
                  &m_customerT,
                  &CustomerPageQ,
                  &CustomerListQ,
                  &ConfigurationT,
                  &ProductFilterCategoryT,
                  &ProductCategoryTreeT,
                  &ProductOptionT,
                  &ProductOptionValueT,
                  &ProductParameterT,
                  &ReviewsT,
                  &ReviewsDescriptionT,
                  &OrderT,
                  &OrderProductT,
                  &OrderProductOptionT,
                  &OrderStatusT,
                  &OrderHistoryT,
                  &SpecialListQ,
                  &PaymentT,
                  &ShippingT,
                  &LanguageT,
                  &ProductListQ,
                  &m_filteredProductQ,
                  &DeliveryDeadlineT,
                  &ProductExportT,
                  &AllProductCategoryT,
                  &PriceListT};
}

// Assigns the handlers that compute display fields and react to opening, scrolling and editing.
// They run later and capture this, so the form has to outlive any use of the datasets.
void TWSDataForm::attachOtherRules()
{
    // A local lambda, so the handler that uses it has to capture it by value; a reference would
    // dangle once this method returns.
    auto active = [this] { return neighbours().MainFormActive(); };

    for (DataSet *categories : {&CategoryT, &ProductFilterCategoryT})
        categories->onCalcFields = [](DataSet &ds) {
            // HASCHILD is reduced to a yes or no: 0 gives false, 3 gives true.
            ds.fieldByName(u"BoolHasChild"_s).setAsBoolean(rowInt(ds, u"HASCHILD"_s) > 0);
        };

    OrderT.onCalcFields = [this](DataSet &ds) {
        // Gives text such as "1011 Budapest, Main Street 1". The separators are added regardless,
        // so three empty parts still leave a space, a comma and a space.
        ds.fieldByName(u"FullInvoiceAddress"_s)
            .setValue(fieldText(ds, u"INVOICEZIP"_s) + u' ' + fieldText(ds, u"INVOICECITY"_s) +
                      u", "_s + fieldText(ds, u"INVOICEADDRESS"_s));
        // 0 shows a dash, 1 the yes caption, 2 the no caption; any other number leaves the text
        // empty.
        const int paid = fieldInt(ds, u"PAYMENTSTATUS"_s);
        ds.fieldByName(u"PaymentStatusName"_s)
            .setValue(paid == 0   ? u"-"_s
                      : paid == 1 ? text(u"YesCaption"_s)
                      : paid == 2 ? text(u"NoCaption"_s)
                                  : QString());
    };
    // The text handler is attached when the dataset opens, by a link object that m_links owns.
    // Removing it from that vector would destroy the link.
    m_links.push_back(std::make_unique<OnOpenLink>(OrderT, [this](DataSet &ds) {
        // Changes the shown text only; the STATUS value in the row is untouched. Status 0 reads as
        // the "new" caption, and other values show the name from the look-up.
        ds.fieldByName(u"StatusDisplay"_s).onGetText = [this](const Field &f, bool) {
            return fieldInt(f.dataSet(), u"STATUS"_s) == 0 ? text(u"NewCaption"_s) : f.asString();
        };
    }));
    // The product a review is about, read by one statement instead of moving the shared
    // product datasets.
    ReviewsDescriptionT.onCalcFields = [this](DataSet &ds) {
        // A row without a review id yet, such as a freshly inserted one, gets an empty name and
        // costs no query.
        const QVariant review = ds.fieldByName(u"REVIEWS_ID"_s).value();
        QString name;
        if (!review.isNull()) {
            try {
                // The values are matched to the question marks by position: the locale belongs to
                // the join and comes first, the review id second. The statement runs for each row
                // calculated, so long lists pay for it row by row.
                name = scalarText(u"SELECT D.NAME FROM REVIEWS R JOIN PRODUCTDESCRIPTION D ON "
                                  u"D.PRODUCTID = R.PRODUCTS_LOCALID AND D.LOCALE = ? "
                                  u"WHERE R.REVIEWS_ID = ?"_s,
                                  {defaultLocale(), review});
            } catch (const DbError &) {
                // A failed read leaves the name blank, so a database error here does not escape
                // from the calculation and disturb the display of the whole list.
                name.clear();
            }
        }
        ds.fieldByName(u"ProductName"_s).setValue(name);
    };
    OrderHistoryT.onCalcFields = [](DataSet &ds) {
        // CREATED holds seconds since the start of 1970 and is turned into a UTC time: 86400
        // becomes 2 January 1970, 00:00.
        ds.fieldByName(u"CreatedDate"_s)
            .setAsDateTime(QDateTime::fromSecsSinceEpoch(fieldInt64(ds, u"CREATED"_s),
                                                         QTimeZone::utc()));
    };
    m_links.push_back(std::make_unique<OnOpenLink>(OrderHistoryT, [this](DataSet &ds) {
        // The same replacement as for orders, this time decided by the history row's own
        // ORDERSTATUSID.
        ds.fieldByName(u"StatusName"_s).onGetText = [this](const Field &f, bool) {
            return fieldInt(f.dataSet(), u"ORDERSTATUSID"_s) == 0 ? text(u"NewCaption"_s)
                                                                  : f.asString();
        };
    }));
    OrderProductT.onCalcFields = [this](DataSet &ds) {
        const double net = fieldFloat(ds, u"PRICE"_s);
        // TAXRATE is a percentage: a net price of 100 at rate 27 gives 100 * (0.27 + 1) = 127.
        const double gross = net * (fieldFloat(ds, u"TAXRATE"_s) / 100 + 1);
        // The number is stored as computed, without rounding here; the two display fields take
        // their text from subtotalText.
        ds.fieldByName(u"BruttoPrice"_s).setAsFloat(gross);
        ds.fieldByName(u"Price_Display_Netto"_s).setValue(subtotalText(net));
        ds.fieldByName(u"Price_Display_Brutto"_s).setValue(subtotalText(gross));
    };
    SpecialListQ.onCalcFields = [this](DataSet &ds) {
        ds.fieldByName(u"ListPriceDisplay"_s).setValue(subtotalText(fieldFloat(ds, u"LISTPRICE"_s)));
        ds.fieldByName(u"SpecialPriceDisplay"_s)
            .setValue(subtotalText(fieldFloat(ds, u"SPECIALPRICE"_s)));
        // No time zone is passed, so Qt builds a local time, unlike the UTC time used for
        // CreatedDate.
        ds.fieldByName(u"ExpireDateDisplay"_s)
            .setAsDateTime(QDateTime::fromSecsSinceEpoch(fieldInt64(ds, u"SPECIALEXPIRE"_s)));
    };

    // The new row takes its ID as soon as it is inserted, even though the dataset's key is the
    // pair PRODUCTID and CATEGORYID.
    AllProductCategoryT.afterInsert = [this](DataSet &ds) {
        ds.fieldByName(u"ID"_s).setAsInteger(m_data.GetNewID());
    };

    // The pick list of the document editors.
    ProductListQ.onCalcFields = [this, active](DataSet &ds) {
        // While the main form is not active the price text is simply not written.
        if (active())
            ds.fieldByName(u"Listprice_Display"_s)
                .setValue(subtotalText(fieldFloat(ds, u"LISTPRICE"_s)));
    };
    // m_productListOpensQuietly is meant to swallow the scroll that comes with opening. Left set
    // after an empty open, it would swallow the first real move later on.
    ProductListQ.afterOpen = [this](DataSet &ds) {
        // An empty list does not move: nothing is left to keep quiet.
        if (ds.isEmpty())
            m_productListOpensQuietly = false;
    };
    ProductListQ.afterScroll = [this](DataSet &ds) {
        // Reads the flag and clears it in one step, so exactly one scroll is ignored: with the
        // flag set, the first call returns here and the second goes on.
        if (std::exchange(m_productListOpensQuietly, false))
            return;
        // A non-zero tag silences the notification for as long as it is set, in contrast to the
        // one-time flag above.
        if (ds.Tag == 0)
            listScrolled(true);
    };

    // The product page list: read-only, its statement built at every open.
    m_filteredProductQ.beforeInsert = [](DataSet &) { abortSilently(); };
    m_filteredProductQ.beforeDelete = [](DataSet &) { abortSilently(); };
    // The statement is built just before opening unless m_filteredProductBuilt says one is already
    // in place, in which case that one is used unchanged.
    m_filteredProductQ.beforeOpen = [this](DataSet &) {
        if (!m_filteredProductBuilt)
            buildFilteredProductQuery();
    };
    m_filteredProductQ.afterOpen = [this](DataSet &ds) { setFilteredProductLabels(ds); };
    // Loading the image is left to the timer, not done inside the scroll handler. A non-zero tag
    // keeps the timer from being started while code walks the list.
    m_filteredProductQ.afterScroll = [this](DataSet &ds) {
        if (ds.Tag == 0)
            ImageLoadTimer.start();
    };
    m_filteredProductQ.onCalcFields = [this](DataSet &ds) {
        // With a non-zero tag the display fields are not computed at all, so code that sets it
        // must not read them.
        if (ds.Tag != 0)
            return;
        // The discount only selects the price and is not applied here: with DISCOUNT 0 the
        // LISTPRICE is used, with DISCOUNT 15 the stored SPECIALPRICE.
        const double price = fieldFloat(ds, u"DISCOUNT"_s) <= 0 ? fieldFloat(ds, u"LISTPRICE"_s)
                                                                 : fieldFloat(ds, u"SPECIALPRICE"_s);
        showPriceAndType(ds, price);
        // Adds both stock figures of the row: QUANTITY 5 and WSQUANTITY 3 give 8.
        ds.fieldByName(u"SumQuantity"_s)
            .setAsFloat(fieldFloat(ds, u"QUANTITY"_s) + fieldFloat(ds, u"WSQUANTITY"_s));
    };
    // Picking another category reloads the product list only if it is already open; a closed list
    // stays closed.
    ProductFilterCategoryT.afterScroll = [this](DataSet &) {
        if (!m_filteredProductQ.isActive())
            return;
        // Closing first makes the following open run the beforeOpen hook again, where the
        // statement can be rebuilt for the new category.
        m_filteredProductQ.close();
        m_filteredProductQ.open();
    };

    ProductExportT.afterOpen = [this](DataSet &ds) {
        setExportLabels(ds);
        // The field is looked up tolerantly, so an export table without SPECIALPRICE still opens.
        if (Field *special = ds.findField(u"SPECIALPRICE"_s))
            special->onSetText = [this](Field &f, const QString &typed) {
                // The typed text is converted before the field is touched, so if the conversion
                // throws, the old value remains. The lambda lets it fetch captions by key.
                f.setAsFloat(
                    requiredTypedNumber(typed, [this](const QString &key) { return text(key); }));
            };
    };
}

// Handlers are assigned, not added up, so if two of these groups set the same hook on the same
// dataset, the later call wins. Keep that in mind when changing the order.
void TWSDataForm::attachRules()
{
    attachProductRules();
    attachCustomerRules();
    attachCategoryRules();
    attachOtherRules();
}

// Passes a scroll in the product or customer list on to the document page being shown. The
// argument tells which list moved: true for products, false for customers.
void TWSDataForm::listScrolled(bool product)
{
    // The customer dataset's tag mutes customer scrolls only. Product scrolls have had their own
    // tag checked by the ProductListQ handler before they get here.
    if (m_customerT.Tag != 0 && !product)
        return;
    if (!neighbours().MainFormActive())
        return;
    // Only these four pages take part; on any other page the scroll is dropped.
    const TPageType page = neighbours().ActualPage();
    if (page != pgInvoice && page != pgAjanlat && page != pgSzallitolevel &&
        page != pgBejovoBizonylat)
        return;
    // There may be no list page stored for the current page, and then there is nobody to notify.
    WebshopListPage *listPage = m_listPages.value(int(page));
    if (!listPage)
        return;
    if (product)
        listPage->ProductListScrolled();
    else
        listPage->CustomerListScrolled();
}
