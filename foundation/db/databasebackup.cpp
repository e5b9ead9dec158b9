/*
 * Makes a copy of a database that may be in use by backing it up into a temporary folder and
 * restoring the backup as a new file, and tests whether a file can be opened as a database.
 * copyConsistently chooses the way the backup is read: gbak for a database on a server, the
 * service manager of this process's engine for a local one. The restore is local in both cases.
 * Local backup and restore differ only in the action they fill in; runLocalService attaches,
 * starts it and polls until it ends. Failures travel up as exceptions, and copyConsistently
 * removes the target on their way.
 */
#include "databasebackup.h"

#include "fbstatus_p.h"
#include "embeddedengine.h"
#include "foundation/db/dberror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <firebird/Interface.h>

#include <chrono>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;
using namespace Firebird;

namespace {

using FirebirdClient::FbStatus;

QString statusText(const IStatus *status)
{
    char buffer[1024];
    fb_get_master_interface()->getUtilInterface()->formatStatus(buffer, sizeof buffer,
                                                                const_cast<IStatus *>(status));
    return QString::fromUtf8(buffer);
}

// Disposes a parameter block builder however the build ends.
class Builder
{
public:
    // The builder starts empty (no initial bytes are given). It keeps a reference to the status,
    // so the status must be declared before it and outlive it.
    Builder(FbStatus &status, unsigned kind)
        : m_status(status)
        , m_builder(fb_get_master_interface()->getUtilInterface()->getXpbBuilder(&status, kind,
                                                                                 nullptr, 0))
    {}
    ~Builder() { m_builder->dispose(); }
    Builder(const Builder &) = delete;
    Builder &operator=(const Builder &) = delete;
    IXpbBuilder *operator->() { return m_builder; }
    unsigned length() { return m_builder->getBufferLength(&m_status); }
    const unsigned char *buffer() { return m_builder->getBuffer(&m_status); }

private:
    FbStatus &m_status;
    IXpbBuilder *m_builder;
};

// The answer to isc_info_svc_running: its item, a two-byte length and a little-endian number.
bool serviceRunning(const unsigned char *answer)
{
    // For an answer whose bytes after the item are 4, 0, 1, 0, 0, 0 the length is 4 and the value
    // 1, so the service still runs.
    const unsigned length = unsigned(answer[1]) | (unsigned(answer[2]) << 8);
    qint64 value = 0;
    // Eight bytes fill the 64-bit value; a longer answer is cut there, since a wider shift would
    // be undefined.
    for (unsigned i = 0; i < length && i < 8; ++i)
        value |= qint64(answer[3 + i]) << (8 * i);
    return value != 0;
}

// Runs one service action of this process's engine and waits until it has finished; the
// engine reports a failed action as an error of the query that waits for it.
void runLocalService(const ConnectionParams &credentials, const QString &database,
                     const std::function<void(FbStatus &, Builder &)> &fillAction)
{
    // Must come before the first call into the engine, which reads its lock folder only once, when
    // it loads.
    EmbeddedEngine::prepareFor(database);
    FbStatus status;
    // Stays null until the attach succeeds, which tells the handler below whether there is a
    // handle to release.
    IService *service = nullptr;
    try {
        Builder attach(status, IXpbBuilder::SPB_ATTACH);
        attach->insertString(&status, isc_spb_user_name, credentials.user.toUtf8().constData());
        attach->insertString(&status, isc_spb_password, credentials.password.toUtf8().constData());
        // The strings of these blocks are passed as UTF-8, and this tag tells the engine so;
        // without it, names outside ASCII could be misread.
        attach->insertTag(&status, isc_spb_utf8_filename);
        IProvider *provider = fb_get_master_interface()->getDispatcher();
        service = provider->attachServiceManager(&status, "service_mgr", attach.length(),
                                                 attach.buffer());
        provider->release();

        Builder action(status, IXpbBuilder::SPB_START);
        fillAction(status, action);
        // Starting returns while the action is still at work; its end and its errors show only in
        // the queries below.
        service->start(&status, action.length(), action.buffer());

        // Verbose output comes one line per query. An empty line comes when nothing is waiting to
        // be read: the action has ended only when the engine also says it no longer runs (a busy
        // machine can leave the output empty for a moment while the file is still being written).
        const unsigned char receive[] = {isc_info_svc_line};
        const unsigned char askRunning[] = {isc_info_svc_running};
        unsigned char result[4096];
        for (;;) {
            service->query(&status, 0, nullptr, sizeof receive, receive, sizeof result, result);
            if (result[0] != isc_info_svc_line)
                break;
            // The length is little-endian: bytes 44 and 1 mean 44 + 256 = 300 characters.
            const unsigned length = unsigned(result[1]) | (unsigned(result[2]) << 8);
            // The line's text is dropped, but it has to be fetched to get to the next one, so the
            // loop asks again without a pause.
            if (length > 0)
                continue;
            // This answer overwrites the line's answer in the same buffer, which is why the length
            // was taken out first.
            service->query(&status, 0, nullptr, sizeof askRunning, askRunning, sizeof result,
                           result);
            if (result[0] != isc_info_svc_running || !serviceRunning(result))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        service->detach(&status);
        // Detaching has given up the handle. Had it thrown, the pointer would still be set and the
        // handler would release it.
        service = nullptr;
    } catch (const FbException &e) {
        const QString message = statusText(e.getStatus());
        const intptr_t *errors = e.getStatus()->getErrors();
        // A status vector that opens with isc_arg_gds carries the engine's code in its second
        // element; with any other opening the code is reported as 0.
        const int gdsCode = errors[0] == isc_arg_gds ? int(errors[1]) : 0;
        if (service)
            service->release();
        throw DbError(gdsCode, 0, message);
    }
}

void localBackup(const ConnectionParams &source, const QString &backupFile)
{
    runLocalService(source, source.database, [&](FbStatus &status, Builder &action) {
        action->insertTag(&status, isc_action_svc_backup);
        action->insertString(&status, isc_spb_dbname, source.database.toUtf8().constData());
        action->insertString(&status, isc_spb_bkp_file, backupFile.toUtf8().constData());
        // Verbose output gives the waiting loop lines to read while the action works.
        action->insertTag(&status, isc_spb_verbose);
    });
}

void localRestore(const ConnectionParams &credentials, const QString &backupFile,
                  const QString &targetFile)
{
    // After a backup through a server, the target may be the first local database this process
    // names, so it is the target that is passed on to choose the lock folder.
    runLocalService(credentials, targetFile, [&](FbStatus &status, Builder &action) {
        action->insertTag(&status, isc_action_svc_restore);
        action->insertString(&status, isc_spb_bkp_file, backupFile.toUtf8().constData());
        action->insertString(&status, isc_spb_dbname, targetFile.toUtf8().constData());
        // With this option the restore makes a new database and fails if the file is already
        // there, so the caller has to clear the target first.
        action->insertInt(&status, isc_spb_options, isc_spb_res_create);
        action->insertTag(&status, isc_spb_verbose);
    });
}

// A server's database is read through the server by the backup program, which writes the
// backup on this side; the password goes to it in an owner-only file, never on its command line.
void remoteBackup(const ConnectionParams &source, const QString &backupFile,
                  const QString &workFolder)
{
    const QString gbak = QStandardPaths::findExecutable(u"gbak"_s);
    if (gbak.isEmpty())
        throw std::runtime_error("The backup program gbak is not installed.");
    const QString passwordFile = QDir(workFolder).filePath(u"password"_s);
    {
        // The inner scope closes the file, so the password is written out before gbak starts and
        // reads it.
        QFile file(passwordFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("The backup cannot be prepared.");
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(source.password.toUtf8());
    }
    QProcess process;
    // Error output is merged into the normal output, so readAll() below brings gbak's own
    // explanation into the exception.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The arguments go as a list without a shell, so blanks in a path or user name need no
    // quoting.
    process.start(gbak, {u"-b"_s, u"-user"_s, source.user, u"-fetch_password"_s, passwordFile,
                         source.database, backupFile});
    // No time limit, as a backup's duration grows with the database. The result is also false when
    // the program could not be started.
    const bool finished = process.waitForFinished(-1);
    // Removed before the outcome is examined, so that it goes after a failure as well.
    QFile::remove(passwordFile);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("The backup of " + source.database.toStdString() +
                                 " failed: " + process.readAll().toStdString());
}

} // namespace

namespace DatabaseBackup {

void copyConsistently(const ConnectionParams &source, const QString &targetFile)
{
    // The folder is deleted with this object, taking the backup file along on success and on
    // failure.
    QTemporaryDir work;
    if (!work.isValid())
        throw std::runtime_error("No temporary folder for the backup.");
    const QString backupFile = QDir(work.path()).filePath(u"ledgora.fbk"_s);
    // The restore refuses an existing file. An earlier file at the target is therefore gone even
    // when the backup then fails.
    QFile::remove(targetFile);
    try {
        if (EmbeddedEngine::isRemote(source.database))
            remoteBackup(source, backupFile, work.path());
        else
            localBackup(source, backupFile);
        // Only the user and password of the source are used here; the paths come from the other
        // two arguments.
        localRestore(source, backupFile, QFileInfo(targetFile).absoluteFilePath());
        // The copy goes into archives and temporary folders: its owner's only.
        if (!QFile::setPermissions(targetFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw std::runtime_error("The copy of the database cannot be made private.");
    } catch (...) {
        // Catches both DbError and std::runtime_error, drops a half-written copy and passes the
        // same exception on.
        QFile::remove(targetFile);
        throw;
    }
}

bool opensAsDatabase(const QString &file, const ConnectionParams &credentials)
{
    if (!QFileInfo(file).isFile())
        return false;
    // A copy, so the caller's parameters keep their own database name.
    ConnectionParams params = credentials;
    params.database = QFileInfo(file).absoluteFilePath();
    try {
        Connection probe;
        probe.open(params);
        // Reading a system table that every Firebird database has goes a step further than
        // attaching: a query must work too.
        probe.scalar(u"SELECT COUNT(*) FROM RDB$RELATIONS"_s);
        probe.close();
        return true;
    } catch (const DbError &) {
        // Any DbError counts as no, wrong credentials included; exceptions of other types reach
        // the caller.
        return false;
    }
}

} // namespace DatabaseBackup
