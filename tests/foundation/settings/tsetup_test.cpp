/*
 * Checks how TSetup reads and writes the SETUP row of a Firebird database, and what it answers
 * when a column, the row or the connection is gone. Each test starts from the row as SetUp resets
 * it, changes the table by plain SQL or through the setters, and compares the getters with what
 * the table holds. Reads without a usable value give false or empty text, while writes that cannot
 * be stored throw.
 */
#include "foundation/settings/tsetup.h"

#include "foundation/db/dberror.h"
#include "foundation/settings/settingserror.h"
#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class TSetupTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // asked for here before db() is used.
        if (HasFatalFailure())
            return;
        // The installation's schema, with the setup row as it is before any version is recorded.
        db().execute(u"UPDATE SETUP SET DBVERSION=NULL, NEEDUSERLOGIN=0, UPGRADEINPROGRESS=0"_s);
    }

    // Asks Firebird's system table, which keeps unquoted names in upper case, so the column must
    // be passed in upper case.
    bool setupHasColumn(const QString &column)
    {
        return db().scalar(u"SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                           "WHERE RDB$RELATION_NAME='SETUP' AND RDB$FIELD_NAME=?"_s,
                           {column})
                   .toInt() == 1;
    }
};

TEST_F(TSetupTest, FreshSetupNeedsNoLoginHasNoUpgradeAndNoVersion)
{
    TSetup setup(db());
    EXPECT_EQ(setup.GetProfileId(), 1);
    EXPECT_FALSE(setup.GetNeedUserLogin());
    EXPECT_FALSE(setup.GetUpgradeInProgress());
    EXPECT_EQ(setup.GetDBVersion(), u""_s);
}

TEST_F(TSetupTest, MissingUpgradeColumnIsAddedOnFirstReadAndItsFlagIsSeenAtOnce)
{
    db().execute(u"ALTER TABLE SETUP DROP UPGRADEINPROGRESS"_s);
    TSetup setup(db());

    EXPECT_FALSE(setup.GetUpgradeInProgress());
    EXPECT_TRUE(setupHasColumn(u"UPGRADEINPROGRESS"_s));

    // The network upgrade program's own statement, from another workstation.
    auto upgrader = openSecondConnection();
    upgrader->execute(u"UPDATE SETUP SET UPGRADEINPROGRESS=1"_s);
    // The object that has already read 0 must now see 1, so the flag may neither be kept from the
    // first read nor come from an older snapshot.
    EXPECT_TRUE(setup.GetUpgradeInProgress());
}

TEST_F(TSetupTest, OnlyOneMeansLoginNeeded)
{
    struct Row
    {
        QString stored;
        bool expected;
    };
    const Row rows[] = {
        {u"1"_s, true},
        {u"0"_s, false},
        {u"2"_s, false},
        {u"NULL"_s, false},
    };
    TSetup setup(db());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stored.toStdString());
        // The value is pasted into the statement instead of being bound, so that the last row sets
        // a real SQL NULL and not the text.
        db().execute(u"UPDATE SETUP SET NEEDUSERLOGIN=%1"_s.arg(row.stored));
        EXPECT_EQ(setup.GetNeedUserLogin(), row.expected);
    }
}

TEST_F(TSetupTest, FlagsAreWrittenToTheRow)
{
    TSetup setup(db());
    setup.SetNeedUserLogin(true);
    setup.SetUpgradeInProgress(true);
    EXPECT_EQ(db().scalar(u"SELECT NEEDUSERLOGIN FROM SETUP WHERE ID=1"_s).toInt(), 1);
    // A new TSetup reads the flag back, so the value must have come from the table and not from
    // the object that wrote it.
    EXPECT_TRUE(TSetup(db()).GetUpgradeInProgress());

    setup.SetNeedUserLogin(false);
    EXPECT_FALSE(TSetup(db()).GetNeedUserLogin());
}

TEST_F(TSetupTest, VersionIsStoredTrimmedWithoutCarriageReturns)
{
    struct Row
    {
        QString written;
        QString stored;
    };
    const Row rows[] = {
        {u"85"_s, u"85"_s},
        {u"  85 "_s, u"85"_s},
        {u"8'5"_s, u"8'5"_s}, // one apostrophe, not two
        {u"3.\r1\r\n"_s, u"3.1"_s},
        {u"\t6\x01"_s, u"6"_s}, // control characters trimmed like blanks
    };
    TSetup setup(db());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.written.toStdString());
        setup.SetDBVersion(row.written);
        // Both the raw column and the getter are compared: a getter that trims could otherwise
        // hide a value stored untrimmed.
        EXPECT_EQ(db().scalar(u"SELECT DBVERSION FROM SETUP WHERE ID=1"_s).toString(), row.stored);
        EXPECT_EQ(setup.GetDBVersion(), row.stored);
    }
}

// The upgrade records each step's version here: a version the database refuses must not look
// recorded.
TEST_F(TSetupTest, VersionTheColumnCannotHoldIsReportedAndTheOldOneStays)
{
    TSetup setup(db());
    // A known version goes in first, so that the old value can be told from an empty one after the
    // refusal.
    setup.SetDBVersion(u"84"_s);

    EXPECT_THROW(setup.SetDBVersion(u"123456789"_s), DbError);
    EXPECT_EQ(setup.GetDBVersion(), u"84"_s);
}

TEST_F(TSetupTest, WriteWithoutASetupRowIsReported)
{
    db().execute(u"DELETE FROM SETUP"_s);
    TSetup setup(db());

    // An UPDATE that matches no row is no error for the database, which is why this ends in
    // SettingsError and not in DbError.
    EXPECT_THROW(setup.SetDBVersion(u"85"_s), SettingsError);
    EXPECT_EQ(setup.GetDBVersion(), u""_s);
}

TEST_F(TSetupTest, MissingColumnIsAddedEvenWhenSetupHasNoRows)
{
    db().execute(u"DELETE FROM SETUP"_s);
    db().execute(u"ALTER TABLE SETUP DROP DBVERSION"_s);
    TSetup setup(db());

    EXPECT_EQ(setup.GetDBVersion(), u""_s);
    // An empty version is also the answer for a missing row, so only the system table proves that
    // the column was added.
    EXPECT_TRUE(setupHasColumn(u"DBVERSION"_s));
}

TEST_F(TSetupTest, LostConnectionReadsAsNothingSetAndWritesAreReported)
{
    TSetup setup(db());
    // Login and version are given values other than the defaults, so false and empty text after
    // the close cannot be what the row holds.
    setup.SetNeedUserLogin(true);
    setup.SetDBVersion(u"85"_s);
    db().close();

    EXPECT_FALSE(setup.GetNeedUserLogin());
    EXPECT_FALSE(setup.GetUpgradeInProgress());
    EXPECT_EQ(setup.GetDBVersion(), u""_s);
    EXPECT_ANY_THROW(setup.SetUpgradeInProgress(false));
}

} // namespace
