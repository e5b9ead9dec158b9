/*
 * Checks the rules behind the settings pages against the test database: which rounding method is
 * the default and when one may be deleted, how the reporting credentials get into the SETUP row
 * and back, and that a product name holding SQL stays a plain value. The tests call the settings
 * classes directly, without a window, on an application with an administrator logged in. Where the
 * written row matters they read it with SQL of their own, so a wrong write cannot hide behind the
 * class's own reading.
 */
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "data/users/quilmoauthdata.h"
#include "data/users/users.h"
#include "foundation/settings/installationkey.h"
#include "shell/settings/languagefiles.h"
#include "shell/settings/programsettings.h"
#include "shell/settings/roundingmethods.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SettingsDataTest : public ShellTest
{
protected:
    // A fatal failure in the base's SetUp() ends only that function, so it is asked for here;
    // without the check the login would run on a half-built fixture.
    void SetUp() override
    {
        ShellTest::SetUp();
        if (!HasFatalFailure())
            startedAsAdministrator();
    }
    TDataForm &data() { return *m_application->DataForm(); }

    int defaultCount()
    {
        return db().scalar(u"SELECT COUNT(*) FROM ROUNDINGMETHOD WHERE ISDEFAULT=1"_s).toInt();
    }
    // Only meaningful while defaultCount() is 1. With no default row the value is invalid and
    // toInt() turns it into 0.
    int defaultId()
    {
        return db().scalar(u"SELECT ID FROM ROUNDINGMETHOD WHERE ISDEFAULT=1"_s).toInt();
    }
};

} // namespace

TEST_F(SettingsDataTest, ExactlyOneRoundingMethodStaysTheDefault)
{
    RoundingMethods methods(data());
    ASSERT_EQ(defaultCount(), 1);
    const int firstDefault = defaultId();

    TRoundingMethodData added = RoundingMethods::newMethod();
    // The quotes would end an SQL string literal if the name were pasted into the statement.
    added.Name = u"  Cash 'five'  "_s;
    ASSERT_EQ(methods.save(added), RoundingMethods::SaveResult::Saved);
    EXPECT_EQ(defaultId(), firstDefault); // a plain new method leaves the default

    added.IsDefault = true;
    // save() has written the new row's ID into the struct, and the comparison below rests on that.
    // The earlier default must lose its mark in the same save, or the count would be 2.
    ASSERT_EQ(methods.save(added), RoundingMethods::SaveResult::Saved);
    EXPECT_EQ(defaultCount(), 1);
    EXPECT_EQ(defaultId(), added.ID);

    added.IsDefault = false; // unticking the default would leave none
    EXPECT_EQ(methods.save(added), RoundingMethods::SaveResult::DefaultNeeded);
    // The refusal must leave the table as it was, although the struct already says false.
    EXPECT_EQ(defaultId(), added.ID);

    TRoundingMethodData unnamed = RoundingMethods::newMethod();
    unnamed.Name = u"   "_s;
    // A name of blanks alone counts as missing, and the ID still at 0 shows that no row was
    // inserted.
    EXPECT_EQ(methods.save(unnamed), RoundingMethods::SaveResult::NameMissing);
    EXPECT_EQ(unnamed.ID, 0);
}

TEST_F(SettingsDataTest, ANewRoundingMethodKeepsItsDefaultsAndItsNameAsTyped)
{
    RoundingMethods methods(data());
    TRoundingMethodData added = RoundingMethods::newMethod();
    added.Name = u"O'Brien"_s;
    ASSERT_EQ(methods.save(added), RoundingMethods::SaveResult::Saved);

    // Stays empty when the list lacks the new ID, and then the name comparison below fails.
    TRoundingMethodData stored;
    for (const TRoundingMethodData &method : methods.list())
        if (method.ID == added.ID)
            stored = method;
    EXPECT_EQ(stored.Name, u"O'Brien"_s);
    EXPECT_EQ(stored.UnitPriceRound + stored.SubtotalRound + stored.TotalRound +
                  stored.PayableRound,
              0);
    EXPECT_DOUBLE_EQ(stored.Sensitivity, 0.009);
    EXPECT_FALSE(stored.RoundTo5Enabled);
    EXPECT_TRUE(stored.RoundTo5OnlyCash);
    EXPECT_FALSE(stored.IsDefault);
}

