#include "data/datamodule/tdataform.h"
#include "data/datamodule/draftlines.h"

#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/silentabort.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The pages as the line rules see them, with a record of what they were told.
class FakePages : public IdlePages
{
public:
    TPageType page = pgInvoice;
    bool storno = false;
    bool invoiceToInvoice = false;
    bool quotationToCert = false;
    bool deliveryToCert = false;
    bool exportBox = false;
    bool reverseBox = false;
    int exportVatKey = 0;
    bool envFeeEnabled = false;
    bool envFeeBox = false;
    bool drsEnabled = false;
    int stockState = 0;
    QStringList calls;

    TPageType ActualPage() const override { return page; }
    bool StornoSemafor() const override { return storno; }
    bool SzamlaToSzamlaSemafor() const override { return invoiceToInvoice; }
    bool QuotationToCertSemafor() const override { return quotationToCert; }
    bool DeliveryToCertSemafor() const override { return deliveryToCert; }
    bool ExportTicked(TPageType) const override { return exportBox; }
    bool ReverseChargeTicked(TPageType) const override { return reverseBox; }
    int ExportVatKeyID() const override { return exportVatKey; }
    bool EnvFeeTicked() const override { return envFeeBox; }
    bool EnvFeeEnabled() const override { return envFeeEnabled; }
    bool DRSEnabled() const override { return drsEnabled; }
    int GetNegativOrMinKeszlet(int, double) override { return stockState; }
    void ShowBalloon(const QString &title, const QString &text, TInformationType) override
    {
        calls.append(u"balloon "_s + title + u" "_s + text);
    }
    void OsszegSzamolas(TPageType, int lineId) override
    {
        calls.append(u"sums "_s + QString::number(lineId));
    }
    void SelectLineGridColumn(TPageType, bool deposit, const QString &field) override
    {
        calls.append(u"column "_s + field + (deposit ? u" deposit"_s : QString()));
    }
    void AddInvoiceNoteLine(const QString &line) override { calls.append(u"note "_s + line); }
    void CustomerChosen(TPageType, int headerKind, const CustomerChoice &customer) override
    {
        calls.append(u"customer %1 %2 %3"_s.arg(headerKind)
                         .arg(customer.CustomerID)
                         .arg(customer.Reliability));
    }
    void InvoiceCustomerCleared(int headerKind) override
    {
        calls.append(u"cleared "_s + QString::number(headerKind));
    }
};

// The webshop module's prices as plain look-ups of the product and customer rows (no currency
// conversion: the tests use one currency).
class PricedWebshop : public FakeWebshop
{
public:
    explicit PricedWebshop(Connection &db)
        : FakeWebshop(db)
        , m_db(db)
    {}
    double GetProductDiscount(int id, int) override
    {
        return m_db.scalar(u"SELECT DISCOUNT FROM PRODUCT WHERE ID=?"_s, {id}).toDouble();
    }
    double GetCustomerDiscount(int id) override
    {
        return m_db.scalar(u"SELECT DISCOUNT FROM CUSTOMER WHERE ID=?"_s, {id}).toDouble();
    }
    double GetListpriceByCurrency(int id, int) override { return GetProductListPriceByID(id); }
    double GetLastInitPriceByCurrency(int id, int) override
    {
        return m_db.scalar(u"SELECT LASTINITIALCOST FROM PRODUCT WHERE ID=?"_s, {id}).toDouble();
    }
    double GetProductListPriceByID(int id) override
    {
        return m_db.scalar(u"SELECT LISTPRICE FROM PRODUCT WHERE ID=?"_s, {id}).toDouble();
    }

private:
    Connection &m_db;
};

// Invoice unit prices shown with two decimals and grouped thousands.
class PriceRoundingNeighbours : public FakeNeighbours
{
public:
    TRoundDataStorage InvoiceRoundData() const override
    {
        TRoundDataStorage data = FakeNeighbours::InvoiceRoundData();
        data.UnitPriceData = {u"#,##0.00"_s, 2};
        data.Sensitivity = 0.001;
        return data;
    }
};

constexpr int InvoiceId = 100;
constexpr int LineId = 101;
constexpr int Vat27 = 9027;

