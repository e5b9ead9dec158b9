// Customer, VAT, language, category, currency, order and usage look-ups of the webshop data
// module, and its maintenance of description rows and webshop products.

#include "webshop/wsdataform.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/dberror.h"
#include "foundation/shared/dialogservice.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Runs a look-up and turns a DbError into the value-initialised result of its own return type: 0
// for a number, false for a bool, an empty QString, an invalid QVariant. Other exceptions pass
// through. A caller can't tell a failed query from a stored zero or empty value, so use it only
// where both may be treated alike.
template <typename F>
auto zeroOnError(F &&read) -> decltype(read())
{
    try {
        return read();
    } catch (const DbError &) {
        return {};
    }
}

// Reads the row the cursor stands on, so next() must have returned true first. Columns are found
// by name because the callers select with *, which leaves their positions to the table definition.
// ISDEFAULT counts as set only when it is exactly 1.
TCustomerGroupData groupFrom(Cursor &c)
{
    TCustomerGroupData group;
    group.ID = int(c.toInt(c.indexOf(u"ID"_s)));
    group.Name = c.toString(c.indexOf(u"NAME"_s));
    group.Color = int(c.toInt(c.indexOf(u"COLOR"_s)));
    group.Note = c.toString(c.indexOf(u"NOTE"_s));
    group.IsDefault = c.toInt(c.indexOf(u"ISDEFAULT"_s)) == 1;
    return group;
}

} // namespace

double TWSDataForm::GetCustomerDiscount(int CustomerID)
{
    const double value = scalarFloat(u"SELECT DISCOUNT FROM CUSTOMER WHERE ID=?;"_s, {CustomerID});
    // Rounds to two decimals, halves away from zero: the half is added with the sign of the value
    // and trunc then cuts towards zero. 7.126 becomes 712.6, then 713.1, then 713 and finally
    // 7.13; -7.126 gives -7.13 in the same way.
    return std::trunc(value * 100 + (value < 0 ? -0.5 : 0.5)) / 100;
}

int TWSDataForm::GetCustomerTaxNumberType(int CustomerID)
{
    return scalarInt(u"SELECT TAXNUMBERTYPE FROM CUSTOMER WHERE ID=?;"_s, {CustomerID});
}

QString TWSDataForm::GetCustomerTaxNumber(int CustomerID)
{
    return scalarText(u"SELECT TAXNR FROM CUSTOMER WHERE ID=?;"_s, {CustomerID});
}

bool TWSDataForm::GetCustomerRemotePrintDisabled(int CustomerID)
{
    return scalarInt(u"SELECT REMOTEPRINTDISABLED FROM CUSTOMER WHERE ID=?;"_s, {CustomerID}) == 1;
}

bool TWSDataForm::GetCustomerConverseVatPay(int CustomerID)
{
    return scalarInt(u"SELECT CONVERSEVATPAY FROM CUSTOMER WHERE ID=?;"_s, {CustomerID}) == 1;
}

QString TWSDataForm::GetCustomerCountryCode(int CustomerID)
{
    // Blanks around the code are cut off, so that it can be compared with a plain country code.
    return scalarText(u"SELECT COUNTRYCODE FROM CUSTOMER WHERE ID=?;"_s, {CustomerID}).trimmed();
}

bool TWSDataForm::CheckCustomerSepAddr(int CustomerID)
{
    return scalarInt(u"SELECT SEPADDR FROM CUSTOMER WHERE ID=?;"_s, {CustomerID}) == 1;
}

bool TWSDataForm::GetCustomerOnContinuousFulfillment(int CustomerID)
{
    return scalarInt(u"SELECT CONTINUOUSFULFILLMENT FROM CUSTOMER WHERE ID = ?;"_s, {CustomerID}) ==
           1;
}

