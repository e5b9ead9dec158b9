/*
 * Starts the data, webshop and stock modules for the stock tests, joins them to one another and to
 * fakes, and takes them apart again afterwards. The modules refer to each other, so SetUp builds
 * them in the order data, webshop, stock, and TearDown cuts the links before it frees them in
 * reverse. The helpers work on the data module's database and can be used only after SetUp has
 * succeeded. They insert products and documents by SQL and read the figures back the same way, so
 * a test compares what is stored and not what a dataset holds.
 */
#include "tests/stock/stocktesting.h"

#include "foundation/db/connection.h"
#include "foundation/numbers/rounding.h"

using namespace Qt::StringLiterals;

// The kind of document makes no difference here. The sensitivity is read at each call, so a test
// may change it between two movements.
TRoundDataStorage FakeStockRounding::RoundData(TMainCertificateType) const
{
    TRoundDataStorage data;
    data.SubtotalData = {GetFormatStringByPrecision(2), 2};
    data.Sensitivity = sensitivity;
    return data;
}

TRoundDataStorage FakeStockRounding::BaseRoundData() const
{
    return RoundData(ctInvoice);
}

void StockTest::SetUp()
{
    DataModuleTest::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so it has to be asked for here
    // before anything is built on it.
    if (HasFatalFailure())
        return;
    m_language.setItems({
        u"DeleteConfirm=Biztosan törli?"_s,
        u"ModifyStockInformation=Készlet módosítása..."_s,
        u"WaitingStat=Kérem várjon..."_s,
        u"EredetiLeltarSorszamCaption=Eredeti leltár sorszáma"_s,
        u"NewCaption=Új"_s,
        u"ValueNegativeError=Nem lehet negatív!"_s,
        u"WrongNumberError=Hibás érték!"_s,
    });
    m_data = &startedDataForm();
    // Stricter than the check above: any failure while the data form starts ends the set-up. The
    // form is already stored, so TearDown still clears its links.
    if (HasFailure())
        return;
    m_dataNeighbours.db = &m_data->DataBase;
    m_data->setMasterDataNeighbours(&m_dataNeighbours);
    m_data->setDocumentPageState(&m_pages);
    // The webshop module takes the data form by reference and is made known to it before its own
    // DataModuleCreate runs. The stock module below follows the same pattern and needs both of
    // them.
    m_ws = std::make_unique<TWSDataForm>(*m_data, m_shell, m_dialogs, m_provider);
    m_data->setWebshopDataModule(m_ws.get());
    m_data->setProductEnvFeeRows(m_ws.get());
    m_ws->DataModuleCreate();
    m_stock = std::make_unique<TStockDataForm>(*m_data, *m_ws, m_shell, m_rounding, m_dialogs,
                                               m_provider);
    m_stock->setNeighbours(&m_stockNeighbours);
    m_data->setStockDataModule(m_stock.get());
    m_data->setIncomingCertDraft(m_stock.get());
    m_stock->DataModuleCreate();
}

void StockTest::TearDown()
{
    // The pointer is still null when the base set-up failed. Otherwise the data form must forget
    // the two modules before they are freed, or it would keep pointers to destroyed objects.
    if (m_data) {
        m_data->setStockDataModule(nullptr);
        m_data->setIncomingCertDraft(nullptr);
        m_data->setWebshopDataModule(nullptr);
        m_data->setProductEnvFeeRows(nullptr);
    }
    // The stock module refers to the webshop module and both refer to the data form, so they go in
    // this order.
    m_stock.reset();
    m_ws.reset();
    resetDataForm();
    DataModuleTest::TearDown();
}

Connection &StockTest::database()
{
    return m_data->DataBase;
}

// The row's fields cover what the tests vary; tax is fixed at 27 and the product is not a webshop
// one. The name goes into its own table under the 'hu' locale.
int StockTest::addProduct(const QString &name, const ProductRow &row)
{
    const int id = data().GetNewID();
    database().execute(
        u"INSERT INTO PRODUCT (ID, QUANTITY, WSQUANTITY, MINIMUMSTOCK, PRODUCTTYPE, ACTIVEITEM, "
        "STATUS, LISTPRICE, LASTINITIALCOST, CURRENCYID, TAX, TAXID, QU, WSPRODUCT) VALUES "
        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 27, 0, 'db', 0)"_s,
        {id, row.quantity, row.wsQuantity, row.minimum, row.type, row.active, row.status,
         row.listPrice, row.lastCost, row.currencyId});
    database().execute(
        u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s,
        {id, name});
    return id;
}

