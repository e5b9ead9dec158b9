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
#include "foundation/db/connection.h"
#include "foundation/db/indexstatistics.h"
#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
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
        insertInvoices(
            OneDay,
            u"ID = %1 + MOD(:I * 7, %2); N = 5000 + :I; Y = '2024'; "
            u"NAME = 'Vevő közös'; CUR = %3; D = CAST('2024.06.14' AS TIMESTAMP); "
            u"T = CAST('2024.06.14 09:30' AS TIMESTAMP); F = D; DUE = D + 8; "_s.arg(FirstOfTheDay)
                .arg(OneDay)
                .arg(m_huf));
        insertInvoices(LastYear + OtherDays,
                       u"ID = 1000 + :I; N = 1 + :I; Y = IIF(:I < %1, '2023', '2024'); "
                       u"NAME = 'Vevő ' || MOD(:I, 97); CUR = IIF(MOD(:I, 10) = 3, 9100, %2); "
                       u"D = IIF(:I < %1, CAST('2023.01.02' AS TIMESTAMP) + MOD(:I, 360), "
                       u"CAST('2024.01.02' AS TIMESTAMP) + MOD(:I * 11, 360)); "
                       u"IF (D = CAST('2024.06.14' AS TIMESTAMP)) THEN D = D + 1; "
                       u"T = DATEADD(MINUTE, 480 + :I, D); F = D; DUE = D + 8; "_s.arg(LastYear)
                           .arg(m_huf));
        // As the upgrade and a restore leave them.
        RecomputeIndexStatistics(db());
        m_monitor = openSecondConnection();
        m_attachment = db().scalar(u"SELECT CURRENT_CONNECTION FROM RDB$DATABASE"_s).toInt();
    }

    // count invoices of one line each, the I-th's values set by values (a block's statements
    // setting ID, N (its number), Y (its suffix), NAME, CUR (its currency), D (issued),
    // T (recorded), F (fulfilled) and DUE from I).
    void insertInvoices(int count, const QString &values)
    {
        db().execute(
            u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE ID INTEGER; DECLARE N INTEGER; "
            u"DECLARE Y VARCHAR(4); DECLARE NAME VARCHAR(60); DECLARE CUR INTEGER; "
            u"DECLARE D TIMESTAMP; DECLARE T TIMESTAMP; DECLARE F TIMESTAMP; "
            u"DECLARE DUE TIMESTAMP; BEGIN WHILE (I < %1) DO BEGIN "_s.arg(count) +
            values +
            u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VALUTAID, "
            u"ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, ROGZTIME, TELJDAT, "
            u"FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, LEFTSYMBOL, RIGHTSYMBOL, "
            u"MEGJEGYZES) VALUES (:ID, :N, 'SZ', :Y, 7, :NAME, :CUR, %1, 0, 1, 1, :D, :T, :F, "
            u":DUE, 'Készpénz', 1, 0, 1, '', 'Ft', 'Megj'); "
            u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA, "
            u"FELHASZNALHATO) VALUES (100000 + :ID, :ID, 5, 'Termék', 1, 100, 27, 0); "
            u"I = I + 1; END END"_s.arg(m_huf));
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
        InvoiceListQuery::weighFilters(db(), filter, grouped);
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
    // The statements reading the list around the invoice from its place, as the page builds
    // them.
    ListAroundStatements aroundTheInvoice(const InvoiceListFilter &filter, bool grouped, int id)
    {
        const ListRowPlace place = InvoiceListQuery::listRowPlace(filter, grouped);
        Cursor holds = db().openCursor(place.holdsSql, QVariantMap{{u"LISTROWID"_s, id}});
        EXPECT_TRUE(holds.next());
        return place.around(listRowKey(holds));
    }

    // The invoice table's walks in the engine's plan of the statement, in the plan's order.
    QStringList walksOfThePlan(const QString &statement, QString *plan)
    {
        static const QRegularExpression walks(
            u"SZLAKIF (ORDER \\w+( INDEX \\([^)]*\\))?|INDEX \\([^)]*\\)|NATURAL)"_s);
        QStringList names;
        *plan = db().prepare(NamedParameters::translate(statement, &names)).plan();
        QStringList read;
        for (auto m = walks.globalMatch(*plan); m.hasNext();)
            read.append(m.next().captured(0));
        return read;
    }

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

// By fulfilment and by due date, the list's first and last invoices each lie beyond more
// invoices that the year's filter fails (issued in 2025, fulfilled and due the day before the
// list's first days or after its last ones) than the return reads with the filters tested on each
// one; every hundredth of them is issued in 2024. Back to the first invoice of the list's days in
// 2024, the rows before it are those hundredths, each once and in the list's order (and from the
// last one, the rows after it): the rows beyond the invoices read with the filters tested on
// each come from where those end, neither skipped nor read twice.
TEST_F(InvoiceListReturnTest, TheRowsBeyondTheInvoicesNextToTheReturnComeFromWhereTheyEnd)
{
    constexpr int Beyond = InvoiceListQuery::NearInvoices + 250;
    constexpr int Passing = Beyond / 100;
    for (const auto &[first, day] :
         {std::pair{50000, "2023.12.20"}, std::pair{60000, "2025.02.10"}})
        insertInvoices(Beyond, u"ID = %1 + :I; N = %1 + :I; Y = '2024'; NAME = 'Vevő távoli'; "
                               u"CUR = %2; D = IIF(MOD(:I, 100) = 99, CAST('2024.06.01' AS "
                               u"TIMESTAMP), CAST('2025.03.01' AS TIMESTAMP)); T = D; "
                               u"F = CAST('%3' AS TIMESTAMP); DUE = F; "_s.arg(first)
                                   .arg(m_huf)
                                   .arg(QLatin1StringView(day)));
    RecomputeIndexStatistics(db());
    for (const int order : {3, 4}) {
        for (const bool grouped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "order " << order << ", grouped " << grouped);
            const InvoiceListFilter filter = pageFilter(order, grouped);
            const QList<int> ids = listed(filter, grouped);
            ASSERT_GT(ids.size(), 2 * Passing);
            QList<int> before, after;
            for (int i = 0; i < Passing; ++i) {
                before.append(50099 + 100 * i);
                after.append(60099 + 100 * i);
            }
            // Grouped, the euro invoices follow the forint's.
            const qsizetype firstBefore = ids.indexOf(before.first());
            const qsizetype firstAfter = ids.indexOf(after.first());
            ASSERT_EQ(firstBefore, 0);
            ASSERT_EQ(ids.mid(0, Passing), before);
            ASSERT_EQ(ids.mid(firstAfter, Passing), after);
            // From the invoice next to them, the list moved over them and one row more.
            const auto walked = [&](int from, int step) {
                std::unique_ptr<DataSet> list = listOf(filter, grouped);
                QList<int> rows;
                if (!openListAt(*list, InvoiceListQuery::listRowPlace(filter, grouped), ids[from],
                                true))
                    return rows;
                for (int n = 0; n <= Passing; ++n) {
                    if (list->moveBy(step) == 0)
                        break;
                    rows.append(int(list->fieldByName(u"ID"_s).asInteger()));
                }
                return rows;
            };
            QList<int> up(before.rbegin(), before.rend());
            EXPECT_EQ(walked(Passing, -1), up);
            EXPECT_EQ(walked(int(firstAfter) - 1, 1), ids.mid(firstAfter, Passing + 1));
        }
    }
}