class LineItems : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (HasFailure())
            return;
        for (const auto &[key, value] : std::initializer_list<std::pair<QString, QString>>{
                 {u"WrongNumberError"_s, u"Hibás szám!"_s},
                 {u"ValueNegativeError"_s, u"Negatív érték!"_s},
                 {u"WarningCaption"_s, u"Figyelem"_s},
                 {u"MissingDataInformation"_s, u"Hiányzó adat"_s},
                 {u"InvoiceItemCaption"_s, u"számlatétel"_s},
                 {u"DeliveryItemCaption"_s, u"szállítólevél tétel"_s},
                 {u"QuotationItemCaption"_s, u"ajánlat tétel"_s},
                 {u"InvoiceItemDiscountText"_s, u"Kedvezmény: %s (listaár: %s)"_s},
                 {u"PriceIsNullInformation"_s, u"Nulla ár"_s},
                 {u"ZeroQuantityCheckOnCertificateWarning"_s, u"Nulla mennyiség"_s},
                 {u"ProductMultipleAlertInformation"_s, u"Már szerepel"_s},
                 {u"RefreshDataCaption"_s, u"Adatok frissítése"_s},
                 {u"MinimumKeszletWarning"_s, u"%s: minimum alatt"_s},
                 {u"NegativKeszletWarning"_s, u"%s: negatív készlet"_s}})
            m_language.setvalue(key, value);
        m_roundingNeighbours.db = &form().DataBase;
        m_roundingNeighbours.numberFormat.thousandSeparator = u" "_s;
        form().setMasterDataNeighbours(&m_roundingNeighbours);
        form().setDocumentRounding(&m_roundingNeighbours);
        m_webshop = std::make_unique<PricedWebshop>(form().DataBase);
        form().setWebshopDataModule(m_webshop.get());
        form().setDocumentPageState(&m_pages);
        form().fUnitPriceInBrutto = false;
        db().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE, ISACTIVE) VALUES (?, '27%', 27, 1)"_s,
                     {Vat27});
        db().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE, ISACTIVE) VALUES (9005, '5%', 5, 1)"_s);
        form().TaxT.refresh();
    }
    void TearDown() override
    {
        form().setDocumentPageState(nullptr);
        form().setProductEnvFeeRows(nullptr);
        MasterDataTest::TearDown();
    }

    int product(const QString &name, double listPrice, double discount = 0, int type = 0)
    {
        const int id = insertProduct(name, Vat27);
        db().execute(u"UPDATE PRODUCT SET TAX=27, LISTPRICE=?, DISCOUNT=?, PRODUCTTYPE=?, "
                     "SZJ='1234', PRODUCTIONNR='GY-1', QUID=3, ARTICLENR='A-1', "
                     "BARCODE='599', NOTE='törékeny', UNITWEIGHT=0.5, CONVERSEVATPAY=0 "
                     "WHERE ID=?"_s,
                     {listPrice, discount, type, id});
        return id;
    }
    int customer(const QString &name, double discount)
    {
        const int id = newId();
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, DISCOUNT, ACTIVEITEM) VALUES (?, ?, ?, 1)"_s,
                     {id, name, discount});
        return id;
    }
    // Positions the webshop's product (and its names) on the product.
    void pick(int productId)
    {
        DataSet &products = m_webshop->products;
        if (!products.isActive())
            products.open();
        else
            products.refresh();
        ASSERT_TRUE(products.locate(u"ID"_s, productId));
        if (!m_webshop->descriptions.isActive())
            m_webshop->descriptions.open();
        else
            m_webshop->descriptions.refresh();
    }
    // A draft of the kind with one empty line, the line open in edit.
    DataSet &draftLine(TPageType page, int customerId = 0, int userId = 0)
    {
        m_pages.page = page;
        const auto [header, lines, headerTable, lineTable] = tables(page);
        db().execute(u"INSERT INTO %1 (ID, USERID, VALUTAID, ALAPVALUTAID, VEVOAZO) "
                     "VALUES (?, ?, 1, 1, ?)"_s.arg(headerTable),
                     {InvoiceId, userId, customerId});
        db().execute(u"INSERT INTO %1 (ID, SZAMLAAZO, MENNYISEG, ME) VALUES (?, ?, 2, 'db')"_s.arg(
                         lineTable),
                     {LineId, InvoiceId});
        header->open();
        EXPECT_TRUE(header->locate(u"ID"_s, InvoiceId));
        lines->open();
        EXPECT_TRUE(lines->locate(u"ID"_s, LineId));
        lines->edit();
        return *lines;
    }
    std::tuple<DataSet *, DataSet *, QString, QString> tables(TPageType page)
    {
        switch (page) {
        case pgAjanlat:
            return {&form().AjanlfT_TMP, &form().AjanltT_TMP, u"AJANLF_TMP"_s, u"AJANLT_TMP"_s};
        case pgSzallitolevel:
            return {&form().SzlevfT_TMP, &form().SzlevtT_TMP, u"SZLEVF_TMP"_s, u"SZLEVT_TMP"_s};
        default:
            return {&form().SzlakifT_TMP, &form().SzlakitT_TMP, u"SZLAKIF_TMP"_s, u"SZLAKIT_TMP"_s};
        }
    }
    static double num(const DataSet &line, const QString &name)
    {
        return line.fieldByName(name).asFloat();
    }
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &shown : m_dialogs.shown)
            texts.append(shown.text);
        return texts;
    }
    TConfig &config() { return *m_shell.config(); }

    FakePages m_pages;
    PriceRoundingNeighbours m_roundingNeighbours;
};

TEST_F(LineItems, PriceArithmetic)
{
    DraftLines &f = form().draftLines();
    const TRoundDataStorage any;
    EXPECT_DOUBLE_EQ(f.GetEgysegarByKedv(any, 1, 15, 100), 85);
    EXPECT_DOUBLE_EQ(f.GetEgysegarByKedv(any, 1, 0, 100), 100);
    EXPECT_DOUBLE_EQ(f.GetKedvByEgysegar(any, 200, 150), 25);
    EXPECT_DOUBLE_EQ(f.GetKedvByEgysegar(any, 100, 120), 20); // absolute value
    EXPECT_DOUBLE_EQ(f.GetKedvByEgysegar(any, 0, 50), 0);
    EXPECT_DOUBLE_EQ(f.GetEgysegarOriginByKedv(any, 85, 15), 100);
    EXPECT_DOUBLE_EQ(f.GetEgysegarOriginByKedv(any, 85, 100), 0);
}

// Customer and product discounts: the larger one of the two, none when they cancel out.
TEST_F(LineItems, TheLineTakesTheLargerOfTheTwoDiscounts)
{
    const struct
    {
        double customerDiscount, productDiscount, discount, price;
    } cases[] = {{10, 15, 15, 85}, {20, 0, 20, 80}, {0, 0, 0, 100}, {10, -10, 0, 100}};
    for (const TPageType page : {pgInvoice, pgAjanlat, pgSzallitolevel}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(u"page %1, customer %2, product %3"_s.arg(page)
                             .arg(c.customerDiscount)
                             .arg(c.productDiscount)
                             .toStdString());
            const int buyer = customer(u"Vevő"_s, c.customerDiscount);
            const int item = product(u"Csavar"_s, 100, c.productDiscount);
            DataSet &line = draftLine(page, buyer);
            pick(item);
            form().CikkBeir();
            EXPECT_EQ(line.state(), DataSetState::Edit);
            EXPECT_EQ(line.fieldByName(u"CIKKAZO"_s).asInteger(), item);
            EXPECT_DOUBLE_EQ(num(line, u"KEDVEZMENY"_s), c.discount);
            EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), c.price);
            EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Origin"_s), 100);
            EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Calc"_s), c.price);
            EXPECT_DOUBLE_EQ(num(line, u"Ertek"_s), c.price * 2 * 1.27);
            line.post();
            EXPECT_DOUBLE_EQ(
                db().scalar(u"SELECT EGYSEGAR FROM %1 WHERE ID=?"_s.arg(std::get<3>(tables(page))),
                            {LineId})
                    .toDouble(),
                c.price);
            line.close();
            std::get<0>(tables(page))->close();
            db().execute(u"DELETE FROM %1"_s.arg(std::get<3>(tables(page))));
            db().execute(u"DELETE FROM %1"_s.arg(std::get<2>(tables(page))));
        }
    }
}

