/*
 * Gives line tests a form whose surroundings they control through plain fields and database rows.
 * SetUp links the fake pages, prices and rounding to the form; a test then creates products and
 * customers, positions the webshop on a product with pick and gets an editable line from
 * draftLine. The form reads its page state from FakePages, which also records notifications as
 * strings for the test to compare. Prices are read from the same database the helpers write to, so
 * a row must be inserted before it is picked or priced.
 */
#pragma once

// The line rules of the data module over a master-data database: the pages, the webshop and
// the rounding as the rules see them, and the fixture that opens an invoice draft with a line.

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
    // Two separate switches: this one answers EnvFeeEnabled, while envFeeBox answers EnvFeeTicked,
    // so a test can have one on and the other off.
    bool envFeeEnabled = false;
    bool envFeeBox = false;
    bool drsEnabled = false;
    // Returned by GetNegativOrMinKeszlet whatever the product and quantity, so a test sets the
    // outcome directly and needs no stock rows.
    int stockState = 0;
    // One entry per notification, in the order received. It is not cleared here, so entries made
    // while a draft is being set up stay in front of those a test provokes.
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
    // The suffix appears only for the deposit grid: field ME gives "column ME", or "column ME
    // deposit".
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
    // The connection goes to the base class and is also kept here for the price queries; it is
    // held by reference, so it must outlive this object.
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
    // Goes through GetProductListPriceByID, so both list price calls read the same LISTPRICE and
    // cannot disagree.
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
        // Starts from the base data and replaces just the unit price format and the sensitivity,
        // so the other roundings stay as FakeNeighbours gives them.
        TRoundDataStorage data = FakeNeighbours::InvoiceRoundData();
        data.UnitPriceData = {u"#,##0.00"_s, 2};
        data.Sensitivity = 0.001;
        return data;
    }
};

// Fixed ids shared by the three kinds of draft. They live in different tables, but a second draft
// of the same kind in one test would insert the same ids again.
constexpr int InvoiceId = 100;
constexpr int LineId = 101;
// The id of the TAX row, not the rate: the row 9027 carries the rate 27.
constexpr int Vat27 = 9027;

class LineItems : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // An assertion that fails in the base SetUp returns from that function only, so without
        // this check the code below would go on with a half-built fixture.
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
        // Built here because it needs the form's database, and linked at once so that the form
        // uses this object and not the one the base fixture may have held.
        m_webshop = std::make_unique<PricedWebshop>(form().DataBase);
        form().setWebshopDataModule(m_webshop.get());
        form().setDocumentPageState(&m_pages);
        form().fUnitPriceInBrutto = false;
        db().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE, ISACTIVE) VALUES (?, '27%', 27, 1)"_s,
                     {Vat27});
        db().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE, ISACTIVE) VALUES (9005, '5%', 5, 1)"_s);
        // The rows above were written by SQL, past the dataset, so it has to read the table again
        // to see them.
        form().TaxT.refresh();
    }
    void TearDown() override
    {
        // The links are cleared before the base teardown. SetUp does not set the fee rows, but a
        // test may have done so.
        form().setDocumentPageState(nullptr);
        form().setProductEnvFeeRows(nullptr);
        MasterDataTest::TearDown();
    }

    int product(const QString &name, double listPrice, double discount = 0, int type = 0)
    {
        const int id = insertProduct(name, Vat27);
        // The remaining columns get fixed values, so a test can tell which of them reached the
        // line. TAX holds the rate 27 beside the key 9027 given to insertProduct.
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
        // A failed assertion leaves only this function; the calling test goes on unless it checks
        // for the failure itself.
        ASSERT_TRUE(products.locate(u"ID"_s, productId));
        if (!m_webshop->descriptions.isActive())
            m_webshop->descriptions.open();
        else
            m_webshop->descriptions.refresh();
    }
    // A draft of the kind with one empty line, the line open in edit.
    DataSet &draftLine(TPageType page, int customerId = 0, int userId = 0)
    {
        // Set before the datasets open, so rules that ask for the current page during opening or
        // editing already get this draft's.
        m_pages.page = page;
        // The names are bound by position and must follow the order of the tuple that tables
        // returns.
        const auto [header, lines, headerTable, lineTable] = tables(page);
        db().execute(u"INSERT INTO %1 (ID, USERID, VALUTAID, ALAPVALUTAID, VEVOAZO) "
                     "VALUES (?, ?, 1, 1, ?)"_s.arg(headerTable),
                     {InvoiceId, userId, customerId});
        db().execute(u"INSERT INTO %1 (ID, SZAMLAAZO, MENNYISEG, ME) VALUES (?, ?, 2, 'db')"_s.arg(
                         lineTable),
                     {LineId, InvoiceId});
        header->open();
        // EXPECT is used because ASSERT needs a function returning void; a row that is not found
        // is reported, yet the function still runs on.
        EXPECT_TRUE(header->locate(u"ID"_s, InvoiceId));
        lines->open();
        EXPECT_TRUE(lines->locate(u"ID"_s, LineId));
        // The line is left unposted: field changes stay in the dataset until the test posts or
        // cancels.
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
        // Every page other than the quotation and the delivery note falls back to the invoice
        // drafts.
        default:
            return {&form().SzlakifT_TMP, &form().SzlakitT_TMP, u"SZLAKIF_TMP"_s, u"SZLAKIT_TMP"_s};
        }
    }
    static double num(const DataSet &line, const QString &name)
    {
        return line.fieldByName(name).asFloat();
    }
    // Builds a new list in the order the dialogs were shown; a later dialog does not appear in a
    // list fetched earlier.
    QStringList messages() const
    {
        QStringList texts;
        for (const auto &shown : m_dialogs.shown)
            texts.append(shown.text);
        return texts;
    }
    TConfig &config() { return *m_shell.config(); }

    // The form is given the addresses of these two members, so tests can change their fields at
    // any time and the form sees it on its next call.
    FakePages m_pages;
    PriceRoundingNeighbours m_roundingNeighbours;
};

} // namespace
