/*
 * Finds or makes a folder closed to group and others. ensure checks one path in order: existence,
 * kind and owner, then mode bits. forUser tries ensure on each candidate place and returns the
 * first that passes, falling back to a fresh temporary folder. Its error text is set only when
 * that last step fails too.
 */
#include "foundation/shared/privatefolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstdlib>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace PrivateFolder {

bool ensure(const QString &path, QString *error)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    {
    };
    // lstat describes a link itself, so a link to a folder fails the S_ISDIR test below.
    if (::lstat(native.constData(), &info) != 0) {
        // Another process of this user may make the folder between the look and the making: a
        // folder made meanwhile is checked like one that was there.
        if ((::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) ||
            ::lstat(native.constData(), &info) != 0) {
            if (error)
                *error = u"The folder %1 cannot be made."_s.arg(path);
            return false;
        }
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        if (error)
            *error = u"%1 is not a folder of this user."_s.arg(path);
        return false;
    }
    // Mode 0750 leaves 050 under the mask and is narrowed to 0700; 0700 leaves 0 and skips chmod.
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        if (error)
            *error = u"Others may enter the folder %1."_s.arg(path);
        return false;
    }
    return true;
}

std::optional<QString> forUser(const QString &name, QString *error)
{
    QStringList places;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        places.append(runtime);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty() && QDir::isAbsolutePath(cache) && QDir().mkpath(cache))
        places.append(cache);
    for (const QString &place : std::as_const(places)) {
        const QString folder = QDir(place).filePath(name);
        // No error is passed on: a refused place just leads to the next.
        if (ensure(folder))
            return folder;
    }
    // mkdtemp makes the folder owner-only under a name nobody could have chosen before.
    QByteArray pattern = QFile::encodeName(QDir(QDir::tempPath()).filePath(name + u"-XXXXXX"_s));
    if (!::mkdtemp(pattern.data())) {
        if (error)
            *error = u"No private folder for %1 can be made in %2."_s.arg(name, QDir::tempPath());
        return std::nullopt;
    }
    // mkdtemp replaced the X's in this buffer, so it now holds the real path.
    return QFile::decodeName(pattern);
}

} // namespace PrivateFolder
