#pragma once

#include "tests/data/datamodule/datamoduletesting.h"
#include "tests/data/datamodule/masterdatatesting.h"
#include "webshop/wsdataform.h"

#include <memory>

// The windows above the webshop data module: a shown main window on the page the test chooses,
// with the product editor's and customer editor's flags, and a record of the pages' calls.
class FakeWebshopNeighbours : public WebshopNeighbours
{
public:
    bool active = true;
    TPageType page = pgInvoice;
    bool needCikkBeir = false;
    bool needVevoBeir = false;
    bool webShopEnabled = false;
    bool categoryFilterOn = false;
    int imagesShown = 0;

    bool MainFormActive() const override { return active; }
    TPageType ActualPage() const override { return page; }
    bool NeedCikkBeir() const override { return needCikkBeir; }
    bool NeedVevoBeir() const override { return needVevoBeir; }
    bool WebShopEnabled() const override { return webShopEnabled; }
    bool ProductCategoryFilterOn() const override { return categoryFilterOn; }
    void ShowCurrentProductImage() override { ++imagesShown; }
};

// A page that counts the list moves it is told of.
class CountingListPage : public WebshopListPage
{
public:
    int products = 0;
    int customers = 0;
    void ProductListScrolled() override { ++products; }
    void CustomerListScrolled() override { ++customers; }
};

// A started data module and webshop data module on a new installation's database.
class WebshopTest : public DataModuleTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    TDataForm &data() { return *m_data; }
    TWSDataForm &ws() { return *m_ws; }
    // A product with its default-language name; returns its id.
    int addProduct(const QString &name, double listPrice = 0, int currencyId = 0,
                   int status = 0, int wsProduct = 0);
    int addCategory(const QString &name, int status);
    int addCurrency(const QString &code, double factor);
    // A stored invoice of the customer with one line of the product.
    void addInvoice(int customerId, int productId);
    QVariant value(const QString &sql, const QVariantList &params = {});

    FakeWebshopNeighbours m_wsNeighbours;
    FakeNeighbours m_dataNeighbours;
    std::unique_ptr<TWSDataForm> m_ws;

private:
    TDataForm *m_data = nullptr;
};
