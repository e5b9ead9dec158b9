#include "invoice/register/invoicelistquery.h"

#include "foundation/db/dberror.h"
#include "tests/support/schemadatabase.h"

#include <QDateTime>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString NoFilterWhere = u"WHERE (SZLAKIT.SZAMLAAZO=SZLAKIF.ID) AND (LEZARVA=1)"_s;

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
    static constexpr int Eur = 9100;

    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        Connection &c = db();
        m_huf = c.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        c.execute(u"INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, TITLE, CODE, CVALUE) "
                  u"VALUES (?, '€', '', 'Euró', 'EUR', 400)"_s,
                  {Eur});
        c.execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, SUFFIX) VALUES (2, 'B', 'B', "
                  u"'2024')"_s);
        c.execute(u"INSERT INTO CUSTOMERGROUP (ID) VALUES (9200)"_s);
        c.execute(u"INSERT INTO CUSTOMER (ID, CUSTOMERGROUPID) VALUES (9201, 9200)"_s);
        c.execute(u"INSERT INTO CUSTOMER (ID, CUSTOMERGROUPID) VALUES (9202, 0)"_s);
        c.execute(u"INSERT INTO CATEGORY (ID, NAME) VALUES (9401, 'Italok')"_s);
        c.execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID) VALUES (1, 9301, "
                  u"9401)"_s);

        invoice(1, 0, 1, m_huf, 9201, 1, {2024, 1, 10});
        c.execute(u"UPDATE SZLAKIF SET FIZETVE=1, FIZETVEDATUM='2024.01.12', NYOMTATVA=1, "
                  u"RETENTION_W_AMOUNT=-10, RETENTION_P_AMOUNT=-5 WHERE ID=1"_s);
        line(1, 9301, 2, 100);
        invoice(2, 1, 1, m_huf, 9202, 2, {2024, 2, 1}, u"O'Brien 100%"_s);
        line(2, 9302, 1, 50);
        invoice(3, 0, 1, Eur, 9202, 1, {2024, 3, 1});
        c.execute(u"UPDATE SZLAKIF SET QUILMOINNERSTATUS=27, EINVOICE=1 WHERE ID=3"_s);
        line(3, 9301, 1, 10);
        invoice(4, 0, 2, m_huf, 9202, 1, {2024, 1, 20});
        line(4, 9303, 1, 100, 100);
        line(4, 9303, 1, 200, 0);
        invoice(5, 0, 2, m_huf, 9202, 1, {2024, 1, 21});
        line(5, 9303, 1, 300, 0);
        invoice(6, 0, 1, m_huf, 9202, 1, {2024, 1, 22});
        invoice(7, 0, 1, m_huf, 9202, 1, {2024, 1, 23});
        c.execute(u"UPDATE SZLAKIF SET LEZARVA=0 WHERE ID=7"_s);
        line(7, 9301, 1, 1);
        invoice(8, 4, 1, m_huf, 9202, 1, {2024, 2, 10});
        c.execute(u"UPDATE SZLAKIF SET NYOMTATVA=2, QUILMOINNERSTATUS=3 WHERE ID=8"_s);
        line(8, 9302, 1, 70);
        invoice(9, 2, 1, m_huf, 9202, 1, {2024, 2, 11});
        line(9, 9302, 1, 80);
    }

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

    void line(int invoiceId, int product, double quantity, double price, double usable = 0)
    {
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                     u"AFA, FELHASZNALHATO) VALUES (?, ?, ?, 'Termék', ?, ?, 27, ?)"_s,
                     {++m_lineId, invoiceId, product, quantity, price, usable});
    }

    // The invoices the list shows, in its order.
    QList<int> listed(const InvoiceListFilter &filter, bool grouped = false)
    {
        QList<int> ids;
        Cursor cursor = db().openCursor(InvoiceListQuery::listSql(filter, grouped));
        while (cursor.next())
            ids.append(cursor.value(cursor.indexOf(u"ID"_s)).toInt());
        return ids;
    }

    static QSet<int> set(const QList<int> &ids) { return {ids.begin(), ids.end()}; }

    int m_huf = 0;
    int m_lineId = 100;
};

