// The remote-delivery list of the register on a new installation's database holding more
// delivered invoices than the list reads at once: each order walks its index from either end,
// and the list opens straight at a delivered invoice in its middle, reading from its place both
// ways in the list's order.

#include "invoice/register/remotedeliveries.h"

#include "data/lists/listlocate.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "tests/support/schemadatabase.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int Delivered = 240;

class RemoteDeliveryListTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        Connection &c = db();
        // Customers sharing e-mail addresses, one without any.
        for (int customer = 0; customer < 12; ++customer)
            c.execute(u"INSERT INTO CUSTOMER (ID, NAME, EMAIL) VALUES (?, ?, ?)"_s,
                      {500 + customer, u"Vevő %1"_s.arg(customer),
                       customer == 7 ? QVariant()
                                     : QVariant(u"v%1@example.com"_s.arg(customer % 5))});
        // Every order gives the invoices another sequence, with ties (equal names, days and
        // states) and missing delivery days; every third invoice is printed, not delivered.
        const QDate start(2024, 1, 1);
        for (int i = 0; i < Delivered * 3 / 2; ++i) {
            const bool delivered = i % 3 != 2;
            const int customer = i * 5 % 12;
            c.execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, "
                      u"VALUTAID, ALAPVALUTAID, SZAMLATIP, ROGZDAT, ROGZTIME, LEZARVA, NYOMTATVA, "
                      u"RP_ID, RP_DATE, RP_STATUS, RP_COPIES) VALUES (?, ?, ?, '2024', ?, ?, 1, 1, "
                      u"0, ?, ?, 1, ?, ?, ?, ?, 1)"_s,
                      {3000 + i, i * 11 % 97 + 1, i % 2 ? u"SZ"_s : u"A"_s, 500 + customer,
                       u"Vevő %1"_s.arg(customer), QDateTime(start.addDays(i * 7 % 40), QTime()),
                       QDateTime(start.addDays(i * 7 % 40), QTime(8, 0)).addSecs(i),
                       delivered ? 2 : 1, 9000 + i,
                       i % 17 == 4 ? QVariant()
                                   : QVariant(QDateTime(start.addDays(i * 13 % 30), QTime())),
                       i % 5});
        }
    }

    // The list's dataset as the panel builds it, still closed.
    std::unique_ptr<DataSet> listOf(const RemoteDeliveries::ListFilter &filter)
    {
        auto list = std::make_unique<DataSet>();
        auto provider = std::make_shared<QueryProvider>(db(), RemoteDeliveries::listSql(filter));
        provider->setReversedCommandText(RemoteDeliveries::listSql(filter, true));
        list->setProvider(provider);
        return list;
    }
    QList<int> ids(const QString &sql)
    {
        QList<int> read;
        for (Cursor rows = db().openCursor(sql); rows.next();)
            read.append(rows.value(rows.indexOf(u"ID"_s)).toInt());
        return read;
    }
    static int currentId(DataSet &list) { return int(list.fieldByName(u"ID"_s).asInteger()); }
    // Every row's values with their columns' names and types.
    QList<QStringList> rowsOf(const QString &sql)
    {
        QList<QStringList> read;
        for (Cursor rows = db().openCursor(sql); rows.next();) {
            QStringList row;
            for (int column = 0; column < rows.columnCount(); ++column)
                row.append(u"%1 %2(%3)=%4"_s.arg(rows.column(column).name)
                               .arg(int(rows.column(column).type))
                               .arg(rows.column(column).length)
                               .arg(rows.value(column).toString()));
            read.append(row);
        }
        return read;
    }
};

// The list's filters each order is tried with.
QList<RemoteDeliveries::ListFilter> filters()
{
    RemoteDeliveries::ListFilter none;
    RemoteDeliveries::ListFilter status;
    status.statusOn = true;
    status.statusIndex = 1; // received: 3
    RemoteDeliveries::ListFilter customerAndDays;
    customerAndDays.customerOn = true;
    customerAndDays.customerId = 505;
    customerAndDays.dateOn = true;
    customerAndDays.from = QDate(2024, 1, 3);
    customerAndDays.to = QDate(2024, 1, 25);
    return {none, status, customerAndDays};
}