bool TWSDataForm::CustomerHasInvoice(int CustomerID)
{
    // A CustomerID of 0 stands for the current row of the customer dataset, so the answer then
    // depends on where that list is positioned.
    const int id = CustomerID != 0 ? CustomerID : rowInt(m_customerT, u"ID"_s);
    return scalarInt(u"SELECT COUNT(ID) RCOUNT FROM SZLAKIF WHERE VEVOAZO=?;"_s, {id}) > 0;
}

int TWSDataForm::GetGroupIDFromCustomer(int CustomerID)
{
    return scalarInt(u"SELECT CUSTOMERGROUPID FROM CUSTOMER WHERE ID=?;"_s, {CustomerID});
}

// Answers a default-constructed record when no group has this ID; the caller sees no other sign
// that the group is absent.
TCustomerGroupData TWSDataForm::GetCustomerGroupData(int GroupID)
{
    Cursor c = m_data.DataBase.openCursor(u"SELECT * FROM CUSTOMERGROUP WHERE ID=?;"_s, {GroupID});
    return c.next() ? groupFrom(c) : TCustomerGroupData();
}

TCustomerGroupData TWSDataForm::GetDefaultCustomerGroupData()
{
    // Should several groups carry the default flag, the one with the lowest ID is taken, which
    // keeps the answer the same from call to call.
    Cursor c = m_data.DataBase.openCursor(
        u"SELECT * FROM CUSTOMERGROUP WHERE ISDEFAULT=1 ORDER BY ID"_s);
    return c.next() ? groupFrom(c) : TCustomerGroupData();
}

bool TWSDataForm::CheckUsedCustomerGroupID(int GroupID)
{
    return scalarInt(u"SELECT COUNT(ID) RCOUNT FROM CUSTOMER WHERE CUSTOMERGROUPID=?;"_s,
                     {GroupID}) > 0;
}

double TWSDataForm::GetTaxRate(int TaxID)
{
    // A DbError is answered with 0, which looks the same to the caller as a tax row whose rate is
    // 0.
    return zeroOnError(
        [&] { return scalarFloat(u"SELECT TAXVALUE FROM TAX WHERE ID=?;"_s, {TaxID}); });
}

int TWSDataForm::GetTaxIDByRate(double Rate)
{
    // The rate is bound, never written into the text with the program's decimal comma.
    return zeroOnError([&] {
        // The cast brings the bound double to two decimals before the comparison, so a tiny binary
        // deviation does not make it miss the stored rate. When several tax rows share a rate, the
        // order by ID puts the lowest ID first.
        return scalarInt(u"SELECT ID FROM TAX WHERE TAXVALUE=CAST(? AS NUMERIC(3,2)) ORDER BY ID;"_s,
                         {Rate});
    });
}

int TWSDataForm::GetTaxIDByWebID(int WebID)
{
    return zeroOnError([&] { return scalarInt(u"SELECT ID FROM TAX WHERE WEBID=?;"_s, {WebID}); });
}

QString TWSDataForm::GetTaxName(int)
{
    return {};
}

int TWSDataForm::GetTaxID(int ProductID)
{
    return zeroOnError(
        [&] { return scalarInt(u"SELECT TAXID FROM PRODUCT WHERE ID=?;"_s, {ProductID}); });
}

bool TWSDataForm::HasSentTax()
{
    // A tax row counts as sent once it holds a WEBID above 0; HasSentCurrency applies the same
    // test to currencies.
    return zeroOnError([&] { return anyRowOf(u"SELECT ID FROM TAX WHERE WEBID>0"_s); });
}

// This schema's LANGUAGE has no ID or CODE column (a language is its LOCALE): these look-ups
// find nothing here and answer 0, empty or "UNKNOWN".
int TWSDataForm::GetLanguageID(const QString &Name)
{
    return zeroOnError(
        [&] { return scalarInt(u"SELECT ID FROM LANGUAGE WHERE NAME=?;"_s, {Name}); });
}

QString TWSDataForm::GetLanguageName(int LanguageID)
{
    return zeroOnError(
        [&] { return scalarText(u"SELECT NAME FROM LANGUAGE WHERE ID=?;"_s, {LanguageID}); });
}

