/*
 * Builds two product lists in memory tables, one of the quantities sold and one of stock that sold
 * little, and writes them out as CSV. Both builders follow the same path: gatherSales sums the
 * sales per id and reads the products, then the builder adds up the sums, drops products by the
 * chosen options and posts a row for each one that stays. The tables share one column layout,
 * defined in the constructor before either is opened. Each builder empties its table first, and an
 * export writes what the last build left there.
 */
#include "stock/soldquantities.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "stock/tstockdataform.h"
#include "webshop/wsdataform.h"

#include <QHash>

using namespace Qt::StringLiterals;

SoldQuantityLists::SoldQuantityLists(TStockDataForm &stock, TDataForm &data, TWSDataForm &webshop,
                                     DialogService &dialogs, TKorvProvider &provider)
    : m_stock(stock)
    , m_data(data)
    , m_ws(webshop)
    , m_dialogs(dialogs)
    , m_provider(provider)
{
    SoldQuantityMT.objectName = u"SoldQuantityMT"_s;
    ExcessInventoryMT.objectName = u"ExcessInventoryMT"_s;
    defineFields(SoldQuantityMT);
    defineFields(ExcessInventoryMT);
}

QString SoldQuantityLists::text(const QString &key) const
{
    return m_provider.GetValue(key);
}

namespace {

struct ListField
{
    const char16_t *name;
    FieldType type;
    int size;
    const char16_t *labelKey;
};

// Both tables get these columns in this order, and refreshLabels walks the same array, so a column
// added here reaches both tables and their labels. The sold quantities list leaves the price,
// value, stock and currency columns unset. PRODUCTPRICE and ORIGINALVALUE hold plain numbers,
// PRODUCTPRICEDISPLAY and VALUE the same amounts as text with currency symbols.
constexpr ListField ListFields[] = {
    {u"PRODUCTID", FieldType::Integer, 0, u"ID"},
    {u"NOR", FieldType::String, 16, u"SZJCaption"},
    {u"PRODUCTNAME", FieldType::String, 255, u"NameCaption"},
    {u"PRODUCTPRICE", FieldType::Float, 0, u"EgysegarCaption"},
    {u"PRODUCTPRICEDISPLAY", FieldType::String, 32, u"EgysegarCaption"},
    {u"ARTICLENR", FieldType::String, 16, u"CikkszamCaption"},
    {u"BARCODE", FieldType::String, 16, u"VonalkodCaption"},
    {u"QUANTITY", FieldType::Float, 0, u"VolumeSoldCaption"},
    {u"QU", FieldType::String, 16, u"MECaption"},
    {u"INSTOCK", FieldType::Float, 0, u"StockCaption"},
    {u"ORIGINALVALUE", FieldType::Float, 0, u"ErtekCaption"},
    {u"VALUE", FieldType::String, 32, u"ErtekCaption"},
    {u"CURRENCY", FieldType::String, 16, u"CurrencyCaption"},
};

} // namespace

void SoldQuantityLists::refreshLabels()
{
    for (DataSet *table : {&SoldQuantityMT, &ExcessInventoryMT}) {
        for (const ListField &field : ListFields)
            table->setFieldLabel(QString::fromUtf16(field.name),
                                 text(QString::fromUtf16(field.labelKey)));
    }
}

void SoldQuantityLists::defineFields(DataSet &table)
{
    for (const ListField &field : ListFields)
        table.addField(QString::fromUtf16(field.name), field.type, field.size)
            .setDisplayLabel(text(QString::fromUtf16(field.labelKey)));
    table.fieldByName(u"PRODUCTID"_s).setVisible(false);
    // setOrder selects these two indexes by name, so the names must agree in both places. A table
    // starts with the largest quantity first.
    table.addIndex(u"PRODUCTNAME_IDX"_s, u"PRODUCTNAME"_s, IndexOption::CaseInsensitive);
    table.addIndex(u"QUANTITY_IDX"_s, u"QUANTITY"_s, IndexOption::Descending);
    table.setIndexName(u"QUANTITY_IDX"_s);
}

void SoldQuantityLists::setOrder(DataSet &list, int order)
{
    list.setIndexName(order == 0 ? u"PRODUCTNAME_IDX"_s : u"QUANTITY_IDX"_s);
}

// gatherSales reads these columns by position, so their order must match the fields of
// ListedProduct: ID is 0, WEBID 1, NAME 2, QU 3, SZJ 4, ARTICLENR 5 and BARCODE 6. A type other
// than 1 or 2 adds no condition.
QString SoldQuantityLists::productStatement(const SoldQuantityOptions &options,
                                            bool activeOnly) const
{
    QString sql = u"SELECT ID, WEBID, NAME, QU, SZJ, ARTICLENR, BARCODE FROM "_s +
                  m_data.productViewName() + u" WHERE "_s;
    if (activeOnly)
        sql += u" (ACTIVEITEM=1) AND "_s;
    sql += u" (ID<>-1)"_s;
    if (options.type == 1)
        sql += u" AND (PRODUCTTYPE=1)"_s;
    else if (options.type == 2)
        sql += u" AND (PRODUCTTYPE=2)"_s;
    return sql;
}

