/*
 * Fills the test schema with a small set of sales data before each test and offers helpers to
 * insert invoices and lines and to collect ids. The currencies, customers, products and the
 * category go in first, then the invoices and goods receipts that refer to them. The forint id has
 * to be read before the first insertInvoice call, which stores it as the base currency of each
 * invoice.
 */
#include "salesfixture.h"

#include "foundation/dataset/dataset.h"

using namespace Qt::StringLiterals;

void SalesDatabaseTest::SetUp()
{
    SchemaDatabaseTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so without this check the
    // inserts would go on with an unfinished setup.
    if (HasFatalFailure())
        return;
    Connection &c = db();
    // The forint row is already there and its id is looked up by code, while the euro row is added
    // below under a fixed id.
    m_hufId = c.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    c.execute(u"INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, TITLE, CODE, CVALUE) "
              u"VALUES (?, '€', '', 'Euró', 'EUR', 400)"_s,
              {EurId});
    c.execute(u"INSERT INTO CUSTOMERGROUP (ID) VALUES (9200)"_s);
    c.execute(u"INSERT INTO CUSTOMER (ID, CUSTOMERGROUPID) VALUES (9201, 9200)"_s);
    c.execute(u"INSERT INTO CUSTOMER (ID, CUSTOMERGROUPID) VALUES (9202, 0)"_s);
    c.execute(u"INSERT INTO PRODUCT (ID) VALUES (9301)"_s);
    c.execute(u"INSERT INTO PRODUCT (ID) VALUES (9302)"_s);
    c.execute(u"INSERT INTO CATEGORY (ID, NAME) VALUES (9401, 'Italok')"_s);
    c.execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID) VALUES (1, 9301, 9401)"_s);

    insertInvoice(1001, m_hufId, 9201, QDateTime({2024, 1, 31}, {15, 0}));
    insertLine(1101, 1001, 9301, 6, 100);
    // Differs from the others in type, payment mode and book, so filters on these can tell it
    // apart.
    insertInvoice(1002, m_hufId, 9202, QDateTime({2024, 2, 1}, {}), 1, 1, 1, u"Átutalás"_s, 2);
    insertLine(1102, 1002, 9302, 20, 50);
    insertInvoice(1003, EurId, 9201, QDateTime({2024, 1, 15}, {}), 0, 1, 400);
    c.execute(u"UPDATE SZLAKIF SET FIZETVE=1, FIZETVEDATUM='2024.01.20' WHERE ID=1003"_s);
    insertLine(1103, 1003, 9301, 3, 10);
    // The invoice cast of 2 makes this one the deposit invoice.
    insertInvoice(1004, m_hufId, 9202, QDateTime({2024, 1, 10}, {}), 0, 2);
    insertLine(1104, 1004, 9301, 8, 10);
    insertInvoice(1005, m_hufId, 9202, QDateTime({2024, 3, 1}, {}));
    insertLine(1105, 1005, 9301, 12, 5);

    // The two receipts differ in currency and type. Naming std::tuple in the first element fixes
    // the type of the second.
    for (const auto &[id, currency, tip] : {std::tuple{2001, m_hufId, 0}, {2002, EurId, 3}}) {
        c.execute(u"INSERT INTO BEBIZF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VALUTAID, "
                  u"ALAPVALUTAID, SZAMLATIP, FIZETVE, EUROSZORZO, ROGZDAT, FIZHATIDO, FIZMOD, "
                  u"INCOMINGCERTBOOKID) VALUES (?, ?, 'B', 2024, 9201, ?, ?, ?, 0, 1, "
                  u"'2024.01.05', '2024.01.20', 'Készpénz', 1)"_s,
                  {id, id - 2000, currency, m_hufId, tip});
        insertLine(id + 100, id, 9301, 5, 20, u"BEBIZT"_s);
    }
}

// Derives the rest from its arguments: invoice 1001 gets number 1 and is due 8 days after its
// issue. Invoices start unpaid; SetUp marks 1003 as paid afterwards.
void SalesDatabaseTest::insertInvoice(int id, int currencyId, int customerId,
                                      const QDateTime &issued, int szamlaTip, int invoiceCast,
                                      double multiplier, const QString &fizmod, int book)
{
    db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VALUTAID, "
                 u"ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, TELJDAT, FIZHATIDO, "
                 u"FIZMOD, INVOICEBOOKID, FIZETVE) "
                 u"VALUES (?, ?, 'SZ', 2024, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"_s,
                 {id, id - 1000, customerId, u"Vevő "_s + QString::number(customerId), currencyId,
                  m_hufId, szamlaTip, invoiceCast, multiplier, issued, issued, issued.addDays(8),
                  fizmod, book});
}

// The table name is joined into the text because a placeholder can stand only for a value. Tax is
// fixed at 27 percent.
void SalesDatabaseTest::insertLine(int id, int invoiceId, int productId, double quantity,
                                   double price, const QString &table)
{
    db().execute(
        u"INSERT INTO "_s + table +
            u" (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
            u"VALUES (?, ?, ?, ?, ?, ?, 27)"_s,
        {id, invoiceId, productId, u"Termék "_s + QString::number(productId), quantity, price});
}

// Accepts a closed or an open query and starts from the first row either way.
QSet<qint64> SalesDatabaseTest::ids(DataSet &query, const QString &field)
{
    QSet<qint64> result;
    if (!query.isActive())
        query.open();
    for (query.first(); !query.eof(); query.next())
        result.insert(query.fieldByName(field).asInteger());
    return result;
}