TEST(InvoiceListQuery, WithoutFiltersTheWhereIsTheJoinAndClosedFollowedByTheGrouping)
{
    const InvoiceListFilter none;
    EXPECT_EQ(InvoiceListQuery::listWhere(none), NoFilterWhere);
    const QString sql = InvoiceListQuery::listSql(none, false);
    EXPECT_TRUE(sql.contains(u"SZLAKIF.EINVOICEUPLOADED FROM SZLAKIF, SZLAKIT "_s + NoFilterWhere +
                             u"GROUP BY LEFTSYMBOL, RIGHTSYMBOL, VALUTAID, SZLAKIF.ID, "_s))
        << sql.toStdString();
    EXPECT_TRUE(sql.startsWith(u"SELECT SZLAKIF.ID, INVOICEBOOKID, INVOICECAST, EINVOICE, "_s));
    EXPECT_TRUE(sql.endsWith(u"ENVFEEINPRODUCTPRICE, SZLAKIF.EINVOICEUPLOADED  Order by  "
                             u"RogzDat,Rogztime,Elotag,Sorszam,Utotag;"_s))
        << sql.toStdString();
    // A book filter of "0" among others is every book.
    InvoiceListFilter allBooks;
    allBooks.bookIds = {u"3"_s, u"0"_s};
    EXPECT_EQ(InvoiceListQuery::listWhere(allBooks), NoFilterWhere);
}

