// The invoice list's record counter: the list's rows and those before the invoice it was opened
// at come from one statement, one pass over the rows, in every order and with notes and
// recording times missing; a count no longer wanted (the list built again, the counter gone) is
// abandoned on its own attachment, its statement cancelled, and never waited for.

#include "invoice/register/invoicelistquery.h"

#include "data/lists/listcounter.h"
#include "data/lists/listlocate.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/db/indexstatistics.h"
#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A statement that runs for hours unless cancelled: the rows of five system tables each paired
// with every other one's, counted.
const QString EndlessCount =
    u"SELECT COUNT(*), COUNT(*) FROM RDB$TYPES A, RDB$TYPES B, RDB$TYPES C, RDB$TYPES D, "
    u"RDB$TYPES E WHERE 'the abandoned count' <> ''"_s;

class InvoiceListCounterTest : public SchemaDatabaseTest
{
protected:
    static constexpr int Invoices = 300;

    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        m_huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        db().execute(u"INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, TITLE, CODE, CVALUE) "
                     u"VALUES (9100, '€', '', 'Euró', 'EUR', 400)"_s);
        // Of 2024, every fourth in euros; a third without a note, a third with an empty one;
        // every fifth without a recording time (imported), the others recorded a few at a
        // moment, so that invoices of equal note and moment are parted by their ids alone.
        db().execute(
            u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE D TIMESTAMP; BEGIN "
            u"WHILE (I < %1) DO BEGIN D = CAST('2024.01.02' AS TIMESTAMP) + MOD(:I * 7, 300); "
            u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VALUTAID, "
            u"ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, ROGZTIME, TELJDAT, "
            u"FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, LEFTSYMBOL, RIGHTSYMBOL, "
            u"MEGJEGYZES) VALUES (5000 + MOD(:I * 11, %1), 1 + :I, 'SZ', '2024', 7, "
            u"'Vevő ' || MOD(:I, 13), IIF(MOD(:I, 4) = 1, 9100, %2), %2, 0, 1, 1, :D, "
            u"IIF(MOD(:I, 5) = 0, NULL, DATEADD(MINUTE, 480 + MOD(:I, 9), :D)), :D, :D + 8, "
            u"'Készpénz', 1, 0, 1, '', 'Ft', DECODE(MOD(:I, 3), 0, NULL, 1, '', "
            u"'Megj ' || MOD(:I, 4))); "
            u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA, "
            u"FELHASZNALHATO) VALUES (100000 + :I, 5000 + MOD(:I * 11, %1), 5, 'Termék', 1, "
            u"100, 27, 0); I = I + 1; END END"_s.arg(Invoices)
                .arg(m_huf));
        RecomputeIndexStatistics(db());
    }

    // The page's filters of the year, normal invoices, the forint (or every currency grouped),
    // weighed as the page weighs them.
    InvoiceListFilter pageFilter(int order, bool grouped)
    {
        InvoiceListFilter filter;
        filter.order = order;
        filter.dateOn = true;
        filter.dateFrom = {2024, 1, 1};
        filter.dateTo = {2024, 12, 31};
        filter.typeOn = true;
        filter.typeIndex = 0;
        filter.currencyOn = !grouped;
        filter.currencyId = m_huf;
        InvoiceListQuery::weighFilters(db(), filter, grouped);
        return filter;
    }

    // The ids the list holds, in the order its statement gives.
    QList<int> listed(const InvoiceListFilter &filter, bool grouped)
    {
        QList<int> ids;
        for (Cursor all = db().openCursor(
                 u"SELECT SZLAKIF.ID FROM SZLAKIF "_s + InvoiceListQuery::listWhere(filter) +
                 InvoiceListQuery::listOrder(filter.order,
                                             InvoiceListQuery::groupsByCurrency(filter, grouped)));
             all.next();)
            ids.append(int(all.toInt(0)));
        return ids;
    }

    std::unique_ptr<DataSet> listOf(const InvoiceListFilter &filter, bool grouped)
    {
        auto list = std::make_unique<DataSet>();
        auto provider = std::make_shared<QueryProvider>(
            db(), InvoiceListQuery::listBlockSql(filter, grouped));
        provider->setReversedCommandText(InvoiceListQuery::listBlockSql(filter, grouped, true));
        list->setProvider(provider);
        return list;
    }

    // Whether the statement holds a running statement of another attachment.
    bool running(Connection &monitor, const QString &marker)
    {
        TransactionScope snapshot(monitor);
        return monitor
                   .scalar(u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                           u"MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SQL_TEXT "
                           u"CONTAINING ?"_s,
                           {marker})
                   .toInt() > 0;
    }

    int m_huf = 0;
};

} // namespace

