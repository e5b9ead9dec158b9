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

    QList<int> m_customers;
};

TEST_F(SentReminderListTest, FewAreReadSortedManyWalkTheOrdersIndexListingTheSameRows)
{
    const char *indexes[] = {"ORDER CUSTOMER_NAMEORDER", "ORDER SZLAKIF_NUMBERORDER",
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
    check(false);
    addReminders(1000, SentReminderList::FewReminders + 1000);
    check(true);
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