TEST_F(LineItems, GrossEntryKeepsTheOriginGrossAndTheStoredPriceNet)
{
    form().fUnitPriceInBrutto = true;
    const int buyer = customer(u"Vevő"_s, 10);
    const int item = product(u"Csavar"_s, 100);
    DataSet &line = draftLine(pgInvoice, buyer);
    pick(item);
    form().CikkBeir();
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Origin"_s), 127);
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), 90);
    EXPECT_NEAR(num(line, u"Egysegar_Kedv"_s), 114.3, 1e-9);
    EXPECT_NEAR(num(line, u"Egysegar_Calc"_s), 114.3, 1e-9);
    EXPECT_NEAR(num(line, u"Ertek"_s), 228.6, 1e-9);
    EXPECT_NEAR(num(line, u"NettoErtek"_s), 180, 1e-9);

    // A new VAT key keeps the gross price and recomputes the net one.
    line.fieldByName(u"AFAAZO"_s).setAsInteger(9005);
    EXPECT_DOUBLE_EQ(num(line, u"AFA"_s), 5);
    EXPECT_NEAR(num(line, u"EGYSEGAR"_s), 114.3 / 1.05, 1e-9);
    EXPECT_NEAR(num(line, u"Egysegar_Calc"_s), 114.3, 1e-9);
    EXPECT_EQ(config().GetLastAfaID(), 9005);
}

TEST_F(LineItems, GrossEntryShowsThePriceWithTheGrossFee)
{
    form().fUnitPriceInBrutto = true;
    const int buyer = customer(u"Vevő"_s, 0);
    const int item = product(u"Csavar"_s, 100);
    DataSet &line = draftLine(pgInvoice, buyer);
    pick(item);
    form().CikkBeir();
    line.fieldByName(u"ENVFEEPRICE"_s).setAsFloat(10);
    EXPECT_NEAR(num(line, u"EnvFeePrice_Brutto"_s), 12.7, 1e-9);
    EXPECT_NEAR(num(line, u"Egysegar_Calc"_s), 139.7, 1e-9);

    // A discount keeps the gross fee on the shown price.
    line.fieldByName(u"KEDVEZMENY"_s).setAsFloat(20);
    EXPECT_NEAR(num(line, u"Egysegar_Kedv"_s), 101.6, 1e-9);
    EXPECT_NEAR(num(line, u"Egysegar_Calc"_s), 114.3, 1e-9);

    // A new stored net price reaches the shown price at once, not one change late.
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(50);
    EXPECT_NEAR(num(line, u"Egysegar_Kedv"_s), 63.5, 1e-9);
    EXPECT_NEAR(num(line, u"Egysegar_Calc"_s), 76.2, 1e-9);
}

TEST_F(LineItems, VatKeyOfAnInvoiceLineByExportAndReverseChargeBoxes)
{
    const struct
    {
        bool exportBox, reverseBox;
        int converse;
        double vat;
        int key;
    } cases[] = {{false, false, 0, 27, Vat27}, {true, false, 0, 0, 55},
                 {false, true, 0, 27, Vat27},  {false, true, 1, 0, -100},
                 {true, true, 1, 0, -100},     {true, true, 0, 0, 55}};
    for (const auto &c : cases) {
        SCOPED_TRACE(u"export %1 reverse %2 converse %3"_s.arg(c.exportBox)
                         .arg(c.reverseBox)
                         .arg(c.converse)
                         .toStdString());
        m_pages.exportBox = c.exportBox;
        m_pages.reverseBox = c.reverseBox;
        m_pages.exportVatKey = 55;
        const int item = product(u"Gép"_s, 100);
        db().execute(u"UPDATE PRODUCT SET CONVERSEVATPAY=? WHERE ID=?"_s, {c.converse, item});
        DataSet &line = draftLine(pgInvoice);
        pick(item);
        form().CikkBeir();
        EXPECT_DOUBLE_EQ(num(line, u"AFA"_s), c.vat);
        EXPECT_EQ(line.fieldByName(u"AFAAZO"_s).asInteger(), c.key);
        line.cancel();
        line.close();
        form().SzlakifT_TMP.close();
        db().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        db().execute(u"DELETE FROM SZLAKIF_TMP"_s);
    }
}

TEST_F(LineItems, ProductDataNameInTheDefaultLanguageAndTheSettingsForNotes)
{
    const int item = product(u"Csavar 'M6'"_s, 100);
    db().execute(
        u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'en', 'Screw')"_s,
        {item});
    config().SetCikkszam_To_Megj(true);
    config().SetVonalkod_To_Megj(true);
    config().SetCikkMegj_To_Megj(true);
    DataSet &line = draftLine(pgInvoice);
    line.fieldByName(u"MEGJEGYZES"_s).setAsString(u"sürgős"_s);
    pick(item);
    form().CikkBeir();
    EXPECT_EQ(line.fieldByName(u"CIKKNEV"_s).asString(), u"Csavar 'M6'"_s);
    EXPECT_EQ(line.fieldByName(u"SZJ"_s).asString(), u"1234"_s);
    EXPECT_EQ(line.fieldByName(u"GYARTSZAM"_s).asString(), u"GY-1"_s);
    EXPECT_EQ(line.fieldByName(u"ME"_s).asString(), u"db"_s);
    EXPECT_EQ(line.fieldByName(u"MEID"_s).asInteger(), 3);
    EXPECT_EQ(line.fieldByName(u"CIKKSZAM"_s).asString(), u"A-1"_s);
    EXPECT_EQ(line.fieldByName(u"VONALKOD"_s).asString(), u"599"_s);
    EXPECT_EQ(line.fieldByName(u"MEGJEGYZES"_s).asString(), u"sürgős, törékeny"_s);
    EXPECT_EQ(line.fieldByName(u"DEPOSITID"_s).asInteger(), 0);
    line.post();
    EXPECT_EQ(db().scalar(u"SELECT CIKKNEV FROM SZLAKIT_TMP WHERE ID=?"_s, {LineId}).toString(),
              u"Csavar 'M6'"_s);
}

