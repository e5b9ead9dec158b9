// The invoice list returning to an invoice in its middle on a new installation's database: the
// list reads again from the invoice's place in its order (each side one block entering the
// order's index at the invoice's values) instead of reading every invoice up to it.

#include "invoice/register/invoicelistquery.h"

#include "data/lists/listlocate.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "tests/support/schemadatabase.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// More invoices than the list reads at once.
constexpr int PlaceTestInvoices = 250;

class InvoiceListPlaceTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        Connection &c = db();
        const int huf = c.scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        c.execute(u"INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, TITLE, CODE, CVALUE) "
                  u"VALUES (9100, '€', '', 'Euró', 'EUR', 400)"_s);
        // Each order gives the invoices another sequence: equal prefixes and years (the number
        // order), notes missing on some. (Invoices of equal order values may come in another
        // order when read backwards.)
        const QDate start(2024, 1, 1);
        for (int i = 0; i < PlaceTestInvoices; ++i) {
            const int id = 1000 + i;
            const QDateTime issued(start.addDays(i * 7 % PlaceTestInvoices), QTime(0, 0));
            c.execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, "
                      u"VALUTAID, ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, "
                      u"ROGZTIME, TELJDAT, FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, "
                      u"LEFTSYMBOL, RIGHTSYMBOL, MEGJEGYZES) VALUES (?, ?, 'SZ', '2024', 7, ?, ?, "
                      u"?, 0, 1, 1, ?, ?, ?, ?, 'Készpénz', 1, 0, 1, '', 'Ft', ?)"_s,
                      {id, i * 11 % PlaceTestInvoices + 1,
                       u"Vevő %1"_s.arg(i * 13 % PlaceTestInvoices, 3, 10, QChar(u'0')),
                       i % 4 == 0 ? 9100 : huf, huf, issued, issued.addSecs(60 + i),
                       QDateTime(start.addDays(i * 19 % PlaceTestInvoices), QTime(0, 0)),
                       QDateTime(start.addDays(i * 23 % PlaceTestInvoices), QTime(0, 0)),
                       i % 10 == 3 ? QVariant()
                                   : QVariant(u"Megj %1"_s.arg(i * 17 % PlaceTestInvoices, 3, 10,
                                                               QChar(u'0')))});
            c.execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                      u"EGYSEGAR, AFA, FELHASZNALHATO) VALUES (?, ?, 5, 'Termék', 1, ?, 27, 0)"_s,
                      {100000 + i, id, 100.0 + i});
        }
    }

    // The list's dataset as the page builds it, still closed.
    std::unique_ptr<DataSet> listOf(const InvoiceListFilter &filter, bool grouped)
    {
        auto list = std::make_unique<DataSet>();
        auto provider = std::make_shared<QueryProvider>(
            db(), InvoiceListQuery::listBlockSql(filter, grouped));
        provider->setReversedCommandText(InvoiceListQuery::listBlockSql(filter, grouped, true));
        list->setProvider(provider);
        return list;
    }

    static int currentId(DataSet &list) { return int(list.fieldByName(u"ID"_s).asInteger()); }
};

} // namespace

// Every order, with the currencies apart or not: the list opens at the invoice in the middle,
// at the first without a note, at the very first and last rows. The invoice is current, fewer
// rows are read than the list holds, and walking up and down gives the list's order with every
// row's sums.
TEST_F(InvoiceListPlaceTest, AReturnToAnInvoiceInTheMiddleReadsFromItsPlaceBothWays)
{
    for (int order = 0; order <= 5; ++order) {
        for (const bool grouped : {false, true}) {
            InvoiceListFilter filter;
            filter.order = order;
            QList<QPair<int, double>> expected; // the list's order as the engine gives it
            for (Cursor all = db().openCursor(InvoiceListQuery::listBlockSql(filter, grouped));
                 all.next();)
                expected.append({all.value(all.indexOf(u"ID"_s)).toInt(),
                                 all.value(all.indexOf(u"SUMNETTO"_s)).toDouble()});
            ASSERT_EQ(expected.size(), PlaceTestInvoices);
            const int noNote = int(std::find_if(expected.begin(), expected.end(), [](auto row) {
                                       return row.first % 10 == 3;
                                   }) - expected.begin());
            for (const int row : {PlaceTestInvoices / 2, noNote + 1, 0, PlaceTestInvoices - 1}) {
                SCOPED_TRACE(u"order %1, grouped %2, row %3"_s.arg(order).arg(grouped).arg(row)
                                 .toStdString());
                std::unique_ptr<DataSet> list = listOf(filter, grouped);
                ASSERT_TRUE(openListAt(*list, InvoiceListQuery::listRowPlace(filter, grouped),
                                       expected[row].first));
                EXPECT_EQ(currentId(*list), expected[row].first);
                EXPECT_LT(list->fetchedRecordCount(), PlaceTestInvoices);
                const auto current = [&list] {
                    return QPair<int, double>{currentId(*list),
                                              list->fieldByName(u"SUMNETTO"_s).asFloat()};
                };
                QList<QPair<int, double>> listed{current()};
                for (list->prior(); !list->bof(); list->prior())
                    listed.prepend(current());
                EXPECT_EQ(list->moveBy(row), row);
                EXPECT_EQ(currentId(*list), expected[row].first);
                for (list->next(); !list->eof(); list->next())
                    listed.append(current());
                EXPECT_EQ(listed, expected);
            }
        }
    }
}

