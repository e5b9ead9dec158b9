// Runs the install step program on a temporary program folder, as scripts/start.sh does.

#include "data/connection/connectionfile.h"
#include "foundation/db/connection.h"
#include "foundation/formats/tsymencoder.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/installationkeycheck.h"
#include "foundation/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

int runDbinit(const QString &programFolder, const QString &lockFolder = QString())
{
    QProcess process;
    // As on a desktop where nobody chose the engine's lock folder, or as a parent that did.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"FIREBIRD_LOCK"_s);
    if (!lockFolder.isEmpty())
        environment.insert(u"FIREBIRD_LOCK"_s, lockFolder);
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(DBINIT_PROGRAM), {programFolder});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(Dbinit, WritesAConnectionFileThatOpensTheNewDatabaseEmbedded)
{
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    ASSERT_EQ(runDbinit(programFolder.path()), 0);

    // Read back as the program reads it: the section's keys, user and password descrambled.
    const QString iniPath = QDir(programFolder.path()).filePath(u"Halvrid.ini"_s);
    const QByteArray bytes = readFile(iniPath);
    EXPECT_TRUE(bytes.startsWith("[Vendrix-Network]\r\nDatabase="));
    const QSettings ini(iniPath, QSettings::IniFormat);
    TSymEncoder encoder;
    ConnectionParams params;
    params.database = ini.value(u"Vendrix-Network/Database"_s).toString();
    params.user = CodePage::fromWin1250(
        encoder.Decrypt(ini.value(u"Vendrix-Network/User_Name"_s).toString().toLatin1()));
    params.password = CodePage::fromWin1250(
        encoder.Decrypt(ini.value(u"Vendrix-Network/Password"_s).toString().toLatin1()));
    EXPECT_EQ(params.database,
              QDir(programFolder.path()).absoluteFilePath(u"GDBDatabase/LEDGORA.FDB"_s));
    EXPECT_EQ(params.user, u"ledgora"_s);

    Connection db;
    db.open(params);
    EXPECT_EQ(db.scalar(u"SELECT DBVERSION FROM SETUP"_s).toString(), u"85"_s);
    EXPECT_EQ(db.scalar(u"SELECT CURRENT_USER FROM RDB$DATABASE"_s).toString(), u"LEDGORA"_s);
}

// The installation key that seals the database's secrets comes with the install step, owner-only
// as the connection file, so that it can be handed on to other workstations with it.
TEST(Dbinit, WritesTheInstallationKeyAndTheConnectionFileForTheOwnerOnly)
{
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    ASSERT_EQ(runDbinit(programFolder.path()), 0);

    const QDir folder(programFolder.path());
    const QFileDevice::Permissions notOwner = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString &name : {u"installation.key"_s, u"Halvrid.ini"_s}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(QFile::exists(folder.filePath(name)));
        EXPECT_EQ(QFile::permissions(folder.filePath(name)) & notOwner, QFileDevice::Permissions());
    }
    EXPECT_EQ(readFile(folder.filePath(u"installation.key"_s)).size(), 32);
}

// The database the install step makes is bound to the key it writes beside it: another
// installation's key is refused even though nothing is sealed in the database yet.
TEST(Dbinit, TheNewDatabaseTakesOnlyTheKeyWrittenWithIt)
{
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    ASSERT_EQ(runDbinit(programFolder.path()), 0);
    const QDir folder(programFolder.path());
    const std::optional<InstallationKey> own =
        InstallationKey::open(folder.filePath(u"installation.key"_s));
    ASSERT_TRUE(own);

    Connection db;
    ConnectionParams params;
    params.database = folder.filePath(u"GDBDatabase/LEDGORA.FDB"_s);
    params.user = u"ledgora"_s;
    db.open(params);
    const QString keyFile = folder.filePath(u"installation.key"_s);
    const InstallationKey foreign = InstallationKey::generate();
    EXPECT_EQ(InstallationKeyCheck::verdict(db, foreign), InstallationKeyCheck::Verdict::Foreign);
    const std::optional<QString> refused = InstallationKeyCheck::refusal(db, foreign, keyFile);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->contains(u"nem ehhez az adatbázishoz tartozik"_s));
    // The foreign key left nothing behind: the database's own key still opens it.
    EXPECT_EQ(InstallationKeyCheck::refusal(db, *own, keyFile), std::nullopt);
    EXPECT_EQ(InstallationKeyCheck::verdict(db, foreign), InstallationKeyCheck::Verdict::Foreign);
}

