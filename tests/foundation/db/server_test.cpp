#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "foundation/db/serverhost.h"
#include "foundation/db/serverwatch.h"
#include "tests/support/firebirdserver.h"
#include "tests/support/unansweringport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <cerrno>
#include <csignal>
#include <netdb.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

template <typename Action>
DbError serverErrorOf(Action &&action)
{
    try {
        action();
    } catch (const DbError &e) {
        return e;
    }
    ADD_FAILURE() << "no DbError was thrown";
    return DbError(0, 0, QString());
}

class ServerTest : public FirebirdServerTest
{
protected:
    void SetUp() override
    {
        FirebirdServerTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        m_params = server().createDatabase(u"shop"_s);
    }

    const ConnectionParams &params() const { return m_params; }

private:
    ConnectionParams m_params;
};

} // namespace

TEST_F(ServerTest, ListensOnTheLoopbackAddressOnly)
{
    EXPECT_EQ(server().listeningAddresses(), QStringList{u"127.0.0.1"_s});
}

TEST_F(ServerTest, PostOfOneWorkstationIsSeenByTheOtherAtOnce)
{
    Connection first;
    first.open(params());
    Connection second;
    second.open(params());
    first.execute(u"CREATE TABLE PRODUCT (ID INTEGER, NAME VARCHAR(40))"_s);
    first.execute(u"INSERT INTO PRODUCT VALUES (?, ?)"_s, {1, u"Tükörfúrógép"_s});
    EXPECT_EQ(second.scalar(u"SELECT NAME FROM PRODUCT WHERE ID = 1"_s),
              QVariant(u"Tükörfúrógép"_s));

    // Through the network too, a scope shows nothing until it commits.
    TransactionScope tx(second);
    second.execute(u"UPDATE PRODUCT SET NAME = 'őűŐŰ€' WHERE ID = 1"_s);
    EXPECT_EQ(first.scalar(u"SELECT NAME FROM PRODUCT"_s), QVariant(u"Tükörfúrógép"_s));
    tx.commit();
    EXPECT_EQ(first.scalar(u"SELECT NAME FROM PRODUCT"_s), QVariant(u"őűŐŰ€"_s));
    EXPECT_EQ(first
                  .scalar(u"SELECT MON$REMOTE_ADDRESS FROM MON$ATTACHMENTS"
                          " WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"_s)
                  .toString()
                  .section(u'/', 0, 0),
              u"127.0.0.1"_s);
}

TEST_F(ServerTest, WrongPasswordIsRefused)
{
    ConnectionParams wrong = params();
    wrong.password = u"not-the-password"_s;
    Connection db;
    const DbError error = serverErrorOf([&] { db.open(wrong); });
    EXPECT_EQ(error.gdsCode(), 335544472); // login
    EXPECT_TRUE(error.message().contains(u"user name and password"_s))
        << error.message().toStdString();
    EXPECT_FALSE(db.isOpen());
}

TEST_F(ServerTest, MissingDatabaseThroughTheServer)
{
    Connection db;
    const DbError error =
        serverErrorOf([&] { db.open(server().paramsFor(server().databasePath(u"none"_s))); });
    EXPECT_EQ(error.gdsCode(), 335544344); // I/O error
}

TEST_F(ServerTest, FileHeldByTheServerIsRefusedToTheEmbeddedEngine)
{
    Connection remote;
    remote.open(params());
    ConnectionParams local = params();
    local.database = server().databasePath(u"shop"_s);
    Connection embedded;
    const DbError error = serverErrorOf([&] { embedded.open(local); });
    EXPECT_NE(error.gdsCode(), 0);
    EXPECT_FALSE(embedded.isOpen());
    EXPECT_EQ(remote.scalar(u"SELECT 1 FROM RDB$DATABASE"_s), QVariant(1));
}

TEST_F(ServerTest, LostServerMakesTheNextCallFailWithoutCrashing)
{
    Connection db;
    db.open(params());
    db.execute(u"CREATE TABLE T (ID INTEGER)"_s);
    db.execute(u"INSERT INTO T VALUES (1)"_s);
    Cursor cursor = db.openCursor(u"SELECT ID FROM T"_s);
    Statement insert = db.prepare(u"INSERT INTO T VALUES (?)"_s);
    auto scope = std::make_unique<TransactionScope>(db);

    server().kill();

    const DbError error = serverErrorOf([&] { db.execute(u"INSERT INTO T VALUES (2)"_s); });
    EXPECT_NE(error.gdsCode(), 0);
    EXPECT_FALSE(error.message().isEmpty());
    EXPECT_THROW(insert.execute({3}), DbError);
    EXPECT_THROW(cursor.next(), DbError);
    // It reads in the connection's read-only transaction, which closing the cursor leaves open.
    EXPECT_NO_THROW(cursor.close());
    EXPECT_FALSE(cursor.next());
    scope.reset(); // its rollback cannot reach the server either
    db.close();
    EXPECT_FALSE(db.isOpen());
    EXPECT_THROW(db.open(params()), DbError);
}

