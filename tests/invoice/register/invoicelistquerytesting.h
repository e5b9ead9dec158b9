/*
 * Fills a schema database with a small fixed set of invoices before each test and gives the tests
 * ways to query it. SetUp first lets the base class prepare the database, then inserts the
 * currency, book, customers and category the invoices refer to, then headers, lines and product
 * fees in that order. The ids of lines come from a shared counter, so the fees depend on the order
 * in which lines were added. The readers run either the statement built from a filter or SQL
 * handed to them, and everyFilter supplies changes to apply to a filter.
 */
#pragma once

// The fixture of the invoice list's statements: a new installation's database holding closed
// invoices of every kind, and readers of what a statement lists.

#include "invoice/register/invoicelistquery.h"

#include "tests/support/schemadatabase.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// A new installation's database with closed invoices of every kind:
//
//   id  kind              currency customer book number issued      lines (product x qty @ price)
//   1   normal, paid      HUF      9201 grp 1    1      2024-01-10  9301 x 2 @ 100; retained -10/-5
//   2   storno            HUF      9202     2    2      2024-02-01  9302 x 1 @ 50; pay mode O'Brien 100%
//   3   normal, OSS, e-inv EUR     9202     1    3      2024-03-01  9301 x 1 @ 10
//   4   deposit, open     HUF      9202     1    4      2024-01-20  9303 x 1 @ 100 usable, x 1 @ 200 used
//   5   deposit, used     HUF      9202     1    5      2024-01-21  9303 x 1 @ 300 used
//   6   normal, no lines  HUF      9202     1    6      2024-01-22  -
//   7   draft (not closed) HUF     9202     1    7      2024-01-23  9301 x 1 @ 1
//   8   correcting, remote HUF     9202     1    8      2024-02-10  9302 x 1 @ 70
//   9   cancelled         HUF      9202     1    9      2024-02-11  9302 x 1 @ 80
class InvoiceListQueryTest : public SchemaDatabaseTest
{
protected:
    // A compile-time constant, unlike m_huf, so that the static everyFilter can use it without an
    // instance.
    static constexpr int Eur = 9100;

    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts below would run on a database that may not be ready.
        if (HasFatalFailure())
            return;
        Connection &c = db();
        // The forint is not inserted here, so it must already be in the database; its id is looked
        // up because invoice() writes it as the base currency of every header.
        m_huf = c.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        c.execute(u"INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, TITLE, CODE, CVALUE) "
                  u"VALUES (?, '€', '', 'Euró', 'EUR', 400)"_s,
                  {Eur});
        c.execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, SUFFIX) VALUES (2, 'B', 'B', "
                  u"'2024')"_s);
        c.execute(u"INSERT INTO CUSTOMERGROUP (ID) VALUES (9200)"_s);
        c.execute(u"INSERT INTO CUSTOMER (ID, CUSTOMERGROUPID) VALUES (9201, 9200)"_s);
        // Group 0 keeps this customer out of group 9200, so a filter on that group can only find
        // invoice 1.
        c.execute(u"INSERT INTO CUSTOMER (ID, CUSTOMERGROUPID) VALUES (9202, 0)"_s);
        c.execute(u"INSERT INTO CATEGORY (ID, NAME) VALUES (9401, 'Italok')"_s);
        // Only product 9301 gets a category, so of the closed invoices just 1 and 3 have a line in
        // it.
        c.execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID) VALUES (1, 9301, "
                  u"9401)"_s);

        invoice(1, 0, 1, m_huf, 9201, 1, {2024, 1, 10});
        // invoice() writes every header unpaid, closed and without retention; whatever departs
        // from that is set by an UPDATE afterwards. Here the two retentions take 15 off the gross
        // of a line worth 2 x 100 = 200 net.
        c.execute(u"UPDATE SZLAKIF SET FIZETVE=1, FIZETVEDATUM='2024.01.12', NYOMTATVA=1, "
                  u"RETENTION_W_AMOUNT=-10, RETENTION_P_AMOUNT=-5 WHERE ID=1"_s);
        line(1, 9301, 2, 100);
        invoice(2, 1, 1, m_huf, 9202, 2, {2024, 2, 1}, u"O'Brien 100%"_s);
        line(2, 9302, 1, 50);
        invoice(3, 0, 1, Eur, 9202, 1, {2024, 3, 1});
        c.execute(u"UPDATE SZLAKIF SET QUILMOINNERSTATUS=27, EINVOICE=1 WHERE ID=3"_s);
        line(3, 9301, 1, 10);
        invoice(4, 0, 2, m_huf, 9202, 1, {2024, 1, 20});
        // The last argument is what is still usable: 100 on this line and 0 on the next, so the
        // invoice stays open although one of its lines is used up.
        line(4, 9303, 1, 100, 100);
        line(4, 9303, 1, 200, 0);
        invoice(5, 0, 2, m_huf, 9202, 1, {2024, 1, 21});
        line(5, 9303, 1, 300, 0);
        // No line follows on purpose: a statement that joins headers to lines drops this invoice.
        invoice(6, 0, 1, m_huf, 9202, 1, {2024, 1, 22});
        invoice(7, 0, 1, m_huf, 9202, 1, {2024, 1, 23});
        // The draft has to be reopened because invoice() closes what it inserts. It also gets a
        // line, so that only the LEZARVA condition can keep it off a list that joins lines.
        c.execute(u"UPDATE SZLAKIF SET LEZARVA=0 WHERE ID=7"_s);
        line(7, 9301, 1, 1);
        invoice(8, 4, 1, m_huf, 9202, 1, {2024, 2, 10});
        c.execute(u"UPDATE SZLAKIF SET NYOMTATVA=2, QUILMOINNERSTATUS=3 WHERE ID=8"_s);
        line(8, 9302, 1, 70);
        invoice(9, 2, 1, m_huf, 9202, 1, {2024, 2, 11});
        line(9, 9302, 1, 80);
        // Product fees: on invoice 1's line, and on the usable and the used line of invoice 4.
        fee(101, 2, 3.5, 27);
        // With a line quantity of 1 each, the net fees of invoice 4 are 1 x 10 and 1 x 20, 30
        // together; the different tax rates show whether tax is worked out per fee.
        fee(104, 1, 10, 27);
        fee(105, 1, 20, 5);
    }

    void fee(int lineId, double quantity, double charges, double tax)
    {
        db().execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, QUANTITY, CHARGES, TAX) "
                     u"VALUES (?, 1, ?, ?, ?)"_s,
                     {lineId, quantity, charges, tax});
    }

    // The id doubles as the invoice number and as the minute of the recording time, so it must
    // stay below 60 for the time to be valid. Needs m_huf to be set, as the base currency is taken
    // from it.
    void invoice(int id, int tip, int cast, int currency, int customer, int book,
                 const QDate &issued, const QString &payMode = u"Készpénz"_s)
    {
        db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, "
                     u"VALUTAID, ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, "
                     u"ROGZTIME, TELJDAT, FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, "
                     u"LEFTSYMBOL, RIGHTSYMBOL) "
                     u"VALUES (?, ?, 'SZ', '2024', ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, 0, 1, "
                     u"'', 'Ft')"_s,
                     {id, id, customer, u"Vevő "_s + QString::number(customer), currency, m_huf,
                      tip, cast, issued, QDateTime(issued, QTime(10, id)), issued,
                      issued.addDays(8), payMode, book});
    }

    // Takes the next line id by itself and fixes the tax at 27; leaving out usable makes the line
    // a used one.
    void line(int invoiceId, int product, double quantity, double price, double usable = 0)
    {
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                     u"AFA, FELHASZNALHATO) VALUES (?, ?, ?, 'Termék', ?, ?, 27, ?)"_s,
                     {++m_lineId, invoiceId, product, quantity, price, usable});
    }

    // The invoices the list shows, in its order.
    QList<int> listed(const InvoiceListFilter &filter, bool grouped = false)
    {
        // Kept as a list, so an invoice that a join returns twice shows up twice.
        QList<int> ids;
        Cursor cursor = db().openCursor(InvoiceListQuery::listSql(filter, grouped));
        while (cursor.next())
            ids.append(cursor.value(cursor.indexOf(u"ID"_s)).toInt());
        return ids;
    }

    // Drops order and duplicates, so a comparison of sets cannot notice a repeated invoice.
    static QSet<int> set(const QList<int> &ids) { return {ids.begin(), ids.end()}; }

    // Every row of a statement, each headed by its columns' names and types.
    QList<QVariantList> rows(const QString &sql)
    {
        // The heading is built before the first row is read, so even an empty result has one
        // entry, and comparing two results also compares column names, types and order.
        Cursor cursor = db().openCursor(sql);
        QVariantList head;
        for (int i = 0; i < cursor.columnCount(); ++i)
            head << cursor.column(i).name << int(cursor.column(i).type);
        QList<QVariantList> result{head};
        while (cursor.next()) {
            QVariantList row;
            for (int i = 0; i < cursor.columnCount(); ++i)
                row << cursor.value(i);
            result.append(row);
        }
        return result;
    }

    // The value of a column in the row of an invoice of the list.
    QVariant listValue(const InvoiceListFilter &filter, int id, const QString &column)
    {
        Cursor cursor = db().openCursor(InvoiceListQuery::listSql(filter, false));
        while (cursor.next()) {
            if (cursor.value(cursor.indexOf(u"ID"_s)).toInt() == id)
                return cursor.value(cursor.indexOf(column));
        }
        // A non-fatal failure, because fatal gtest assertions need a function returning void. The
        // test goes on with an invalid QVariant, which converts to 0 or an empty string.
        ADD_FAILURE() << "invoice " << id << " not listed";
        return {};
    }

    // Every filter once, and each type entry.
    static std::vector<std::pair<const char *, std::function<void(InvoiceListFilter &)>>>
    everyFilter()
    {
        // Each entry pairs a label for messages with a function that changes the filter it is
        // given, so use a fresh filter per entry or the settings add up.
        std::vector<std::pair<const char *, std::function<void(InvoiceListFilter &)>>> filters = {
            {"none", [](InvoiceListFilter &) {}},
            {"product", [](InvoiceListFilter &f) { f.productOn = true, f.productId = 9303; }},
            {"category", [](InvoiceListFilter &f) { f.categoryOn = true, f.categoryId = 9401; }},
            {"book", [](InvoiceListFilter &f) { f.bookIds = {u"1"_s}; }},
            {"dates",
             [](InvoiceListFilter &f) {
                 // Invoice 8 has ROGZDAT and TELJDAT on 10 February, the upper limit itself, so on
                 // either date it tests whether the last day counts.
                 f.dateOn = true, f.dateKind = 1, f.dateFrom = {2024, 1, 15}, f.dateTo = {2024, 2, 10};
             }},
            {"unpaid", [](InvoiceListFilter &f) { f.paidOn = true, f.paidIndex = 1; }},
            {"pay mode", [](InvoiceListFilter &f) { f.payModeOn = true, f.payMode = u"Készpénz"_s; }},
            {"currency", [](InvoiceListFilter &f) { f.currencyOn = true, f.currencyId = Eur; }},
            {"customer", [](InvoiceListFilter &f) { f.customerOn = true, f.customerId = 9202; }},
            {"numbers", [](InvoiceListFilter &f) { f.numberRangeOn = true, f.numberFrom = u"2"_s, f.numberTo = u"8"_s; }},
            {"all but OSS", [](InvoiceListFilter &f) { f.ossOn = true, f.ossIndex = 1; }},
            {"printed", [](InvoiceListFilter &f) { f.printKindOn = true, f.printKindIndex = 0; }},
            {"group", [](InvoiceListFilter &f) { f.groupOn = true, f.groupId = 9200; }},
            {"open deposits with the product of their lines",
             [](InvoiceListFilter &f) {
                 // The only entry that turns on two filters. Both deposits, 4 and 5, have lines of
                 // product 9303, but only invoice 4 has a usable one.
                 f.typeOn = true, f.typeIndex = 6, f.productOn = true, f.productId = 9303;
             }},
        };
        // The index is captured by value because the functions run after the loop has ended. All
        // these entries share one label, so a message showing it alone does not tell which index
        // failed.
        for (int type = 0; type <= 7; ++type)
            filters.emplace_back("type", [type](InvoiceListFilter &f) { f.typeOn = true, f.typeIndex = type; });
        return filters;
    }

    int m_huf = 0;
    int m_lineId = 100;
};