// The sums of one source per product id, in the period when one is chosen.
QHash<int, double> SoldQuantityLists::soldBy(const QString &sql, const SoldQuantityOptions &options,
                                             const QString &timeColumn)
{
    // More text is appended to the caller's statement, which must therefore already have a WHERE
    // condition and select the grouping id as its first column, since GROUP BY 1 refers to it.
    QString statement = sql;
    QVariantList values;
    if (options.period) {
        statement += u" AND ("_s + timeColumn + u" BETWEEN ? AND ?)"_s;
        // The period ends at the last second of its day, so the same day in from and to covers
        // 00:00:00 to 23:59:59 of it.
        values << QDateTime(options.from, QTime(0, 0, 0))
               << QDateTime(options.to, QTime(23, 59, 59));
    }
    statement += u" GROUP BY 1"_s;
    QHash<int, double> sums;
    Cursor rows = m_data.DataBase.openCursor(statement, values);
    // The grouping gives one row per id, so insert overwrites nothing. An id without sales gets no
    // entry, and QHash::value later reads it as 0.
    while (rows.next())
        sums.insert(int(rows.toInt(0)), rows.toDouble(1));
    return sums;
}

// The sales of the period by product, and the products listed: read behind the busy window.
SoldQuantityLists::Sales SoldQuantityLists::gatherSales(const SoldQuantityOptions &options,
                                                        bool activeOnly, bool orders)
{
    Sales sales;
    m_dialogs.InitProgress(1, text(u"WaitingStat"_s));
    // The progress display has to stop on failure too, so an exception stops it and is passed on
    // unchanged.
    try {
        sales.invoiced =
            soldBy(u"SELECT T.CIKKAZO, SUM(T.MENNYISEG) FROM SZLAKIF F, SZLAKIT T WHERE "
                   "(F.ID=T.SZAMLAAZO) AND (F.MODKESZLET=1)"_s,
                   options, u"F.ROGZTIME"_s);
        sales.delivered =
            soldBy(u"SELECT T.CIKKAZO, SUM(T.MENNYISEG) FROM SZLEVF F, SZLEVT T WHERE "
                   "(F.ID=T.SZAMLAAZO) AND (F.MODKESZLET=1)"_s,
                   options, u"F.ROGZTIME"_s);
        // Order lines name the product by its webshop id; 0 is no product of the webshop.
        if (orders)
            sales.ordered =
                soldBy(u"SELECT P.PRODUCTID, SUM(P.QUANTITY) FROM ORDERS O, ORDERPRODUCT P "
                       "WHERE (O.ID=P.ORDERID) AND (O.STOCKHANDLED=1) AND (P.PRODUCTID>0)"_s,
                       options, u"O.ORDERDATE"_s);
        Cursor rows = m_data.DataBase.openCursor(productStatement(options, activeOnly));
        while (rows.next())
            sales.products.push_back({int(rows.toInt(0)), int(rows.toInt(1)), rows.toString(2),
                                      rows.toString(3), rows.toString(4), rows.toString(5),
                                      rows.toString(6)});
    } catch (...) {
        m_dialogs.StopProgress();
        throw;
    }
    m_dialogs.StopProgress();
    return sales;
}

// Appends a row of a product with what it sold.
void SoldQuantityLists::appendProduct(DataSet &table, const ListedProduct &product, double sold)
{
    // The row is left unposted so that the caller can fill further columns; the caller must post
    // it.
    table.append();
    table.fieldByName(u"PRODUCTID"_s).setValue(product.id);
    table.fieldByName(u"PRODUCTNAME"_s).setValue(product.name);
    table.fieldByName(u"QUANTITY"_s).setValue(sold);
    table.fieldByName(u"QU"_s).setValue(product.unit);
    table.fieldByName(u"NOR"_s).setValue(product.nor);
    table.fieldByName(u"ARTICLENR"_s).setValue(product.articleNr);
    table.fieldByName(u"BARCODE"_s).setValue(product.barcode);
}

void SoldQuantityLists::CreateSoldQuantityList(const SoldQuantityOptions &options)
{
    DataSet &table = SoldQuantityMT;
    // Remembered before the table is emptied, so that the rebuilt list can return to the same
    // product. With 0, or when that product is no longer listed, the first row is taken.
    const int current = rowInt(table, u"PRODUCTID"_s);
    if (!table.isActive())
        table.open();
    table.emptyDataSet();
    const Sales sales = gatherSales(options, options.activeOnly, false);
    table.disableControls();
    for (const ListedProduct &product : sales.products) {
        const double total = sales.invoiced.value(product.id) + sales.delivered.value(product.id);
        // Negative quantities can bring a total down to 0 or below: 3 sold and -3 cancelled give
        // 0, and soldOnly leaves the product out.
        if (options.soldOnly && total <= 0)
            continue;
        appendProduct(table, product, total);
        table.post();
    }
    table.enableControls();
    if (current == 0 || !table.locate(u"PRODUCTID"_s, current))
        table.first();
}

