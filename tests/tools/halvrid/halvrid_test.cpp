// Runs the built halvrid program in a temporary folder, as an administrator would.

#include "foundation/formats/tsymencoder.h"
#include "foundation/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Result of one run of the program. The exit code stays -1 unless the process ended normally, so
// no exit code a test expects can be met by a run that never started or was cut off.
struct ToolRun
{
    int exitCode = -1;
    QByteArray errorOutput;
    QByteArray output;
};

// Each test gets a fresh temporary folder and runs the program with that folder as its working
// directory, which is where the program puts its two files. A failed assertion in SetUp keeps the
// test body from running, so no test works in a folder that could not be made.
class HalvridTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // Standard input holds input and then ends.
    ToolRun run(const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess process;
        process.setWorkingDirectory(m_folder.path());
        process.start(QString::fromUtf8(HALVRID_PROGRAM), arguments);
        // A function that returns a value cannot use the ASSERT macros, so a failure is recorded
        // with ADD_FAILURE and the default result is returned.
        if (!process.waitForStarted(10000)) {
            ADD_FAILURE() << "halvrid did not start";
            return {};
        }
        process.write(input);
        // Closing the channel gives the program its end of input; without it a run that reads the
        // password from standard input could wait until the ten seconds are over.
        process.closeWriteChannel();
        ToolRun result;
        // On a timeout or a crash the outputs are not collected and the exit code keeps its -1.
        // The QProcess destructor then kills a program that is still running.
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "halvrid did not end normally";
            return result;
        }
        result.exitCode = process.exitCode();
        result.errorOutput = process.readAllStandardError();
        result.output = process.readAllStandardOutput();
        return result;
    }

    QString filePath() const { return m_folder.filePath(u"Halvrid.ini"_s); }
    QString keyPath() const { return m_folder.filePath(u"installation.key"_s); }

    QByteArray fileBytes() const
    {
        QFile file(filePath());
        // A file that cannot be opened reads as empty bytes, which parse() refuses, so a test sees
        // a file that was not written as a failed parse.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QByteArray &bytes)
    {
        // The QFile goes out of scope on return, which flushes and closes the file before a test
        // starts the program.
        QFile file(filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir m_folder;
};

// The address that the machine's own name resolves to first, or the loopback address.
QString expectedHost()
{
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress &address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return u"127.0.0.1"_s;
}

// The four lines of the file, CR LF each, as the scrambler reads them back; nothing when the
// file has another shape.
struct ParsedConnectionFile
{
    QByteArray database;
    QByteArray userName;
    QByteArray password;
    QByteArray scrambledPassword;
};

std::optional<ParsedConnectionFile> parse(const QByteArray &bytes)
{
    // Both scrambled values must be exactly 40 characters out of A-Z and 0-9; only the password
    // may be empty instead, which is how a password that could not be stored shows. The expression
    // is static, so it is compiled once for all calls.
    static const QRegularExpression shape(
        u"^\\[Vendrix-Network\\]\\r\\nDatabase=([^\\r\\n]*)\\r\\nUser_Name=([A-Z0-9]{40})\\r\\n"
        "Password=([A-Z0-9]{40}|)\\r\\n$"_s);
    // Latin-1 maps each byte to the character of the same number, so toLatin1() on a captured part
    // gives back the very bytes of the file, whatever code page they were written in.
    const QRegularExpressionMatch match = shape.match(QString::fromLatin1(bytes));
    if (!match.hasMatch())
        return std::nullopt;
    TSymEncoder encoder;
    ParsedConnectionFile file;
    file.database = match.captured(1).toLatin1();
    file.userName = encoder.Decrypt(match.captured(2).toLatin1());
    file.scrambledPassword = match.captured(3).toLatin1();
    // An empty password is passed on as empty and not given to the scrambler. The scrambled form
    // is kept as well, so a test can compare what two runs wrote.
    file.password =
        file.scrambledPassword.isEmpty() ? QByteArray() : encoder.Decrypt(file.scrambledPassword);
    return file;
}

} // namespace

TEST_F(HalvridTest, WritesTheConnectionFileOfThisMachineAndSaysWhatAndWhere)
{
    // The ó lies outside ASCII, so this password also covers the way from the command line through
    // Windows-1250 into the file and back.
    const ToolRun result = run({u"Sz3cr3t-jelszó"_s});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.errorOutput.isEmpty()) << result.errorOutput.constData();
    const QString said = QString::fromLocal8Bit(result.output);
    EXPECT_TRUE(said.contains(u"Wrote "_s + filePath() + u": Database="_s + expectedHost() +
                              u":ledgora, user ledgora."_s))
        << said.toStdString();
    EXPECT_TRUE(said.contains(u"Wrote the installation key "_s + keyPath())) << said.toStdString();
    // Other machines cannot reach a loopback address: the administrator is told to correct it.
    EXPECT_EQ(said.contains(u"Warning:"_s), expectedHost().startsWith(u"127."_s))
        << said.toStdString();
    // Only the ASCII part of the password is searched for, so the check does not depend on how the
    // console's encoding would write the ó.
    EXPECT_FALSE(said.contains(u"Sz3cr3t"_s));

    const std::optional<ParsedConnectionFile> file = parse(fileBytes());
    ASSERT_TRUE(file) << fileBytes().constData();
    EXPECT_EQ(file->database, (expectedHost() + u":ledgora"_s).toLatin1());
    EXPECT_EQ(file->userName, "ledgora");
    EXPECT_EQ(CodePage::fromWin1250(file->password), u"Sz3cr3t-jelszó"_s);
}

