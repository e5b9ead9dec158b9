#include "shell/core/graphicalsession.h"
#include "shell/core/terminationsignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct ProgramRun
{
    int exitCode = -1;
    bool crashed = true;
    QString standardError;
};

// Starts the real program with the window system variables as given, nothing else of them.
ProgramRun runLedgora(const QHash<QString, QString> &windowSystem)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        environment.remove(QString::fromLatin1(name));
    for (auto it = windowSystem.cbegin(); it != windowSystem.cend(); ++it)
        environment.insert(it.key(), it.value());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(LEDGORA_PROGRAM), {});
    ProgramRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// An X display number with no server behind it on this machine.
QString unusedDisplay()
{
    for (int number = 71; number < 200; ++number) {
        if (!QFileInfo::exists(u"/tmp/.X11-unix/X%1"_s.arg(number)) &&
            !QFileInfo::exists(u"/tmp/.X%1-lock"_s.arg(number)))
            return u":%1"_s.arg(number);
    }
    return {};
}

} // namespace

TEST(GraphicalSession, AStartNeedsADisplayUnlessThePlatformIsNamed)
{
    struct Case
    {
        QHash<QString, QString> variables;
        bool refused;
    };
    const Case cases[] = {
        {{}, true},
        {{{u"DISPLAY"_s, QString()}, {u"WAYLAND_DISPLAY"_s, QString()}}, true},
        {{{u"DISPLAY"_s, u":0"_s}}, false},
        {{{u"WAYLAND_DISPLAY"_s, u"wayland-0"_s}}, false},
        {{{u"QT_QPA_PLATFORM"_s, u"offscreen"_s}}, false},
    };
    for (const Case &c : cases) {
        const auto environment = [&c](const char *name) {
            return c.variables.value(QString::fromLatin1(name));
        };
        const std::optional<QString> message = GraphicalSession::missingDisplayMessage(environment);
        EXPECT_EQ(message.has_value(), c.refused) << c.variables.keys().join(u',').toStdString();
        if (message) {
            EXPECT_TRUE(message->contains(u"needs a graphical session"_s));
        }
    }
}

TEST(GraphicalSession, TheProgramWithoutADisplayEndsWithAMessageNotAnAbort)
{
    const ProgramRun run = runLedgora({});
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(u"Ledgora needs a graphical session"_s))
        << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.contains(u"DISPLAY"_s));
}

TEST(GraphicalSession, ADisplayThatCannotBeReachedEndsWithAMessageNotAnAbort)
{
    const QString display = unusedDisplay();
    ASSERT_FALSE(display.isEmpty());
    const ProgramRun run = runLedgora({{u"DISPLAY"_s, display}});
    EXPECT_FALSE(run.crashed) << run.standardError.toStdString();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.contains(
        u"Ledgora needs a graphical session (X11 or Wayland), and the window system could not "
        "be reached"_s))
        << run.standardError.toStdString();
}

// A signal to end (kill, the session ending) ends the running program, which has its database
// open: the database engine does not take the signal and close the attachment under it.
TEST(GraphicalSession, ASignalToEndEndsTheRunningProgram)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(u"ledgora"_s);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(LEDGORA_PROGRAM), program));
    QProcess install;
    install.start(QString::fromUtf8(DBINIT_PROGRAM), {folder.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, {});
        ASSERT_TRUE(process.waitForStarted());
        // The login window waits with the database open.
        EXPECT_FALSE(process.waitForFinished(4000));
        ::kill(pid_t(process.processId()), signal);
        const bool ended = process.waitForFinished(30000);
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        EXPECT_TRUE(ended);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
}

// Started as start.sh starts it, by a user for whom nobody chose the engine's lock folder (the
// system's one may belong to the firebird user), the program keeps its engine's lock files beside
// its database, where the install step and every other program opening that file keep theirs.
TEST(GraphicalSession, TheProgramKeepsItsEnginesLocksBesideItsDatabase)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString program = folder.filePath(u"ledgora"_s);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(LEDGORA_PROGRAM), program));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"FIREBIRD_LOCK"_s);
    QProcess install;
    install.setProcessEnvironment(environment);
    install.start(QString::fromUtf8(DBINIT_PROGRAM), {folder.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    QDir lockFolder(folder.filePath(u"GDBDatabase/firebird-lock"_s));
    ASSERT_TRUE(lockFolder.exists(u"fb_init"_s));
    ASSERT_TRUE(lockFolder.removeRecursively());

    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted());
    // The login window waits with the database open, so the engine has made its lock files.
    QDeadlineTimer deadline(120000);
    while (!lockFolder.exists(u"fb_init"_s) && process.state() == QProcess::Running &&
           !deadline.hasExpired())
        QThread::msleep(100);
    EXPECT_TRUE(lockFolder.exists(u"fb_init"_s));
    EXPECT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
    ::kill(pid_t(process.processId()), SIGTERM);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
    }
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// The signals wait for the program's event loop, which hands each one to the program.
TEST(TerminationSignalsTest, ABlockedSignalReachesTheEventLoop)
{
    ASSERT_TRUE(TerminationSignals::block());
    int argc = 1;
    char name[] = "test";
    char *argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    QList<int> received;
    TerminationSignals ending([&](int signal) {
        received.append(signal);
        if (received.size() == 2)
            QCoreApplication::quit();
    });
    ASSERT_TRUE(ending.isListening());
    QTimer::singleShot(0, [] {
        ::kill(::getpid(), SIGTERM);
        ::kill(::getpid(), SIGHUP);
    });
    QTimer::singleShot(10000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (QList<int>{SIGHUP, SIGTERM}));
}
