/*
 * Reads and writes "@KTA" archives, in which members follow one another and a map in memory serves
 * as the index. Opening an archive rebuilds that map by walking the member headers, while creating
 * one starts with an empty map. AddFile and AddBuffer both go through appendMember, which extends
 * the map and the end of the file together. Reading looks a name up in the map, moves the single
 * shared file position to the member's bytes and copies from there. An archive has to be created
 * or opened before members are added, since appendMember throws without one.
 */
#include "foundation/formats/tkorvtar.h"

#include "foundation/formats/streamerror.h"
#include "foundation/text/codepage.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<char, 4> ktaMagic{'@', 'K', 'T', 'A'};
constexpr quint32 archiveHeaderSize = 8;
constexpr qint64 ktaCopyPiece = 65536;

// Windows file attributes as the archive stores them.
constexpr quint32 attributeReadOnly = 0x01;
constexpr quint32 attributeHidden = 0x02;
constexpr quint32 attributeArchive = 0x20;

bool startsWithMagic(const QByteArray &bytes)
{
    return bytes.startsWith(QByteArrayView(ktaMagic.data(), qsizetype(ktaMagic.size())));
}

quint32 numberAt(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

void appendNumber(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

// Date in the high 16 bits, time (two-second steps) in the low ones; the DOS range is
// 1980 to 2107.
quint32 toDosDateTime(const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    // A date before the range, or an invalid one, becomes 1980-01-01 00:00. Month and day are
    // stored as 1, because a zero in either would not read back as a date.
    if (!value.isValid() || date.year() < 1980)
        return (1u << 5 | 1u) << 16;
    // Later dates stop at 2107-12-31 23:59:58, which is 0xFF9FBF7D. Real months never fill the
    // month bits, so a file's date cannot collide with memoryDate.
    if (date.year() > 2107)
        return quint32((127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u));
    // Example: 2024-03-15 13:45:30 gives the date 44 << 9 | 3 << 5 | 15 = 0x586F and the time 13
    // << 11 | 45 << 5 | 15 = 0x6DAF, together 0x586F6DAF. An odd second is rounded down.
    const quint32 dosDate = quint32((date.year() - 1980) << 9 | date.month() << 5 | date.day());
    const quint32 dosTime = quint32(time.hour() << 11 | time.minute() << 5 | time.second() / 2);
    return dosDate << 16 | dosTime;
}

QDateTime fromDosDateTime(quint32 value)
{
    const quint32 dosDate = value >> 16;
    const quint32 dosTime = value & 0xFFFF;
    const QDate date(int(dosDate >> 9) + 1980, int(dosDate >> 5 & 15), int(dosDate & 31));
    const QTime time(int(dosTime >> 11), int(dosTime >> 5 & 63), int(dosTime & 31) * 2);
    // The bit fields can hold values that are no date or time, such as month 0 or second 62. These
    // give an invalid QDateTime, which GetFile takes as a sign to leave the file's time alone.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

quint32 attributesOf(const QFileInfo &info)
{
    quint32 attributes = attributeArchive;
    // The Unix side has no such attributes, so they are derived: a file its owner may not write
    // counts as read-only, and a leading dot in the name makes it hidden.
    if (!(info.permissions() & QFileDevice::WriteOwner))
        attributes |= attributeReadOnly;
    if (info.fileName().startsWith(u'.'))
        attributes |= attributeHidden;
    return attributes;
}

// Both names are decoded before the comparison so that letters outside ASCII also match in either
// case, which comparing the raw bytes would not achieve.
bool sameName(const QByteArray &left, const QByteArray &right)
{
    return CodePage::fromWin1250(left).compare(CodePage::fromWin1250(right), Qt::CaseInsensitive) ==
           0;
}

quint64 positionOf(const TFileInfo &info)
{
    return quint64(info.PositionH) << 32 | info.PositionL;
}

quint64 sizeOf(const TFileInfo &info)
{
    return quint64(info.SizeH) << 32 | info.SizeL;
}

} // namespace

TKorvTar::TKorvTar() = default;

TKorvTar::~TKorvTar()
{
    CloseTarFile();
}

int TKorvTar::CreateTarFile(const QString &FileName)
{
    CloseTarFile();
    auto file = std::make_unique<QFile>(FileName);
    // An archive holds whole data sets (a database and its settings): its owner's only, also
    // when it replaces a file that others could read.
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The permissions given to open take effect only when the file is created. The call to
    // setPermissions covers a file that already existed and kept its old ones.
    if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate, ownerOnly) ||
        !file->setPermissions(ownerOnly))
        return -1;
    TarHeader = TTarHeader{ktaMagic, archiveHeaderSize};
    QByteArray header(TarHeader.MAGIC.data(), 4);
    appendNumber(header, TarHeader.HeaderLength);
    if (file->write(header) != header.size())
        return -1;
    // The archive becomes the current one only once its header is written. On the earlier returns
    // the local file object closes it and FileHandle stays null.
    FileHandle = std::move(file);
    return FileHandle->handle();
}

