#pragma once

#include "masterdata/codetables/codetableservices.h"

#include "data/users/users.h"
#include "tests/data/datamodule/datamoduletesting.h"
#include "tests/data/users/userstesting.h"

#include <memory>

// A started data module on a new installation's database with the built-in administrator
// logged in, and the code tables' services over it. The backup archive is counted, and made or
// not as archiveSucceeds says; the webshop is off until a test switches it on.
class CodeTableTest : public DataModuleTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    TDataForm &data() { return *m_data; }
    Connection &database();
    CodeTableServices &services() { return *m_services; }

    // A product of the rate with the list and special price, and a normal invoice using a rate.
    int insertProduct(int taxId, double tax, double listPrice, double specialPrice,
                      int currencyId = 0);
    void insertInvoiceLine(int taxId, int currencyId = 0);
    int insertTax(const QString &name, double value, int isDefault = 0, int inWebshop = 0);
    int insertCurrency(const QString &code, const QString &title, double factor,
                       int isDefault = 0, int inWebshop = 0, int status = 0);
    int insertUnit(const QString &unit, int navQuId = 1, int isDefault = 0);
    int insertPaymode(const QString &name, int navMethodId = 1, int isDefault = 0);
    double scalarDouble(const QString &sql);
    int scalarInt(const QString &sql);

    bool webshopOn = false;
    bool archiveSucceeds = true;
    int archives = 0;
    int productReloads = 0;
    TLoginedUserData loginedUser;
    TestClock clock;

private:
    TDataForm *m_data = nullptr;
    std::unique_ptr<Users> m_users;
    std::unique_ptr<CodeTableServices> m_services;
};