// By note, with the notes of a firm's invoices: the 300 invoices of the shared day imported
// without a note or a recording time, most others of the year without a note, some with an empty
// one or a text, the year before's with texts. Back to the 250th of the day's invoices (their
// note and moment alike, parted by their ids) the list reads one portion each side, the engine
// about as many heads; before, it read on among them from the first, and the walk of the day's
// invoices went on to the index's last entry. Back to the last invoice without a note, the rows
// after it are read from the first empty note on, where the walk of the note's index starts
// (">= ''"); before, the walk ("IS NOT NULL") started at the index's first entry and read and
// tested every invoice without a note. Back to the first invoice with an empty note, the rows
// before it are the last without one; before, asked for "< ''" too, the engine walked every
// invoice without a note. Each walk of the return is the note's index, without a sort.
TEST_F(InvoiceListReturnTest, TheNoteOrderReturnsFromTheInvoicesPlaceWithoutANoteOrMoment)
{
    db().execute(u"UPDATE SZLAKIF SET MEGJEGYZES = NULL, ROGZTIME = NULL WHERE ID >= %1 AND "
                 u"ID < %2"_s.arg(FirstOfTheDay)
                     .arg(FirstOfTheDay + OneDay));
    db().execute(u"UPDATE SZLAKIF SET MEGJEGYZES = CASE WHEN ID - 1000 < %1 THEN 'Megj ' || "
                 u"MOD(ID, 50) WHEN MOD(ID, 8) = 4 THEN '' WHEN MOD(ID, 8) = 7 THEN 'Megj ' || "
                 u"MOD(ID, 50) ELSE NULL END WHERE ID < %2"_s.arg(LastYear)
                     .arg(FirstOfTheDay));
    RecomputeIndexStatistics(db());
    QSet<int> withoutANote;
    for (Cursor c = db().openCursor(u"SELECT ID FROM SZLAKIF WHERE MEGJEGYZES IS NULL"_s);
         c.next();)
        withoutANote.insert(int(c.toInt(0)));
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(testing::Message() << "grouped " << grouped);
        const InvoiceListFilter filter = pageFilter(5, grouped);
        const QList<int> ids = listed(filter, grouped);
        const QList<int> day = ofTheDay(ids);
        ASSERT_EQ(day.size(), OneDay);
        // Without a note or a moment the day's invoices come first, by their ids.
        QList<int> byId = day;
        std::sort(byId.begin(), byId.end());
        ASSERT_EQ(ids.mid(0, OneDay), byId);
        const Return r = returnTo(filter, grouped, day[249]);
        EXPECT_TRUE(r.found);
        EXPECT_EQ(r.current, day[249]);
        EXPECT_LE(r.fetched, 2 * Portion);
        EXPECT_LE(r.heads, HeadsAround);
        // The last invoice without a note; the forint's, grouped.
        qsizetype last = 0;
        while (last + 1 < ids.size() && withoutANote.contains(ids[last + 1]))
            ++last;
        ASSERT_GT(last, OneDay + Portion);
        ASSERT_LT(last + Portion, ids.size());
        // The last invoice without a note, and the first with an empty one after it.
        for (const int id : {ids[last], ids[last + 1]}) {
            SCOPED_TRACE(id);
            const Return back = returnTo(filter, grouped, id);
            EXPECT_TRUE(back.found);
            EXPECT_EQ(back.current, id);
            EXPECT_LE(back.fetched, 2 * Portion);
            EXPECT_LE(back.heads, HeadsAround);
        }
        for (const int id : {day[249], ids[last]}) {
            SCOPED_TRACE(id);
            const ListAroundStatements around = aroundTheInvoice(filter, grouped, id);
            ASSERT_EQ(around.from.size(), 1);
            EXPECT_TRUE(around.from.first().contains(u"MEGJEGYZES >= ''"_s));
            EXPECT_FALSE(around.from.first().contains(u"MEGJEGYZES IS NOT NULL"_s));
            EXPECT_FALSE(around.from.first().contains(u"RogzTime IS NOT NULL"_s));
            for (const QStringList *side : {&around.from, &around.before}) {
                QString plan;
                const QStringList read = walksOfThePlan(side->first(), &plan);
                ASSERT_FALSE(read.isEmpty());
                const QString walk =
                    u"SZLAKIF ORDER "_s +
                    InvoiceListQuery::orderIndex(5, grouped, side == &around.before);
                for (const QString &each : read)
                    EXPECT_TRUE(each.startsWith(walk)) << qPrintable(plan);
                EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
            }
        }
    }
}

