/*
 * Checks TCommonCommand in two ways. Execute() runs against a local HTTPS server, where the
 * returned code, the message handler's calls and the received command file are compared. The
 * helpers for reply data, which sort fields into kinds, insert records into a DataSet and report
 * progress, run without a network. Results of Execute() reach the caller twice, as the return
 * value and through the message handler, except for a refused command, which is only returned.
 */
#include "foundation/net/tcommoncommand.h"

#include "foundation/dataset/dataset.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/proxytestserver.h"
#include "tests/support/servicetestprotocol.h"
#include "tests/support/testcertificates.h"

#include <QBuffer>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;
namespace Protocol = ServiceTestProtocol;

namespace {

// A service command class as the subsystems write them, with the protected calls open.
class ServiceCommand : public TCommonCommand
{
public:
    using TCommonCommand::AddParam;
    using TCommonCommand::Execute;
    using TCommonCommand::FAddFileHandler;
    using TCommonCommand::GetFieldType;
    using TCommonCommand::InsertRecord;
    using TCommonCommand::TCommonCommand;
};

// One call of the message handler. The defaulted comparison lets a test compare the whole list of
// calls at once, so an extra or missing report fails as well.
struct Message
{
    int result;
    QString text;
    bool operator==(const Message &) const = default;
};

// Collects each report of the commands in m_messages, in order, and answers with code 0 until a
// test installs another reply.
class TCommonCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_ca.writeCertificate(caFile());
        m_server = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
        replyWith("CODE 0\n");
    }

    QString caFile() const { return m_folder.filePath(u"test-ca.pem"_s); }
    HttpsTestServer &server() { return *m_server; }

    void replyWith(const QByteArray &commandFile)
    {
        const HttpReply reply = Protocol::reply(commandFile);
        server().setHandler([reply](const HttpRequest &) { return reply; });
    }
    // Both handlers may be left empty: without an allower each command is let through. The proxy
    // handler is always empty here, so a proxy asking for credentials gets none.
    std::unique_ptr<ServiceCommand> makeCommand(TCommandAllower allower = {},
                                                TDisabledCommandHandler disabled = {})
    {
        auto command = std::make_unique<ServiceCommand>(
            TProxyAuthHandler(),
            [this](int result, const QString &text) {
                // The handler writes into the fixture through this, so the command must not
                // outlive the fixture; the tests keep it in a local variable.
                m_messages.push_back({result, text});
            },
            std::move(allower), std::move(disabled));
        command->transport().SetCAFile(caFile());
        return command;
    }
    int execute(ServiceCommand &command, const QString &word = u"GETINFO"_s)
    {
        return command.Execute(u"webshop"_s, u"titok"_s, word, server().url(u"/service"_s), {}, 0,
                               false);
    }
    // Gives an empty array when no request came, when it cannot be read or when it holds no
    // command.txt, so the comparison in the test fails instead of crashing.
    QByteArray lastCommandFile()
    {
        if (server().requests().isEmpty())
            return {};
        const auto entries = Protocol::requestEntries(server().requests().constLast());
        if (!entries)
            return {};
        const Protocol::Entry *entry = Protocol::findEntry(*entries, u"command.txt"_s);
        return entry ? entry->bytes : QByteArray();
    }

    TestCertificateAuthority m_ca;
    std::vector<Message> m_messages;

private:
    QTemporaryDir m_folder;
    std::unique_ptr<HttpsTestServer> m_server;
};

TEST_F(TCommonCommandTest, ExecuteAnswersTheReplyCodeAndReportsTheDecodedMessage)
{
    // The reply's text is UTF-8 and has to reach the handler as decoded characters.
    replyWith("CODE 7\nMESSAGE Hib\xC3\xA1s jelsz\xC3\xB3!\n");
    auto command = makeCommand();

    EXPECT_EQ(execute(*command), 7);

    EXPECT_EQ(m_messages, (std::vector<Message>{{7, u"Hibás jelszó!"_s}}));
    // The caller gives no protocol version; Execute() puts the 1.0 into the first line itself.
    EXPECT_EQ(lastCommandFile(), "VERSION 1.0\nUSER webshop\nPASSWD titok\nCOMMAND GETINFO\n");
    ASSERT_FALSE(server().requests().isEmpty());
    EXPECT_EQ(server().requests().constLast().header("User-Agent"), "KV common command handler");
}

