#include "foundation/settings/installationkeycheck.h"

#include "foundation/db/connection.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tdbconfig.h"
#include "tests/support/schemadatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

class InstallationKeyCheckTest : public SchemaDatabaseTest
{
protected:
    QString keyFile() const { return folder() + u"/installation.key"_s; }
    QString setting(const char16_t *name)
    {
        return db()
            .scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME=?"_s, {QString::fromUtf16(name)})
            .toString();
    }
    QString check() { return setting(InstallationKeyCheck::CheckSettingName); }
    QString fingerprint() { return setting(InstallationKeyCheck::FingerprintSettingName); }
    // Neither the check value nor the fingerprint.
    void forgetProofs()
    {
        db().execute(u"DELETE FROM CONFIGKEY WHERE KEYNAME IN (?, ?)"_s,
                     {QString::fromUtf16(InstallationKeyCheck::CheckSettingName),
                      QString::fromUtf16(InstallationKeyCheck::FingerprintSettingName)});
    }
    void store(const char16_t *name, const QString &value)
    {
        TDbConfig(db(), 0).SetString(QString::fromUtf16(name), value, true);
    }
};

} // namespace

// A database with no proof of any key and nothing sealed (one older than the install step's
// binding) takes no key by itself: every key is refused until one is bound to it, and from then
// on only that key opens it.
TEST_F(InstallationKeyCheckTest, AnUnboundDatabaseTakesNoKeyUntilOneIsBound)
{
    const InstallationKey first = InstallationKey::generate();
    EXPECT_EQ(InstallationKeyCheck::verdict(db(), first), InstallationKeyCheck::Verdict::Unbound);
    const auto unbound = InstallationKeyCheck::refusal(db(), first, keyFile());
    ASSERT_TRUE(unbound);
    EXPECT_TRUE(unbound->contains(u"sincs kötve"_s)) << unbound->toStdString();
    InstallationKeyCheck::storeWhenMissing(db(), first);
    EXPECT_TRUE(check().isEmpty()); // the first key to come is not taken
    EXPECT_TRUE(fingerprint().isEmpty());

    InstallationKeyCheck::seal(db(), first);
    const QString stored = check();
    ASSERT_TRUE(InstallationKey::isSealed(stored));
    EXPECT_EQ(fingerprint(), first.fingerprint()); // the next start needs no OpenSSL
    InstallationKeyCheck::storeWhenMissing(db(), first);
    EXPECT_EQ(check(), stored); // kept, not made again

    EXPECT_EQ(InstallationKeyCheck::refusal(db(), first, keyFile()), std::nullopt);
    const auto wrong = InstallationKeyCheck::refusal(db(), InstallationKey::generate(), keyFile());
    ASSERT_TRUE(wrong);
    EXPECT_TRUE(wrong->contains(u"nem ehhez az adatbázishoz tartozik"_s));
    EXPECT_TRUE(InstallationKeyCheck::missingKey(keyFile()).contains(u"Hiányzik"_s));
    EXPECT_TRUE(InstallationKeyCheck::bindingQuestion(keyFile()).contains(folder()));
}

// A database written before the check value was kept: a key that opens one of its sealed values
// (whichever table holds it) stores the check; any other key is refused and stores nothing.
TEST_F(InstallationKeyCheckTest, WithoutACheckOnlyAKeyThatOpensASealedValueIsTaken)
{
    struct Case
    {
        const char *name;
        QString sql;
        QString context;
    };
    const QList<Case> cases{
        {"firm's reporting key", u"UPDATE SETUP SET QUILMO_SIGNATUREKEY=? WHERE ID=1"_s,
         u"SETUP.QUILMO_SIGNATUREKEY"_s},
        {"user's exchange key", u"UPDATE USERLIST SET QUILMO_EXCHANGEKEY=? WHERE ID=0"_s,
         u"USERLIST.QUILMO_EXCHANGEKEY"_s},
        {"global setting",
         u"INSERT INTO CONFIGKEY (ID, ISGLOBAL, KEYNAME, KEYVALUE) VALUES (9001, 1, "
         "'FtpPassword', ?)"_s,
         u"FtpPassword"_s},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        forgetProofs();
        db().execute(u"UPDATE SETUP SET QUILMO_SIGNATUREKEY=NULL"_s);
        db().execute(u"UPDATE USERLIST SET QUILMO_EXCHANGEKEY=NULL"_s);
        db().execute(u"DELETE FROM CONFIGKEY WHERE ID=9001"_s);
        const InstallationKey original = InstallationKey::generate();
        ASSERT_EQ(db().execute(row.sql, {original.seal(u"secret"_s, row.context)}), 1);
        ASSERT_TRUE(check().isEmpty());

        // A workstation that made a key of its own is refused and leaves no check behind.
        const InstallationKey own = InstallationKey::generate();
        EXPECT_TRUE(InstallationKeyCheck::refusal(db(), own, keyFile()));
        InstallationKeyCheck::storeWhenMissing(db(), own);
        EXPECT_TRUE(check().isEmpty());
        EXPECT_TRUE(fingerprint().isEmpty());

        EXPECT_EQ(InstallationKeyCheck::refusal(db(), original, keyFile()), std::nullopt);
        InstallationKeyCheck::storeWhenMissing(db(), original);
        EXPECT_FALSE(check().isEmpty());
        EXPECT_EQ(InstallationKeyCheck::refusal(db(), original, keyFile()), std::nullopt);
        EXPECT_TRUE(InstallationKeyCheck::refusal(db(), own, keyFile()));
    }
}