// By fulfilment and by due date grouped by currency with the page's filters of a year of issue
// dates, which fail at the ends of the whole walk and so stay on their indexes: each side of the
// return reads its invoice's day and then the invoices next to it by the walk of the order's
// index alone, testing the filters on each; only the statement reading on beyond those builds
// the bitmap of the year's issue dates (every invoice of the year), which before each side built
// as soon as it left the invoice's day. With one currency the walk is bounded by the gaps
// between the dates and every walk of the return is the order's index alone.
TEST_F(InvoiceListReturnTest, TheOrdersByADateReadTheInvoicesNextToTheDayByTheWalkAlone)
{
    static const QRegularExpression theDay(u"\\b(TeljDat|FizhatIdo) = :LISTKEY\\d"_s);
    for (const int order : {3, 4}) {
        for (const bool grouped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "order " << order << ", grouped " << grouped);
            const InvoiceListFilter filter = pageFilter(order, grouped);
            // With one currency the walk is bounded by the gaps between the dates (none here:
            // from the year's first day to its last), and within it the year is tested on each
            // invoice; grouped, the year stays on its index.
            ASSERT_EQ(filter.dateBroad, !grouped);
            ASSERT_EQ(filter.walkFrom, grouped      ? QDateTime()
                                       : order == 3 ? QDateTime({2024, 1, 1}, {0, 0})
                                                    : QDateTime({2024, 1, 9}, {0, 0}));
            const QList<int> day = ofTheDay(listed(filter, grouped));
            const ListAroundStatements around = aroundTheInvoice(filter, grouped, day[249]);
            for (const QStringList *side : {&around.from, &around.before}) {
                const bool reversed = side == &around.before;
                ASSERT_EQ(side->size(), 1);
                QString plan;
                const QStringList read = walksOfThePlan(side->first(), &plan);
                const QString alone =
                    u"SZLAKIF ORDER "_s + InvoiceListQuery::orderIndex(order, grouped, reversed);
                if (!grouped) {
                    ASSERT_FALSE(read.isEmpty());
                    for (const QString &walk : read)
                        EXPECT_EQ(walk.toStdString(), alone.toStdString()) << qPrintable(plan);
                    continue;
                }
                // The walks of the day's statements, then the one next to the day, alone;
                // then the walk beyond with the bitmap.
                const qsizetype near = side->first().count(theDay);
                ASSERT_GE(near, 1);
                ASSERT_GT(read.size(), near + 1) << qPrintable(plan);
                for (qsizetype walk = 0; walk <= near; ++walk)
                    EXPECT_EQ(read[walk].toStdString(), alone.toStdString()) << walk << "\n"
                                                                             << qPrintable(plan);
                EXPECT_TRUE(read[near + 1].startsWith(alone + u" INDEX ("_s)) << qPrintable(plan);
            }
        }
    }
}

