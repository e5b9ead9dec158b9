/*
 * Writes the live database to dated, compressed archives, removes the oldest beyond a set number,
 * and puts a database back from a plain copy or from an archive. An export takes a consistent copy
 * into a temporary folder and compresses it from there; a restore first proves that the file opens
 * as a database, then swaps it in for the live one. These operations share the data form's
 * connection, which has to be closed while the file is copied or replaced. Restores open it again
 * and then refresh the datasets, whether or not the replacement worked.
 */
#include "databasearchive.h"

#include "foundation/db/databasebackup.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/dberror.h"
#include "foundation/db/indexstatistics.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/formats/tbz2kta.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/datetimevalue.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/text/filehelpers.h"
#include "foundation/translation/tkorvprovider.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcArchive, "ledgora.archive", QtInfoMsg)

using namespace Qt::StringLiterals;

namespace {

// Export writes this id into the archive and restore accepts no other, so changing it would shut
// out the archives already made.
const QString ExportAppId = u"Vendrix_dbexport"_s;
const QString ExportVersion = u"12.2.00"_s;
// The same name serves as the entry in the archive, the plain copy in the archive folder and the
// default live file. Export and restore must agree on it.
const QString DatabaseFileName = u"LEDGORA.FDB"_s;
const QString SettingsFileName = u"Ledgora.ini"_s;

// A temporary folder of the archive class, removed whatever happens.
class TempFolder
{
public:
    TempFolder() { m_path = m_kta.CreateTmpDirs(); }
    ~TempFolder() { m_kta.FreeTmpDirs(m_path); }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    QString file(const QString &name) const { return QDir(m_path).filePath(name); }
    // CreateTmpDirs may have given no folder, so this has to be asked before files are put there.
    bool isValid() const { return !m_path.isEmpty() && QFileInfo(m_path).isDir(); }

private:
    TBz2Kta m_kta;
    QString m_path;
};

bool isLocalFile(const QString &database)
{
    // A colon after a longer name marks a server, as in "server:/data/x.fdb", where it stands at
    // 6. No colon (-1) or a drive letter (1) means a local file, and so does a leading slash,
    // whatever follows.
    const qsizetype colon = database.indexOf(u':');
    return colon <= 1 || database.startsWith(u'/');
}

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The permission bits of a file, none when it cannot be read.
std::optional<mode_t> existingMode(const QString &file)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(file).constData(), &status) != 0)
        return std::nullopt;
    // The mask drops the file type and keeps the permission bits, including set-user, set-group
    // and sticky.
    return status.st_mode & 07777;
}

// Copies source into the new file target with the mode given and has it on the disk before
// it returns true.
bool copyDurably(const QString &source, const QString &target, mode_t mode)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // O_EXCL makes the open fail if the target exists, so a caller has to remove a leftover first.
    const int out = ::open(QFile::encodeName(target).constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (out < 0)
        return false;
    // The process's umask may have taken bits off the mode asked for.
    bool written = ::fchmod(out, mode) == 0;
    QByteArray piece(1 << 20, Qt::Uninitialized);
    while (written) {
        // A result of 0 is the end of the file and leaves the copy good; a negative one is a read
        // error and fails it.
        const qint64 got = in.read(piece.data(), piece.size());
        if (got <= 0) {
            written = got == 0;
            break;
        }
        // A write may take fewer bytes than offered, so the rest is offered again from done on. An
        // interrupted call is repeated, and a write of 0 bytes counts as a failure, which keeps
        // the loop from running forever.
        for (qint64 done = 0; written && done < got;) {
            const ssize_t count = ::write(out, piece.constData() + done, size_t(got - done));
            if (count < 0 && errno == EINTR)
                continue;
            written = count > 0;
            done += count;
        }
    }
    written = written && ::fsync(out) == 0;
    // close stands first in the expression, so the descriptor is released even after a failed
    // write, and an error that close itself reports also fails the copy.
    return ::close(out) == 0 && written;
}

