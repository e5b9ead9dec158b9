/*
 * Runs the upgrade program against a temporary program folder with a real database, as a separate
 * process, through its install function and through its window. A package is built and signed with
 * the test key, its digest is announced in the database or by a local HTTPS service, and the run
 * either installs the files and clears the upgrade flag or is refused. Each fixture builds on the
 * one before: folder, then service, then window. Most tests then compare the files in the folder,
 * the flag and the texts shown to the user.
 */
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/tballooninfo.h"
#include "tests/support/schemadatabase.h"
#include "tools/parvane/parvanerun.h"
#include "tools/parvane/parvaneupgrade.h"
#include "tools/parvane/parvanewindow.h"

#include "data/connection/connectionfile.h"
#include "data/users/users.h"
#include "foundation/formats/tbz2kta.h"
#include "foundation/formats/tkorvtar.h"
#include "foundation/net/tupgradecommand.h"
#include "foundation/net/upgradesignature.h"
#include "foundation/settings/tsetup.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/servicetestprotocol.h"
#include "tests/support/testcertificates.h"
#include "tests/support/upgradesigning.h"
#include "upgradetestkey.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A program folder with the database, its connection file, a copy of the upgrade program, an
// old file of the program and a stand-in main program that notes how it was started.
class ParvaneTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base fixture makes the database that everything below writes to. A failed ASSERT in
        // it only returns from its own SetUp, so the failure has to be asked for here before going
        // on.
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        ConnectionFile::write(folder(), databasePath(),
                              QString::fromUtf16(ConnectionFile::DatabaseUser), QString());
        // The program is copied into the folder because it upgrades the folder it lies in:
        // runParvane() passes it no other path.
        ASSERT_TRUE(QFile::copy(QStringLiteral(PARVANE_PROGRAM), path(u"parvane"_s)));
        QFile(path(u"parvane"_s)).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        write(u"Help/readme.txt"_s, "old");
        // The script writes its own path and its arguments to started.txt beside it, so a test can
        // see both that the main program was started and by which path. The line end that echo
        // adds is what startedLine() waits for.
        write(u"ledgora"_s, "#!/bin/sh\necho \"$0 $*\" > \"$(dirname \"$0\")/started.txt\"\n");
        QFile(path(u"ledgora"_s))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The clerk has a correct password but is no supervisor. The tests use this row for the
        // refusal of ordinary users and, with LOGINTO filled in, as a user who is still logged in.
        db().execute(u"INSERT INTO USERLIST (ID, USERNAME, USERPASSWORD, SUPERVISOR, ACCESS) "
                     "VALUES (7, 'clerk', ?, 0, ?)"_s,
                     {GetMD5HashString(u"pw"_s), QString(64, u'1')});
    }

    QString path(const QString &relative) const { return QDir(folder()).filePath(relative); }
    void write(const QString &relative, const QByteArray &content)
    {
        // Folders on the way to the file are made first, so a test can name a path such as
        // Fonts/new.txt/keep.txt and get new.txt as a folder.
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The package "upgrade.ktf" with a new readme and a new file in a new folder, signed as the
    // given version.
    QString package(const QString &version = u"12.3.00"_s)
    {
        // The files are laid out under a source folder of their own, which Compress gets as the
        // base, so their names in the package are relative to it, such as Help/readme.txt.
        const QString source = path(u"source"_s);
        QDir().mkpath(source + u"/Help"_s);
        QDir().mkpath(source + u"/Fonts"_s);
        QFile readme(source + u"/Help/readme.txt"_s);
        EXPECT_TRUE(readme.open(QIODevice::WriteOnly));
        readme.write("new");
        readme.close();
        QFile font(source + u"/Fonts/new.txt"_s);
        EXPECT_TRUE(font.open(QIODevice::WriteOnly));
        font.write("font");
        font.close();
        const QString packageFile = path(QString::fromUtf16(ParvaneUpgrade::PackageName));
        // The version written into the package itself stays 12.3.00; the version parameter goes
        // only into the signature, which is the one the upgrade program compares with the running
        // version.
        TBz2Kta().Compress(u"Vendrix_upgrade"_s, u"12.3.00"_s,
                           {source + u"/Help/readme.txt"_s, source + u"/Fonts/new.txt"_s}, source,
                           packageFile);
        // The source folder is removed so that it does not lie among the program's files when a
        // test looks at the folder.
        QDir(source).removeRecursively();
        UpgradeTestSigning::signFile(packageFile, version);
        return packageFile;
    }

    // Stores the digest in the database, where the upgrade program looks for it. Tests that work
    // without the service must call this before the run, or any package is refused.
    void announce(const QString &digest) { TSetup(db()).SetUpgradePackageDigest(digest); }
    bool upgradeFlag() { return TSetup(db()).GetUpgradeInProgress(); }

    // The exit code and the error output of one run. In the tests 0 means upgraded, 2 refused or
    // failed, and 4 that there is no newer version.
    struct Run
    {
        int exitCode = -1;
        QString errors;
    };
    // The upgrade program as its own process, the name and password on its standard input.
    Run runParvane(const QString &name, const QString &password,
                   const QStringList &arguments = {u"--console"_s, u"--restart"_s},
                   const QString &program = {})
    {
        // The test gives up its own connection while the program works on the database and opens
        // it again afterwards. A test must therefore not use db() between the start and the end of
        // a run, and what it reads later is what the program committed.
        db().close();
        QProcess process;
        process.setProgram(program.isEmpty() ? path(u"parvane"_s) : program);
        process.setArguments(arguments);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the Qt program run on a machine without a display.
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        process.setProcessEnvironment(environment);
        process.start();
        // The name and the password go in as two lines in this order, and the closed channel ends
        // the input.
        process.write((name + u'\n' + password + u'\n').toUtf8());
        process.closeWriteChannel();
        // An EXPECT lets the function go on after a timeout, so the database is opened again and
        // the rest of the test can still use it.
        EXPECT_TRUE(process.waitForFinished(60000));
        db().open(params());
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }
    QString startedLine()
    {
        // The main program is started detached: until its note is whole (its line ended), for
        // as long as a loaded machine may take to start it.
        QElapsedTimer waited;
        waited.start();
        while (!read(u"started.txt"_s).endsWith('\n') && waited.elapsed() < 60000)
            QThread::msleep(50);
        // After a timeout this gives whatever is there, an empty text if nothing started, and the
        // caller's comparison fails with it.
        return QString::fromUtf8(read(u"started.txt"_s)).trimmed();
    }
};

} // namespace