// By issue date grouped by currency with the page's filters of a year, which the walk tests on
// each invoice: each statement of the return reading the invoice's currency walks the order's
// index alone, back to the list's 50th invoice and to the first and the last of a day. The
// engine else added to it a bitmap of the currency's index (its equal currency is that index's
// condition too), every invoice of the currency.
TEST_F(InvoiceListReturnTest, GroupedTheReturnWalksTheInvoicesCurrencyByTheOrdersIndexAlone)
{
    // Invoices of 2023 in twenty more currencies: the currency's index looks selective to the
    // engine, as the forint's does among a million invoices.
    db().execute(u"EXECUTE BLOCK AS DECLARE C INTEGER = 0; BEGIN WHILE (C < 20) DO BEGIN "
                 u"INSERT INTO CURRENCY (ID, LEFTSYMBOL, RIGHTSYMBOL, TITLE, CODE, CVALUE) "
                 u"VALUES (9200 + :C, '', 'X', 'Más', 'X' || :C, 100); C = C + 1; END END"_s);
    insertInvoices(2000, u"ID = 70000 + :I; N = 70000 + :I; Y = '2023'; NAME = 'Vevő más'; "
                         u"CUR = 9200 + MOD(:I, 20); D = CAST('2023.03.01' AS TIMESTAMP) + "
                         u"MOD(:I, 200); T = D; F = D; DUE = D + 8; "_s);
    RecomputeIndexStatistics(db());
    {
        const int order = 0;
        const InvoiceListFilter filter = pageFilter(order, true);
        ASSERT_TRUE(InvoiceListQuery::walkedAlone(filter));
        const QList<int> ids = listed(filter, true);
        const QList<int> day = ofTheDay(ids);
        for (const int id : {ids[49], day.first(), day.last()}) {
            SCOPED_TRACE(id);
            const ListAroundStatements around = aroundTheInvoice(filter, true, id);
            for (const QStringList *side : {&around.from, &around.before}) {
                ASSERT_EQ(side->size(), 1);
                QString plan;
                const QStringList read = walksOfThePlan(side->first(), &plan);
                const QString alone =
                    u"SZLAKIF ORDER "_s +
                    InvoiceListQuery::orderIndex(order, true, side == &around.before);
                const qsizetype withinTheCurrency = side->first().count(u"ValutaId = :LISTKEY0"_s);
                ASSERT_GE(withinTheCurrency, 1);
                ASSERT_GE(read.size(), withinTheCurrency) << qPrintable(plan);
                for (qsizetype walk = 0; walk < withinTheCurrency; ++walk)
                    EXPECT_EQ(read[walk].toStdString(), alone.toStdString())
                        << walk << " of " << withinTheCurrency << "\n"
                        << qPrintable(plan);
            }
        }
    }
}

