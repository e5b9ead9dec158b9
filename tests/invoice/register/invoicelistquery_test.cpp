/*
 * Checks the SQL that InvoiceListQuery builds from an InvoiceListFilter, on two levels. The plain
 * tests compare the where, sum and order texts literally and need no database. The tests on
 * InvoiceListQueryTest run or prepare the same statements through db(), and compare the ids, sums,
 * column descriptions and plans that come back. There a second way of building the list serves as
 * the yardstick: the grouped join of InvoiceListReference for listSql, and listSql itself for
 * listBlockSql. The filters start from their defaults, so what a test leaves unset adds nothing to
 * the where.
 */
#include "invoice/register/invoicelistquery.h"

#include "invoicelistreference.h"
#include "invoicelistquerytesting.h"

#include "foundation/db/dberror.h"
#include "tests/support/schemadatabase.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The conditions that stand whatever the filter says; the tests below append their fragment to
// this text. LEZARVA+0 is an expression, so Firebird does not use a plain index on LEZARVA for it.
// The EXISTS drops headers without lines.
const QString NoFilterWhere =
    u"WHERE (LEZARVA+0=1) AND EXISTS (SELECT 1 FROM SZLAKIT WHERE (SZLAKIT.SZAMLAAZO=SZLAKIF.ID))"_s;

TEST(InvoiceListQuery, WithoutFiltersTheWhereIsClosedWithLinesAndTheSumsAreReadPerInvoice)
{
    const InvoiceListFilter none;
    EXPECT_EQ(InvoiceListQuery::listWhere(none), NoFilterWhere);
    // The second argument asks for grouping by currency, which changes the order and not the
    // columns. False leaves the currency out of the order.
    const QString sql = InvoiceListQuery::listSql(none, false);
    EXPECT_TRUE(sql.startsWith(u"SELECT SZLAKIF.ID, INVOICEBOOKID, INVOICECAST, EINVOICE, "_s));
    // One row per header: no join, no grouping.
    EXPECT_TRUE(sql.endsWith(u"SZLAKIF.EINVOICEUPLOADED FROM SZLAKIF "_s + NoFilterWhere +
                             u" Order by  RogzDat,Rogztime,Elotag,Sorszam,Utotag;"_s))
        << sql.toStdString();
    EXPECT_FALSE(sql.contains(u"GROUP BY"_s, Qt::CaseInsensitive));
    // The sum is a sub-select tied to the header's id, so lines are added up per invoice without
    // multiplying the header row.
    EXPECT_TRUE(sql.contains(u"QUILMOSOLVEDBYUSER, (SELECT SUM(MENNYISEG*EGYSEGAR) FROM SZLAKIT "
                             u"WHERE (SZLAKIT.SZAMLAAZO=SZLAKIF.ID)) SumNetto, "_s))
        << sql.toStdString();
    // The retained amounts are added, not subtracted, so they lower the payable when they are
    // stored as negative numbers. COALESCE is needed because a sum with a null term is null in
    // SQL: an invoice without retention would have no payable.
    EXPECT_TRUE(sql.contains(u"(SELECT SUM(MENNYISEG*EGYSEGAR*(AFA/100+1)) FROM SZLAKIT WHERE "
                             u"(SZLAKIT.SZAMLAAZO=SZLAKIF.ID))+COALESCE(SZLAKIF.RETENTION_W_AMOUNT,"
                             u"0)+COALESCE(SZLAKIF.RETENTION_P_AMOUNT,0) Payable, "_s))
        << sql.toStdString();
    // A book filter of "0" among others is every book.
    InvoiceListFilter allBooks;
    allBooks.bookIds = {u"3"_s, u"0"_s};
    EXPECT_EQ(InvoiceListQuery::listWhere(allBooks), NoFilterWhere);
}