double StockTest::quantity(int productId)
{
    return value(u"SELECT QUANTITY FROM PRODUCT WHERE ID=?"_s, {productId}).toDouble();
}

double StockTest::wsQuantity(int productId)
{
    return value(u"SELECT WSQUANTITY FROM PRODUCT WHERE ID=?"_s, {productId}).toDouble();
}

int StockTest::status(int productId)
{
    return value(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {productId}).toInt();
}

QVariant StockTest::value(const QString &sql, const QVariantList &params)
{
    return database().scalar(sql, params);
}

// Fields are defined only on first use and before the dataset is opened. A second call on the same
// dataset adds its rows after the ones already there.
void fillLines(DataSet &lines, const QList<std::pair<int, double>> &rows)
{
    if (!lines.findField(u"CIKKAZO"_s)) {
        lines.addField(u"CIKKAZO"_s, FieldType::Integer);
        lines.addField(u"Mennyiseg"_s, FieldType::Float);
    }
    if (!lines.isActive())
        lines.open();
    for (const auto &[product, quantity] : rows) {
        lines.append();
        lines.fieldByName(u"CIKKAZO"_s).setValue(product);
        lines.fieldByName(u"Mennyiseg"_s).setValue(quantity);
        lines.post();
    }
}

void StockTest::document(const QString &headerTable, const QString &lineTable, int product,
                         double quantity, int day, int modKeszlet, int type, int stockId)
{
    const int header = data().GetNewID();
    // SZLEVF is written without STOCKID, and the stockId argument is then ignored. Column,
    // placeholder and parameter are left out together, since their counts have to agree.
    const bool hasStockId = headerTable != u"SZLEVF"_s;
    database().execute(
        u"INSERT INTO "_s + headerTable +
            u" (ID, VALUTAID, ALAPVALUTAID, ROGZDAT, ROGZTIME, MODKESZLET, "
            "SZAMLATIP"_s +
            (hasStockId ? u", STOCKID"_s : QString()) + u") VALUES (?, 1, 1, ?, ?, ?, ?"_s +
            (hasStockId ? u", ?"_s : QString()) + u')',
        hasStockId ? QVariantList{header, at(day), at(day), modKeszlet, type, stockId}
                   : QVariantList{header, at(day), at(day), modKeszlet, type});
    database().execute(u"INSERT INTO "_s + lineTable +
                           u" (ID, SZAMLAAZO, CIKKAZO, MENNYISEG) VALUES (?, ?, ?, ?)"_s,
                       {data().GetNewID(), header, product, quantity});
}
// Writes a closed inventory as stored rows only. PRODUCT is not updated here, so a test that needs
// the product's quantity to match sets it itself.
void StockTest::inventory(int product, double book, double counted, int day, double countedWs)
{
    const int header = data().GetNewID();
    database().execute(u"INSERT INTO LELTARF (ID, SORSZAM, DATUM, LELTARTIP, LEZARVA, "
                       "ROGZTIME) VALUES (?, 1, ?, 0, 1, ?)"_s,
                       {header, at(day), at(day)});
    database().execute(u"INSERT INTO LELTART (ID, LELTARAZO, CIKKAZO, GEPIKESZLET, "
                       "VALOSKESZLET, VALOSKESZLET_WS) VALUES (?, ?, ?, ?, ?, ?)"_s,
                       {data().GetNewID(), header, product, book, counted, countedWs});
}
void StockTest::receipt(int product, double quantity, int day, int receiptOk)
{
    const int header = data().GetNewID();
    database().execute(u"INSERT INTO RECEIPT (ID, DATETIME, STOCKHANDLED, RECEIPTOK) VALUES "
                       "(?, ?, 1, ?)"_s,
                       {header, at(day), receiptOk});
    database().execute(u"INSERT INTO RECEIPTITEM (ID, RECEIPTID, PRODUCTID, QUANTITY) "
                       "VALUES (?, ?, ?, ?)"_s,
                       {data().GetNewID(), header, product, quantity});
}
