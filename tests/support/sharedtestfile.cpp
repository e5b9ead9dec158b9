/*
 * Finds a per-user folder for files that several test programs share, and builds each such file
 * there once. A caller first gets the folder, then passes a path inside it together with a
 * function that produces the content. Programs coordinate only through the file system: a lock
 * file beside the target, a temporary name and a final rename. A refused cache folder costs only
 * the sharing, while other failures end in std::runtime_error.
 */
#include "sharedtestfile.h"

#include "foundation/shared/privatefolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// lstat does not follow links, so a symbolic link to a regular file yields false, as does a path
// that does not exist.
bool isPlainFile(const QString &path)
{
    struct stat found = {};
    return ::lstat(QFile::encodeName(path).constData(), &found) == 0 && S_ISREG(found.st_mode);
}

} // namespace

QString sharedTestFolderBelow(const QString &base, const QString &name, const QString &topName)
{
    const QString top = QDir(base).filePath(topName);
    const QString folder = QDir(top).filePath(name);
    QString error;
    if (PrivateFolder::ensure(top, &error) && PrivateFolder::ensure(folder, &error))
        return folder;
    // Taken (a link, another user's folder): never used, nor anything in it read or dropped.
    qWarning("The test cache folder is refused (%s): this run keeps its files apart.",
             qPrintable(error));
    // Static, so all refused folders of this process land in one temporary folder, which
    // QTemporaryDir removes at exit.
    static const QTemporaryDir ofThisRun(QDir::temp().filePath(u"ledgora-tests-XXXXXX"_s));
    const QString own = QDir(ofThisRun.path()).filePath(name);
    if (!ofThisRun.isValid() || !PrivateFolder::ensure(own, &error))
        throw std::runtime_error("No folder for the test cache: " + error.toStdString());
    return own;
}

QString sharedTestFolder(const QString &name, SharedTestFolderLife life)
{
    if (life == SharedTestFolderLife::Run)
        return sharedTestFolderBelow(QDir::tempPath(), name,
                                     u"ledgora-tests-%1"_s.arg(::getuid()));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return sharedTestFolderBelow(
        !cache.isEmpty() && QDir::isAbsolutePath(cache) && QDir().mkpath(cache) ? cache
                                                                                : QDir::tempPath(),
        name);
}

void makeSharedTestFile(const QString &path, const std::function<void(const QString &)> &make,
                        const QStringList &companionSuffixes)
{
    const QFileInfo target(path);
    const auto found = [&] {
        // A dangling link counts as found: exists() follows it and says no, but isSymLink() says
        // yes, and the plain-file test below then throws.
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            return false;
        if (!isPlainFile(path))
            throw std::runtime_error("The shared test file is not a plain file: " +
                                     path.toStdString());
        return true;
    };
    if (found())
        return;
    QLockFile lock(path + u".lock"_s);
    // Zero switches off the age limit, so a make that takes long does not have its lock taken over
    // as stale.
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw std::runtime_error("The shared test file is locked: " + path.toStdString());
    // Another program may have finished the file while this one waited for the lock.
    if (found())
        return;
    // For a target x.fdb with the companion ".key", files ending in .fdb, .fdb.tmp, .key and
    // .key.tmp are candidates for removal.
    QStringList suffixes{u'.' + target.suffix()};
    suffixes += companionSuffixes;
    const QDateTime before = QDateTime::currentDateTime().addDays(-3);
    const QDir folder(target.path());
    for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString file = folder.filePath(entry);
        const bool ours = std::any_of(suffixes.cbegin(), suffixes.cend(), [&](const QString &s) {
            return entry.endsWith(s) || entry.endsWith(s + u".tmp"_s);
        });
        if (ours && isPlainFile(file) && QFileInfo(file).lastModified() < before)
            QFile::remove(file);
    }
    const QString making = path + u".tmp"_s;
    QFile::remove(making);
    make(making);
    // QFile::rename does not replace an existing target, so a file that turned up meanwhile ends
    // in the exception.
    if (!QFile::rename(making, path))
        throw std::runtime_error("The shared test file could not be kept: " + path.toStdString());
}
