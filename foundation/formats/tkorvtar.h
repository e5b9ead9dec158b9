#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <array>
#include <memory>

class QFile;

// The first 8 bytes of an "@KTA" archive.
struct TTarHeader
{
    std::array<char, 4> MAGIC{};
    quint32 HeaderLength = 0;
};

// Where a member lies in the archive and what it carries.
struct TFileInfo
{
    quint32 PositionL = 0; // of the member header
    quint32 PositionH = 0;
    quint32 SizeL = 0;
    quint32 SizeH = 0;
    quint32 Age = 0; // DOS date-time; 0xFFFFFFFF for a member made from memory
    quint32 Attribs = 0;
};

enum TStateType { stNormal, stBadSize, stBadMAGIC, stNoFile, stEmpty };

// An "@KTA" archive: an 8-byte header, then every member as a 34-byte header, its name in
// the system's 8-bit code page with a zero byte, and its bytes. Member names are 8-bit and
// looked up ignoring case.
class TKorvTar
{
public:
    static constexpr quint32 memberHeaderSize = 34;
    static constexpr quint32 memoryDate = 0xFFFFFFFF;

    struct TarMapEntry
    {
        QByteArray name;
        TFileInfo info;
    };

    TKorvTar();
    ~TKorvTar();
    TKorvTar(const TKorvTar &) = delete;
    TKorvTar &operator=(const TKorvTar &) = delete;

    // Creates or overwrites FileName, open to its owner only (0600), with the archive header:
    // the new file's handle, or -1.
    int CreateTarFile(const QString &FileName);
    // Opens FileName with Mode, sets State and, for stNormal, fills TarMap: the file's
    // handle, or -1 when it cannot be opened.
    int OpenTarFile(const QString &FileName, QIODevice::OpenMode Mode);
    // Appends the file as member AliasFileName with its size, attributes and modification
    // time: the source's handle, or -1 when the source cannot be opened. Throws StreamError
    // when the source cannot be read whole or the archive not written.
    int AddFile(const QString &FileName, const QByteArray &AliasFileName);
    // Appends BufferSize bytes as a member with attributes 0 and date 0xFFFFFFFF: 0. Throws
    // StreamError when the archive cannot be written.
    int AddBuffer(const char *Buffer, qint64 BufferSize, const QByteArray &AliasFileName);
    // Writes the member to a new file and gives that the member's date and read-only
    // attribute: 0, or -1 when the member is unknown or the file cannot be created. The file
    // is written under a temporary name beside FileName and renamed once whole. Throws
    // StreamError when the member's bytes cannot be read whole (an archive cut short) or
    // written; FileName is left as it was then.
    int GetFile(const QByteArray &AliasFileName, const QString &FileName);
    // Up to BufferSize of the member's bytes into Buffer: their count, or -1 when the member
    // is unknown or its bytes cannot be read.
    qint64 GetBuffer(const QByteArray &AliasFileName, char *Buffer, qint64 BufferSize);
    // Closes the archive and any member file and empties TarMap.
    void CloseTarFile();

    // The map entry of the first member called AliasFileName, ignoring case; null if none.
    const TarMapEntry *findMember(const QByteArray &AliasFileName) const;

    QList<TarMapEntry> TarMap;
    TStateType State = stNoFile;

private:
    void buildTarMap();
    void appendMember(const QByteArray &AliasFileName, quint64 size, quint32 attributes,
                      quint32 date);
    // Moves the archive to the member's bytes; false when its header cannot be read.
    bool seekToData(const TarMapEntry &member);

    std::unique_ptr<QFile> FileHandle;
    TTarHeader TarHeader;
};
