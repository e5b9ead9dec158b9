#include "foundation/settings/installationkey.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class InstallationKeyTest : public ::testing::Test
{
protected:
    QString keyPath() const { return m_folder.filePath(u"ledgora/installation.key"_s); }

    QTemporaryDir m_folder;
};

TEST_F(InstallationKeyTest, IsCreatedOwnerOnlyAndReadBackOnTheNextStart)
{
    const InstallationKey created = InstallationKey::openOrCreate(keyPath());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(keyPath()) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(keyPath()).testFlag(QFileDevice::ReadOwner));

    const QString sealed = created.seal(u"titok"_s, u"Pwd"_s);
    const InstallationKey reopened = InstallationKey::openOrCreate(keyPath());
    EXPECT_EQ(reopened.open(sealed, u"Pwd"_s), u"titok"_s);
    // Every workstation with a copy of the key prints the same installation number.
    EXPECT_EQ(reopened.number(), created.number());
    EXPECT_LT(created.number(), 1000000u);
}

TEST_F(InstallationKeyTest, InstallationsOfOtherKeysHaveOtherNumbers)
{
    const quint32 first = InstallationKey::generate().number();
    int same = 0;
    for (int i = 0; i < 5; ++i)
        same += InstallationKey::generate().number() == first ? 1 : 0;
    EXPECT_EQ(same, 0);
}

TEST_F(InstallationKeyTest, SealedTextOpensOnlyWithItsKeyAndContext)
{
    const InstallationKey key = InstallationKey::openOrCreate(keyPath());
    const InstallationKey otherKey =
        InstallationKey::openOrCreate(m_folder.filePath(u"other.key"_s));
    const QString sealed = key.seal(u"Jelszó-€ 123"_s, u"Pwd"_s);

    EXPECT_TRUE(InstallationKey::isSealed(sealed));
    EXPECT_FALSE(sealed.contains(u"Jelsz"_s));
    EXPECT_EQ(key.open(sealed, u"Pwd"_s), u"Jelszó-€ 123"_s);
    EXPECT_EQ(otherKey.open(sealed, u"Pwd"_s), std::nullopt);
    EXPECT_EQ(key.open(sealed, u"ProxyPassword"_s), std::nullopt);

    QString altered = sealed;
    altered[30] = altered.at(30) == u'A' ? u'B' : u'A'; // inside the cipher text
    EXPECT_EQ(key.open(altered, u"Pwd"_s), std::nullopt);
    EXPECT_EQ(key.open(u"ENC1:"_s, u"Pwd"_s), std::nullopt);
    EXPECT_EQ(key.open(u"titok"_s, u"Pwd"_s), std::nullopt);
}

// A value sealed before (AES-256-GCM: nonce, cipher text, tag; the context as associated data)
// still opens: the key file's 32 bytes 0..31, the nonce A0..AB.
TEST_F(InstallationKeyTest, AValueSealedByTheStandardFormOpens)
{
    QByteArray bytes;
    for (char b = 0; b < 32; ++b)
        bytes.append(b);
    QFile file(m_folder.filePath(u"known.key"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const std::optional<InstallationKey> key = InstallationKey::open(file.fileName());
    ASSERT_TRUE(key.has_value());
    const QString stored = u"ENC1:oKGio6SlpqeoqaqrrH0QXj8IsZKA5yvzNkjzAO92DlI6MoESpy4RDPpFLQ=="_s;
    EXPECT_EQ(key->open(stored, u"Pwd"_s), u"Jelszó-€ 123"_s);
    EXPECT_EQ(key->open(stored, u"Other"_s), std::nullopt);
}

TEST_F(InstallationKeyTest, EverySealingDiffersEvenForTheSameText)
{
    const InstallationKey key = InstallationKey::openOrCreate(keyPath());
    const QString first = key.seal(QString(), u"Pwd"_s);
    const QString second = key.seal(QString(), u"Pwd"_s);

    EXPECT_NE(first, second);
    EXPECT_EQ(key.open(first, u"Pwd"_s), u""_s);
    EXPECT_EQ(key.open(second, u"Pwd"_s), u""_s);
}

TEST_F(InstallationKeyTest, FileWithoutAKeyIsRefused)
{
    QFile file(keyPath());
    ASSERT_TRUE(m_folder.isValid());
    QDir().mkpath(m_folder.filePath(u"ledgora"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("short");
    file.close();

    EXPECT_THROW(InstallationKey::openOrCreate(keyPath()), std::runtime_error);
}

} // namespace