// Every order under each filter: the list opens at an invoice in its middle, at its first and
// last rows and at one without a delivery day; walking up and down gives the list's order as
// the engine gives it, and the reversed statement the same rows the other way round.
TEST_F(RemoteDeliveryListTest, TheListOpensAtADeliveredInvoiceAndReadsBothWaysInItsOrder)
{
    for (RemoteDeliveries::ListFilter filter : filters()) {
        for (int order = 0; order <= 5; ++order) {
            filter.order = order;
            const QList<int> expected = ids(RemoteDeliveries::listSql(filter));
            if (order == 5) {
                // Read e-mail by e-mail: the same rows and values as the whole sorted read.
                RemoteDeliveries::ListFilter sorted = filter;
                sorted.order = 0;
                QString whole = RemoteDeliveries::listSql(sorted);
                whole = whole.left(whole.indexOf(u" ORDER BY "_s)) +
                        u" ORDER BY CUSTOMER.EMAIL, SZLAKIF.RP_DATE, SZLAKIF.ID"_s;
                EXPECT_EQ(rowsOf(RemoteDeliveries::listSql(filter)), rowsOf(whole));
            }
            QList<int> backwards = ids(RemoteDeliveries::listSql(filter, true));
            std::reverse(backwards.begin(), backwards.end());
            EXPECT_EQ(backwards, expected) << order;
            ASSERT_GE(expected.size(), filter.customerOn ? 5 : Delivered / 5) << order;
            const auto undated = std::find_if(expected.begin(), expected.end(),
                                              [](int id) { return (id - 3000) % 17 == 4; });
            QList<int> places{int(expected.size()) / 2, 0, int(expected.size()) - 1};
            if (undated != expected.end())
                places.append(int(undated - expected.begin()));
            for (const int row : places) {
                SCOPED_TRACE(u"customer %1, status %2, order %3, row %4"_s.arg(filter.customerOn)
                                 .arg(filter.statusOn).arg(order).arg(row).toStdString());
                std::unique_ptr<DataSet> list = listOf(filter);
                ASSERT_TRUE(openListAt(*list, RemoteDeliveries::listPlace(filter), expected[row]));
                EXPECT_EQ(currentId(*list), expected[row]);
                if (expected.size() > 150) {
                    EXPECT_LT(list->fetchedRecordCount(), expected.size());
                }
                QList<int> listed{currentId(*list)};
                for (list->prior(); !list->bof(); list->prior())
                    listed.prepend(currentId(*list));
                EXPECT_EQ(list->moveBy(row), row);
                for (list->next(); !list->eof(); list->next())
                    listed.append(currentId(*list));
                EXPECT_EQ(listed, expected);
            }
        }
    }
    // A printed invoice, not delivered, is not in the list.
    std::unique_ptr<DataSet> list = listOf({});
    EXPECT_FALSE(openListAt(*list, RemoteDeliveries::listPlace({}), 3002));
}

