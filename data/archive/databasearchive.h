#pragma once

#include <QList>
#include <QString>

class DataModuleComponents;
class DialogService;
class ShellServices;
class TDataForm;
class TKorvProvider;

// What came of restoring a database from an archive; problem says why it was refused.
struct RestoreResult
{
    bool ok = false;
    QString problem;
};

// The dated backup archives of the database: "DISAVE<yyyyMMddhhnnss>.vrx" files in the archive
// folder (setting ArchivePath), each holding the database and the settings file, pruned to the
// configured number; and the copy-back the database import uses when it fails.
//
// The database in an archive is an engine backup restored into a new file, not a copy of the
// live file, so that an archive taken while other workstations (or other attachments of this
// program) work is consistent. Only this program's own archive files are ever counted or deleted.
// Archives and exported copies, and the temporary folders and files on the way, are open to
// their owner only: they hold the database and the settings file.
class DatabaseArchive
{
public:
    DatabaseArchive(TDataForm &dataForm, ShellServices &shell, DialogService &dialogs,
                    TKorvProvider &provider);

    // The other data modules whose datasets a restore reloads (import and stock modules).
    void setOtherDataModules(const QList<DataModuleComponents *> &modules) { m_others = modules; }

    // Packs the database and "Ledgora.ini" of the program folder into FileName (application id
    // "Vendrix_dbexport", version "12.2.00"). 0 done, 1 error, 2 the target folder does not exist.
    // The connection is closed while it runs and reopened with the start-up datasets when
    // OpenDatabase is set.
    int ExportDatabase(const QString &FileName, TKorvProvider &Provider, bool OpenDatabase);

    // Makes one archive in the archive folder (created when missing) and prunes the folder; true
    // when the archive was made. With OpenDatabaseAfterArchive false the connection stays closed.
    bool ArchiveDatabase(bool OpenDatabaseAfterArchive);
    // Deletes the archives with the earliest name dates until OldestSavedDatabaseCount remain.
    // Files that are not archives of this program are neither counted nor touched.
    bool DeleteOldestArchiveFile();
    // Puts the plain database copy "LEDGORA.FDB" of the archive folder in place of the live
    // database and reopens; false when there is none or it is no database (the live one stays).
    bool RestoreDatabase();
    // Puts the database of an archive made by ExportDatabase in place of the live one and
    // reopens. A damaged or foreign archive is refused and the live database stays untouched.
    RestoreResult RestoreDatabaseFromArchive(const QString &ArchiveFileName);

    static QString archivePrefix();

private:
    QString archiveFolder() const;
    int archivesKept() const;
    void prune(const QString &folder, int keep);
    QString liveDatabaseFile() const;
    void closeDatabase();
    void openDatabase();
    bool replaceLiveDatabase(const QString &source);
    void refreshAll();
    void recomputeStatistics();
    QString text(const QString &key) const;

    TDataForm &m_data;
    ShellServices &m_shell;
    DialogService &m_dialogs;
    TKorvProvider &m_provider;
    QList<DataModuleComponents *> m_others;
};