TEST_F(ServerTest, ALostAttachmentIsToldApartAndAttachesAgainWhenTheServerIsBack)
{
    Connection db;
    db.open(params());
    db.execute(u"CREATE TABLE T (ID INTEGER)"_s);
    db.execute(u"INSERT INTO T VALUES (1)"_s);
    const QString count = u"SELECT COUNT(*) FROM T"_s;
    EXPECT_EQ(db.scalar(count), QVariant(1));
    EXPECT_FALSE(
        serverErrorOf([&] { db.execute(u"INSERT INTO NOTABLE VALUES (1)"_s); }).isConnectionLost());
    const quint64 prepared = db.preparedStatements();

    server().kill();

    EXPECT_TRUE(serverErrorOf([&] { db.scalar(count); }).isConnectionLost());
    EXPECT_TRUE(
        serverErrorOf([&] { db.execute(u"INSERT INTO T VALUES (2)"_s); }).isConnectionLost());
    // While the server is away, attaching again fails for the same reason, and leaves the
    // connection closed.
    EXPECT_TRUE(serverErrorOf([&] { db.reattach(); }).isConnectionLost());
    EXPECT_FALSE(db.isOpen());

    ASSERT_TRUE(server().restart()) << qPrintable(server().error());
    db.reattach();

    // The statement is prepared again on the new attachment, and reads in a new read-only
    // transaction what was committed before the server went.
    EXPECT_EQ(db.scalar(count), QVariant(1));
    EXPECT_EQ(db.preparedStatements(), prepared + 1);
    db.execute(u"INSERT INTO T VALUES (3)"_s);
    EXPECT_EQ(db.scalar(count), QVariant(2));
}

// A server database is reached only over an encrypted connection: a server that will not
// encrypt is refused before any login, whatever its settings allow.
TEST(ServerEncryption, AServerThatWillNotEncryptIsRefused)
{
    const QString unavailable = FirebirdServer::unavailableReason();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    FirebirdServer server;
    server.setWireCrypt(u"Disabled"_s);
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const ConnectionParams params = server.createDatabase(u"shop"_s);

    Connection db;
    const DbError error = serverErrorOf([&] { db.open(params); });

    EXPECT_TRUE(error.message().contains(u"encryption"_s, Qt::CaseInsensitive))
        << error.message().toStdString();
    EXPECT_FALSE(db.isOpen());
}

