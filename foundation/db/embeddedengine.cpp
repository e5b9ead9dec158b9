/*
 * Tells server databases from local files and sets up the environment for the engine that opens
 * the local ones. prepareFor acts at most once per process, under a mutex, and builds on isRemote
 * and lockFolderFor.
 */
#include "embeddedengine.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace EmbeddedEngine {

bool isRemote(const QString &database)
{
    // "C:/a.fdb" has its colon at 1 and is local, "host:/a.fdb" has it at 4 and is remote; without
    // a colon the index is -1, so local.
    const qsizetype colon = database.indexOf(u':');
    return colon > 1 && !database.startsWith(u'/');
}

QString localProviders(const QString &configured)
{
    // The client reads a plugin list separated by blanks, commas or semicolons.
    static constexpr QStringView separators = u" \t,;";
    QStringList kept;
    bool remoteNamed = false;
    qsizetype from = 0;
    while (from < configured.size()) {
        qsizetype to = from;
        while (to < configured.size() && !separators.contains(configured[to]))
            ++to;
        // Neighbouring separators give an empty name, which is skipped: "Remote, Engine12" yields
        // "Remote", "" and "Engine12".
        const QString name = configured.mid(from, to - from);
        if (name.compare(u"Remote"_s, Qt::CaseInsensitive) == 0)
            remoteNamed = true;
        else if (!name.isEmpty())
            kept.append(name);
        from = to + 1;
    }
    if (!remoteNamed || kept.isEmpty())
        return {};
    return kept.join(u", "_s);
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
    // Set before the checks below, so the first local database settles the matter even when its
    // folder turns out unusable.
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