TEST_F(HalvridTest, SamePasswordScrambledTwiceReadsBackTheSame)
{
    ASSERT_EQ(run({u"titok"_s}).exitCode, 0);
    const std::optional<ParsedConnectionFile> first = parse(fileBytes());
    ASSERT_EQ(run({u"titok"_s}).exitCode, 0); // replaces the first file
    const std::optional<ParsedConnectionFile> second = parse(fileBytes());
    ASSERT_TRUE(first && second);
    // The same password gives a different scrambled text at each run, so a test can compare only
    // the decrypted values, never the 40 characters themselves.
    EXPECT_NE(first->scrambledPassword, second->scrambledPassword);
    EXPECT_EQ(first->password, "titok");
    EXPECT_EQ(second->password, "titok");
}

TEST_F(HalvridTest, MoreThanOneArgumentIsRefusedAndLeavesTheFolderAlone)
{
    // The earlier file serves as a marker: if it still has the same bytes after a refused run, the
    // program stopped before it wrote anything.
    writeFile("[Vendrix-Network]\r\nDatabase=server:ledgora\r\n");
    const QList<QStringList> argumentLists{{u"one"_s, u"two"_s}, {u"a"_s, u"b"_s, u"c"_s}};
    for (const QStringList &arguments : argumentLists) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 64);
        EXPECT_TRUE(result.errorOutput.contains("Usage: halvrid")) << result.errorOutput.data();
        EXPECT_EQ(fileBytes(), "[Vendrix-Network]\r\nDatabase=server:ledgora\r\n");
    }
    EXPECT_FALSE(QFile::exists(keyPath()));
}