TEST_F(LineItems, FeeRowsAndDepositReturnItemComeWithTheProduct)
{
    const int item = product(u"Palack"_s, 100);
    db().execute(u"UPDATE PRODUCT SET PRODUCTSUBTYPE=1, DRSKIND=2 WHERE ID=?"_s, {item});
    db().execute(u"INSERT INTO ENVFEECODES (ID, FULLCODE, NAME, CHARGES, CUSTOMERDEBIT) "
                 "VALUES (7001, 'KT 1', 'Papír', 57, 1)"_s);
    db().execute(u"INSERT INTO ENVFEECODES (ID, FULLCODE, NAME, CHARGES, CUSTOMERDEBIT) "
                 "VALUES (7002, 'KT 2', 'Műanyag', 160, 1)"_s);
    db().execute(
        u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (?, 7001, 0.2)"_s,
        {item});
    db().execute(
        u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (?, 7002, 0.05)"_s,
        {item});
    FakeProductEnvFeeRows fees(form().DataBase, item);
    fees.rows.open();
    form().setProductEnvFeeRows(&fees);
    config().SetEnvFeeFunction(1);
    m_pages.envFeeEnabled = true;
    m_pages.envFeeBox = true;
    m_pages.drsEnabled = true;
    db().execute(u"UPDATE SZLAKIF_TMP SET HUFMULTIPLIER=1"_s);
    DataSet &line = draftLine(pgInvoice);
    db().execute(u"UPDATE SZLAKIF_TMP SET HUFMULTIPLIER=1"_s);
    form().SzlakifT_TMP.refresh();
    pick(item);
    form().CikkBeir();
    EXPECT_EQ(line.state(), DataSetState::Edit);
    EXPECT_EQ(line.fieldByName(u"ENVFEEADDED"_s).asInteger(), 2);
    EXPECT_NEAR(num(line, u"ENVFEEPRICE"_s), 19.4, 1e-9);
    EXPECT_NEAR(num(line, u"Egysegar_Calc"_s), 119.4, 1e-9);
    EXPECT_EQ(line.fieldByName(u"DRSITEM"_s).asInteger(), 1);
    EXPECT_EQ(line.fieldByName(u"DRSKIND"_s).asInteger(), 2);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s, {LineId})
                  .toInt(),
              2);

    // The same product again: the old fee rows go, the new ones come.
    form().CikkBeir();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s, {LineId})
                  .toInt(),
              2);
}

TEST_F(LineItems, DiscountOutOfRangeIsClearedInvoiceKeepsPricesDeliveryGoesBackToTheOrigin)
{
    const int item = product(u"Csavar"_s, 200, 10);
    DataSet &invoiceLine = draftLine(pgInvoice);
    pick(item);
    form().CikkBeir();
    invoiceLine.fieldByName(u"KEDVEZMENY"_s).setText(u"150"_s);
    EXPECT_TRUE(invoiceLine.fieldByName(u"KEDVEZMENY"_s).isNull());
    EXPECT_DOUBLE_EQ(num(invoiceLine, u"EGYSEGAR"_s), 180);
    EXPECT_DOUBLE_EQ(num(invoiceLine, u"Egysegar_Calc"_s), 180);
    EXPECT_EQ(messages(), QStringList{u"Hibás szám!"_s});
    invoiceLine.fieldByName(u"KEDVEZMENY"_s).setText(u"abc"_s); // no number: ignored
    EXPECT_TRUE(invoiceLine.fieldByName(u"KEDVEZMENY"_s).isNull());
    invoiceLine.fieldByName(u"KEDVEZMENY"_s).setText(u"25"_s);
    EXPECT_DOUBLE_EQ(num(invoiceLine, u"EGYSEGAR"_s), 150);
    EXPECT_TRUE(m_pages.calls.contains(u"sums 101"_s));

    m_dialogs.shown.clear();
    DataSet &deliveryLine = draftLine(pgSzallitolevel);
    pick(item);
    form().CikkBeir();
    EXPECT_DOUBLE_EQ(num(deliveryLine, u"EGYSEGAR"_s), 180);
    deliveryLine.fieldByName(u"KEDVEZMENY"_s).setAsFloat(-3);
    EXPECT_DOUBLE_EQ(num(deliveryLine, u"KEDVEZMENY"_s), 0); // cleared, then 0 from the price
    EXPECT_DOUBLE_EQ(num(deliveryLine, u"Egysegar_Calc"_s), 200);
    EXPECT_DOUBLE_EQ(num(deliveryLine, u"EGYSEGAR"_s), 200);
    EXPECT_EQ(messages(), QStringList{u"Hibás szám!"_s});
    // 100.4 rounds to 100: accepted.
    deliveryLine.fieldByName(u"KEDVEZMENY"_s).setAsFloat(100.4);
    EXPECT_NEAR(num(deliveryLine, u"KEDVEZMENY"_s), 100.4, 1e-9);
}

TEST_F(LineItems, FullDiscountPutsTheListPriceInFrontOfTheNoteOnce)
{
    const int item = product(u"Ajándék"_s, 1234.5);
    DataSet &line = draftLine(pgInvoice);
    db().execute(u"UPDATE SZLAKIF_TMP SET LEFTSYMBOL='', RIGHTSYMBOL='Ft'"_s);
    form().SzlakifT_TMP.refresh();
    line.edit();
    pick(item);
    form().CikkBeir();
    line.fieldByName(u"MEGJEGYZES"_s).setAsString(u"köszönjük"_s);
    line.fieldByName(u"KEDVEZMENY"_s).setAsFloat(100);
    const QString expected = u"Kedvezmény: 100% (listaár: 1 234,50 Ft)\r\nköszönjük"_s;
    EXPECT_EQ(line.fieldByName(u"MEGJEGYZES"_s).asString(), expected);
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), 0);
    line.fieldByName(u"KEDVEZMENY"_s).setAsFloat(100);
    EXPECT_EQ(line.fieldByName(u"MEGJEGYZES"_s).asString(), expected);
}

