// Requests of other programs to the running program over its local socket, each sent by a
// second process: the import request's answers and guards, the page messages, a second start of
// the program handing its command line over, and what is refused.

#include "shelltesting.h"

#include "shell/requests/outerrequests.h"
#include "shell/requests/outerrequestserver.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include "foundation/ui/balloonwidget.h"
#include "tests/support/environmentoverride.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Sends each request over a connection of its own from a second process and gives back the
// answer lines ("" where the connection gave none). The running program answers meanwhile.
struct ClientRun
{
    QStringList answers;
    int exitCode = -1;
};

// The limits only end a test whose process hangs: a busy machine may start and run it slowly.
ClientRun runProcess(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.start(program, arguments);
    ClientRun run;
    if (!process.waitForStarted(60000))
        return run;
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        process.waitForFinished(5);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    run.answers = output.split(u'\n');
    run.answers.removeLast();
    return run;
}

const char *const ClientScript = R"(
import socket, sys
for hexed in sys.argv[2:]:
    answer = b''
    try:
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.connect(sys.argv[1])
        s.sendall(bytes.fromhex(hexed))
        while not answer.endswith(b'\n'):
            part = s.recv(64)
            if not part:
                break
            answer += part
        s.close()
    except OSError:
        pass
    print(answer.decode().strip(), flush=True)
)";

ClientRun sendFromProcess(const QString &socket, const QList<QByteArray> &requests,
                          const QStringList &asUser = {})
{
    QStringList arguments{u"-c"_s, QString::fromLatin1(ClientScript), socket};
    for (const QByteArray &request : requests)
        arguments.append(QString::fromLatin1(request.toHex()));
    QProcess process;
    // The system's own interpreter, which the other user may run too; a "python3" found first on
    // the PATH may be a version manager's shell script that takes seconds to start.
    const QString python = u"/usr/bin/python3"_s;
    if (asUser.isEmpty())
        return runProcess(process, python, arguments);
    return runProcess(process, u"setpriv"_s, asUser + QStringList{python} + arguments);
}

QByteArray importRequest(const QString &file, int identifier = 0)
{
    return OuterRequests::encode(OuterRequest::import(file, identifier));
}

