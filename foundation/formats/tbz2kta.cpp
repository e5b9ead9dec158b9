#include "foundation/formats/tbz2kta.h"

#include "foundation/formats/streamerror.h"
#include "foundation/formats/tcustombzip2stream.h"
#include "foundation/text/codepage.h"
#include "foundation/text/filehelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <new>
#include <optional>
#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 filePiece = 100000;
constexpr qint64 textMemberLimit = 1000;
const QByteArray appIdMember = "appid";
const QByteArray versionMember = "version";

quint8 archiveCodeOf(const StreamError &error)
{
    switch (error.kind()) {
    case StreamError::Kind::Create:
        return Bz2FileResult::CannotCreate;
    case StreamError::Kind::Open:
        return Bz2FileResult::CannotOpen;
    case StreamError::Kind::Read:
    case StreamError::Kind::Write:
        break;
    }
    return Bz2FileResult::StreamFailure;
}

template <typename Operation>
quint8 archiveResultOf(Operation operation)
{
    try {
        operation();
        return Bz2FileResult::Done;
    } catch (const std::bad_alloc &) {
        return Bz2FileResult::OutOfMemory;
    } catch (const EBZip2Error &) {
        return Bz2FileResult::BZip2Error;
    } catch (const StreamError &error) {
        return archiveCodeOf(error);
    } catch (const std::exception &) {
        return Bz2FileResult::OtherError;
    }
}

// Opens Source and runs transfer into a new file beside Dest, which takes Dest's name only
// once it is whole: a failure leaves an earlier Dest as it was and no half-written file.
template <typename Transfer>
quint8 fileToFile(const QString &Source, const QString &Dest, Transfer transfer)
{
    if (!QFileInfo::exists(Source))
        return Bz2FileResult::SourceMissing;
    QFile source(Source);
    if (!source.open(QIODevice::ReadOnly))
        return Bz2FileResult::CannotOpen;
    QSaveFile dest(Dest);
    if (!dest.open(QIODevice::WriteOnly))
        return Bz2FileResult::CannotCreate;
    QByteArray piece;
    return archiveResultOf([&] {
        piece.resize(filePiece);
        transfer(source, dest, piece);
        if (!dest.commit())
            throw StreamError(StreamError::Kind::Write, "Cannot write " + Dest.toStdString());
    });
}

QString toWindowsSeparators(QString path)
{
    return path.replace(u'/', u'\\');
}

QString toOwnSeparators(QString path)
{
    return path.replace(u'\\', u'/');
}

// The folders of a relative path, or nothing when it could lead anywhere but below the
// folder it is joined to.
std::optional<QStringList> safeParts(const QString &relativePath)
{
    const QStringList parts = toOwnSeparators(relativePath).split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == u"."_s || part == u".."_s)
            return std::nullopt;
    }
    return parts;
}

// Root joined with the relative path; empty when the path is unsafe or a symbolic link on
// the way could take a write outside Root.
QString targetBelow(const QString &Root, const QString &relativePath)
{
    const std::optional<QStringList> parts = safeParts(relativePath);
    if (!parts)
        return {};
    QString path = CutDir(Root);
    for (const QString &part : *parts) {
        path = ConcatFileName(path, part);
        if (QFileInfo(path).isSymLink())
            return {};
    }
    return path;
}

QString folderOf(const QString &path)
{
    return path.left(path.lastIndexOf(u'/'));
}

// The path below the root folder, or the bare file name.
QString relativePathOf(const QString &file, const QString &RootDir)
{
    const QString cleaned = QDir::cleanPath(file);
    if (!RootDir.isEmpty()) {
        const QString root = CutDir(QDir::cleanPath(RootDir)) + u'/';
        if (cleaned.size() > root.size() && cleaned.startsWith(root, Qt::CaseInsensitive)) {
            const QString relative = cleaned.mid(root.size());
            if (safeParts(relative))
                return relative;
        }
    }
    return QFileInfo(cleaned).fileName();
}

QByteArray memberNameOf(const QString &relativePath)
{
    return CodePage::toWin1250(u'_' + toWindowsSeparators(relativePath) + u".bz2"_s);
}

