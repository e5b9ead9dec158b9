/*
 * Fills the database with the four invoices, opens the list over them and compares written files
 * with golden ones. SetUp() stores everything through invoice() and line(), then adjusts single
 * rows with updates for what those two leave fixed. The golden files depend on this data, so a
 * changed value here means new golden files.
 */
#include "invoicefixture.h"

#include "foundation/dataset/provider.h"
#include "invoice/register/invoicelistquery.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

void InvoiceFixtureTest::SetUp()
{
    WebshopTest::SetUp();
    // A fatal failure in the base only leaves the base's SetUp(), so it has to be checked here
    // before the database is used.
    if (HasFatalFailure())
        return;
    m_lists = std::make_unique<ListDataSets>(data(), m_shell, m_dialogs, m_provider,
                                             m_listNeighbours);
    Connection &c = db();
    // Huf is the constant 1, and invoice() writes 1 as the base currency, so the forint's row must
    // have that ID.
    c.execute(u"UPDATE CURRENCY SET ID=1 WHERE CODE='HUF'"_s);
    m_eur = 9100;
    c.execute(u"INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, TITLE, CODE, CVALUE) "
              u"VALUES (?, '€', '', 'Euró', 'EUR', 400)"_s,
              {m_eur});
    const QString tricky = u"Kovács & <Fő>\r\n\"Társa\" Kft."_s;
    invoice(9001, 101, 0, 1, Huf, 1, 301, tricky, {2026, 3, 2}, u"Készpénz"_s);
    c.execute(u"UPDATE SZLAKIF SET FIZETVE=1, FIZETVEDATUM='2026.03.02' WHERE ID=9001"_s);
    // The id is kept because the fee row below refers to its line.
    const int feeLine = line(9001, 2, 1000.5, 27, 1);
    line(9001, 1, 333, 18, 2);
    line(9001, 3, 99.9, 5, 3);
    // This line and the next share the 0 % rate and differ only in VAT key, 4 and 5.
    line(9001, 1, 500, 0, 4);
    line(9001, 1, 250, 0, 5);
    c.execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, ENVFEECODE, QUANTITY, CHARGES, "
              u"TAX) VALUES (?, 1, '3A', 0.5, 57, 27)"_s,
              {feeLine});
    // The factor is the inverse of the currency's value: 1 / 400 = 0.0025.
    invoice(9002, 102, 0, 1, m_eur, 0.0025, 302, u"Euro GmbH"_s, {2026, 3, 3}, u"Átutalás"_s);
    line(9002, 2, 12.345, 27, 1);
    line(9002, 1, 10, 0, 4);
    invoice(9003, 103, 1, 1, Huf, 1, 301, tricky, {2026, 3, 4}, u"Készpénz"_s);
    c.execute(u"UPDATE SZLAKIF SET LEFTSYMBOL='€', RIGHTSYMBOL='' WHERE ID=9002"_s);
    c.execute(u"UPDATE SZLAKIF SET RENDELESSZAM='SZ000101/2026' WHERE ID=9003"_s);
    // Same prices with negated quantities, so 9001 and 9003 add up to zero.
    line(9003, -2, 1000.5, 27, 1);
    line(9003, -1, 333, 18, 2);
    line(9003, -3, 99.9, 5, 3);
    line(9003, -1, 500, 0, 4);
    line(9003, -1, 250, 0, 5);
    invoice(9004, 104, 0, 2, Huf, 1, 302, u"Euro GmbH"_s, {2026, 3, 5}, u"Átutalás"_s);
    c.execute(u"UPDATE SZLAKIF SET FIZETVE=1, FIZETVEDATUM='2026.03.06' WHERE ID=9004"_s);
    line(9004, 1, 10000, 27, 1);
    // The instalment covers the whole gross: 10000 + 27 % = 12700.
    c.execute(u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYVALUE, PAYDATE, VOUCHERDATA) "
              u"VALUES (1, 9004, 12700, '2026.03.06', 'BANK-77')"_s);
}