TEST(Dbinit, KeepsAnExistingDatabaseAndConnectionFile)
{
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    const QDir folder(programFolder.path());
    ASSERT_TRUE(folder.mkpath(u"GDBDatabase"_s));
    const QByteArray database = "somebody's data";
    const QByteArray connection = "[Vendrix-Network]\r\nDatabase=server:ledgora\r\n";
    const QByteArray key(32, 'k');
    for (const auto &[name, bytes] :
         {std::pair{u"GDBDatabase/LEDGORA.FDB"_s, database},
          std::pair{u"Halvrid.ini"_s, connection}, std::pair{u"installation.key"_s, key}}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    ASSERT_EQ(runDbinit(programFolder.path()), 0);
    EXPECT_EQ(readFile(folder.filePath(u"GDBDatabase/LEDGORA.FDB"_s)), database);
    EXPECT_EQ(readFile(folder.filePath(u"Halvrid.ini"_s)), connection);
    EXPECT_EQ(readFile(folder.filePath(u"installation.key"_s)), key);
}

// A workstation folder: its connection file names the server, and its key comes from there. The
// install step makes nothing in it, whatever the form of the server's name.
TEST(Dbinit, LeavesAWorkstationFolderWhoseConnectionFileNamesAServerAlone)
{
    for (const QString &database :
         {u"192.168.1.10:ledgora"_s, u"szerver/3050:/srv/ledgora/LEDGORA.FDB"_s}) {
        SCOPED_TRACE(database.toStdString());
        QTemporaryDir programFolder;
        ASSERT_TRUE(programFolder.isValid());
        const QDir folder(programFolder.path());
        ConnectionFile::write(folder.path(), database, u"ledgora"_s, u"titok"_s);
        const QByteArray connection = readFile(folder.filePath(u"Halvrid.ini"_s));

        ASSERT_EQ(runDbinit(programFolder.path()), 0);

        EXPECT_EQ(readFile(folder.filePath(u"Halvrid.ini"_s)), connection);
        EXPECT_FALSE(QFile::exists(folder.filePath(u"installation.key"_s)));
        EXPECT_FALSE(QFile::exists(folder.filePath(u"GDBDatabase"_s)));
    }
}

// A connection file the user cannot read (a copy left to root) may name a server: the install
// step makes no local database and no key beside it, and says which file it is and how to mend it.
TEST(Dbinit, MakesNothingBesideAConnectionFileItCannotRead)
{
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    const QDir folder(programFolder.path());
    ConnectionFile::write(folder.path(), u"192.168.1.10:ledgora"_s, u"ledgora"_s, u"titok"_s);
    const QString connectionFile = folder.filePath(u"Halvrid.ini"_s);
    ASSERT_TRUE(QFile::setPermissions(connectionFile, QFileDevice::Permissions()));
    if (QFile file(connectionFile); file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads every file (root)";

    QProcess process;
    process.start(QString::fromUtf8(DBINIT_PROGRAM), {programFolder.path()});
    ASSERT_TRUE(process.waitForFinished(120000));

    EXPECT_EQ(process.exitCode(), 1);
    const QString said = QString::fromUtf8(process.readAllStandardError());
    // In one language, the program's.
    EXPECT_TRUE(said.startsWith(u"Nem készül helyi adatbázis. A kapcsolati fájl (Halvrid.ini) "
                                "nem olvasható"_s))
        << said.toStdString();
    EXPECT_TRUE(said.contains(u"chmod 600"_s)) << said.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(u"GDBDatabase"_s)));
    EXPECT_FALSE(QFile::exists(folder.filePath(u"installation.key"_s)));
}

