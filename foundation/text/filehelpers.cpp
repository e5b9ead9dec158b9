/*
 * Handles paths, folders and file names: it joins paths, makes and deletes folder trees, creates
 * temporary folders, puts a time into archive names and reads it back, and words the message for a
 * file that cannot be read. Errors are reported in different ways: ForceDirectories returns true
 * on failure, GenUDirName throws, the deleting functions say nothing, and the size and date
 * look-ups return 0.
 */
#include "foundation/text/filehelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <optional>
#include <stdexcept>

#include <cerrno>
#include <cstring>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar separator = u'/';

// Drops one separator at most, and turns "/" into an empty string. ConcatFileName relies on that
// ("/" and "a" give "/a"), while CutDir guards against it.
QString withoutTrailingSeparator(const QString &dir)
{
    return dir.endsWith(separator) ? dir.chopped(1) : dir;
}

// The folder that holds path ("/a/b" gives "/a", "/a" gives "/"); empty for a bare name.
QString parentOf(const QString &path)
{
    const qsizetype last = path.lastIndexOf(separator);
    if (last < 0)
        return {};
    return last == 0 ? QString(separator) : path.left(last);
}

// Adds the owner's rights to those already set. On a link this would change the target, so
// DeleteDirectory sorts links out first.
void makeOwnerAccessible(const QString &path)
{
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOwner | QFile::WriteOwner |
                                    QFile::ExeOwner);
}

// Reads exactly count ASCII digits; a text that is too short, a sign or a blank gives no value
// instead of a partial number.
std::optional<int> digitsAt(const QString &text, qsizetype position, qsizetype count)
{
    if (position + count > text.size())
        return std::nullopt;
    int value = 0;
    for (qsizetype i = position; i < position + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

QString ConcatFileName(const QString &Dir, const QString &Name)
{
    QString result = withoutTrailingSeparator(Dir);
    if (!Name.startsWith(separator))
        result += separator;
    return result + Name;
}

QString CutDir(const QString &Dir)
{
    return Dir.size() > 1 ? withoutTrailingSeparator(Dir) : Dir;
}

// Returns true on failure and false when the folder exists or was made. For "/a/b/c" with only
// "/a" present, the recursion stops at "/a", then "/a/b" and "/a/b/c" are made on the way back.
bool ForceDirectories(const QString &Dir)
{
    const QString dir = CutDir(Dir);
    if (dir.isEmpty() || QFileInfo(dir).isDir())
        return false;
    const QString parent = parentOf(dir);
    // Ends the recursion at a bare name, which is made in the current folder, and at the root,
    // which is its own parent.
    if (parent.isEmpty() || parent == dir)
        return !QDir().mkdir(dir);
    if (ForceDirectories(parent))
        return true;
    return !QDir().mkdir(dir);
}

// Removes files and links but leaves real subfolders to DeleteDirectory. For a link only the link
// goes, not what it points to.
void DeleteDirContent(const QString &Dir)
{
    // Without QDir::System, links with a missing target would not be listed, and the folder could
    // not be emptied.
    const QFileInfoList entries = QDir(Dir).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.absoluteFilePath());
    }
}

void DeleteDirectory(const QString &Dir)
{
    // QDir takes an empty path as the current folder, so without this test its content would be
    // deleted.
    if (Dir.isEmpty())
        return;
    const QFileInfo info(CutDir(Dir));
    // A link to a folder is removed as a link; the folder behind it keeps its content.
    if (info.isSymLink()) {
        QFile::remove(info.absoluteFilePath());
        return;
    }
    DeleteDirContent(Dir);
    const QFileInfoList folders = QDir(Dir).entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &folder : folders) {
        if (folder.isSymLink())
            continue; // already removed with the files
        // Must come before the recursive call, which needs read, write and search rights to list
        // and empty the folder.
        makeOwnerAccessible(folder.absoluteFilePath());
        DeleteDirectory(folder.absoluteFilePath());
    }
    makeOwnerAccessible(info.absoluteFilePath());
    // Removes only an empty folder, so anything that could not be deleted above keeps it in place,
    // and the caller is not told.
    QDir().rmdir(info.absoluteFilePath());
}