TEST_F(LineItems, PriceEntryChecksNegativeAndTooLargeValues)
{
    const int item = product(u"Csavar"_s, 100);
    const int credit = product(u"Jóváírás"_s, 100, 0, 2);
    DataSet &line = draftLine(pgInvoice);
    pick(item);
    form().CikkBeir();

    // A discounted price above the origin on an ordinary invoice is refused: the price goes
    // back to 0 through the chain (the stored price follows the cleared field).
    line.fieldByName(u"Egysegar_Kedv"_s).setText(u"120"_s);
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Kedv"_s), 0);
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), 0);
    EXPECT_DOUBLE_EQ(num(line, u"KEDVEZMENY"_s), 0);
    // Within the origin: the discount follows the price.
    line.fieldByName(u"Egysegar_Kedv"_s).setText(u"75"_s);
    EXPECT_DOUBLE_EQ(num(line, u"KEDVEZMENY"_s), 25);
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), 75);

    line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(-5);
    EXPECT_TRUE(line.fieldByName(u"Egysegar_Origin"_s).isNull());
    line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(1e11);
    EXPECT_TRUE(line.fieldByName(u"Egysegar_Origin"_s).isNull());
    line.fieldByName(u"MENNYISEG"_s).setAsFloat(-1e11);
    EXPECT_TRUE(line.fieldByName(u"MENNYISEG"_s).isNull());
    line.fieldByName(u"MENNYISEG"_s).setAsFloat(-3); // a negative quantity is a return
    EXPECT_DOUBLE_EQ(num(line, u"MENNYISEG"_s), -3);
    EXPECT_EQ(messages(), (QStringList{u"Hibás szám!"_s, u"Negatív érték!"_s, u"Hibás szám!"_s,
                                       u"Hibás szám!"_s}));

    // Products of type 2 may have negative prices.
    pick(credit);
    form().CikkBeir();
    line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(-40);
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Origin"_s), -40);
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), -40);
}

TEST_F(LineItems, CopyFlagsAndTagKeepWrittenValues)
{
    const int item = product(u"Csavar"_s, 100);
    DataSet &line = draftLine(pgInvoice);
    pick(item);
    form().CikkBeir();

    m_pages.invoiceToInvoice = true;
    line.fieldByName(u"KEDVEZMENY"_s).setAsFloat(50);
    line.fieldByName(u"Egysegar_Origin"_s).setAsFloat(300);
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), 100);
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Calc"_s), 100);
    m_pages.invoiceToInvoice = false;

    line.Tag = 1;
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(70);
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Calc"_s), 100);
    line.Tag = 0;
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(70);
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Calc"_s), 70);
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Kedv"_s), 70);

    // Delivery lines copied from a delivery note keep their price.
    DataSet &delivery = draftLine(pgSzallitolevel);
    pick(item);
    form().CikkBeir();
    m_pages.deliveryToCert = true;
    delivery.fieldByName(u"KEDVEZMENY"_s).setAsFloat(50);
    EXPECT_DOUBLE_EQ(num(delivery, u"EGYSEGAR"_s), 100);
}

TEST_F(LineItems, StockWarningsOnQuantity)
{
    const int item = product(u"Csavar"_s, 100);
    form().fMinZeroStockCheckMode = 1;
    config().SetSzamla_ModifyKeszlet(true);
    DataSet &line = draftLine(pgInvoice);
    pick(item);
    form().CikkBeir();
    m_pages.stockState = 1;
    line.fieldByName(u"MENNYISEG"_s).setAsFloat(5);
    m_pages.stockState = 2;
    line.fieldByName(u"MENNYISEG"_s).setAsFloat(50);
    form().SzamlaImportSemafor = true;
    line.fieldByName(u"MENNYISEG"_s).setAsFloat(60);
    form().SzamlaImportSemafor = false;
    EXPECT_EQ(messages(), (QStringList{u"Csavar: minimum alatt"_s, u"Csavar: negatív készlet"_s}));
}

TEST_F(LineItems, CompletenessCheckByPage)
{
    const struct
    {
        TPageType page;
        int deliveryGross;
        QString missing; // empty: complete
    } cases[] = {{pgInvoice, 1, u"Afa"_s},
                 {pgAjanlat, 1, u"Afa"_s},
                 {pgSzallitolevel, 1, u"Afa"_s},
                 {pgSzallitolevel, 0, QString()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(u"page %1 gross %2"_s.arg(c.page).arg(c.deliveryGross).toStdString());
        config().SetSzallito_BruttoAr(c.deliveryGross);
        m_shell.shownTabSheets.clear();
        m_pages.calls.clear();
        DataSet &line = draftLine(c.page);
        line.fieldByName(u"CIKKNEV"_s).setAsString(u"Szabad szöveg"_s);
        line.fieldByName(u"AFA"_s).clear();
        line.fieldByName(u"EGYSEGAR"_s).setAsFloat(0); // a price of 0 passes
        EXPECT_EQ(form().TetelKitoltve(line), c.missing.isEmpty());
        if (!c.missing.isEmpty()) {
            EXPECT_EQ(m_pages.calls, QStringList{u"column "_s + c.missing});
            EXPECT_EQ(m_shell.shownTabSheets.size(), 1);
        }
        line.cancel();
        line.close();
        std::get<0>(tables(c.page))->close();
        db().execute(u"DELETE FROM %1"_s.arg(std::get<3>(tables(c.page))));
        db().execute(u"DELETE FROM %1"_s.arg(std::get<2>(tables(c.page))));
    }
    m_pages.page = pgProduct;
    EXPECT_TRUE(form().TetelKitoltve(form().SzlakitT_TMP));
}

TEST_F(LineItems, AnIncompleteLineIsNotPosted)
{
    DataSet &line = draftLine(pgInvoice);
    line.fieldByName(u"CIKKNEV"_s).clear();
    EXPECT_THROW(line.post(), SilentAbort);
    EXPECT_EQ(line.state(), DataSetState::Edit);
    ASSERT_EQ(m_pages.calls.size(), 2);
    EXPECT_EQ(m_pages.calls[0], u"column CikkNev"_s);
    EXPECT_EQ(m_pages.calls[1], u"balloon Figyelem! Hiányzó adat (számlatétel)"_s);
    EXPECT_TRUE(db().scalar(u"SELECT CIKKNEV FROM SZLAKIT_TMP WHERE ID=?"_s, {LineId}).isNull());

    // While the flag is off (bulk copies) lines post unchecked.
    form().KitoltSemafor = false;
    line.post();
    form().KitoltSemafor = true;

    // A new incomplete line is dropped.
    line.append();
    line.fieldByName(u"ID"_s).setAsInteger(LineId + 1);
    line.fieldByName(u"SZAMLAAZO"_s).setAsInteger(InvoiceId);
    line.fieldByName(u"CIKKNEV"_s).clear();
    EXPECT_THROW(line.post(), SilentAbort);
    EXPECT_EQ(line.state(), DataSetState::Browse);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 1);
}