// Runs the events until done, for at most ms. What a test waits for comes after a timer or a
// second process, later on a busy machine: the default is only the bound of a test that fails.
// A test that makes sure nothing comes waits a time of its own.
void waitFor(const std::function<bool()> &done, int ms = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

class OuterRequestTest : public ShellTest
{
protected:
    TMainForm &startWithImport()
    {
        TMainForm &mainForm = *startedAsAdministrator().MainForm();
        mainForm.InvoiceImport.windowOpen = [this] { return m_importWindowOpen; };
        mainForm.InvoiceImport.showOpenWindow = [this] { ++m_openWindowShown; };
        mainForm.InvoiceImport.importFile = [this](const QString &file) { m_imported << file; };
        EXPECT_TRUE(QDir(folder()).mkpath(u"Import"_s));
        return mainForm;
    }
    QString importFile(const QString &name)
    {
        const QString path = QDir(folder()).filePath(u"Import/"_s + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<szamla/>");
        return path;
    }
    QString socket() const { return m_application->RequestServer()->path(); }

    bool m_importWindowOpen = false;
    int m_openWindowShown = 0;
    QStringList m_imported;
};

} // namespace

// Accepted: the import starts from the timer, the sender has its answer before; a second request
// while the first waits is answered busy, and one while an import window is open "running".
TEST_F(OuterRequestTest, AnImportRequestIsAcceptedOnceAndStartsAfterTheAnswer)
{
    TMainForm &mainForm = startWithImport();
    ASSERT_NE(m_application->RequestServer(), nullptr);
    const QString file = importFile(u"szamla.xml"_s);

    const ClientRun run = sendFromProcess(socket(), {importRequest(file), importRequest(file)});
    EXPECT_EQ(run.answers, (QStringList{u"100"_s, u"1"_s}));
    waitFor([this] { return !m_imported.isEmpty(); });
    EXPECT_EQ(m_imported, QStringList{QFileInfo(file).canonicalFilePath()});
    EXPECT_FALSE(mainForm.fOM_MessageReceiverBusy);
    EXPECT_FALSE(mainForm.fOM_InvoiceImportInProgress);

    // An import window open: the request is refused and the timer starts nothing.
    m_importWindowOpen = true;
    EXPECT_EQ(sendFromProcess(socket(), {importRequest(file)}).answers, QStringList{u"101"_s});
    EXPECT_FALSE(mainForm.TiOuterMessageStarter_InvoiceImport->isActive());
    // The command line's import with the window open brings that window forward, no second one.
    mainForm.StartInvoiceImport(file, false);
    EXPECT_EQ(m_openWindowShown, 1);
    EXPECT_EQ(m_imported.size(), 1);
}

TEST_F(OuterRequestTest, RequestsThatMayNotImportAreRefusedWithTheirAnswer)
{
    TMainForm &mainForm = startWithImport();
    const QString file = importFile(u"a.xml"_s);
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString secret = outside.filePath(u"secret.xml"_s);
    QFile(secret).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(secret, QDir(folder()).filePath(u"Import/link.xml"_s)));
    const QString importDir = QDir(folder()).filePath(u"Import"_s);

    const struct
    {
        const char *name;
        QByteArray request;
        QString answer;
    } rows[] = {
        {"outside the import folder", importRequest(secret), u"105"_s},
        {"a link out of the folder", importRequest(importDir + u"/link.xml"_s), u"105"_s},
        {"climbing out with ..", importRequest(importDir + u"/../Halvrid.ini"_s), u"105"_s},
        {"a relative path", importRequest(u"Import/a.xml"_s), u"105"_s},
        {"no such file", importRequest(importDir + u"/missing.xml"_s), u"104"_s},
        {"another kind", importRequest(file, 7), u"2"_s},
        {"not JSON", "IMPORT /etc/passwd\n", u"2"_s},
        {"a page number unknown", OuterRequests::encode(OuterRequest::pageMessage(1234)), u"2"_s},
        {"too long", QByteArray(OuterRequests::MaxRequestBytes + 10, 'x'), u"2"_s},
    };
    QList<QByteArray> requests;
    QStringList expected;
    for (const auto &row : rows) {
        requests.append(row.request);
        expected.append(row.answer);
    }
    const ClientRun run = sendFromProcess(socket(), requests);
    ASSERT_EQ(run.answers.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(run.answers[i], expected[i]) << rows[i].name;
    EXPECT_FALSE(mainForm.fOM_MessageReceiverBusy);

    // The import table locked by a user; and a program without an invoice import.
    addLock(u"SZLAIMPORT"_s, u"kati-PC2"_s);
    EXPECT_EQ(sendFromProcess(socket(), {importRequest(file)}).answers, QStringList{u"102"_s});
    db().execute(u"DELETE FROM LOCKTABLE"_s);
    mainForm.InvoiceImport = {};
    EXPECT_EQ(sendFromProcess(socket(), {importRequest(file)}).answers, QStringList{u"103"_s});
    waitFor([] { return false; }, 700);
    EXPECT_TRUE(m_imported.isEmpty());
}

// A page message from outside: a user without the page's function gets the balloon at the user
// panel and the page stays closed; a supervisor gets the page.
TEST_F(OuterRequestTest, APageMessageFollowsTheUsersRights)
{
    TMainForm &mainForm = startWithImport();
    mainForm.tabSheetHandler(true, u"MTsInvoice"_s, true);
    TLoginedUserData &user = m_application->LoginedUser;
    user.Supervisor = false;
    user.Access = QString(64, u'1');
    user.Access[38] = u'0';
    const QByteArray products = OuterRequests::encode(OuterRequest::pageMessage(2100));

    EXPECT_EQ(sendFromProcess(socket(), {products}).answers, QStringList{u"0"_s});
    waitFor([&] { return mainForm.InformationBalloon()->isVisible(); });
    EXPECT_TRUE(mainForm.InformationBalloon()->isVisible());
    EXPECT_EQ(mainForm.PcMain->currentWidget()->objectName(), u"MTsInvoice"_s);

    user.Supervisor = true;
    sendFromProcess(socket(), {products});
    waitFor([&] { return mainForm.PcMain->currentWidget()->objectName() == u"MTsProducts"_s; });
    EXPECT_EQ(mainForm.PcMain->currentWidget()->objectName(), u"MTsProducts"_s);

    // 2001: the settings page at the function keys.
    sendFromProcess(socket(), {OuterRequests::encode(OuterRequest::pageMessage(2001))});
    waitFor([&] { return mainForm.PcMain->currentWidget()->objectName() == u"MTsSettings"_s; });
    ASSERT_NE(mainForm.SettingsHost, nullptr);
    EXPECT_EQ(mainForm.SettingsHost->Selected(), 15);
}

// A second start of the program hands its command line to the running one and ends; while the
// running one is still starting, the second start is refused and says so.
TEST_F(OuterRequestTest, ASecondStartHandsItsCommandLineOverAndEnds)
{
    TMainForm &mainForm = startWithImport();
    const QString program = QDir(folder()).filePath(u"ledgora"_s);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(LEDGORA_PROGRAM), program));
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    second.setProcessEnvironment(environment);

    ASSERT_TRUE(m_application->WebshopEnabled);
    EXPECT_EQ(runProcess(second, program, {u"-ww"_s, u"2500"_s}).exitCode, 0);
    waitFor([&] { return mainForm.PcMain->currentWidget()->objectName() == u"MTsMaintenance"_s; });
    EXPECT_EQ(mainForm.PcMain->currentWidget()->objectName(), u"MTsMaintenance"_s);

    // The import of a second start goes through the import request's checks.
    const QString file = importFile(u"b.xml"_s);
    EXPECT_EQ(runProcess(second, program, {u"-invoiceimport"_s, file}).exitCode, 0);
    waitFor([this] { return !m_imported.isEmpty(); });
    EXPECT_EQ(m_imported, QStringList{QFileInfo(file).canonicalFilePath()});
    const ClientRun refused = runProcess(second, program, {u"-invoiceimport"_s, u"/etc/passwd"_s});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(second.readAllStandardError().contains("answer 105"));

    mainForm.fActivated = false; // as while the running program starts
    EXPECT_EQ(runProcess(second, program, {}).exitCode, 1);
    EXPECT_TRUE(second.readAllStandardError().contains("answer 1)"));
    mainForm.fActivated = true;
}

