#include "tests/invoice/register/invoicelistquerytesting.h"

#include "invoice/register/invoicelistquery.h"

#include <QByteArray>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

struct NarrowingCase
{
    const char *name;
    std::function<void(InvoiceListFilter &)> set;
    bool customersRead = false; // the group's customers named by their ids, as the page does
};

// The filters naming their invoices through another table, alone and with others.
const NarrowingCase NarrowingCases[] = {
    {"product 9301", [](InvoiceListFilter &f) { f.productOn = true, f.productId = 9301; }},
    {"product 9302", [](InvoiceListFilter &f) { f.productOn = true, f.productId = 9302; }},
    {"category", [](InvoiceListFilter &f) { f.categoryOn = true, f.categoryId = 9401; }},
    {"group", [](InvoiceListFilter &f) { f.groupOn = true, f.groupId = 9200; }},
    {"category and group, January",
     [](InvoiceListFilter &f) {
         f.categoryOn = true, f.categoryId = 9401, f.groupOn = true, f.groupId = 9200;
         f.dateOn = true, f.dateFrom = {2030, 1, 1}, f.dateTo = {2030, 1, 31};
     }},
    {"open deposits of product 9303",
     [](InvoiceListFilter &f) {
         f.typeOn = true, f.typeIndex = 6, f.productOn = true, f.productId = 9303;
     }},
    {"group, its customers read", [](InvoiceListFilter &f) { f.groupOn = true, f.groupId = 9200; },
     true},
    {"category and group, January, the group's customers read",
     [](InvoiceListFilter &f) {
         f.categoryOn = true, f.categoryId = 9401, f.groupOn = true, f.groupId = 9200;
         f.dateOn = true, f.dateFrom = {2030, 1, 1}, f.dateTo = {2030, 1, 31};
     },
     true},
};

// 3,000 more invoices of the group's customer, in 2030 and on, each with a line of product 9301
// (of the category), every date its own so that no two rows tie in an order: the product, the
// category and the group then name many invoices.
void addManyInvoices(Connection &c, int huf)
{
    c.execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE D TIMESTAMP; BEGIN "
              u"WHILE (I < 3000) DO BEGIN D = CAST('2030-01-01' AS TIMESTAMP) + I; "
              u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VALUTAID, "
              u"ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, ROGZTIME, TELJDAT, "
              u"FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, LEFTSYMBOL, RIGHTSYMBOL, "
              u"MEGJEGYZES) VALUES (10000 + :I, 10000 + :I, 'SZ', '2030', 9201, 'Vevő ' || "
              u"MOD(:I, 7), "_s +
              QString::number(huf) + u", "_s + QString::number(huf) +
              u", 0, 1, 1, :D, :D, :D, :D + 8, 'Készpénz', 1, 0, 1, '', 'Ft', "
              u"'Megjegyzés ' || :I); "
              u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
              u"VALUES (20000 + :I, 10000 + :I, 9301, 'Termék', 1, 10, 27); I = I + 1; END END"_s);
}

} // namespace

// A product, a category or a customer group that names few invoices has them read by the index
// of the product's lines or of the group's customers and sorted; one that names many has the
// order's index walked. Either way the list's first rows are those of the statement that tests
// every header, in either direction, and the deposit lines that count still decide.
TEST_F(InvoiceListQueryTest, AProductCategoryOrGroupOfFewOrManyInvoicesListsTheStatementsFirstRows)
{
    const auto firstIds = [&](const QString &sql) {
        QList<int> ids;
        Cursor cursor = db().openCursor(sql);
        while (ids.size() < 120 && cursor.next())
            ids.append(cursor.value(cursor.indexOf(u"ID"_s)).toInt());
        return ids;
    };
    const auto compare = [&](const char *what, int expectedAtLeast) {
        for (const NarrowingCase &c : NarrowingCases) {
            for (int order = 0; order <= 5; ++order) {
                for (bool grouped : {false, true}) {
                    for (bool reversed : {false, true}) {
                        SCOPED_TRACE(testing::Message() << what << ", " << c.name << ", order "
                                                        << order << ", grouped " << grouped
                                                        << ", reversed " << reversed);
                        InvoiceListFilter filter;
                        c.set(filter);
                        filter.order = order;
                        const QList<int> statement =
                            firstIds(InvoiceListQuery::listSql(filter, grouped, reversed));
                        if (c.customersRead) {
                            filter.groupCustomers = InvoiceListQuery::groupCustomers(db(), filter);
                            ASSERT_FALSE(filter.groupCustomers.isEmpty());
                        }
                        EXPECT_EQ(firstIds(InvoiceListQuery::listBlockSql(filter, grouped,
                                                                          reversed)),
                                  statement);
                        if (QByteArray(c.name).startsWith("product 9301")) {
                            EXPECT_GE(statement.size(), expectedAtLeast);
                        }
                    }
                }
            }
        }
    };
    compare("few", 2);
    addManyInvoices(db(), m_huf);
    compare("many", 120);
}

