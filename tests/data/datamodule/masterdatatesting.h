#pragma once

#include "data/datamodule/documentpagestate.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/documentsums.h"
#include "data/datamodule/masterdataneighbours.h"
#include "foundation/dataset/dataset.h"
#include "tests/data/datamodule/datamoduletesting.h"

#include <QStringList>

#include <QHash>
#include <QList>

#include <memory>
#include <utility>

// The windows above the data module as the master-data services see them: plain answers, and a
// record of what the pages were asked to do. Its rounding is the main window's: invoices,
// quotations and the base method have their own, other kinds none; the rounding methods handed
// to it are kept in handedRoundings.
class FakeNeighbours : public MasterDataNeighbours, public DocumentRounding
{
public:
    bool webShopEnabled = false;
    int loginedUserId = 0;
    QStringList hufCurrencyCodes{QStringLiteral("HUF")};
    Connection *db = nullptr;
    QStringList pageCalls;
    QList<std::pair<TMainCertificateType, TRoundingMethodData>> handedRoundings;
    QStringList incomingCertPaymodes;
    DataSet *incomingCertDraftHeader = nullptr;
    NumberFormat numberFormat; // comma decimals, as on a Hungarian workstation

    QString ConcateAddress(const QString &StreetName, const QString &StreetType,
                           const QString &HouseNumber, const QString &LotNumber,
                           const QString &District, const QString &Building,
                           const QString &Stairway, const QString &Floor, const QString &Door,
                           bool HungarianStyle) const override;
    QString ConcateCity(const QString &City, const QString &District) const override;
    TExplodedCity ExplodeCity(const QString &City) const override;
    bool WebShopEnabled() const override { return webShopEnabled; }
    QString GetAsSecondLanguage(const QString &Key) const override;
    bool IsHUFCurrency(int CurrencyID) const override;
    int LoginedUserId() const override { return loginedUserId; }
    TRoundDataStorage RoundData(TMainCertificateType kind) const override;
    TRoundDataStorage BaseRoundData() const override;
    virtual TRoundDataStorage InvoiceRoundData() const;
    virtual TRoundDataStorage QuotationRoundData() const; // one decimal
    // The roundings handed over are recorded; with appliesRoundings they also become the
    // kind's rounding, as the main window's do.
    bool appliesRoundings = false;
    QHash<int, TRoundDataStorage> appliedRoundings;
    void SetRounding(TMainCertificateType kind, const TRoundingMethodData &method) override
    {
        handedRoundings.append({kind, method});
        if (appliesRoundings && kind != ctReceipt)
            appliedRoundings.insert(int(kind), roundDataOf(method));
    }
    TRoundDataStorage RoundDataWith(TMainCertificateType kind,
                                    const TRoundingMethodData &method) const override
    {
        return appliesRoundings ? DocumentRounding::RoundDataWith(kind, method) : RoundData(kind);
    }
    NumberFormat ProgramNumberFormat() const override { return numberFormat; }
    QString ShortDateText(const QDate &Date) const override;
    void InvoiceRefreshPaymodeList() override { pageCalls.append(QStringLiteral("invoice")); }
    void QuotationRefreshPaymodeList() override { pageCalls.append(QStringLiteral("quotation")); }
    void IncomingCertSetPaymodes(const QStringList &Items) override;
    DataSet *IncomingCertDraftHeader() override { return incomingCertDraftHeader; }
};

// The pages as an idle invoice page with every box unticked shows them to the line rules; a
// test's fake overrides what it asks about.
class IdlePages : public DocumentPageState
{
public:
    TPageType ActualPage() const override { return pgInvoice; }
    bool StornoSemafor() const override { return false; }
    bool SzamlaToSzamlaSemafor() const override { return false; }
    bool QuotationToCertSemafor() const override { return false; }
    bool DeliveryToCertSemafor() const override { return false; }
    QString NewDocumentCurrencyTitle(TPageType) const override { return {}; }
    bool ExportTicked(TPageType) const override { return false; }
    bool ReverseChargeTicked(TPageType) const override { return false; }
    int ExportVatKeyID() const override { return 0; }
    bool EnvFeeTicked() const override { return false; }
    bool EnvFeeEnabled() const override { return false; }
    bool DRSEnabled() const override { return false; }
    int GetNegativOrMinKeszlet(int, double) override { return 0; }
    void ShowBalloon(const QString &, const QString &, TInformationType) override {}
    void OsszegSzamolas(TPageType, int) override {}
    void InvoiceLineScrolled() override {}
    void SelectLineGridColumn(TPageType, bool, const QString &) override {}
    void AddInvoiceNoteLine(const QString &) override {}
    void CustomerChosen(TPageType, int, const CustomerChoice &) override {}
    void InvoiceCustomerCleared(int) override {}
};

// The webshop data module's customer, product and category datasets over their tables, until
// that module exists.
class FakeWebshop : public WebshopDataModule
{
public:
    // productViewName: the workstation's product view, which productView reads (none: empty).
    explicit FakeWebshop(Connection &db, const QString &productViewName = QString());

    DataSet &CustomerT() override { return customers; }
    DataSet &ProductT() override { return products; }
    DataSet &ProductCategoryT() override { return categories; }
    DataSet &ProductDescriptionT() override { return descriptions; }
    DataSet &ProductViewT() override { return productView; }
    DataSet &FilteredProductQ() override { return filteredProducts; }

    DataSet customers;
    DataSet products;
    DataSet categories;
    DataSet descriptions;     // the current product's rows of PRODUCTDESCRIPTION
    DataSet productView;      // SELECT * FROM the product view
    DataSet filteredProducts; // over PRODUCT
};

// The webshop module counting how often its product pick list was reopened.
class CountingWebshop : public FakeWebshop
{
public:
    using FakeWebshop::FakeWebshop;
    int productListReopened = 0;
    void ReopenProductListQ() override { ++productListReopened; }
};

// A started data module on the database of a new installation, with the fakes above and the
// texts the master-data rules show.
class MasterDataTest : public DataModuleTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    TDataForm &form() { return *m_form; }
    // A new id from the shared generator.
    int newId() { return form().GetNewID(); }
    int insertProduct(const QString &name, int taxId = 0);

    FakeNeighbours m_neighbours;
    std::unique_ptr<FakeWebshop> m_webshop;

private:
    TDataForm *m_form = nullptr;
};

// The webshop data module's fee rows of one product, over PRODUCT_ENVFEE (opened by the test).
class FakeProductEnvFeeRows : public ProductEnvFeeRows
{
public:
    FakeProductEnvFeeRows(Connection &db, int productId);
    DataSet &ProductEnvFeeT() override { return rows; }
    DataSet rows;
};

// The stock data module's goods-receipt draft over its tables.
class FakeIncomingCertDraft : public IncomingCertDraft
{
public:
    explicit FakeIncomingCertDraft(Connection &db);
    DataSet &incomingCertDraftHeader() override { return header; }
    DataSet &incomingCertDraftLines() override { return lines; }

    DataSet header;
    DataSet lines;
};