// Each case switches on one filter and expects the base conditions plus exactly one fragment. The
// comparison is literal, so the leading blank and, where there is one, the trailing blank belong
// to the expected text.
TEST(InvoiceListQuery, EachFilterAddsItsFragmentOnlyWhenOn)
{
    struct Case
    {
        const char *name;
        std::function<void(InvoiceListFilter &)> set;
        // Empty where the filter is switched on but its value chooses nothing, such as a product
        // id of -1 or the "all" entry of the paid box.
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
             // With dateKind left at its default the issue date ROGZDAT is tested. The range is
             // closed at both ends, so the last day runs to 23:59:59; ending at midnight would
             // lose the invoices recorded during 31 January.
             f.dateOn = true, f.dateFrom = {2024, 1, 1}, f.dateTo = {2024, 1, 31};
         },
         u" AND (ROGZDAT BETWEEN '2024.01.01 00:00:00' AND '2024.01.31 23:59:59') "_s},
        {"reversed due dates",
         [](InvoiceListFilter &f) {
             // The bounds come in the wrong order and are swapped: 5 to 1 February becomes 1 to 5
             // February. SQL's BETWEEN matches nothing when its lower bound is the greater one.
             f.dateOn = true, f.dateKind = 2, f.dateFrom = {2024, 2, 5}, f.dateTo = {2024, 2, 1};
         },
         u" AND (FIZHATIDO BETWEEN '2024.02.01 00:00:00' AND '2024.02.05 23:59:59') "_s},
        {"paid dates",
         [](InvoiceListFilter &f) {
             // The same day in both boxes still makes a full day's range, from 00:00:00 to
             // 23:59:59.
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
        {"type: deposits", [](InvoiceListFilter &f) { f.typeOn = true, f.typeIndex = 5; },
         u" AND (SzamlaTip IN (0)) AND (INVOICECAST=2) "_s},
        {"currency", [](InvoiceListFilter &f) { f.currencyOn = true, f.currencyId = 9100; },
         u" AND (VALUTAID=9100) "_s},
        {"customer", [](InvoiceListFilter &f) { f.customerOn = true, f.customerId = 12; },
         u" AND (Vevoazo=12) "_s},
        {"category", [](InvoiceListFilter &f) { f.categoryOn = true, f.categoryId = 3; },
         u" AND EXISTS (SELECT 1 FROM SZLAKIT JOIN PRODUCT_CATEGORY ON "
         u"PRODUCT_CATEGORY.CATEGORYID=3 AND PRODUCT_CATEGORY.PRODUCTID=SZLAKIT.CIKKAZO "
         u"WHERE SZLAKIT.SZAMLAAZO=SZLAKIF.ID)"_s},
        {"number range",
         [](InvoiceListFilter &f) {
             // The blank before 20 does not reach the SQL: the text is read as a number and
             // written back as 20.
             f.numberRangeOn = true, f.numberFrom = u"10"_s, f.numberTo = u" 20"_s;
         },
         u" AND (SORSZAM BETWEEN 10 AND 20) "_s},
        {"number range with a box that is no number",
         [](InvoiceListFilter &f) {
             // One box that is no number switches off the whole range, although the other holds a
             // usable 20. No half-open range is made of it.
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
        // A new filter per case keeps a setting of one case from reaching the next.
        InvoiceListFilter filter;
        c.set(filter);
        // Comparing the whole clause, rather than looking for the fragment in it, also shows that
        // no other filter has added anything.
        EXPECT_EQ(InvoiceListQuery::listWhere(filter), NoFilterWhere + c.fragment);
    }
}

// The entries 5, 6 and 7 choose the same headers and differ in the lines that count. That line
// condition has to stand both in the EXISTS and in the sums: were it missing from the sums, an
// invoice listed for its usable line would show the total of all its lines.
TEST(InvoiceListQuery, TheDepositEntriesCountTheirLinesInTheTestForLinesAndInEverySum)
{
    struct Case
    {
        int typeIndex;
        QString line;
    };
    // Entry 5 takes all lines of a deposit invoice, 6 those with something left to use, and 7
    // those used up. An amount of exactly 0 belongs to 7, so no line with a value falls in both or
    // in neither.
    const Case cases[] = {{5, QString()},
                          {6, u" AND (SZLAKIT.FELHASZNALHATO>0)"_s},
                          {7, u" AND (SZLAKIT.FELHASZNALHATO<=0)"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typeIndex);
        InvoiceListFilter filter;
        filter.typeOn = true;
        filter.typeIndex = c.typeIndex;
        EXPECT_EQ(InvoiceListQuery::lineFragment(filter), c.line);
        // The closing bracket of the sub-select is part of the text. For entry 6 or 7 a sum
        // without the line condition therefore does not match, and for entry 5 a sum with an
        // unexpected condition does not match either.
        const QString lines = u"(SZLAKIT.SZAMLAAZO=SZLAKIF.ID)"_s + c.line + u")"_s;
        EXPECT_EQ(InvoiceListQuery::listWhere(filter),
                  u"WHERE (LEZARVA+0=1) AND EXISTS (SELECT 1 FROM SZLAKIT WHERE "_s + lines +
                      u" AND (SzamlaTip IN (0)) AND (INVOICECAST=2) "_s);
        // The seven sums, each over the lines that count.
        EXPECT_EQ(InvoiceListQuery::listSums(filter).count(lines), 7);
    }
    // Off, the box's entry chooses nothing.
    InvoiceListFilter off;
    // typeOn stays false here, so the index 6 must be ignored; a box that is switched off can keep
    // its last entry.
    off.typeIndex = 6;
    EXPECT_EQ(InvoiceListQuery::lineFragment(off), QString());
}

// The filters are set here in another order than the one expected, group first and book last, so
// the order found in the text comes from the builder and not from the caller.
TEST(InvoiceListQuery, FragmentsStandInTheirOrder)
{
    InvoiceListFilter f;
    f.groupOn = true, f.groupId = 1;
    f.productOn = true, f.productId = 2;
    f.currencyOn = true, f.currencyId = 3;
    f.bookIds = {u"4"_s};
    const QString where = InvoiceListQuery::listWhere(f);
    // The product fragment is found by its id, the 2 set above, since the fragment begins with the
    // value and not with a column name.
    const qsizetype product = where.indexOf(u"(2 in"_s);
    const qsizetype book = where.indexOf(u"INVOICEBOOKID"_s);
    const qsizetype currency = where.indexOf(u"VALUTAID"_s);
    const qsizetype group = where.indexOf(u"CUSTOMERGROUPID"_s);
    // The first position must lie at or after the end of the base conditions. indexOf gives -1 for
    // a missing text, so this chain of comparisons also fails when one of the four fragments is
    // absent.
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
        // Empty means that the products list gets no ORDER BY at all, as for order 5, where
        // grouping by currency does not bring one back either.
        QString products;
    };
    // Ungrouped texts have two blanks after "by", where the grouped ones put the currency. The
    // comparison is literal, so both forms have to be kept as they are.
    const Case cases[] = {
        {0, false, u" Order by  RogzDat,Rogztime,Elotag,Sorszam,Utotag"_s,
         u" ORDER BY  SZLAKIF.ROGZDAT, SZLAKIF.ROGZTIME, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM, "
         u"SZLAKIF.UTOTAG"_s},
        {1, true, u" Order by ValutaId, Utotag, Elotag, Sorszam"_s,
         u" ORDER BY SZLAKIF.VALUTAID, SZLAKIF.UTOTAG, SZLAKIF.ELOTAG, SZLAKIF.SORSZAM"_s},
        {2, false, u" Order by  VevoNev, RogzTime"_s, u" ORDER BY  SZLAKIF.VEVONEV, SZLAKIF.ROGZDAT"_s},
        // The invoices of one fulfilment or due date by their ids (the products list keeps
        // the date alone).
        {3, false, u" Order by  TeljDat, ID"_s, u" ORDER BY  SZLAKIF.TELJDAT"_s},
        {4, true, u" Order by ValutaId, FizhatIdo, ID"_s,
         u" ORDER BY SZLAKIF.VALUTAID, SZLAKIF.FIZHATIDO"_s},
        // The invoices of one note and recording moment (or none) by their ids too.
        {5, false, u" Order by  MEGJEGYZES, RogzTime, ID"_s, QString()},
        {5, true, u" Order by ValutaId, MEGJEGYZES, RogzTime, ID"_s, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        EXPECT_EQ(InvoiceListQuery::listOrder(c.order, c.grouped), c.list);
        EXPECT_EQ(InvoiceListQuery::productListOrder(c.order, c.grouped), c.products);
    }
}

// The second argument of typeFragment, true here, asks for the products list's version of the type
// condition. Entry 6 then adds nothing, where the invoice list narrows to the usable deposits.
TEST(InvoiceListQuery, TheProductsListSkipsTheUsableDepositEntries)
{
    InvoiceListFilter f;
    f.typeOn = true;
    f.typeIndex = 6;
    EXPECT_EQ(InvoiceListQuery::typeFragment(f, true), QString());
    // Entry 1 differs between the lists as well: the invoice list accepts the types 0, 4 and 2,
    // the products list only 0 and 4.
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
    // These are the three invoices that the product filter lists for 9302 further down: 2, 8 and
    // 9.
    EXPECT_EQ(glued.toInt(), 3);
}

TEST_F(InvoiceListQueryTest, TheListShowsClosedInvoicesWithLinesAndTheirSums)
{
    InvoiceListFilter none;
    // Compared as a list, so the order counts too: by issue date and time first, not by id, which
    // is why invoice 3 comes last.
    EXPECT_EQ(listed(none), (QList<int>{1, 4, 5, 2, 8, 9, 3}));

    // The same statement again, read row by row. The rows arrive in the order checked above, so
    // the cursor stands on the invoices 1, 4 and 5 in turn.
    Cursor cursor = db().openCursor(InvoiceListQuery::listSql(none, false));
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.value(cursor.indexOf(u"ID"_s)).toInt(), 1);
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"SUMNETTO"_s)).toDouble(), 200);
    // The net 200 with 27 % tax is 254. The payable below is 15 less, which is what the two
    // retained amounts come to together.
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"SUMBRUTTO"_s)).toDouble(), 254);
    // Both retained amounts come off the payable, as on the printed invoice.
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"PAYABLE"_s)).toDouble(), 239);
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.value(cursor.indexOf(u"ID"_s)).toInt(), 4);
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"SUMNETTO"_s)).toDouble(), 300);
    // Only part of this deposit is still usable: 127 is the gross of a net 100, out of the net 300
    // of all its lines.
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"SUMFELHASZNALHATO"_s)).toDouble(), 127);
    // Without retention the payable is the gross.
    ASSERT_TRUE(cursor.next());
    // The cursor has moved on to invoice 5, the third id of the list.
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"PAYABLE"_s)).toDouble(), 381);
}

