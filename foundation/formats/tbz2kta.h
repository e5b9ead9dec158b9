#pragma once

#include "foundation/formats/tkorvtar.h"

#include <QString>
#include <QStringList>

// Result codes of compressfile and decompressfile.
namespace Bz2FileResult {
constexpr quint8 Done = 0;
constexpr quint8 SourceMissing = 246;
constexpr quint8 OutOfMemory = 255;
constexpr quint8 BZip2Error = 254;
constexpr quint8 CannotCreate = 252;
constexpr quint8 CannotOpen = 251;
constexpr quint8 StreamFailure = 250;
constexpr quint8 FinishFailed = 248;
constexpr quint8 OtherError = 247;
} // namespace Bz2FileResult

// The whole file Source bzip2-compressed (block size 100 k) into, or decompressed from, a
// new file Dest. Nothing is created for a missing Source. Dest is written under a temporary
// name in its folder and renamed once whole, so a failure (decompressed data beyond
// TBZDecompressionStream's limit among them) leaves an earlier Dest as it was.
quint8 compressfile(const QString &Source, const QString &Dest);
quint8 decompressfile(const QString &Source, const QString &Dest);

// The archives the system ships: every file bzip2-compressed on its own and stored as
// "_" + relative path + ".bz2" (folders separated by backslashes), followed by the members
// "appid" and "version". Relative paths given and returned here use "/" between folders.
class TBz2Kta
{
public:
    // A new unique folder DBS<number>.TMP in the user's temporary folder.
    QString CreateTmpDirs();
    // Deletes that folder tree; nothing for an empty name.
    void FreeTmpDirs(const QString &DirName);

    // Writes the archive FileName with every listed file under its bare name. Throws when
    // the archive cannot be made or a listed file cannot be packed (a missing one among
    // them): a backup must not quietly lack a file. No archive is left behind then.
    void Compress(const QString &AppID, const QString &Version, const QStringList &FileList,
                  const QString &FileName);
    // The same, files below RootDir (compared ignoring case) keeping their relative folders.
    void Compress(const QString &AppID, const QString &Version, const QStringList &FileList,
                  const QString &RootDir, const QString &FileName);

    // Extracts every file member below DestDir with its folders, in archive order, stopping
    // at the first failure (false). A member whose path would leave DestDir (a "..", an
    // absolute path, a symbolic link on the way) is a failure and nothing is written for it.
    bool Decompress(const QString &FileName, const QString &DestDir);
    // Extracts the member of AliasName (ignoring case); without WithDirectories its bare file
    // name is used below DestDir. False when it is not there or cannot be extracted.
    bool Decompress(const QString &FileName, const QString &AliasName, const QString &DestDir,
                    bool WithDirectories);

    // The "appid" and "version" texts; false, with an empty text, when either is missing.
    bool GetVersion(const QString &FileName, QString &AppID, QString &Version);
    // Whether every name is a file member (ignoring case); true for an empty list.
    bool CheckFileExists(const QString &FileName, const QStringList &Files);
    // The relative paths of the file members in archive order.
    QStringList GetFileList(const QString &FileName);

private:
    bool openForReading(const QString &FileName);
    bool extractMember(const QByteArray &memberName, const QString &relativePath,
                       const QString &DestDir, const QString &tempDir);

    TKorvTar tar;
};
