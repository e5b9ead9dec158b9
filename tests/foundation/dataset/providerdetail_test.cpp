#include "foundation/dataset/provider.h"

#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "tests/support/tempdatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Details read by their master's link value, where that value is null or the master has no row.
class DetailRowsTest : public TempDatabaseTest
{
protected:
    void SetUp() override
    {
        TempDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        db().execute(u"CREATE TABLE CUSTOMER (ID INTEGER NOT NULL PRIMARY KEY, GROUPID INTEGER,"
                     " NAME VARCHAR(20))"_s);
        db().execute(u"CREATE TABLE GROUPLINE (ID INTEGER NOT NULL PRIMARY KEY, GROUPID INTEGER,"
                     " TEXT VARCHAR(20))"_s);
        master.objectName = u"CustomerT"_s;
        auto masterProvider = std::make_shared<TableProvider>(db(), u"CUSTOMER"_s, u"ID"_s);
        masterProvider->setOrderBy(u"ID"_s);
        master.setProvider(masterProvider);
        detail.objectName = u"GroupLineT"_s;
        auto provider = std::make_shared<TableProvider>(db(), u"GROUPLINE"_s, u"ID"_s);
        provider->setOrderBy(u"ID"_s);
        provider->setFetchByMaster(u"GROUPID"_s);
        detail.setProvider(provider);
        detail.setMasterSource(&master, u"GROUPID"_s, u"GROUPID"_s);
    }

    QList<qint64> detailIds()
    {
        QList<qint64> result;
        for (detail.first(); !detail.eof(); detail.next())
            result.append(detail.fieldByName(u"ID"_s).asInteger());
        return result;
    }

    DataSet master;
    DataSet detail;
};

// A null link value matches no row, not even the rows whose own link is null; the detail still
// knows its fields and follows its master to rows as soon as the link has a value.
TEST_F(DetailRowsTest, ANullLinkValueShowsNoRowAtAnyOpen)
{
    for (const auto &line : {std::pair{1, QVariant()}, std::pair{2, QVariant(7)},
                             std::pair{3, QVariant()}, std::pair{4, QVariant(7)}})
        db().execute(u"INSERT INTO GROUPLINE (ID, GROUPID, TEXT) VALUES (?, ?, 'x')"_s,
                     {line.first, line.second});

    master.open(); // no customer yet
    detail.open();
    EXPECT_EQ(detail.recordCount(), 0);
    EXPECT_EQ(detail.fieldCount(), 3);
    // Reopened without a master row: still no row, the same fields.
    detail.close();
    detail.open();
    EXPECT_EQ(detail.recordCount(), 0);
    ASSERT_NE(detail.findField(u"TEXT"_s), nullptr);

    db().execute(u"INSERT INTO CUSTOMER (ID, GROUPID) VALUES (1, NULL)"_s);
    db().execute(u"INSERT INTO CUSTOMER (ID, GROUPID) VALUES (2, 7)"_s);
    db().execute(u"INSERT INTO CUSTOMER (ID, GROUPID) VALUES (3, NULL)"_s);
    master.close();
    master.open();
    const struct
    {
        int customer;
        QList<qint64> lines;
    } steps[] = {{1, {}}, {2, {2, 4}}, {3, {}}, {2, {2, 4}}, {1, {}}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.customer);
        ASSERT_TRUE(master.locate(u"ID"_s, step.customer));
        EXPECT_EQ(detailIds(), step.lines);
    }
    // A line given the link value meanwhile shows at the next read; the null rows still do not.
    db().execute(u"UPDATE GROUPLINE SET GROUPID = 7 WHERE ID = 3"_s);
    ASSERT_TRUE(master.locate(u"ID"_s, 2));
    EXPECT_EQ(detailIds(), (QList<qint64>{2, 3, 4}));
    // A new line of a customer without a group keeps its null link and, like the other lines
    // without one, shows neither now nor at the next open.
    ASSERT_TRUE(master.locate(u"ID"_s, 3));
    detail.append();
    detail.fieldByName(u"ID"_s).setAsInteger(5);
    detail.post();
    EXPECT_TRUE(db().scalar(u"SELECT GROUPID FROM GROUPLINE WHERE ID = 5"_s).isNull());
    EXPECT_EQ(detailIds(), (QList<qint64>{}));
    detail.close();
    detail.open();
    EXPECT_EQ(detailIds(), (QList<qint64>{}));
    ASSERT_TRUE(master.locate(u"ID"_s, 2));
    EXPECT_EQ(detailIds(), (QList<qint64>{2, 3, 4}));
}