// The list reopened at a remembered invoice under a product, a category or a group of few or many
// invoices, in every order, grouped or not: the rows from the invoice on and those before it
// (nearest first) are the fully sorted list's rows there, and the record counter's counts (the
// list's rows, those before the invoice) are the list's.
TEST_F(InvoiceListQueryTest, AReturnToAnInvoiceUnderAProductCategoryOrGroupGivesTheSortedListsRows)
{
    const auto ids = [&](const QStringList &statements, const QVariantMap &params) {
        QList<int> read;
        for (const QString &statement : statements)
            for (Cursor cursor = db().openCursor(statement, params);
                 read.size() < 120 && cursor.next();)
                read.append(cursor.value(cursor.indexOf(u"ID"_s)).toInt());
        return read;
    };
    const auto countOf = [&](const QString &statement, const QVariantMap &params) {
        Cursor cursor = db().openCursor(statement, params);
        return cursor.next() ? cursor.value(0).toInt() : -1;
    };
    // ends: the first and the last invoice besides the one in the middle.
    const auto check = [&](const char *what, bool ends) {
        for (const NarrowingCase &c : NarrowingCases) {
            for (int order = 0; order <= 5; ++order) {
                for (bool grouped : {false, true}) {
                    InvoiceListFilter filter;
                    c.set(filter);
                    filter.order = order;
                    QList<int> all;
                    for (Cursor sorted = db().openCursor(
                             u"SELECT SZLAKIF.ID FROM SZLAKIF "_s +
                             InvoiceListQuery::listWhere(filter) +
                             InvoiceListQuery::listOrder(
                                 order, InvoiceListQuery::groupsByCurrency(filter, grouped)));
                         sorted.next();)
                        all.append(sorted.value(0).toInt());
                    if (c.customersRead)
                        filter.groupCustomers = InvoiceListQuery::groupCustomers(db(), filter);
                    const ListRowPlace place = InvoiceListQuery::listRowPlace(filter, grouped);
                    SCOPED_TRACE(testing::Message() << what << ", " << c.name << ", order " << order
                                                    << ", grouped " << grouped);
                    EXPECT_EQ(countOf(place.countSql, {}), all.size());
                    for (const qsizetype at : {qsizetype(0), all.size() / 2, all.size() - 1}) {
                        if (at < 0 || at >= all.size() || (!ends && at != all.size() / 2))
                            continue;
                        SCOPED_TRACE(at);
                        Cursor holds =
                            db().openCursor(place.holdsSql, QVariantMap{{u"LISTROWID"_s, all[at]}});
                        ASSERT_TRUE(holds.next());
                        QVariantList key;
                        for (int column = 1; column < holds.columnCount(); ++column)
                            key.append(holds.value(column));
                        const ListAroundStatements around = place.around(key);
                        EXPECT_EQ(ids(around.from, around.params), all.mid(at, 120));
                        QList<int> before =
                            all.mid(std::max<qsizetype>(0, at - 120), std::min<qsizetype>(at, 120));
                        std::reverse(before.begin(), before.end());
                        EXPECT_EQ(ids(around.before, around.params), before);
                        const ListAroundStatements counts = place.countBefore(key);
                        int counted = 0;
                        for (const QString &statement : counts.before)
                            counted += countOf(statement, counts.params);
                        EXPECT_EQ(counted, at);
                    }
                }
            }
        }
    };
    check("few", true);
    addManyInvoices(db(), m_huf);
    check("many", false);
}

// A group of up to FewGroupCustomers customers is named by their ids, in lists the engine takes:
// the walk of the order's index marks the group's invoices by the heads' customer index, and the
// rows are those of the statement naming the group by its id. A larger group is named by its id.
TEST_F(InvoiceListQueryTest, AGroupNamedByItsCustomersWalksTheOrdersIndexMarkingItsInvoices)
{
    addManyInvoices(db(), m_huf);
    db().execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1099) DO BEGIN "
                 u"INSERT INTO CUSTOMER (ID, CUSTOMERGROUPID) VALUES (30000 + :I, 9200); "
                 u"I = I + 1; END END"_s); // with 9201: 1,100
    InvoiceListFilter filter;
    filter.groupOn = true;
    filter.groupId = 9200;
    EXPECT_TRUE(InvoiceListQuery::groupCustomers(db(), filter).isEmpty());
    db().execute(u"DELETE FROM CUSTOMER WHERE ID >= 30599"_s); // 600 left
    const QList<int> customers = InvoiceListQuery::groupCustomers(db(), filter);
    ASSERT_EQ(customers.size(), 600);
    EXPECT_TRUE(customers.contains(9201));
    for (int order = 0; order <= 5; ++order) {
        for (bool grouped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "order " << order << ", grouped " << grouped);
            InvoiceListFilter named = filter;
            named.order = order;
            QList<int> expected, got;
            for (Cursor c = db().openCursor(InvoiceListQuery::listSql(named, grouped));
                 expected.size() < 120 && c.next();)
                expected.append(c.value(c.indexOf(u"ID"_s)).toInt());
            named.groupCustomers = customers;
            EXPECT_EQ(InvoiceListQuery::groupFragment(named).count(u"VEVOAZO IN ("_s), 2);
            const QString block = InvoiceListQuery::listBlockSql(named, grouped);
            for (Cursor c = db().openCursor(block); got.size() < 120 && c.next();)
                got.append(c.value(c.indexOf(u"ID"_s)).toInt());
            EXPECT_EQ(got, expected);
            const QString plan = db().prepare(block).plan();
            EXPECT_TRUE(plan.contains(u"INDEX (SZLAKIF_VEVO"_s)) << qPrintable(plan);
        }
    }
}
