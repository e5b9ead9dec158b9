// The customer page's list over 100,000 customers (every tenth inactive) with its kept switch
// (inactive customers shown or not), as the page applies it and its grid shows the first rows
// (CustomerList::applyFilter on the webshop data module's customer table), beside the table's
// first 100 rows in name order read by a cursor. The sent-reminder list over 100,000 reminders
// (one for each of 100,000 invoices over four years, of these customers) with its kept date
// filter, in each of its orders, as its panel builds it (SentReminderList::build), beside the
// count and the first 100 rows of the statement it takes by a cursor, and the sorted statement
// once where it walks. Interleaved runs, medians; a pair above 50 ms
// prints the plan. docs/PERFORMANCE.md has the figures.
//   customerlists_bench [runs]   (default 3)

#include "invoice/register/sentreminderlist.h"
#include "masterdata/customers/customerlist.h"

#include "benchmarks/benchpairs.h"
#include "foundation/dataset/dataset.h"
#include "tests/masterdata/customers/customertesting.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

int s_runs = 3;
constexpr int Customers = 100000;
constexpr int Invoices = 100000;

class CustomerListsBench : public CustomerTest
{
protected:
    int nextIds(int count)
    {
        return db().scalar(u"SELECT gen_id(IDGEN,%1) FROM RDB$DATABASE"_s.arg(count)).toInt() -
               count + 1;
    }

    // The customers, named in a mixed order; the id of the first one.
    int fillCustomers()
    {
        const int first = nextIds(Customers);
        TransactionScope scope(db());
        Statement customer = db().prepare(
            u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, ADDRESSTYPE, HOUSENR, "
            "ACTIVEITEM, SEPADDR, EMAIL) VALUES (?, ?, '6720', 'Szeged', 'Kárász', 'utca', '1', "
            "?, 1, ?)"_s);
        for (int c = 0; c < Customers; ++c)
            customer.execute({first + c, u"Ügyfél %1 Kft."_s.arg((c * 7919) % Customers),
                              c % 10 == 0 ? 0 : 1, u"ugyfel%1@example.com"_s.arg(c)});
        scope.commit();
        BenchPairs::recomputeIndexStatistics(db(), {u"CUSTOMER"_s});
        return first;
    }

    // One reminder for each invoice, sent a few days after its day, to its customer.
    void fillReminders(int firstCustomer)
    {
        const int currency = db().scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
        const int first = nextIds(Invoices * 2);
        TransactionScope scope(db());
        Statement head = db().prepare(
            u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, VEVOAZO, "
            "ROGZDAT, ROGZTIME, VALUTAID, ALAPVALUTAID, LEFTSYMBOL, RIGHTSYMBOL) VALUES (?, 'SZ', "
            "?, ?, 1, 0, ?, ?, ?, %1, %1, '', 'Ft')"_s.arg(currency));
        Statement reminder = db().prepare(
            u"INSERT INTO SENTIMPERATIVES (ID, VOUCHERID, VOUCHERTYPE, SENTDATE, IMPERATIVETYPE, "
            "CUSTOMERID, ADDRESS, NOTE) VALUES (?, ?, 0, ?, 1, ?, ?, '')"_s);
        const QDate start(2023, 1, 1);
        for (int i = 0; i < Invoices; ++i) {
            const int customer = firstCustomer + (i * 31) % Customers;
            const QDate day = start.addDays(i / 70);
            head.execute({first + 2 * i, i + 1, day.year(), customer, QDateTime(day, QTime()),
                          QDateTime(day, QTime(8, 0))});
            reminder.execute({first + 2 * i + 1, first + 2 * i,
                              QDateTime(day.addDays(10), QTime(9, 0)), customer,
                              u"ugyfel@example.com"_s});
        }
        scope.commit();
        BenchPairs::recomputeIndexStatistics(db(), {u"SZLAKIF"_s, u"SENTIMPERATIVES"_s});
    }

    static void readRows(Cursor &cursor, int rows)
    {
        for (int r = 0; r < rows && cursor.next(); ++r)
            for (int c = 0; c < cursor.columnCount(); ++c)
                (void)cursor.value(c);
    }
};

TEST_F(CustomerListsBench, CustomerListWithItsInactiveSwitch)
{
    fillCustomers();
    for (const bool inactive : {false, true}) {
        const QString sql = u"SELECT * FROM CUSTOMER %1ORDER BY NAME"_s.arg(
            inactive ? QString() : u"WHERE ACTIVEITEM=1 "_s);
        BenchPairs::Pair pair;
        int read = 0;
        for (int run = 0; run < s_runs; ++run) {
            pair.program.push_back(BenchPairs::timed([&] {
                // The page opened anew: its list applies the kept switch and the grid shows
                // the first rows.
                ws().CustomerT().close();
                CustomerList list(ws(), data(), m_dialogs);
                list.applyFilter(inactive, false, 0);
                DataSet &rows = list.customers();
                if (!rows.isActive())
                    rows.open();
                rows.first();
                for (int r = 0; r < 100 && !rows.eof(); ++r) {
                    (void)rows.fieldByName(u"NAME"_s).asString();
                    rows.next();
                }
                read = rows.fetchedRecordCount();
            }));
            pair.direct.push_back(BenchPairs::timed([&] {
                Cursor cursor = db().openCursor(sql);
                readRows(cursor, 100);
            }));
        }
        std::printf("(rows read: %d)\n", read);
        pair.print(inactive ? "customer list, 100k, inactive shown (vs 100 rows)"
                            : "customer list, 100k, inactive hidden (vs 100 rows)");
    }
}

