/*
 * Checks that a connection file written by ConnectionFile::write gives the same database, user
 * name and password when read back. A user name or password that cannot be kept must come back
 * empty and be reported as not stored, without spoiling the other values. Each case writes into a
 * fresh temporary folder, so no file carries over.
 */
#include "data/connection/connectionfile.h"

#include "foundation/formats/tsymencoder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct RoundTripCase
{
    QString database;
    QString userName;
    QString password;
    // What reading gives back; an unkeepable value is written empty.
    QString userNameRead;
    QString passwordRead;
};

} // namespace

TEST(ConnectionFileRoundTrip, WhatIsWrittenReadsBackAsItWas)
{
    const QList<RoundTripCase> cases{
        {u"192.168.1.3:ledgora"_s, u"ledgora"_s, u"jelszó"_s, u"ledgora"_s, u"jelszó"_s},
        {u"/srv/Ledgora/GDBDatabase/LEDGORA.FDB"_s, u"ledgora"_s, QString(), u"ledgora"_s,
         QString()},
        // More than 20 bytes, and a character Windows-1250 lacks: left empty.
        {u"localhost:ledgora"_s, u"ledgora"_s, u"123456789012345678901"_s, u"ledgora"_s, QString()},
        {u"localhost:ledgora"_s, u"Юля"_s, u"x"_s, QString(), u"x"_s},
    };
    for (const RoundTripCase &c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const ConnectionFile::Contents written =
            ConnectionFile::write(folder.path(), c.database, c.userName, c.password);
        // Stored is expected just where the value reads back unchanged. The case without a
        // password counts as stored, since empty equals empty, while the 21-byte password reads
        // back empty and must be reported false.
        EXPECT_EQ(written.userNameStored, c.userNameRead == c.userName);
        EXPECT_EQ(written.passwordStored, c.passwordRead == c.password);

        TSymEncoder encoder;
        const std::optional<ConnectionFileValues> read = ConnectionFile::read(
            QDir(folder.path()).filePath(QString::fromUtf16(ConnectionFile::FileName)), encoder);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->database, c.database);
        EXPECT_EQ(read->userName, c.userNameRead);
        EXPECT_EQ(read->password, c.passwordRead);
    }
}
