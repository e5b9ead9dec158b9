#pragma once

#include "data/users/users.h"
#include "masterdata/customers/customereditor.h"
#include "tests/data/users/userstesting.h"
#include "tests/webshop/webshoptesting.h"

#include <memory>

// The webshop data module on a new installation's database with a logged-in user at this
// workstation, so that the customer editor can take its lock.
class CustomerTest : public WebshopTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    Connection &db() { return data().DataBase; }
    // A stored customer; returns its id.
    int addCustomer(const QString &name, const QString &zip = QStringLiteral("1111"),
                    const QString &city = QStringLiteral("Budapest"),
                    const QString &address = QStringLiteral("Fő"));
    int addGroup(const QString &name, bool isDefault);
    int count(const QString &sql, const QVariantList &params = {});
    CustomerEditor &editor() { return *m_editor; }
    // The lock rows of CUSTOMER.
    int customerLocks();

    TLoginedUserData m_user;
    TestClock m_clock;
    std::unique_ptr<Users> m_users;
    std::unique_ptr<CustomerEditor> m_editor;
};