// Each order but the customers' e-mail walks an index of the delivered invoices from either
// end, as do the statements that open the list at an invoice in its middle; none sorts. Under a
// filter the engine may read the filter's rows by an index and sort them, never every invoice.
TEST_F(RemoteDeliveryListTest, EachOrderWalksItsIndexFromEitherEnd)
{
    static const char *const indexes[] = {"SZLAKIF_RD_CUSTOMER", "SZLAKIF_RD_NUMBER",
                                          "SZLAKIF_RD_RECORDED", "SZLAKIF_RD_SENT",
                                          "SZLAKIF_RD_STATUS"};
    static const QRegularExpression walk(u"SZLAKIF (?:ORDER \\w+|INDEX|NATURAL)"_s);
    const auto planOf = [&](const QString &sql) {
        QStringList names;
        return db().prepare(NamedParameters::translate(sql, &names)).plan();
    };
    const auto expectWalks = [&](const QString &sql, const QString &index) {
        const QString plan = planOf(sql);
        int walks = 0;
        for (auto it = walk.globalMatch(plan); it.hasNext(); ++walks)
            EXPECT_EQ(it.next().captured(0), u"SZLAKIF ORDER "_s + index) << qPrintable(plan);
        EXPECT_GT(walks, 0) << qPrintable(plan);
        EXPECT_FALSE(plan.contains(u"SORT"_s)) << qPrintable(plan);
    };
    for (int order = 0; order <= 4; ++order) {
        SCOPED_TRACE(order);
        RemoteDeliveries::ListFilter filter;
        filter.order = order;
        const QString index = QString::fromLatin1(indexes[order]);
        expectWalks(RemoteDeliveries::listSql(filter), index);
        expectWalks(RemoteDeliveries::listSql(filter, true), index + u"_DESC"_s);
        const QList<int> listed = ids(RemoteDeliveries::listSql(filter));
        const ListRowPlace place = RemoteDeliveries::listPlace(filter);
        Cursor holds = db().openCursor(
            place.holdsSql, QVariantMap{{u"LISTROWID"_s, listed[listed.size() / 2]}});
        ASSERT_TRUE(holds.next());
        QVariantList key;
        for (int column = 1; column < holds.columnCount(); ++column)
            key.append(holds.value(column));
        const ListAroundStatements around = place.around(key);
        for (const QString &from : around.from)
            expectWalks(from, index);
        for (const QString &before : around.before)
            expectWalks(before, index + u"_DESC"_s);
        for (RemoteDeliveries::ListFilter filtered : filters()) {
            filtered.order = order;
            for (const bool reversed : {false, true}) {
                const QString plan = planOf(RemoteDeliveries::listSql(filtered, reversed));
                EXPECT_FALSE(plan.contains(u"NATURAL"_s)) << qPrintable(plan);
            }
        }
        // The state and the days the panel keeps walk the order's index too, never sorting
        // every delivery of the state or the days first, and list what they select.
        RemoteDeliveries::ListFilter kept = filter;
        kept.statusOn = true;
        kept.statusIndex = 1; // received: 3
        kept.dateOn = true;
        kept.from = QDate(2024, 1, 3);
        kept.to = QDate(2024, 1, 25);
        for (int switches = 1; switches <= 3; ++switches) {
            RemoteDeliveries::ListFilter filtered = kept;
            filtered.statusOn = switches & 1;
            filtered.dateOn = switches & 2;
            SCOPED_TRACE(switches);
            expectWalks(RemoteDeliveries::listSql(filtered), index);
            expectWalks(RemoteDeliveries::listSql(filtered, true), index + u"_DESC"_s);
            QString wanted = u"SELECT ID FROM SZLAKIF WHERE NYOMTATVA=2"_s;
            if (filtered.statusOn)
                wanted += u" AND RP_STATUS=3"_s;
            if (filtered.dateOn)
                wanted += u" AND RP_DATE BETWEEN '2024.01.03' AND '2024.01.25 23:59:59'"_s;
            QList<int> selected = ids(wanted + u" ORDER BY ID"_s);
            QList<int> listed = ids(RemoteDeliveries::listSql(filtered));
            std::sort(listed.begin(), listed.end());
            EXPECT_FALSE(selected.isEmpty());
            EXPECT_EQ(listed, selected);
        }
    }
}

// The e-mail order walks the customers' index of e-mails from either end and reads each
// e-mail's delivered invoices by their customer, as do the statements that open it at a row;
// no statement reads every invoice.
TEST_F(RemoteDeliveryListTest, TheEmailOrderWalksTheCustomersByEmail)
{
    const auto planOf = [&](const QString &sql) {
        QStringList names;
        return db().prepare(NamedParameters::translate(sql, &names)).plan();
    };
    for (RemoteDeliveries::ListFilter filter : filters()) {
        filter.order = 5;
        const QList<int> listed = ids(RemoteDeliveries::listSql(filter));
        const ListRowPlace place = RemoteDeliveries::listPlace(filter);
        QStringList statements{RemoteDeliveries::listSql(filter),
                               RemoteDeliveries::listSql(filter, true)};
        // A row with an e-mail and the first row (its customer has none).
        for (const int id : {listed[listed.size() / 2], listed.first()}) {
            Cursor holds = db().openCursor(place.holdsSql, QVariantMap{{u"LISTROWID"_s, id}});
            ASSERT_TRUE(holds.next());
            QVariantList key;
            for (int column = 1; column < holds.columnCount(); ++column)
                key.append(holds.value(column));
            const ListAroundStatements around = place.around(key);
            statements << around.from << around.before;
        }
        for (const QString &sql : statements) {
            const QString plan = planOf(sql);
            EXPECT_FALSE(plan.contains(u"SZLAKIF NATURAL"_s)) << qPrintable(plan);
            EXPECT_FALSE(plan.contains(u"CUSTOMER NATURAL"_s)) << qPrintable(plan);
        }
        for (const bool reversed : {false, true})
            EXPECT_TRUE(planOf(RemoteDeliveries::listSql(filter, reversed))
                            .contains(reversed ? u"CUSTOMER ORDER CUSTOMER_EMAIL_DESC)"_s
                                               : u"CUSTOMER ORDER CUSTOMER_EMAIL)"_s));
    }
}

