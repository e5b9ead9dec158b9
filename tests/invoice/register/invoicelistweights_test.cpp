#include "invoice/register/invoicelistquery.h"

#include "invoicelistquerytesting.h"

#include "data/lists/listlocate.h"
#include "foundation/db/indexstatistics.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The fixture's invoices and, beside them, more normal, unpaid forint invoices of 2024 (one line
// each) than the list counts as many: the page's usual filters (a
// year, the forint, normal invoices) pass nearly all of them.
class InvoiceListWeightsTest : public InvoiceListQueryTest
{
protected:
    static constexpr int Many = 2200;

    void SetUp() override
    {
        InvoiceListQueryTest::SetUp();
        if (HasFatalFailure())
            return;
        db().execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                     u"WHILE (I < %1) DO BEGIN "
                     u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, "
                     u"VALUTAID, ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, "
                     u"ROGZTIME, TELJDAT, FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, "
                     u"LEFTSYMBOL, RIGHTSYMBOL) VALUES (10000 + :I, 10000 + :I, 'SZ', '2024', "
                     u"9202, 'Vevő ' || MOD(:I, 97), %2, %2, 0, 1, 1, "
                     u"CAST('2024.01.01' AS DATE) + MOD(:I, 360), "
                     u"CAST('2024.01.01 08:00' AS DATE) + MOD(:I, 360), "
                     u"CAST('2024.01.01' AS DATE) + MOD(:I, 350), "
                     u"CAST('2024.01.09' AS DATE) + MOD(:I, 340), 'Készpénz', 1, 0, 1, '', 'Ft'); "
                     u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                     u"AFA, FELHASZNALHATO) VALUES (100000 + :I, 10000 + :I, 9301, 'Termék', 1, "
                     u"100 + :I, 27, 0); "
                     u"I = I + 1; END END"_s.arg(Many)
                         .arg(m_huf));
        // As the upgrade and a restore leave them.
        RecomputeIndexStatistics(db());
    }

    // The same rows in the same order: the values of the order's columns row by row, and every
    // row (invoices of equal values may come in another order from another index).
    void expectSameList(QList<QVariantList> listed, QList<QVariantList> expected, int order,
                        bool grouped)
    {
        ASSERT_FALSE(listed.isEmpty());
        ASSERT_FALSE(expected.isEmpty());
        ASSERT_EQ(listed.first(), expected.first());
        const QVariantList head = listed.takeFirst();
        expected.removeFirst();
        QList<int> columns;
        for (const QString &term :
             InvoiceListQuery::listOrderTerms(order, grouped).split(u',', Qt::SkipEmptyParts))
            columns.append(int(head.indexOf(term.trimmed().toUpper())) / 2);
        const auto keys = [&](const QList<QVariantList> &rows) {
            QList<QVariantList> result;
            for (const QVariantList &row : rows) {
                QVariantList key;
                for (int c : columns)
                    key.append(row.value(c));
                result.append(key);
            }
            return result;
        };
        EXPECT_EQ(keys(listed), keys(expected));
        const auto byId = [](const QVariantList &a, const QVariantList &b) {
            return a.first().toInt() < b.first().toInt();
        };
        std::sort(listed.begin(), listed.end(), byId);
        std::sort(expected.begin(), expected.end(), byId);
        EXPECT_EQ(listed, expected);
    }

    InvoiceListFilter pageFilter(int order, bool oneCurrency) const
    {
        InvoiceListFilter filter;
        filter.order = order;
        filter.dateOn = true;
        filter.dateFrom = {2024, 1, 1};
        filter.dateTo = {2024, 12, 31};
        filter.typeOn = true;
        filter.typeIndex = 0;
        filter.currencyOn = oneCurrency;
        filter.currencyId = m_huf;
        return filter;
    }
};

