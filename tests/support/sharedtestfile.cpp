#include "sharedtestfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <stdexcept>

using namespace Qt::StringLiterals;

void makeSharedTestFile(const QString &path, const std::function<void(const QString &)> &make)
{
    if (QFileInfo::exists(path))
        return;
    const QFileInfo target(path);
    if (!QDir().mkpath(target.path()))
        throw std::runtime_error("No folder for the shared test file " + path.toStdString());
    QLockFile lock(path + u".lock"_s);
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw std::runtime_error("The shared test file is locked: " + path.toStdString());
    if (QFileInfo::exists(path))
        return;
    const QDateTime before = QDateTime::currentDateTime().addDays(-3);
    for (const QFileInfo &old : QDir(target.path()).entryInfoList(QDir::Files)) {
        if (old.lastModified() < before && !old.fileName().endsWith(u".lock"_s))
            QFile::remove(old.filePath());
    }
    const QString making = path + u".tmp"_s;
    QFile::remove(making);
    make(making);
    if (!QFile::rename(making, path))
        throw std::runtime_error("The shared test file could not be kept: " + path.toStdString());
}