// The password given on standard input stays out of the process list.
TEST_F(HalvridTest, TakesThePasswordFromStandardInputWithoutAnArgument)
{
    // Only the first line counts as the password, and its CR LF is not part of it; the second line
    // is there to show that it is ignored.
    const ToolRun result = run({}, "Sz3cr3t-jelszó\r\nsecond line\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.errorOutput.isEmpty()) << result.errorOutput.constData();

    const std::optional<ParsedConnectionFile> file = parse(fileBytes());
    ASSERT_TRUE(file) << fileBytes().constData();
    EXPECT_EQ(CodePage::fromWin1250(file->password), u"Sz3cr3t-jelszó"_s);
}

TEST_F(HalvridTest, NoPasswordAnywherePrintsTheUsageAndWritesNothing)
{
    writeFile("[Vendrix-Network]\r\nDatabase=server:ledgora\r\n");
    // The two inputs are a stream that ends at once and a first line with nothing on it; both
    // count as no password.
    for (const QByteArray &input : {QByteArray(), QByteArray("\n")}) {
        SCOPED_TRACE(input.toStdString());
        const ToolRun result = run({}, input);
        EXPECT_NE(result.exitCode, 0);
        EXPECT_TRUE(result.errorOutput.startsWith("Usage: halvrid")) << result.errorOutput.data();
        EXPECT_EQ(fileBytes(), "[Vendrix-Network]\r\nDatabase=server:ledgora\r\n");
        EXPECT_FALSE(QFile::exists(keyPath()));
    }
}

// The file holds the password in a reversible form: only its owner reads it, whatever mode an
// earlier file had. The installation key beside it is made once and then kept, since the
// secrets in the database are sealed with it.
TEST_F(HalvridTest, WritesTheFilesForItsOwnerOnlyAndKeepsAnExistingKey)
{
    // The file is made readable for group and others first, so the owner-only mode found later
    // must come from the program and not from the mode a new file would get.
    writeFile("old");
    ASSERT_TRUE(QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadGroup |
                                                      QFileDevice::ReadOther));
    // The owner, group and other bits; the user bits tell about the process.
    const auto mode = [](const QString &path) {
        return QFile::permissions(path) &
               ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    ASSERT_EQ(run({u"titok"_s}).exitCode, 0);
    EXPECT_EQ(mode(filePath()), ownerOnly);
    EXPECT_EQ(mode(keyPath()), ownerOnly);
    QFile key(keyPath());
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray keyBytes = key.readAll();
    // The same QFile is opened again after the second run, and open() fails on a file that is
    // still open.
    key.close();
    EXPECT_EQ(keyBytes.size(), 32);

    // The second run takes its password from standard input, so the key is shown to survive a run
    // of either kind.
    ASSERT_EQ(run({}, "titok2\n").exitCode, 0);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    EXPECT_EQ(key.readAll(), keyBytes);
    EXPECT_EQ(mode(filePath()), ownerOnly);
    // The two files are the connection file and the key; a working file with an ordinary name left
    // behind would make it three.
    EXPECT_EQ(QDir(QFileInfo(filePath()).path()).entryList(QDir::Files).size(), 2);
}

TEST_F(HalvridTest, PasswordTheScramblerCannotHoldIsLeftOutAndReported)
{
    struct Row
    {
        QString password;
        int exitCode;
    };
    // The limit is 20 bytes in Windows-1250, one byte for each character. A password that does not
    // fit ends with exit code 2, yet the file is still written with the user name and an empty
    // password.
    const Row rows[] = {
        {u"12345678901234567890"_s, 0},  // exactly 20 characters
        {u"123456789012345678901"_s, 2}, // 21
        {u"пароль"_s, 2},                // Windows-1250 has no Cyrillic letters
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.password.toStdString());
        const ToolRun result = run({row.password});
        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_EQ(result.errorOutput.isEmpty(), row.exitCode == 0);
        // All rows use one folder, so each run replaces the file of the row before. The
        // 21-character row therefore also shows that the password stored by the first row does not
        // stay behind.
        const std::optional<ParsedConnectionFile> file = parse(fileBytes());
        ASSERT_TRUE(file);
        EXPECT_EQ(file->userName, "ledgora");
        if (row.exitCode == 0)
            EXPECT_EQ(CodePage::fromWin1250(file->password), row.password);
        else
            EXPECT_TRUE(fileBytes().endsWith("\r\nPassword=\r\n"));
    }
}

TEST_F(HalvridTest, FileThatCannotBeWrittenEndsTheToolWithAnError)
{
    // A folder in the file's place stops the writing even when the tests run as root, whom
    // permission bits would not stop.
    ASSERT_TRUE(QDir(QFileInfo(filePath()).path()).mkdir(u"Halvrid.ini"_s));
    const ToolRun result = run({u"titok"_s});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.errorOutput.contains("Halvrid.ini"));
}