// The fields a detail without a master row lost between two opens come back from the columns,
// and fields declared meanwhile are bound, as at any other open.
TEST_F(DetailRowsTest, FieldsChangedBetweenOpensWithoutAMasterRowAreDefinedAgain)
{
    master.open();
    detail.open();
    detail.close();
    detail.removeField(u"TEXT"_s);
    detail.open();
    ASSERT_NE(detail.findField(u"TEXT"_s), nullptr);
    EXPECT_EQ(detail.fieldCount(), 3);

    detail.close();
    detail.removeField(u"GROUPID"_s);
    detail.addField(u"GROUPID"_s, FieldType::String, 10, FieldKind::Data);
    detail.open();
    EXPECT_EQ(detail.fieldByName(u"GROUPID"_s).type(), FieldType::String);

    db().execute(u"INSERT INTO CUSTOMER (ID, GROUPID) VALUES (1, 4)"_s);
    db().execute(u"INSERT INTO GROUPLINE (ID, GROUPID, TEXT) VALUES (9, 4, 'Négy')"_s);
    master.close();
    master.open();
    ASSERT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(detail.fieldByName(u"GROUPID"_s).asString(), u"4"_s);
    EXPECT_EQ(detail.fieldByName(u"TEXT"_s).asString(), u"Négy"_s);
}

// While the master row is written, its details follow the writes of their link, also when the
// link is computed from other fields; a detail that could not follow (its own edit failed to
// post) follows at the next write of any field once it can.
TEST_F(DetailRowsTest, DetailsFollowTheWritesOfTheirMastersLink)
{
    db().execute(u"INSERT INTO CUSTOMER (ID, GROUPID, NAME) VALUES (1, 7, 'Egy')"_s);
    for (const auto &line : {std::pair{2, 7}, std::pair{4, 7}, std::pair{6, 8}, std::pair{8, 9}})
        db().execute(u"INSERT INTO GROUPLINE (ID, GROUPID, TEXT) VALUES (?, ?, 'x')"_s,
                     {line.first, line.second});
    for (bool computed : {false, true}) {
        SCOPED_TRACE(computed ? "link computed from GROUPID" : "link is GROUPID");
        master.close();
        detail.close();
        if (computed) {
            master.addField(u"LINKGROUP"_s, FieldType::Integer, 0, FieldKind::Calculated);
            master.onCalcFields = [](DataSet &ds) {
                ds.fieldByName(u"LINKGROUP"_s).setValue(ds.fieldByName(u"GROUPID"_s).value());
            };
            detail.setMasterSource(&master, u"LINKGROUP"_s, u"GROUPID"_s);
        }
        db().execute(u"UPDATE CUSTOMER SET GROUPID = 7, NAME = 'Egy'"_s);
        master.open();
        detail.open();
        ASSERT_EQ(detailIds(), (QList<qint64>{2, 4}));

        master.edit();
        master.fieldByName(u"NAME"_s).setAsString(u"Kettő"_s);
        EXPECT_EQ(detailIds(), (QList<qint64>{2, 4}));
        master.fieldByName(u"GROUPID"_s).setAsInteger(8);
        EXPECT_EQ(detailIds(), (QList<qint64>{6}));
        master.post();
        EXPECT_EQ(detailIds(), (QList<qint64>{6}));

        bool postFails = true;
        detail.beforePost = [&postFails](DataSet &) {
            if (postFails)
                throw std::runtime_error("not now");
        };
        detail.edit();
        detail.fieldByName(u"TEXT"_s).setAsString(u"y"_s);
        master.edit();
        EXPECT_THROW(master.fieldByName(u"GROUPID"_s).setAsInteger(9), std::runtime_error);
        postFails = false;
        master.fieldByName(u"NAME"_s).setAsString(u"Három"_s);
        EXPECT_EQ(detail.state(), DataSetState::Browse);
        EXPECT_EQ(detailIds(), (QList<qint64>{8}));
        master.cancel();
        detail.beforePost = nullptr;
    }
}