QString TWSDataForm::GetLanguageCodeByID(int LanguageID)
{
    // Kept as a QVariant so that a failed query, which zeroOnError turns into an invalid value,
    // can be told from a code that was read. A plain string would be empty in both cases.
    const QVariant code = zeroOnError([&] {
        return m_data.DataBase.scalar(u"SELECT CODE FROM LANGUAGE WHERE ID=?;"_s, {LanguageID});
    });
    return code.isValid() ? code.toString() : u"UNKNOWN"_s;
}

int TWSDataForm::GetCategoryIDByWebID(int WebID)
{
    return scalarInt(u"SELECT ID FROM CATEGORY WHERE WEBID=?;"_s, {WebID});
}

// Names are stored per locale, so this gives the one in the default locale; GetCategoryIDByName
// goes the other way and lets the caller choose the locale.
QString TWSDataForm::GetCategoryNameByID(int CategoryID)
{
    return scalarText(
        u"SELECT NAME FROM CATEGORYDESCRIPTION WHERE CATEGORYID=? AND LOCALE=?;"_s,
        {CategoryID, defaultLocale()});
}

int TWSDataForm::GetCategoryIDByName(const QString &Name, const QString &Locale)
{
    return scalarInt(u"SELECT CATEGORYID FROM CATEGORYDESCRIPTION WHERE NAME=? AND LOCALE=?;"_s,
                     {Name, Locale});
}

bool TWSDataForm::CategoryUsed(int CategoryID)
{
    return anyRowOf(u"SELECT PRODUCTID FROM PRODUCT_CATEGORY WHERE CATEGORYID=?"_s, {CategoryID});
}

bool TWSDataForm::ManufacturerUsed(int ManufacturerID)
{
    return anyRowOf(u"SELECT ID FROM PRODUCT WHERE MANUFACTURERID=?"_s, {ManufacturerID});
}

bool TWSDataForm::HasSentCategory()
{
    // For categories STATUS 0 means sent and any other value means still to be sent. A null STATUS
    // matches neither this query nor the one in HasUnSentCategory.
    return anyRowOf(u"SELECT ID FROM CATEGORY WHERE STATUS=0;"_s);
}

bool TWSDataForm::HasUnSentCategory()
{
    return anyRowOf(u"SELECT ID FROM CATEGORY WHERE STATUS<>0;"_s);
}

bool TWSDataForm::HasUnsentProduct()
{
    // Products outside the webshop (WSPRODUCT other than 1) are left out, whatever their STATUS,
    // so they do not count as waiting to be sent.
    return anyRowOf(u"SELECT ID FROM PRODUCT WHERE (STATUS<>0) AND (WSPRODUCT=1);"_s);
}

bool TWSDataForm::HasUnsentLanguageString()
{
    return anyRowOf(u"SELECT ID FROM LANGITEMSHEAD WHERE STATUS<>0;"_s);
}

bool TWSDataForm::ProductTableIsEmpty()
{
    // The negation stands inside the lambda, so a failed query yields false, meaning "not empty".
    // Placed outside, an error would be reported as an empty product table.
    return zeroOnError([&] { return !anyRowOf(u"SELECT ID FROM PRODUCT WHERE ID>0;"_s); });
}

bool TWSDataForm::ProductOnInvoice(int ProductID)
{
    // As in CustomerHasInvoice, an ID of 0 means the current row, here that of the product
    // dataset.
    const int id = ProductID != 0 ? ProductID : rowInt(m_productT, u"ID"_s);
    return scalarInt(u"SELECT COUNT(ID) RCOUNT FROM SZLAKIT WHERE CIKKAZO=?;"_s, {id}) > 0;
}

int TWSDataForm::GetNewsLetterGroupIDByName(const QString &Name)
{
    return scalarInt(u"SELECT ID FROM NEWSLETTERGROUP WHERE NAME=?"_s, {Name});
}