TEST_F(TCommonCommandTest, ARefusedCommandIsNeitherSentNorReported)
{
    QStringList asked;
    QStringList refused;
    // The allower is asked with the command word before anything is sent. A false answer calls the
    // second handler and ends the run with CommandRefused.
    auto command = makeCommand(
        [&asked](const QString &word) {
            asked << word;
            return word != u"DELETEINFO";
        },
        [&refused](const QString &word) { refused << word; });

    EXPECT_EQ(execute(*command, u"DELETEINFO"_s), TCommonCommand::CommandRefused);
    // A refusal does not spoil the object: the next command goes out normally.
    EXPECT_EQ(execute(*command, u"GETINFO"_s), 0);

    EXPECT_EQ(asked, (QStringList{u"DELETEINFO"_s, u"GETINFO"_s}));
    EXPECT_EQ(refused, QStringList{u"DELETEINFO"_s});
    // Just the command that was sent is reported; its text is empty because the reply has no
    // MESSAGE line.
    EXPECT_EQ(m_messages, (std::vector<Message>{{0, QString()}}));
    EXPECT_EQ(server().requests().size(), 1);
}

TEST_F(TCommonCommandTest, NoReadableReplyGives19)
{
    server().setHandler([](const HttpRequest &) {
        HttpReply reply;
        // The body is no container, so nothing can be read from it, and the code becomes 19
        // whatever the status 500 says.
        reply.body = "Internal error";
        reply.status = 500;
        return reply;
    });
    auto command = makeCommand();

    EXPECT_EQ(execute(*command), TCommonCommand::NoReply);

    EXPECT_EQ(m_messages, (std::vector<Message>{{19, QString()}}));
}

TEST_F(TCommonCommandTest, AServerThatCannotBeTrustedGives19)
{
    TestCertificateAuthority stranger(u"Unknown CA"_s);
    HttpsTestServer untrusted(stranger.issueServerCertificate());
    // This server would answer with code 0, so a 19 proves that the certificate stopped the
    // exchange and not a bad reply.
    untrusted.setHandler([](const HttpRequest &) { return Protocol::reply("CODE 0\n"); });
    auto command = makeCommand();

    EXPECT_EQ(command->Execute(u"u"_s, u"p"_s, u"GETINFO"_s, untrusted.url(), {}, 0, false),
              TCommonCommand::NoReply);

    // The connection breaks off during the TLS handshake, before the user name and password could
    // be sent.
    EXPECT_TRUE(untrusted.requests().isEmpty());
}

// Status 407 decides, even when a readable reply with another code came with it.
TEST_F(TCommonCommandTest, ProxyAuthenticationRequiredGives24)
{
    // The body is a good reply with code 0, so only the status can lead to 24. Its message text is
    // still handed on.
    HttpReply refusal = Protocol::reply("CODE 0\nMESSAGE ok\n");
    refusal.status = 407;
    refusal.reason = "Proxy Authentication Required";
    server().setHandler([refusal](const HttpRequest &) { return refusal; });
    auto command = makeCommand();

    EXPECT_EQ(execute(*command), TCommonCommand::ProxyAuthenticationRequired);

    ProxyTestServer proxy("agent", "pw");
    replyWith("CODE 0\n");
    // The second way to the same code: the proxy itself refuses the tunnel because the command has
    // no credentials, and the server behind it is not reached.
    EXPECT_EQ(command->Execute(u"u"_s, u"p"_s, u"GETINFO"_s, server().url(), u"127.0.0.1"_s,
                               proxy.port(), true),
              TCommonCommand::ProxyAuthenticationRequired);

    EXPECT_EQ(m_messages, (std::vector<Message>{{24, u"ok"_s}, {24, QString()}}));
    // One refusal means one attempt; without credentials the command does not try again.
    EXPECT_EQ(proxy.refusalCount(), 1);
}

TEST_F(TCommonCommandTest, ParametersGoAsUtf8CutAt255BytesOnACharacterBoundary)
{
    struct Row
    {
        QString value;
        QByteArray sent;
    };
    // The limit counts bytes, not characters. An "ő" takes two bytes, so 200 of them are 400
    // bytes: 127 fit into 254, and the 255th byte would be half a letter. With an "a" in front, 1
    // + 2 * 127 fills the 255 exactly. The first literal is in two pieces because the hex escape
    // would otherwise swallow the "c" behind it.
    const Row rows[] = {
        {u"Kovács Éva"_s, "Kov\xC3\xA1"
                          "cs \xC3\x89va"},
        {QString(300, u'a'), QByteArray(255, 'a')},
        {QString(200, u'ő'), QByteArray("\xC5\x91").repeated(127)}, // 254 bytes: no half ő
        {u"a"_s + QString(200, u'ő'), "a" + QByteArray("\xC5\x91").repeated(127)}, // 255
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value.left(20).toStdString());
        auto command = makeCommand();
        // The name contains an "É" too, which must arrive as the two bytes C3 89: names are
        // converted like values.
        command->AddParam(u"NÉV"_s, row.value);

        ASSERT_EQ(execute(*command), 0);

        EXPECT_TRUE(lastCommandFile().endsWith("COMMAND GETINFO\nN\xC3\x89V " + row.sent + "\n"));
    }
}

