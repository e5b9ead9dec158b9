// The files a cash register and the program exchange, and the file-exchange register's commands
// against the simulated register.
#include "stock/registers/fileexchangeregister.h"
#include "stock/registers/registerformats.h"
#include "tests/support/registersimulator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads the same as an empty one, so a comparison with expected text
// also fails when the file was never written.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An ASSERT leaves only the function it stands in: a failed open marks the test as failed, but the
// calling test still runs on. The bytes reach the disk when the QFile closes at the end of the
// function, before the caller reads the path.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(RegisterFormats, ConnectionFileRoundTripsWithTwoDigitAddresses)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"konfig.txt"_s);
    // Both passes write the same path, so the file left for the byte comparison after the loop is
    // the one with address 12.
    for (const int id : {7, 12}) {
        const CommunicationConfig config{id, u"COM3"_s, u"9600"_s, 1, 5, u"Micra Eco Prof"_s};
        ASSERT_TRUE(writeCommunicationConfig(path, config));
        EXPECT_EQ(readCommunicationConfig(path), config);
        EXPECT_EQ(registerAddress(path), id);
    }
    EXPECT_EQ(fileBytes(path), "$12\tCOM3:9600:MUX0:1\t5\tMicra Eco Prof\r\n");
}

TEST(RegisterFormats, BrokenOrEmptyConnectionFilesGiveTheDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"konfig.txt"_s);
    // An empty file, an address that is no number with the speed missing, and a line without
    // fields must all end in the same complete set of defaults.
    for (const QByteArray &contents : {QByteArray(), QByteArray("$x\tCOM1\t5\r\n"),
                                       QByteArray("garbage")}) {
        writeBytes(path, contents);
        const CommunicationConfig config = readCommunicationConfig(path);
        EXPECT_EQ(config.port, u"COM1"_s);
        EXPECT_EQ(config.speed, u"19200"_s);
        EXPECT_EQ(config.channel, 1);
        EXPECT_EQ(config.id, 0);
        EXPECT_EQ(registerAddress(path), 0);
    }
    // Without digits after COM the port falls back to 1; with them the whole number is read, so
    // COM14 is 14 and not 1.
    EXPECT_EQ(portNumber(u"COMx"_s), 1);
    EXPECT_EQ(portNumber(u"COM14"_s), 14);
}

TEST(RegisterFormats, ProductNamesGoOutInTheRegistersCharsetAtEighteenCharacters)
{
    // Two letters give two bytes, and 16 blanks fill the name to its fixed 18.
    EXPECT_EQ(registerProductName(u"Íz"_s), QByteArray("\x92\x7A") + QByteArray(16, ' '));
    // This name is exactly 18 characters long, the limit at which nothing is cut or padded.
    EXPECT_EQ(registerProductName(u"Tizennyolc betűből"_s).size(), 18);
    // The name has 25 characters; the first 18 end inside the second word, after "karaktere".
    EXPECT_EQ(registerProductName(u"Huszonöt karakteres nevek"_s),
              QByteArray("Huszon\x94t karaktere"));
    EXPECT_EQ(registerProductName(u"Abc"_s), QByteArray("Abc") + QByteArray(15, ' '));
    EXPECT_EQ(registerUpperCase(u"árvíztűrő x"_s), u"ÁRVÍZTŰRŐ X"_s);
    // Halves go to the even neighbour.
    EXPECT_EQ(registerProductLine(3, u"Kenyér"_s, 1, 1, u"599"_s, 2.5, 0, 0),
              QByteArray("$3\tKeny\x82r            \t1\t1\t599\t2\t0\t0"));
}

