#pragma once

#include "foundation/formats/tbzip2.h"
#include "foundation/formats/tktsfile.h"

#include <QList>

// The container as the system uses it: an entry whose flag has bit 0 is stored
// bzip2-compressed and comes back decompressed; an entry with bit 1 is listed as special.
class TKTPFile : public TKTSFile
{
public:
    explicit TKTPFile(QIODevice *IOStream);
    explicit TKTPFile(const QString &FileName, bool ReadOnly = false);

    // With bit 0 the whole of Source is compressed first and the compressed bytes are stored.
    // Throws EBZCompressionError when that fails; nothing is added then.
    void AddStream(QIODevice &Source, const QString &AliasName, quint32 Flag,
                   TDateTime DateTime) override;
    // A compressed entry is decompressed into Destination; throws EBZDecompressionError, whose
    // message names the entry and the reason, when its bytes are no whole bzip2 stream, grow
    // past TBZDecompressionStream's limit or cannot be written.
    void SaveStream(int Index, QIODevice &Destination) override;
    void Clear() override;

    int GetSpecialFileCount() const { return int(SpecialFileList.size()); }
    // Empty out of range.
    QString GetSpecialFileNames(int Index) const;
    // Null out of range.
    const TKTSFileInfo *GetSpecialFileInfos(int Index) const;
    bool FileIsSpecial(int Index) const;

protected:
    void AddFileInfo(std::unique_ptr<TKTSFileInfo> Info, bool AtFront) override;

private:
    TBZip2 BZip2;
    // The entries with bit 1, owned by the entry list.
    QList<const TKTSFileInfo *> SpecialFileList;
};
