// The invoice list's return to the invoice that was current, with the page's filters of a year,
// among many invoices of one day: the list opens at the invoice with no more rows read than the
// rows around it, whichever of the day's invoices it is, in the orders by fulfilment and due
// date (each invoice has a place of its own there), by issue date (the walk to the invoice's day
// starts at its day, not at the year's first or last one), and by customer (the invoices of one
// customer recorded at one moment are read on from their place, never the whole list). The
// rows read are counted, by the list and by the engine, never timed.

#include "invoice/register/invoicelistquery.h"

#include "data/lists/listlocate.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/indexstatistics.h"
#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The rows a list reads at a time: opened at an invoice, it reads one such portion each side.
constexpr int Portion = 100;
// The invoice heads the engine reads for them: a portion each side, and the invoices of another
// currency or year the walk meets between them (every tenth).
constexpr int HeadsAround = 2 * Portion + Portion / 4;

class InvoiceListReturnTest : public SchemaDatabaseTest
{
protected:
    // The invoices of one day: issued, fulfilled and due on one day each, for one customer,
    // recorded at one moment; their ids run in another sequence than they were written in.
    static constexpr int OneDay = 300;
    static constexpr int FirstOfTheDay = 20000;
    // Around them, the invoices of 2024 on other days (four a day) and of 2023.
    static constexpr int OtherDays = 1200;
    static constexpr int LastYear = 600;

    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        m_huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        db().execute(u"INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, TITLE, CODE, CVALUE) "
                     u"VALUES (9100, '€', '', 'Euró', 'EUR', 400)"_s);
        // id, number, customer, currency, issued, recorded, fulfilled, due
        const QString insert =
            u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VALUTAID, "
            u"ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, ROGZTIME, TELJDAT, "
            u"FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, LEFTSYMBOL, RIGHTSYMBOL, "
            u"MEGJEGYZES) VALUES (:ID, :N, 'SZ', :Y, 7, :NAME, :CUR, %1, 0, 1, 1, :D, :T, :F, "
            u":DUE, 'Készpénz', 1, 0, 1, '', 'Ft', 'Megj'); "
            u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA, "
            u"FELHASZNALHATO) VALUES (100000 + :ID, :ID, 5, 'Termék', 1, 100, 27, 0); "_s.arg(
                m_huf);
        const QString declare =
            u"DECLARE I INTEGER = 0; DECLARE ID INTEGER; DECLARE N INTEGER; DECLARE Y VARCHAR(4); "
            u"DECLARE NAME VARCHAR(60); DECLARE CUR INTEGER; DECLARE D TIMESTAMP; "
            u"DECLARE T TIMESTAMP; DECLARE F TIMESTAMP; DECLARE DUE TIMESTAMP; "_s;
        db().execute(
            u"EXECUTE BLOCK AS "_s + declare +
            u"BEGIN WHILE (I < %1) DO BEGIN "
            u"ID = %2 + MOD(:I * 7, %1); N = 5000 + :I; Y = '2024'; NAME = 'Vevő közös'; "
            u"CUR = %3; D = CAST('2024.06.14' AS TIMESTAMP); "
            u"T = CAST('2024.06.14 09:30' AS TIMESTAMP); F = D; DUE = D + 8; "_s.arg(OneDay)
                .arg(FirstOfTheDay)
                .arg(m_huf) +
            insert + u"I = I + 1; END END"_s);
        db().execute(
            u"EXECUTE BLOCK AS "_s + declare +
            u"BEGIN WHILE (I < %1) DO BEGIN "
            u"ID = 1000 + :I; N = 1 + :I; Y = IIF(:I < %2, '2023', '2024'); "
            u"NAME = 'Vevő ' || MOD(:I, 97); CUR = IIF(MOD(:I, 10) = 3, 9100, %3); "
            u"D = IIF(:I < %2, CAST('2023.01.02' AS TIMESTAMP) + MOD(:I, 360), "
            u"CAST('2024.01.02' AS TIMESTAMP) + MOD(:I * 11, 360)); "
            u"IF (D = CAST('2024.06.14' AS TIMESTAMP)) THEN D = D + 1; "
            u"T = DATEADD(MINUTE, 480 + :I, D); F = D; DUE = D + 8; "_s.arg(LastYear + OtherDays)
                .arg(LastYear)
                .arg(m_huf) +
            insert + u"I = I + 1; END END"_s);
        // As the upgrade and a restore leave them.
        RecomputeIndexStatistics(db());
        m_monitor = openSecondConnection();
        m_attachment = db().scalar(u"SELECT CURRENT_CONNECTION FROM RDB$DATABASE"_s).toInt();
    }

    // The page's filters of a year of issue dates, normal invoices, the forint (or every
    // currency grouped), weighed as the page weighs them.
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
        InvoiceListQuery::weighFilters(db(), filter);
        return filter;
    }

    // The ids the list holds, in its order.
    QList<int> listed(const InvoiceListFilter &filter, bool grouped)
    {
        QList<int> ids;
        for (Cursor all = db().openCursor(InvoiceListQuery::listBlockSql(filter, grouped));
             all.next();)
            ids.append(int(all.value(all.indexOf(u"ID"_s)).toLongLong()));
        return ids;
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

    // The invoice heads the engine has read for the list's attachment so far (each monitoring
    // snapshot is the transaction's own).
    qint64 headsRead()
    {
        TransactionScope snapshot(*m_monitor);
        return m_monitor
            ->scalar(u"SELECT COALESCE(SUM(R.MON$RECORD_IDX_READS + R.MON$RECORD_SEQ_READS), 0) "
                     u"FROM MON$ATTACHMENTS A JOIN MON$TABLE_STATS T ON "
                     u"T.MON$STAT_ID = A.MON$STAT_ID JOIN MON$RECORD_STATS R ON "
                     u"R.MON$STAT_ID = T.MON$RECORD_STAT_ID WHERE A.MON$ATTACHMENT_ID = ? AND "
                     u"T.MON$TABLE_NAME = 'SZLAKIF'"_s,
                     {m_attachment})
            .toLongLong();
    }

    struct Return
    {
        bool found = false;
        int current = 0;
        int fetched = 0;  // rows the list read
        qint64 heads = 0; // invoice heads the engine read for them
    };

    // The list opened at the invoice as the page opens it after a filter change.
    Return returnTo(const InvoiceListFilter &filter, bool grouped, int id)
    {
        std::unique_ptr<DataSet> list = listOf(filter, grouped);
        const ListRowPlace place = InvoiceListQuery::listRowPlace(filter, grouped);
        const qint64 before = headsRead();
        Return r;
        r.found = openListAt(*list, place, id, true);
        r.heads = headsRead() - before;
        r.fetched = list->fetchedRecordCount();
        if (list->isActive() && !list->isEmpty())
            r.current = int(list->fieldByName(u"ID"_s).asInteger());
        return r;
    }

    // The invoices of the shared day as the list holds them, in its order.
    static QList<int> ofTheDay(const QList<int> &ids)
    {
        QList<int> day;
        for (int id : ids) {
            if (id >= FirstOfTheDay && id < FirstOfTheDay + OneDay)
                day.append(id);
        }
        return day;
    }

    int m_huf = 0;
    int m_attachment = 0;
    std::unique_ptr<Connection> m_monitor;
};

} // namespace