TEST(RegisterFormats, SalesAnswersHandOverOnlySaleLinesUntilRefused)
{
    SimulatedSale a;
    a.barcode = u"0005995"_s;
    a.quantity = 1.5;
    a.price = 381;
    SimulatedSale b = a;
    b.item = 2;
    QStringList answer = simulatedSalesAnswer(12, {a, b});
    // A record of another kind stands ahead of the sales. The parser has to pass over it, neither
    // handing it over nor taking it for a broken sale line.
    answer.insert(1, u"$2\t9\t9\t9"_s);
    QList<SaleRecord> seen;
    // The callback's result steers the parser: true asks for the next sale, false ends the reading
    // and becomes the result of parseSales.
    EXPECT_TRUE(parseSales(answer, [&](const SaleRecord &sale) {
        seen.append(sale);
        return true;
    }));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].deviceId, 12);
    EXPECT_EQ(seen[0].barcode, u"0005995"_s);
    EXPECT_DOUBLE_EQ(seen[0].quantity, 1.5);
    EXPECT_EQ(seen[0].receiptDate, QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
    seen.clear();
    EXPECT_FALSE(parseSales(answer, [&](const SaleRecord &sale) {
        seen.append(sale);
        return false;
    }));
    // The answer holds two sales, but the refusal of the first ends the reading, so the second is
    // never handed over.
    EXPECT_EQ(seen.size(), 1);
    // A sale line cut short is a broken answer.
    answer.last() = answer.last().left(20);
    EXPECT_THROW(parseSales(answer, [](const SaleRecord &) { return true; }), std::runtime_error);
    // So is a quantity or price that is no finite number a register holds; nothing is handed
    // over from such an answer before it.
    for (const QString &number : {u"inf"_s, u"nan"_s, u"1e300"_s, u"-1e13"_s}) {
        SCOPED_TRACE(number.toStdString());
        QStringList broken = simulatedSalesAnswer(12, {a});
        QStringList fields = broken.last().split(u'\t');
        fields[6] = number;
        broken.last() = fields.join(u'\t');
        seen.clear();
        EXPECT_THROW(parseSales(broken,
                                [&](const SaleRecord &sale) {
                                    seen.append(sale);
                                    return true;
                                }),
                     std::runtime_error);
        EXPECT_TRUE(seen.isEmpty());
    }
}

TEST(RegisterFormats, StatusAnswerGivesTheTaxSlots)
{
    // The second tax slot has an empty field between its rate and its name. It must not shift the
    // pairs: slot 1 still reads as 18 with B00, and slot 4 as E00. The blank before 15 is dropped
    // as well, and the year 26 is read as 2026.
    const RegisterStatus status = parseRegisterStatus(
        {u"#1"_s, u"$AB1234567"_s, u"$ 15"_s, u"$3"_s, u"$0"_s,
         u"$27.00\tA00\t18.00\t\tB00\t5.00\tC00\t0.00\tD00\t0.00\tE00"_s, u"$26.03.02 09:30"_s});
    EXPECT_EQ(status.identNumber, u"AB1234567"_s);
    EXPECT_EQ(status.receiptNumber, 15);
    EXPECT_DOUBLE_EQ(status.taxRates[1], 18);
    EXPECT_EQ(status.taxNames[1], u"B00"_s);
    EXPECT_EQ(status.taxNames[4], u"E00"_s);
    EXPECT_EQ(status.dateTime, QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
}

TEST(RegisterFormats, ErrorTextsComeFromTheMicraSection)
{
    QTemporaryDir dir;
    // Code 3 stands in both sections with different texts, so a search that ignored the section
    // headings would find "wrong" first. The accented letters are single bytes, not UTF-8.
    writeBytes(dir.filePath(u"MicraErrors.txt"_s),
               "[Other]\r\n3=wrong\r\n[Micra]\r\n3=A p\xE9nzt\xE1rg\xE9p nem v\xE1laszol (%d)\r\n");
    EXPECT_EQ(registerErrorText(dir.path(), 3), u"A pénztárgép nem válaszol (%d)"_s);
    // An unknown code and a missing folder both give an empty text instead of an error.
    EXPECT_EQ(registerErrorText(dir.path(), 4), QString());
    EXPECT_EQ(registerErrorText(dir.filePath(u"none"_s), 3), QString());
}

class FileExchangeRegisterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The register takes its address from this file; the 4 written here comes back as the #4
        // that opens each command checked below.
        ASSERT_TRUE(writeCommunicationConfig(
            QDir(m_program.path()).filePath(u"konfig.txt"_s),
            {4, u"COM1"_s, u"19200"_s, 1, 5, u"Micra Eco Prof"_s}));
        m_simulator.address = 4;
    }
    QTemporaryDir m_program;
    QTemporaryDir m_exchange;
    FileExchangeRegisterSimulator m_simulator;
    // Members are built in the order of their declaration, so the register has to come after the
    // simulator and the two folders it is given.
    FileExchangeRegister m_register{m_simulator, m_program.path(), m_exchange.path()};
};