// The e-mail order with no customer having an e-mail, with some and with all, one e-mail shared
// by every customer and the empty one, after more invoices than are few: the rows and values
// are those of the whole sorted read, from either end, under each filter; the customers of one
// e-mail (or of none) with many invoices have them read by the walk of the delivery-day index
// from either end, not sorted.
TEST_F(RemoteDeliveryListTest, TheEmailOrderOfCustomersWithManyInvoicesWalksTheDeliveryDays)
{
    db().execute(u"EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1500) DO BEGIN "
                 u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VALUTAID, "
                 u"ALAPVALUTAID, SZAMLATIP, ROGZDAT, ROGZTIME, LEZARVA, NYOMTATVA, RP_ID, "
                 u"RP_DATE, RP_STATUS, RP_COPIES) VALUES (5000 + :I, 200 + :I, 'B', '2024', "
                 u"500 + MOD(:I, 12), 'Vevő', 1, 1, 0, '2024-02-01', '2024-02-01', 1, "
                 u"IIF(MOD(:I, 3) = 2, 1, 2), 20000 + :I, IIF(MOD(:I, 19) = 5, NULL, "
                 u"CAST('2024-02-01' AS TIMESTAMP) + MOD(:I * 7, 45)), MOD(:I, 5), 1); "
                 u"I = I + 1; END END"_s);
    const auto planOf = [&](const QString &sql) {
        QStringList names;
        return db().prepare(NamedParameters::translate(sql, &names)).plan();
    };
    struct Mails
    {
        const char *name, *update;
    };
    const Mails mails[] = {
        {"none", "UPDATE CUSTOMER SET EMAIL=NULL"},
        {"some", "UPDATE CUSTOMER SET EMAIL=IIF(MOD(ID, 3) = 0, NULL, 'v' || MOD(ID, 4) || "
                 "'@example.com')"},
        {"all, one shared", "UPDATE CUSTOMER SET EMAIL='mind@example.com'"},
        {"all, some empty", "UPDATE CUSTOMER SET EMAIL=IIF(MOD(ID, 2) = 0, '', 'v' || ID || "
                            "'@example.com')"},
    };
    for (const Mails &m : mails) {
        db().execute(QString::fromLatin1(m.update));
        for (RemoteDeliveries::ListFilter filter : filters()) {
            filter.order = 5;
            SCOPED_TRACE(testing::Message() << m.name << ", customer " << filter.customerOn
                                            << ", status " << filter.statusOn);
            RemoteDeliveries::ListFilter sorted = filter;
            sorted.order = 0;
            QString whole = RemoteDeliveries::listSql(sorted);
            whole = whole.left(whole.indexOf(u" ORDER BY "_s)) +
                    u" ORDER BY CUSTOMER.EMAIL, SZLAKIF.RP_DATE, SZLAKIF.ID"_s;
            const QList<QStringList> expected = rowsOf(whole);
            ASSERT_GE(expected.size(), filter.customerOn ? 5 : Delivered / 5);
            EXPECT_EQ(rowsOf(RemoteDeliveries::listSql(filter)), expected);
            QList<QStringList> backwards = rowsOf(RemoteDeliveries::listSql(filter, true));
            std::reverse(backwards.begin(), backwards.end());
            EXPECT_EQ(backwards, expected);
        }
        for (const bool reversed : {false, true}) {
            RemoteDeliveries::ListFilter filter;
            filter.order = 5;
            const QString plan = planOf(RemoteDeliveries::listSql(filter, reversed));
            static const QRegularExpression walk(u"SZLAKIF ORDER SZLAKIF_RD_DAYORDER(_DESC)?\\b"_s);
            const QRegularExpressionMatch walked = walk.match(plan);
            EXPECT_TRUE(walked.hasMatch() && walked.hasCaptured(1) == reversed) << qPrintable(plan);
            EXPECT_FALSE(plan.contains(u"SZLAKIF NATURAL"_s)) << qPrintable(plan);
        }
    }
}

} // namespace