// Each side's block enters the order's index at the invoice's values and walks it; none sorts.
TEST_F(InvoiceListPlaceTest, EachSideWalksTheIndexOfTheOrder)
{
    static const char *const indexes[] = {"SZLAKIF_ROGZDAT",      "SZLAKIF_NUMBERORDER",
                                          "SZLAKIF_VEVOROGZTIME", "SZLAKIF_TELJDATORDER",
                                          "SZLAKIF_DUEDATEORDER", "SZLAKIF_NOTEIDORDER"};
    static const QRegularExpression walk(u"SZLAKIF (?:ORDER \\w+|INDEX|NATURAL)"_s);
    for (int order = 0; order <= 5; ++order) {
        SCOPED_TRACE(order);
        InvoiceListFilter filter;
        filter.order = order;
        // The note order's key of an invoice without a note, too.
        for (const int id : {1125, 1013}) {
            QVariantMap params{{u"LISTROWID"_s, id}};
            Cursor holds =
                db().openCursor(InvoiceListQuery::listHoldsSql(filter, false), params);
            ASSERT_TRUE(holds.next());
            EXPECT_EQ(holds.value(0).toInt(), id);
            const ListAroundStatements around =
                InvoiceListQuery::listAroundBlocks(filter, false, listRowKey(holds));
            ASSERT_EQ(around.from.size(), 1);
            ASSERT_EQ(around.before.size(), 1);
            for (const auto &[block, index] :
                 {std::pair{around.from.first(), QString::fromLatin1(indexes[order])},
                  std::pair{around.before.first(),
                            QString::fromLatin1(indexes[order]) + u"_DESC"_s}}) {
                QStringList names;
                const QString plan =
                    db().prepare(NamedParameters::translate(block, &names)).plan();
                int walks = 0;
                for (auto it = walk.globalMatch(plan); it.hasNext(); ++walks)
                    EXPECT_EQ(it.next().captured(0), u"SZLAKIF ORDER "_s + index)
                        << qPrintable(plan);
                EXPECT_GT(walks, 0) << qPrintable(plan);
                EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
                EXPECT_NO_THROW(NamedParameters::bind(names, around.params));
            }
        }
    }
}

// An invoice the list does not hold (deleted, or not under the filter): the list opens on its
// first rows and says so; an open list finds it neither, reading no more than its ends.
TEST_F(InvoiceListPlaceTest, AnInvoiceTheListDoesNotHoldOpensTheListOnItsFirstRows)
{
    db().execute(u"UPDATE SZLAKIF SET LEZARVA=0 WHERE ID=1125"_s);
    InvoiceListFilter filter;
    std::unique_ptr<DataSet> list = listOf(filter, false);
    const ListRowPlace place = InvoiceListQuery::listRowPlace(filter, false);
    EXPECT_FALSE(openListAt(*list, place, 1125));
    ASSERT_TRUE(list->isActive());
    EXPECT_EQ(list->recNo(), 1);
    EXPECT_FALSE(locateListRowAt(*list, place, 1125));
    EXPECT_LT(list->fetchedRecordCount(), PlaceTestInvoices - 1);
}

// An invoice at the very start of an order, every value of its order's terms missing (no note,
// no time of issue): nothing comes before it, and the list opens on it.
TEST_F(InvoiceListPlaceTest, AnInvoiceAtTheStartOfTheOrderWithoutValuesOpensTheList)
{
    db().execute(u"UPDATE SZLAKIF SET MEGJEGYZES=NULL, ROGZTIME=NULL WHERE ID=1125"_s);
    InvoiceListFilter filter;
    filter.order = 5;
    std::unique_ptr<DataSet> list = listOf(filter, false);
    ASSERT_TRUE(openListAt(*list, InvoiceListQuery::listRowPlace(filter, false), 1125));
    EXPECT_EQ(currentId(*list), 1125);
    list->prior();
    EXPECT_TRUE(list->bof());
    EXPECT_EQ(currentId(*list), 1125);
}