TEST_F(SettingsDataTest, TheDefaultAndAUsedRoundingMethodAreNotDeleted)
{
    RoundingMethods methods(data());
    EXPECT_EQ(methods.deleteRefusal(defaultId()), RoundingMethods::DeleteRefusal::IsDefault);
    // remove() keeps the rule by itself, even for a caller that has not asked deleteRefusal()
    // first.
    EXPECT_FALSE(methods.remove(defaultId()));
    EXPECT_EQ(defaultCount(), 1);

    TRoundingMethodData spare = RoundingMethods::newMethod();
    spare.Name = u"Spare"_s;
    ASSERT_EQ(methods.save(spare), RoundingMethods::SaveResult::Saved);
    // The "in use" part needs an invoice book to point at the spare method, so it runs only if
    // there is one. The reference is set back to NULL afterwards, as remove() below would
    // otherwise be refused.
    const QVariant book = db().scalar(u"SELECT FIRST 1 ID FROM INVOICEBOOKS"_s);
    if (book.isValid()) {
        db().execute(u"UPDATE INVOICEBOOKS SET ROUNDINGMETHODID=? WHERE ID=?"_s, {spare.ID, book});
        EXPECT_EQ(methods.deleteRefusal(spare.ID), RoundingMethods::DeleteRefusal::InUse);
        db().execute(u"UPDATE INVOICEBOOKS SET ROUNDINGMETHODID=NULL WHERE ID=?"_s, {book});
    }
    EXPECT_TRUE(methods.remove(spare.ID));
    // A query without a row gives an invalid QVariant, which is how the test sees that the method
    // is gone.
    EXPECT_FALSE(db().scalar(u"SELECT ID FROM ROUNDINGMETHOD WHERE ID=?"_s, {spare.ID})
                     .isValid());
}

TEST_F(SettingsDataTest, TheReportingPasswordIsKeptOnlyAsItsDigestAndTheKeysSealed)
{
    // The login ends in a control character that storing drops: it is read back below as plain
    // "tech".
    ProgramSettings::ReportingCredentials typed{u"tech\x1d"_s, u"s3cret"_s, u"SIGNKEY123"_s,
                                                u"XCHGKEY456"_s};
    EXPECT_TRUE(
        ProgramSettings::storeReportingCredentials(db(), m_application->installationKey(), typed));

    // Hashing the same password again gives the same digest, so the column can be compared with a
    // fresh one.
    EXPECT_EQ(db().scalar(u"SELECT QUILMO_PASSWORD FROM SETUP WHERE ID=1"_s).toString(),
              QuilmoSecrets::passwordHash(u"s3cret"_s));
    EXPECT_NE(db().scalar(u"SELECT QUILMO_SIGNATUREKEY FROM SETUP WHERE ID=1"_s).toString(),
              u"SIGNKEY123"_s);
    const auto read =
        ProgramSettings::readReportingCredentials(db(), m_application->installationKey());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->offered.login, u"tech"_s);
    // A digest cannot be turned back into the password, so the field is offered empty; complete()
    // still counts the password as stored.
    EXPECT_TRUE(read->offered.password.isEmpty());
    EXPECT_EQ(read->offered.signatureKey, u"SIGNKEY123"_s);
    EXPECT_EQ(read->offered.exchangeKey, u"XCHGKEY456"_s);
    EXPECT_FALSE(read->signatureKeyUnreadable);
    EXPECT_TRUE(read->complete());

    typed.password.clear(); // an empty password keeps the stored digest
    typed.exchangeKey = u"NEWXCHG"_s;
    // The last argument is what the page had offered; the typed values are judged against it.
    EXPECT_TRUE(ProgramSettings::storeReportingCredentials(db(), m_application->installationKey(),
                                                           typed, read->offered));
    EXPECT_EQ(db().scalar(u"SELECT QUILMO_PASSWORD FROM SETUP WHERE ID=1"_s).toString(),
              QuilmoSecrets::passwordHash(u"s3cret"_s));
    EXPECT_EQ(ProgramSettings::readReportingCredentials(db(), m_application->installationKey())
                  ->offered.exchangeKey,
              u"NEWXCHG"_s);
}

