/*
 * Checks how the connection file is read and how the database name in it becomes a path. Each test
 * writes its files into its own temporary folder in the Windows-1250 code page, so accented text
 * passes through the same decoding as a real file. The scrambled values are made with the same
 * encoder that is then handed to the reader.
 */
#include "data/datamodule/connectionfile.h"

#include "foundation/formats/tsymencoder.h"
#include "foundation/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ConnectionFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // Returns the full path for the reader. A failed open is reported with EXPECT because ASSERT
    // needs a function returning void. The file is closed when it goes out of scope, so the
    // content is on disk before read() is called.
    QString write(const QString &fileName, const QString &content)
    {
        const QString path = QDir(m_folder.path()).filePath(fileName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CodePage::toWin1250(content));
        return path;
    }

    QTemporaryDir m_folder;
};

// The content is irregular on purpose: a comment line, another section with its own Database, a
// section name in lower case, blanks around the equals sign and after the value, a quoted password
// and a repeated key. None of these may change the three values.
TEST_F(ConnectionFileTest, ReadsTheScrambledUserAndPasswordOfItsSection)
{
    TSymEncoder encoder;
    const QString user = QString::fromLatin1(encoder.Encrypt("ledgora"));
    const QString password = QString::fromLatin1(encoder.Encrypt(CodePage::toWin1250(u"jelszó"_s)));
    const QString path =
        write(u"Halvrid.ini"_s,
              u"; written by the connection-file tool\r\n[Other]\r\nDatabase=wrong\r\n"
              "[vendrix-network]\r\ndatabase = szerver:D:\\Számlák\\LEDGORA.FDB \r\nUSER_NAME="_s +
                  user + u"\r\nPassword=\""_s + password + u"\"\r\nDatabase=later\r\n"_s);

    const std::optional<ConnectionFileValues> values = ConnectionFile::read(path, encoder);

    ASSERT_TRUE(values.has_value());
    EXPECT_EQ(values->database, u"szerver:D:\\Számlák\\LEDGORA.FDB"_s); // the first one wins
    EXPECT_EQ(values->userName, u"ledgora"_s);
    EXPECT_EQ(values->password, u"jelszó"_s);
}

// A missing file gives no value at all, whereas a file that has the section but lacks the user and
// password gives a value with those two empty.
TEST_F(ConnectionFileTest, MissingFileAndMissingKeys)
{
    TSymEncoder encoder;
    EXPECT_FALSE(ConnectionFile::read(QDir(m_folder.path()).filePath(u"Halvrid.ini"_s), encoder)
                     .has_value());

    const QString path = write(u"Halvrid.ini"_s, u"[Vendrix-Network]\r\nDatabase=x\r\n"_s);
    const std::optional<ConnectionFileValues> values = ConnectionFile::read(path, encoder);
    ASSERT_TRUE(values.has_value());
    EXPECT_TRUE(values->userName.isEmpty());
    EXPECT_TRUE(values->password.isEmpty());
}

// A relative path with either kind of slash is joined to the program folder, even when the file is
// missing, as with MISSING.FDB. The bare local.fdb, which exists there, is joined too, but the
// bare ledgora, which doesn't, stays as it is. Names with a host, absolute paths and an empty name
// also come back unchanged.
TEST_F(ConnectionFileTest, RelativeDatabasePathsLieInTheProgramFolder)
{
    const QString program = m_folder.path();
    ASSERT_TRUE(QDir(program).mkpath(u"GDBDatabase"_s));
    write(u"GDBDatabase/LEDGORA.FDB"_s, u""_s);
    write(u"local.fdb"_s, u""_s);
    struct Row
    {
        QString database;
        QString expected;
    };
    const Row rows[] = {
        {u"GDBDatabase/LEDGORA.FDB"_s, program + u"/GDBDatabase/LEDGORA.FDB"_s},
        {u"GDBDatabase\\LEDGORA.FDB"_s, program + u"/GDBDatabase/LEDGORA.FDB"_s},
        {u"GDBDatabase/MISSING.FDB"_s, program + u"/GDBDatabase/MISSING.FDB"_s},
        {u"local.fdb"_s, program + u"/local.fdb"_s},
        {u"ledgora"_s, u"ledgora"_s}, // an alias of the engine
        {u"localhost:ledgora"_s, u"localhost:ledgora"_s},
        {u"/srv/data/LEDGORA.FDB"_s, u"/srv/data/LEDGORA.FDB"_s},
        {u""_s, u""_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.database.toStdString());
        EXPECT_EQ(ConnectionFile::resolveDatabase(row.database, program), row.expected);
    }
}

} // namespace