TEST_F(FileExchangeRegisterTest, CommandsCarryTheAddressAndReadTheAnswer)
{
    m_register.setProducts({registerProductLine(1, u"Alma"_s, 1, 1, u"12"_s, 100, 0, 0)});
    EXPECT_TRUE(m_simulator.lastCommand.startsWith("#4\r\n#\r\n#\r\n$1\tAlma"));
    EXPECT_TRUE(m_simulator.articles.contains(1));
    SimulatedSale sale;
    sale.barcode = u"12"_s;
    m_simulator.journal = {sale};
    QStringList answer;
    const QString file = m_register.getSales(answer);
    EXPECT_EQ(file, QDir(m_exchange.path()).filePath(u"out.txt"_s));
    // One sale makes two lines: the answer's opening line and the sale itself.
    EXPECT_EQ(answer.size(), 2);
    m_register.resetCounters();
    EXPECT_TRUE(QFile::exists(QDir(m_exchange.path()).filePath(u"pack.txt"_s)));
    m_register.deleteAllProducts();
    EXPECT_TRUE(m_simulator.articles.isEmpty());
    EXPECT_EQ(m_register.getStatus().receiptNumber, 1);
}

TEST_F(FileExchangeRegisterTest, ARegisterThatDoesNotAnswerRaisesItsCodeAndReadsNothing)
{
    m_simulator.switchedOn = false;
    // The list is filled beforehand to show that a failed command leaves the caller's answer as it
    // was, neither emptied nor half filled.
    QStringList answer{u"old"_s};
    try {
        m_register.getSales(answer);
        FAIL() << "no error";
    } catch (const RegisterError &e) {
        EXPECT_EQ(e.errorCode(), FileExchangeRegisterSimulator::NoAnswerCode);
    }
    EXPECT_EQ(answer, QStringList{u"old"_s});
    // Command number 8 is refused as a wrong argument, not as a register error, even though the
    // register is still switched off.
    EXPECT_THROW(m_register.sendCommand(8, {}, nullptr), std::invalid_argument);
}

TEST_F(FileExchangeRegisterTest, AnExchangeFolderThatCannotBeWrittenIsAClearError)
{
    FileExchangeRegister unwritable(m_simulator, m_program.path(),
                                    QDir(m_exchange.path()).filePath(u"missing/folder"_s));
    QStringList answer;
    try {
        unwritable.getSales(answer);
        FAIL() << "no error";
    } catch (const RegisterError &) {
        FAIL() << "the register was called";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("missing/folder"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(m_simulator.calls.isEmpty());
}

// The command and answer files have fixed names: the folder is made one only this user may
// enter, and an old answer that cannot be removed stops the command before the register runs.
TEST_F(FileExchangeRegisterTest, TheExchangeFolderIsPrivateAndAnOldAnswerMustGo)
{
    // 0x7777 opens the folder to everybody after the register object was built, so it must be the
    // command that closes it again. The mask 0x0077 below picks the rights of the group and of
    // others.
    QFile::setPermissions(m_exchange.path(), QFileDevice::Permissions(0x7777));
    m_register.getStatus();
    EXPECT_EQ(QFile::permissions(m_exchange.path()) & 0x0077, 0);
    const qsizetype calls = m_simulator.calls.size();

    // An "answer" the program cannot remove: a folder with something in it.
    const QString answer = QDir(m_exchange.path()).filePath(u"out.txt"_s);
    // The first status command left a plain file under this name; it has to go before a folder can
    // take its place.
    QFile::remove(answer);
    ASSERT_TRUE(QDir().mkpath(answer + u"/kept"_s));
    EXPECT_THROW(m_register.getStatus(), std::runtime_error);
    // The same number of calls as before shows that the second command stopped ahead of the
    // register.
    EXPECT_EQ(m_simulator.calls.size(), calls);
}