// Runs the filters against stored invoices, where the text test above only shows what is written.
// Unfiltered, the list holds the invoices 1, 2, 3, 4, 5, 8 and 9; opposite entries share these
// out, as paid {1} and unpaid {2, 3, 4, 5, 8, 9} do.
TEST_F(InvoiceListQueryTest, EachFilterSelectsItsInvoices)
{
    struct Case
    {
        const char *name;
        std::function<void(InvoiceListFilter &)> set;
        // Written in ascending order, not in the order of the list, which would give 1, 4, 5, 3
        // for the normal invoices. An empty list means the filter must match nothing.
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
             // The January range with its bounds exchanged must choose the same three invoices as
             // the case before it.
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
        // Both sides are turned into sets, since the order of the rows is the subject of other
        // tests.
        EXPECT_EQ(set(listed(filter)), set(c.ids));
    }
}

// Invoice 4 has both usable and used lines, so it is listed under both entries with different
// sums. The two parts add up to the whole: fees of 10 and 20 make the 30 of the unfiltered list,
// and a gross of 127 and 254 makes 381.
TEST_F(InvoiceListQueryTest, TheOpenAndUsedDepositsAreSummedOverTheirOwnLinesOnly)
{
    InvoiceListFilter open;
    open.typeOn = true;
    open.typeIndex = 6;
    EXPECT_DOUBLE_EQ(listValue(open, 4, u"SUMNETTO"_s).toDouble(), 100);
    EXPECT_DOUBLE_EQ(listValue(open, 4, u"PAYABLE"_s).toDouble(), 127);
    EXPECT_DOUBLE_EQ(listValue(open, 4, u"ENVFEESUM_NETTO"_s).toDouble(), 10);
    EXPECT_DOUBLE_EQ(listValue(open, 4, u"ENVFEESUM_AFA"_s).toDouble(), 2.7);
    // A copy of the open filter, so typeOn is already set and only the entry changes.
    InvoiceListFilter used = open;
    used.typeIndex = 7;
    EXPECT_DOUBLE_EQ(listValue(used, 4, u"SUMBRUTTO"_s).toDouble(), 254);
    EXPECT_DOUBLE_EQ(listValue(used, 4, u"ENVFEESUM_NETTO"_s).toDouble(), 20);
    EXPECT_DOUBLE_EQ(listValue(used, 4, u"SUMFELHASZNALHATO"_s).toDouble(), 0);
    // Unfiltered, every line and fee counts; a line's fee is multiplied by its quantity.
    EXPECT_DOUBLE_EQ(listValue({}, 4, u"ENVFEESUM_NETTO"_s).toDouble(), 30);
    // Invoice 1 has a quantity of 2, as the products list's test shows, so its fees of 14 come to
    // 7 for one unit.
    EXPECT_DOUBLE_EQ(listValue({}, 1, u"ENVFEESUM_NETTO"_s).toDouble(), 14);
    EXPECT_DOUBLE_EQ(listValue({}, 1, u"ENVFEESUM_AFA"_s).toDouble(), 14 * 0.27);
    // An invoice without fees has none.
    EXPECT_TRUE(listValue({}, 2, u"ENVFEESUM_NETTO"_s).isNull());
}