// A table's condition, order and link set between opens: each open reads by those set then.
TEST_F(DetailRowsTest, EachOpenReadsByTheConditionAndOrderSetBeforeIt)
{
    for (const auto &line :
         {std::pair{1, u"b"_s}, std::pair{2, u"a"_s}, std::pair{3, u"c"_s}, std::pair{4, u"c"_s}})
        db().execute(u"INSERT INTO GROUPLINE (ID, GROUPID, TEXT) VALUES (?, ?, ?)"_s,
                     {line.first, line.first == 3 ? 8 : 7, line.second});
    db().execute(u"INSERT INTO CUSTOMER (ID, GROUPID) VALUES (1, 7)"_s);

    DataSet lines;
    auto provider = std::make_shared<TableProvider>(db(), u"GROUPLINE"_s, u"ID"_s);
    lines.setProvider(provider);
    DataSet customerLines;
    auto detailProvider = std::make_shared<TableProvider>(db(), u"GROUPLINE"_s, u"ID"_s);
    detailProvider->setFetchByMaster(u"GROUPID"_s);
    customerLines.setProvider(detailProvider);
    customerLines.setMasterSource(&master, u"GROUPID"_s, u"GROUPID"_s);
    master.open();
    const auto idsOf = [](DataSet &rows) {
        QList<qint64> result;
        for (rows.first(); !rows.eof(); rows.next())
            result.append(rows.fieldByName(u"ID"_s).asInteger());
        return result;
    };
    const struct
    {
        QString where;
        QString orderBy;
        QList<qint64> all;
        QList<qint64> customers;
    } steps[] = {{{}, u"ID"_s, {1, 2, 3, 4}, {1, 2, 4}},
                 {u"TEXT<>'c'"_s, u"ID"_s, {1, 2}, {1, 2}},
                 {u"TEXT<>'c'"_s, u"TEXT"_s, {2, 1}, {2, 1}},
                 {u"ID>1"_s, u"ID DESC"_s, {4, 3, 2}, {4, 2}},
                 {{}, u"ID"_s, {1, 2, 3, 4}, {1, 2, 4}}};
    for (const auto &step : steps) {
        for (const auto &[dataSet, table] :
             {std::pair{&lines, provider.get()}, std::pair{&customerLines, detailProvider.get()}}) {
            dataSet->close();
            table->setWhere(step.where);
            table->setOrderBy(step.orderBy);
            dataSet->open();
        }
        EXPECT_EQ(idsOf(lines), step.all) << qPrintable(step.where + u' ' + step.orderBy);
        EXPECT_EQ(idsOf(customerLines), step.customers)
            << qPrintable(step.where + u' ' + step.orderBy);
    }
}

// A master noted as new (its key just drawn) reads no details at the next load for exactly its
// link values once the columns are described; any other load reads as before, and so does every
// later one. The row of the link value 40 stands for one no writer could have made.
TEST_F(DetailRowsTest, ANewMastersDetailsAreNotReadAtTheNextLoadForIt)
{
    db().execute(u"INSERT INTO CUSTOMER (ID, GROUPID) VALUES (1, 7)"_s);
    db().execute(u"INSERT INTO CUSTOMER (ID, GROUPID) VALUES (2, 40)"_s);
    db().execute(u"INSERT INTO GROUPLINE (ID, GROUPID, TEXT) VALUES (1, 7, 'x')"_s);
    db().execute(u"INSERT INTO GROUPLINE (ID, GROUPID, TEXT) VALUES (2, 40, 'y')"_s);
    auto *lines = dynamic_cast<TableProvider *>(detail.provider());
    ASSERT_NE(lines, nullptr);
    // Columns not described yet: the first open reads.
    lines->noteNewMaster({7});
    master.open();
    detail.open();
    EXPECT_EQ(detailIds(), (QList<qint64>{1}));
    ASSERT_NE(detail.findField(u"TEXT"_s), nullptr);

    const struct
    {
        QVariantList noted; // empty: none
        int customer;
        QList<qint64> lines;
    } steps[] = {{{40}, 2, {}},          // the new master's load reads nothing
                 {{}, 1, {1}},           // other loads read
                 {{}, 2, {2}},           // the note held for one load only
                 {{41}, 1, {1}},         // other values noted: read
                 {{}, 2, {2}},           // and that note is gone with the load
                 {{qint64(40)}, 1, {1}}, // a load for other values ends the note
                 {{}, 2, {2}}};          // read again
    for (const auto &step : steps) {
        SCOPED_TRACE(step.customer);
        if (!step.noted.isEmpty())
            lines->noteNewMaster(step.noted);
        ASSERT_TRUE(master.locate(u"ID"_s, step.customer));
        EXPECT_EQ(detailIds(), step.lines);
    }
    // Noted by a value of another type that compares equal: not read; the fields stay.
    ASSERT_TRUE(master.locate(u"ID"_s, 1));
    lines->noteNewMaster({QVariant(qint64(40))});
    ASSERT_TRUE(master.locate(u"ID"_s, 2));
    EXPECT_EQ(detailIds(), (QList<qint64>{}));
    EXPECT_EQ(detail.fieldCount(), 3);
}

} // namespace