// By fulfilment and by due date with one currency and the year's issue dates: the walk of the
// order's index is bounded by the least and the greatest gap between the order's date and the
// issue date of the year's invoices, whole days outward, so that it starts at the year's first
// day (the invoices of 2023 before it are not met) and tests the year on each invoice, without
// the bitmap of the year's issue dates. An invoice of the year fulfilled years before its issue
// and due long after it widens the bound to its own dates; invoices of another year with lesser
// gaps, more than the bound reads, only move it out; an invoice of the year without a
// fulfilment date leaves that order unbounded. Where the widened walk meets mostly invoices the
// year fails, the list walks as it did without a bound. Each time the list holds exactly the rows
// of the unweighed statement.
TEST_F(InvoiceListReturnTest, TheWalkByADateIsBoundedByTheGapsBetweenTheYearsDates)
{
    // The bound worked out by hand, and whether the list keeps it.
    const auto check = [&](int order, const QDateTime &from, const QDateTime &to, bool kept) {
        SCOPED_TRACE(testing::Message()
                     << "order " << order << " from " << qPrintable(from.toString(Qt::ISODate)));
        InvoiceListFilter unweighed = pageFilter(order, false);
        unweighed.weighed = unweighed.dateBroad = unweighed.typeBroad = false;
        unweighed.currencyBroad = unweighed.paidBroad = false;
        unweighed.walkFrom = unweighed.walkTo = QDateTime();
        InvoiceListFilter bounded = unweighed;
        InvoiceListQuery::boundTheWalk(db(), bounded);
        EXPECT_EQ(bounded.walkFrom, from);
        EXPECT_EQ(bounded.walkTo, to);
        const InvoiceListFilter filter = pageFilter(order, false);
        EXPECT_EQ(filter.walkFrom.isValid(), kept);
        QList<int> expected;
        for (Cursor all = db().openCursor(InvoiceListQuery::listSql(unweighed, false)); all.next();)
            expected.append(int(all.value(all.indexOf(u"ID"_s)).toLongLong()));
        const QList<int> ids = listed(filter, false);
        EXPECT_EQ(ids, expected);
        if (kept) {
            QString plan;
            const QStringList read =
                walksOfThePlan(InvoiceListQuery::listBlockSql(filter, false), &plan);
            EXPECT_EQ(read.join(u';').toStdString(),
                      (u"SZLAKIF ORDER "_s + InvoiceListQuery::orderIndex(order, false, false))
                          .toStdString())
                << qPrintable(plan);
        }
        return ids;
    };
    const QDateTime yearStart({2024, 1, 1}, {0, 0}), yearEnd({2024, 12, 31}, {23, 59, 59});
    const QDateTime dueFrom({2024, 1, 9}, {0, 0});
    check(3, yearStart, yearEnd, true);
    check(4, dueFrom, QDateTime({2025, 1, 8}, {23, 59, 59}), true);

    // Issued 10 March 2024, fulfilled 1,040 days before, due 692 days after. By fulfilment date
    // the walk from 25 February 2021 meets the invoices of 2023 first.
    insertInvoices(1, u"ID = 90000; N = 90000; Y = '2024'; NAME = 'Vevő régi'; CUR = %1; "
                      u"D = CAST('2024.03.10' AS TIMESTAMP); T = D; "
                      u"F = CAST('2021.05.05' AS TIMESTAMP); DUE = CAST('2026.01.31' AS "
                      u"TIMESTAMP); "_s.arg(m_huf));
    RecomputeIndexStatistics(db());
    const QDateTime dueTo({2026, 11, 23}, {23, 59, 59});
    EXPECT_EQ(check(3, QDateTime({2021, 2, 25}, {0, 0}), yearEnd, false).first(), 90000);
    EXPECT_EQ(check(4, dueFrom, dueTo, true).last(), 90000);

    // More invoices of 2023 fulfilled six years before their issue than the bound reads of the
    // gap's walk: the bound is the last gap it read (2,192 days).
    insertInvoices(InvoiceListQuery::GapSteps + 50,
                   u"ID = 91000 + :I; N = 91000 + :I; Y = '2023'; NAME = 'Vevő régi'; CUR = %1; "
                   u"D = CAST('2023.01.02' AS TIMESTAMP); T = D; "
                   u"F = CAST('2017.01.01' AS TIMESTAMP); DUE = D + 8; "_s.arg(m_huf));
    RecomputeIndexStatistics(db());
    EXPECT_EQ(check(3, QDateTime({2017, 12, 31}, {0, 0}), yearEnd, false).first(), 90000);

    // An invoice of the year without a fulfilment date: that order is not bounded.
    db().execute(u"UPDATE SZLAKIF SET TELJDAT = NULL WHERE ID = 1700"_s);
    EXPECT_EQ(check(3, QDateTime(), QDateTime(), false).first(), 1700);
    check(4, dueFrom, dueTo, true);
}