TEST_F(LineItems, DeletingALineAsksFirst)
{
    DataSet &line = draftLine(pgInvoice);
    line.cancel();
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_THROW(line.remove(), SilentAbort);
    EXPECT_TRUE(form().KitoltSemafor);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 1);
    m_dialogs.confirmationAnswers = {crYes};
    line.remove();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 0);
}

TEST_F(LineItems, CustomerIntoTheHeaderOfEachPage)
{
    const int buyer = customer(u"O'Brien Kft."_s, 5);
    db().execute(u"UPDATE CUSTOMER SET COUNTRY='Magyarország', ZIP='1111', CITY='Budapest', "
                 "DISTRICT='XI', ADDRESS='Fő', ADDRESSTYPE='utca', HOUSENR='1', "
                 "ACCOUNTPREFIX='HU', ACCOUNTNR='1177', TAXNR='12345678-1-42', EUTAXNR='HU1234', "
                 "PHONE='+36 1', RELIABILITY=7, EUCOMMUNITYMEMBER=1, COMMENT='Csak utalással' "
                 "WHERE ID=?"_s,
                 {buyer});
    config().SetVevoMegj_To_Megj(true);
    m_webshop->customers.open();
    ASSERT_TRUE(m_webshop->customers.locate(u"ID"_s, buyer));

    m_pages.page = pgInvoice;
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, VALUTAID, ALAPVALUTAID, CUSTOMER_FLOOR) "
                 "VALUES (?, 1, 1, '3')"_s,
                 {InvoiceId});
    form().SzlakifT_TMP.open();
    form().VevoBeir(form().SzlakifT_TMP);
    EXPECT_EQ(form().SzlakifT_TMP.state(), DataSetState::Browse);
    Cursor invoice = db().openCursor(
        u"SELECT VEVOAZO, VEVONEV, VEVOVAROS, VEVOCIM, CUSTOMER_HOUSENR, CUSTOMER_FLOOR, "
        "VEVOADOSZAM, EXPORTTOTHIRDSTATE, KEDVEZMENY FROM SZLAKIF_TMP WHERE ID=?"_s,
        {InvoiceId});
    ASSERT_TRUE(invoice.next());
    EXPECT_EQ(invoice.toInt(0), buyer);
    EXPECT_EQ(invoice.toString(1), u"O'Brien Kft."_s);
    EXPECT_EQ(invoice.toString(2), u"Budapest"_s);
    EXPECT_EQ(invoice.toString(3), u"Fő"_s);
    EXPECT_EQ(invoice.toString(4), u"1"_s);
    EXPECT_EQ(invoice.toString(5), u"3"_s); // the customer has none: the header keeps its own
    EXPECT_EQ(invoice.toString(6), u"12345678-1-42"_s);
    EXPECT_EQ(invoice.toInt(7), 0);
    EXPECT_DOUBLE_EQ(invoice.toDouble(8), 5);
    EXPECT_EQ(m_pages.calls,
              (QStringList{u"note Csak utalással"_s, u"customer 0 %1 7"_s.arg(buyer)}));

    m_pages.page = pgAjanlat;
    db().execute(u"INSERT INTO AJANLF_TMP (ID, VALUTAID, ALAPVALUTAID) VALUES (?, 1, 1)"_s,
                 {InvoiceId});
    form().AjanlfT_TMP.open();
    form().VevoBeir(form().AjanlfT_TMP);
    Cursor quotation = db().openCursor(
        u"SELECT VEVOVAROS, VEVOCIM, PARTNERTEL FROM AJANLF_TMP WHERE ID=?"_s, {InvoiceId});
    ASSERT_TRUE(quotation.next());
    EXPECT_EQ(quotation.toString(0), u"Budapest, XI. ker."_s);
    EXPECT_EQ(quotation.toString(1), u"Fő utca 1."_s);
    EXPECT_EQ(quotation.toString(2), u"+36 1"_s);

    m_pages.page = pgSzallitolevel;
    db().execute(u"INSERT INTO SZLEVF_TMP (ID, VALUTAID, ALAPVALUTAID) VALUES (?, 1, 1)"_s,
                 {InvoiceId});
    form().SzlevfT_TMP.open();
    form().VevoBeir(form().SzlevfT_TMP);
    EXPECT_EQ(db().scalar(u"SELECT VEVONEV FROM SZLEVF_TMP WHERE ID=?"_s, {InvoiceId}).toString(),
              u"O'Brien Kft."_s);
}

TEST_F(LineItems, ADeletedCustomerOrProductIsNotWritten)
{
    const int buyer = customer(u"Régi Vevő"_s, 0);
    m_webshop->customers.open();
    ASSERT_TRUE(m_webshop->customers.locate(u"ID"_s, buyer));
    db().execute(u"DELETE FROM CUSTOMER WHERE ID=?"_s, {buyer});
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, VALUTAID, ALAPVALUTAID, VEVONEV) "
                 "VALUES (?, 1, 1, 'Eredeti')"_s,
                 {InvoiceId + 1});
    form().SzlakifT_TMP.open();
    ASSERT_TRUE(form().SzlakifT_TMP.locate(u"ID"_s, InvoiceId + 1));
    form().VevoBeir(form().SzlakifT_TMP);
    EXPECT_EQ(form().SzlakifT_TMP.state(), DataSetState::Browse);
    EXPECT_EQ(form().SzlakifT_TMP.fieldByName(u"VEVONEV"_s).asString(), u"Eredeti"_s);
    form().SzlakifT_TMP.close();

    const int item = product(u"Kifutott"_s, 100);
    DataSet &line = draftLine(pgInvoice);
    line.cancel();
    pick(item);
    db().execute(u"DELETE FROM PRODUCT WHERE ID=?"_s, {item});
    form().CikkBeir();
    EXPECT_EQ(line.state(), DataSetState::Browse);
    EXPECT_TRUE(line.fieldByName(u"CIKKAZO"_s).isNull());
}