TEST_F(CustomerListsBench, SentReminderListWithItsDateFilter)
{
    fillReminders(fillCustomers());
    struct Range
    {
        const char *name;
        bool on;
        QDate start, end;
    };
    const Range ranges[] = {
        {"no date filter", false, {}, {}},
        {"one year", true, QDate(2025, 1, 1), QDate(2025, 12, 31)},
        {"one month", true, QDate(2025, 3, 1), QDate(2025, 3, 31)},
        {"one day", true, QDate(2025, 3, 10), QDate(2025, 3, 10)},
    };
    SentReminderList list(data());
    for (const Range &range : ranges) {
        for (int order = 0; order < 3; ++order) {
            SentReminderFilter filter;
            filter.dateFilter = range.on;
            filter.start = range.start;
            filter.end = range.end;
            filter.order = order;
            // The statement the list takes: the walk of the order's index among many
            // reminders, the sorted read of few (after their count).
            const bool walks =
                order == 2 || db().scalar(SentReminderList::countSql(filter)).toInt() >=
                                  SentReminderList::FewReminders;
            const QString sql =
                walks ? SentReminderList::walkSql(filter) : SentReminderList::listSql(filter);
            BenchPairs::Pair pair;
            int read = 0;
            for (int run = 0; run < s_runs; ++run) {
                pair.program.push_back(BenchPairs::timed([&] {
                    list.rows().close();
                    list.build(filter);
                    DataSet &rows = list.rows();
                    rows.first();
                    for (int r = 0; r < 100 && !rows.eof(); ++r)
                        rows.next();
                    read = rows.fetchedRecordCount();
                }));
                pair.direct.push_back(BenchPairs::timed([&] {
                    if (order != 2)
                        (void)db().scalar(SentReminderList::countSql(filter));
                    Cursor cursor = db().openCursor(sql);
                    readRows(cursor, 100);
                }));
            }
            std::printf("(rows read: %d)\n", read);
            pair.print(qPrintable(u"sent reminders, 100k, %1, order %2 (vs 100 rows)"_s
                                      .arg(QString::fromLatin1(range.name))
                                      .arg(order)));
            if (walks) {
                // The sorted read the list took before, once.
                const BenchPairs::Sample before = BenchPairs::timed([&] {
                    Cursor cursor = db().openCursor(SentReminderList::listSql(filter));
                    readRows(cursor, 100);
                });
                std::printf("  walks the order's index; sorted: %.2f ms (CPU %.2f)\n",
                            before.wallMs, before.cpuMs);
            }
            if (BenchPairs::Pair::medianOf(pair.program, &BenchPairs::Sample::wallMs) > 50)
                std::printf("  plan: %s\n", qPrintable(db().prepare(sql).plan().simplified()));
        }
    }
}

// The panel's refresh for another range while a reminder the range leaves out is shown (one
// of the first days), and while one it holds is shown (among its first rows), beside the
// count, the look-up of the reminder by its key and the first 100 rows.
TEST_F(CustomerListsBench, SentReminderListBuiltAgainWithAReminderShown)
{
    fillReminders(fillCustomers());
    SentReminderList list(data());
    SentReminderFilter range;
    range.dateFilter = true;
    range.start = QDate(2025, 1, 1);
    range.end = QDate(2025, 12, 31);
    const auto firstOn = [this](const QDate &day) {
        return db()
            .scalar(u"SELECT FIRST 1 ID FROM SENTIMPERATIVES WHERE SENTDATE BETWEEN ? AND ? "
                    "ORDER BY ID"_s,
                    {QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59))})
            .toInt();
    };
    const std::pair<int, const char *> shownOnes[] = {{firstOn(QDate(2023, 1, 11)), "left out"},
                                                      {firstOn(QDate(2025, 1, 1)), "held"}};
    for (int order = 0; order < 3; ++order) {
        range.order = order;
        SentReminderFilter all;
        all.order = 2; // the reminders by day: both shown ones among the rows read
        for (const auto &[shown, what] : shownOnes) {
            BenchPairs::Pair pair;
            int read = 0;
            for (int run = 0; run < s_runs; ++run) {
                list.build(all);
                ASSERT_TRUE(list.rows().locate(u"ID"_s, shown));
                pair.program.push_back(BenchPairs::timed([&] {
                    list.build(range);
                    read = list.rows().fetchedRecordCount();
                }));
                pair.direct.push_back(BenchPairs::timed([&] {
                    if (order != 2)
                        (void)db().scalar(SentReminderList::countSql(range));
                    (void)db().scalar(SentReminderList::holdsSql(range), {shown});
                    Cursor cursor = db().openCursor(SentReminderList::walkSql(range));
                    readRows(cursor, 100);
                }));
            }
            std::printf("(rows read: %d)\n", read);
            pair.print(
                qPrintable(u"sent reminders, a year, order %1, shown one %2"_s.arg(order).arg(
                    QString::fromLatin1(what))));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    return BenchPairs::runBenchmarks(argc, argv, s_runs);
}
