/*
 * Reads the buyer's data of one order once, at construction, and uses that copy to find, create or
 * update a local customer. Check orderFound() first: for a missing order the texts are empty, and
 * the other methods do not test for it. Later changes to the order row are not seen by an existing
 * object.
 */
#include "webshop/refresh/wsordercustomer.h"

#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

OrderCustomer::OrderCustomer(Connection &db, int orderId)
    : m_db(db)
{
    Cursor row = db.openCursor(
        u"SELECT INVOICENAME, INVOICEZIP, INVOICECITY, INVOICEADDRESS, POSTNAME, POSTZIP, "
        "POSTCITY, POSTADDRESS, PHONE, EMAIL, CONTACT FROM ORDERS WHERE ID=?"_s,
        {orderId});
    if (!row.next())
        return;
    m_found = true;
    // The targets stand in the order of the SELECT's columns and are filled by position, so a
    // column added or moved there must be added or moved here as well.
    QString *const targets[] = {&m_invoiceName, &m_invoiceZip, &m_invoiceCity, &m_invoiceAddress,
                                &m_postName,    &m_postZip,    &m_postCity,    &m_postAddress,
                                &m_phone,       &m_email,      &m_contact};
    for (int i = 0; i < int(std::size(targets)); ++i)
        *targets[i] = row.value(i).toString();
}

QString OrderCustomer::buyerAddress() const
{
    return m_invoiceZip + u' ' + m_invoiceCity + u' ' + m_invoiceAddress;
}

// UPPER on both sides lets the database compare without case, so "Smith" finds "SMITH". The id as
// second sort key keeps equal names in a fixed order.
QList<int> OrderCustomer::sameNamed()
{
    QList<int> ids;
    Cursor rows = m_db.openCursor(u"SELECT ID FROM CUSTOMER WHERE ACTIVEITEM=1 AND "
                                  "UPPER(NAME)=UPPER(?) ORDER BY NAME, ID"_s,
                                  {m_invoiceName});
    while (rows.next())
        ids.append(rows.value(0).toInt());
    return ids;
}

// The caller supplies an id that is not in use yet. What the order does not carry gets a neutral
// value: empty account, tax and fax numbers and comment, and a discount of 0.
void OrderCustomer::insertFromOrder(int newId)
{
    m_db.execute(u"INSERT INTO CUSTOMER (ID, ACTIVEITEM, NAME, ZIP, CITY, ADDRESS, POSTNAME, "
                 "POSTZIP, POSTCITY, POSTADDRESS, ACCOUNTPREFIX, ACCOUNTNR, TAXNR, EUTAXNR, PHONE, "
                 "FAX, EMAIL, CONTACT, DISCOUNT, COMMENT) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, "
                 "'', '', '', '', ?, '', ?, ?, 0, '')"_s,
                 {newId, m_invoiceName, m_invoiceZip, m_invoiceCity, m_invoiceAddress, m_postName,
                  m_postZip, m_postCity, m_postAddress, m_phone, m_email, m_contact});
}

// Phone, e-mail and contact are left as the customer has them, unlike in insertFromOrder.
void OrderCustomer::updateFromOrder(int customerId)
{
    // The column names are this list's own; only the values come from the order.
    const std::pair<const char16_t *, const QString *> columns[] = {
        {u"NAME", &m_invoiceName},    {u"ZIP", &m_invoiceZip},   {u"CITY", &m_invoiceCity},
        {u"ADDRESS", &m_invoiceAddress}, {u"POSTNAME", &m_postName}, {u"POSTZIP", &m_postZip},
        {u"POSTCITY", &m_postCity},   {u"POSTADDRESS", &m_postAddress}};
    // Up to eight separate updates run, one for each filled value; the transaction keeps a failure
    // midway from leaving half of the new address beside half of the old.
    TransactionScope transaction(m_db);
    for (const auto &[column, value] : columns) {
        // An order without postal data thus leaves the customer's four postal columns alone
        // instead of blanking them.
        if (value->isEmpty())
            continue;
        m_db.execute(u"UPDATE CUSTOMER SET "_s + QString::fromUtf16(column) + u"=? WHERE ID=?"_s,
                     {*value, customerId});
    }
    transaction.commit();
}
