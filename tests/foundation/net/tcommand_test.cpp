/*
 * Runs TCommand against a local HTTPS server and checks both ends of an exchange: the container
 * that the server received and the reply fields, parameters and files that the command holds
 * afterwards. A test adds parameters and data, calls BuildCommand() and then BuildKTP(), adds
 * further files if it has any, and sends. The reply has to be installed on the server before the
 * sending. Request and reply parameters live in one list of the command, and several tests send
 * twice through the same object to see what remains of the earlier exchange.
 */
#include "foundation/net/tcommand.h"

#include "foundation/formats/tktpfile.h"
#include "foundation/text/codepage.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/proxytestserver.h"
#include "tests/support/servicetestprotocol.h"
#include "tests/support/testcertificates.h"

#include <QBuffer>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace Protocol = ServiceTestProtocol;

namespace {

// Holds one command and one server for the whole test, so state left by a first exchange is still
// there for the second.
class TCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_ca.writeCertificate(caFile());
        m_server = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
        // Without the test authority the transport would reject the server and every send() would
        // fail.
        m_command.transport().SetCAFile(caFile());
        // A default answer for the tests that look only at the request.
        replyWith("CODE 0\n");
    }

    QString caFile() const { return m_folder.filePath(u"test-ca.pem"_s); }
    HttpsTestServer &server() { return *m_server; }
    TCommand &command() { return m_command; }

    void replyWith(const QByteArray &commandFile, const QByteArray &dataFile = {})
    {
        const HttpReply reply = Protocol::reply(commandFile, dataFile);
        // The reply is captured by value, because the handler runs long after this method has
        // returned.
        server().setHandler([reply](const HttpRequest &) { return reply; });
    }
    // Sends directly, with no proxy host and useProxy off.
    bool send() { return command().SendCommand(server().url(u"/cmd"_s), {}, 0, false); }

    // The entries of the request the server received last.
    std::vector<Protocol::Entry> lastRequestEntries()
    {
        // constLast() on an empty list is not allowed. No request and an unreadable request both
        // give an empty vector, so callers check the size before they index.
        if (server().requests().isEmpty())
            return {};
        const std::optional<std::vector<Protocol::Entry>> entries =
            Protocol::requestEntries(server().requests().constLast());
        return entries.value_or(std::vector<Protocol::Entry>{});
    }

    // Writes each parameter as name, one blank and value, in list order, so that blanks at the end
    // of a value stay visible in a comparison.
    QStringList replyParams() const
    {
        QStringList params;
        for (int i = 0; i < m_command.GetParamCount(); ++i) {
            params << QString::fromUtf8(m_command.GetParam(i)->Name + ' ' +
                                        m_command.GetParam(i)->Value);
        }
        return params;
    }

    TestCertificateAuthority m_ca;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<HttpsTestServer> m_server;
    TCommand m_command;
};

TEST_F(TCommandTest, ACommandWithoutParametersSendsOnlyItsFourHeadLines)
{
    command().BuildCommand(u"1.0"_s, u"kovács.éva"_s, u"jelszó"_s, u"GETINFO"_s);
    command().BuildKTP();

    ASSERT_TRUE(send());

    ASSERT_EQ(server().requests().size(), 1);
    // Reads the multipart form first, because the container travels as an uploaded file inside it.
    const std::optional<Protocol::Upload> upload =
        Protocol::readUpload(server().requests().constFirst());
    ASSERT_TRUE(upload.has_value());
    EXPECT_EQ(upload->fieldName, "commandfile");
    EXPECT_EQ(upload->fileName, "test.ktp");
    EXPECT_EQ(server().requests().constFirst().header("Content-Type"),
              "multipart/form-data; boundary=123321");

    const std::vector<Protocol::Entry> entries = lastRequestEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, u"command.txt"_s);
    EXPECT_EQ(entries[0].flags, 3u);
    // User and password are converted to Windows-1250, so the "á" of the user name goes out as the
    // single byte E1 and not as the two bytes of UTF-8.
    EXPECT_EQ(entries[0].bytes, "VERSION 1.0\nUSER " + CodePage::toWin1250(u"kovács.éva"_s) +
                                    "\nPASSWD " + CodePage::toWin1250(u"jelszó"_s) +
                                    "\nCOMMAND GETINFO\n");
    // Stamped with the time of day alone (whole seconds).
    EXPECT_GT(entries[0].dateTime, -1.0 / 86400);
    // A whole day counts as 1.0, so a value below it has no date part. The lower bound leaves one
    // second, 1/86400 of a day, for rounding.
    EXPECT_LT(entries[0].dateTime, 1.0);
}

