#include "foundation/settings/installationkeycheck.h"

#include "foundation/db/connection.h"
#include "foundation/settings/installationkey.h"
#include "tests/support/schemadatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class InstallationKeyCheckTest : public SchemaDatabaseTest
{
protected:
    QString keyFile() const { return folder() + u"/installation.key"_s; }
    QString check()
    {
        return db().scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME=?"_s,
                           {QString::fromUtf16(InstallationKeyCheck::CheckSettingName)})
            .toString();
    }
};

} // namespace

// A new database takes the first key; from then on only that key opens it.
TEST_F(InstallationKeyCheckTest, OnlyTheKeyWhoseCheckTheDatabaseHoldsIsAccepted)
{
    const InstallationKey first = InstallationKey::generate();
    EXPECT_EQ(InstallationKeyCheck::refusal(db(), first, true, keyFile()), std::nullopt);
    InstallationKeyCheck::storeWhenMissing(db(), first);
    const QString stored = check();
    ASSERT_TRUE(InstallationKey::isSealed(stored));
    InstallationKeyCheck::storeWhenMissing(db(), first);
    EXPECT_EQ(check(), stored); // kept, not made again

    EXPECT_EQ(InstallationKeyCheck::refusal(db(), first, false, keyFile()), std::nullopt);
    const auto wrong =
        InstallationKeyCheck::refusal(db(), InstallationKey::generate(), false, keyFile());
    ASSERT_TRUE(wrong);
    EXPECT_TRUE(wrong->contains(u"nem ehhez az adatbázishoz tartozik"_s));
    const auto missing =
        InstallationKeyCheck::refusal(db(), InstallationKey::generate(), true, keyFile());
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->contains(u"Hiányzik"_s));
}

// A database written before the check value was kept: a workstation with a key file stores it,
// but one without may not make a key while anything in the database is sealed.
TEST_F(InstallationKeyCheckTest, ADatabaseWithSealedValuesButNoCheckGetsNoNewKey)
{
    const InstallationKey original = InstallationKey::generate();
    db().execute(u"UPDATE SETUP SET QUILMO_SIGNATUREKEY=? WHERE ID=1"_s,
                 {original.seal(u"SIGN"_s, u"SETUP.QUILMO_SIGNATUREKEY"_s)});
    ASSERT_TRUE(check().isEmpty());

    EXPECT_TRUE(InstallationKeyCheck::refusal(db(), InstallationKey::generate(), true, keyFile()));
    EXPECT_EQ(InstallationKeyCheck::refusal(db(), original, false, keyFile()), std::nullopt);
    InstallationKeyCheck::storeWhenMissing(db(), original);
    EXPECT_EQ(InstallationKeyCheck::refusal(db(), original, false, keyFile()), std::nullopt);
    EXPECT_TRUE(InstallationKeyCheck::refusal(db(), InstallationKey::generate(), false, keyFile()));
}

TEST(InstallationKeyFile, AKeyIsWrittenOnlyIntoANewFileAndReadBack)
{
    QTemporaryDir folder;
    const QString path = folder.path() + u"/installation.key"_s;
    EXPECT_FALSE(InstallationKey::open(path));
    const InstallationKey key = InstallationKey::generate();
    key.writeNew(path);
    EXPECT_THROW(InstallationKey::generate().writeNew(path), std::runtime_error);
    const auto read = InstallationKey::open(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->open(key.seal(u"x"_s, u"c"_s), u"c"_s), u"x"_s);
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}