TEST_F(ParvaneTest, TheSupervisorUpgradesTheFolderAndTheProgramRestartsByItsFullPath)
{
    const QString packageFile = package();
    // The package must exist before its digest can be taken, and the digest must be in the
    // database before the program looks at the package.
    announce(ParvaneUpgrade::sha256Of(packageFile));

    const Run run = runParvane(u"admin"_s, u"admin"_s);

    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(read(u"Help/readme.txt"_s), "new");
    EXPECT_EQ(read(u"Fonts/new.txt"_s), "font");
    // A finished upgrade uses up the package and the signature file beside it; a run that failed
    // halfway leaves the package for another try.
    EXPECT_FALSE(QFile::exists(packageFile));
    EXPECT_FALSE(QFile::exists(UpgradeSignature::fileOf(packageFile)));
    EXPECT_FALSE(upgradeFlag());
    EXPECT_EQ(startedLine(), path(u"ledgora"_s) + u" -adminmode"_s);
    // Nothing of the unpacking is left beside the program's files.
    EXPECT_TRUE(QDir(folder()).entryList({u".upgrade-*"_s}, QDir::Dirs | QDir::Hidden).isEmpty());
}

TEST_F(ParvaneTest, TheAdministratorCheckTakesTheSaltedAndTheOldPasswordForm)
{
    using ParvaneUpgrade::AdminCheck;
    // "admin" holds the salted form of a new database, "chief" an earlier version's MD5 digest.
    db().execute(u"INSERT INTO USERLIST (ID, USERNAME, USERPASSWORD, SUPERVISOR, ACCESS) "
                 "VALUES (8, 'chief', ?, 1, ?)"_s,
                 {GetMD5HashString(u"regi-9"_s), QString(64, u'1')});
    // Makes sure of the test's own ground: if the admin row did not hold the salted form, the
    // cases below would try the old form twice.
    ASSERT_TRUE(db().scalar(u"SELECT USERPASSWORD FROM USERLIST WHERE ID=0"_s)
                    .toString()
                    .startsWith(u"pbkdf2-sha256$"_s));
    // Each form is tried with a right and a wrong password. The clerk's password is right, so the
    // refusal can only come from the missing supervisor mark, and an unknown name has a result of
    // its own, which lets the window point at the name field.
    const struct
    {
        QString name;
        QString password;
        AdminCheck expected;
    } cases[] = {
        {u"admin"_s, u"admin"_s, AdminCheck::Passed},
        {u"admin"_s, u"Admin"_s, AdminCheck::WrongPassword},
        {u"chief"_s, u"regi-9"_s, AdminCheck::Passed},
        {u"chief"_s, u"regi-8"_s, AdminCheck::WrongPassword},
        {u"clerk"_s, u"pw"_s, AdminCheck::NotSupervisor},
        {u"nobody"_s, u"admin"_s, AdminCheck::UnknownName},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.name + u'/' + c.password).toStdString());
        EXPECT_EQ(ParvaneUpgrade::checkAdministrator(db(), c.name, c.password), c.expected);
    }
}