TEST_F(TCommandTest, ParametersFollowTheHeadInOrderAndDataTravelsAsDataXml)
{
    command().AddParam("PROGRAMID", "17");
    // These are the UTF-8 bytes of "ő rét". Parameters go out byte for byte as given, unlike the
    // user name and password.
    command().AddParam("NAME", "\xC5\x91 r\xC3\xA9t");
    command().AddParam("EMPTY", "");
    // Data that is not empty becomes a second entry of the container, behind command.txt.
    command().Data = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><RootNode/>";
    command().BuildCommand(u"1.0"_s, u"u"_s, u"p"_s, u"PUTDATA"_s);
    command().BuildKTP();
    QByteArray extra = "attachment";
    QBuffer extraSource(&extra);
    extraSource.open(QIODevice::ReadOnly);
    // The container must have been started by BuildKTP() before a file can join it; the file then
    // follows the entries already there.
    command().AddFileToKTP(extraSource, u"extra.bin"_s, 0, 0);

    ASSERT_TRUE(send());

    const std::vector<Protocol::Entry> entries = lastRequestEntries();
    ASSERT_EQ(entries.size(), 3u);
    // A parameter with an empty value keeps its line: the name, the blank and nothing behind it.
    EXPECT_EQ(entries[0].bytes, "VERSION 1.0\nUSER u\nPASSWD p\nCOMMAND PUTDATA\n"
                                "PROGRAMID 17\nNAME \xC5\x91 r\xC3\xA9t\nEMPTY \n");
    EXPECT_EQ(entries[1].name, u"data.xml"_s);
    EXPECT_EQ(entries[1].flags, 3u);
    EXPECT_EQ(entries[1].bytes, command().Data);
    EXPECT_EQ(entries[2].name, u"extra.bin"_s);
    EXPECT_EQ(entries[2].bytes, "attachment");
}

TEST_F(TCommandTest, TheReplyFillsTheReplyFieldsAndParameters)
{
    // Mixes CRLF and LF line ends. A line without a blank has no value and is dropped, and a line
    // is split at its first blank only, so the value of NEXT keeps its double blank and the one at
    // its end.
    replyWith("VERSION 1.0\r\n"
              "CODE 0\r\n"
              "MESSAGE Sikeres m\xC5\xB1velet\r\n"
              "COMMAND GETINFO\n"
              "RESULTTYPE DATA\n"
              "TIME 86400\n"
              "ERRORDATE 1706745600\n"
              "NOBLANK\n"
              "MAXID 42\n"
              "NEXT with  blanks \n"
              "LAST 7"); // no line feed at the end: still a line
    // The parameters of a readable reply replace those of the request, so REQUEST must not show up
    // in the list below.
    command().AddParam("REQUEST", "only");
    command().BuildCommand(u"1.0"_s, u"u"_s, u"p"_s, u"GETINFO"_s);
    command().BuildKTP();

    ASSERT_TRUE(send());

    EXPECT_EQ(command().ResponseCode, 0);
    EXPECT_EQ(command().ResponseString, "Sikeres m\xC5\xB1velet");
    EXPECT_EQ(command().ResponseVersion, u"1.0"_s);
    EXPECT_EQ(command().ResponseCommand, u"GETINFO"_s);
    EXPECT_EQ(command().ResponseResType, u"DATA"_s);
    // TIME counts seconds from the start of 1970, so 86400 is midnight of 2 January 1970. The
    // expected value is built from plain date and time, with no shift for the local zone.
    // ERRORDATE works alike: 1706745600 / 86400 = 19754 days, which is 1 February 2024.
    EXPECT_DOUBLE_EQ(command().ResponseDate,
                     DateTimeValue::fromDateTime(QDateTime(QDate(1970, 1, 2), QTime(0, 0))));
    EXPECT_DOUBLE_EQ(command().ResponseErrorDate,
                     DateTimeValue::fromDateTime(QDateTime(QDate(2024, 2, 1), QTime(0, 0))));
    // VERSION, CODE, MESSAGE, RESULTTYPE and the two times go to their own fields only, while
    // COMMAND fills its field and stays in the list as well.
    EXPECT_EQ(replyParams(), (QStringList{u"COMMAND GETINFO"_s, u"MAXID 42"_s,
                                          u"NEXT with  blanks "_s, u"LAST 7"_s}));
}