void SoldQuantityLists::CreateExcessInventoryList(const SoldQuantityOptions &options)
{
    DataSet &table = ExcessInventoryMT;
    const int current = rowInt(table, u"PRODUCTID"_s);
    if (!table.isActive())
        table.open();
    table.emptyDataSet();
    // options.activeOnly is not used here, as this list takes active products only. Without
    // webshopOrders the ordered sums stay empty and add 0 below.
    const Sales sales = gatherSales(options, true, options.webshopOrders);
    const TRoundData format = m_stock.baseRounding().TotalData;
    const NumberFormat numbers = m_stock.numberFormat();
    table.disableControls();
    for (const ListedProduct &product : sales.products) {
        // The sources are added one at a time, and a product drops out once it exceeds the limit;
        // exactly the limit still stays. With a limit of 5, 3 invoiced and 1 delivered make 4,
        // then 2 ordered make 6 and the product is left out. The ordered sums are keyed by webshop
        // id, so webId is the key there, not id.
        double sold = sales.invoiced.value(product.id);
        if (sold > options.limit)
            continue;
        sold += sales.delivered.value(product.id);
        if (sold <= options.limit && product.webId > 0)
            sold += sales.ordered.value(product.webId);
        if (sold > options.limit)
            continue;
        // The stock, currency and price lookups run per product, so they come after the sales test
        // has removed the products over the limit.
        const double inStock = m_stock.GetProductQuantityByID(product.id, true);
        if (options.inStockOnly && inStock <= 0)
            continue;
        TCurrencyData currency;
        m_data.GetCurrencyDataByID(m_ws.GetProductCurrencyIDByProductID(product.id), currency);
        // 4 pieces last bought at 250 give a value of 1000. Negative stock, which passes when
        // inStockOnly is off, gives a negative value.
        const double value = m_ws.GetProductLastPurchasePriceByID(product.id) * inStock;
        const double price = m_ws.GetProductBruttoOrSpecialPriceByID(product.id);
        const auto withSymbols = [&](double amount) {
            return currency.LeftSymbol + u' ' + KvFormatFloat(format, amount, numbers) + u' ' +
                   currency.RightSymbol;
        };
        appendProduct(table, product, sold);
        table.fieldByName(u"INSTOCK"_s).setValue(inStock);
        table.fieldByName(u"VALUE"_s).setValue(withSymbols(value));
        table.fieldByName(u"ORIGINALVALUE"_s).setValue(value);
        table.fieldByName(u"PRODUCTPRICE"_s).setValue(price);
        table.fieldByName(u"PRODUCTPRICEDISPLAY"_s).setValue(withSymbols(price));
        table.fieldByName(u"CURRENCY"_s).setValue(currency.LeftSymbol + currency.RightSymbol);
        table.post();
    }
    table.enableControls();
    if (current == 0 || !table.locate(u"PRODUCTID"_s, current))
        table.first();
}

QString SoldQuantityLists::soldQuantityFileName(const SoldQuantityOptions &options)
{
    if (!options.period)
        return u"Eladasok.csv"_s;
    return u"Eladasok_"_s + options.from.toString(u"yyyy.MM.dd"_s) + u" - "_s +
           options.to.toString(u"yyyy.MM.dd"_s) + u".csv"_s;
}

bool SoldQuantityLists::ExportSoldQuantity(const QString &fileName)
{
    return exportList(
        SoldQuantityMT,
        {u"NOR"_s, u"PRODUCTNAME"_s, u"QUANTITY"_s, u"QU"_s, u"ARTICLENR"_s, u"BARCODE"_s},
        fileName);
}

// QU follows both QUANTITY and INSTOCK, and CURRENCY both PRODUCTPRICE and ORIGINALVALUE, so each
// of these numbers has its unit beside it in the file. The plain numbers are exported, not the
// texts with symbols.
bool SoldQuantityLists::ExportExcessInventory(const QString &fileName)
{
    return exportList(ExcessInventoryMT,
                      {u"NOR"_s, u"PRODUCTNAME"_s, u"PRODUCTPRICE"_s, u"CURRENCY"_s, u"ARTICLENR"_s,
                       u"BARCODE"_s, u"QUANTITY"_s, u"QU"_s, u"INSTOCK"_s, u"QU"_s,
                       u"ORIGINALVALUE"_s, u"CURRENCY"_s},
                      fileName);
}

bool SoldQuantityLists::exportList(DataSet &table, const QStringList &columns,
                                   const QString &fileName)
{
    if (!table.isActive())
        table.open();
    // The current product is located again after the write, so that an export keeps the selected
    // row. Only the first character of each CSV setting is used.
    const int current = rowInt(table, u"PRODUCTID"_s);
    TConfig &config = m_stock.Config();
    const bool written =
        m_stock.writeCsv(table, fileName, columns, config.GetCSV_separator().left(1),
                         config.GetCSV_delimiter().left(1));
    if (current != 0)
        table.locate(u"PRODUCTID"_s, current);
    if (written)
        m_dialogs.Information(text(u"CorrectExportMessage"_s));
    return written;
}