// Keys sealed where another installation key lives cannot be opened here: they read as stored but
// unreadable, count as filled, and a store that leaves them as offered writes nothing over them.
TEST_F(SettingsDataTest, ReportingKeysThisWorkstationCannotOpenAreKeptAsStored)
{
    // Another file name in the test folder yields an installation key of its own, different from
    // the application's.
    const InstallationKey elsewhere =
        InstallationKey::openOrCreate(QDir(folder()).filePath(u"elsewhere.key"_s));
    const QString signature = elsewhere.seal(u"SIGN-A"_s, u"SETUP.QUILMO_SIGNATUREKEY"_s);
    const QString exchange = elsewhere.seal(u"XCHG-A"_s, u"SETUP.QUILMO_EXCHANGEKEY"_s);
    // Written past ProgramSettings, which would seal the keys with this application's installation
    // key.
    db().execute(u"UPDATE SETUP SET QUILMO_LOGIN='tech', QUILMO_PASSWORD=?, "
                 "QUILMO_SIGNATUREKEY=?, QUILMO_EXCHANGEKEY=? WHERE ID=1"_s,
                 {QuilmoSecrets::passwordHash(u"pw"_s), signature, exchange});

    const auto read =
        ProgramSettings::readReportingCredentials(db(), m_application->installationKey());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->signatureKeyUnreadable);
    EXPECT_TRUE(read->exchangeKeyUnreadable);
    // An unreadable key is offered as empty text; only the flag tells it from a key that was never
    // stored.
    EXPECT_EQ(read->offered.signatureKey, QString());
    EXPECT_TRUE(read->complete());

    // Handing back the offered values is what an untouched page does; false means there was
    // nothing to write.
    EXPECT_FALSE(ProgramSettings::storeReportingCredentials(
        db(), m_application->installationKey(), read->offered, read->offered));
    ProgramSettings::ReportingCredentials typed = read->offered;
    typed.login = u"tech2"_s;
    EXPECT_TRUE(ProgramSettings::storeReportingCredentials(db(), m_application->installationKey(),
                                                           typed, read->offered));
    EXPECT_EQ(db().scalar(u"SELECT QUILMO_LOGIN FROM SETUP WHERE ID=1"_s).toString().trimmed(),
              u"tech2"_s);
    // Comparing the sealed text itself shows that the column was not written anew.
    EXPECT_EQ(db().scalar(u"SELECT QUILMO_SIGNATUREKEY FROM SETUP WHERE ID=1"_s).toString(),
              signature);
    EXPECT_EQ(db().scalar(u"SELECT QUILMO_EXCHANGEKEY FROM SETUP WHERE ID=1"_s).toString(),
              exchange);
}

TEST_F(SettingsDataTest, TheDepositProductNameChangesNoOtherStatement)
{
    const int products = db().scalar(u"SELECT COUNT(*) FROM PRODUCT"_s).toInt();
    // The quote would close a pasted literal and let the DELETE run as a second statement. Bound
    // as a value, the whole text is just a name, stored in capitals.
    LanguageFiles::renameDepositProduct(db(), u"Dep'; DELETE FROM PRODUCT; --"_s);
    const QVariant name = db().scalar(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=-1"_s);
    if (name.isValid()) {
        EXPECT_EQ(name.toString().trimmed(), u"DEP'; DELETE FROM PRODUCT; --"_s);
    }
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PRODUCT"_s).toInt(), products);
}