// Makes a rename in the folder of file lasting; a folder that cannot be synced is left as is.
void syncFolderOf(const QString &file)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

// The archive files this program writes: the prefix, fourteen digits that name a date, ".vrx".
bool isOwnArchive(const QString &fileName)
{
    // Pruning deletes what passes this test, so both parts matter: the pattern rejects names such
    // as "DISAVE2024.vrx", and the date check rejects fourteen digits that are no date.
    static const QRegularExpression name(u"^DISAVE[0-9]{14}\\.vrx$"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    return name.match(fileName).hasMatch() &&
           GetDateFromArchiveFilename(DatabaseArchive::archivePrefix(), fileName) != 0;
}

} // namespace

DatabaseArchive::DatabaseArchive(TDataForm &dataForm, ShellServices &shell, DialogService &dialogs,
                                 TKorvProvider &provider)
    : m_data(dataForm)
    , m_shell(shell)
    , m_dialogs(dialogs)
    , m_provider(provider)
{}

QString DatabaseArchive::archivePrefix()
{
    return u"DISAVE"_s;
}

QString DatabaseArchive::text(const QString &key) const
{
    return m_provider.GetValue(key);
}

// Empty when there are no settings or no folder is set; archiving, pruning and restoring then
// leave the disk alone.
QString DatabaseArchive::archiveFolder() const
{
    const TConfig *config = m_shell.config();
    return config ? config->GetArchivePath().trimmed() : QString();
}

// Empty when the database lies on a server, which the restores take as a refusal. Without a
// database name in the connection, the default file in the database folder is meant.
QString DatabaseArchive::liveDatabaseFile() const
{
    const QString database = m_data.DataBase.params().database;
    if (!database.isEmpty())
        return isLocalFile(database) ? database : QString();
    return QDir(m_data.GetDatabaseDir(false)).filePath(DatabaseFileName);
}

void DatabaseArchive::closeDatabase()
{
    m_data.CloseTables();
    m_data.DataBase.close();
}

void DatabaseArchive::openDatabase()
{
    // The connection's own parameters are used again, so a reopening reaches the same database. A
    // connection that is already open is kept and only the tables are opened.
    if (!m_data.DataBase.isOpen())
        m_data.DataBase.open(m_data.DataBase.params());
    m_data.OpenTables();
}

// Returns 0 when the archive is written, 1 when the export failed and 2 when the name is empty or
// its folder does not exist. In the last case it returns before the database is closed, and
// OpenDatabase has no effect.
int DatabaseArchive::ExportDatabase(const QString &FileName, TKorvProvider &Provider,
                                    bool OpenDatabase)
{
    const QFileInfo target(FileName);
    if (FileName.isEmpty() || !target.absoluteDir().exists())
        return 2;
    StaticProgressScope progress(m_dialogs, Provider.GetValue(u"DatabaseExportCaption"_s) + u"..."_s);
    const ConnectionParams source = m_data.DataBase.params();
    int answer = 0;
    try {
        closeDatabase();
        // Lives inside the try block, so the temporary copies are gone before the database is
        // opened again, after a failure as well.
        TempFolder work;
        if (!work.isValid())
            throw std::runtime_error("No temporary folder for the export.");
        const QString database = work.file(DatabaseFileName);
        DatabaseBackup::copyConsistently(source, database);
        QStringList files{database};
        const QString settings = QDir(m_shell.appDir()).filePath(SettingsFileName);
        // The settings file is optional: without it the archive holds the database alone, but one
        // that exists and cannot be copied fails the export.
        if (QFileInfo(settings).isFile()) {
            if (!QFile::copy(settings, work.file(SettingsFileName)) ||
                !QFile::setPermissions(work.file(SettingsFileName), OwnerOnly))
                throw std::runtime_error("The settings file cannot be copied.");
            files.append(work.file(SettingsFileName));
        }
        TBz2Kta().Compress(ExportAppId, ExportVersion, files, target.absoluteFilePath());
    } catch (const std::exception &e) {
        m_shell.logSystemEvent(1,
                               u"Database export to "_s + FileName + u" failed: "_s +
                                   QString::fromLocal8Bit(e.what()),
                               u"Ledgora"_s);
        answer = 1;
    }
    if (OpenDatabase)
        openDatabase();
    return answer;
}

