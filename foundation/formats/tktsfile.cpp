/*
 * Reads and writes "KTS1" containers: an 8-byte header, then for each entry its data followed by a
 * record describing it, and a 28-byte footer. Each record holds the position of the one before it
 * and the footer that of the last, so writing needs no look ahead and loading follows the chain
 * backwards. A new container takes CreateKTS, then the additions, then CloseKTS, which writes the
 * footer that Load depends on. Footer doubles as the running end of the chain while entries are
 * added. Reading and writing share the position of one stream, so the copying methods put it back
 * afterwards.
 */
#include "foundation/formats/tktsfile.h"

#include "foundation/formats/streamerror.h"
#include "foundation/text/codepage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <sys/file.h>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<char, 4> magic{'K', 'T', 'S', '1'};
constexpr quint32 headerSize = 8;
constexpr quint32 footerSize = 28;
constexpr qint64 copyPiece = 65536;
// 1970-01-01 as a TDateTime.
constexpr double unixEpoch = 25569.0;

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
quint64 joinHalves(quint32 low, quint32 high)
{
    return (quint64(high) << 32) | low;
}

void split(quint64 value, quint32 &low, quint32 &high)
{
    low = quint32(value);
    high = quint32(value >> 32);
}

// Little-endian field writer and reader over a fixed record.
class RecordWriter
{
public:
    void magic(const std::array<char, 4> &id) { m_bytes.append(id.data(), 4); }
    void number(quint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 4);
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Keeps a reference to the bytes, which must outlive the reader, and checks no bounds: the caller
// passes a block as long as the fields it takes.
class RecordReader
{
public:
    explicit RecordReader(const QByteArray &bytes)
        : m_bytes(bytes)
    {}
    std::array<char, 4> magic()
    {
        std::array<char, 4> id;
        std::memcpy(id.data(), m_bytes.constData() + m_offset, 4);
        m_offset += 4;
        return id;
    }
    quint32 number()
    {
        const quint32 value = qFromLittleEndian<quint32>(m_bytes.constData() + m_offset);
        m_offset += 4;
        return value;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_offset = 0;
};

// Exactly size bytes at position, or nothing.
std::optional<QByteArray> readAt(QIODevice &device, quint64 position, qint64 size)
{
    // Positions come from the file as unsigned 64-bit numbers, while seek takes a signed one; a
    // larger value would turn negative in the cast.
    if (position > quint64(std::numeric_limits<qint64>::max()) || !device.seek(qint64(position)))
        return std::nullopt;
    QByteArray bytes = device.read(size);
    if (bytes.size() != size)
        return std::nullopt;
    return bytes;
}

void writeAll(QIODevice &device, const QByteArray &bytes)
{
    if (device.write(bytes) != bytes.size())
        throw StreamError(StreamError::Kind::Write, "Cannot write the container");
}

// Copies count bytes from source's position to destination's position.
void copyBytes(QIODevice &source, QIODevice &destination, quint64 count)
{
    QByteArray piece(qint64(std::min<quint64>(count, copyPiece)), Qt::Uninitialized);
    while (count > 0) {
        const qint64 wanted = qint64(std::min<quint64>(count, copyPiece));
        const qint64 got = source.read(piece.data(), wanted);
        // A short read is an error even at the end of the source, because the size has already
        // been fixed in the entry's record.
        if (got != wanted)
            throw StreamError(StreamError::Kind::Read, "Stream read error");
        if (destination.write(piece.constData(), got) != got)
            throw StreamError(StreamError::Kind::Write, "Stream write error");
        count -= quint64(got);
    }
}

QByteArray recordBytes(const TKTSFileInfoRec &info)
{
    RecordWriter writer;
    writer.magic(info.KTSID);
    // The order is the file format and must match the reads in readChain. Magic and eight numbers
    // make 36 bytes; with the name "a.txt" and its zero byte the record takes 42.
    for (const quint32 value : {info.InfoSize, info.LLength, info.HLength, info.Flags, info.LAge,
                                info.HAge, info.BFLPos, info.BFHPos})
        writer.number(value);
    return writer.bytes() + info.Name + '\0';
}

// Puts the device back to size bytes where it can be cut; other devices only move back.
void cutBack(QIODevice &device, qint64 size)
{
    if (auto *file = qobject_cast<QFileDevice *>(&device))
        file->resize(size);
    else if (auto *buffer = qobject_cast<QBuffer *>(&device))
        buffer->buffer().truncate(size);
    // Cutting does not bring the position back by itself, and the next entry is written wherever
    // it stands.
    device.seek(size);
}

} // namespace

QString TKTSFileInfo::fileName() const
{
    return CodePage::fromWin1250(FInfo.Name);
}

void TKTSFileInfo::setFileName(const QString &name)
{
    FInfo.Name = CodePage::toWin1250(name);
    // InfoSize covers the fixed fields, the name in its 8-bit form and the zero byte. It has to
    // change with the name, because readChain uses it to find where the record ends.
    FInfo.InfoSize = recordSize + quint32(FInfo.Name.size()) + 1;
}

quint64 TKTSFileInfo::fileSize() const
{
    return joinHalves(FInfo.LLength, FInfo.HLength);
}

void TKTSFileInfo::setFileSize(quint64 size)
{
    split(size, FInfo.LLength, FInfo.HLength);
}

TDateTime TKTSFileInfo::fileDateTime() const
{
    // The two halves form a signed count of seconds since 1970, so earlier dates are negative.
    // Example: 86400 seconds give 1.0 + 25569.0 = 25570.0.
    const auto seconds = qint64(joinHalves(FInfo.LAge, FInfo.HAge));
    return double(seconds) / 86400.0 + unixEpoch;
}

void TKTSFileInfo::setFileDateTime(TDateTime value)
{
    // Halves round to even, as the other programs of the system round.
    const double seconds = std::nearbyint((value - unixEpoch) * 86400.0);
    // Converting NaN, an infinity or a number beyond 64 bits to an integer is undefined, so such
    // values are stored as 0, which reads back as 1970-01-01. The bound lies just below 2^63,
    // about 9.22e18.
    const bool representable = std::isfinite(seconds) && std::fabs(seconds) < 9.0e18;
    split(quint64(representable ? qint64(seconds) : 0), FInfo.LAge, FInfo.HAge);
}

// 0 means that no record comes before this one. No real record can lie there, since the header
// takes the first 8 bytes.
quint64 TKTSFileInfo::previousInfoPosition() const
{
    return joinHalves(FInfo.BFLPos, FInfo.BFHPos);
}

TKTSFile::TKTSFile(QIODevice *IOStream)
    : KTSStream(IOStream)
{
    resetHeaderAndFooter();
}

TKTSFile::TKTSFile(const QString &FileName, bool ReadOnly)
    : m_ownedFile(std::make_unique<QFile>(FileName))
{
    resetHeaderAndFooter();
    // Asked before opening, because opening for reading and writing creates a missing file.
    // ReadOnly therefore counts only for a file that is already there.
    const bool exists = QFileInfo::exists(FileName);
    // Read-only users hold a shared lock and can work side by side; a writer needs the lock alone.
    // LOCK_NB makes a conflict fail at once instead of waiting, and the lock goes when the file is
    // closed.
    const bool shared = exists && ReadOnly;
    if (!m_ownedFile->open(shared ? QIODevice::ReadOnly : QIODevice::ReadWrite)) {
        throw StreamError(exists ? StreamError::Kind::Open : StreamError::Kind::Create,
                          "Cannot open " + FileName.toStdString());
    }
    // Another program of the system holding the container keeps it from being changed.
    if (::flock(m_ownedFile->handle(), (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0)
        throw StreamError(StreamError::Kind::Open, FileName.toStdString() + " is in use");
    KTSStream = m_ownedFile.get();
}

TKTSFile::~TKTSFile() = default;

// Run for every new, cleared or newly created container, so that a chain position left from
// earlier entries does not end up in the next record.
void TKTSFile::resetHeaderAndFooter()
{
    Header = TKTSFileHeader{magic, headerSize};
    Footer = TKTSFileFooter{};
    Footer.FileInfoSize = TKTSFileInfo::recordSize;
    Footer.FooterSize = footerSize;
    Footer.KTSID = magic;
}

// Writes at the current position without seeking. Load looks for the header at 0, so the stream
// has to stand at its start.
void TKTSFile::CreateKTS()
{
    resetHeaderAndFooter();
    RecordWriter writer;
    writer.magic(Header.KTSID);
    writer.number(Header.HeaderSize);
    writeAll(*KTSStream, writer.bytes());
}

void TKTSFile::AddStream(QIODevice &Source, const QString &AliasName, quint32 Flag,
                         TDateTime DateTime)
{
    auto info = std::make_unique<TKTSFileInfo>();
    TKTSFileInfoRec &record = info->record();
    record.KTSID = magic;
    // Footer still holds the position of the last record, which becomes the link back from the new
    // one.
    record.BFLPos = Footer.BFLPos;
    record.BFHPos = Footer.BFHPos;
    record.Flags = Flag;
    // The size is that of the whole source, but copying begins at its current position, so Source
    // must stand at its start.
    info->setFileSize(quint64(Source.size()));
    info->setFileName(AliasName);
    info->setFileDateTime(DateTime);

    // The entry goes wherever the stream stands, which has to be right behind the last record:
    // copyStoredData works out where data begin from that.
    const qint64 start = KTSStream->pos();
    const bool appending = start == KTSStream->size();
    qint64 infoPosition = 0;
    try {
        copyBytes(Source, *KTSStream, info->fileSize());
        // Example: the first entry's 100 bytes start at 8, so its record lies at 108. With the
        // name "a.txt" it takes 42 bytes, and the next entry's data start at 150.
        infoPosition = KTSStream->pos();
        writeAll(*KTSStream, recordBytes(record));
    } catch (const StreamError &) {
        // What was written of a failed entry is cut off only if it was added at the end. Otherwise
        // older bytes may follow, and just the position goes back.
        if (appending)
            cutBack(*KTSStream, start);
        else
            KTSStream->seek(start);
        throw;
    }
    // Footer moves on only after data and record are both written, so a failed addition leaves the
    // chain ending at the previous entry.
    split(quint64(infoPosition), Footer.BFLPos, Footer.BFHPos);
    AddFileInfo(std::move(info), false);
}

void TKTSFile::AddFile(const QString &FileName, const QString &AliasName, quint32 Flag)
{
    const QFileInfo fileInfo(FileName);
    // A missing path or a directory is passed over silently, whereas a file that exists but cannot
    // be opened throws.
    if (!fileInfo.isFile())
        return;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw StreamError(StreamError::Kind::Open, "Cannot open " + FileName.toStdString());
    // AddStream is virtual, so a derived class can change what gets stored for files as well.
    AddStream(file, AliasName, Flag, DateTimeValue::fromDateTime(fileInfo.lastModified()));
}

void TKTSFile::CloseKTS()
{
    RecordWriter writer;
    for (const quint32 value : {Footer.IsCRC, Footer.CRC, Footer.BFLPos, Footer.BFHPos,
                                Footer.FileInfoSize, Footer.FooterSize})
        writer.number(value);
    writer.magic(Footer.KTSID);
    // Load looks for the footer in the last 28 bytes, so it must go at the very end wherever the
    // position is. The stream itself stays open.
    if (!KTSStream->seek(KTSStream->size()))
        throw StreamError(StreamError::Kind::Write, "Cannot write the container");
    writeAll(*KTSStream, writer.bytes());
}

bool TKTSFile::Load()
{
    Clear();
    if (readContainer())
        return true;
    // A failed load may already have filled Header and Footer; clearing again leaves an empty
    // container instead of a half-read one.
    Clear();
    return false;
}

bool TKTSFile::readContainer()
{
    const std::optional<QByteArray> header = readAt(*KTSStream, 0, headerSize);
    if (!header)
        return false;
    RecordReader headerReader(*header);
    Header.KTSID = headerReader.magic();
    Header.HeaderSize = headerReader.number();
    if (Header.KTSID != magic || Header.HeaderSize != headerSize)
        return false;

    const qint64 size = KTSStream->size();
    // An empty container is exactly 8 + 28 = 36 bytes long, so anything shorter cannot hold both
    // parts and size - footerSize stays positive.
    if (size < qint64(headerSize + footerSize))
        return false;
    const std::optional<QByteArray> footer = readAt(*KTSStream, size - footerSize, footerSize);
    if (!footer)
        return false;
    RecordReader footerReader(*footer);
    Footer.IsCRC = footerReader.number();
    Footer.CRC = footerReader.number();
    Footer.BFLPos = footerReader.number();
    Footer.BFHPos = footerReader.number();
    Footer.FileInfoSize = footerReader.number();
    Footer.FooterSize = footerReader.number();
    Footer.KTSID = footerReader.magic();
    if (Footer.KTSID != magic || Footer.FileInfoSize != TKTSFileInfo::recordSize)
        return false;
    return readChain();
}

// Walks the records from the last to the first. Each one, with its name, must end before
// the data of the entry after it (or the footer), and its own data must fit between the
// record before it (or the header) and itself; so every step moves strictly towards the
// start, and nothing outside the stream is ever read.
bool TKTSFile::readChain()
{
    // Entries are gathered here and handed over only when the whole chain has proved sound, so a
    // broken one adds nothing to the list.
    std::vector<std::unique_ptr<TKTSFileInfo>> entries;
    // limit is the first byte the record being checked may not reach: the footer at first, later
    // the start of the following entry's data.
    quint64 limit = quint64(KTSStream->size()) - footerSize;
    quint64 position = joinHalves(Footer.BFLPos, Footer.BFHPos);
    while (position != 0) {
        // The test of limit against recordSize comes before the subtraction, which would otherwise
        // wrap to a huge number and let a bad position through.
        if (position < headerSize || limit < TKTSFileInfo::recordSize ||
            position > limit - TKTSFileInfo::recordSize)
            return false;
        const std::optional<QByteArray> bytes =
            readAt(*KTSStream, position, TKTSFileInfo::recordSize);
        if (!bytes)
            return false;
        auto info = std::make_unique<TKTSFileInfo>();
        TKTSFileInfoRec &record = info->record();
        RecordReader reader(*bytes);
        record.KTSID = reader.magic();
        record.InfoSize = reader.number();
        record.LLength = reader.number();
        record.HLength = reader.number();
        record.Flags = reader.number();
        record.LAge = reader.number();
        record.HAge = reader.number();
        record.BFLPos = reader.number();
        record.BFHPos = reader.number();
        // At least the name's zero byte must follow the fixed fields. position is below limit
        // here, so the subtraction cannot wrap.
        if (record.KTSID != magic || record.InfoSize <= TKTSFileInfo::recordSize ||
            record.InfoSize > limit - position)
            return false;
        const qint64 nameSize = record.InfoSize - TKTSFileInfo::recordSize;
        const std::optional<QByteArray> name =
            readAt(*KTSStream, position + TKTSFileInfo::recordSize, nameSize);
        // The name's one zero byte ends the record: positions of later entries count on it.
        if (!name || name->indexOf('\0') != nameSize - 1)
            return false;
        record.Name = name->chopped(1);
        const quint64 length = info->fileSize();
        if (length > position - headerSize)
            return false;
        // Example: data of 100 and 50 bytes with 42-byte records put the records at 108 and 200
        // and the footer at 242. The walk starts with limit 242 and position 200, goes on with 150
        // and 108, and ends with limit 8 and position 0.
        limit = position - length;
        position = info->previousInfoPosition();
        entries.push_back(std::move(info));
    }
    // The walk met the entries last to first; inserting each at the front restores the order of
    // the file.
    for (auto &entry : entries)
        AddFileInfo(std::move(entry), true);
    return true;
}

QString TKTSFile::GetFileNames(int Index) const
{
    const TKTSFileInfo *info = GetFileInfos(Index);
    return info ? info->fileName() : QString();
}

const TKTSFileInfo *TKTSFile::GetFileInfos(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        return nullptr;
    return FileInfoList[size_t(Index)].get();
}

qint64 TKTSFile::GetSize() const
{
    return KTSStream->size();
}

// Searches from the end, so of several entries with the same name the one added last is found. The
// comparison is exact, including case.
int TKTSFile::FileIndex(const QString &FileName) const
{
    for (int index = GetCount() - 1; index >= 0; --index) {
        if (GetFileNames(index) == FileName)
            return index;
    }
    return -1;
}

void TKTSFile::copyStoredData(int Index, QIODevice &Destination)
{
    const TKTSFileInfo *info = GetFileInfos(Index);
    if (!info)
        return;
    // Records do not store where their data begin. The first entry's start after the header, a
    // later entry's right behind the previous record: 108 + 36 + 5 + 1 = 150 for a previous record
    // at 108 named "a.txt".
    quint64 position = headerSize;
    if (Index > 0) {
        position = info->previousInfoPosition() + TKTSFileInfo::recordSize +
                   quint64(FileInfoList[size_t(Index - 1)]->record().Name.size()) + 1;
    }
    // The position is put back on success and failure alike, so an entry can be read between two
    // calls of AddStream without the next one landing in the wrong place.
    const qint64 before = KTSStream->pos();
    if (position > quint64(std::numeric_limits<qint64>::max()) ||
        !KTSStream->seek(qint64(position)))
        throw StreamError(StreamError::Kind::Read, "Stream read error");
    try {
        copyBytes(*KTSStream, Destination, info->fileSize());
    } catch (const StreamError &) {
        KTSStream->seek(before);
        throw;
    }
    KTSStream->seek(before);
}

void TKTSFile::SaveStream(int Index, QIODevice &Destination)
{
    copyStoredData(Index, Destination);
}

bool TKTSFile::SaveFile(int Index, const QString &FileName)
{
    if (!GetFileInfos(Index))
        return false;
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    try {
        // Goes through the virtual SaveStream, so a derived class that transforms entries delivers
        // the transformed bytes to the file too.
        SaveStream(Index, file);
        // The target gets its name only at the commit, so a failure before it leaves an existing
        // FileName as it was.
        return file.commit();
    } catch (const std::exception &) {
        // Reported by the result; the unfinished file is dropped with file.
        return false;
    }
}

bool TKTSFile::WriteToFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 before = KTSStream->pos();
    bool written = false;
    if (KTSStream->seek(0)) {
        try {
            // A plain copy of the container's bytes as they stand; the footer is included only if
            // CloseKTS has already written it.
            copyBytes(*KTSStream, file, quint64(KTSStream->size()));
            // Flushing brings out errors of bytes still buffered while they can still change the
            // result.
            written = file.flush();
        } catch (const StreamError &) {
            written = false;
        }
    }
    KTSStream->seek(before);
    // FileName was truncated on opening, so after a failure there is only a partial copy, which is
    // removed.
    if (!written) {
        file.close();
        QFile::remove(FileName);
    }
    return written;
}

void TKTSFile::Clear()
{
    FileInfoList.clear();
    resetHeaderAndFooter();
}

// Additions and loaded entries both enter the list here, which lets an override see each one. The
// list owns the entries through pointers, so their addresses stay the same when it grows and end
// with Clear.
void TKTSFile::AddFileInfo(std::unique_ptr<TKTSFileInfo> Info, bool AtFront)
{
    if (AtFront)
        FileInfoList.insert(FileInfoList.begin(), std::move(Info));
    else
        FileInfoList.push_back(std::move(Info));
}