void InvoiceFixtureTest::TearDown()
{
    // TearDown() runs even after SetUp() failed, when m_lists may still be null. The list is
    // closed and m_lists released before the base takes down the data they work on.
    if (m_lists && data().SzlalistQ.isActive())
        data().SzlalistQ.close();
    m_lists.reset();
    WebshopTest::TearDown();
}

// Stores a closed, unpaid invoice with the forint's symbol; a caller wanting it paid or with
// another symbol updates the row afterwards. The values are bound by position, so their order must
// follow the question marks. The minute is the serial modulo 60 to stay valid: serial 101 is
// recorded at 9:41. Payment is due eight days after issue.
void InvoiceFixtureTest::invoice(int id, int serial, int kind, int cast, int currency,
                                 double factor, int customer, const QString &name,
                                 const QDate &issued, const QString &payMode)
{
    db().execute(
        u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VEVOIRSZ, VEVOVAROS, "
        u"VEVOCIM, VEVOADOSZAM, VEVOKOZADOSZAM, VALUTAID, ALAPVALUTAID, SZAMLATIP, INVOICECAST, "
        u"EUROSZORZO, HUFMULTIPLIER, ROGZDAT, ROGZTIME, TELJDAT, FIZHATIDO, FIZMOD, INVOICEBOOKID, "
        u"FIZETVE, LEZARVA, LEFTSYMBOL, RIGHTSYMBOL, SZALLITONEV, SZALLITOADOSZAM, SZALLITOIRSZ, "
        u"SZALLITOVAROS, SZALLITOCIM) VALUES (?, ?, 'SZ', '2026', ?, ?, '6720', 'Szeged', "
        u"'Tisza & Lajos krt. 5', '12345678-2-06', 'HU12345678', ?, 1, ?, ?, ?, 1, ?, ?, ?, ?, ?, "
        u"1, 0, 1, '', 'Ft', 'Minta & Társa Bt.', '87654321-1-41', '1111', 'Budapest', "
        u"'Fő utca 1.')"_s,
        {id, serial, customer, name, currency, kind, cast, factor, issued,
         QDateTime(issued, QTime(9, serial % 60)), issued, issued.addDays(8), payMode});
}

int InvoiceFixtureTest::line(int invoiceId, double quantity, double price, double vat, int vatKey)
{
    // The counter runs on through all tests of the process, so an id depends on what ran before;
    // use the returned one. It also serves as ROWNR, which numbers the lines in the order of the
    // calls.
    static int next = 5000;
    const int id = ++next;
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, SZJ, MENNYISEG, ME, "
                 u"EGYSEGAR, AFA, AFAAZO, ROWNR) VALUES (?, ?, 9300, 'Csavar \"M6\" & anya', "
                 u"'7318', ?, 'db', ?, ?, ?, ?)"_s,
                 {id, invoiceId, quantity, price, vat, vatKey, id});
    return id;
}

DataSet &InvoiceFixtureTest::openList()
{
    DataSet &list = data().SzlalistQ;
    // Reopening reads rows changed since the last opening; a position set earlier has to be set
    // again.
    if (list.isActive())
        list.close();
    dynamic_cast<QueryProvider *>(list.provider())
        ->setCommandText(InvoiceListQuery::listSql(InvoiceListFilter{}, false));
    list.open();
    return list;
}

QByteArray InvoiceFixtureTest::fileBytes(const QString &path)
{
    QFile file(path);
    // Opened without text mode, so line ends are compared as they were written. A file that cannot
    // be opened reads as empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray InvoiceFixtureTest::golden(const QString &name)
{
    return fileBytes(QStringLiteral(LEDGORA_GOLDEN_DIR) + u'/' + name);
}

void InvoiceFixtureTest::expectGolden(const QString &path, const QString &name)
{
    const QByteArray written = fileBytes(path);
    // Only the value 1 switches to writing; such a run overwrites the golden file and returns
    // without comparing anything.
    if (qEnvironmentVariableIntValue("LEDGORA_UPDATE_GOLDEN") == 1) {
        QFile out(QStringLiteral(LEDGORA_GOLDEN_DIR) + u'/' + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(written);
        return;
    }
    EXPECT_EQ(written, golden(name)) << name.toStdString();
}