// "_sub\b.txt.bz2" gives "sub/b.txt": without "_" and without the last extension.
QString relativePathOfMember(const QByteArray &memberName)
{
    QString path = toOwnSeparators(CodePage::fromWin1250(memberName).mid(1));
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot > path.lastIndexOf(u'/'))
        path.truncate(dot);
    return path;
}

QString bareNameOf(const QString &path)
{
    const QString own = toOwnSeparators(path);
    return own.mid(own.lastIndexOf(u'/') + 1);
}

QString textOf(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    return CodePage::fromWin1250(end < 0 ? bytes : bytes.left(end));
}

class TempFolder
{
public:
    TempFolder(TBz2Kta &owner)
        : m_owner(owner)
        , m_path(owner.CreateTmpDirs())
    {}
    ~TempFolder() { m_owner.FreeTmpDirs(m_path); }
    const QString &path() const { return m_path; }

private:
    TBz2Kta &m_owner;
    QString m_path;
};

class ClosingArchive
{
public:
    explicit ClosingArchive(TKorvTar &tar)
        : m_tar(tar)
    {}
    ~ClosingArchive() { m_tar.CloseTarFile(); }

private:
    TKorvTar &m_tar;
};

} // namespace

quint8 compressfile(const QString &Source, const QString &Dest)
{
    bool finishing = false;
    const quint8 result =
        fileToFile(Source, Dest, [&finishing](QFile &source, QIODevice &dest, QByteArray &piece) {
            TBZCompressionStream stream(bs1, dest);
            for (;;) {
                const qint64 got = source.read(piece.data(), piece.size());
                if (got < 0)
                    throw StreamError(StreamError::Kind::Read, "Cannot read the file to compress");
                if (got == 0)
                    break;
                stream.Write(piece.constData(), got);
            }
            finishing = true;
            stream.Finish();
        });
    return result != Bz2FileResult::Done && finishing ? Bz2FileResult::FinishFailed : result;
}

quint8 decompressfile(const QString &Source, const QString &Dest)
{
    return fileToFile(Source, Dest, [](QFile &source, QIODevice &dest, QByteArray &piece) {
        TBZDecompressionStream stream(source);
        for (;;) {
            const qint64 got = stream.Read(piece.data(), piece.size());
            if (got > 0 && dest.write(piece.constData(), got) != got)
                throw StreamError(StreamError::Kind::Write, "Cannot write the decompressed file");
            if (got < piece.size())
                break;
        }
    });
}

QString TBz2Kta::CreateTmpDirs()
{
    return GenUDirName(QDir::tempPath(), u"DBS"_s);
}

void TBz2Kta::FreeTmpDirs(const QString &DirName)
{
    if (!DirName.isEmpty())
        DeleteDirectory(DirName);
}

void TBz2Kta::Compress(const QString &AppID, const QString &Version, const QStringList &FileList,
                       const QString &FileName)
{
    Compress(AppID, Version, FileList, QString(), FileName);
}

void TBz2Kta::Compress(const QString &AppID, const QString &Version, const QStringList &FileList,
                       const QString &RootDir, const QString &FileName)
{
    const TempFolder temp(*this);
    if (tar.CreateTarFile(FileName) < 0)
        throw StreamError(StreamError::Kind::Create, "Cannot create " + FileName.toStdString());
    try {
        for (const QString &file : FileList) {
            if (file.isEmpty())
                continue;
            const QString relative = relativePathOf(file, RootDir);
            const QString packed = ConcatFileName(temp.path(), relative + u".bz2"_s);
            ForceDirectories(folderOf(packed));
            const quint8 result = compressfile(file, packed);
            if (result != Bz2FileResult::Done) {
                throw std::runtime_error("Cannot pack " + file.toStdString() + " (code " +
                                         std::to_string(result) + ")");
            }
            if (tar.AddFile(packed, memberNameOf(relative)) < 0)
                throw StreamError(StreamError::Kind::Open, "Cannot open " + packed.toStdString());
        }
        const QByteArray appId = CodePage::toWin1250(AppID) + '\0';
        tar.AddBuffer(appId.constData(), appId.size(), appIdMember);
        const QByteArray version = CodePage::toWin1250(Version) + '\0';
        tar.AddBuffer(version.constData(), version.size(), versionMember);
    } catch (const std::exception &) {
        tar.CloseTarFile();
        QFile::remove(FileName);
        throw;
    }
    tar.CloseTarFile();
}

