/*
 * Runs single steps of the schema upgrade against databases that the chain has already carried to
 * the version before them. A database test builds an OldDatabase, plants the rows or settings the
 * step has to deal with, names the version to stop after and runs the chain. It then checks the
 * tables, the settings and the messages kept by the fake host. The pure formatting rule is tested
 * by a direct call, without a database.
 */
#include "upgradetesting.h"

#include "data/upgrade/upgraderun.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reads the declared length in characters, not bytes, from Firebird's system tables. Names are
// compared as stored there, which means capitals for identifiers created without quotes.
int varcharLength(Connection &db, const QString &table, const QString &column)
{
    return db
        .scalar(u"SELECT f.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON "
                "f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE WHERE rf.RDB$RELATION_NAME = ? AND "
                "rf.RDB$FIELD_NAME = ?"_s,
                {table, column})
        .toInt();
}

TEST(UpgradeSteps, BankAccountsInGroupsOfEight)
{
    // Two full groups stay two, giving 17 characters, but a lone group of eight is filled up with
    // blanks to 8+1+8+1+8 = 26.
    const std::pair<QString, QString> rows[] = {
        {u"1234567812345678"_s, u"12345678-12345678"_s},
        {u"123456781234567812345678"_s, u"12345678-12345678-12345678"_s},
        {u"12345678"_s, u"12345678-        -        "_s}, // padded to three groups
        {u""_s, u""_s},
        {u"1234567812345678123456789"_s, u"12345678-12345678-12345678"_s}, // cut at 24
    };
    for (const auto &[account, formatted] : rows)
        EXPECT_EQ(UpgradeRun::FormatBankszamlaszam(account), formatted) << qPrintable(account);
}

TEST(UpgradeSteps, CashPaymentModesByName)
{
    OldDatabase old(u"3"_s, false);
    UpgradeRun run(old.db(), old.config(), old.host(), QDate(2013, 6, 1));
    // Containing the word is not enough: "készpénzes" counts as cash, while a name that offers
    // cash or card does not.
    const std::pair<QString, bool> rows[] = {
        {u"kp"_s, true},
        {u"KÉSZPÉNZ"_s, true},
        {u"készpénzes"_s, true},
        {u"Cash"_s, true},
        {u"KeszpenzCaption"_s, true}, // the host's translation
        {u"Készpénz vagy kártya"_s, false},
        {u"Átutalás"_s, false},
    };
    for (const auto &[name, cash] : rows)
        EXPECT_EQ(run.KeszpenzesSzamla(name), cash) << qPrintable(name);
}

TEST(UpgradeSteps, MoreThanOneOpenDocumentOfAKindIsReportedAndLeft)
{
    // The prepared rows already hold one open SZLAKIF document, 104, so adding 105 makes two. In
    // SZLEVF the prepared 301 is closed, which leaves 302 as the only open one.
    OldDatabase old(u"3"_s);
    old.db().execute(u"INSERT INTO SZLAKIF (ID, UTOTAG, LEZARVA, VALUTAID, ALAPVALUTAID) VALUES "
                     "(105, 2013, 0, 1, 1)"_s);
    old.db().execute(u"INSERT INTO SZLEVF (ID, UTOTAG, LEZARVA, VALUTAID, ALAPVALUTAID, VEVONEV) "
                     "VALUES (302, 2013, 0, 1, 1, 'Open note')"_s);
    old.upgrade().setStopAfter(u"3.1"_s);
    ASSERT_TRUE(old.run());

    EXPECT_EQ(
        old.host().informations,
        QStringList{u"WrongDatabaseWarning.  ErrorInThisTableWarning: InvoiceFrameCaption"_s});
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM SZLAKIF WHERE LEZARVA=0"_s), 2);
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), 0);
    // The other kinds are still handled.
    EXPECT_EQ(old.text(u"SELECT VEVONEV FROM SZLEVF_TMP WHERE ID=302"_s), u"Open note"_s);
    // The single open document is moved to the temporary table, not copied.
    EXPECT_EQ(old.count(u"SELECT COUNT(*) FROM SZLEVF WHERE ID=302"_s), 0);
    EXPECT_EQ(old.config().GetDBVersion(), u"3.1"_s);
}

TEST(UpgradeSteps, VatKeyNameWidensOnlyWithItsIndexGone)
{
    OldDatabase old(u"71"_s);
    // Stopping after 72 shows the width still at six; the second run goes on from the stored
    // version with the same objects.
    old.upgrade().setStopAfter(u"72"_s);
    ASSERT_TRUE(old.run());
    EXPECT_EQ(varcharLength(old.db(), u"TAX"_s, u"NAME"_s), 6);

    old.upgrade().setStopAfter(u"73"_s);
    ASSERT_TRUE(old.run());
    EXPECT_EQ(varcharLength(old.db(), u"TAX"_s, u"NAME"_s), 32);
    // Seven characters would not fit the old width, so the insert itself tries the new one.
    old.db().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE) VALUES (77, 'EUFAD37', 0)"_s);
}

TEST(UpgradeSteps, SavedPageListRenumberedOnce)
{
    OldDatabase old(u"35"_s);
    old.config().SetOpenedTabList(u"1 5 12 30"_s);
    old.config().SetSavedTabsFixed_Done(false);
    old.upgrade().setStopAfter(u"36"_s);
    ASSERT_TRUE(old.run());
    // 1 and 5 keep their numbers, 12 becomes 13 and 30 becomes 31, then 12 is added at the end as
    // a new entry.
    EXPECT_EQ(old.config().GetOpenedTabList(), u" 1 5 13 31 12"_s);
    EXPECT_TRUE(old.config().GetSavedTabsFixed_Done());
}

TEST(UpgradeSteps, LockOwnersSurviveTheirWiderColumn)
{
    OldDatabase old(u"29"_s);
    // The row goes in before the step, so its 28-character owner has to be carried through the
    // change of the column.
    old.db().execute(
        u"INSERT INTO LOCKTABLE (TABLENAME, LOCKTIME, LOCKEDBY) VALUES ('SZLAKIF', 'NOW', "
        "'WORKSTATION-01/administrator')"_s);
    old.upgrade().setStopAfter(u"30"_s);
    ASSERT_TRUE(old.run());
    EXPECT_EQ(varcharLength(old.db(), u"LOCKTABLE"_s, u"LOCKEDBY"_s), 128);
    EXPECT_EQ(old.text(u"SELECT LOCKEDBY FROM LOCKTABLE"_s), u"WORKSTATION-01/administrator"_s);
}

} // namespace
