// The customer page's list over 100,000 customers (every tenth inactive) with its kept switch
// (inactive customers shown or not) and its group filter, in each of its orders, as the page
// opens it and its grid shows the first rows (CustomerList::applyFilter, setOrder and the rows of
// CustomerList::shown), beside the first 100 rows of the list's statement read by a cursor; and
// the reading of every customer an operation over all of them needs once. The sent-reminder list
// over 100,000 reminders (one for each of 100,000 invoices over four years, of these customers)
// with its kept date filter, in each of its orders, as its panel builds it
// (SentReminderList::build), beside the count and the first 100 rows of the statement it takes by a
// cursor, and the sorted statement once where it walks. Interleaved runs, medians; a pair above 50
// ms prints the plan. docs/PERFORMANCE.md has the figures.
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
    const int first = fillCustomers();
    // Two groups: every seventh customer, and a hundred customers only.
    db().execute(u"UPDATE CUSTOMER SET CUSTOMERGROUPID=1 WHERE MOD(ID - ?, 7)=0"_s, {first});
    db().execute(u"UPDATE CUSTOMER SET CUSTOMERGROUPID=2 WHERE MOD(ID - ?, 1000)=3"_s, {first});
    db().execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME) VALUES (1, 'Nagy')"_s);
    db().execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME) VALUES (2, 'Kicsi')"_s);
    BenchPairs::recomputeIndexStatistics(db(), {u"CUSTOMER"_s});
    {
        // The first opening after the upgrade writes every customer's sort keys, once.
        const BenchPairs::Sample keys = BenchPairs::timed([&] {
            CustomerList list(ws(), data(), m_dialogs);
            list.applyFilter(true, false, 0);
        });
        std::printf("sort keys of %d customers written: %.0f ms (CPU %.0f)\n", Customers,
                    keys.wallMs, keys.cpuMs);
        // Until the engine's garbage collector removed the keys' old (missing) entries, each
        // walk of an order's index steps over them: the openings right after take longer.
        int visits = 0;
        const BenchPairs::Sample cleaned = BenchPairs::timed([&] {
            for (; visits < 50; ++visits) {
                const BenchPairs::Sample one = BenchPairs::timed([&] {
                    CustomerList list(ws(), data(), m_dialogs);
                    list.applyFilter(true, false, 0);
                });
                if (one.wallMs < 20)
                    break;
            }
        });
        std::printf("openings until the old key entries were collected: %d, %.0f ms (CPU %.0f)\n",
                    visits, cleaned.wallMs, cleaned.cpuMs);
        BenchPairs::recomputeIndexStatistics(db(), {u"CUSTOMER"_s});
    }
    const auto firstRows = [](DataSet &rows) {
        rows.first();
        for (int r = 0; r < 100 && !rows.eof(); ++r) {
            (void)rows.fieldByName(u"NAME"_s).asString();
            (void)rows.fieldByName(u"FullAddress"_s).asString();
            rows.next();
        }
    };
    struct Switches
    {
        const char *name;
        bool inactive, groupOn;
        int group;
    };
    const Switches switches[] = {{"inactive hidden (kept off)", false, false, 0},
                                 {"inactive shown", true, false, 0},
                                 {"group of 1/7, inactive hidden", false, true, 1},
                                 {"group of 100, inactive shown", true, true, 2}};
    for (const Switches &kept : switches) {
        for (int order = 0; order < 5; ++order) {
            const QString filter =
                CustomerList::filterText(kept.inactive, kept.groupOn, kept.group);
            const QString sql = CustomerList::firstRowsSql(filter, order);
            BenchPairs::Pair pair;
            int read = 0;
            bool every = false;
            for (int run = 0; run < s_runs; ++run) {
                // The page opened anew (nothing of the customers read), in name order; the
                // other orders as the order box changes them on the opened page.
                ws().CustomerT().close();
                ws().CustomerPageQ.close();
                CustomerList list(ws(), data(), m_dialogs);
                if (order != 0)
                    list.applyFilter(kept.inactive, kept.groupOn, kept.group);
                pair.program.push_back(BenchPairs::timed([&] {
                    if (order == 0)
                        list.applyFilter(kept.inactive, kept.groupOn, kept.group);
                    else
                        list.setOrder(order);
                    firstRows(list.shown());
                    read = list.shown().fetchedRecordCount();
                    every = list.showsEveryCustomer();
                }));
                pair.direct.push_back(BenchPairs::timed([&] {
                    Cursor cursor = db().openCursor(sql);
                    readRows(cursor, 100);
                }));
            }
            std::printf("(rows read: %d%s)\n", read, every ? ", every customer" : "");
            pair.print(qPrintable(
                u"customers 100k, %1, order %2"_s.arg(QString::fromLatin1(kept.name)).arg(order)));
            if (BenchPairs::Pair::medianOf(pair.program, &BenchPairs::Sample::wallMs) > 50)
                std::printf("  plan: %s\n", qPrintable(db().prepare(sql).plan().simplified()));
        }
    }
    // What an operation over every customer (search, marks, a change) costs once, beside the
    // table read whole and sorted by the engine.
    BenchPairs::Pair whole;
    for (int run = 0; run < s_runs; ++run) {
        ws().CustomerT().close();
        ws().CustomerPageQ.close();
        CustomerList list(ws(), data(), m_dialogs);
        list.applyFilter(false, false, 0);
        whole.program.push_back(BenchPairs::timed([&] { list.readEveryCustomer(); }));
        whole.direct.push_back(BenchPairs::timed([&] {
            Cursor cursor =
                db().openCursor(u"SELECT * FROM CUSTOMER WHERE ACTIVEITEM=1 ORDER BY NAME, ID"_s);
            readRows(cursor, Customers);
        }));
    }
    whole.print("every customer read (search, marks, a change)");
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