TEST_F(TCommonCommandTest, TheAddFileHandlerAddsToTheRequestContainer)
{
    auto command = makeCommand();
    // Called within Execute() once the container has its command.txt, which is why the file turns
    // up as the second entry. The buffer lives only during this call, so its content has to be
    // taken over by then.
    command->FAddFileHandler = [](TCommand &request) {
        QByteArray content = "image bytes";
        QBuffer source(&content);
        source.open(QIODevice::ReadOnly);
        request.AddFileToKTP(source, u"logo.png"_s, 1, 0);
    };

    ASSERT_EQ(execute(*command), 0);

    ASSERT_FALSE(server().requests().isEmpty());
    const auto entries = Protocol::requestEntries(server().requests().constLast());
    ASSERT_TRUE(entries.has_value());
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ(entries->at(1).name, u"logo.png"_s);
    EXPECT_EQ(entries->at(1).bytes, "image bytes");
}

TEST(TCommonCommand, GetFieldTypeFindsWholeNamesInTheBlankSeparatedLists)
{
    struct Row
    {
        QString name;
        QString integers;
        QString booleans;
        QString dateTimes;
        quint8 expected;
    };
    // The kinds are 0 for text, 1 for integer, 2 for boolean and 3 for date-time. A name found in
    // several lists takes the date-time kind first, then boolean, then integer. Case does not
    // matter, and an empty name must not match the double blank of the last row.
    const Row rows[] = {
        {u"CREATED"_s, u" ID "_s, {}, u" CREATED "_s, 3},
        {u"IDX"_s, u" ID "_s, {}, {}, 0}, // a part of a name is no match
        {u"id"_s, u" ID PROGRAMID "_s, {}, {}, 1},
        {u"PROGRAMID"_s, u"ID PROGRAMID"_s, {}, {}, 1},     // lists without outer blanks
        {u"ACTIVE"_s, u" ACTIVE "_s, u" ACTIVE "_s, {}, 2}, // boolean before integer
        {u"WHEN"_s, {}, u" WHEN "_s, u" WHEN "_s, 3},       // date-time before all
        {u"NAME"_s, {}, {}, {}, 0},
        {QString(), u" ID  NAME "_s, {}, {}, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // An output argument: it starts at 0 so that the 2 checked below can only come from the
        // call.
        quint8 action = 0;
        EXPECT_EQ(ServiceCommand::GetFieldType(row.name, action, row.integers, row.booleans,
                                               row.dateTimes),
                  row.expected);
        EXPECT_EQ(action, 2);
    }
}

// Provides an open dataset with one column for each kind of value, and a command that needs no
// server because InsertRecord() works on the dataset alone.
class InsertRecordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_target.addField(u"ID"_s, FieldType::Integer);
        m_target.addField(u"AMOUNT"_s, FieldType::Float);
        m_target.addField(u"ACTIVE"_s, FieldType::Boolean);
        m_target.addField(u"CREATED"_s, FieldType::DateTime);
        // SType and PValue take the reply fields TYPE and VALUE, whose names differ from the
        // columns.
        m_target.addField(u"SType"_s, FieldType::String, 40);
        m_target.addField(u"PValue"_s, FieldType::String, 40);
        m_target.addField(u"NOTE"_s, FieldType::String, 40);
        m_target.open();
    }

    // kind uses the numbers that GetFieldType() returns, so a field here looks as it would after
    // sorting.
    static TXMLField field(const QString &name, quint8 kind, const QString &value)
    {
        TXMLField result;
        result.FieldName = name;
        result.FieldType = kind;
        result.FieldValue = value;
        return result;
    }
    QVariant stored(const QString &column) const { return m_target.fieldByName(column).value(); }

    ServiceCommand m_command;
    DataSet m_target;
};