void TWSDataForm::SetDefaultCurrency(const QString &CurrencyCode)
{
    if (CurrencyCode.isEmpty())
        return;
    // The two updates belong together: the first sets the new default, the second clears the flag
    // on the other currencies. In one transaction, a failure between them cannot leave two
    // defaults stored.
    TransactionScope scope(m_data.DataBase);
    m_data.DataBase.execute(u"UPDATE CURRENCY SET ISDEFAULT=1 WHERE CODE=?;"_s, {CurrencyCode});
    m_data.DataBase.execute(u"UPDATE CURRENCY SET ISDEFAULT=0 WHERE CODE<>?;"_s, {CurrencyCode});
    scope.commit();
}

// Converts list prices by dividing them by the CVALUE of the previous default currency. With a
// CVALUE of 400, a LISTPRICE of 4000 becomes 10. CURRENCYID itself is not touched here, and a
// second call would divide again.
void TWSDataForm::ChangeDefaultCurrency(int PreviousCurrencyID, int NewCurrencyID)
{
    Q_UNUSED(NewCurrencyID)
    const QVariant factor = m_data.DataBase.scalar(
        u"SELECT CVALUE FROM CURRENCY WHERE ID=?"_s, {PreviousCurrencyID});
    // A missing currency, a null CVALUE and a CVALUE of 0 all end here, before anything is
    // written; the value is used as a divisor below.
    if (!factor.isValid() || factor.toDouble() == 0)
        return;
    // Only the prices kept in the old default currency change; every such product, whatever
    // the product list's filter shows.
    TransactionScope scope(m_data.DataBase);
    // The new price has to reach the webshop, so a product with STATUS 0 (sent) becomes 1, which
    // HasUnsentProduct picks up. Other STATUS values already mean unsent and are kept as they are.
    m_data.DataBase.execute(
        u"UPDATE PRODUCT SET LISTPRICE=LISTPRICE/?, STATUS=IIF(STATUS=0, 1, STATUS) "
        "WHERE CURRENCYID=?"_s,
        {factor.toDouble(), PreviousCurrencyID});
    scope.commit();
    // The update went straight to the database, so open datasets still hold the old prices. They
    // are read again after the commit, and closed ones are left closed.
    if (m_productT.isActive())
        m_productT.refresh();
    if (m_filteredProductQ.isActive())
        RefreshProductListQuery(false);
}

int TWSDataForm::GetCurrencyIDByWebID(int WebID)
{
    return scalarInt(u"SELECT ID FROM CURRENCY WHERE WEBID=?;"_s, {WebID});
}

bool TWSDataForm::HasSentCurrency()
{
    return zeroOnError([&] { return anyRowOf(u"SELECT ID FROM CURRENCY WHERE WEBID>0;"_s); });
}

bool TWSDataForm::CurrencyOnInvoice(int CurrencyID)
{
    // The same ID is bound twice, because an invoice refers to a currency in two columns and a
    // match in either one counts.
    return scalarInt(u"SELECT COUNT(ID) RCOUNT FROM SZLAKIF WHERE (VALUTAID=?) OR "
                     "(ALAPVALUTAID=?);"_s,
                     {CurrencyID, CurrencyID}) > 0;
}

bool TWSDataForm::CurrencyOnInvoiceBook(int CurrencyID)
{
    return scalarInt(u"SELECT COUNT(ID) RCOUNT FROM INVOICEBOOKS WHERE CURRENCYID=?;"_s,
                     {CurrencyID}) > 0;
}

bool TWSDataForm::CurrencyUsed(int CurrencyID)
{
    return scalarInt(u"SELECT COUNT(ID) RCOUNT FROM PRODUCT WHERE CURRENCYID=?;"_s, {CurrencyID}) >
           0;
}

// Gross shipping price of the current OrderT row, multiplied by that order's CURRENCYVALUE. With
// CURRENCYVALUE 2, a tax rate of 27 and a price of 100 it gives 2 * 1.27 * 100 = 254. OrderT must
// already stand on the wanted order; GetPaymentPrice works the same way with the payment fields.
double TWSDataForm::GetShippingPrice()
{
    return floatOrZero(OrderT, u"CURRENCYVALUE"_s) *
           (floatOrZero(OrderT, u"SHIPPINGTAXRATE"_s) / 100 + 1) *
           floatOrZero(OrderT, u"SHIPPINGPRICE"_s);
}

