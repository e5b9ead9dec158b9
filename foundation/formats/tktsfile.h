#pragma once

#include "foundation/shared/datetimevalue.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <deque>
#include <memory>

class QFile;
class QIODevice;

// The first 8 bytes of a "KTS1" container.
struct TKTSFileHeader
{
    std::array<char, 4> KTSID{};
    quint32 HeaderSize = 0;
};

// The 36 bytes stored after an entry's data; Name, held here in the system's 8-bit code page,
// follows them in the container with a zero byte.
struct TKTSFileInfoRec
{
    std::array<char, 4> KTSID{};
    quint32 InfoSize = 0;
    quint32 LLength = 0;
    quint32 HLength = 0;
    quint32 Flags = 0;
    quint32 LAge = 0;
    quint32 HAge = 0;
    quint32 BFLPos = 0;
    quint32 BFHPos = 0;
    QByteArray Name;
};

// The last 28 bytes of a container; BFLPos/BFHPos point at the last entry's info record.
struct TKTSFileFooter
{
    quint32 IsCRC = 0;
    quint32 CRC = 0;
    quint32 BFLPos = 0;
    quint32 BFHPos = 0;
    quint32 FileInfoSize = 0;
    quint32 FooterSize = 0;
    std::array<char, 4> KTSID{};
};

// One entry of a container.
class TKTSFileInfo
{
public:
    static constexpr quint32 recordSize = 36;
    static constexpr quint32 compressedFlag = 1;
    static constexpr quint32 specialFlag = 2;

    QString fileName() const;
    // Recomputes InfoSize.
    void setFileName(const QString &name);
    // Stored length: the compressed length for a compressed entry.
    quint64 fileSize() const;
    void setFileSize(quint64 size);
    // Stored as whole seconds since 1970-01-01 00:00, without a time-zone conversion.
    TDateTime fileDateTime() const;
    void setFileDateTime(TDateTime value);
    quint32 flags() const { return FInfo.Flags; }
    quint64 previousInfoPosition() const;
    // 36 + name length: the bytes of the record and the name, without the zero byte.
    quint32 infoSize() const { return recordSize + quint32(FInfo.Name.size()); }

    TKTSFileInfoRec &record() { return FInfo; }
    const TKTSFileInfoRec &record() const { return FInfo; }

private:
    TKTSFileInfoRec FInfo;
};

// Several named byte streams in one container stream of the "KTS1" format: the header, every
// entry's data followed by its info record and name, and a footer from which the records
// chain backwards. Writing: CreateKTS, AddStream/AddFile, then CloseKTS once. Reading: Load,
// then the entries by index or name.
class TKTSFile
{
public:
    // Over a caller's open stream, which stays the caller's.
    explicit TKTSFile(QIODevice *IOStream);
    // Over a file: a missing one is created; an existing one is opened read-only with a
    // shared lock when ReadOnly, else read-write with an exclusive one. Throws StreamError
    // when the file cannot be opened or locked.
    explicit TKTSFile(const QString &FileName, bool ReadOnly = false);
    virtual ~TKTSFile();
    TKTSFile(const TKTSFile &) = delete;
    TKTSFile &operator=(const TKTSFile &) = delete;

    // Resets header and footer and writes the header at the stream's position.
    void CreateKTS();
    // Appends Source's bytes from its position (Source's size of them) as an entry. Throws
    // StreamError when Source gives fewer bytes or the container takes none; the container
    // is then left as it was before the call.
    virtual void AddStream(QIODevice &Source, const QString &AliasName, quint32 Flag,
                           TDateTime DateTime);
    // AddStream of the file's content with its modification time; nothing for a missing file.
    void AddFile(const QString &FileName, const QString &AliasName, quint32 Flag);
    // Writes the footer at the end of the stream.
    void CloseKTS();

    // Reads the container from the stream. False, with no entries, for anything that is not
    // a whole container: wrong header or footer magic, a chain of positions that leaves the
    // stream or does not run back to the start, or entries overlapping each other.
    bool Load();

    int GetCount() const { return int(FileInfoList.size()); }
    // Empty out of range.
    QString GetFileNames(int Index) const;
    // Null out of range.
    const TKTSFileInfo *GetFileInfos(int Index) const;
    qint64 GetSize() const;
    // The last entry called exactly FileName; -1 when there is none.
    int FileIndex(const QString &FileName) const;

    // Copies entry Index's bytes into Destination at its position; nothing out of range.
    // Throws when they cannot be read or written.
    virtual void SaveStream(int Index, QIODevice &Destination);
    // Replaces FileName by entry Index's bytes, written under a temporary name beside it and
    // renamed once whole. Never throws: false when the entry is out of range or cannot be
    // written whole, and then FileName is left as it was.
    bool SaveFile(int Index, const QString &FileName);
    // Copies the whole container stream into a new file. Never throws: false on failure.
    bool WriteToFile(const QString &FileName);

    // Forgets every entry and resets header and footer; the stream keeps its bytes.
    virtual void Clear();

protected:
    // Appends Info, or puts it at the front while loading.
    virtual void AddFileInfo(std::unique_ptr<TKTSFileInfo> Info, bool AtFront);
    // Copies entry Index's bytes as they are stored.
    void copyStoredData(int Index, QIODevice &Destination);
    QIODevice &stream() { return *KTSStream; }

private:
    void resetHeaderAndFooter();
    bool readContainer();
    bool readChain();

    TKTSFileHeader Header;
    TKTSFileFooter Footer;
    std::deque<std::unique_ptr<TKTSFileInfo>> FileInfoList;
    QIODevice *KTSStream = nullptr;
    std::unique_ptr<QFile> m_ownedFile;
};