// By fulfilment and by due date, alone or grouped by currency: the 250th of the 300 invoices of
// one date is current at once, the list having read one portion each side of it, and the engine
// about as many heads. Before, the place of an invoice was its date alone: the list opened at the
// date's first invoice, did not find the 250th among the rows read, and read the whole list.
TEST_F(InvoiceListReturnTest, TheOrdersByADateReturnToAnInvoiceDeepInItsDayReadingOnlyItsRows)
{
    for (const int order : {3, 4}) {
        for (const bool grouped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "order " << order << ", grouped " << grouped);
            const InvoiceListFilter filter = pageFilter(order, grouped);
            const QList<int> ids = listed(filter, grouped);
            // Every tenth invoice of the other days is in euros.
            ASSERT_EQ(ids.size(), OneDay + (grouped ? OtherDays : OtherDays * 9 / 10));
            const QList<int> day = ofTheDay(ids);
            ASSERT_EQ(day.size(), OneDay);
            for (const int nth : {250, 1, OneDay}) {
                SCOPED_TRACE(nth);
                const Return r = returnTo(filter, grouped, day[nth - 1]);
                EXPECT_TRUE(r.found);
                EXPECT_EQ(r.current, day[nth - 1]);
                EXPECT_LE(r.fetched, 2 * Portion);
                EXPECT_LE(r.heads, HeadsAround);
            }
        }
    }
}

// By issue date with the year's range, alone or grouped: the first and the last invoice of a
// day in the middle of the year. The rows after the last one are read from its day on, those
// before the first one from its day back; before, the engine entered the order's index at the
// year's first day (at its last, reading backwards) and read every invoice up to the day.
TEST_F(InvoiceListReturnTest, TheIssueDateOrderReturnsToTheFirstAndLastOfADayFromItsDay)
{
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(testing::Message() << "grouped " << grouped);
        const InvoiceListFilter filter = pageFilter(0, grouped);
        const QList<int> ids = listed(filter, grouped);
        const QList<int> day = ofTheDay(ids);
        ASSERT_EQ(day.size(), OneDay);
        // The day's invoices follow one another in the issue date's order.
        ASSERT_EQ(ids.indexOf(day.last()) - ids.indexOf(day.first()), OneDay - 1);
        for (const int id : {day.first(), day.last()}) {
            SCOPED_TRACE(id);
            const Return r = returnTo(filter, grouped, id);
            EXPECT_TRUE(r.found);
            EXPECT_EQ(r.current, id);
            EXPECT_LE(r.fetched, 2 * Portion);
            EXPECT_LE(r.heads, HeadsAround);
        }
    }
}

// By customer, the 300 invoices of one customer recorded at one moment share their values of
// the order: the 250th of them is found by reading on from their place, never the whole list.
TEST_F(InvoiceListReturnTest, InvoicesOfEqualOrderValuesAreReadOnFromTheirPlaceOnly)
{
    const InvoiceListFilter filter = pageFilter(2, false);
    const QList<int> ids = listed(filter, false);
    const QList<int> day = ofTheDay(ids);
    ASSERT_EQ(day.size(), OneDay);
    const Return r = returnTo(filter, false, day[249]);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.current, day[249]);
    EXPECT_LE(r.fetched, OneDay + 2 * Portion);
    EXPECT_LT(r.fetched, ids.size() - Portion);
}
