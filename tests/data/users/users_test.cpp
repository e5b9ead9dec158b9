/*
 * Checks the free functions for access rights, lists of table names and password digests, called
 * here without a database. An access string has 64 characters, one for each function index, and
 * "1" grants the right. GetAccountString and GetAccountArray convert between that string and an
 * array of flags, while AllowedFunctionThisUser and TiltFunctionThisUser answer for one index of
 * one user.
 */
#include "data/users/users.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The id is 7 for administrators too, so the rights under test can come from the Supervisor flag
// or the access string, not from the id.
TLoginedUserData userWithAccess(const QString &access, bool supervisor = false)
{
    TLoginedUserData user;
    user.UserId = 7;
    user.UserName = u"anna"_s;
    user.Access = access;
    user.Supervisor = supervisor;
    return user;
}

} // namespace

TEST(AccessString, ArrayAndStringConvertBothWays)
{
    TAccountPointArray flags(AccessFlagCount, false);
    flags[0] = flags[5] = flags[63] = true;
    const QString access = GetAccountString(flags);
    // Indexes 0 to 5 give "100001", 6 to 62 give 57 zeros and 63 gives the last 1: 6 + 57 + 1 =
    // 64.
    EXPECT_EQ(access, u"100001"_s + QString(57, u'0') + u'1');
    EXPECT_EQ(GetAccountArray(access), flags);
    EXPECT_EQ(GetAccountStringSuperVisor(), QString(64, u'1'));
}

TEST(AccessString, ShortStringCountsMissingFlagsAsDenied)
{
    const TAccountPointArray flags = GetAccountArray(u"011"_s);
    // Stops the test on a wrong size, since the indexing below relies on it.
    ASSERT_EQ(flags.size(), AccessFlagCount);
    EXPECT_EQ(flags.count(true), 2);
    EXPECT_TRUE(flags[1]);
    EXPECT_TRUE(flags[2]);
    EXPECT_FALSE(flags[0]);
}

TEST(Rights, AdministratorHasEveryFlagAndOthersOnlyTheirOwn)
{
    const QString firstOnly = u"1"_s + QString(63, u'0');
    struct Row
    {
        TLoginedUserData user;
        int index;
        bool allowed;
    };
    // The administrator's strings are all zeros or empty, so the flag alone must grant, whatever
    // the index. For other users an index outside the string, 64 or -1, is a plain refusal.
    const Row rows[] = {
        {userWithAccess(QString(64, u'0'), true), 0, true},
        {userWithAccess(QString(64, u'0'), true), 63, true},
        {userWithAccess(QString(), true), 64, true},   // beyond the string
        {userWithAccess(QString(), true), 1000, true}, // far beyond it
        {userWithAccess(firstOnly), 0, true},
        {userWithAccess(firstOnly), 1, false},
        {userWithAccess(firstOnly), 64, false},
        {userWithAccess(firstOnly), -1, false},
        {userWithAccess(QString()), 0, false}, // an empty string denies everything
        {userWithAccess(u"0x1"_s), 1, false},  // only "1" grants
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(u"%1 %2 supervisor=%3"_s.arg(row.user.Access)
                         .arg(row.index)
                         .arg(row.user.Supervisor)
                         .toStdString());
        EXPECT_EQ(AllowedFunctionThisUser(row.index, row.user), row.allowed);
        // The second function has to stay the exact opposite of the first, also for indexes out of
        // range.
        EXPECT_EQ(TiltFunctionThisUser(row.index, row.user), !row.allowed);
    }
}

TEST(ParseTablename, SplitsAtCommasAndBlanksAndKeepsQuotedNames)
{
    struct Row
    {
        QString text;
        QStringList names;
    };
    // Blanks around a comma belong to that comma and make no extra name. Two commas in a row, or
    // one at the end, do leave an empty name in the list, so callers have to expect it.
    const Row rows[] = {
        {u"SZLAKIF,SZLAKIT,PRODUCT"_s, {u"SZLAKIF"_s, u"SZLAKIT"_s, u"PRODUCT"_s}},
        {u"  TAX , CUSTOMER "_s, {u"TAX"_s, u"CUSTOMER"_s}},
        {u"TAX CUSTOMER"_s, {u"TAX"_s, u"CUSTOMER"_s}}, // a blank separates too
        {u"\"A B\",C"_s, {u"A B"_s, u"C"_s}},
        {u"\"say \"\"hi\"\"\""_s, {u"say \"hi\""_s}}, // doubled quote inside quotes
        {u"A,,B"_s, {u"A"_s, QString(), u"B"_s}},
        {u"A,"_s, {u"A"_s, QString()}},
        {QString(), {}},
        {u"   "_s, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(ParseTablename(row.text), row.names);
    }
}

TEST(PasswordDigest, IsUpperCaseMd5OfTheWindows1250Bytes)
{
    struct Row
    {
        QString password;
        QString digest;
    };
    // The Hungarian phrase contains ő and ű, which Windows-1250 has and Latin-1 lacks, so a
    // conversion through Latin-1 would fail here as well.
    const Row rows[] = {
        {u"admin"_s, u"21232F297A57A5A743894A0E4A801FC3"_s},
        {QString(), u"D41D8CD98F00B204E9800998ECF8427E"_s},
        // Hungarian letters hash as their single Windows-1250 bytes, not as UTF-8.
        {u"árvíztűrő tükörfúrógép"_s, u"BD400CCD309EBBD7A428DE4988C64F67"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.password.toStdString());
        EXPECT_EQ(GetMD5HashString(row.password), row.digest);
    }
}