// A filter is broad when it passes at least one in ten of the invoices at either end of the
// order's walk.
TEST_F(InvoiceListWeightsTest, AFilterIsBroadWhenItPassesManyInvoicesOfTheWalkAndOnlyThen)
{
    struct Case
    {
        const char *name;
        std::function<void(InvoiceListFilter &)> set;
        bool currency, type, date, paid;
    };
    const Case cases[] = {
        // By issue date the year bounds the walk: not weighed.
        {"the page's usual filters, unpaid",
         [](InvoiceListFilter &f) { f.paidOn = true, f.paidIndex = 1; }, true, true, false, true},
        {"a year in number order", [](InvoiceListFilter &f) { f.order = 1; }, true, true, true,
         false},
        {"a year in order of the fulfilment dates", [](InvoiceListFilter &f) { f.order = 3; },
         true, true, true, false},
        {"the euro", [](InvoiceListFilter &f) { f.currencyId = Eur; }, false, true, false, false},
        {"storno invoices", [](InvoiceListFilter &f) { f.typeIndex = 2; }, true, false, false,
         false},
        {"one day",
         [](InvoiceListFilter &f) { f.dateFrom = f.dateTo = {2024, 1, 10}; }, true, true, false,
         false},
        {"paid ones", [](InvoiceListFilter &f) { f.paidOn = true, f.paidIndex = 0; }, true, true,
         false, false},
        {"the due dates of one day",
         [](InvoiceListFilter &f) { f.dateKind = 2, f.dateFrom = f.dateTo = {2024, 1, 9}; }, true,
         true, false, false},
        {"no currency chosen", [](InvoiceListFilter &f) { f.currencyOn = false; }, false, true,
         false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceListFilter filter = pageFilter(0, true);
        c.set(filter);
        InvoiceListQuery::weighFilters(db(), filter);
        EXPECT_TRUE(filter.weighed);
        EXPECT_EQ(filter.currencyBroad, c.currency);
        EXPECT_EQ(filter.typeBroad, c.type);
        EXPECT_EQ(filter.dateBroad, c.date);
        EXPECT_EQ(filter.paidBroad, c.paid);
        // The list is the same whichever way its conditions are read.
        InvoiceListFilter unweighed = filter;
        unweighed.weighed = unweighed.currencyBroad = unweighed.typeBroad =
            unweighed.dateBroad = unweighed.paidBroad = false;
        for (bool grouped : {false, true})
            expectSameList(rows(InvoiceListQuery::listBlockSql(filter, grouped)),
                           rows(InvoiceListQuery::listSql(unweighed, grouped)), filter.order,
                           grouped);
    }
}

// With the page's usual filters, weighed as the page weighs them, each order's statement walks
// the order's index alone, grouped by currency or with one currency, either way: no bitmap of
// an index the filters barely narrow (the currency's, the type's, the closed invoices', the
// dates') is built over nearly every invoice before the first row. The rows are the plain
// statement's, in its order.
TEST_F(InvoiceListWeightsTest, ThePagesUsualFiltersWalkTheOrdersIndexWithoutABitmap)
{
    static const QRegularExpression bitmap(u"SZLAKIF (ORDER \\w+ )?INDEX \\("_s);
    static const QRegularExpression sorted(u"SORT \\(SZLAKIF"_s);
    static const QRegularExpression walk(u"SZLAKIF ORDER (SZLAKIF_\\w+)"_s);
    // Unweighed, the engine builds such bitmaps on this database.
    int unweighedBitmaps = 0;
    for (int order = 0; order <= 5; ++order) {
        for (bool grouped : {false, true}) {
            for (bool reversed : {false, true}) {
                SCOPED_TRACE(testing::Message() << "order " << order << ", grouped " << grouped
                                                << ", reversed " << reversed);
                InvoiceListFilter filter = pageFilter(order, !grouped);
                const InvoiceListFilter unweighed = filter;
                if (bitmap.match(db().prepare(InvoiceListQuery::listBlockSql(unweighed, grouped,
                                                                             reversed))
                                     .plan())
                        .hasMatch())
                    ++unweighedBitmaps;
                InvoiceListQuery::weighFilters(db(), filter, grouped);
                const QString sql = InvoiceListQuery::listBlockSql(filter, grouped, reversed);
                const QString plan = db().prepare(sql).plan();
                EXPECT_FALSE(bitmap.match(plan).hasMatch()) << qPrintable(plan);
                EXPECT_FALSE(sorted.match(plan).hasMatch()) << qPrintable(plan);
                EXPECT_TRUE(walk.match(plan).hasMatch()) << qPrintable(plan);
                const QList<QVariantList> listed = rows(sql);
                EXPECT_GT(listed.size(), Many);
                expectSameList(listed,
                               rows(InvoiceListQuery::listSql(unweighed, grouped, reversed)),
                               order, grouped);
            }
        }
    }
    EXPECT_GT(unweighedBitmaps, 12);
}

// The return to a remembered invoice with the page's usual filters weighed: the rows from the
// invoice on and those before it (read backwards, nearest first) are the plain statement's whole
// list, in each order, grouped by currency or with one currency. In the number order the rows
// before it walk the descending twin of the order's index without a bitmap over the heads.
TEST_F(InvoiceListWeightsTest, TheReturnToAnInvoiceWithTheUsualFiltersReadsEachSideByTheWalk)
{
    static const QRegularExpression bitmap(u"SZLAKIF (ORDER \\w+ )?INDEX \\("_s);
    for (int order = 0; order <= 5; ++order) {
        for (bool grouped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "order " << order << ", grouped " << grouped);
            InvoiceListFilter filter = pageFilter(order, !grouped);
            const InvoiceListFilter unweighed = filter;
            InvoiceListQuery::weighFilters(db(), filter, grouped);
            const QList<QVariantList> expected =
                rows(InvoiceListQuery::listSql(unweighed, grouped));
            ASSERT_GT(expected.size(), Many);
            const int middle = expected[expected.size() / 2].first().toInt();
            const ListRowPlace place = InvoiceListQuery::listRowPlace(filter, grouped);
            Cursor holds = db().openCursor(place.holdsSql, QVariantMap{{u"LISTROWID"_s, middle}});
            ASSERT_TRUE(holds.next());
            QVariantList key;
            for (int c = 1; c < holds.columnCount(); ++c)
                key.append(holds.value(c));
            const ListAroundStatements around = place.around(key);
            ASSERT_EQ(around.from.size(), 1);
            ASSERT_EQ(around.before.size(), 1);
            const auto sideRows = [&](const QString &block) {
                QList<QVariantList> result;
                Cursor cursor = db().openCursor(block, around.params);
                while (cursor.next()) {
                    QVariantList row;
                    for (int i = 0; i < cursor.columnCount(); ++i)
                        row << cursor.value(i);
                    result.append(row);
                }
                return result;
            };
            const QList<QVariantList> from = sideRows(around.from.first());
            // Invoices of equal values of the order's terms come from its place on.
            EXPECT_TRUE(std::any_of(from.begin(), from.end(), [&](const QVariantList &row) {
                return row.first().toInt() == middle;
            }));
            QList<QVariantList> listed{expected.first()};
            const QList<QVariantList> before = sideRows(around.before.first());
            for (auto row = before.crbegin(); row != before.crend(); ++row)
                listed.append(*row);
            listed.append(from);
            expectSameList(listed, expected, order, grouped);
            if (order != 1)
                continue;
            const QString walk = InvoiceListQuery::orderIndex(
                order, InvoiceListQuery::groupsByCurrency(filter, grouped), true);
            QStringList names;
            const QString plan =
                db().prepare(NamedParameters::translate(around.before.first(), &names)).plan();
            EXPECT_FALSE(bitmap.match(plan).hasMatch()) << qPrintable(plan);
            EXPECT_TRUE(plan.contains(u"SZLAKIF ORDER "_s + walk + u")"_s)) << qPrintable(plan);
        }
    }
}

} // namespace
