/*
 * Tests DatabaseArchive against real databases: making an archive, pruning old ones, exporting,
 * and restoring from an archive or a plain database file. The fixture starts a data form on a test
 * database, points the archive path at a folder that does not exist yet and adds invoice 1001 as
 * the row an archive must hold. Several tests then add or delete rows after the archive is made,
 * so the invoice counts tell whether the live data or the archived data is in place. A second
 * fixture copies a database through a running Firebird server.
 */
#include "data/archive/databasearchive.h"

#include "foundation/db/databasebackup.h"
#include "foundation/formats/tbz2kta.h"
#include "foundation/settings/tconfig.h"
#include "tests/data/datamodule/datamoduletesting.h"
#include "tests/support/firebirdserver.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The permission bits of a file.
mode_t modeOf(const QString &file)
{
    struct stat status = {};
    EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
    // 07777 drops the file type bits that st_mode also carries; a plain file with mode 0600 gives
    // 0600, not 0100600.
    return status.st_mode & 07777;
}

class DatabaseArchiveTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before its results are used.
        if (HasFatalFailure())
            return;
        m_language.setItems({u"ExportErrorMessage=Hiba a mentés közben!"_s,
                             u"DriveUnavailableError=A meghajtó nem elérhető!"_s,
                             u"DatabaseExportCaption=Adatbázis mentése"_s,
                             u"RestoreDatabaseCaption=Adatbázis visszaállítása"_s});
        m_form = &startedDataForm();
        if (HasFatalFailure())
            return;
        m_archive = std::make_unique<DatabaseArchive>(*m_form, m_shell, m_dialogs, m_provider);
        config().SetArchivePath(archiveFolder());
        addInvoice(1001);
    }
    void TearDown() override
    {
        // The archive was built on the form and the fixture's shell and dialogs, so it goes before
        // the base class takes those down.
        m_archive.reset();
        DataModuleTest::TearDown();
    }

    TConfig &config() { return *m_shell.config(); }
    QString archiveFolder() const { return folder() + u"/archives/daily"_s; }
    TDataForm &form() { return *m_form; }
    DatabaseArchive &archive() { return *m_archive; }

    void addInvoice(int id, const QString &rogzdat = u"2024.01.31"_s)
    {
        form().DataBase.execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID, ROGZDAT) "
                                u"VALUES (?, 1, 1, ?)"_s,
                                {id, rogzdat});
    }
    int invoiceCount(Connection &connection)
    {
        return connection.scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt();
    }
    QStringList archives() const
    {
        // Names only, without the folder, in name order; the digits start with the year, so the
        // last is the newest.
        return QDir(archiveFolder()).entryList({u"DISAVE*.vrx"_s}, QDir::Files, QDir::Name);
    }
    // The database packed in an archive, unpacked into a folder of the test.
    QString unpackedDatabase(const QString &archiveFile)
    {
        const QString target = folder() + u"/unpacked"_s;
        QDir().mkpath(target);
        // EXPECT, not ASSERT: a fatal assertion needs a function that returns void. The target
        // folder is the same on each call.
        EXPECT_TRUE(TBz2Kta().Decompress(archiveFile, u"LEDGORA.FDB"_s, target, false));
        return target + u"/LEDGORA.FDB"_s;
    }
    QString makeArchive()
    {
        EXPECT_TRUE(archive().ArchiveDatabase(true));
        const QStringList made = archives();
        return made.isEmpty() ? QString() : QDir(archiveFolder()).filePath(made.last());
    }

private:
    TDataForm *m_form = nullptr;
    std::unique_ptr<DatabaseArchive> m_archive;
};

