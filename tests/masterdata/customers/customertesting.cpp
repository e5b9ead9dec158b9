/*
 * Builds the state the customer tests run on: the webshop fixture's database, the captions the
 * customer code asks for, a user known both in memory and in USERLIST, and the Users and
 * CustomerEditor objects on top. SetUp works from the base fixture upwards and TearDown goes back
 * in the opposite order. The helpers write rows with plain SQL and then refresh the data set
 * concerned, while the counts are read straight from the database.
 */
#include "customertesting.h"

using namespace Qt::StringLiterals;

void CustomerTest::SetUp()
{
    WebshopTest::SetUp();
    // A fatal failure in the base only leaves the base's own function, so it is checked here
    // before m_ws is dereferenced below.
    if (HasFatalFailure() || !m_ws)
        return;
    // The data module's language goes on answering the webshop's captions: its tables take
    // their labels when they are first used.
    m_language.setItems(m_language.Items() + QStringList{
        u"Warn_CantDeleteItem=Nem törölhető!"_s,
        u"DeleteConfirm=Biztosan törli?"_s,
        u"ItemExistsInSzamla=Számlán szerepel."_s,
        u"WarningCaption=Figyelem"_s,
        u"MissingDataInformation=Hiányzó adat!"_s,
        u"MinimumLengthOfTextCaption=Minimum hossz: %s karakter"_s,
        u"CanSaveConfirm=Menti?"_s,
        u"CustomerNameAndAddressExistsWarning=Már létezik!"_s,
        u"NameCaption=Név"_s,
    });
    m_user.UserId = 7;
    m_user.UserName = u"zoltan"_s;
    // The row repeats the id and name set in m_user, and LOGINTO ties that user to this computer.
    db().execute(u"INSERT INTO USERLIST (ID, USERNAME, FULLNAME, USERPASSWORD, ACCESS, SUPERVISOR, "
                 "LOGINTO) VALUES (7, 'zoltan', 'Kiss Zoltán', '', '', 0, ?)"_s,
                 {m_shell.computerName()});
    m_users = std::make_unique<Users>(db(), m_shell, m_dialogs, m_provider, m_user, m_clock);
    m_editor = std::make_unique<CustomerEditor>(*m_ws, data(), *m_users, m_dialogs, &m_provider,
                                                m_shell);
}

void CustomerTest::TearDown()
{
    // The editor was given *m_users, so it goes first; both were given objects of the base fixture
    // and go before its TearDown.
    m_editor.reset();
    m_users.reset();
    WebshopTest::TearDown();
}

int CustomerTest::addCustomer(const QString &name, const QString &zip, const QString &city,
                              const QString &address)
{
    const int id = data().GetNewID();
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, ADDRESSTYPE, HOUSENR, "
                 "ACTIVEITEM, SEPADDR) VALUES (?, ?, ?, ?, ?, 'utca', '1', 1, 1)"_s,
                 {id, name, zip, city, address});
    // The row was inserted past the data set, which shows it only after being read again.
    ws().CustomerT().refresh();
    return id;
}

int CustomerTest::addGroup(const QString &name, bool isDefault)
{
    const int id = data().GetNewID();
    db().execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME, COLOR, ISDEFAULT) VALUES (?, ?, 255, ?)"_s,
                 {id, name, isDefault ? 1 : 0});
    ws().CustomerGroupT.refresh();
    return id;
}

int CustomerTest::count(const QString &sql, const QVariantList &params)
{
    return db().scalar(sql, params).toInt();
}

int CustomerTest::customerLocks()
{
    // Counts the locks of every user, so 0 means that nobody holds a customer.
    return count(u"SELECT COUNT(*) FROM LOCKTABLE WHERE TABLENAME='CUSTOMER'"_s);
}
