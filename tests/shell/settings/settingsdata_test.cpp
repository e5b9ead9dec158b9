#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "shell/settings/languagefiles.h"
#include "shell/settings/programsettings.h"
#include "shell/settings/roundingmethods.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SettingsDataTest : public ShellTest
{
protected:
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
    added.Name = u"  Cash 'five'  "_s;
    ASSERT_EQ(methods.save(added), RoundingMethods::SaveResult::Saved);
    EXPECT_EQ(defaultId(), firstDefault); // a plain new method leaves the default

    added.IsDefault = true;
    ASSERT_EQ(methods.save(added), RoundingMethods::SaveResult::Saved);
    EXPECT_EQ(defaultCount(), 1);
    EXPECT_EQ(defaultId(), added.ID);

    added.IsDefault = false; // unticking the default would leave none
    EXPECT_EQ(methods.save(added), RoundingMethods::SaveResult::DefaultNeeded);
    EXPECT_EQ(defaultId(), added.ID);

    TRoundingMethodData unnamed = RoundingMethods::newMethod();
    unnamed.Name = u"   "_s;
    EXPECT_EQ(methods.save(unnamed), RoundingMethods::SaveResult::NameMissing);
    EXPECT_EQ(unnamed.ID, 0);
}

TEST_F(SettingsDataTest, ANewRoundingMethodKeepsItsDefaultsAndItsNameAsTyped)
{
    RoundingMethods methods(data());
    TRoundingMethodData added = RoundingMethods::newMethod();
    added.Name = u"O'Brien"_s;
    ASSERT_EQ(methods.save(added), RoundingMethods::SaveResult::Saved);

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
    EXPECT_FALSE(methods.remove(defaultId()));
    EXPECT_EQ(defaultCount(), 1);

    TRoundingMethodData spare = RoundingMethods::newMethod();
    spare.Name = u"Spare"_s;
    ASSERT_EQ(methods.save(spare), RoundingMethods::SaveResult::Saved);
    const QVariant book = db().scalar(u"SELECT FIRST 1 ID FROM INVOICEBOOKS"_s);
    if (book.isValid()) {
        db().execute(u"UPDATE INVOICEBOOKS SET ROUNDINGMETHODID=? WHERE ID=?"_s, {spare.ID, book});
        EXPECT_EQ(methods.deleteRefusal(spare.ID), RoundingMethods::DeleteRefusal::InUse);
        db().execute(u"UPDATE INVOICEBOOKS SET ROUNDINGMETHODID=NULL WHERE ID=?"_s, {book});
    }
    EXPECT_TRUE(methods.remove(spare.ID));
    EXPECT_FALSE(db().scalar(u"SELECT ID FROM ROUNDINGMETHOD WHERE ID=?"_s, {spare.ID})
                     .isValid());
}

TEST_F(SettingsDataTest, TheReportingPasswordIsKeptOnlyAsItsDigestAndTheKeysSealed)
{
    ProgramSettings::ReportingCredentials typed{u"tech\x1d"_s, u"s3cret"_s, u"SIGNKEY123"_s,
                                                u"XCHGKEY456"_s};
    ProgramSettings::storeReportingCredentials(db(), m_application->installationKey(), typed);

    EXPECT_EQ(db().scalar(u"SELECT QUILMO_PASSWORD FROM SETUP WHERE ID=1"_s).toString(),
              QuilmoSecrets::passwordHash(u"s3cret"_s));
    EXPECT_NE(db().scalar(u"SELECT QUILMO_SIGNATUREKEY FROM SETUP WHERE ID=1"_s).toString(),
              u"SIGNKEY123"_s);
    const auto read =
        ProgramSettings::readReportingCredentials(db(), m_application->installationKey());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->login, u"tech"_s);
    EXPECT_TRUE(read->password.isEmpty());
    EXPECT_EQ(read->signatureKey, u"SIGNKEY123"_s);
    EXPECT_EQ(read->exchangeKey, u"XCHGKEY456"_s);
    EXPECT_TRUE(ProgramSettings::credentialsComplete(*read, ProgramSettings::storedPasswordExists(db())));

    typed.password.clear(); // an empty password keeps the stored digest
    ProgramSettings::storeReportingCredentials(db(), m_application->installationKey(), typed);
    EXPECT_EQ(db().scalar(u"SELECT QUILMO_PASSWORD FROM SETUP WHERE ID=1"_s).toString(),
              QuilmoSecrets::passwordHash(u"s3cret"_s));
}

TEST_F(SettingsDataTest, TheDepositProductNameChangesNoOtherStatement)
{
    const int products = db().scalar(u"SELECT COUNT(*) FROM PRODUCT"_s).toInt();
    LanguageFiles::renameDepositProduct(db(), u"Dep'; DELETE FROM PRODUCT; --"_s);
    const QVariant name = db().scalar(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=-1"_s);
    if (name.isValid())
        EXPECT_EQ(name.toString().trimmed(), u"DEP'; DELETE FROM PRODUCT; --"_s);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PRODUCT"_s).toInt(), products);
}
