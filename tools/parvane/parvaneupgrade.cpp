/*
 * Checks who may upgrade and puts a package's files in place in the program folder. The account
 * check and the list of logged-in users are plain queries that the caller runs before an
 * installation; installPackage does not repeat them. The installation works on a private copy: it
 * compares the digest, then the signature, then the version, unpacks, and only then sets the
 * upgrade flag and moves the files. A refusal is returned with its text, while an exception from
 * the database passes through to the caller.
 */
#include "tools/parvane/parvaneupgrade.h"

#include "data/users/users.h"
#include "foundation/db/connection.h"
#include "foundation/formats/tbz2kta.h"
#include "foundation/net/upgradesignature.h"
#include "foundation/settings/tsetup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace ParvaneUpgrade {

// The password is checked before the supervisor's right is reported, so a wrong password gives
// WrongPassword for ordinary accounts too. A SUPERVISOR value other than 1, null included, counts
// as no right.
AdminCheck checkAdministrator(Connection &db, const QString &name, const QString &password)
{
    int id = 0;
    bool supervisor = false;
    {
        Cursor user = db.openCursor(
            u"SELECT ID, SUPERVISOR FROM USERLIST WHERE USERNAME=?"_s, {name});
        if (!user.next())
            return AdminCheck::UnknownName;
        id = user.value(0).toInt();
        supervisor = user.value(1).toInt() == 1;
    }
    if (!IsCurrentPassword(db, id, password))
        return AdminCheck::WrongPassword;
    return supervisor ? AdminCheck::Passed : AdminCheck::NotSupervisor;
}

// A null or blank LOGINTO means not logged in, as neither passes the length condition. A user ANNA
// with LOGINTO PC01 becomes "ANNA (PC01)".
QStringList loggedInUsers(Connection &db)
{
    QStringList users;
    Cursor rows = db.openCursor(u"SELECT USERNAME, LOGINTO FROM USERLIST "
                                "WHERE CHAR_LENGTH(TRIM(LOGINTO))>0 ORDER BY USERNAME"_s);
    while (rows.next())
        users.append(rows.value(0).toString().trimmed() + u" ("_s +
                     rows.value(1).toString().trimmed() + u')');
    return users;
}

// An empty file still has a digest of 64 digits, so an empty result always means a failure to open
// or read.
QString sha256Of(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

namespace {

// The relative paths of the files below folder.
QStringList filesBelow(const QString &folder)
{
    // The whole list is gathered before the first move, so the renames do not disturb the walk.
    // Hidden files are asked for explicitly, since they would otherwise be left out of the upgrade
    // unnoticed; empty folders are not listed.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    return files;
}

// Copies the package into a file of a folder only this user may enter, reading it once, and
// gives its SHA-256 digest and size: what is checked is then exactly what is unpacked, whatever
// happens to the file of the program folder meanwhile. Empty digest when it cannot be read or
// written.
QString privateCopy(const QString &packageFile, const QString &copy, qint64 &size)
{
    QFile source(packageFile);
    QFile target(copy);
    // NewOnly makes the open fail when the copy already exists, so nothing is written into a file
    // that someone else made.
    if (!source.open(QIODevice::ReadOnly) ||
        !target.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    size = 0;
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(block.data(), block.size());
        if (read < 0)
            return {};
        if (read == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), read));
        if (target.write(block.constData(), read) != read)
            return {};
        size += read;
    }
    // Written bytes may still sit in the file's buffer; a full disk can show only here, and must
    // before the digest is given out.
    if (!target.flush())
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

InstallResult installPackage(Connection &db, const QString &packageFile,
                             const QString &expectedSha256, const QString &programFolder,
                             const QString &runningVersion)
{
    // privateCopy gives lower-case digits, so the stored digest is brought to the same form before
    // the comparison.
    const QString expected = expectedSha256.trimmed().toLower();
    if (!QFile::exists(packageFile))
        return {false, u"The upgrade package is missing: "_s + packageFile};
    // Beside the program's files, so that every move is a rename on the same file system.
    QTemporaryDir work(QDir(programFolder).filePath(u".upgrade-XXXXXX"_s));
    if (!work.isValid())
        return {false, u"No folder for the unpacked package: "_s + work.errorString()};
    const QDir workFolder(work.path());
    if (!workFolder.mkdir(u"package"_s) || !workFolder.mkdir(u"files"_s))
        return {false, u"No folder for the unpacked package: "_s + work.path()};
    const QString copy = workFolder.filePath(u"package/upgrade.ktf"_s);
    const QString unpacked = workFolder.filePath(u"files"_s);
    qint64 size = -1;
    const QString digest = privateCopy(packageFile, copy, size);
    if (digest.isEmpty())
        return {false, u"The upgrade package could not be read: "_s + packageFile};
    // A stored digest that is missing or cut short is refused here like a wrong one.
    if (expected.size() != 64 || digest != expected)
        return {false, u"The upgrade package is not the announced one (its digest differs)."_s};
    // The publisher's signature of exactly these bytes, whatever the database announced.
    UpgradeSignature::SignedPackage signedPackage =
        UpgradeSignature::read(packageFile).value_or(UpgradeSignature::SignedPackage{});
    // The signature file is read from the program folder, but it counts only if its size and
    // digest are those of the private copy. A signature made for other bytes becomes BadSignature;
    // a missing one becomes Unsigned.
    const bool sameFile = signedPackage.size == size && signedPackage.sha256 == digest;
    const UpgradeSignature::Check signature =
        sameFile ? UpgradeSignature::check(signedPackage)
                 : (signedPackage.signature.isEmpty() ? UpgradeSignature::Check::Unsigned
                                                      : UpgradeSignature::Check::BadSignature);
    if (signature != UpgradeSignature::Check::Valid)
        return {false, UpgradeSignature::refusalText(signature)};
    // Only a later release than the running one: an earlier one would bring back its faults.
    if (!UpgradeSignature::isNewerVersion(signedPackage.version, runningVersion))
        return {false, UpgradeSignature::notNewerText(signedPackage.version, runningVersion)};

    TBz2Kta archive;
    if (!archive.Decompress(copy, unpacked))
        return {false, u"The upgrade package could not be unpacked."_s};
    const QStringList files = filesBelow(unpacked);
    if (files.isEmpty())
        return {false, u"The upgrade package holds no files."_s};

    // The returns above leave the flag untouched; from here on an early return leaves it set.
    TSetup setup(db);
    setup.SetUpgradeInProgress(true);
    for (const QString &file : files) {
        const QString target = QDir(programFolder).filePath(file);
        std::error_code error;
        // An existing folder is no error here. The error_code forms report a failure as a value,
        // so it can be returned with the file's name; files moved before it stay in place.
        std::filesystem::create_directories(
            std::filesystem::path(QFileInfo(target).absolutePath().toStdString()), error);
        if (!error)
            std::filesystem::rename(QDir(unpacked).filePath(file).toStdString(),
                                    target.toStdString(), error);
        if (error)
            return {false, u"Could not put %1 in place: %2"_s.arg(
                               file, QString::fromLocal8Bit(error.message()))};
    }
    setup.SetUpgradeInProgress(false);
    return {true, {}};
}

} // namespace ParvaneUpgrade