// The list as it was built before (headers joined to lines and grouped) and the list per
// invoice give the same columns, rows, values and order under every filter and order.

TEST_F(InvoiceListQueryTest, EveryColumnAsTheGroupedJoinGaveItUnderEveryFilterAndOrder)
{
    // The name bound as set here is the filter's setter and hides any other set in scope. Each
    // filter is run with six orders, grouped and ungrouped, which makes twelve comparisons.
    for (const auto &[name, set] : everyFilter()) {
        for (int order = 0; order <= 5; ++order) {
            for (bool grouped : {false, true}) {
                SCOPED_TRACE(testing::Message() << name << ", order " << order << ", grouped " << grouped);
                InvoiceListFilter filter;
                set(filter);
                filter.order = order;
                const QList<QVariantList> before =
                    rows(InvoiceListReference::groupedListSql(filter, grouped));
                const QList<QVariantList> now = rows(InvoiceListQuery::listSql(filter, grouped));
                // The lists are equal only if the rows stand in the same order, so this checks the
                // sorting along with the values.
                EXPECT_EQ(now, before);
            }
        }
    }
    // The comparison is not empty: the open deposit of product 9303 is listed, with its usable
    // line only.
    InvoiceListFilter open;
    // Two empty results would compare equal above. This filter is known to list an invoice, which
    // shows that the data reaches the combined conditions.
    open.typeOn = true, open.typeIndex = 6, open.productOn = true, open.productId = 9303;
    EXPECT_EQ(listed(open), QList<int>{4});
}