// In every order, alone and grouped by currency, for the list's first, middle and last invoice:
// one statement gives the rows before the invoice and all the list's rows, as the list's own
// order has them (the forint's 225 invoices of the year; grouped, all 300).
TEST_F(InvoiceListCounterTest, OneStatementCountsTheRowsAndThoseBeforeTheInvoice)
{
    for (const bool grouped : {false, true}) {
        for (int order = 0; order <= 5; ++order) {
            SCOPED_TRACE(testing::Message() << "order " << order << ", grouped " << grouped);
            const InvoiceListFilter filter = pageFilter(order, grouped);
            const QList<int> ids = listed(filter, grouped);
            ASSERT_EQ(ids.size(), grouped ? Invoices : Invoices * 3 / 4);
            const ListRowPlace place = InvoiceListQuery::listRowPlace(filter, grouped);
            for (const qsizetype at : {qsizetype(0), ids.size() / 2, ids.size() - 1}) {
                SCOPED_TRACE(at);
                Cursor holds =
                    db().openCursor(place.holdsSql, QVariantMap{{u"LISTROWID"_s, ids[at]}});
                ASSERT_TRUE(holds.next());
                const ListAroundStatements counts = place.countBefore(listRowKey(holds));
                ASSERT_EQ(counts.before.size(), 1);
                Cursor count = db().openCursor(counts.before.first(), counts.params);
                ASSERT_TRUE(count.next());
                EXPECT_EQ(count.toInt(0), at);
                EXPECT_EQ(count.toInt(1), ids.size());
            }
        }
    }
}

// The list opened at its 100th invoice by note is counted while a first count still runs (one
// that would run for hours): the second count returns at once, counts the list right, and the
// first one is cancelled on its own attachment, never shown. The counter gone while a count
// runs does not wait for it either.
TEST_F(InvoiceListCounterTest, ACountNoLongerWantedIsAbandonedNotWaitedFor)
{
    const InvoiceListFilter filter = pageFilter(5, false);
    const QList<int> ids = listed(filter, false);
    ASSERT_EQ(ids.size(), 225);
    std::unique_ptr<DataSet> list = listOf(filter, false);
    const ListRowPlace place = InvoiceListQuery::listRowPlace(filter, false);
    ASSERT_TRUE(openListAt(*list, place, ids[99]));
    ASSERT_TRUE(list->canFetchMore());
    std::unique_ptr<Connection> monitor = openSecondConnection();
    ListRowPlace endless = place;
    endless.countBefore = [](const QVariantList &) {
        ListAroundStatements counts;
        counts.before = {EndlessCount};
        return counts;
    };
    QObject receiver;
    int shown = 0;
    auto counter = std::make_unique<ListRowCounter>(*list);
    const auto countBy = [&](const ListRowPlace &by) {
        counter->opened(ids[99]);
        counter->countInBackground(params(), by, &receiver, [&shown] { ++shown; });
    };
    const auto waitUntilRunning = [&] {
        while (!running(*monitor, u"the abandoned count"_s))
            QThread::msleep(5);
    };
    countBy(endless);
    waitUntilRunning();
    // Were the first count waited for, this would not return for hours.
    countBy(place);
    ASSERT_TRUE(counter->finishCount());
    EXPECT_EQ(counter->text(), u"# 225 / 100"_s);
    EXPECT_EQ(shown, 1);
    // The first count's statement was cancelled: its thread ends.
    ListRowCounter::waitForAbandonedCounts();
    EXPECT_FALSE(running(*monitor, u"the abandoned count"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);

    countBy(endless);
    waitUntilRunning();
    counter.reset();
    ListRowCounter::waitForAbandonedCounts();
    EXPECT_FALSE(running(*monitor, u"the abandoned count"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1);
}
