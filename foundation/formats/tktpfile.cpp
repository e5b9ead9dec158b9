/*
 * Adds bzip2 compression and a list of special entries on top of the plain container. Entries pass
 * through memory buffers on their way in and out, so the base class only ever handles stored
 * bytes, while entries without the compressed flag go straight to it. The special list holds bare
 * pointers to entries the base class owns, so the two lists have to change together.
 */
#include "foundation/formats/tktpfile.h"

#include "foundation/formats/streamerror.h"

#include <QBuffer>

#include <string>

using namespace Qt::StringLiterals;

TKTPFile::TKTPFile(QIODevice *IOStream)
    : TKTSFile(IOStream)
{}

TKTPFile::TKTPFile(const QString &FileName, bool ReadOnly)
    : TKTSFile(FileName, ReadOnly)
{}

void TKTPFile::AddStream(QIODevice &Source, const QString &AliasName, quint32 Flag,
                         TDateTime DateTime)
{
    if (!(Flag & TKTSFileInfo::compressedFlag)) {
        TKTSFile::AddStream(Source, AliasName, Flag, DateTime);
        return;
    }
    QBuffer compressed;
    compressed.open(QIODevice::ReadWrite);
    const quint8 result = BZip2.MemCompressToMem(Source, compressed);
    // A request or package missing an entry would pass for a whole one.
    if (result != TBZip2::Success) {
        throw EBZCompressionError("Cannot compress " + AliasName.toStdString() + " (code " +
                                  std::to_string(result) + ")");
    }
    // The base class copies size() bytes from the current position, so the buffer must be rewound
    // or the copy would run short.
    compressed.seek(0);
    TKTSFile::AddStream(compressed, AliasName, Flag, DateTime);
}

void TKTPFile::SaveStream(int Index, QIODevice &Destination)
{
    const TKTSFileInfo *info = GetFileInfos(Index);
    if (!info || !(info->flags() & TKTSFileInfo::compressedFlag)) {
        TKTSFile::SaveStream(Index, Destination);
        return;
    }
    QBuffer stored;
    stored.open(QIODevice::ReadWrite);
    copyStoredData(Index, stored);
    stored.seek(0);
    try {
        TBZDecompressionStream stream(stored);
        QByteArray piece(TCustomBZip2Stream::bufferSize, Qt::Uninitialized);
        for (;;) {
            const qint64 got = stream.Read(piece.data(), piece.size());
            if (got > 0 && Destination.write(piece.constData(), got) != got)
                throw StreamError(StreamError::Kind::Write, "the destination takes no more");
            // A short read marks the end. 300000 bytes come as 131072, 131072 and 37856; exactly
            // 131072 bytes need a second read, which gives 0.
            if (got < piece.size())
                break;
        }
    } catch (const std::exception &error) {
        // The reason stays in the message: a damaged entry, one too large, a full destination.
        throw EBZDecompressionError("Cannot decompress " + info->fileName().toStdString() + ": " +
                                    error.what());
    }
}

void TKTPFile::Clear()
{
    // The pointers are dropped before the base class frees the entries they lead to.
    SpecialFileList.clear();
    TKTSFile::Clear();
}

QString TKTPFile::GetSpecialFileNames(int Index) const
{
    const TKTSFileInfo *info = GetSpecialFileInfos(Index);
    return info ? info->fileName() : QString();
}

const TKTSFileInfo *TKTPFile::GetSpecialFileInfos(int Index) const
{
    if (Index < 0 || Index >= SpecialFileList.size())
        return nullptr;
    return SpecialFileList.at(Index);
}

bool TKTPFile::FileIsSpecial(int Index) const
{
    const TKTSFileInfo *info = GetFileInfos(Index);
    return info && SpecialFileList.contains(info);
}

void TKTPFile::AddFileInfo(std::unique_ptr<TKTSFileInfo> Info, bool AtFront)
{
    if (Info->flags() & TKTSFileInfo::specialFlag) {
        if (AtFront)
            SpecialFileList.prepend(Info.get());
        else
            SpecialFileList.append(Info.get());
    }
    // The pointer was noted before the move empties Info; the entry itself keeps its address. The
    // same AtFront for both lists keeps special entries in container order.
    TKTSFile::AddFileInfo(std::move(Info), AtFront);
}
