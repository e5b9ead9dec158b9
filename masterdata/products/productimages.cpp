/*
 * Checks a chosen picture file and copies it into the pictures folder. Both steps hold the name to
 * safeName(), but only checkFile() looks at the size, so it has to run before copyIn() where the
 * limits matter.
 */
#include "masterdata/products/productimages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

QString ProductImages::folder(const QString &programFolder)
{
    return QDir(programFolder).filePath(u"Pictures"_s);
}

bool ProductImages::safeName(const QString &name)
{
    return !name.isEmpty() && name.size() <= MaxNameLength && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(u".."_s) && name != u"."_s &&
           !name.contains(QChar(0)) && !name.contains(u':');
}

QString ProductImages::filePath(const QString &picturesFolder, const QString &name)
{
    if (!safeName(name))
        return QString();
    return QDir(picturesFolder).filePath(name);
}

ProductImages::Check ProductImages::checkFile(const QString &sourcePath, Kind kind)
{
    const QString name = QFileInfo(sourcePath).fileName();
    // Tested before safeName(), which would report a long name as BadName.
    if (name.size() > MaxNameLength)
        return Check::NameTooLong;
    if (!safeName(name))
        return Check::BadName;
    const QFileInfo info(sourcePath);
    // A path that is no regular file counts as 0 bytes and passes the size tests.
    const qint64 size = info.isFile() ? info.size() : 0;
    if (size > limit(kind))
        return Check::TooLarge;
    // For a small picture 25600 bytes is Ok, 25601 to 51200 asks, and 51201 was already refused
    // above.
    if (kind == Kind::Small && size > ConfirmAbove)
        return Check::NeedsConfirmation;
    return Check::Ok;
}

QString ProductImages::copyIn(const QString &sourcePath, const QString &picturesFolder)
{
    const QString name = QFileInfo(sourcePath).fileName();
    const QString target = filePath(picturesFolder, name);
    if (target.isEmpty() || !QDir().mkpath(picturesFolder))
        return QString();
    // Picking a picture already in the folder needs no copy. Canonical paths of missing files are
    // empty and would compare equal, hence the exists() test.
    if (QFileInfo(sourcePath).canonicalFilePath() == QFileInfo(target).canonicalFilePath() &&
        QFileInfo::exists(target))
        return name;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly))
        return QString();
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(64 * 1024);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError) {
            copy.cancelWriting();
            return QString();
        }
        if (copy.write(chunk) != chunk.size()) {
            copy.cancelWriting();
            return QString();
        }
    }
    // Only commit() replaces a picture of the same name; until then the old one stays intact.
    return copy.commit() ? name : QString();
}
