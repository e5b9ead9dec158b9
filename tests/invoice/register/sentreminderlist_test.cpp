// The list of sent reminders over few and over many reminders: read sorted or walked in the
// order's index, it lists the same rows in every order, with or without a range of days.

#include "invoice/register/sentreminderlist.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "tests/invoice/register/receivablestesting.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

class SentReminderListTest : public ReceivablesTest
{
protected:
    void SetUp() override
    {
        ReceivablesTest::SetUp();
        if (HasFatalFailure())
            return;
        addManyInvoices(60);
        db().execute(u"DELETE FROM SENTIMPERATIVES"_s);
        // Customers whose names sort apart from their ids: accents, equal names, no name.
        const QVariant names[] = {u"Zsák Kft"_s, u"Ábel Bt"_s, u"abel bt"_s, u"Csont"_s,
                                  u"Csont"_s,    QVariant(),   u""_s,        u"Árvíz"_s};
        for (int c = 0; c < 8; ++c) {
            m_customers.append(9300 - c);
            db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM) VALUES (?, ?, 1)"_s,
                         {9300 - c, names[c]});
        }
        m_customers.append({CustomerA, CustomerB});
    }

    // Reminders from id first on, each for an invoice of the 60 and a customer, over 40 days
    // of March and April 2025 (several on one day, one at its last second).
    void addReminders(int first, int count)
    {
        Statement sent =
            db().prepare(u"INSERT INTO SENTIMPERATIVES (ID, VOUCHERID, VOUCHERTYPE, SENTDATE, "
                         "IMPERATIVETYPE, CUSTOMERID, NOTE) VALUES (?, ?, 1, ?, 1, ?, 'n')"_s);
        for (int i = 0; i < count; ++i) {
            const QDateTime at(QDate(2025, 3, 1).addDays((i * 7) % 40),
                               i % 5 == 0 ? QTime(23, 59, 59) : QTime(10, i % 60));
            sent.execute({first + count - 1 - i, 1000 + (i * 11) % 60, at,
                          m_customers[(i * 3) % m_customers.size()]});
        }
    }

    // Each row's order values and id, as the list shows them.
    struct Row
    {
        QVariantList key;
        int id;
    };
    static QVariantList keyOf(int order, DataSet &rows)
    {
        const auto value = [&rows](const QString &name) { return rows.fieldByName(name).value(); };
        switch (order) {
        case 1:
            return {value(u"UTOTAG"_s), value(u"ELOTAG"_s), value(u"SORSZAM"_s)};
        case 2:
            return {value(u"SENTDATE"_s), value(u"ID"_s)};
        default:
            return {value(u"CUSTOMERNAME"_s), value(u"CUSTOMERID"_s)};
        }
    }
    QList<Row> listed(SentReminderList &list, int order)
    {
        QList<Row> rows;
        DataSet &set = list.rows();
        for (set.first(); !set.eof(); set.next())
            rows.append({keyOf(order, set), int(set.fieldByName(u"ID"_s).asInteger())});
        return rows;
    }
    QList<Row> sorted(const QString &sql, int order)
    {
        DataSet set;
        set.setProvider(std::make_shared<QueryProvider>(db(), sql));
        set.open();
        QList<Row> rows;
        for (set.first(); !set.eof(); set.next())
            rows.append({keyOf(order, set), int(set.fieldByName(u"ID"_s).asInteger())});
        return rows;
    }
    // The same order values in the same order, and the same reminders under each run of equal
    // values (their order among themselves is the engine's).
    static void expectSameRows(QList<Row> got, QList<Row> expected)
    {
        ASSERT_EQ(got.size(), expected.size());
        const auto byRun = [](QList<Row> &rows) {
            for (qsizetype i = 0; i < rows.size();) {
                qsizetype end = i + 1;
                while (end < rows.size() && rows[end].key == rows[i].key)
                    ++end;
                std::sort(rows.begin() + i, rows.begin() + end,
                          [](const Row &a, const Row &b) { return a.id < b.id; });
                i = end;
            }
        };
        byRun(got);
        byRun(expected);
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].key, expected[i].key) << "row " << i;
            EXPECT_EQ(got[i].id, expected[i].id) << "row " << i;
        }
    }

    // Numbers apart from the ids: three years, accented and similar prefixes, none, and the
    // same number in two books.
    void renumberInvoices()
    {
        const QVariant prefixes[] = {u"SZ"_s, u"AB"_s, u"AB!"_s, u"ÁB"_s, u"ABA"_s, QVariant()};
        for (int i = 0; i < 60; ++i)
            db().execute(u"UPDATE SZLAKIF SET ELOTAG=?, SORSZAM=?, UTOTAG=? WHERE ID=?"_s,
                         {prefixes[(i * 5) % 6], (i * 7) % 13, 2023 + (i * 11) % 3, 1000 + i});
    }

    QList<int> m_customers;
};

