/*
 * Asks an upgrade service about a newer version and fetches its package. Both public requests go
 * through send, which fills Command and runs the exchange; readParams then copies the reply's
 * parameters from the same Command into the public F fields. A download is checked in memory,
 * digest first and then signature and version, and reaches the disk after these checks have
 * passed.
 */
#include "foundation/net/tupgradecommand.h"

#include "foundation/net/upgradesignature.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

void TUpgradeCommand::SetProxy(const QString &server, int port, bool use)
{
    m_proxyServer = server;
    m_proxyPort = port;
    m_useProxy = use;
}

int TUpgradeCommand::send(const QString &word, const QString &URL, const QString &Email,
                          const QString &CurrentVersion, int ProgramID)
{
    // Command still holds the parameters of the exchange before, so it is emptied first.
    Command.ParamClear();
    AddParam(u"PROGRAMID"_s, QString::number(ProgramID));
    AddParam(u"CURRENTVERSION"_s, CurrentVersion);
    AddParam(u"EMAIL"_s, Email);
    return Execute(Email, QString(), word, URL, m_proxyServer, m_proxyPort, m_useProxy);
}

// HASNEWVERSION is read in two ways: a download sets the flag when it is exactly 1, while a
// version query stores the number and GetNewVersion derives the flag. Unknown names are ignored,
// and a repeated name takes its last value.
void TUpgradeCommand::readParams(bool download)
{
    for (int index = 0; index < Command.GetParamCount(); ++index) {
        const TParam *param = Command.GetParam(index);
        const QString name = DecodeUTF8(param->Name).toUpper();
        const QString value = DecodeUTF8(param->Value).trimmed();
        if (name == u"HASNEWVERSION"_s) {
            if (download)
                FHasNewVersion = value.toInt() == 1;
            else
                FNewVersionState = value.toInt();
        } else if (name == u"FILEDATE"_s) {
            // Keeps the first ten characters: 2024-05-17 08:30 becomes 2024-05-17.
            FNewVersionDate = value.left(10);
        } else if (name == u"FILESIZE"_s) {
            FNewVersionSize = value.toLongLong();
        } else if (name == u"NEWVERSION"_s) {
            FNewVersion = value;
        } else if (name == u"SHA256"_s) {
            // Lower case, because the download compares it as text with the output of toHex.
            FPackageDigest = value.toLower();
        } else if (name == u"SIGNATURE"_s) {
            FPackageSignature = QByteArray::fromBase64(value.toLatin1());
        }
    }
}

int TUpgradeCommand::GetNewVersion(const QString &URL, const QString &Email,
                                   const QString &CurrentVersion, int ProgramID)
{
    const int result = send(u"GETNEWVERSION"_s, URL, Email, CurrentVersion, ProgramID);
    if (result != Success)
        return result;
    // The change log is optional; a reply without one leaves FChangeLog as it was.
    if (Command.HasSpecialFile(u"changelog.txt"_s)) {
        QBuffer changeLog;
        changeLog.open(QIODevice::WriteOnly);
        Command.GetSpecialFile(u"changelog.txt"_s, changeLog);
        FChangeLog = DecodeUTF8(changeLog.data());
    }
    readParams(false);
    // Any positive state counts as a new version: 2 gives true, 0 gives false.
    FHasNewVersion = FNewVersionState > 0;
    return Success;
}

int TUpgradeCommand::DownloadNewVersion(const QString &URL, const QString &Email,
                                        const QString &UpgradeFileName,
                                        const QString &CurrentVersion, int ProgramID)
{
    FRefusal.clear();
    const int result = send(u"DOWNLOADNEWVERSION"_s, URL, Email, CurrentVersion, ProgramID);
    if (result != Success)
        return result;
    readParams(true);
    // A SHA-256 digest is 32 bytes, hence 64 hexadecimal digits.
    if (!Command.HasSpecialFile(u"upgrade.ktf"_s) || FPackageDigest.size() != 64)
        return PackageRefused;
    QBuffer package;
    package.open(QIODevice::WriteOnly);
    Command.GetSpecialFile(u"upgrade.ktf"_s, package);
    if (QString::fromLatin1(QCryptographicHash::hash(package.data(), QCryptographicHash::Sha256)
                                .toHex()) != FPackageDigest)
        return PackageRefused;
    // The size is that of the bytes received, not the announced FILESIZE, and the digest has just
    // been matched, so the signature is checked against the data in hand.
    const UpgradeSignature::SignedPackage signedPackage{FNewVersion, package.size(),
                                                        FPackageDigest, FPackageSignature};
    if (m_signatureRequired) {
        const UpgradeSignature::Check signature = UpgradeSignature::check(signedPackage);
        if (signature != UpgradeSignature::Check::Valid) {
            FRefusal = UpgradeSignature::refusalText(signature);
            return SignatureRefused;
        }
        // A validly signed earlier release would put back what a later one mended.
        if (!UpgradeSignature::isNewerVersion(FNewVersion, CurrentVersion)) {
            FRefusal = UpgradeSignature::notNewerText(FNewVersion, CurrentVersion);
            return SignatureRefused;
        }
    }
    // Written whole under another name and then renamed: an older package stays until then.
    QSaveFile file(UpgradeFileName);
    // Returning before commit discards the temporary file, and a short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(package.data()) != package.size() ||
        !file.commit())
        return PackageRefused;
    if (m_signatureRequired && !UpgradeSignature::write(UpgradeFileName, signedPackage)) {
        // The package is already in place here, so it is removed again rather than left without
        // its signature file.
        QFile::remove(UpgradeFileName);
        return PackageRefused;
    }
    // Set last, so a refused download does not put its name here.
    FUpgradeFileName = UpgradeFileName;
    return Success;
}