int TKorvTar::OpenTarFile(const QString &FileName, QIODevice::OpenMode Mode)
{
    CloseTarFile();
    auto file = std::make_unique<QFile>(FileName);
    if (!file->open(Mode)) {
        State = stNoFile;
        return -1;
    }
    FileHandle = std::move(file);
    // From here on the handle is returned whatever the header holds, so a caller has to look at
    // State to learn whether this is a usable archive.
    const QByteArray header = FileHandle->read(archiveHeaderSize);
    if (header.size() < qsizetype(archiveHeaderSize)) {
        State = stBadSize;
    } else if (!startsWithMagic(header)) {
        State = stBadMAGIC;
    } else {
        std::memcpy(TarHeader.MAGIC.data(), header.constData(), 4);
        TarHeader.HeaderLength = numberAt(header, 4);
        // A file of exactly 8 bytes has a header and no members. Anything longer is walked, and
        // State stays stNormal even if the walk finds no member.
        State = FileHandle->size() == archiveHeaderSize ? stEmpty : stNormal;
        if (State == stNormal)
            buildTarMap();
    }
    return FileHandle->handle();
}

// Members follow each other without a trailer. A header whose name would run past the end
// of the archive ends the map; a member whose bytes do so stays in it but cannot be read.
void TKorvTar::buildTarMap()
{
    const quint64 archiveSize = quint64(FileHandle->size());
    quint64 position = archiveHeaderSize;
    while (position + memberHeaderSize <= archiveSize && FileHandle->seek(qint64(position))) {
        const QByteArray header = FileHandle->read(memberHeaderSize);
        if (header.size() < qsizetype(memberHeaderSize))
            break;
        // Without the magic there is no length to go by, so the walk advances by one header size
        // and looks again.
        if (!startsWithMagic(header)) {
            position += memberHeaderSize;
            continue;
        }
        const quint32 headerLength = numberAt(header, 4);
        // The length counts the 34 fixed bytes, the name and its zero byte, so it must exceed 34.
        // The loop condition keeps position within the archive, so the subtraction cannot wrap.
        if (headerLength <= memberHeaderSize || headerLength > archiveSize - position)
            break;
        const QByteArray nameBytes = FileHandle->read(headerLength - memberHeaderSize);
        if (nameBytes.size() != qsizetype(headerLength - memberHeaderSize))
            break;
        TarMapEntry entry;
        // The name ends at its first zero byte; without one the whole field is taken.
        const qsizetype end = nameBytes.indexOf('\0');
        entry.name = end < 0 ? nameBytes : nameBytes.left(end);
        entry.info.PositionL = quint32(position);
        entry.info.PositionH = quint32(position >> 32);
        // Offsets within the member header: magic 0, header length 4, ten unused bytes from 8,
        // size 18 and 22, attributes 26, date 30, name 34. They must agree with the order in which
        // appendMember writes.
        entry.info.SizeL = numberAt(header, 18);
        entry.info.SizeH = numberAt(header, 22);
        entry.info.Attribs = numberAt(header, 26);
        entry.info.Age = numberAt(header, 30);
        TarMap.append(entry);
        const quint64 dataStart = position + headerLength;
        const quint64 size = sizeOf(entry.info);
        // Comparing with the space left, instead of adding first, keeps a huge stored size from
        // wrapping round and sending the walk backwards.
        if (size > archiveSize - dataStart)
            break;
        // Example: a member at 8 with a 5-byte name has a header of 34 + 5 + 1 = 40 bytes. Its 100
        // data bytes start at 48, and the next header is expected at 148.
        position = dataStart + size;
    }
}

void TKorvTar::appendMember(const QByteArray &AliasFileName, quint64 size, quint32 attributes,
                            quint32 date)
{
    // Reads leave the shared position anywhere, so each append first goes to the end. The member's
    // bytes must be written straight after this method returns, before anything else moves the
    // position.
    if (!FileHandle || !FileHandle->seek(FileHandle->size()))
        throw StreamError(StreamError::Kind::Write, "No archive is open for writing");
    const quint64 position = quint64(FileHandle->pos());
    QByteArray header(ktaMagic.data(), 4);
    appendNumber(header, memberHeaderSize + quint32(AliasFileName.size()) + 1);
    header.append(10, '\0');
    appendNumber(header, quint32(size));
    appendNumber(header, quint32(size >> 32));
    appendNumber(header, attributes);
    appendNumber(header, date);
    header += AliasFileName + '\0';

    TarMapEntry entry;
    entry.name = AliasFileName;
    // The recorded position is that of the header, as in buildTarMap, so seekToData handles new
    // and loaded members alike.
    entry.info = TFileInfo{
        quint32(position), quint32(position >> 32), quint32(size), quint32(size >> 32), date,
        attributes};
    TarMap.append(entry);
    if (FileHandle->write(header) != header.size())
        throw StreamError(StreamError::Kind::Write, "Cannot write the archive");
}