TEST_F(SentReminderListTest, FewAreReadSortedManyWalkTheOrdersIndexListingTheSameRows)
{
    const char *indexes[] = {"ORDER CUSTOMER_NAMEORDER", "ORDER SENTIMPERATIVES_NUMBERORDER",
                             "ORDER SENTIMPERATIVES_DATEORDER"};
    SentReminderList list(form());
    const auto check = [&](bool many) {
        struct Range
        {
            bool on;
            QDate start, end;
            bool fewEvenAmongMany;
        };
        const Range ranges[] = {{false, {}, {}, false},
                                {true, QDate(2025, 3, 2), QDate(2025, 4, 9), false},
                                {true, QDate(2025, 3, 8), QDate(2025, 3, 8), true}};
        for (const Range &range : ranges) {
            for (int order = 0; order < 3; ++order) {
                for (const bool oneCustomer : {false, true}) {
                    SCOPED_TRACE(u"many %1, range %2, order %3, one customer %4"_s.arg(many)
                                     .arg(range.start.toString())
                                     .arg(order)
                                     .arg(oneCustomer)
                                     .toStdString());
                    SentReminderFilter filter;
                    filter.order = order;
                    filter.dateFilter = range.on;
                    filter.start = range.start;
                    filter.end = range.end;
                    filter.customerFilter = oneCustomer;
                    filter.customerId = m_customers[3];
                    list.build(filter);
                    const QString taken =
                        static_cast<QueryProvider *>(list.rows().provider())->commandText();
                    const bool walks =
                        order == 2 || (many && !range.fewEvenAmongMany && !oneCustomer);
                    EXPECT_EQ(taken, walks ? SentReminderList::walkSql(filter)
                                           : SentReminderList::listSql(filter));
                    if (walks) {
                        const QString plan = db().prepare(taken).plan();
                        EXPECT_TRUE(plan.contains(QLatin1StringView(indexes[order])))
                            << qPrintable(plan);
                        EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
                    }
                    const QList<Row> rows = listed(list, order);
                    EXPECT_FALSE(rows.isEmpty());
                    expectSameRows(rows, sorted(SentReminderList::listSql(filter), order));
                }
            }
        }
    };
    addReminders(1, 90);
    // Invoice numbers that sort apart from their ids, changed after the reminders were sent:
    // years, accented and similar prefixes, none, equal numbers in two books.
    renumberInvoices();
    check(false);
    addReminders(1000, SentReminderList::FewReminders + 1000);
    check(true);
}