TEST_F(InsertRecordTest, StoresEachFieldByItsKindAndColumn)
{
    std::vector<int> tagsWhilePosting;
    // Runs in the middle of the insertion and notes the Tag, which is 1 only while InsertRecord()
    // is posting. Handlers of the dataset can tell such a record from others by it.
    m_target.beforePost = [&tagsWhilePosting](DataSet &dataSet) {
        tagsWhilePosting.push_back(dataSet.Tag);
    };

    // Traces the rules in one record: names match without regard to case, kind 1 accepts "12.5"
    // for a Float column, "t" means true, the fraction of a second is cut off, blanks around a
    // text are kept, and a field without a column is skipped.
    m_command.InsertRecord(m_target,
                           {field(u"id"_s, 1, u"42"_s), field(u"AMOUNT"_s, 1, u"12.5"_s),
                            field(u"ACTIVE"_s, 2, u"t"_s),
                            field(u"CREATED"_s, 3, u"2024-01-31 13:45:59.123456"_s),
                            field(u"type"_s, 0, u"order"_s), field(u"VALUE"_s, 0, u" 7 "_s),
                            field(u"UNKNOWN"_s, 0, u"dropped"_s)});

    EXPECT_EQ(m_target.recordCount(), 1);
    EXPECT_EQ(m_target.state(), DataSetState::Browse);
    EXPECT_EQ(tagsWhilePosting, std::vector<int>{1});
    EXPECT_EQ(m_target.Tag, 0);
    EXPECT_EQ(stored(u"ID"_s).toLongLong(), 42);
    EXPECT_DOUBLE_EQ(stored(u"AMOUNT"_s).toDouble(), 12.5);
    EXPECT_EQ(stored(u"ACTIVE"_s), QVariant(true));
    EXPECT_EQ(stored(u"CREATED"_s).toDateTime(), QDateTime(QDate(2024, 1, 31), QTime(13, 45, 59)));
    EXPECT_EQ(stored(u"SType"_s).toString(), u"order"_s);
    EXPECT_EQ(stored(u"PValue"_s).toString(), u" 7 "_s);
    // No field was given for this column, so it stays null instead of becoming an empty text.
    EXPECT_TRUE(stored(u"NOTE"_s).isNull());
}

TEST_F(InsertRecordTest, EmptyAndSpecialValues)
{
    struct Row
    {
        const char *name;
        TXMLField source;
        QVariant expected; // null QVariant: nothing stored
    };
    // An empty integer is stored as 0, but an empty date-time stores nothing. Dates that cannot be
    // converted give null without an exception, unlike integers.
    const std::vector<Row> rows = {
        {"empty integer is 0", field(u"ID"_s, 1, {}), 0},
        {"negative integer", field(u"ID"_s, 1, u"-3"_s), -3},
        {"only t is true", field(u"ACTIVE"_s, 2, u"true"_s), false},
        {"empty date-time stores nothing", field(u"CREATED"_s, 3, {}), QVariant()},
        {"infinity is null", field(u"CREATED"_s, 3, u"Infinity"_s), QVariant()},
        {"date-time that does not convert", field(u"CREATED"_s, 3, u"tomorrow"_s), QVariant()},
        {"date alone", field(u"CREATED"_s, 3, u"2024-02-29"_s),
         QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each call adds a record and leaves the dataset on it, so stored() reads the row just
        // inserted.
        m_command.InsertRecord(m_target, {row.source});

        const QVariant value = stored(row.source.FieldName);
        // Compared as text, so that the integer width in which the dataset keeps a number plays no
        // part.
        if (row.expected.isValid())
            EXPECT_EQ(value.toString(), row.expected.toString());
        else
            EXPECT_TRUE(value.isNull());
    }
    // Records whose only field stored nothing count as well: the row is added regardless.
    EXPECT_EQ(m_target.recordCount(), int(rows.size()));
}

TEST_F(InsertRecordTest, AnIntegerFieldHoldingNoNumberThrowsAndLeavesNoRow)
{
    // NOTE comes first on purpose, so the record is already partly filled when "12,5" fails on its
    // comma. The insertion must then be cancelled as a whole.
    EXPECT_THROW(m_command.InsertRecord(
                     m_target, {field(u"NOTE"_s, 0, u"x"_s), field(u"ID"_s, 1, u"12,5"_s)}),
                 CommandReplyError);

    EXPECT_EQ(m_target.recordCount(), 0);
    // The dataset has left the insert state and the Tag is back at 0, so the next insertion can
    // start as if nothing had happened.
    EXPECT_EQ(m_target.state(), DataSetState::Browse);
    EXPECT_EQ(m_target.Tag, 0);
}

TEST(TCommonCommand, ProgressTicksAtTheTenthRecordAndThenEveryNinth)
{
    ServiceCommand command;
    std::vector<int> ticks;
    int call = 0;
    // Captures the loop counter by reference and so records at which call the handler fired, not
    // merely how often.
    command.RecordProgressHandler = [&] { ticks.push_back(call); };

    // Starting at 1 makes the counter the number of the record. The first tick needs ten calls and
    // the following ones nine each: 10, 10 + 9 = 19, 19 + 9 = 28.
    for (call = 1; call <= 28; ++call)
        command.IncRecordPercenter();

    EXPECT_EQ(ticks, (std::vector<int>{10, 19, 28}));
}

} // namespace