// The page's block gives what the statement of sub-selects gives: the same columns (name, type,
// length, scale), rows, values and order, in either direction, under every filter and order.
TEST_F(InvoiceListQueryTest, TheBlockGivesTheStatementsColumnsRowsAndValuesUnderEveryFilter)
{
    // Turns a statement's result into rows that can be compared, with a description of the columns
    // as the first one. A changed type, length or scale thus fails even where a filter lists no
    // invoice.
    const auto described = [&](const QString &sql) {
        Cursor cursor = db().openCursor(sql);
        QVariantList head;
        for (int i = 0; i < cursor.columnCount(); ++i) {
            const ColumnInfo &column = cursor.column(i);
            head << column.name << int(column.type) << column.length << column.scale;
        }
        QList<QVariantList> result{head};
        while (cursor.next()) {
            QVariantList row;
            for (int i = 0; i < cursor.columnCount(); ++i)
                row << cursor.value(i);
            result.append(row);
        }
        return result;
    };
    int rowsCompared = 0;
    for (const auto &[name, set] : everyFilter()) {
        for (int order = 0; order <= 5; ++order) {
            for (bool grouped : {false, true}) {
                for (bool reversed : {false, true}) {
                    SCOPED_TRACE(testing::Message() << name << ", order " << order << ", grouped "
                                                    << grouped << ", reversed " << reversed);
                    InvoiceListFilter filter;
                    set(filter);
                    filter.order = order;
                    const QList<QVariantList> statement =
                        described(InvoiceListQuery::listSql(filter, grouped, reversed));
                    EXPECT_EQ(described(InvoiceListQuery::listBlockSql(filter, grouped, reversed)),
                              statement);
                    // Less one for the row describing the columns, which is there even when
                    // nothing is listed.
                    rowsCompared += int(statement.size()) - 1;
                }
            }
        }
    }
    // Guards against a comparison of empty results. A filter that lists all seven invoices adds 7
    // rows in each of its 24 combinations, 168 in all, so the limit takes several filters that
    // really find something.
    EXPECT_GT(rowsCompared, 1000);
}