TEST(InvoiceListQuery, EachFilterAddsItsFragmentOnlyWhenOn)
{
    struct Case
    {
        const char *name;
        std::function<void(InvoiceListFilter &)> set;
        QString fragment;
    };
    const Case cases[] = {
        {"product",
         [](InvoiceListFilter &f) { f.productOn = true, f.productId = 5; },
         u" AND (5 in (select cikkazo from szlakit where szlakit.szamlaazo=szlakif.id))"_s},
        {"product box on, none chosen",
         [](InvoiceListFilter &f) { f.productOn = true, f.productId = -1; }, QString()},
        {"book", [](InvoiceListFilter &f) { f.bookIds = {u"7"_s}; },
         u" AND (INVOICEBOOKID IN (7)) "_s},
        {"book text that is no number", [](InvoiceListFilter &f) { f.bookIds = {u"7) OR (1=1"_s}; },
         QString()},
        {"issue dates",
         [](InvoiceListFilter &f) {
             f.dateOn = true, f.dateFrom = {2024, 1, 1}, f.dateTo = {2024, 1, 31};
         },
         u" AND (ROGZDAT BETWEEN '2024.01.01 00:00:00' AND '2024.01.31 23:59:59') "_s},
        {"reversed due dates",
         [](InvoiceListFilter &f) {
             f.dateOn = true, f.dateKind = 2, f.dateFrom = {2024, 2, 5}, f.dateTo = {2024, 2, 1};
         },
         u" AND (FIZHATIDO BETWEEN '2024.02.01 00:00:00' AND '2024.02.05 23:59:59') "_s},
        {"paid dates",
         [](InvoiceListFilter &f) {
             f.dateOn = true, f.dateKind = 3, f.dateFrom = {2024, 2, 1}, f.dateTo = {2024, 2, 1};
         },
         u" AND (FIZETVEDATUM BETWEEN '2024.02.01 00:00:00' AND '2024.02.01 23:59:59') "_s},
        {"paid", [](InvoiceListFilter &f) { f.paidOn = true, f.paidIndex = 0; },
         u" AND (fizetve=1)"_s},
        {"unpaid", [](InvoiceListFilter &f) { f.paidOn = true, f.paidIndex = 1; },
         u" AND (fizetve=0)"_s},
        {"paid: all", [](InvoiceListFilter &f) { f.paidOn = true, f.paidIndex = 2; }, QString()},
        {"pay mode with quotes",
         [](InvoiceListFilter &f) { f.payModeOn = true, f.payMode = u"O'Brien \"x\""_s; },
         u" AND (FIZMOD='O''Brien \"x\"') "_s},
        {"type: not cancelled", [](InvoiceListFilter &f) { f.typeOn = true, f.typeIndex = 1; },
         u" AND (SzamlaTip IN (0,4,2)) AND (INVOICECAST in (1,2))"_s},
        {"type: open deposits", [](InvoiceListFilter &f) { f.typeOn = true, f.typeIndex = 6; },
         u" AND (SzamlaTip IN (0)) AND (INVOICECAST=2) AND (FELHASZNALHATO>0) "_s},
        {"currency", [](InvoiceListFilter &f) { f.currencyOn = true, f.currencyId = 9100; },
         u" AND (VALUTAID=9100) "_s},
        {"customer", [](InvoiceListFilter &f) { f.customerOn = true, f.customerId = 12; },
         u" AND (Vevoazo=12) "_s},
        {"category", [](InvoiceListFilter &f) { f.categoryOn = true, f.categoryId = 3; },
         u" AND (3 IN (SELECT CATEGORYID FROM PRODUCT_CATEGORY WHERE PRODUCTID IN (SELECT "
         u"CIKKAZO FROM SZLAKIT WHERE SZLAKIF.ID=SZLAKIT.SZAMLAAZO)))"_s},
        {"number range",
         [](InvoiceListFilter &f) {
             f.numberRangeOn = true, f.numberFrom = u"10"_s, f.numberTo = u" 20"_s;
         },
         u" AND (SORSZAM BETWEEN 10 AND 20) "_s},
        {"number range with a box that is no number",
         [](InvoiceListFilter &f) {
             f.numberRangeOn = true, f.numberFrom = u"1'"_s, f.numberTo = u"20"_s;
         },
         QString()},
        {"OSS only", [](InvoiceListFilter &f) { f.ossOn = true, f.ossIndex = 0; },
         u" AND (QUILMOINNERSTATUS = 27) "_s},
        {"all but OSS", [](InvoiceListFilter &f) { f.ossOn = true, f.ossIndex = 1; },
         u" AND (COALESCE(QUILMOINNERSTATUS,0) <> 27) "_s},
        {"printed on paper", [](InvoiceListFilter &f) { f.printKindOn = true; },
         u" AND (NYOMTATVA = 1) "_s},
        {"remote delivery", [](InvoiceListFilter &f) { f.printKindOn = true, f.printKindIndex = 1; },
         u" AND (NYOMTATVA = 2) "_s},
        {"e-invoice", [](InvoiceListFilter &f) { f.printKindOn = true, f.printKindIndex = 2; },
         u" AND (EINVOICE = 1) "_s},
        {"customer group", [](InvoiceListFilter &f) { f.groupOn = true, f.groupId = 4; },
         u" AND (VEVOAZO IN (SELECT ID FROM CUSTOMER WHERE CUSTOMERGROUPID = 4)) "_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceListFilter filter;
        c.set(filter);
        EXPECT_EQ(InvoiceListQuery::listWhere(filter), NoFilterWhere + c.fragment);
    }
}

TEST(InvoiceListQuery, FragmentsStandInTheirOrder)
{
    InvoiceListFilter f;
    f.groupOn = true, f.groupId = 1;
    f.productOn = true, f.productId = 2;
    f.currencyOn = true, f.currencyId = 3;
    f.bookIds = {u"4"_s};
    const QString where = InvoiceListQuery::listWhere(f);
    const qsizetype product = where.indexOf(u"(2 in"_s);
    const qsizetype book = where.indexOf(u"INVOICEBOOKID"_s);
    const qsizetype currency = where.indexOf(u"VALUTAID"_s);
    const qsizetype group = where.indexOf(u"CUSTOMERGROUPID"_s);
    EXPECT_LT(NoFilterWhere.size() - 1, product);
    EXPECT_LT(product, book);
    EXPECT_LT(book, currency);
    EXPECT_LT(currency, group);
}

TEST(InvoiceListQuery, TheOrdersOfBothLists)
{
    struct Case
    {
        int order;
        bool grouped;
        QString list;
        QString products;
    };
    const Case cases[] = {
        {0, false, u" Order by  RogzDat,Rogztime,Elotag,Sorszam,Utotag"_s,
         u" ORDER BY  SZLAKIF.ROGZDAT, SZLAKIF.ROGZTIME, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM, "
         u"SZLAKIF.UTOTAG"_s},
        {1, true, u" Order by ValutaId, Utotag, Elotag, Sorszam"_s,
         u" ORDER BY SZLAKIF.VALUTAID, SZLAKIF.UTOTAG, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM"_s},
        {2, false, u" Order by  VevoNev, RogzTime"_s, u" ORDER BY  SZLAKIF.VEVONEV, SZLAKIF.ROGZDAT"_s},
        {3, false, u" Order by  TeljDat"_s, u" ORDER BY  SZLAKIF.TELJDAT"_s},
        {4, true, u" Order by ValutaId, FizhatIdo"_s, u" ORDER BY SZLAKIF.VALUTAID, SZLAKIF.FIZHATIDO"_s},
        {5, false, u" Order by  MEGJEGYZES, RogzTime"_s, QString()},
        {5, true, u" Order by ValutaId, MEGJEGYZES, RogzTime"_s, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(InvoiceListQuery::listOrder(c.order, c.grouped), c.list);
        EXPECT_EQ(InvoiceListQuery::productListOrder(c.order, c.grouped), c.products);
    }
}

TEST(InvoiceListQuery, TheProductsListSkipsTheUsableDepositEntries)
{
    InvoiceListFilter f;
    f.typeOn = true;
    f.typeIndex = 6;
    EXPECT_EQ(InvoiceListQuery::typeFragment(f, true), QString());
    f.typeIndex = 1;
    EXPECT_EQ(InvoiceListQuery::typeFragment(f, true),
              u" AND (SzamlaTip IN (0,4)) AND (INVOICECAST in (1,2))"_s);
}

TEST_F(InvoiceListQueryTest, FirebirdReadsAnIdGluedToInAsTwoTokens)
{
    // An id written right before "in" (no blank) is read as the number and the keyword; the
    // builder writes the blank all the same.
    const QVariant glued = db().scalar(
        u"SELECT COUNT(*) FROM SZLAKIF WHERE (9302in (SELECT CIKKAZO FROM SZLAKIT WHERE "
        u"SZLAKIT.SZAMLAAZO=SZLAKIF.ID))"_s);
    EXPECT_EQ(glued.toInt(), 3);
}

TEST_F(InvoiceListQueryTest, TheListShowsClosedInvoicesWithLinesAndTheirSums)
{
    InvoiceListFilter none;
    EXPECT_EQ(listed(none), (QList<int>{1, 4, 5, 2, 8, 9, 3}));

    Cursor cursor = db().openCursor(InvoiceListQuery::listSql(none, false));
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.value(cursor.indexOf(u"ID"_s)).toInt(), 1);
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"SUMNETTO"_s)).toDouble(), 200);
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"SUMBRUTTO"_s)).toDouble(), 254);
    // Both retained amounts come off the payable, as on the printed invoice.
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"PAYABLE"_s)).toDouble(), 239);
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.value(cursor.indexOf(u"ID"_s)).toInt(), 4);
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"SUMNETTO"_s)).toDouble(), 300);
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"SUMFELHASZNALHATO"_s)).toDouble(), 127);
    // Without retention the payable is the gross.
    ASSERT_TRUE(cursor.next());
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"PAYABLE"_s)).toDouble(), 381);
}