// The reminders written while they did not carry their invoice's number are listed by the walk
// of the invoices' numbers, with the same rows, until they are brought up to date.
TEST_F(SentReminderListTest, RemindersLackingTheirInvoicesNumberAreListedInTheInvoicesWalk)
{
    addReminders(1000, SentReminderList::FewReminders + 1000);
    db().execute(u"ALTER TRIGGER SENTIMPERATIVES_VOUCHERNUMBER INACTIVE"_s);
    addReminders(1, 90);
    db().execute(u"ALTER TRIGGER SENTIMPERATIVES_VOUCHERNUMBER ACTIVE"_s);
    renumberInvoices();
    db().execute(u"ALTER TRIGGER SENTIMPERATIVES_VOUCHERNUMBER INACTIVE"_s);
    db().execute(u"UPDATE SENTIMPERATIVES SET VOUCHERUTOTAG=NULL, VOUCHERELOTAG=NULL, "
                 "VOUCHERSORSZAM=NULL WHERE ID<100"_s);
    db().execute(u"ALTER TRIGGER SENTIMPERATIVES_VOUCHERNUMBER ACTIVE"_s);
    // A reminder of an invoice gone, and one of an invoice without a number, lack it for good.
    db().execute(u"INSERT INTO SENTIMPERATIVES (ID, VOUCHERID, SENTDATE, CUSTOMERID) "
                 "VALUES (9001, 424242, '2025.03.10', ?)"_s,
                 {m_customers[0]});
    db().execute(u"INSERT INTO SZLAKIF (ID, VEVOAZO, VALUTAID, ALAPVALUTAID) "
                 "VALUES (424243, ?, ?, ?)"_s,
                 {CustomerA, forint(), forint()});
    db().execute(u"INSERT INTO SENTIMPERATIVES (ID, VOUCHERID, SENTDATE, CUSTOMERID) "
                 "VALUES (9002, 424243, '2025.03.10', ?)"_s,
                 {m_customers[0]});

    SentReminderList list(form());
    SentReminderFilter filter;
    filter.order = 1;
    filter.dateFilter = true;
    filter.start = QDate(2025, 3, 2);
    filter.end = QDate(2025, 4, 9);
    const auto taken = [&list] {
        return static_cast<QueryProvider *>(list.rows().provider())->commandText();
    };
    list.build(filter);
    EXPECT_EQ(taken(), SentReminderList::invoiceWalkSql(filter));
    const QString plan = db().prepare(taken()).plan();
    EXPECT_TRUE(plan.contains(u"ORDER SZLAKIF_NUMBERORDER"_s)) << qPrintable(plan);
    expectSameRows(listed(list, 1), sorted(SentReminderList::listSql(filter), 1));

    // Brought up to date as the start does for a database that gets the copied numbers.
    db().execute(u"UPDATE SENTIMPERATIVES SET VOUCHERID = VOUCHERID"_s);
    list.build(filter);
    EXPECT_EQ(taken(), SentReminderList::walkSql(filter));
    expectSameRows(listed(list, 1), sorted(SentReminderList::listSql(filter), 1));
    const QString check = db().prepare(SentReminderList::numbersLeftBehindSql()).plan();
    EXPECT_TRUE(check.contains(u"SENTIMPERATIVES_NUMBERORDER"_s)) << qPrintable(check);
}

// Each reminder carries its invoice's number through every change of either.
TEST_F(SentReminderListTest, AReminderCarriesItsInvoicesNumberThroughTheirChanges)
{
    addReminders(1, 3); // reminders 1, 2, 3 of invoices 1000, 1011, 1022
    const auto carried = [this](int reminder) {
        Cursor row = db().openCursor(u"SELECT VOUCHERUTOTAG, VOUCHERELOTAG, VOUCHERSORSZAM FROM "
                                     "SENTIMPERATIVES WHERE ID=?"_s,
                                     {reminder});
        EXPECT_TRUE(row.next());
        return QVariantList{row.value(0), row.value(1), row.value(2)};
    };
    EXPECT_EQ(carried(3), (QVariantList{2024, u"SZ"_s, 1000}));
    db().execute(u"UPDATE SZLAKIF SET ELOTAG='ÁB', SORSZAM=7, UTOTAG=2026 WHERE ID=1000"_s);
    EXPECT_EQ(carried(3), (QVariantList{2026, u"ÁB"_s, 7}));
    EXPECT_EQ(carried(2), (QVariantList{2024, u"SZ"_s, 1011}));
    db().execute(u"UPDATE SENTIMPERATIVES SET VOUCHERID=1011 WHERE ID=3"_s);
    EXPECT_EQ(carried(3), (QVariantList{2024, u"SZ"_s, 1011}));
    db().execute(u"UPDATE SZLAKIF SET ELOTAG=NULL WHERE ID=1011"_s);
    EXPECT_EQ(carried(3), (QVariantList{2024, QVariant(), 1011}));
    // A head written again under its id (deleted, then stored anew) hands its number on.
    db().execute(u"DELETE FROM SZLAKIF WHERE ID=1022"_s);
    db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VALUTAID, ALAPVALUTAID) "
                 "VALUES (1022, 'X', 5, 2030, ?, ?)"_s,
                 {forint(), forint()});
    EXPECT_EQ(carried(1), (QVariantList{2030, u"X"_s, 5}));
}

} // namespace