// The block reads the headers as the statement does: by walking the index of the order; grouped
// by currency, an index that starts with the currency.
TEST_F(InvoiceListQueryTest, TheBlockWalksTheIndexOfTheOrderAsTheStatementDoes)
{
    // Reads the index name out of Firebird's plan text. "SZLAKIF ORDER name" there means that the
    // table is read in the order of that index, so the rows come out sorted without a separate
    // step.
    static const QRegularExpression walk(u"SZLAKIF ORDER (\\w+)"_s);
    for (int order = 0; order <= 5; ++order) {
        for (bool grouped : {false, true}) {
            for (bool reversed : {false, true}) {
                SCOPED_TRACE(testing::Message() << "order " << order << ", grouped " << grouped
                                                << ", reversed " << reversed);
                InvoiceListFilter filter;
                filter.order = order;
                // Preparing is enough to get the plan; the statement is not run, so the contents
                // of the list do not matter here.
                const QString statementPlan =
                    db().prepare(InvoiceListQuery::listSql(filter, grouped, reversed)).plan();
                const QString blockPlan =
                    db().prepare(InvoiceListQuery::listBlockSql(filter, grouped, reversed)).plan();
                const QString statement = walk.match(statementPlan).captured(1);
                // A plan without an index walk gives an empty capture. Without this check two such
                // plans would count as equal in the next comparison.
                EXPECT_FALSE(statement.isEmpty()) << qPrintable(statementPlan);
                EXPECT_EQ(walk.match(blockPlan).captured(1), statement);
                // Works both ways: a grouped list must walk an index whose name starts with
                // SZLAKIF_CUR_, and an ungrouped one must not.
                EXPECT_EQ(statement.startsWith(u"SZLAKIF_CUR_"_s), grouped);
                // SORT in a plan means that the engine collects and sorts the chosen rows before
                // it can hand out the first, which the index walk is there to avoid.
                EXPECT_FALSE(blockPlan.contains(u"SORT"_s)) << qPrintable(blockPlan);
            }
        }
    }
}

// The filters the list keeps between sessions that name few invoices among many: the walk of the
// order's index skips the others by an index of their own (serial numbers, the one-stop-shop
// state, e-invoices) instead of reading them; with one currency chosen, the list grouped by
// currency walks the order's own index (the currency's index would make the engine sort every
// chosen invoice first) and lists the same rows.
TEST_F(InvoiceListQueryTest, AFilterOfFewInvoicesWalksTheOrdersIndexSkippingTheOthers)
{
    // Stricter than the pattern of the test before: after the walked index it wants an INDEX part
    // in brackets, the indexes by which Firebird picks the rows beforehand. The first capture is
    // the walked index, the second the list in the brackets.
    static const QRegularExpression walk(u"SZLAKIF ORDER (\\w+) INDEX \\(([\\w, ]+)\\)"_s);
    struct Case
    {
        const char *name;
        std::function<void(InvoiceListFilter &)> set;
        const char *index;
    };
    const Case cases[] = {
        {"numbers",
         [](InvoiceListFilter &f) {
             f.numberRangeOn = true, f.numberFrom = u"2"_s, f.numberTo = u"3"_s;
         },
         "SZLAKIF_SERIALNUMBER"},
        {"OSS", [](InvoiceListFilter &f) { f.ossOn = true, f.ossIndex = 0; },
         "SZLAKIF_REPORTSTATE"},
        {"e-invoices", [](InvoiceListFilter &f) { f.printKindOn = true, f.printKindIndex = 2; },
         "SZLAKIF_EINVOICE"},
    };
    for (const Case &c : cases) {
        for (int order = 0; order <= 5; ++order) {
            for (bool reversed : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << ", order " << order << ", reversed "
                                                << reversed);
                InvoiceListFilter filter;
                c.set(filter);
                filter.order = order;
                const QString plan =
                    db().prepare(InvoiceListQuery::listBlockSql(filter, false, reversed)).plan();
                const QRegularExpressionMatch match = walk.match(plan);
                // Stops the test at once, because without a match the second capture is empty and
                // the next check would say nothing about the index.
                ASSERT_TRUE(match.hasMatch()) << qPrintable(plan);
                // Looks for the name inside the capture, since the engine may combine several
                // indexes there.
                EXPECT_TRUE(match.captured(2).contains(QLatin1StringView(c.index)))
                    << qPrintable(plan);
                EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
            }
        }
    }
    for (int order = 0; order <= 5; ++order) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "one currency, order " << order << ", reversed "
                                            << reversed);
            InvoiceListFilter filter;
            filter.order = order;
            filter.currencyOn = true;
            filter.currencyId = m_huf;
            // A date range and a type condition stand beside the currency, so the plan is judged
            // for a list narrowed by several filters at once.
            filter.dateOn = true;
            filter.dateFrom = {2024, 1, 1};
            filter.dateTo = {2024, 12, 31};
            filter.typeOn = true;
            const QString grouped = InvoiceListQuery::listBlockSql(filter, true, reversed);
            const QString plan = db().prepare(grouped).plan();
            EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
            EXPECT_FALSE(walk.match(plan).captured(1).startsWith(u"SZLAKIF_CUR_"_s))
                << qPrintable(plan);
            // With one currency chosen, the currency is the same in all rows and cannot change
            // their order. Leaving it out of the sorting therefore has to give the same rows in
            // the same sequence.
            EXPECT_EQ(rows(grouped), rows(InvoiceListQuery::listBlockSql(filter, false, reversed)));
        }
    }
}

