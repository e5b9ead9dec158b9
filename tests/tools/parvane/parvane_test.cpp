#include "tests/support/schemadatabase.h"
#include "tools/parvane/parvaneupgrade.h"

#include "data/connection/connectionfile.h"
#include "data/users/users.h"
#include "foundation/formats/tbz2kta.h"
#include "foundation/formats/tkorvtar.h"
#include "foundation/settings/tsetup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A program folder with the database, its connection file, a copy of the upgrade program, an
// old file of the program and a stand-in main program that notes how it was started.
class ParvaneTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        ConnectionFile::write(folder(), databasePath(),
                              QString::fromUtf16(ConnectionFile::DatabaseUser), QString());
        ASSERT_TRUE(QFile::copy(QStringLiteral(PARVANE_PROGRAM), path(u"parvane"_s)));
        QFile(path(u"parvane"_s)).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        write(u"Help/readme.txt"_s, "old");
        write(u"ledgora"_s, "#!/bin/sh\necho \"$0 $*\" > \"$(dirname \"$0\")/started.txt\"\n");
        QFile(path(u"ledgora"_s))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        db().execute(u"INSERT INTO USERLIST (ID, USERNAME, USERPASSWORD, SUPERVISOR, ACCESS) "
                     "VALUES (7, 'clerk', ?, 0, ?)"_s,
                     {GetMD5HashString(u"pw"_s), QString(64, u'1')});
    }

    QString path(const QString &relative) const { return QDir(folder()).filePath(relative); }
    void write(const QString &relative, const QByteArray &content)
    {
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

    // The package "upgrade.ktf" with a new readme and a new file in a new folder.
    QString package()
    {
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
        TBz2Kta().Compress(u"Vendrix_upgrade"_s, u"12.3.00"_s,
                           {source + u"/Help/readme.txt"_s, source + u"/Fonts/new.txt"_s}, source,
                           packageFile);
        QDir(source).removeRecursively();
        return packageFile;
    }

    void announce(const QString &digest) { TSetup(db()).SetUpgradePackageDigest(digest); }
    bool upgradeFlag() { return TSetup(db()).GetUpgradeInProgress(); }

    struct Run
    {
        int exitCode = -1;
        QString errors;
    };
    // The upgrade program as its own process, the name and password on its standard input.
    Run runParvane(const QString &name, const QString &password)
    {
        db().close();
        QProcess process;
        process.setProgram(path(u"parvane"_s));
        process.setArguments({u"--console"_s, u"--restart"_s});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        process.setProcessEnvironment(environment);
        process.start();
        process.write((name + u'\n' + password + u'\n').toUtf8());
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(60000));
        db().open(params());
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }
    QString startedLine()
    {
        // The main program is started detached: give it a moment to write its note.
        for (int i = 0; i < 100 && !QFile::exists(path(u"started.txt"_s)); ++i)
            QThread::msleep(50);
        return QString::fromUtf8(read(u"started.txt"_s)).trimmed();
    }
};

} // namespace

TEST_F(ParvaneTest, TheSupervisorUpgradesTheFolderAndTheProgramRestartsByItsFullPath)
{
    const QString packageFile = package();
    announce(ParvaneUpgrade::sha256Of(packageFile));

    const Run run = runParvane(u"admin"_s, u"admin"_s);

    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(read(u"Help/readme.txt"_s), "new");
    EXPECT_EQ(read(u"Fonts/new.txt"_s), "font");
    EXPECT_FALSE(QFile::exists(packageFile));
    EXPECT_FALSE(upgradeFlag());
    EXPECT_EQ(startedLine(), path(u"ledgora"_s) + u" -adminmode"_s);
    // Nothing of the unpacking is left beside the program's files.
    EXPECT_TRUE(QDir(folder()).entryList({u".upgrade-*"_s}, QDir::Dirs | QDir::Hidden).isEmpty());
}

TEST_F(ParvaneTest, RefusedRunsLeaveTheFolderAsItWas)
{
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
         [this](const QString &p) { announce(ParvaneUpgrade::sha256Of(p)); },
         "rendszergazda"},
        {"a wrong password", u"admin"_s, u"nimda"_s,
         [this](const QString &p) { announce(ParvaneUpgrade::sha256Of(p)); },
         "Hibás jelszó"},
        {"another package than the announced one", u"admin"_s, u"admin"_s,
         [this](const QString &) { announce(QString(64, u'0')); }, "digest"},
        {"no digest announced", u"admin"_s, u"admin"_s, [](const QString &) {},
         "digest"},
        {"a download cut short", u"admin"_s, u"admin"_s,
         [this](const QString &p) {
             announce(ParvaneUpgrade::sha256Of(p));
             QFile file(p);
             file.resize(file.size() / 2);
         },
         "digest"},
        {"a logged-in user", u"admin"_s, u"admin"_s,
         [this](const QString &p) {
             announce(ParvaneUpgrade::sha256Of(p));
             db().execute(u"UPDATE USERLIST SET LOGINTO='KASSZA1' WHERE ID=7"_s);
         },
         "clerk (KASSZA1)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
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
        tar.AddBuffer(packed.constData(), packed.size(), "_Help\\readme.txt.bz2");
        tar.AddBuffer(packed.constData(), packed.size(), "_..\\..\\outside.txt.bz2");
        tar.CloseTarFile();
    }
    announce(ParvaneUpgrade::sha256Of(packageFile));

    const Run run = runParvane(u"admin"_s, u"admin"_s);

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(read(u"Help/readme.txt"_s), "old");
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(u"../outside.txt"_s)));
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(u"../../outside.txt"_s)));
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

    QDir(path(u"Fonts/new.txt"_s)).removeRecursively();
    ASSERT_TRUE(QFile::exists(packageFile));
    const Run again = runParvane(u"admin"_s, u"admin"_s);
    ASSERT_EQ(again.exitCode, 0) << again.errors.toStdString();
    EXPECT_EQ(read(u"Fonts/new.txt"_s), "font");
    EXPECT_FALSE(upgradeFlag());
}
