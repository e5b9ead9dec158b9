/*
 * Checks the connection file at the level of functions: the choice of the host, and the bytes that
 * ConnectionFile builds in memory with contents() or puts into a folder with write(). The tests
 * split the bytes into lines, decrypt the scrambled values and compare them with what went in,
 * going through Windows-1250 where letters outside ASCII matter. Values that cannot be stored are
 * reported in the returned flags, while a bad connection string or a file that cannot be replaced
 * throws.
 */
#include "tools/halvrid/halvridini.h"

#include "data/connection/connectionfile.h"

#include "foundation/formats/tsymencoder.h"
#include "foundation/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Splits at LF and keeps the CR on each line, so the tests also see the line ends: "a\r\nb\r\n"
// gives "a\r" and "b\r". The empty piece after the last LF is dropped, which keeps the count at
// the number of lines.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray unscrambled(const QByteArray &line, const QByteArray &key)
{
    // A line of another shape comes back inside a marker text, so the failed comparison prints the
    // line itself.
    if (!line.startsWith(key + '=') || !line.endsWith('\r'))
        return "<malformed: " + line + '>';
    TSymEncoder encoder;
    // For the key User_Name the value starts at index 10, after nine letters and the equals sign;
    // chopped(1) takes off the CR.
    return encoder.Decrypt(line.mid(key.size() + 1).chopped(1));
}

} // namespace

TEST(HalvridIni, HostIsTheFirstAddressOrTheLoopback)
{
    EXPECT_EQ(HalvridIni::hostOf({}), u"127.0.0.1"_s);
    EXPECT_EQ(HalvridIni::hostOf({u"192.168.1.3"_s, u"10.0.0.7"_s}), u"192.168.1.3"_s);
}

TEST(HalvridIni, WritesAnEmbeddedPathInTheAnsiCodePage)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString database = u"/srv/számlázó/GDBDatabase/LEDGORA.FDB"_s;
    const ConnectionFile::Contents written =
        ConnectionFile::write(folder.path(), database, u"ledgora"_s, u"jelszó"_s);
    EXPECT_TRUE(written.userNameStored);
    EXPECT_TRUE(written.passwordStored);

    QFile file(folder.filePath(u"Halvrid.ini"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, written.bytes);
    const QList<QByteArray> lines = linesOf(bytes);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "[Vendrix-Network]\r");
    EXPECT_EQ(lines[1], "Database=" + CodePage::toWin1250(database) + '\r');
    EXPECT_EQ(unscrambled(lines[2], "User_Name"), "ledgora");
    EXPECT_EQ(CodePage::fromWin1250(unscrambled(lines[3], "Password")), u"jelszó"_s);
}

TEST(HalvridIni, ValueTheScramblerCannotHoldIsLeftEmptyAndReported)
{
    struct Row
    {
        QString password;
        bool stored;
    };
    // The limit counts Windows-1250 bytes, not UTF-8 ones: ő is two bytes in UTF-8 but one here,
    // so twenty of them still fit. An empty password counts as stored, so the flag is false only
    // for a value that was refused.
    const Row rows[] = {
        {QString(20, u'ő'), true},  // 20 bytes in Windows-1250
        {QString(21, u'a'), false}, // one byte too many
        {u"пароль"_s, false},       // no Windows-1250 form
        {QString(), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.password.toStdString());
        const ConnectionFile::Contents contents =
            ConnectionFile::contents(u"127.0.0.1:ledgora"_s, u"ledgora"_s, row.password);
        EXPECT_EQ(contents.passwordStored, row.stored);
        // value(3) gives an empty line when there are fewer than four, so a short file fails the
        // comparison and does not index past the end.
        const QByteArray line = linesOf(contents.bytes).value(3);
        if (row.stored)
            EXPECT_EQ(CodePage::fromWin1250(unscrambled(line, "Password")), row.password);
        else
            EXPECT_EQ(line, "Password=\r");
    }
}

TEST(HalvridIni, ConnectionStringOutsideTheCodePageWritesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A path with letters outside Windows-1250 would name another database if they were replaced,
    // so the call throws and no file appears.
    EXPECT_THROW(ConnectionFile::write(folder.path(), u"/home/Юля/LEDGORA.FDB"_s, u"ledgora"_s, u"x"_s),
                 std::invalid_argument);
    EXPECT_FALSE(QFile::exists(folder.filePath(u"Halvrid.ini"_s)));
}

TEST(HalvridIni, FileThatCannotBeReplacedIsReportedAndLeftAlone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A folder of that name stands where the file should go.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"Halvrid.ini"_s));
    // The exception type tells the two failures apart: invalid_argument for a value that cannot be
    // written, runtime_error for a file that cannot be put in place.
    EXPECT_THROW(ConnectionFile::write(folder.path(), u"127.0.0.1:ledgora"_s, u"ledgora"_s, u"x"_s),
                 std::runtime_error);
    EXPECT_TRUE(QFileInfo(folder.filePath(u"Halvrid.ini"_s)).isDir());
}
