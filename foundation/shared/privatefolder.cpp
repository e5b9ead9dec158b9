#include "foundation/shared/privatefolder.h"

#include <QDir>
#include <QFile>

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
    if ((info.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        if (error)
            *error = u"Others may enter the folder %1."_s.arg(path);
        return false;
    }
    return true;
}

std::optional<QString> inTemporaryFolder(const QString &prefix, QString *error)
{
    const QString folder = QDir(QDir::tempPath()).filePath(u"%1-%2"_s.arg(prefix).arg(::getuid()));
    if (!ensure(folder, error))
        return std::nullopt;
    return folder;
}

} // namespace PrivateFolder