TEST_F(ParvaneTest, RefusedRunsLeaveTheFolderAsItWas)
{
    // One reason for refusal. The prepare step runs after the package has been made and signed,
    // and changes just what the case is about; the message is a piece of the text the program must
    // print.
    struct Case
    {
        const char *name;
        QString user;
        QString password;
        std::function<void(const QString &packageFile)> prepare;
        const char *message;
    };
    const QList<Case> cases{
        {"a user who is no supervisor", u"clerk"_s, u"pw"_s,
         [this](const QString &p) { announce(ParvaneUpgrade::sha256Of(p)); }, "rendszergazda"},
        {"a wrong password", u"admin"_s, u"nimda"_s,
         [this](const QString &p) { announce(ParvaneUpgrade::sha256Of(p)); }, "Hibás jelszó"},
        {"another package than the announced one", u"admin"_s, u"admin"_s,
         [this](const QString &) { announce(QString(64, u'0')); }, "digest"},
        {"no digest announced", u"admin"_s, u"admin"_s, [](const QString &) {}, "digest"},
        {"a download cut short", u"admin"_s, u"admin"_s,
         [this](const QString &p) {
             // The digest is taken from the whole package before the file is halved; taken
             // afterwards it would match the short file and the case would test nothing.
             announce(ParvaneUpgrade::sha256Of(p));
             QFile file(p);
             file.resize(file.size() / 2);
         },
         "digest"},
        {"a package without the publisher's signature", u"admin"_s, u"admin"_s,
         [this](const QString &p) {
             // The digest is right here, so the refusal shows that a matching digest alone does
             // not admit a package.
             announce(ParvaneUpgrade::sha256Of(p));
             QFile::remove(UpgradeSignature::fileOf(p));
         },
         "nincs aláírva"},
        {"a signature of another version", u"admin"_s, u"admin"_s,
         [this](const QString &p) {
             announce(ParvaneUpgrade::sha256Of(p));
             UpgradeSignature::SignedPackage other = *UpgradeSignature::read(p);
             // The new signature covers the right size and digest but the version 12.4.00, while
             // the version recorded beside it stays 12.3.00, so it does not verify.
             other.signature = UpgradeTestSigning::signature(u"12.4.00"_s, other.size,
                                                             other.sha256);
             UpgradeSignature::write(p, other);
         },
         "aláírása hibás"},
        {"a signed earlier version", u"admin"_s, u"admin"_s,
         [this](const QString &p) {
             // Signing again replaces the signature file made by package(). This signature is
             // valid for its version, so only the comparison with the running version can refuse
             // it.
             UpgradeTestSigning::signFile(p, u"12.1.00"_s);
             announce(ParvaneUpgrade::sha256Of(p));
         },
         "nem újabb"},
        {"the running version signed again", u"admin"_s, u"admin"_s,
         [this](const QString &p) {
             UpgradeTestSigning::signFile(p, QStringLiteral(LEDGORA_VERSION));
             announce(ParvaneUpgrade::sha256Of(p));
         },
         "nem újabb"},
        {"a logged-in user", u"admin"_s, u"admin"_s,
         [this](const QString &p) {
             announce(ParvaneUpgrade::sha256Of(p));
             // A filled LOGINTO marks the user as logged in at that workstation. The message must
             // name both, so the administrator knows whom to ask to leave.
             db().execute(u"UPDATE USERLIST SET LOGINTO='KASSZA1' WHERE ID=7"_s);
         },
         "clerk (KASSZA1)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder and one database, so the old readme, the absent new file and
        // the empty LOGINTO are put back before each, and the package is built anew because some
        // cases damage it.
        write(u"Help/readme.txt"_s, "old");
        QFile::remove(path(u"Fonts/new.txt"_s));
        db().execute(u"UPDATE USERLIST SET LOGINTO='' WHERE ID=7"_s);
        const QString packageFile = package();
        c.prepare(packageFile);

        const Run run = runParvane(c.user, c.password);

        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.message))) << run.errors.toStdString();
        EXPECT_EQ(read(u"Help/readme.txt"_s), "old");
        EXPECT_FALSE(QFile::exists(path(u"Fonts/new.txt"_s)));
        EXPECT_FALSE(upgradeFlag());
        // The runs use --restart, so an absent note shows that a refused upgrade does not start
        // the main program either.
        EXPECT_FALSE(QFile::exists(path(u"started.txt"_s)));
    }
}

TEST_F(ParvaneTest, APackageWhoseEntriesLeaveTheFolderWritesNothing)
{
    // An empty bzip2 stream.
    const QByteArray packed("BZh9\x17\x72\x45\x38\x50\x90\x00\x00\x00\x00", 14);
    const QString packageFile = path(QString::fromUtf16(ParvaneUpgrade::PackageName));
    {
        TKorvTar tar;
        ASSERT_GE(tar.CreateTarFile(packageFile), 0);
        // The first entry is an ordinary one and stands for Help/readme.txt; the second climbs out
        // of the folder. The readme must stay old as well, so the names have to be checked before
        // any file is put in place, not one entry at a time.
        tar.AddBuffer(packed.constData(), packed.size(), "_Help\\readme.txt.bz2");
        tar.AddBuffer(packed.constData(), packed.size(), "_..\\..\\outside.txt.bz2");
        tar.CloseTarFile();
    }
    // Signature and digest are valid, which leaves the entry names as the reason for the refusal.
    UpgradeTestSigning::signFile(packageFile, u"12.3.00"_s);
    announce(ParvaneUpgrade::sha256Of(packageFile));

    const Run run = runParvane(u"admin"_s, u"admin"_s);

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(read(u"Help/readme.txt"_s), "old");
    // The name climbs two levels, so it would land two levels up when taken from the program
    // folder and one level up when taken from a folder inside it; both places are looked at.
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(u"../outside.txt"_s)));
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(u"../../outside.txt"_s)));
    EXPECT_FALSE(upgradeFlag());
}

// The program as it is built trusts the publisher's key of the sources, not the test key of the
// build folder: a package the tests sign is refused by it.
TEST_F(ParvaneTest, TheProgramAsBuiltTrustsThePublishersKeyNotTheTestKey)
{
    // This copy lies in the same folder under another name, so it meets the same database and
    // package as the test build, and only the trusted key differs.
    const QString published = path(u"parvane-published"_s);
    ASSERT_TRUE(QFile::copy(QStringLiteral(PARVANE_PUBLISHED_PROGRAM), published));
    QFile(published).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const QString packageFile = package();
    announce(ParvaneUpgrade::sha256Of(packageFile));

    const Run run = runParvane(u"admin"_s, u"admin"_s, {u"--console"_s}, published);

    // The same package is installed with exit code 0 by the test build in the first test, so the
    // refusal here comes from the key.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.errors.contains(u"aláírása hibás"_s)) << run.errors.toStdString();
    EXPECT_EQ(read(u"Help/readme.txt"_s), "old");
    EXPECT_FALSE(upgradeFlag());
}