bool DatabaseArchive::ArchiveDatabase(bool OpenDatabaseAfterArchive)
{
    // The settings are read while the database is still open.
    const QString folder = archiveFolder();
    const int keep = archivesKept();
    // Stays 2 if no folder is set or it cannot be created, which leads to the message about the
    // unavailable drive.
    int answer = 2;
    try {
        closeDatabase();
        // Without an archive folder set, nothing may be written to (or pruned in) the
        // program's working folder.
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            const QString name = QDir(folder).filePath(GetArchiveFilenameFromDate(
                archivePrefix(), DateTimeValue::fromDateTime(QDateTime::currentDateTime())));
            answer = ExportDatabase(name, m_provider, OpenDatabaseAfterArchive);
        }
    } catch (const std::exception &e) {
        m_shell.logSystemEvent(
            1, u"Archiving the database failed: "_s + QString::fromLocal8Bit(e.what()),
            u"Ledgora"_s);
        answer = 1;
    }
    // Old archives are pruned only after a new one was written, so a failed run does not cost an
    // earlier archive.
    if (answer == 1)
        m_dialogs.Information(text(u"ExportErrorMessage"_s), false, itError);
    else if (answer == 2)
        m_dialogs.Information(text(u"DriveUnavailableError"_s) + u'\r' + folder, false, itError);
    else
        prune(folder, keep);
    // The export opens the database itself except when it returns early or was not reached. The
    // check covers those cases without opening it twice.
    if (OpenDatabaseAfterArchive && !m_data.DataBase.isOpen())
        openDatabase();
    return answer == 0;
}

int DatabaseArchive::archivesKept() const
{
    const TConfig *config = m_shell.config();
    return config ? config->GetOldestSavedDatabaseCount() : 10;
}

// Despite the name, it removes as many archives as exceed the limit. The answer is true whether or
// not there was anything to delete.
bool DatabaseArchive::DeleteOldestArchiveFile()
{
    prune(archiveFolder(), archivesKept());
    return true;
}

void DatabaseArchive::prune(const QString &folder, int keep)
{
    if (folder.isEmpty())
        return;
    auto archives = [&folder] {
        QStringList own;
        for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::NoSort)) {
            if (isOwnArchive(name))
                own.append(name);
        }
        return own;
    };
    // With 12 archives and 10 to keep, two rounds follow; with 10 or fewer the number is zero or
    // negative and nothing is deleted. Files that are not archives of this program do not count.
    const int surplus = int(archives().size()) - keep;
    for (int round = 0; round < surplus; ++round) {
        const TDateTime now = DateTimeValue::fromDateTime(QDateTime::currentDateTime());
        QString oldest;
        // Starting from the present means that an archive dated in the future is never chosen as
        // the oldest.
        TDateTime oldestDate = now;
        for (const QString &name : archives()) {
            const TDateTime date = GetDateFromArchiveFilename(archivePrefix(), name);
            if (date < oldestDate) {
                oldestDate = date;
                oldest = name;
            }
        }
        if (oldest.isEmpty())
            break;
        const QString path = QDir(folder).filePath(oldest);
        if (QFileInfo::exists(path))
            QFile::remove(path); // one that cannot be deleted stays
    }
}