namespace {

// Built again for another range, the list returns to the reminder shown before when it holds
// it, and stays on its first rows without reading the others when it does not.
TEST_F(SentReminderListTest, ABuildReturnsToTheShownReminderOnlyWhenTheListHoldsIt)
{
    addReminders(1000, SentReminderList::FewReminders + 1000);
    SentReminderList list(form());
    SentReminderFilter filter;
    filter.order = 2;
    list.build(filter);
    DataSet &rows = list.rows();
    const auto idOn = [this](const QDate &day) {
        return db()
            .scalar(u"SELECT FIRST 1 ID FROM SENTIMPERATIVES WHERE SENTDATE BETWEEN ? AND ? "
                    "ORDER BY ID"_s,
                    {QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59))})
            .toInt();
    };
    const int first = idOn(QDate(2025, 3, 1)), later = idOn(QDate(2025, 3, 20));
    filter.dateFilter = true;
    filter.start = QDate(2025, 3, 2);
    filter.end = QDate(2025, 4, 9);
    for (const auto &[shown, held] : {std::pair{first, false}, std::pair{later, true}}) {
        SentReminderFilter all;
        all.order = 2;
        list.build(all);
        ASSERT_TRUE(rows.locate(u"ID"_s, shown));
        list.build(filter);
        if (held) {
            EXPECT_EQ(rows.fieldByName(u"ID"_s).asInteger(), shown);
        } else {
            EXPECT_EQ(rows.recNo(), 1);
            EXPECT_LT(rows.fetchedRecordCount(), 1000);
        }
    }
}

} // namespace

namespace {

// Built again in customer order while a reminder far down is shown, the list opens straight at
// it (its customer's name and id looked up, the rows from there on and those before it read by
// the names' index either way), and reads as the whole list does from either end.
TEST_F(SentReminderListTest, InCustomerOrderABuildOpensAtTheShownReminderWithoutReadingUpToIt)
{
    addReminders(1000, SentReminderList::FewReminders + 1000);
    SentReminderList list(form());
    SentReminderFilter filter;
    filter.order = 0;
    list.build(filter);
    DataSet &rows = list.rows();
    QList<int> order;
    for (rows.first(); !rows.eof(); rows.next())
        order.append(int(rows.fieldByName(u"ID"_s).asInteger()));
    const QList<Row> whole = sorted(SentReminderList::listSql(filter), 0);
    for (const qsizetype at : {order.size() / 2, order.size() - 3}) {
        SCOPED_TRACE(at);
        const int shown = order[at];
        list.build(filter);
        ASSERT_TRUE(rows.locate(u"ID"_s, shown));
        list.build(filter);
        EXPECT_EQ(rows.fieldByName(u"ID"_s).asInteger(), shown);
        EXPECT_LT(rows.fetchedRecordCount(), 500) << at;
        expectSameRows(listed(list, 0), whole);
    }
    // The customers beyond the reminder's own are walked in their names' index either way (a
    // customer without a name too).
    const ListRowPlace place = SentReminderList::customerWalkPlace(filter);
    for (const int shown : {order[100], order[order.size() / 2]}) {
        Cursor holds = db().openCursor(place.holdsSql, QVariantMap{{u"LISTROWID"_s, shown}});
        ASSERT_TRUE(holds.next());
        const ListAroundStatements around =
            place.around({holds.value(1), holds.value(2), holds.value(3)});
        for (const QStringList &side : {around.from, around.before}) {
            for (const QString &statement : side) {
                if (statement.contains(u"CUSTOMER.ID = "_s))
                    continue; // the customer's own reminders, sorted
                QStringList names;
                const QString plan =
                    db().prepare(NamedParameters::translate(statement, &names)).plan();
                EXPECT_TRUE(plan.contains(u"ORDER CUSTOMER_NAMEORDER"_s))
                    << qPrintable(plan) << "\n"
                    << qPrintable(statement.mid(statement.indexOf(u"FROM"_s)));
                EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
            }
        }
        EXPECT_TRUE(around.before.join(u' ').contains(u"DESC"_s));
    }
}

} // namespace