// The package is read once, into a private copy, and that copy is hashed, checked and unpacked:
// a package file that hands over other bytes when it is opened a second time (here a named pipe,
// as a file swapped between the check and the unpacking would) installs what was checked.
TEST_F(ParvaneTest, ThePackageIsCheckedAndUnpackedFromOneReading)
{
    const QString packageFile = package();
    QFile file(packageFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are kept in memory because the package file gives way to a pipe of the same name.
    // The signature file beside it stays an ordinary file.
    const QByteArray checked = file.readAll();
    file.close();
    ASSERT_TRUE(QFile::remove(packageFile));
    ASSERT_EQ(::mkfifo(QFile::encodeName(packageFile).constData(), 0600), 0);
    QByteArray swapped = checked;
    // Flipping bits in one middle byte keeps the size the same but changes the digest, so only the
    // content can tell the two readings apart.
    swapped[swapped.size() / 2] = char(swapped[swapped.size() / 2] ^ 0x55);
    // The digest comes from the bytes in memory: hashing the file by its name would open the pipe
    // and wait for a writer that does not run yet.
    announce(QString::fromLatin1(UpgradeTestSigning::digestOf(checked)));

    // The pipe's writer: the checked bytes at the first opening, other bytes at any later one.
    // It only ever opens the pipe without waiting (ENXIO while nobody reads) and stops once the
    // install has returned, so no order of the two threads can keep it, or the install, waiting.
    const auto previousHandler = ::signal(SIGPIPE, SIG_IGN);
    const QByteArray pipeName = QFile::encodeName(packageFile);
    // Set by the test once the install has returned and read by the writer thread, which has no
    // other way to learn that no further reader will come.
    std::atomic<bool> installed{false};
    std::thread writer([&] {
        const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
        // The bytes to the reading that has the pipe open; false when the install returned
        // without one.
        const auto handOver = [&](const QByteArray &bytes) {
            int fd = -1;
            // Opening a pipe for writing with O_NONBLOCK fails until somebody has it open for
            // reading, so the loop tries again every millisecond until a reader comes or the
            // install is over.
            while ((fd = ::open(pipeName.constData(), O_WRONLY | O_NONBLOCK)) < 0) {
                if (installed)
                    return false;
                pause();
            }
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            // The descriptor waits again from here on, so a package larger than the pipe's buffer
            // goes through piece by piece; each write may take only a part, and done moves on by
            // that much.
            for (qsizetype done = 0; done < bytes.size();) {
                const ssize_t n =
                    ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
                // A reader that closes early makes write() fail, and with SIGPIPE ignored that
                // ends only this loop and not the whole test process.
                if (n <= 0)
                    break;
                done += n;
            }
            ::close(fd);
            return true;
        };
        // False means that the install returned without opening the pipe at all, and then there is
        // nothing left to hand over.
        if (!handOver(checked))
            return;
        // A later reading opens the pipe anew: first the one before lets go. A look that finds
        // it still there writes nothing (a reading that has all bytes sees its end once the look
        // closes, one that opened meanwhile reads nothing).
        for (;;) {
            const int probe = ::open(pipeName.constData(), O_WRONLY | O_NONBLOCK);
            // The open fails once the first reader has closed its end, which is the sign that any
            // reader from now on is a second reading.
            if (probe < 0)
                break;
            ::close(probe);
            if (installed)
                return;
            pause();
        }
        // Every later reading gets the changed bytes. The loop ends when handOver() returns false,
        // after the install is over and nobody has the pipe open.
        while (handOver(swapped)) {
        }
    });
    // The install runs inside the test process, so the test can tell the writer thread when it has
    // returned. The running version is given as 12.2.00, which makes the signed 12.3.00 a later
    // one.
    const ParvaneUpgrade::InstallResult result = ParvaneUpgrade::installPackage(
        db(), packageFile, TSetup(db()).GetUpgradePackageDigest(), folder(), u"12.2.00"_s);
    // This must come before join(): the writer leaves its waiting loops only when it sees the
    // flag, so the other order would wait for ever.
    installed = true;
    writer.join();
    ::signal(SIGPIPE, previousHandler);

    // Had the package been opened a second time for the unpacking, the changed byte would have
    // gone into it; the files checked below are those of the first reading.
    ASSERT_TRUE(result.ok) << result.problem.toStdString();
    EXPECT_EQ(read(u"Help/readme.txt"_s), "new");
    EXPECT_EQ(read(u"Fonts/new.txt"_s), "font");
    EXPECT_FALSE(upgradeFlag());
}

TEST_F(ParvaneTest, AFileThatCannotBePutInPlaceKeepsTheProgramFromStarting)
{
    const QString packageFile = package();
    announce(ParvaneUpgrade::sha256Of(packageFile));
    // A folder with contents stands where the new file goes: it cannot be replaced.
    write(u"Fonts/new.txt/keep.txt"_s, "keep");

    const Run run = runParvane(u"admin"_s, u"admin"_s);

    EXPECT_EQ(run.exitCode, 2);
    // Part of the files may be new: the flag stays set, so the program refuses to start until
    // a later run completes the upgrade.
    EXPECT_TRUE(upgradeFlag());
    EXPECT_FALSE(QFile::exists(path(u"started.txt"_s)));

    // With the obstacle gone the same package, which the failed run left in place, goes in at the
    // second try. The flag set by the first run does not stop the upgrade program itself, only the
    // main one.
    QDir(path(u"Fonts/new.txt"_s)).removeRecursively();
    ASSERT_TRUE(QFile::exists(packageFile));
    const Run again = runParvane(u"admin"_s, u"admin"_s);
    ASSERT_EQ(again.exitCode, 0) << again.errors.toStdString();
    EXPECT_EQ(read(u"Fonts/new.txt"_s), "font");
    EXPECT_FALSE(upgradeFlag());
}

namespace {

// The program folder against the stand-in upgrade service on 127.0.0.1: the version check
// announces a newer version and its package's digest, the download hands over a package.
class ParvaneDownloadTest : public ParvaneTest
{
protected:
    void SetUp() override
    {
        ParvaneTest::SetUp();
        if (HasFatalFailure())
            return;
        // The service's certificate comes from an authority made for the test. The program runs as
        // its own process, so it learns of that authority through the CAFile setting in the
        // folder's Ledgora.ini.
        m_ca.writeCertificate(path(u"ca.pem"_s));
        QSettings programSettings(path(u"Ledgora.ini"_s), QSettings::IniFormat);
        programSettings.setValue(u"Network/CAFile"_s, path(u"ca.pem"_s));
        // QSettings may hold values back in memory; sync() puts them on disk before another
        // process reads the file.
        programSettings.sync();
        m_service = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
        m_service->setHandler([this](const HttpRequest &request) {
            QString asked;
            // A request without a readable command.txt is still noted, as an empty text, so the
            // size of m_asked is the number of requests that reached the service.
            if (auto entries = ServiceTestProtocol::requestEntries(request))
                if (const auto *entry = ServiceTestProtocol::findEntry(*entries, u"command.txt"_s))
                    asked = QString::fromUtf8(entry->bytes);
            // The lock guards the answers, the served bytes and the list of requests, which the
            // handler and the test's own thread both use.
            std::lock_guard lock(m_mutex);
            m_asked.append(asked);
            // Only the download command gets the package in its reply; any other command is
            // answered as a version check.
            if (asked.contains(u"DOWNLOADNEWVERSION"_s)) {
                HttpReply reply;
                reply.body = ServiceTestProtocol::writeContainer(
                    {{u"command.txt"_s, m_downloadAnswer}, {u"upgrade.ktf"_s, m_served}});
                return reply;
            }
            return ServiceTestProtocol::reply(m_versionAnswer);
        });
        // The authority holds host and port, so the program in this folder turns to the test
        // server on whatever port it got.
        UpgradeTestSigning::setServiceHost(folder(), QUrl(m_service->url()).authority());
        // The package the service offers; nothing of it lies in the folder yet.
        const QString packageFile = package();
        // The package is kept only in memory and removed from the folder with its signature file,
        // so a package found there later can only come from a download.
        QFile file(packageFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        m_package = file.readAll();
        file.remove();
        QFile::remove(UpgradeSignature::fileOf(packageFile));
        offer(m_package, m_package);
    }

    static QByteArray digestOf(const QByteArray &bytes)
    {
        return UpgradeTestSigning::digestOf(bytes);
    }
    // The version check announces the digest of announced; the download hands over served
    // and names its own digest, version and the publisher's signature of them (signed: of
    // served as version 12.3.00).
    void offer(const QByteArray &announced, const QByteArray &served,
               const QByteArray &signed_ = {}, const QString &version = u"12.3.00"_s)
    {
        // By default the signature fits the bytes that are served, so an offer whose announced
        // bytes differ is wrong only in that one respect. isNull() tells a left-out argument from
        // one that was given.
        const QByteArray signature =
            UpgradeTestSigning::signatureOf(version, signed_.isNull() ? served : signed_);
        std::lock_guard lock(m_mutex);
        // FILESIZE is a fixed figure and not the size of the served package, which gives the
        // window tests a known number to show.
        m_versionAnswer = "CODE 0\nHASNEWVERSION 1\nNEWVERSION " + version.toLatin1() +
                          "\nFILESIZE 5000000\nSHA256 " + digestOf(announced) + "\n";
        // The digest here is that of the served bytes, so the download agrees with itself even
        // when it does not agree with the version check.
        m_downloadAnswer = "CODE 0\nHASNEWVERSION 1\nNEWVERSION " + version.toLatin1() +
                           "\nSHA256 " + digestOf(served) + "\nSIGNATURE " + signature.toBase64() +
                           "\n";
        m_served = served;
    }
    // No digest is announced by the test itself in this mode: the program takes it from the
    // version check and stores it.
    Run runDownload()
    {
        return runParvane(u"admin"_s, u"admin"_s,
                          {u"--console"_s, u"--download"_s, u"--restart"_s});
    }
    QStringList asked()
    {
        // Returns a copy made under the lock, so the caller can look through it while the service
        // goes on answering.
        std::lock_guard lock(m_mutex);
        return m_asked;
    }

    TestCertificateAuthority m_ca;
    std::unique_ptr<HttpsTestServer> m_service;
    std::mutex m_mutex;
    QByteArray m_versionAnswer;
    QByteArray m_downloadAnswer;
    QByteArray m_served;
    QByteArray m_package;
    QStringList m_asked;
};

} // namespace

TEST_F(ParvaneDownloadTest, TheSupervisorDownloadsTheAnnouncedVersionAndTheFolderIsUpgraded)
{
    const Run run = runDownload();

    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The order matters: the version check tells the running version first, and only its answer
    // leads to the download.
    const QStringList words = asked();
    ASSERT_EQ(words.size(), 2);
    EXPECT_TRUE(words[0].contains(u"GETNEWVERSION"_s));
    EXPECT_TRUE(words[0].contains(u"CURRENTVERSION " LEDGORA_VERSION ""_s))
        << words[0].toStdString();
    EXPECT_TRUE(words[1].contains(u"DOWNLOADNEWVERSION"_s));
    EXPECT_EQ(read(u"Help/readme.txt"_s), "new");
    EXPECT_EQ(read(u"Fonts/new.txt"_s), "font");
    // The test never stored this digest, so it must have come from the version check, and it is
    // the announced one that was kept.
    EXPECT_EQ(TSetup(db()).GetUpgradePackageDigest(), QString::fromLatin1(digestOf(m_package)));
    EXPECT_FALSE(upgradeFlag());
    EXPECT_FALSE(QFile::exists(path(QString::fromUtf16(ParvaneUpgrade::PackageName))));
    EXPECT_EQ(startedLine(), path(u"ledgora"_s) + u" -adminmode"_s);
}

TEST_F(ParvaneDownloadTest, APackageOtherThanTheAnnouncedOneIsNeverUnpacked)
{
    QByteArray other = m_package;
    // One changed byte in the middle gives a package of the same size with another digest.
    other[other.size() / 2] = char(other[other.size() / 2] ^ 0x55);
    const struct
    {
        const char *name;
        QByteArray announced;
        QByteArray served;
        QByteArray downloadAnswer; // when set, instead of the offer's
        int exitCode;
    } cases[] = {
        // The download's own digest matches what it sends, but that is not what was announced.
        {"another package, consistent in itself", m_package, other, {}, 2},
        {"a download cut short", m_package, m_package.left(m_package.size() / 2),
         "CODE 0\nSHA256 " + digestOf(m_package) + "\n", 2},
        {"a version check without a digest", m_package, m_package, {}, 2},
        {"a service failing the download", m_package, m_package, "CODE 5\n", 2},
        // The announced package itself, but not as the publisher signed it.
        {"a package without a signature", m_package, m_package,
         "CODE 0\nNEWVERSION 12.3.00\nSHA256 " + digestOf(m_package) + "\n", 2},
        {"a signature of other bytes", m_package, m_package,
         "CODE 0\nNEWVERSION 12.3.00\nSHA256 " + digestOf(m_package) + "\nSIGNATURE " +
             UpgradeTestSigning::signatureOf(u"12.3.00"_s, other).toBase64() + "\n",
         2},
        {"a signature of another version", m_package, m_package,
         "CODE 0\nNEWVERSION 12.3.00\nSHA256 " + digestOf(m_package) + "\nSIGNATURE " +
             UpgradeTestSigning::signatureOf(u"12.2.99"_s, m_package).toBase64() + "\n",
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // offer() sets both answers to a consistent pair first, which also clears what the case
        // before had set; the case's own answer is put over it afterwards.
        offer(c.announced, c.served);
        {
            std::lock_guard lock(m_mutex);
            // A null answer means that the offer's own download answer stays in use.
            if (!c.downloadAnswer.isNull())
                m_downloadAnswer = c.downloadAnswer;
            // The string_view compares the characters; comparing the two char pointers would only
            // tell whether they are the same address.
            if (std::string_view(c.name) == "a version check without a digest")
                m_versionAnswer = "CODE 0\nHASNEWVERSION 1\nNEWVERSION 12.3.00\n";
        }

        const Run run = runDownload();

        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
        // Whatever the reason, a refused run has to tell the administrator something.
        EXPECT_FALSE(run.errors.isEmpty());
        EXPECT_EQ(read(u"Help/readme.txt"_s), "old");
        EXPECT_FALSE(QFile::exists(path(u"Fonts/new.txt"_s)));
        // A refused download leaves neither the package nor a signature file, so a later run
        // without --download finds nothing to install.
        EXPECT_FALSE(QFile::exists(path(QString::fromUtf16(ParvaneUpgrade::PackageName))));
        EXPECT_FALSE(QFile::exists(
            UpgradeSignature::fileOf(path(QString::fromUtf16(ParvaneUpgrade::PackageName)))));
        EXPECT_FALSE(upgradeFlag());
        EXPECT_FALSE(QFile::exists(path(u"started.txt"_s)));
    }
}

// Whoever answers as the upgrade service may offer a validly signed earlier release: a package
// whose signed version is not later than the running program's is refused at the download, and
// the folder stays; a later one is installed.
TEST_F(ParvaneDownloadTest, OnlyASignedVersionLaterThanTheRunningOneIsInstalled)
{
    // The accepted version must stay last: the cases share the folder, its run turns the readme to
    // "new", and the refused cases before it expect "old".
    const struct
    {
        QString version;
        bool installed;
    } cases[] = {
        {u"12.1.00"_s, false},
        {QStringLiteral(LEDGORA_VERSION), false},
        {u"12.2.0"_s, false},  // the running 12.2.00 written otherwise
        {u"12.10.00"_s, true}, // later as a number, earlier as a text
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        // The signature is valid for the version of the case, so a refusal can only come from the
        // comparison of versions.
        offer(m_package, m_package, {}, c.version);

        const Run run = runDownload();

        EXPECT_EQ(run.exitCode, c.installed ? 0 : 2) << run.errors.toStdString();
        EXPECT_EQ(read(u"Help/readme.txt"_s), c.installed ? "new" : "old");
        // The package is gone in both outcomes, used up by the install or removed after the
        // refusal.
        EXPECT_FALSE(QFile::exists(path(QString::fromUtf16(ParvaneUpgrade::PackageName))));
        EXPECT_FALSE(upgradeFlag());
        if (!c.installed) {
            EXPECT_TRUE(run.errors.contains(u"nem újabb"_s)) << run.errors.toStdString();
        }
    }
}

TEST_F(ParvaneDownloadTest, NoNewerVersionDownloadsNothing)
{
    {
        std::lock_guard lock(m_mutex);
        // The lock is held only for the change and let go before the run, since the handler needs
        // it to answer.
        m_versionAnswer = "CODE 0\nHASNEWVERSION 0\n";
    }

    const Run run = runDownload();

    // Exit code 4 keeps this outcome apart from the refusals, which end with 2.
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_TRUE(run.errors.contains(u"Nincs a jelenleginél újabb verzió"_s))
        << run.errors.toStdString();
    // The one request is the version check; no download was asked for.
    EXPECT_EQ(asked().size(), 1);
    EXPECT_EQ(read(u"Help/readme.txt"_s), "old");
}

namespace {

// The upgrade program's window over the same folder and stand-in service.
class ParvaneWindowTest : public ParvaneDownloadTest
{
protected:
    void SetUp() override
    {
        ParvaneDownloadTest::SetUp();
        if (HasFatalFailure())
            return;
        m_run = std::make_unique<ParvaneRun>(folder());
        // The run works inside the test process here, and this hook gives each command the test
        // authority's certificate. It must be set before the window sends its first command.
        m_run->prepareCommand = [this](TUpgradeCommand &command) {
            command.transport().SetCAFile(path(u"ca.pem"_s));
        };
        ASSERT_TRUE(m_run->connect()) << m_run->problem().toStdString();
        // The window works on the run it is given by reference, so m_run has to be connected
        // before and has to outlive it.
        m_window = std::make_unique<ParvaneWindow>(*m_run);
        m_window->show();
    }
    void TearDown() override
    {
        // The window goes first because it refers to the run, and both go before the fixtures
        // below them take down the service and the database.
        m_window.reset();
        m_run.reset();
        ParvaneDownloadTest::TearDown();
    }
    // Finds a control by its object name. The failed EXPECT names the control, but a null pointer
    // is still returned, so the names used must exist in the window.
    template<typename T> T *control(const QString &name)
    {
        T *found = m_window->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString label(const QString &name) { return control<QLabel>(name)->text(); }
    // isVisible() is true only when the window itself is shown as well, which is why SetUp shows
    // it even though nobody looks at it.
    bool shown(const QString &name) { return control<QWidget>(name)->isVisible(); }
    void checkAsAdministrator()
    {
        control<QLineEdit>(u"EdAdminName"_s)->setText(u"admin"_s);
        control<QLineEdit>(u"EdAdminPassword"_s)->setText(u"admin"_s);
        // click() runs the connected slots before it returns, so the tests can look at the labels
        // right after it.
        control<QPushButton>(u"BuCheckUpgrade"_s)->click();
    }

    std::unique_ptr<ParvaneRun> m_run;
    std::unique_ptr<ParvaneWindow> m_window;
};

} // namespace

TEST_F(ParvaneWindowTest, TheCheckShowsTheNewVersionAndTheDownloadMovesTheGaugeToItsEnd)
{
    ASSERT_FALSE(shown(u"BuUpgrade"_s));
    checkAsAdministrator();

    EXPECT_EQ(label(u"LaNewestVersion"_s), u"Legújabb elérhető verzió: 12.3.00"_s);
    // 5 000 000 bytes are announced as about 4 MB.
    EXPECT_EQ(label(u"LaFileSize"_s), u"Fájlméret: ~4 MB"_s);
    // After a successful check the check button is switched off and the upgrade button appears, so
    // the download always follows an admitted administrator and a known version.
    EXPECT_FALSE(control<QPushButton>(u"BuCheckUpgrade"_s)->isEnabled());
    ASSERT_TRUE(shown(u"BuUpgrade"_s));

    auto *gauge = control<QProgressBar>(u"GaProgress"_s);
    QList<int> positions;
    // The positions are gathered from the signal because the download happens within the click
    // below, where the test cannot look at the gauge in between.
    QObject::connect(gauge, &QProgressBar::valueChanged, gauge,
                     [&](int value) { positions.append(value); });
    control<QPushButton>(u"BuUpgrade"_s)->click();

    EXPECT_TRUE(shown(u"LaUpgradeOk"_s));
    EXPECT_EQ(label(u"LaUpgradeOk"_s), u"Frissítés megtörtént a legújabb (12.3.00) verzióra!"_s);
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_EQ(positions.first(), 0);
    EXPECT_EQ(gauge->value(), gauge->maximum());
    EXPECT_EQ(read(u"Help/readme.txt"_s), "new");
    EXPECT_FALSE(upgradeFlag());
}

TEST_F(ParvaneWindowTest, AFailedDownloadSaysSoAndLeavesTheFolder)
{
    checkAsAdministrator();
    // The offer changes after the check, so the window already shows the new version when the
    // download brings other bytes: ten extra in front. Their digest and signature fit them, but
    // the announced digest is still that of the real package.
    offer(m_package, m_package.left(10) + m_package);

    control<QPushButton>(u"BuUpgrade"_s)->click();

    EXPECT_FALSE(shown(u"LaUpgradeOk"_s));
    EXPECT_TRUE(shown(u"LaDisplay"_s));
    EXPECT_TRUE(label(u"LaDisplay"_s).contains(u"A letöltés nem sikerült"_s))
        << label(u"LaDisplay"_s).toStdString();
    EXPECT_EQ(read(u"Help/readme.txt"_s), "old");
    EXPECT_FALSE(upgradeFlag());
}

TEST_F(ParvaneWindowTest, AClerkIsRefusedBeforeTheServiceIsAsked)
{
    control<QLineEdit>(u"EdAdminName"_s)->setText(u"clerk"_s);
    control<QLineEdit>(u"EdAdminPassword"_s)->setText(u"pw"_s);
    control<QPushButton>(u"BuCheckUpgrade"_s)->click();

    EXPECT_EQ(label(u"LaDisplay"_s), u"A frissítést csak rendszergazda futtathatja!"_s);
    // The refusal comes from the database alone; the service does not learn that somebody tried.
    EXPECT_TRUE(asked().isEmpty());
    EXPECT_FALSE(shown(u"BuUpgrade"_s));
    // The password field is emptied after a refusal, so the password does not stay in the window.
    EXPECT_TRUE(control<QLineEdit>(u"EdAdminPassword"_s)->text().isEmpty());
}

TEST_F(ParvaneWindowTest, TheStatePictureFollowsTheCheckAndTheUpgrade)
{
    // The picture goes from INFO to DOWNLOAD once a newer version is found, and to OK once it is
    // installed; the balloon help is active from the start.
    EXPECT_EQ(m_window->statePicture(), u"ImRefresh_INFO"_s);
    EXPECT_TRUE(control<TBalloonInfo>(u"BiUpgrade"_s)->Active());
    checkAsAdministrator();
    EXPECT_EQ(m_window->statePicture(), u"ImRefresh_DOWNLOAD"_s);
    control<QPushButton>(u"BuUpgrade"_s)->click();
    EXPECT_EQ(m_window->statePicture(), u"ImRefresh_OK"_s);
}

TEST_F(ParvaneWindowTest, AWrongNameOrPasswordIsToldInABalloonAtItsField)
{
    const struct
    {
        QString name;
        QString password;
        QString field;
        QString text;
    } cases[] = {
        {u"nobody"_s, u"admin"_s, u"EdAdminName"_s, u"Hibás rendszergazda név!"_s},
        {u"admin"_s, u"wrong"_s, u"EdAdminPassword"_s, u"Hibás jelszó!"_s},
    };
    // The display text is noted before any attempt, to show later that these two errors go into
    // the balloon and leave the label as it was.
    const QString display = label(u"LaDisplay"_s);
    for (const auto &c : cases) {
        // A balloon left from the case before would be returned by showing() and hide that the new
        // one did not appear, so it is closed first.
        ShellBalloon::close();
        control<QLineEdit>(u"EdAdminName"_s)->setText(c.name);
        control<QLineEdit>(u"EdAdminPassword"_s)->setText(c.password);
        control<QPushButton>(u"BuCheckUpgrade"_s)->click();

        BalloonWidget *balloon = ShellBalloon::showing();
        ASSERT_NE(balloon, nullptr) << c.field.toStdString();
        EXPECT_EQ(balloon->title(), u"Figyelem!"_s);
        EXPECT_EQ(balloon->message(), c.text);
        // The tail points at the field.
        auto *field = control<QLineEdit>(c.field);
        // The balloon is a window of its own, so the field's place is turned into screen
        // coordinates before the two are compared.
        const QRect area(field->mapToGlobal(QPoint(0, 0)), field->size());
        // Closeness is enough here: the field is widened by 2 pixels and the balloon by 30 on each
        // side, which leaves room for the tail between them.
        EXPECT_TRUE(area.adjusted(-2, -2, 2, 2).intersects(balloon->geometry().adjusted(-30, -30, 30, 30)));
        EXPECT_EQ(label(u"LaDisplay"_s), display);
        EXPECT_EQ(m_window->statePicture(), u"ImRefresh_INFO"_s);
        EXPECT_TRUE(asked().isEmpty());
    }
}

// A build without the publisher's key says so at once and asks the service nothing.
TEST_F(ParvaneWindowTest, WithoutThePublishersKeyTheWindowSaysSoAtOnce)
{
    // The window is made anew because it looks for the key when it is built; the one from SetUp
    // had already found the test key.
    m_window.reset();
    UpgradeSignature::trustTestKeyInstead(QByteArray());
    // The trusted key holds for the whole process. The guard puts the test key back even when an
    // ASSERT leaves the test early, since later tests in this process need it.
    const auto restore = qScopeGuard([] {
        UpgradeSignature::trustTestKeyInstead(
            QByteArray::fromHex(LEDGORA_UPGRADE_TEST_PUBLIC_KEY_HEX));
    });
    m_window = std::make_unique<ParvaneWindow>(*m_run);
    m_window->show();

    EXPECT_TRUE(shown(u"LaDisplay"_s));
    EXPECT_EQ(label(u"LaDisplay"_s), UpgradeSignature::refusalText(UpgradeSignature::Check::NoKey));
    EXPECT_TRUE(label(u"LaDisplay"_s).contains(u"nincs a kiadó nyilvános kulcsa"_s));
    EXPECT_FALSE(control<QPushButton>(u"BuCheckUpgrade"_s)->isEnabled());
    // Through the run itself as well, should the check be asked for.
    ASSERT_TRUE(m_run->admit(u"admin"_s, u"admin"_s));
    EXPECT_EQ(m_run->checkNewVersion(), ParvaneRun::VersionCheck::Failed);
    EXPECT_EQ(m_run->problem(), UpgradeSignature::refusalText(UpgradeSignature::Check::NoKey));
    EXPECT_TRUE(asked().isEmpty());
}