int TKorvTar::AddFile(const QString &FileName, const QByteArray &AliasFileName)
{
    QFile source(FileName);
    // The source is opened before the archive is touched, so the -1 leaves the archive and the map
    // unchanged.
    if (!source.open(QIODevice::ReadOnly))
        return -1;
    const QFileInfo info(FileName);
    // The size is fixed in the header first, so exactly that many bytes follow it even if
    // the file changes meanwhile.
    quint64 remaining = quint64(source.size());
    appendMember(AliasFileName, remaining, attributesOf(info), toDosDateTime(info.lastModified()));
    QByteArray piece(ktaCopyPiece, Qt::Uninitialized);
    while (remaining > 0) {
        const qint64 wanted = qint64(std::min<quint64>(remaining, ktaCopyPiece));
        if (source.read(piece.data(), wanted) != wanted)
            throw StreamError(StreamError::Kind::Read, "Cannot read " + FileName.toStdString());
        if (FileHandle->write(piece.constData(), wanted) != wanted)
            throw StreamError(StreamError::Kind::Write, "Cannot write the archive");
        remaining -= quint64(wanted);
    }
    return source.handle();
}

int TKorvTar::AddBuffer(const char *Buffer, qint64 BufferSize, const QByteArray &AliasFileName)
{
    // memoryDate marks a member without a file time; GetFile then keeps the time the new file got
    // on writing.
    appendMember(AliasFileName, quint64(BufferSize), 0, memoryDate);
    if (FileHandle->write(Buffer, BufferSize) != BufferSize)
        throw StreamError(StreamError::Kind::Write, "Cannot write the archive");
    return 0;
}

// A linear search in archive order, so among duplicates the earliest member wins and a later one
// cannot be reached by name. The pointer leads into TarMap and must not be kept across a change to
// the list.
const TKorvTar::TarMapEntry *TKorvTar::findMember(const QByteArray &AliasFileName) const
{
    for (const TarMapEntry &entry : TarMap) {
        if (sameName(entry.name, AliasFileName))
            return &entry;
    }
    return nullptr;
}

bool TKorvTar::seekToData(const TarMapEntry &member)
{
    const quint64 position = positionOf(member.info);
    if (!FileHandle || !FileHandle->seek(qint64(position)))
        return false;
    // The map does not keep the header length, so it is read again from the archive to find where
    // the name ends and the data begin.
    const QByteArray header = FileHandle->read(memberHeaderSize);
    if (header.size() != qsizetype(memberHeaderSize))
        return false;
    return FileHandle->seek(qint64(position + numberAt(header, 4)));
}

int TKorvTar::GetFile(const QByteArray &AliasFileName, const QString &FileName)
{
    const TarMapEntry *member = findMember(AliasFileName);
    if (!member || !seekToData(*member))
        return -1;
    // Written under a temporary name beside FileName, which it takes only once whole.
    QSaveFile written(FileName);
    if (!written.open(QIODevice::WriteOnly))
        return -1;
    quint64 remaining = sizeOf(member->info);
    QByteArray piece(qint64(std::min<quint64>(remaining, ktaCopyPiece)), Qt::Uninitialized);
    while (remaining > 0) {
        const qint64 wanted = qint64(std::min<quint64>(remaining, ktaCopyPiece));
        // Leaving by an exception destroys the QSaveFile without a commit, which discards the
        // temporary file.
        if (FileHandle->read(piece.data(), wanted) != wanted)
            throw StreamError(StreamError::Kind::Read, "The archive ends inside a member");
        if (written.write(piece.constData(), wanted) != wanted)
            throw StreamError(StreamError::Kind::Write, "Cannot write " + FileName.toStdString());
        remaining -= quint64(wanted);
    }
    if (!written.commit())
        throw StreamError(StreamError::Kind::Write, "Cannot write " + FileName.toStdString());
    QFile target(FileName);
    const QDateTime modified = fromDosDateTime(member->info.Age);
    // Setting a file time needs an open file, hence the reopening after the commit. This comes
    // before the write permissions are taken away.
    if (member->info.Age != memoryDate && modified.isValid() && target.open(QIODevice::ReadOnly))
        target.setFileTime(modified, QFileDevice::FileModificationTime);
    target.close();
    if (member->info.Attribs & attributeReadOnly) {
        target.setPermissions(target.permissions() &
                              ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                QFileDevice::WriteGroup | QFileDevice::WriteOther));
    }
    return 0;
}

qint64 TKorvTar::GetBuffer(const QByteArray &AliasFileName, char *Buffer, qint64 BufferSize)
{
    const TarMapEntry *member = findMember(AliasFileName);
    if (!member || !seekToData(*member))
        return -1;
    const qint64 room = std::max<qint64>(BufferSize, 0);
    // Example: a 100-byte member gives 40 bytes to a 40-byte buffer and 100 to a 200-byte one. A
    // negative BufferSize counts as 0. The result does not tell a shortened copy from a whole one;
    // the size in TarMap does.
    const qint64 wanted = qint64(std::min<quint64>(sizeOf(member->info), quint64(room)));
    if (FileHandle->read(Buffer, wanted) != wanted)
        return -1;
    return wanted;
}

void TKorvTar::CloseTarFile()
{
    // Destroying the QFile closes it. With nothing open this has no effect, so the destructor,
    // CreateTarFile and OpenTarFile call it without asking first.
    FileHandle.reset();
    TarMap.clear();
}