// Once stored, the fingerprint alone decides; a database that has only the sealed check decides
// by it and takes the accepted key's fingerprint. A wrong key leaves nothing behind.
TEST_F(InstallationKeyCheckTest, TheStoredFingerprintDecidesAloneAndAnAcceptedKeyLeavesOne)
{
    const InstallationKey own = InstallationKey::generate();
    const InstallationKey other = InstallationKey::generate();
    struct Case
    {
        const char *name;
        const InstallationKey *checkSealedBy; // nullptr: no check value
        const InstallationKey *fingerprintOf; // nullptr: no fingerprint
        const InstallationKey *presented;
        bool accepted;
        const InstallationKey *fingerprintAfter;
    };
    const Case cases[] = {
        {"check only, its key", &own, nullptr, &own, true, &own},
        {"check only, another key", &own, nullptr, &other, false, nullptr},
        {"both, its key", &own, &own, &own, true, &own},
        {"both, another key", &own, &own, &other, false, &own},
        // The sealed check would open, but the fingerprint is another key's.
        {"fingerprint of another key", &own, &other, &own, false, &other},
        // Without the fingerprint a database with nothing sealed would take any key.
        {"fingerprint only, another key", nullptr, &own, &other, false, &own},
        {"fingerprint only, its key", nullptr, &own, &own, true, &own},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        forgetProofs();
        if (row.checkSealedBy) {
            // As a workstation that knows only the sealed check leaves the database.
            InstallationKeyCheck::seal(db(), *row.checkSealedBy);
            ASSERT_TRUE(InstallationKey::isSealed(check()));
            db().execute(u"DELETE FROM CONFIGKEY WHERE KEYNAME=?"_s,
                         {QString::fromUtf16(InstallationKeyCheck::FingerprintSettingName)});
        }
        if (row.fingerprintOf)
            store(InstallationKeyCheck::FingerprintSettingName, row.fingerprintOf->fingerprint());

        const std::optional<QString> refusal =
            InstallationKeyCheck::refusal(db(), *row.presented, keyFile());
        EXPECT_EQ(!refusal, row.accepted);
        if (refusal) {
            EXPECT_TRUE(refusal->contains(u"nem ehhez az adatbázishoz tartozik"_s));
        }
        EXPECT_EQ(fingerprint(),
                  row.fingerprintAfter ? row.fingerprintAfter->fingerprint() : QString());
    }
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
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
}

// Step 6 of a network installation done as root leaves the key file root's: the message names
// the owner, the mode, the user the program runs as, and the command that mends it.
TEST(InstallationKeyFile, AnUnreadableFileIsExplainedByItsOwnerAndMode)
{
    QTemporaryDir folder;
    const QString path = folder.path() + u"/installation.key"_s;
    InstallationKey::generate().writeNew(path);
    // The system's words as the system gives them (Qt takes them from strerror).
    const QString mine =
        InstallationKey::unreadableReason(path, QString::fromLocal8Bit(::strerror(EACCES)));
    EXPECT_TRUE(mine.startsWith(u"A telepítési kulcs (installation.key) nem olvasható"_s))
        << mine.toStdString();
    EXPECT_TRUE(mine.contains(path)) << mine.toStdString();
    // In the sentence's language.
    EXPECT_TRUE(mine.contains(u"(nincs hozzá olvasási jog)"_s)) << mine.toStdString();
    // A reason the program does not know is given as the system gave it.
    EXPECT_TRUE(InstallationKey::unreadableReason(path, u"Stale file handle"_s)
                    .contains(u"(Stale file handle)"_s));
    EXPECT_TRUE(mine.contains(u"jogosultsága: 0600"_s)) << mine.toStdString();
    EXPECT_FALSE(mine.contains(u"chown"_s)) << mine.toStdString();

    if (::getuid() != 0)
        GTEST_SKIP() << "only root can give the file to another user";
    ASSERT_EQ(::chown(path.toLocal8Bit().constData(), 65534, 65534), 0); // nobody
    const QString others = InstallationKey::unreadableReason(path, u"Permission denied"_s);
    EXPECT_TRUE(others.contains(u"Tulajdonosa: nobody"_s)) << others.toStdString();
    EXPECT_TRUE(others.contains(u"a(z) root felhasználó nevében fut"_s)) << others.toStdString();
    EXPECT_TRUE(others.contains(u"chown root: "_s + path + u" && chmod 600 "_s + path))
        << others.toStdString();
}