TEST_F(TCommandTest, AServerTimeThatIsNotPositiveGivesZero)
{
    struct Row
    {
        QByteArray line;
        TDateTime expected;
    };
    // 43200 seconds are half a day, and 1 January 1970 is day 25569 of the TDateTime count, hence
    // 25569.5. Zero, negative, unreadable and absent times all give 0 and not the start of 1970.
    const Row rows[] = {
        {"TIME 0\n", 0},           {"TIME -86400\n", 0}, {"TIME soon\n", 0}, {"", 0}, // absent
        {"TIME 43200\n", 25569.5},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.line.toStdString());
        replyWith("CODE 0\n" + row.line);
        command().BuildCommand(u"1.0"_s, u"u"_s, u"p"_s, u"X"_s);
        command().BuildKTP();

        ASSERT_TRUE(send());

        EXPECT_DOUBLE_EQ(command().ResponseDate, row.expected);
    }
}

TEST_F(TCommandTest, WithoutAReadableReplyNothingIsParsedAndTheParametersStay)
{
    TestCertificateAuthority stranger(u"Unknown CA"_s);
    // Its certificate comes from an authority that is not in the command's file, so the connection
    // itself fails.
    HttpsTestServer untrusted(stranger.issueServerCertificate());
    struct Row
    {
        const char *name;
        HttpReply reply;
        QString url;
    };
    HttpReply garbage;
    garbage.body = "<html>Service temporarily unavailable</html>";
    HttpReply empty;
    empty.status = 502;
    empty.reason = "Bad Gateway";
    HttpReply brokenEntry; // an entry marked compressed whose bytes are no bzip2 stream
    // The entry is written with flags 0, stored as it is. Setting the flag byte to 3, the value
    // that the compressed entries of the other tests carry, makes the reader try to unpack plain
    // text.
    brokenEntry.body = Protocol::writeContainer({{u"command.txt"_s, "CODE 0\n", 0}});
    brokenEntry.body[8 + 7 + 16] = '\x03'; // the flag word of its info record
    HttpReply withoutCommandFile;
    withoutCommandFile.body = Protocol::writeContainer({{u"data.xml"_s, "<RootNode/>"}});
    const std::vector<Row> rows = {
        {"not a container", garbage, server().url()},
        {"container without command.txt", withoutCommandFile, server().url()},
        {"error status without a body", empty, server().url()},
        {"entry that cannot be unpacked", brokenEntry, server().url()},
        {"untrusted server", HttpReply{}, untrusted.url()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row begins with a good exchange, so there are old values that a failure could
        // wrongly leave behind. It also replaces the parameters that the row before left in the
        // list.
        replyWith("CODE 0\nMESSAGE earlier\nMAXID 1\n");
        command().BuildCommand(u"1.0"_s, u"u"_s, u"p"_s, u"X"_s);
        command().BuildKTP();
        ASSERT_TRUE(send());
        server().setHandler([reply = row.reply](const HttpRequest &) { return reply; });
        // Joins MAXID, which the good reply put into the same list.
        command().AddParam("MINE", "1");
        command().BuildCommand(u"1.0"_s, u"u"_s, u"p"_s, u"X"_s);
        command().BuildKTP();

        EXPECT_FALSE(command().SendCommand(row.url, {}, 0, false));

        // A failed sending leaves the parameter list alone, yet drops the earlier reply: its files
        // and its message are gone, so a caller cannot take them for the new answer.
        EXPECT_EQ(replyParams(), (QStringList{u"MAXID 1"_s, u"MINE 1"_s}));
        EXPECT_FALSE(command().HasSpecialFile(u"command.txt"_s));
        EXPECT_TRUE(command().ResponseString.isEmpty());
    }
}

TEST_F(TCommandTest, AReplyCodeThatIsNoIntegerThrows)
{
    replyWith("CODE OK\n");
    command().BuildCommand(u"1.0"_s, u"u"_s, u"p"_s, u"X"_s);
    command().BuildKTP();

    // The exception passes through SendCommand(), so callers must be ready for it besides the
    // false result.
    EXPECT_THROW(send(), CommandReplyError);
}

TEST_F(TCommandTest, ReplyEntriesAreFoundWhateverTheirCase)
{
    const HttpReply reply = [] {
        HttpReply answer;
        // The names differ in case from those the command looks for, and the last entry is stored
        // uncompressed.
        answer.body = Protocol::writeContainer({{u"Command.TXT"_s, "CODE 3\n"},
                                                {u"DATA.xml"_s, "<RootNode/>"},
                                                {u"report.pdf"_s, "%PDF", 0}});
        return answer;
    }();
    server().setHandler([reply](const HttpRequest &) { return reply; });
    command().BuildCommand(u"1.0"_s, u"u"_s, u"p"_s, u"X"_s);
    command().BuildKTP();

    ASSERT_TRUE(send());

    EXPECT_EQ(command().ResponseCode, 3);
    EXPECT_TRUE(command().HasSpecialFile(u"REPORT.PDF"_s));
    EXPECT_FALSE(command().HasSpecialFile(u"other.txt"_s));
    QBuffer data;
    data.open(QIODevice::WriteOnly);
    // Finds the entry named data.xml, written here as "DATA.xml", and writes it unpacked to the
    // device.
    command().GetDataFile(data);
    EXPECT_EQ(data.data(), "<RootNode/>");
    QBuffer absent;
    absent.open(QIODevice::WriteOnly);
    // A name that is not in the reply writes nothing and raises no error, so a caller who must
    // know the difference asks HasSpecialFile() first.
    command().GetSpecialFile(u"other.txt"_s, absent);
    EXPECT_TRUE(absent.data().isEmpty());
    ASSERT_NE(command().GetResponseHandler(), nullptr);
    EXPECT_EQ(command().GetResponseHandler()->GetCount(), 3);
}

TEST_F(TCommandTest, EachCommandSendsItsOwnContainerAndReadsItsOwnReply)
{
    command().Data = "<first/>";
    command().BuildCommand(u"1.0"_s, u"u"_s, u"p"_s, u"FIRST"_s);
    command().BuildKTP();
    replyWith("CODE 0\nMESSAGE one\nTIME 100\n", "<reply/>");
    ASSERT_TRUE(send());

    // Data and parameters survive a sending, so the caller clears them before an unrelated
    // command; otherwise the old data.xml would travel again.
    command().Data.clear();
    command().ParamClear();
    command().BuildCommand(u"1.0"_s, u"u"_s, u"p"_s, u"SECOND"_s);
    command().BuildKTP();
    replyWith("CODE 5\n");
    ASSERT_TRUE(send());

    const std::vector<Protocol::Entry> entries = lastRequestEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].bytes.contains("COMMAND SECOND\n"));
    // The second reply has no MESSAGE, no TIME and no data file, so these must read as empty or
    // zero and not as the values of the first reply.
    EXPECT_EQ(command().ResponseCode, 5);
    EXPECT_TRUE(command().ResponseString.isEmpty());
    EXPECT_EQ(command().ResponseDate, 0);
    EXPECT_FALSE(command().HasSpecialFile(u"data.xml"_s));
}

TEST_F(TCommandTest, TheProxyIsUsedOnlyWhileUseProxyIsSet)
{
    ProxyTestServer proxy("agent", "pw");
    // The handler supplies the credentials that the proxy demands; returning true tells the
    // command to use them.
    command().SetProxyAuthHandler([](QString &user, QString &password) {
        user = u"agent"_s;
        password = u"pw"_s;
        return true;
    });
    command().BuildCommand(u"1.0"_s, u"u"_s, u"p"_s, u"X"_s);
    command().BuildKTP();

    ASSERT_TRUE(command().SendCommand(server().url(), u"127.0.0.1"_s, proxy.port(), true));
    EXPECT_EQ(proxy.tunnelCount(), 1);

    command().BuildKTP();
    // The proxy's address is passed again, but the last argument alone decides: the tunnel count
    // stays at 1 while the server counts both requests.
    ASSERT_TRUE(command().SendCommand(server().url(), u"127.0.0.1"_s, proxy.port(), false));
    EXPECT_EQ(proxy.tunnelCount(), 1);
    EXPECT_EQ(server().requests().size(), 2);
}

} // namespace
