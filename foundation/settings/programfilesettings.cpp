/*
 * Locates the program folder's settings file and reads the service host from it; the file is
 * opened anew on each call, and only the folder is shared state, guarded by a mutex.
 */
#include "foundation/settings/programfilesettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

QMutex folderLock;
QString chosenFolder;

} // namespace

namespace ProgramFileSettings {

void setProgramFolder(const QString &folder)
{
    const QMutexLocker locker(&folderLock);
    chosenFolder = folder;
}

QString fileName()
{
    QString folder;
    {
        const QMutexLocker locker(&folderLock);
        folder = chosenFolder;
    }
    // Without an application object the folder stays empty, and the path is relative to the
    // working directory.
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    return QDir(folder).filePath(u"Ledgora.ini"_s);
}

QString upgradeHostName()
{
    const QSettings settings(fileName(), QSettings::IniFormat);
    const QString host = settings.value(u"Services/UpgradeHostName"_s).toString().trimmed();
    return host.isEmpty() ? u"www.ledgora.hu"_s : host;
}

} // namespace ProgramFileSettings