bool TBz2Kta::openForReading(const QString &FileName)
{
    tar.OpenTarFile(FileName, QIODevice::ReadOnly);
    return tar.State == stNormal;
}

bool TBz2Kta::extractMember(const QByteArray &memberName, const QString &relativePath,
                            const QString &DestDir, const QString &tempDir)
{
    const QString packed = targetBelow(tempDir, relativePath + u".bz2"_s);
    const QString target = targetBelow(DestDir, relativePath);
    if (packed.isEmpty() || target.isEmpty())
        return false;
    if (ForceDirectories(folderOf(packed)) || tar.GetFile(memberName, packed) != 0)
        return false;
    if (ForceDirectories(folderOf(target)))
        return false;
    return decompressfile(packed, target) == Bz2FileResult::Done;
}

bool TBz2Kta::Decompress(const QString &FileName, const QString &DestDir)
{
    try {
        const TempFolder temp(*this);
        const ClosingArchive closing(tar);
        if (!openForReading(FileName))
            return false;
        const QList<TKorvTar::TarMapEntry> members = tar.TarMap;
        for (const TKorvTar::TarMapEntry &member : members) {
            if (!member.name.startsWith('_'))
                continue;
            if (!extractMember(member.name, relativePathOfMember(member.name), DestDir,
                               temp.path()))
                return false;
        }
        return true;
    } catch (const std::exception &) {
        // An archive cut short inside a member, or no temporary folder: not extracted.
        return false;
    }
}

bool TBz2Kta::Decompress(const QString &FileName, const QString &AliasName, const QString &DestDir,
                         bool WithDirectories)
{
    try {
        const TempFolder temp(*this);
        const ClosingArchive closing(tar);
        if (!openForReading(FileName))
            return false;
        const TKorvTar::TarMapEntry *member = tar.findMember(memberNameOf(AliasName));
        if (!member)
            return false;
        const QString relative =
            WithDirectories ? toOwnSeparators(AliasName) : bareNameOf(AliasName);
        return extractMember(member->name, relative, DestDir, temp.path());
    } catch (const std::exception &) {
        // An archive cut short inside a member, or no temporary folder: not extracted.
        return false;
    }
}

bool TBz2Kta::GetVersion(const QString &FileName, QString &AppID, QString &Version)
{
    AppID.clear();
    Version.clear();
    const ClosingArchive closing(tar);
    if (!openForReading(FileName))
        return false;
    bool complete = true;
    QByteArray buffer(textMemberLimit, Qt::Uninitialized);
    for (auto [member, text] : {std::pair{&appIdMember, &AppID}, {&versionMember, &Version}}) {
        const qint64 got = tar.GetBuffer(*member, buffer.data(), buffer.size());
        if (got < 0)
            complete = false;
        else
            *text = textOf(buffer.left(got));
    }
    return complete;
}

bool TBz2Kta::CheckFileExists(const QString &FileName, const QStringList &Files)
{
    const ClosingArchive closing(tar);
    if (!openForReading(FileName))
        return false;
    for (const QString &file : Files) {
        if (!tar.findMember(memberNameOf(file.toLower())))
            return false;
    }
    return true;
}

QStringList TBz2Kta::GetFileList(const QString &FileName)
{
    const ClosingArchive closing(tar);
    QStringList list;
    if (!openForReading(FileName))
        return list;
    for (const TKorvTar::TarMapEntry &member : tar.TarMap) {
        if (!member.name.startsWith('_'))
            continue;
        QString path = CodePage::fromWin1250(member.name).mid(1);
        if (path.endsWith(u".bz2"_s, Qt::CaseInsensitive))
            path.chop(4);
        list.append(toOwnSeparators(path));
    }
    return list;
}