TEST_F(LineItems, TypedNamesReplaceCustomerAndProduct)
{
    const int buyer = customer(u"Vevő"_s, 0);
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, VALUTAID, ALAPVALUTAID, VEVOAZO, VEVOCIM, "
                 "CUSTOMER_HOUSENR) VALUES (?, 1, 1, ?, 'Fő', '2')"_s,
                 {InvoiceId, buyer});
    form().SzlakifT_TMP.open();
    form().VevoTorol(1, u"Kis 'Pista'"_s);
    DataSet &header = form().SzlakifT_TMP;
    EXPECT_EQ(header.state(), DataSetState::Edit);
    EXPECT_EQ(header.fieldByName(u"VEVONEV"_s).asString(), u"Kis 'Pista'"_s);
    EXPECT_TRUE(header.fieldByName(u"VEVOAZO"_s).isNull());
    EXPECT_TRUE(header.fieldByName(u"CUSTOMER_HOUSENR"_s).isNull());
    EXPECT_EQ(m_pages.calls, QStringList{u"cleared 0"_s});
    header.post();

    db().execute(
        u"INSERT INTO AJANLF_TMP (ID, VALUTAID, ALAPVALUTAID, VEVOAZO) VALUES (?, 1, 1, ?)"_s,
        {InvoiceId, buyer});
    form().AjanlfT_TMP.open();
    form().VevoTorol(2, u"Nagy Béla"_s);
    EXPECT_EQ(form().AjanlfT_TMP.state(), DataSetState::Browse);
    EXPECT_TRUE(db().scalar(u"SELECT VEVOAZO FROM AJANLF_TMP WHERE ID=?"_s, {InvoiceId}).isNull());

    const int item = product(u"Csavar"_s, 100);
    DataSet &line = draftLine(pgSzallitolevel);
    pick(item);
    form().CikkBeir();
    form().CikkTorol(3, u"Egyedi alkatrész"_s);
    EXPECT_EQ(line.fieldByName(u"CIKKNEV"_s).asString(), u"Egyedi alkatrész"_s);
    EXPECT_TRUE(line.fieldByName(u"CIKKAZO"_s).isNull());
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), 0);
    EXPECT_DOUBLE_EQ(num(line, u"Egysegar_Origin"_s), 0);
    form().CikkTorol(4, u"nincs ilyen"_s); // no goods-receipt draft: nothing, no error
}

// Only the lines of the draft being closed count, not those of the user's other drafts nor
// other users' drafts in the same table.
TEST_F(LineItems, ZeroPriceAndQuantityChecksLookAtThisDraftOnly)
{
    db().execute(
        u"INSERT INTO SZLAKIF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) VALUES (1, 0, 1, 1)"_s);
    db().execute(
        u"INSERT INTO SZLAKIF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) VALUES (2, 7, 1, 1)"_s);
    for (const auto &[id, header, name, quantity, price] :
         {std::tuple{11, 1, u"Ingyen 'A'"_s, 1.0, 0.0}, std::tuple{12, 1, u"Rendes"_s, 1.0, 5.0},
          std::tuple{13, 1, u"Üres"_s, 0.0, 5.0}, std::tuple{21, 2, u"Másé"_s, 0.0, 0.0}})
        db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKNEV, MENNYISEG, EGYSEGAR) "
                     "VALUES (?, ?, ?, ?, ?)"_s,
                     {id, header, name, quantity, price});

    EXPECT_TRUE(form().draftLines().CheckProductPriceIsZero(u"SZLAKIT_TMP"_s, 1));
    EXPECT_TRUE(form().draftLines().CheckProductQuantityIsZero(u"SZLAKIT_TMP"_s, 1));
    EXPECT_EQ(messages(), (QStringList{u"Nulla ár\nIngyen 'A'"_s, u"Nulla mennyiség\nÜres"_s}));
    m_dialogs.shown.clear();
    db().execute(u"DELETE FROM SZLAKIT_TMP WHERE ID IN (11, 13)"_s);
    EXPECT_FALSE(form().draftLines().CheckProductPriceIsZero(u"SZLAKIT_TMP"_s, 1));
    EXPECT_FALSE(form().draftLines().CheckProductQuantityIsZero(u"SZLAKIT_TMP"_s, 1));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_THROW(form().draftLines().CheckProductPriceIsZero(u"SZLAKIT_TMP; DELETE FROM PRODUCT"_s, 1),
                 std::invalid_argument);
}

TEST_F(LineItems, ClearNoteAndDiscountOfStoredDocuments)
{
    for (const QString &table : {u"SZLEVT"_s, u"AJANLT"_s})
        for (const int header : {1, 2})
            db().execute(u"INSERT INTO %1 (ID, SZAMLAAZO, KEDVEZMENY, MEGJEGYZES) "
                         "VALUES (?, ?, 10, 'x')"_s.arg(table),
                         {header * 10, header});
    form().draftLines().ClearNoteAndDiscount(ctDelivery, 1);
    form().draftLines().ClearNoteAndDiscount(ctQuotation, 2);
    form().draftLines().ClearNoteAndDiscount(ctInvoice, 1);
    auto row = [this](const QString &table, int id) {
        Cursor c =
            db().openCursor(u"SELECT KEDVEZMENY, MEGJEGYZES FROM %1 WHERE ID=?"_s.arg(table), {id});
        c.next();
        return std::pair{c.toDouble(0), c.toString(1)};
    };
    EXPECT_EQ(row(u"SZLEVT"_s, 10), (std::pair{0.0, QString()}));
    EXPECT_EQ(row(u"SZLEVT"_s, 20), (std::pair{10.0, u"x"_s}));
    EXPECT_EQ(row(u"AJANLT"_s, 10), (std::pair{10.0, u"x"_s}));
    EXPECT_EQ(row(u"AJANLT"_s, 20), (std::pair{0.0, QString()}));
}

TEST_F(LineItems, MultipleProductBalloonOnQuotations)
{
    config().SetMultipleProductAlert(true);
    const int item = product(u"Csavar"_s, 100);
    DataSet &line = draftLine(pgAjanlat);
    db().execute(u"INSERT INTO AJANLT_TMP (ID, SZAMLAAZO, CIKKAZO) VALUES (102, ?, ?)"_s,
                 {InvoiceId, item});
    pick(item);
    form().CikkBeir();
    EXPECT_EQ(line.fieldByName(u"CIKKAZO"_s).asInteger(), item);
    EXPECT_EQ(m_pages.calls.filter(u"balloon"_s), QStringList{u"balloon Figyelem! Már szerepel"_s});
}