// A start while the running program closes is not swallowed by the closing program: it waits,
// and once the close is refused (open work), the running program takes its command line.
TEST_F(OuterRequestTest, AStartWhileTheRunningProgramClosesWaitsForTheClose)
{
    TMainForm &mainForm = startWithImport();
    const QString program = QDir(folder()).filePath(u"ledgora"_s);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(LEDGORA_PROGRAM), program));
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    second.setProcessEnvironment(environment);
    mainForm.ExitOnProgressSemafor = true; // as while its exit runs
    bool refused = false;
    QTimer::singleShot(1500, &mainForm, [&] {
        mainForm.ExitOnProgressSemafor = false; // the exit refused
        refused = true;
    });

    EXPECT_EQ(runProcess(second, program, {u"-ww"_s, u"2500"_s}).exitCode, 0);

    EXPECT_TRUE(refused); // it did not end before
    waitFor([&] { return mainForm.PcMain->currentWidget()->objectName() == u"MTsMaintenance"_s; });
    EXPECT_EQ(mainForm.PcMain->currentWidget()->objectName(), u"MTsMaintenance"_s);
}

// Another user's process does not reach the socket: the folder is this user's alone.
TEST_F(OuterRequestTest, AnotherUsersProcessCannotReachTheSocket)
{
    if (::getuid() != 0 || !QFile::exists(u"/usr/bin/python3"_s))
        GTEST_SKIP() << "needs to start a process as another user";
    TMainForm &mainForm = startWithImport();
    const QString file = importFile(u"c.xml"_s);
    const ClientRun run =
        sendFromProcess(socket(), {importRequest(file)},
                        {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s});
    EXPECT_EQ(run.answers, QStringList{QString()});
    EXPECT_FALSE(mainForm.fOM_MessageReceiverBusy);
    EXPECT_FALSE(mainForm.TiOuterMessageStarter_InvoiceImport->isActive());

    struct stat info
    {
    };
    const QByteArray folderPath = QFile::encodeName(QFileInfo(socket()).path());
    ASSERT_EQ(::stat(folderPath.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());
}

// The socket's folder: made private, tightened when others may enter; where its place is taken
// (a link, a file), the user's cache folder serves, and where that is taken too, a new folder of
// random name.
TEST(OuterRequestFolder, TheSocketsFolderIsPrivateToTheUser)
{
    QTemporaryDir runtime;
    QTemporaryDir cache;
    ASSERT_TRUE(runtime.isValid() && cache.isValid());
    const EnvironmentOverride runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const EnvironmentOverride cacheFolder("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString folder = runtime.filePath(u"ledgora"_s);

    EXPECT_EQ(OuterRequests::socketFolder(), std::optional<QString>(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_EQ(OuterRequests::socketFolder(), std::optional<QString>(folder));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ASSERT_TRUE(QDir(folder).removeRecursively());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    EXPECT_EQ(OuterRequests::socketFolder(), std::optional<QString>(cache.filePath(u"ledgora"_s)));

    ASSERT_TRUE(QDir(cache.filePath(u"ledgora"_s)).removeRecursively());
    QFile planted(cache.filePath(u"ledgora"_s));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.close();
    QString error;
    const std::optional<QString> fresh = OuterRequests::socketFolder(&error);
    ASSERT_TRUE(fresh.has_value()) << error.toStdString();
    EXPECT_TRUE(fresh->startsWith(QDir(QDir::tempPath()).filePath(u"ledgora-"_s)));
    ASSERT_EQ(::lstat(QFile::encodeName(*fresh).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    QDir(*fresh).removeRecursively();
}

// Even where another user's process reaches the socket itself (a socket opened to all), the
// server refuses it by the peer's user before any request is read.
TEST(OuterRequestServerTest, AnotherUsersConnectionIsRefusedByItsUser)
{
    if (::getuid() != 0 || !QFile::exists(u"/usr/bin/python3"_s))
        GTEST_SKIP() << "needs to start a process as another user";
    // In the system's shared temporary folder, which the other user can enter.
    QTemporaryDir open(u"/tmp/ledgora-peer-XXXXXX"_s);
    ASSERT_TRUE(open.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(open.path()).constData(), 0777), 0);
    int handled = 0;
    QStringList refusals;
    OuterRequestServer server([&handled](const OuterRequest &) {
        ++handled;
        return int(OuterRequests::Done);
    });
    QObject::connect(&server, &OuterRequestServer::refused,
                     [&refusals](const QString &reason) { refusals << reason; });
    const QString path = open.filePath(u"socket"_s);
    ASSERT_EQ(server.listen(path), OuterRequestServer::Listen::Listening);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    const QByteArray request = OuterRequests::encode(OuterRequest::pageMessage(4000));

    const ClientRun stranger = sendFromProcess(
        path, {request}, {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s});
    EXPECT_EQ(stranger.answers, QStringList{QString()});
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(refusals, QStringList{u"another user"_s});

    EXPECT_EQ(sendFromProcess(path, {request}).answers, QStringList{u"0"_s});
    EXPECT_EQ(handled, 1);
}

namespace {

// A socket of this process connected to the path; -1 when nobody listens there.
int connectedSocket(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

// The socket's file: one left behind by a program that ended is taken over, one where a program
// answers is left to it; the file is this user's alone and goes with its server, so that a later
// start finds no program there.
TEST(OuterRequestServerTest, TheSocketIsTakenOverOnlyWhenNoProgramAnswersThere)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"socket"_s);
    const auto handler = [](const OuterRequest &) { return int(OuterRequests::Done); };

    // A socket file nobody listens on any more.
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray encoded = QFile::encodeName(path);
        std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
        const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(left);
    }
    ASSERT_TRUE(QFileInfo::exists(path));
    auto first = std::make_unique<OuterRequestServer>(handler);
    ASSERT_EQ(first->listen(path), OuterRequestServer::Listen::Listening);
    EXPECT_EQ(first->path(), path);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    OuterRequestServer second(handler);
    EXPECT_EQ(second.listen(path), OuterRequestServer::Listen::OtherProgramRunning);
    const int client = connectedSocket(path);
    EXPECT_GE(client, 0) << "the first server still listens";
    ::close(client);

    first.reset();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(connectedSocket(path), -1);
    EXPECT_EQ(sendOuterRequest(path, OuterRequest::pageMessage(4000), 1000), std::nullopt);
}

// A request that comes in several pieces is answered once it is whole, with the handler's answer,
// and the connection ends after the answer.
TEST(OuterRequestServerTest, ARequestInPiecesIsAnsweredWhenWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QList<OuterRequest> handled;
    OuterRequestServer server([&handled](const OuterRequest &request) {
        handled.append(request);
        return int(OuterRequests::ImportRunning);
    });
    ASSERT_EQ(server.listen(folder.filePath(u"socket"_s)), OuterRequestServer::Listen::Listening);
    const int client = connectedSocket(server.path());
    ASSERT_GE(client, 0);
    const QByteArray request = OuterRequests::encode(OuterRequest::import(u"/x/a.xml"_s));
    const qsizetype half = request.size() / 2;

    ASSERT_EQ(::send(client, request.constData(), size_t(half), 0), ssize_t(half));
    waitFor([] { return false; }, 200);
    EXPECT_TRUE(handled.isEmpty());
    ASSERT_EQ(::send(client, request.constData() + half, size_t(request.size() - half), 0),
              ssize_t(request.size() - half));
    waitFor([&handled] { return !handled.isEmpty(); });
    ASSERT_EQ(handled.size(), 1);
    EXPECT_EQ(handled.first().kind, OuterRequest::Kind::Import);
    EXPECT_EQ(handled.first().file, u"/x/a.xml"_s);

    QByteArray answer;
    char buffer[64];
    ssize_t count = 0;
    while ((count = ::recv(client, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, count);
    EXPECT_EQ(answer, "101\n");
    EXPECT_EQ(count, 0) << "the connection ends after the answer";
    ::close(client);
}