double TWSDataForm::GetPaymentPrice()
{
    return floatOrZero(OrderT, u"CURRENCYVALUE"_s) *
           (floatOrZero(OrderT, u"PAYMENTTAXRATE"_s) / 100 + 1) *
           floatOrZero(OrderT, u"PAYMENTPRICE"_s);
}

// Sums the order's product rows only; shipping and payment charges are not included. A row with
// FINALPRICE 10, CURRENCYVALUE 2, quantity 3 and tax rate 27 adds 60 to the net sum and 76.2 to
// the gross sum, which leaves 16.2 as tax.
TOrderPrices TWSDataForm::GetOrderPrices(int OrderID)
{
    TOrderPrices prices;
    try {
        Cursor c = m_data.DataBase.openCursor(
            u"SELECT ORDERPRODUCT.QUANTITY, ORDERPRODUCT.TAXRATE, "
            "ORDERPRODUCT.FINALPRICE*ORDERS.CURRENCYVALUE AS FINALINCURRENCY FROM ORDERS, "
            "ORDERPRODUCT WHERE (ORDERS.ID=ORDERPRODUCT.ORDERID) AND (ORDERS.ID=?);"_s,
            {OrderID});
        while (c.next()) {
            const double net = c.toDouble(2) * c.toDouble(0);
            prices.SumNettoPrice += net;
            prices.SumBruttoPrice += net * (c.toDouble(1) + 100) / 100;
        }
    } catch (const DbError &) {
    }
    // The tax is the difference of the two sums rather than a third running total, so net plus tax
    // agrees with gross.
    prices.SumAfaPrice = prices.SumBruttoPrice - prices.SumNettoPrice;
    return prices;
}

// Adds to what the caller passes in: the options are appended to OptionsText and their price is
// added to OptionsPrice, so both must be initialised beforehand. The currency factor comes from
// the current OrderT row, not from OrderProductID, so OrderT must stand on the order that owns the
// line.
void TWSDataForm::GetProductOptionsData(int OrderProductID, QString &OptionsText,
                                        double LineNetPrice, double &OptionsPrice)
{
    Cursor c = m_data.DataBase.openCursor(
        u"SELECT OPTIONNAME, OPTIONVALUENAME, OPERATOR, PRICE FROM ORDERPRODUCTOPTION WHERE "
        "ORDERPRODUCTID=?;"_s,
        {OrderProductID});
    double sum = 0;
    while (c.next()) {
        if (!OptionsText.isEmpty())
            OptionsText += u", "_s;
        OptionsText += c.toString(0) + u": "_s + c.toString(1);
        const QString op = c.toString(2);
        const double price = c.toDouble(3);
        // Percentages are taken from LineNetPrice, the other operators are absolute amounts. For a
        // line of 200, "%" 10, "+" 5 and "-" 3 give 20 + 5 - 3 = 22. An option with another
        // operator appears in the text but leaves the price alone. The sum is multiplied by
        // CURRENCYVALUE afterwards, so LineNetPrice is taken as not yet converted.
        if (op == u"%"_s)
            sum += price * LineNetPrice / 100;
        else if (op == u"+"_s)
            sum += price;
        else if (op == u"-"_s)
            sum -= price;
    }
    OptionsPrice += sum * floatOrZero(OrderT, u"CURRENCYVALUE"_s);
}

int TWSDataForm::GetIsInvoicedOrderStatusID()
{
    return scalarInt(u"SELECT ID FROM ORDERSTATUS WHERE ISINVOICED=1 ORDER BY ID;"_s);
}