TEST_F(InvoiceListQueryTest, EachFilterSelectsItsInvoices)
{
    struct Case
    {
        const char *name;
        std::function<void(InvoiceListFilter &)> set;
        QList<int> ids;
    };
    const Case cases[] = {
        {"normal", [](InvoiceListFilter &f) { f.typeOn = true, f.typeIndex = 0; }, {1, 3, 4, 5}},
        {"not cancelled", [](InvoiceListFilter &f) { f.typeOn = true, f.typeIndex = 1; },
         {1, 3, 4, 5, 8, 9}},
        {"storno", [](InvoiceListFilter &f) { f.typeOn = true, f.typeIndex = 2; }, {2}},
        {"cancelled", [](InvoiceListFilter &f) { f.typeOn = true, f.typeIndex = 3; }, {9}},
        {"correcting", [](InvoiceListFilter &f) { f.typeOn = true, f.typeIndex = 4; }, {8}},
        {"deposits", [](InvoiceListFilter &f) { f.typeOn = true, f.typeIndex = 5; }, {4, 5}},
        {"open deposits", [](InvoiceListFilter &f) { f.typeOn = true, f.typeIndex = 6; }, {4}},
        // The used lines of a partly used deposit select it too.
        {"used deposits", [](InvoiceListFilter &f) { f.typeOn = true, f.typeIndex = 7; }, {4, 5}},
        {"paid", [](InvoiceListFilter &f) { f.paidOn = true, f.paidIndex = 0; }, {1}},
        {"unpaid", [](InvoiceListFilter &f) { f.paidOn = true, f.paidIndex = 1; },
         {2, 3, 4, 5, 8, 9}},
        {"euro", [](InvoiceListFilter &f) { f.currencyOn = true, f.currencyId = Eur; }, {3}},
        {"customer", [](InvoiceListFilter &f) { f.customerOn = true, f.customerId = 9201; }, {1}},
        {"category", [](InvoiceListFilter &f) { f.categoryOn = true, f.categoryId = 9401; },
         {1, 3}},
        {"product", [](InvoiceListFilter &f) { f.productOn = true, f.productId = 9302; },
         {2, 8, 9}},
        {"book 2", [](InvoiceListFilter &f) { f.bookIds = {u"2"_s}; }, {2}},
        {"a book deleted since", [](InvoiceListFilter &f) { f.bookIds = {u"77"_s}; }, {}},
        {"numbers 2 to 3",
         [](InvoiceListFilter &f) { f.numberRangeOn = true, f.numberFrom = u"2"_s, f.numberTo = u"3"_s; },
         {2, 3}},
        {"numbers reversed",
         [](InvoiceListFilter &f) { f.numberRangeOn = true, f.numberFrom = u"3"_s, f.numberTo = u"2"_s; },
         {2, 3}},
        {"OSS", [](InvoiceListFilter &f) { f.ossOn = true, f.ossIndex = 0; }, {3}},
        {"all but OSS, unreported ones too",
         [](InvoiceListFilter &f) { f.ossOn = true, f.ossIndex = 1; }, {1, 2, 4, 5, 8, 9}},
        {"printed", [](InvoiceListFilter &f) { f.printKindOn = true, f.printKindIndex = 0; }, {1}},
        {"remote", [](InvoiceListFilter &f) { f.printKindOn = true, f.printKindIndex = 1; }, {8}},
        {"e-invoice", [](InvoiceListFilter &f) { f.printKindOn = true, f.printKindIndex = 2; }, {3}},
        {"customer group", [](InvoiceListFilter &f) { f.groupOn = true, f.groupId = 9200; }, {1}},
        {"January, issue date",
         [](InvoiceListFilter &f) {
             f.dateOn = true, f.dateFrom = {2024, 1, 1}, f.dateTo = {2024, 1, 31};
         },
         {1, 4, 5}},
        {"January reversed",
         [](InvoiceListFilter &f) {
             f.dateOn = true, f.dateFrom = {2024, 1, 31}, f.dateTo = {2024, 1, 1};
         },
         {1, 4, 5}},
        {"paid on the 12th",
         [](InvoiceListFilter &f) {
             f.dateOn = true, f.dateKind = 3, f.dateFrom = {2024, 1, 12}, f.dateTo = {2024, 1, 12};
         },
         {1}},
        {"pay mode with a quote and %",
         [](InvoiceListFilter &f) { f.payModeOn = true, f.payMode = u"O'Brien 100%"_s; }, {2}},
        {"pay mode trying to widen the statement",
         [](InvoiceListFilter &f) { f.payModeOn = true, f.payMode = u"x') OR ('1'='1"_s; }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceListFilter filter;
        c.set(filter);
        EXPECT_EQ(set(listed(filter)), set(c.ids));
    }
}

TEST_F(InvoiceListQueryTest, EveryOrderRunsAndGroupingPutsTheCurrencyFirst)
{
    for (int order = 0; order <= 5; ++order) {
        SCOPED_TRACE(order);
        InvoiceListFilter filter;
        filter.order = order;
        EXPECT_EQ(listed(filter).size(), 7);
        EXPECT_NO_THROW(db().openCursor(InvoiceListQuery::productListSql(filter, true)));
    }
    InvoiceListFilter byNumber;
    byNumber.order = 1;
    const QList<int> grouped = listed(byNumber, true);
    ASSERT_EQ(grouped.size(), 7);
    // The forint currency of a new installation comes before the euro added here.
    EXPECT_EQ(grouped.last(), 3);
    EXPECT_EQ(listed(byNumber).last(), 9);
}

TEST_F(InvoiceListQueryTest, TheProductsListHasTheProductsOfTheSameInvoices)
{
    InvoiceListFilter filter;
    filter.customerOn = true;
    filter.customerId = 9201;
    Cursor cursor = db().openCursor(InvoiceListQuery::productListSql(filter, false));
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.value(cursor.indexOf(u"CIKKAZO"_s)).toInt(), 9301);
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"MENNYISEG"_s)).toDouble(), 2);
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"SUMBRUTTO"_s)).toDouble(), 254);
    EXPECT_FALSE(cursor.next());
}

TEST_F(InvoiceListQueryTest, AnEmptyDatabaseGivesAnEmptyList)
{
    db().execute(u"DELETE FROM SZLAKIT"_s);
    db().execute(u"DELETE FROM SZLAKIF"_s);
    InvoiceListFilter filter;
    filter.typeOn = true;
    filter.typeIndex = 6;
    EXPECT_TRUE(listed(filter).isEmpty());
    EXPECT_TRUE(listed(InvoiceListFilter{}).isEmpty());
}

} // namespace