// By fulfilment date with one currency, the year's invoices fulfilled near its first day: back
// to the list's 50th invoice, the rows before it end at the bound instead of walking the
// fulfilment dates of the year before (which the year's issue dates fail) to the index's start.
TEST_F(InvoiceListReturnTest, NearTheListsStartTheBoundedWalkReadsOnlyTheRowsAroundTheInvoice)
{
    for (const int order : {3, 4}) {
        SCOPED_TRACE(testing::Message() << "order " << order);
        const InvoiceListFilter filter = pageFilter(order, false);
        ASSERT_TRUE(filter.walkFrom.isValid());
        const QList<int> ids = listed(filter, false);
        const Return r = returnTo(filter, false, ids[49]);
        EXPECT_TRUE(r.found);
        EXPECT_EQ(r.current, ids[49]);
        EXPECT_LE(r.fetched, 50 + Portion);
        // The 600 invoices of 2023 are not read.
        EXPECT_LE(r.heads, HeadsAround);
    }
}

// By note, every invoice without a note and without a recording time: all share the order's
// values, which the statements opening the list at an invoice ask for as IS NULL (no parameter),
// and come by their ids. Some of the year's invoices are of another type, every tenth of the
// other days in euros. Opened at an invoice deep among those equal rows and read both ways, the
// list holds exactly the invoices the filters pass, each once, by their ids (with the forint
// alone, or grouped by currency, the forint's first).
TEST_F(InvoiceListReturnTest, ByNoteWithoutNotesTheListOpenedAtAnInvoiceHoldsOnlyTheFilteredOnes)
{
    db().execute(u"UPDATE SZLAKIF SET MEGJEGYZES = NULL, ROGZTIME = NULL"_s);
    db().execute(u"UPDATE SZLAKIF SET SZAMLATIP = 1 WHERE MOD(ID, 7) = 0"_s);
    RecomputeIndexStatistics(db());
    // The fixture's rule: the shared day's invoices and those of the other days from the
    // LastYear-th on are of 2024; an other day's I-th is in euros when I ends in 3.
    QList<int> forints, euros;
    for (int id = FirstOfTheDay; id < FirstOfTheDay + OneDay; ++id) {
        if (id % 7 != 0)
            forints.append(id);
    }
    for (int i = LastYear; i < LastYear + OtherDays; ++i) {
        if ((1000 + i) % 7 != 0)
            (i % 10 == 3 ? euros : forints).append(1000 + i);
    }
    std::sort(forints.begin(), forints.end());
    const int deep = FirstOfTheDay + 250;
    ASSERT_TRUE(forints.contains(deep));
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(testing::Message() << "grouped " << grouped);
        const InvoiceListFilter filter = pageFilter(5, grouped);
        std::unique_ptr<DataSet> list = listOf(filter, grouped);
        ASSERT_TRUE(openListAt(*list, InvoiceListQuery::listRowPlace(filter, grouped), deep, true));
        EXPECT_EQ(list->fieldByName(u"ID"_s).asInteger(), deep);
        while (list->rowsWaitAfter())
            list->fetchMore();
        while (list->rowsWaitBefore())
            list->fetchMoreBefore();
        const int idField = list->findField(u"ID"_s)->index();
        const int currencyField = list->findField(u"VALUTAID"_s)->index();
        QList<int> held, heldForints, heldEuros;
        for (int row = 0; row < list->fetchedRecordCount(); ++row) {
            const int id = list->valueAt(row, idField).toInt();
            held.append(id);
            (list->valueAt(row, currencyField).toInt() == m_huf ? heldForints : heldEuros)
                .append(id);
        }
        // Grouped, the forint's invoices (its id is the lower) come first; each currency's by
        // their ids.
        EXPECT_EQ(held, heldForints + heldEuros);
        EXPECT_EQ(heldForints, forints);
        EXPECT_EQ(heldEuros, grouped ? euros : QList<int>());
    }
}