QString GenUDirName(const QString &Dir, const QString &Prefix)
{
    // Counting up past existing folders ends within this many steps even if every name is
    // taken; a folder that cannot be made for another reason ends the search at once.
    constexpr int maximumAttempts = 100000;
    // A random start from 1 to 99999 makes it unlikely that programs running side by side try the
    // same names.
    qint64 number = QRandomGenerator::global()->bounded(1, 100000);
    for (int attempt = 0; attempt < maximumAttempts; ++attempt, ++number) {
        // With prefix "KVI" and number 4711 the folder is "KVI4711.TMP". mkdir fails on an
        // existing name, so a success means that this call made the folder.
        const QString path = ConcatFileName(Dir, Prefix + QString::number(number) + u".TMP"_s);
        // The folders hold copies of databases and settings, in a folder all users share.
        if (QDir().mkdir(path,
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return path;
        if (!QFileInfo::exists(path))
            break;
    }
    throw std::runtime_error("Cannot create a temporary folder in " + Dir.toStdString());
}

// The folder stays until the caller removes it, for example with DeleteDirectory. An exception
// from GenUDirName passes through.
QString CreateRandomWinTmpDir()
{
    return GenUDirName(QDir::tempPath(), u"KVI"_s);
}

// A folder, a missing file and one that cannot be opened all give 0, the same as an empty file.
qint64 GetFileSizeByName(const QString &FileName)
{
    QFile file(FileName);
    if (QFileInfo(FileName).isDir() || !file.open(QIODevice::ReadOnly))
        return 0;
    return file.size();
}

QString GetCommonProgramsDir()
{
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    return folders.isEmpty() ? QString() : folders.last(); // the first is the user's own
}

QString GetLnkFilePath(const QString &LnkFile)
{
    // Empty when the path is not a link.
    return QFileInfo(LnkFile).symLinkTarget();
}

QString GetArchiveFilenameFromDate(const QString &Prefix, TDateTime When)
{
    const QDate date = DateTimeValue::toDate(When);
    const QTime time = DateTimeValue::toTime(When);
    // Month, day and time are padded to two digits each, because GetDateFromArchiveFilename reads
    // them at fixed positions: 5 March, 07:08:09 gives the year and then "0305070809.vrx".
    return Prefix + QString::number(date.year()) + date.toString(u"MMdd"_s) +
           time.toString(u"HHmmss"_s) + u".vrx"_s;
}

TDateTime GetDateFromArchiveFilename(const QString &Prefix, const QString &FileName)
{
    // Only the length of the prefix counts here; its text and the file's extension are not
    // compared. FileName must come without a folder, since positions are counted from its start.
    const qsizetype start = Prefix.size();
    const auto year = digitsAt(FileName, start, 4);
    const auto month = digitsAt(FileName, start + 4, 2);
    const auto day = digitsAt(FileName, start + 6, 2);
    const auto hour = digitsAt(FileName, start + 8, 2);
    const auto minute = digitsAt(FileName, start + 10, 2);
    const auto second = digitsAt(FileName, start + 12, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return 0;
    const QDate date(*year, *month, *day);
    const QTime time(*hour, *minute, *second);
    // Digits alone are not enough: month 13 or hour 25 also gives 0.
    if (!date.isValid() || !time.isValid())
        return 0;
    return DateTimeValue::fromDateTime(date, time);
}

namespace {

// The system's reason for a failed open, which it gives in its own language (English unless the
// system's locale says otherwise), in the Hungarian sentence's words where it is a usual one.
QString systemReasonInHungarian(const QString &error)
{
    // Only the message text is at hand, not its code, so each known code is turned into the
    // system's message and compared. A text that matches none is returned unchanged.
    const struct
    {
        int code;
        const char16_t *words;
    } known[] = {
        {EACCES, u"nincs hozzá olvasási jog"}, {EPERM, u"a rendszer nem engedi"},
        {ENOENT, u"nincs ilyen fájl"},         {EISDIR, u"mappa, nem fájl"},
        {EIO, u"olvasási hiba a lemezen"},     {EROFS, u"csak olvasható fájlrendszer"},
    };
    for (const auto &reason : known) {
        if (error.compare(QString::fromLocal8Bit(::strerror(reason.code)), Qt::CaseInsensitive) ==
            0)
            return QString::fromUtf16(reason.words);
    }
    return error;
}

} // namespace

QString UnreadableFileReason(const QString &what, const QString &filePath, const QString &error)
{
    const QFileInfo info(filePath);
    const QString path = info.absoluteFilePath();
    // An owner without an account name is shown by number. The running user gets the same
    // fallback, so that the two can be compared below.
    const QString owner = info.owner().isEmpty() ? QString::number(info.ownerId()) : info.owner();
    const uid_t uid = ::getuid();
    const passwd *account = ::getpwuid(uid);
    const QString runner =
        account ? QString::fromLocal8Bit(account->pw_name) : QString::number(uid);
    const QFileDevice::Permissions permissions = info.permissions();
    // Rebuilds the octal mode from the read and write rights only; a file with 0755 is shown as
    // 0644.
    const int mode = (permissions & QFileDevice::ReadOwner ? 0400 : 0) |
                     (permissions & QFileDevice::WriteOwner ? 0200 : 0) |
                     (permissions & QFileDevice::ReadGroup ? 040 : 0) |
                     (permissions & QFileDevice::WriteGroup ? 020 : 0) |
                     (permissions & QFileDevice::ReadOther ? 04 : 0) |
                     (permissions & QFileDevice::WriteOther ? 02 : 0);
    QString reason =
        u"%1 nem olvasható: %2 (%3). Tulajdonosa: %4, jogosultsága: %5; a program "
        "a(z) %6 felhasználó nevében fut."_s.arg(what, path, systemReasonInHungarian(error), owner)
            .arg(mode, 4, 8, QChar(u'0'))
            .arg(runner);
    // Another owner calls for chown first, as chmod alone would not help the running user. If the
    // owner is right but lacks the read right, chmod is enough; in other cases, such as a disk
    // error, no advice is added.
    if (owner != runner) {
        reason += u" A fájlnak a programot futtató felhasználóé kell lennie. Rendszergazdaként "
                  "(root) futtassa: chown %1: %2 && chmod 600 %2"_s.arg(runner, path);
    } else if (!(permissions & QFileDevice::ReadOwner)) {
        reason += u" A tulajdonosnak olvasnia kell tudnia: chmod 600 %1"_s.arg(path);
    }
    return reason;
}