TEST_F(LineItems, RefreshProductDataRewritesProductLinesQuietly)
{
    const int item = product(u"Csavar"_s, 100);
    DataSet &line = draftLine(pgInvoice);
    pick(item);
    form().CikkBeir();
    line.post();
    db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKNEV, MENNYISEG, ME, AFA, EGYSEGAR, "
                 "CIKKAZO) VALUES (102, ?, 'Szabad', 1, 'db', 27, 3, 0)"_s,
                 {InvoiceId});
    db().execute(u"UPDATE PRODUCT SET LISTPRICE=150, SZJ='9999' WHERE ID=?"_s, {item});
    db().execute(u"UPDATE PRODUCTDESCRIPTION SET NAME='Csavar M8' WHERE PRODUCTID=?"_s, {item});
    m_webshop->products.refresh();
    m_webshop->descriptions.refresh();
    line.refresh();
    m_dialogs.progressCaptions.clear();
    form().draftLines().RefreshProductDataInTable(line, true, true);
    EXPECT_EQ(line.Tag, 0);
    EXPECT_EQ(m_dialogs.progressCaptions, QStringList{u"Adatok frissítése"_s});
    Cursor rows =
        db().openCursor(u"SELECT ID, CIKKNEV, SZJ, EGYSEGAR FROM SZLAKIT_TMP ORDER BY ID"_s);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.toString(1), u"Csavar M8"_s);
    EXPECT_EQ(rows.toString(2), u"9999"_s);
    EXPECT_DOUBLE_EQ(rows.toDouble(3), 150);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.toString(1), u"Szabad"_s);
    EXPECT_DOUBLE_EQ(rows.toDouble(3), 3);
}

TEST_F(LineItems, LinkedProductGetsALineOfItsOwn)
{
    const int extra = product(u"Tartó"_s, 20);
    const int item = product(u"Polc"_s, 100);
    db().execute(u"UPDATE PRODUCT SET LINKEDPRODUCTID=? WHERE ID=?"_s, {extra, item});
    DataSet &line = draftLine(pgSzallitolevel);
    pick(item);
    form().CikkBeir();
    line.post();
    form().KapcsoltCikkBeir();
    EXPECT_EQ(line.state(), DataSetState::Insert);
    EXPECT_EQ(line.fieldByName(u"CIKKAZO"_s).asInteger(), extra);
    EXPECT_EQ(line.fieldByName(u"CIKKNEV"_s).asString(), u"Tartó"_s);
    EXPECT_DOUBLE_EQ(num(line, u"EGYSEGAR"_s), 20);
    line.cancel();

    // No link, or a link to a product that is gone: no line.
    db().execute(u"UPDATE PRODUCT SET LINKEDPRODUCTID=-5 WHERE ID=?"_s, {item});
    pick(item);
    form().KapcsoltCikkBeir();
    EXPECT_EQ(line.state(), DataSetState::Browse);
    EXPECT_EQ(line.recordCount(), 1);
}

TEST_F(LineItems, GoodsReceiptLineTakesTheLastPurchasePrice)
{
    const int item = product(u"Csavar"_s, 100);
    db().execute(u"UPDATE PRODUCT SET LASTINITIALCOST=61.5 WHERE ID=?"_s, {item});
    db().execute(u"INSERT INTO BEBIZF_TMP (ID, VALUTAID, ALAPVALUTAID) VALUES (?, 1, 1)"_s,
                 {InvoiceId});
    db().execute(u"INSERT INTO BEBIZT_TMP (ID, SZAMLAAZO, MENNYISEG) VALUES (?, ?, 1)"_s,
                 {LineId, InvoiceId});
    FakeIncomingCertDraft draft(form().DataBase);
    draft.header.open();
    draft.lines.open();
    form().setIncomingCertDraft(&draft);
    m_pages.page = pgBejovoBizonylat;
    pick(item);
    form().CikkBeir();
    EXPECT_EQ(draft.lines.fieldByName(u"CIKKNEV"_s).asString(), u"Csavar"_s);
    EXPECT_DOUBLE_EQ(num(draft.lines, u"EGYSEGAR"_s), 61.5);
    EXPECT_DOUBLE_EQ(num(draft.lines, u"AFA"_s), 27);
    draft.lines.cancel();

    config().SetBebizAr(false);
    m_pages.exportBox = true;
    form().CikkBeir();
    EXPECT_DOUBLE_EQ(num(draft.lines, u"EGYSEGAR"_s), 0);
    EXPECT_DOUBLE_EQ(num(draft.lines, u"AFA"_s), 0);
    draft.lines.cancel();
    form().setIncomingCertDraft(nullptr);
}

TEST_F(LineItems, ASettlingLineKeepsItsDepositsVatKeyAndFeeRowsFollowTheRate)
{
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, AFAAZO, AFA) VALUES (501, 500, 9005, 5)"_s);
    DataSet &line = draftLine(pgInvoice);
    line.fieldByName(u"CIKKNEV"_s).setAsString(u"Előleg beszámítása"_s);
    line.fieldByName(u"EGYSEGAR"_s).setAsFloat(-100);
    line.fieldByName(u"DEPOSITID"_s).setAsInteger(500);
    line.fieldByName(u"AFAAZO"_s).setAsInteger(Vat27);
    EXPECT_EQ(line.fieldByName(u"AFAAZO"_s).asInteger(), 9005);
    EXPECT_DOUBLE_EQ(num(line, u"AFA"_s), 5);
    line.post();
    line.first();
    EXPECT_TRUE(line.fieldByName(u"AfaNev"_s).isReadOnly());

    db().execute(u"INSERT INTO SZLAKIT_TMP_ENVFEE (SZLAKITID, ENVFEEID, QUANTITY, CHARGES, TAX, "
                 "TAXID) VALUES (?, 7001, 1, 10, 5, 9005)"_s,
                 {LineId});
    line.edit();
    line.fieldByName(u"DEPOSITID"_s).setAsInteger(0);
    line.fieldByName(u"ENVFEEADDED"_s).setAsInteger(1);
    line.fieldByName(u"AFAAZO"_s).setAsInteger(Vat27);
    Cursor fee =
        db().openCursor(u"SELECT TAX, TAXID FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?"_s, {LineId});
    ASSERT_TRUE(fee.next());
    EXPECT_DOUBLE_EQ(fee.toDouble(0), 27);
    EXPECT_EQ(fee.toInt(1), Vat27);
}

} // namespace