TEST_F(DatabaseArchiveTest, ArchiveHoldsTheDatabaseAndTheSettingsFile)
{
    writeProgramFile(u"Ledgora.ini"_s, u"[Program]\r\nLanguage=hu.lng\r\n"_s);
    // The folder is missing here, so the archive call has to create both levels of archives/daily.
    ASSERT_FALSE(QDir(archiveFolder()).exists());

    const QString made = makeArchive();
    ASSERT_EQ(archives().size(), 1);
    EXPECT_TRUE(
        QRegularExpression(u"^DISAVE\\d{14}\\.vrx$"_s).match(archives().first()).hasMatch());

    QString appId, version;
    ASSERT_TRUE(TBz2Kta().GetVersion(made, appId, version));
    EXPECT_EQ(appId, u"Vendrix_dbexport"_s);
    EXPECT_EQ(version, u"12.2.00"_s);
    EXPECT_EQ(TBz2Kta().GetFileList(made), (QStringList{u"LEDGORA.FDB"_s, u"Ledgora.ini"_s}));

    Connection copy;
    ConnectionParams params = form().DataBase.params();
    params.database = unpackedDatabase(made);
    copy.open(params);
    EXPECT_EQ(copy.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE ID=1001"_s).toInt(), 1);

    // The module is open again with its start-up datasets.
    EXPECT_TRUE(form().DataBase.isOpen());
    EXPECT_TRUE(form().CurrencyT.isActive());
}

// Another attachment keeps working while the archive is made; the archive holds what was
// committed and nothing of its open transaction.
TEST_F(DatabaseArchiveTest, ArchiveIsConsistentWhileOthersWork)
{
    std::unique_ptr<Connection> other = openSecondConnection();
    {
        // The insert stays uncommitted until the archive has been read back. Row 7777 must be
        // missing from the copy yet be in the live database once committed, which shows that the
        // second connection outlived the archiving.
        TransactionScope pending(*other);
        other->execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID) VALUES (7777, 1, 1)"_s);
        const QString made = makeArchive();

        Connection copy;
        ConnectionParams params = form().DataBase.params();
        params.database = unpackedDatabase(made);
        copy.open(params);
        EXPECT_EQ(copy.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE ID=1001"_s).toInt(), 1);
        EXPECT_EQ(copy.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE ID=7777"_s).toInt(), 0);
        pending.commit();
    }
    EXPECT_EQ(form().DataBase.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE ID=7777"_s).toInt(), 1);
}

TEST_F(DatabaseArchiveTest, ArchiveWithoutReopeningLeavesTheConnectionClosed)
{
    EXPECT_TRUE(archive().ArchiveDatabase(false));
    EXPECT_FALSE(form().DataBase.isOpen());
    EXPECT_EQ(archives().size(), 1);
}

TEST_F(DatabaseArchiveTest, UnreachableFolderIsReportedAndNothingIsPruned)
{
    // A plain file where a folder is needed makes the path impossible to create, whatever rights
    // the test runs with.
    writeProgramFile(u"blocker"_s, u"a file, not a folder"_s);
    config().SetArchivePath(folder() + u"/blocker/archives"_s);
    EXPECT_FALSE(archive().ArchiveDatabase(true));
    EXPECT_EQ(m_dialogs.texts().value(0),
              u"A meghajtó nem elérhető!\r"_s + folder() + u"/blocker/archives"_s);
    EXPECT_TRUE(form().DataBase.isOpen());
}

TEST_F(DatabaseArchiveTest, PruningDeletesOnlyTheOldestOwnArchives)
{
    QDir().mkpath(archiveFolder());
    const QStringList own = {u"DISAVE20200101120000.vrx"_s, u"DISAVE20210101120000.vrx"_s,
                             u"DISAVE20220101120000.vrx"_s, u"DISAVE20230101120000.vrx"_s,
                             u"DISAVE20990101120000.vrx"_s}; // a future date is never chosen
    // Each name misses the pattern in its own way: wrong prefix or ending, no digits, fourteen
    // zeros that form no date, or thirteen digits instead of fourteen.
    const QStringList foreign = {u"notes.txt"_s, u"DISAVE_copy.vrx"_s,
                                 u"DISAVE00000000000000.vrx"_s, u"DISAVE2019010112000.vrx"_s,
                                 u"LEDGORA.FDB"_s};
    // The files are empty and made at about the same moment, so only their names can tell which is
    // oldest.
    for (const QString &name : own + foreign) {
        QFile file(QDir(archiveFolder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Row
    {
        int keep;
        QStringList left;
    };
    // The rows run in order on one folder, each starting from what the last one left. Keeping 3 of
    // 5 removes 2020 and 2021, so the 2099 file counts among the three kept; keeping 0 then
    // removes 2022 and 2023.
    const Row rows[] = {
        {5, own},        // not more than kept: nothing goes
        {3, own.mid(2)}, // the two earliest go, whatever else lies there
        {0, own.mid(4)}, // the future one stays even so
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.keep);
        config().SetOldestSavedDatabaseCount(row.keep);
        EXPECT_TRUE(archive().DeleteOldestArchiveFile());
        QStringList left;
        for (const QString &name : own) {
            if (QFile::exists(QDir(archiveFolder()).filePath(name)))
                left.append(name);
        }
        EXPECT_EQ(left, row.left);
        for (const QString &name : foreign)
            EXPECT_TRUE(QFile::exists(QDir(archiveFolder()).filePath(name))) << name.toStdString();
    }
}

TEST_F(DatabaseArchiveTest, RestoreBringsTheArchivedDatabaseBack)
{
    const QString made = makeArchive();
    // One row is removed and one added after the archive, so the restore must both bring back 1001
    // and drop 1002.
    form().DataBase.execute(u"DELETE FROM SZLAKIF WHERE ID=1001"_s);
    addInvoice(1002);

    const RestoreResult result = archive().RestoreDatabaseFromArchive(made);
    ASSERT_TRUE(result.ok) << result.problem.toStdString();
    EXPECT_TRUE(form().DataBase.isOpen());
    EXPECT_TRUE(form().CurrencyT.isActive());
    EXPECT_EQ(form().DataBase.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE ID=1001"_s).toInt(), 1);
    EXPECT_EQ(form().DataBase.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE ID=1002"_s).toInt(), 0);
}

TEST_F(DatabaseArchiveTest, DamagedOrForeignArchivesAreRefused)
{
    const QString made = makeArchive();
    QFile original(made);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();

    // A packed file that is no database, in an archive that is otherwise right.
    const QString textFile = folder() + u"/LEDGORA.FDB"_s;
    {
        QFile fake(textFile);
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("not a database");
    }
    // Application id and version match a real archive, so only the content of the packed file can
    // give it away; the next archive differs in the application id.
    const QString notDatabase = folder() + u"/notdatabase.vrx"_s;
    TBz2Kta().Compress(u"Vendrix_dbexport"_s, u"12.2.00"_s, {textFile}, notDatabase);
    const QString foreign = folder() + u"/foreign.vrx"_s;
    TBz2Kta().Compress(u"Vendrix_update"_s, u"12.2.00"_s, {textFile}, foreign);

    auto written = [this](const QString &name, const QByteArray &content) {
        const QString path = folder() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    };
    QByteArray flipped = bytes;
    // Inverts every 97th byte from offset 200 up to the middle, leaving the start intact; a
    // 10,000-byte archive gets 50 changed bytes. One of 401 bytes or fewer would stay as it was.
    for (qsizetype at = 200; at < flipped.size() / 2; at += 97)
        flipped[at] = char(~flipped[at]);

    const QString cases[] = {
        written(u"truncated.vrx"_s, bytes.left(bytes.size() / 2)),
        written(u"flipped.vrx"_s, flipped),
        written(u"empty.vrx"_s, QByteArray()),
        notDatabase,
        foreign,
        folder() + u"/missing.vrx"_s,
    };
    // Added after the archive was made, so its presence after each refusal shows that the live
    // database was neither replaced nor left closed.
    addInvoice(1003); // only in the live database
    for (const QString &bad : cases) {
        SCOPED_TRACE(bad.toStdString());
        const RestoreResult result = archive().RestoreDatabaseFromArchive(bad);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.problem.isEmpty());
        EXPECT_EQ(form().DataBase.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE ID=1003"_s).toInt(),
                  1);
    }
}

// Archives, exported copies and the engine's copy hold the database and the settings file.
TEST_F(DatabaseArchiveTest, ArchivesAndCopiesAreOpenToTheirOwnerOnly)
{
    writeProgramFile(u"Ledgora.ini"_s, u"[Program]\r\nLanguage=hu.lng\r\n"_s);
    const QString made = makeArchive();
    const QString exported = folder() + u"/export.vrx"_s;
    {
        // The block ends before the export so that the file is closed; its read permission for
        // others must not carry over.
        QFile earlier(exported); // a file others could read, replaced by the export
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        ASSERT_TRUE(earlier.setPermissions(earlier.permissions() | QFileDevice::ReadOther));
    }
    ASSERT_EQ(archive().ExportDatabase(exported, m_provider, true), 0);
    const QString copy = folder() + u"/copy.fdb"_s;
    DatabaseBackup::copyConsistently(form().DataBase.params(), copy);

    for (const QString &file : {made, exported, copy}) {
        SCOPED_TRACE(file.toStdString());
        // Exactly owner read and write; with the common umask 022 a plainly created file would be
        // 0644 and fail here.
        EXPECT_EQ(modeOf(file), 0600u);
    }
    EXPECT_EQ(TBz2Kta().GetFileList(exported), (QStringList{u"LEDGORA.FDB"_s, u"Ledgora.ini"_s}));
}

// The restored file takes the live database's place with the live file's mode, whatever the
// archive's own mode.
TEST_F(DatabaseArchiveTest, RestoreKeepsTheModeOfTheLiveDatabase)
{
    const QString made = makeArchive();
    const QString live = form().DataBase.params().database;
    // 0640 differs from the 0600 of archives, so a mode taken over from the archive would show.
    ASSERT_EQ(::chmod(QFile::encodeName(live).constData(), 0640), 0);
    addInvoice(1002);

    const RestoreResult result = archive().RestoreDatabaseFromArchive(made);

    ASSERT_TRUE(result.ok) << result.problem.toStdString();
    EXPECT_EQ(modeOf(live), 0640u);
    // Row 1002 being gone proves that the data really was replaced, without which the mode check
    // would mean little.
    EXPECT_EQ(form().DataBase.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE ID=1002"_s).toInt(), 0);
    EXPECT_FALSE(QFile::exists(live + u".restore"_s));
}

TEST_F(DatabaseArchiveTest, PlainCopyRestoreNeedsADatabaseInTheArchiveFolder)
{
    // The archive folder does not exist yet at this point; the refusal must leave the connection
    // open.
    EXPECT_FALSE(archive().RestoreDatabase()); // no copy there
    EXPECT_TRUE(form().DataBase.isOpen());

    const QString made = makeArchive();
    // Puts an unpacked database next to the archive, since RestoreDatabase() takes the plain file
    // and no archive name.
    ASSERT_TRUE(TBz2Kta().Decompress(made, u"LEDGORA.FDB"_s, archiveFolder(), false));
    form().DataBase.execute(u"DELETE FROM SZLAKIF"_s);
    EXPECT_TRUE(archive().RestoreDatabase());
    EXPECT_EQ(form().DataBase.scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE ID=1001"_s).toInt(), 1);
    EXPECT_TRUE(form().FizmodT.isActive());
}

} // namespace

namespace {

class ServerBackupTest : public FirebirdServerTest
{
};

// A database on a server is read through the server, while a workstation works in it.
TEST_F(ServerBackupTest, CopyOfAServersDatabaseHoldsWhatWasCommitted)
{
    const ConnectionParams remote = server().createDatabase(u"SERVERDB.FDB"_s);
    Connection workstation;
    workstation.open(remote);
    workstation.execute(u"CREATE TABLE NOTES (ID INTEGER)"_s);
    workstation.execute(u"INSERT INTO NOTES (ID) VALUES (1)"_s);

    QTemporaryDir local;
    const QString copyFile = local.filePath(u"LEDGORA.FDB"_s);
    {
        // Row 2 is uncommitted while the copy is made and committed only afterwards, so the copy
        // may hold row 1 alone.
        TransactionScope pending(workstation);
        workstation.execute(u"INSERT INTO NOTES (ID) VALUES (2)"_s);
        DatabaseBackup::copyConsistently(remote, copyFile);
        pending.commit();
    }
    // Only the file path is set and none of the server's parameters carry over, so the copy has to
    // open on its own.
    ConnectionParams params;
    params.database = copyFile;
    ASSERT_TRUE(DatabaseBackup::opensAsDatabase(copyFile, params));
    Connection copy;
    copy.open(params);
    // LIST joins the ids with commas: a copy that caught the open transaction would give 1,2.
    EXPECT_EQ(copy.scalar(u"SELECT LIST(ID) FROM NOTES"_s).toString(), u"1"_s);

    ConnectionParams wrongPassword = remote;
    wrongPassword.password = u"wrong"_s;
    // A new file name, so the first copy cannot confuse the check below; a failed copy must leave
    // no file behind.
    EXPECT_ANY_THROW(DatabaseBackup::copyConsistently(wrongPassword, copyFile + u"2"_s));
    EXPECT_FALSE(QFile::exists(copyFile + u"2"_s));
}

} // namespace
