/*
 * Gives each code table test a started data module, a logged-in user and the services the pages
 * are built on, and puts rows of known content into the tables. The insert helpers write by SQL;
 * those for taxes, currencies, units and payment modes then refresh the matching shared dataset,
 * so pages see the row at once. Products and invoice lines are written without a refresh.
 */
#include "codetabletesting.h"

#include "foundation/db/connection.h"
#include "foundation/translation/defaulttexts.h"
#include "foundation/ui/uienvironment.h"

using namespace Qt::StringLiterals;

// The order matters: the users need the data module's connection, and the services are built from
// both.
void CodeTableTest::SetUp()
{
    DataModuleTest::SetUp();
    UStringConst::SetStringDefaults(m_provider);
    UStringConst2::SetStringDefaults(m_provider);
    // The windows take their texts from the same language.
    uiEnvironment().language = &m_language;
    uiEnvironment().mainProvider = &m_provider;
    m_data = &startedDataForm();
    loginedUser.UserId = 0;
    loginedUser.UserName = u"Admin"_s;
    m_users = std::make_unique<Users>(m_data->DataBase, m_shell, m_dialogs, m_provider,
                                      loginedUser, clock);
    m_users->LoginUser(0);
    m_services.reset(new CodeTableServices{*m_data, m_dialogs, m_shell, *m_users});
    // The flag is read at each call, so a test can set webshopOn after SetUp and still reach pages
    // that ask later.
    m_services->webshopEnabled = [this] { return webshopOn; };
    // Makes no archive: it counts the calls and answers with what the test has set.
    m_services->archiveDatabase = [this] {
        ++archives;
        return archiveSucceeds;
    };
    m_services->productsChanged = [this] { ++productReloads; };
}

// Releases in reverse order, the services before the users they were built from. The environment
// outlives the test, so its pointers to this fixture's members are cleared rather than left
// dangling.
void CodeTableTest::TearDown()
{
    m_services.reset();
    m_users.reset();
    uiEnvironment().language = nullptr;
    uiEnvironment().mainProvider = nullptr;
    DataModuleTest::TearDown();
}

Connection &CodeTableTest::database()
{
    return m_data->DataBase;
}

// The tax id and the rate are written as given, without a lookup, so the caller keeps them in
// step. A currency id of 0 or less is stored as NULL.
int CodeTableTest::insertProduct(int taxId, double tax, double listPrice, double specialPrice,
                                 int currencyId)
{
    const int id = m_data->GetNewID();
    database().execute(u"INSERT INTO PRODUCT (ID, TAXID, TAX, LISTPRICE, SPECIALPRICE, "
                       "LASTINITIALCOST, CURRENCYID, STATUS) VALUES (?, ?, ?, ?, ?, 50, ?, 0)"_s,
                       {id, taxId, tax, listPrice, specialPrice,
                        currencyId > 0 ? QVariant(currencyId) : QVariant()});
    return id;
}

// Writes the invoice header first, then a line that refers to it. Without a positive currencyId
// the invoice is in the default currency, which is stored as its base currency in either case.
void CodeTableTest::insertInvoiceLine(int taxId, int currencyId)
{
    const int invoiceId = m_data->GetNewID();
    const int defaultCurrency = scalarInt(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s);
    database().execute(
        u"INSERT INTO SZLAKIF (ID, SZAMLATIP, VALUTAID, ALAPVALUTAID) VALUES (?, 0, ?, ?)"_s,
        {invoiceId, currencyId > 0 ? currencyId : defaultCurrency, defaultCurrency});
    database().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, AFAAZO) VALUES (?, ?, ?)"_s,
                       {m_data->GetNewID(), invoiceId, taxId});
}

// The rate is always active, and it gets a non-zero WEBID only when it is in the webshop.
int CodeTableTest::insertTax(const QString &name, double value, int isDefault, int inWebshop)
{
    const int id = m_data->GetNewID();
    database().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE, ISDEFAULT, ISACTIVE, INWEBSHOP, "
                       "WEBID, STATUS) VALUES (?, ?, ?, ?, 1, ?, ?, 0)"_s,
                       {id, name, value, isDefault, inWebshop, inWebshop ? 7 : 0});
    m_data->TaxT.refresh();
    return id;
}

// The code also serves as the right-hand symbol.
int CodeTableTest::insertCurrency(const QString &code, const QString &title, double factor,
                                  int isDefault, int inWebshop, int status)
{
    const int id = m_data->GetNewID();
    database().execute(u"INSERT INTO CURRENCY (ID, CODE, TITLE, RIGHTSYMBOL, CVALUE, ISDEFAULT, "
                       "INWEBSHOP, STATUS, WEBID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"_s,
                       {id, code, title, code, factor, isDefault, inWebshop, status});
    m_data->CurrencyT.refresh();
    return id;
}

// A navQuId of 0 or less is stored as NULL, the same state as a unit saved without a NAV unit.
int CodeTableTest::insertUnit(const QString &unit, int navQuId, int isDefault)
{
    const int id = m_data->GetNewID();
    database().execute(u"INSERT INTO ME (ID, ME, NAVQUID, ISDEFAULT) VALUES (?, ?, ?, ?)"_s,
                       {id, unit, navQuId > 0 ? QVariant(navQuId) : QVariant(), isDefault});
    m_data->MeT.refresh();
    return id;
}

int CodeTableTest::insertPaymode(const QString &name, int navMethodId, int isDefault)
{
    const int id = m_data->GetNewID();
    database().execute(
        u"INSERT INTO FIZMOD (ID, FIZMOD, FIZHAT, FIZETVE, ISDEFAULT, INSPECIE, "
        "NAVPAYMENTMETHODID) VALUES (?, ?, 8, 0, ?, 0, ?)"_s,
        {id, name, isDefault, navMethodId > 0 ? QVariant(navMethodId) : QVariant()});
    m_data->FizmodT.refresh();
    return id;
}

double CodeTableTest::scalarDouble(const QString &sql)
{
    return database().scalar(sql).toDouble();
}

int CodeTableTest::scalarInt(const QString &sql)
{
    return database().scalar(sql).toInt();
}
