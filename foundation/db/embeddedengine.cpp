#include "embeddedengine.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace EmbeddedEngine {

bool isRemote(const QString &database)
{
    const qsizetype colon = database.indexOf(u':');
    return colon > 1 && !database.startsWith(u'/');
}

QString lockFolderFor(const QString &database)
{
    return QFileInfo(database).absoluteDir().filePath(u"firebird-lock"_s);
}

void prepareFor(const QString &database)
{
    static QMutex mutex;
    static bool prepared = false;
    const QMutexLocker locker(&mutex);
    if (prepared || database.isEmpty() || isRemote(database))
        return;
    prepared = true;
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    const QString folder = lockFolderFor(database);
    const QFileInfo parent(QFileInfo(folder).absolutePath());
    if (!QFileInfo(folder).isDir() && !(parent.isDir() && parent.isWritable()))
        return;
    // The engine makes the folder itself (owner and group only) when it first needs it.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

} // namespace EmbeddedEngine