TEST_F(InvoiceListQueryTest, EveryOrderRunsAndGroupingPutsTheCurrencyFirst)
{
    for (int order = 0; order <= 5; ++order) {
        SCOPED_TRACE(order);
        InvoiceListFilter filter;
        filter.order = order;
        EXPECT_EQ(listed(filter).size(), 7);
        // The products list is only required to be accepted and opened by the engine under each
        // order; its rows are checked in the next test.
        EXPECT_NO_THROW(db().openCursor(InvoiceListQuery::productListSql(filter, true)));
    }
    InvoiceListFilter byNumber;
    byNumber.order = 1;
    const QList<int> grouped = listed(byNumber, true);
    // last() must not be called on an empty list, so a wrong count ends the test here.
    ASSERT_EQ(grouped.size(), 7);
    // The forint currency of a new installation comes before the euro added here.
    EXPECT_EQ(grouped.last(), 3);
    // Ungrouped, the same order ends with invoice 9. Invoice 3 being last above is thus the effect
    // of the currency and not of its number.
    EXPECT_EQ(listed(byNumber).last(), 9);
}

TEST_F(InvoiceListQueryTest, TheProductsListHasTheProductsOfTheSameInvoices)
{
    InvoiceListFilter filter;
    // Customer 9201 has invoice 1 alone, so the products list must show that invoice's single
    // product, with the same gross of 254 as the invoice list.
    filter.customerOn = true;
    filter.customerId = 9201;
    Cursor cursor = db().openCursor(InvoiceListQuery::productListSql(filter, false));
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.value(cursor.indexOf(u"CIKKAZO"_s)).toInt(), 9301);
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"MENNYISEG"_s)).toDouble(), 2);
    EXPECT_DOUBLE_EQ(cursor.value(cursor.indexOf(u"SUMBRUTTO"_s)).toDouble(), 254);
    // The product comes as one row; a second one would mean that other invoices' lines got in or
    // that a join multiplied the line.
    EXPECT_FALSE(cursor.next());
}

TEST_F(InvoiceListQueryTest, AnEmptyDatabaseGivesAnEmptyList)
{
    // The lines go before the headers they refer to, so no line is left without its header in
    // between.
    db().execute(u"DELETE FROM SZLAKIT"_s);
    db().execute(u"DELETE FROM SZLAKIF"_s);
    InvoiceListFilter filter;
    filter.typeOn = true;
    // The entry with a line condition of its own is tried as well as the plain list: both must run
    // without any rows and give an empty list, not a row of null sums.
    filter.typeIndex = 6;
    EXPECT_TRUE(listed(filter).isEmpty());
    EXPECT_TRUE(listed(InvoiceListFilter{}).isEmpty());
}

} // namespace