// The connection must be closed before this is called, since the file is replaced beneath it.
// False means that the live file was not replaced.
bool DatabaseArchive::replaceLiveDatabase(const QString &source)
{
    const QString live = liveDatabaseFile();
    if (live.isEmpty())
        return false;
    // The new file is made beside the live one and renamed over it, so that a failure part way
    // leaves the live database as it was. It keeps the live file's mode (owner-only when there
    // is none), and it is on the disk before it takes the live file's name.
    const QString incoming = live + u".restore"_s;
    // A leftover from an interrupted restore would make copyDurably fail, as it only creates new
    // files.
    QFile::remove(incoming);
    if (!copyDurably(source, incoming, existingMode(live).value_or(S_IRUSR | S_IWUSR))) {
        QFile::remove(incoming);
        return false;
    }
    std::error_code error;
    // Both names are in one folder and so on one file system, where the rename swaps the file in
    // one step. This overload reports failure through error instead of throwing, so the new file
    // can be removed.
    std::filesystem::rename(QFile::encodeName(incoming).toStdString(),
                            QFile::encodeName(live).toStdString(), error);
    if (error) {
        QFile::remove(incoming);
        return false;
    }
    syncFolderOf(live);
    return true;
}

void DatabaseArchive::recomputeStatistics()
{
    // The restored database is in place whatever this does; stale statistics only cost speed.
    try {
        RecomputeIndexStatistics(m_data.DataBase);
    } catch (const std::exception &e) {
        qCWarning(lcArchive) << "Index statistics not recomputed after the restore:" << e.what();
    }
}

// Closing the connection closes the tables even if the restore then fails, so both restores call
// this in either case, once the database is open again.
void DatabaseArchive::refreshAll()
{
    m_data.RefreshAllDataset(&m_data);
    for (DataModuleComponents *module : std::as_const(m_others))
        m_data.RefreshAllDataset(module);
}

// Takes the plain database file from the archive folder, not one of the dated archives.
bool DatabaseArchive::RestoreDatabase()
{
    bool copied = false;
    {
        StaticProgressScope progress(m_dialogs, text(u"RestoreDatabaseCaption"_s) + u"..."_s);
        const QString folder = archiveFolder();
        const QString copy = folder.isEmpty() ? QString() : QDir(folder).filePath(DatabaseFileName);
        closeDatabase();
        // The order matters: the copy has to open with the live connection's parameters before it
        // may replace the live file.
        copied = !copy.isEmpty() &&
                 DatabaseBackup::opensAsDatabase(copy, m_data.DataBase.params()) &&
                 replaceLiveDatabase(copy);
        openDatabase();
        if (copied)
            recomputeStatistics();
    }
    refreshAll();
    return copied;
}

// The checks and the unpacking run while the live database is still open. A wrong, damaged or
// empty archive is thus refused without disturbing the connection, and the reason is returned in
// problem.
RestoreResult DatabaseArchive::RestoreDatabaseFromArchive(const QString &ArchiveFileName)
{
    RestoreResult result;
    TBz2Kta kta;
    QString appId, version;
    if (!kta.GetVersion(ArchiveFileName, appId, version) || appId != ExportAppId) {
        result.problem = ArchiveFileName + u" is not a database archive or is damaged."_s;
        return result;
    }
    if (!kta.CheckFileExists(ArchiveFileName, {DatabaseFileName})) {
        result.problem = ArchiveFileName + u" holds no database."_s;
        return result;
    }
    if (liveDatabaseFile().isEmpty()) {
        result.problem = u"The database lies on a server; restore it there."_s;
        return result;
    }
    TempFolder work;
    const QString database = work.file(DatabaseFileName);
    // The folder is checked first, so nothing is unpacked to an empty path. Only the database
    // entry is taken out; settings held in the archive are not put back.
    if (!work.isValid() ||
        !kta.Decompress(ArchiveFileName, DatabaseFileName, work.file({}), false) ||
        !DatabaseBackup::opensAsDatabase(database, m_data.DataBase.params())) {
        result.problem = u"The database in "_s + ArchiveFileName + u" is damaged."_s;
        return result;
    }
    {
        StaticProgressScope progress(m_dialogs, text(u"RestoreDatabaseCaption"_s) + u"..."_s);
        closeDatabase();
        result.ok = replaceLiveDatabase(database);
        if (!result.ok)
            result.problem = u"The live database cannot be replaced."_s;
        // Opened again whether or not the replacement worked; after a failure this is the old
        // database.
        openDatabase();
        if (result.ok)
            recomputeStatistics();
    }
    refreshAll();
    return result;
}