namespace {

// Waits, letting time pass, until the condition holds or the generous limit runs out.
bool eventually(const std::function<bool()> &condition,
                std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace

// A server that stops answering without closing the connection (it hangs, the network was cut):
// a call waiting on it ends with a lost connection once another thread cuts the attachment off.
TEST_F(ServerTest, ACallWaitingOnAServerThatHangsEndsWhenItsAttachmentIsCutOff)
{
    Connection db;
    db.open(params());
    const Connection::Cutter cutter = db.cutter();
    server().freeze();
    std::atomic<bool> cut = false;
    std::thread cutting([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cut = true;
        cutter.cut();
    });

    const DbError error = serverErrorOf([&] { db.scalar(u"SELECT 1 FROM RDB$DATABASE"_s); });
    const bool endedByTheCut = cut;
    cutting.join();

    EXPECT_TRUE(endedByTheCut);
    EXPECT_TRUE(error.isConnectionLost()) << error.message().toStdString();
    // Every later call fails at once, without waiting on the server.
    EXPECT_TRUE(serverErrorOf([&] { db.ping(); }).isConnectionLost());
    db.close();
    server().thaw();
    db.open(params());
    EXPECT_EQ(db.scalar(u"SELECT 1 FROM RDB$DATABASE"_s).toInt(), 1);
}

TEST_F(ServerTest, TheWatchOfAServerThatHangsCutsTheProgramsAttachmentAndSaysWhenItAnswersAgain)
{
    Connection db;
    db.open(params());
    std::atomic<int> changes = 0;
    ServerWatch watch(params(), db.cutter(),
                      {std::chrono::milliseconds(100), std::chrono::milliseconds(1500)},
                      [&] { ++changes; });
    ASSERT_TRUE(eventually([&] { return watch.attached(); }));
    EXPECT_FALSE(watch.silent());

    server().freeze();
    // A call made meanwhile waits until the watch cuts it off.
    const DbError error = serverErrorOf([&] { db.scalar(u"SELECT 2 FROM RDB$DATABASE"_s); });
    EXPECT_TRUE(error.isConnectionLost()) << error.message().toStdString();
    ASSERT_TRUE(eventually([&] { return watch.silent(); }));
    EXPECT_FALSE(watch.attached());
    EXPECT_GE(changes.load(), 1);

    server().thaw();
    ASSERT_TRUE(eventually([&] { return !watch.silent() && watch.attached(); }));
    db.reattach();
    EXPECT_EQ(db.scalar(u"SELECT 3 FROM RDB$DATABASE"_s).toInt(), 3);
    EXPECT_EQ(watch.lostAttachments(), 0u);

    // A restarted server drops the watch's attachment: that is told, and the watch goes on.
    server().kill();
    ASSERT_TRUE(server().restart()) << qPrintable(server().error());
    ASSERT_TRUE(eventually([&] { return watch.lostAttachments() == 1 && watch.attached(); }));
    EXPECT_FALSE(watch.silent());
}

// The server goes before the watch's first question is answered (the watch starts after the
// program attached) and comes back: the watch never held an attachment that could be lost, but
// the one it makes after its failed questions is counted, which tells that the program's
// attachment may be gone. So is every one it makes after an attachment was lost; the first one,
// made at the first question, is not.
TEST_F(ServerTest, TheWatchCountsTheAttachmentsItMakesAfterAFailedQuestion)
{
    Connection db;
    db.open(params());
    std::atomic<int> changes = 0;
    {
        ServerWatch first(params(), db.cutter(),
                          {std::chrono::milliseconds(100), std::chrono::milliseconds(5000)}, {});
        ASSERT_TRUE(eventually([&] { return first.attached(); }));
        EXPECT_EQ(first.reattachments(), 0u);
    }
    server().kill();
    ServerWatch watch(params(), db.cutter(),
                      {std::chrono::milliseconds(100), std::chrono::milliseconds(5000)},
                      [&] { ++changes; });
    // A question asked and over while the server is away.
    ASSERT_TRUE(eventually([&] { return watch.asking(); }));
    ASSERT_TRUE(eventually([&] { return !watch.asking(); }));
    ASSERT_TRUE(server().restart()) << qPrintable(server().error());

    ASSERT_TRUE(eventually([&] { return watch.attached(); }));
    EXPECT_EQ(watch.reattachments(), 1u);
    EXPECT_EQ(watch.lostAttachments(), 0u);
    EXPECT_GE(changes.load(), 1);
    EXPECT_TRUE(serverErrorOf([&] { db.ping(); }).isConnectionLost());

    server().kill();
    ASSERT_TRUE(server().restart()) << qPrintable(server().error());
    ASSERT_TRUE(eventually([&] { return watch.reattachments() == 2u && watch.attached(); }));
    EXPECT_EQ(watch.lostAttachments(), 1u);
}

// A workstation so busy that the program does not run at all for a while (here it is stopped)
// does not take a live server for a silent one: the time the watch could not run does not count
// against the server's answer.
TEST_F(ServerTest, AWatchKeptFromRunningDoesNotTakeALiveServerForASilentOne)
{
    Connection db;
    db.open(params());
    ServerWatch watch(params(), db.cutter(),
                      {std::chrono::milliseconds(100), std::chrono::milliseconds(1500)}, {});
    ASSERT_TRUE(eventually([&] { return watch.attached(); }));
    // A question under way when the program stops: the server holds its answer until then.
    server().freeze();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(watch.asking());
    ASSERT_FALSE(watch.silent());

    const pid_t program = ::getpid();
    const pid_t stopper = ::fork();
    ASSERT_GE(stopper, 0);
    if (stopper == 0) {
        ::kill(program, SIGSTOP);
        ::usleep(3000 * 1000); // twice the limit
        ::kill(program, SIGCONT);
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(stopper, &status, 0) < 0 && errno == EINTR) {
    }
    server().thaw();

    ASSERT_TRUE(eventually([&] { return watch.attached() && !watch.asking(); }));
    EXPECT_FALSE(watch.silent());
    EXPECT_EQ(db.scalar(u"SELECT 4 FROM RDB$DATABASE"_s).toInt(), 4); // not cut off
}

namespace {

// A database on a server reached through the port that answers nothing.
ConnectionParams paramsThrough(const UnansweringPort &port)
{
    ConnectionParams params;
    params.database = u"127.0.0.1/%1:/srv/ledgora.fdb"_s.arg(port.number());
    params.user = u"LEDGORA"_s;
    params.password = u"secret"_s;
    return params;
}

} // namespace

// A host that does not answer at all (a cut network) is not waited on: the watch says so within
// its limit, and ends at once, where an attempt to attach would wait for the system's own
// time-outs (two minutes).
TEST(ServerWatchTest, AHostThatDoesNotAnswerIsSilentAndTheWatchEndsAtOnce)
{
    UnansweringPort port;
    if (!port.unanswered())
        GTEST_SKIP() << "this system answers every connection to a full queue";
    const ConnectionParams params = paramsThrough(port);
    Connection program; // what the program would have attached
    auto watch = std::make_unique<ServerWatch>(
        params, program.cutter(),
        ServerWatch::Timing{std::chrono::milliseconds(100), std::chrono::milliseconds(1000)},
        [] {});

    ASSERT_TRUE(eventually([&] { return watch->silent(); }));
    EXPECT_FALSE(watch->attached());

    const auto closing = std::chrono::steady_clock::now();
    watch.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(30));
}

// An attempt to attach with a time limit gives a host that does not answer at all up within it,
// as a lost connection, instead of waiting for the system's own time-outs (two minutes).
TEST(ServerWatchTest, AnAttachmentWithATimeLimitGivesAHostThatDoesNotAnswerUp)
{
    UnansweringPort port;
    if (!port.unanswered())
        GTEST_SKIP() << "this system answers every connection to a full queue";
    const ConnectionParams params = paramsThrough(port);
    Connection db;

    const auto attaching = std::chrono::steady_clock::now();
    const DbError error = serverErrorOf([&] { db.open(params, std::chrono::seconds(1)); });

    EXPECT_LT(std::chrono::steady_clock::now() - attaching, std::chrono::seconds(30));
    EXPECT_TRUE(error.isConnectionLost()) << error.message().toStdString();
    EXPECT_FALSE(db.isOpen());
}

namespace {

// A name server for the tests: names ending in ".ledgora-test" stand for 127.0.0.1; while
// silenced, a look-up waits until it is let go (as on a network whose name server does not
// answer, for the resolver's time-outs). Put in place of the system's look-up while it lives.
class TestNameServer
{
public:
    TestNameServer()
    {
        m_before =
            ServerHost::useLookUp([state = m_state](const char *host, const char *port,
                                                    const addrinfo *hints, addrinfo **found) {
                std::unique_lock lock(state->mutex);
                state->asked.append(QString::fromUtf8(host));
                state->letGo.wait(lock, [&] { return !state->silent; });
                if (!QByteArray(host).endsWith(".ledgora-test"))
                    return EAI_NONAME;
                return ::getaddrinfo("127.0.0.1", port, hints, found);
            });
    }
    ~TestNameServer()
    {
        ServerHost::useLookUp(m_before);
        letGo();
    }