// A database folder the user may not write into is named as such, in one line.
TEST(Dbinit, NamesTheDatabaseFolderItCannotWriteInto)
{
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    const QDir folder(programFolder.path());
    ASSERT_TRUE(folder.mkdir(u"GDBDatabase"_s));
    const QString databaseFolder = folder.filePath(u"GDBDatabase"_s);
    ASSERT_TRUE(QFile::setPermissions(databaseFolder, QFileDevice::ReadOwner |
                                                          QFileDevice::ExeOwner));
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(databaseFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    });
    if (QFileInfo(databaseFolder).isWritable())
        GTEST_SKIP() << "this user writes into every folder (root)";

    QProcess process;
    process.start(QString::fromUtf8(DBINIT_PROGRAM), {programFolder.path()});
    ASSERT_TRUE(process.waitForFinished(120000));

    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
              u"Cannot create %1/LEDGORA.FDB: no permission to write into the folder %1\n"_s.arg(
                  databaseFolder));
    EXPECT_FALSE(QFile::exists(folder.filePath(u"installation.key"_s)));
}

TEST(ConnectionString, NamesAServerOnlyWithAHost)
{
    EXPECT_TRUE(ConnectionFile::namesServer(u"127.0.0.1:ledgora"_s));
    EXPECT_TRUE(ConnectionFile::namesServer(u"szerver/3050:ledgora"_s));
    EXPECT_FALSE(ConnectionFile::namesServer(u"/srv/ledgora/LEDGORA.FDB"_s));
    EXPECT_FALSE(ConnectionFile::namesServer(u"C:\\Ledgora\\LEDGORA.FDB"_s));
    EXPECT_FALSE(ConnectionFile::namesServer(u"GDBDatabase/LEDGORA.FDB"_s));
    EXPECT_FALSE(ConnectionFile::namesServer(QString()));
}

// The system's lock folder of the embedded engine may belong to the firebird user or to another
// desktop user. The engine of the install step keeps its locks beside the database instead, where
// every process opening that database finds them; a folder named by FIREBIRD_LOCK is kept.
TEST(Dbinit, TheEmbeddedEngineKeepsItsLocksBesideTheDatabase)
{
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    const QDir folder(programFolder.path());
    const QString beside = folder.filePath(u"GDBDatabase/firebird-lock"_s);
    ASSERT_EQ(runDbinit(programFolder.path()), 0);
    EXPECT_TRUE(QFile::exists(folder.filePath(u"GDBDatabase/LEDGORA.FDB"_s)));
    EXPECT_TRUE(QFile::exists(QDir(beside).filePath(u"fb_init"_s)));

    QTemporaryDir otherProgramFolder;
    ASSERT_TRUE(otherProgramFolder.isValid());
    const QString chosen = folder.filePath(u"chosen-lock"_s);
    ASSERT_EQ(runDbinit(otherProgramFolder.path(), chosen), 0);
    EXPECT_TRUE(QFile::exists(QDir(chosen).filePath(u"fb_init"_s)));
    EXPECT_FALSE(
        QFile::exists(QDir(otherProgramFolder.path()).filePath(u"GDBDatabase/firebird-lock"_s)));
}

// Options are not folders: asked for help it says how it is used, an unknown option is refused;
// neither makes anything in the folder it runs in.
TEST(Dbinit, AnswersHelpAndRefusesAnUnknownOptionWithoutMakingAFolder)
{
    struct Case
    {
        QStringList args;
        int exitCode;
        bool usageOnStdout;
        QString saidOnStderr;
    };
    const Case cases[] = {
        {{u"--help"_s}, 0, true, QString()},
        {{u"-h"_s}, 0, true, QString()},
        {{u"--force"_s}, 2, false, u"--force"_s},
        {{u"-x"_s}, 2, false, u"-x"_s},
        {{}, 2, false, u"Usage: ledgora-dbinit"_s},
        {{u"a"_s, u"b"_s}, 2, false, u"Usage: ledgora-dbinit"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        QTemporaryDir workingFolder;
        ASSERT_TRUE(workingFolder.isValid());
        QProcess process;
        process.setWorkingDirectory(workingFolder.path());
        process.start(QString::fromUtf8(DBINIT_PROGRAM), c.args);
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(out.startsWith(u"Usage: ledgora-dbinit <program-folder>"_s), c.usageOnStdout)
            << out.toStdString();
        if (!c.saidOnStderr.isEmpty()) {
            EXPECT_TRUE(err.contains(c.saidOnStderr)) << err.toStdString();
        }
        EXPECT_TRUE(QDir(workingFolder.path())
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                        .isEmpty());
    }
}