// Looks in the order's status history, so an order that once had the invoiced status still counts
// after moving on to another one. InvoiceExistsFromThisOrder asks the invoices themselves instead.
bool TWSDataForm::IsInvoicedOrder(int OrderID)
{
    return anyRowOf(u"SELECT ID FROM ORDER_HISTORY WHERE (ORDERID=?) AND (ORDERSTATUSID=?);"_s,
                    {OrderID, GetIsInvoicedOrderStatusID()});
}

bool TWSDataForm::InvoiceExistsFromThisOrder(int OrderID)
{
    return scalarInt(u"SELECT COUNT(ID) RCOUNT FROM SZLAKIF WHERE ORDERID=?;"_s, {OrderID}) > 0;
}

QString TWSDataForm::GetShippingNameByOrderId(int OrderID)
{
    // The name is the title of the order's total line of class ot_shipping, not a look-up in a
    // table of shipping methods.
    return scalarText(u"SELECT TITLE FROM ORDERS_TOTAL WHERE (ORDERS_ID=?) AND "
                      "(CLASS='ot_shipping')"_s,
                      {OrderID});
}

void TWSDataForm::ServiceDescriptionByLanguage()
{
    m_dialogs.StartStaticProgress(text(u"MaintenanceCaption"_s) + u"..."_s);
    // Ends the progress display on every way out, including a DbError thrown by one of the
    // inserts.
    struct Stop
    {
        DialogService &d;
        ~Stop() { d.StopStaticprogress(); }
    } stop{m_dialogs};
    // The locales are collected first and the cursor is closed by the inner block, so no reading
    // is open while the inserts run.
    QStringList locales;
    {
        Cursor c = m_data.DataBase.openCursor(u"SELECT LOCALE FROM LANGUAGE ORDER BY LOCALE"_s);
        while (c.next())
            locales << c.toString(0);
    }
    for (const QString &locale : locales) {
        // Adds an empty description for each product that has none in this locale. NOT EXISTS
        // leaves existing texts alone and makes a repeated run harmless. The locale is bound
        // twice, and the one in the select list needs the cast because a bare parameter there has
        // no column to take its type from.
        m_data.DataBase.execute(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID,LOCALE,NAME,DESCRIPTION) SELECT ID, "
            "CAST(? AS VARCHAR(3)), '', '' FROM PRODUCT WHERE NOT EXISTS (SELECT LOCALE FROM "
            "PRODUCTDESCRIPTION WHERE PRODUCTID=PRODUCT.ID AND LOCALE=?);"_s,
            {locale, locale});
        m_data.DataBase.execute(
            u"INSERT INTO CATEGORYDESCRIPTION (CATEGORYID,LOCALE,NAME,DESCRIPTION) SELECT ID, "
            "CAST(? AS VARCHAR(3)), '', '' FROM CATEGORY WHERE NOT EXISTS (SELECT LOCALE FROM "
            "CATEGORYDESCRIPTION WHERE CATEGORYID=CATEGORY.ID AND LOCALE=?);"_s,
            {locale, locale});
    }
}

void TWSDataForm::DeleteWebshopProducts()
{
    try {
        // The IDs are gathered before the first delete, so the cursor is not reading PRODUCT while
        // rows are being removed from it.
        QList<int> ids;
        {
            Cursor c = m_data.DataBase.openCursor(u"SELECT ID FROM PRODUCT WHERE WSPRODUCT=1"_s);
            while (c.next())
                ids << int(c.toInt(0));
        }
        for (int id : ids) {
            // The rows that refer to the product go first and the product itself last, so that
            // none of these three tables is left pointing at a deleted product.
            m_data.DataBase.execute(u"DELETE FROM PRODUCT_CATEGORY WHERE PRODUCTID=?;"_s, {id});
            m_data.DataBase.execute(u"DELETE FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?;"_s, {id});
            m_data.DataBase.execute(u"DELETE FROM PRODUCTPARAMETER WHERE PRODUCTID=?;"_s, {id});
            m_data.DataBase.execute(u"DELETE FROM PRODUCT WHERE ID=?;"_s, {id});
        }
    } catch (const DbError &) {
    }
}