    void silence()
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->silent = true;
    }
    void letGo()
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->silent = false;
        m_state->letGo.notify_all();
    }
    QStringList asked() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->asked;
    }

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable letGo;
        bool silent = false;
        QStringList asked;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    ServerHost::LookUp m_before;
};

} // namespace

// A server named by its host's name, whose name server does not answer: the look-up is part of
// the question's time limit, and no answer in time is no answer, for the host check, an attempt
// to attach with a time limit and the server's watch alike.
TEST(ServerWatchTest, ANameServerThatDoesNotAnswerIsGivenUpWithinTheLimit)
{
    TestNameServer names;
    names.silence();
    ConnectionParams params;
    params.database = u"server.ledgora-test/3050:/srv/ledgora.fdb"_s;
    params.user = u"LEDGORA"_s;
    params.password = u"secret"_s;

    // Each returns while its look-up still waits for the name server.
    EXPECT_FALSE(ServerHost::answersWithin(params.database, std::chrono::milliseconds(300)));
    Connection db;
    const DbError error = serverErrorOf([&] { db.open(params, std::chrono::seconds(1)); });
    EXPECT_TRUE(error.isConnectionLost()) << error.message().toStdString();
    EXPECT_FALSE(db.isOpen());
    {
        ServerWatch watch(params, db.cutter(),
                          {std::chrono::milliseconds(100), std::chrono::milliseconds(500)}, {});
        ASSERT_TRUE(eventually([&] { return watch.silent(); }));
    }
    EXPECT_GE(names.asked().size(), 3);
}

// The host check looked the name up and reached the server: the attachment is made to the address
// that answered, without another look-up that could wait on a name server without a limit.
TEST_F(ServerTest, AServerNamedByItsHostIsAttachedAtTheAddressThatAnswered)
{
    TestNameServer names;
    ConnectionParams named = params();
    named.database.replace(u"127.0.0.1/"_s, u"server.ledgora-test/"_s);
    ASSERT_NE(named.database, params().database);

    Connection db;
    db.open(named, std::chrono::seconds(30));
    EXPECT_EQ(db.scalar(u"SELECT 1 FROM RDB$DATABASE"_s).toInt(), 1);
    EXPECT_EQ(names.asked(), QStringList{u"server.ledgora-test"_s});

    // A name that does not exist is the attempt's to tell, at once.
    ConnectionParams unknown = params();
    unknown.database.replace(u"127.0.0.1/"_s, u"nowhere.invalid/"_s);
    EXPECT_TRUE(ServerHost::answersWithin(unknown.database, std::chrono::seconds(30)));
}
