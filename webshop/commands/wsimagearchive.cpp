/*
 * Unpacks a tar archive held in memory into a folder. All headers are walked and checked first, so
 * a broken or shortened archive is refused before any file is written; only then are the members
 * written one by one, straight from the archive's bytes. The bare-name check decides which members
 * may become files, and the webshop commands apply the same check to image names.
 */
#include "webshop/commands/wsimagearchive.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <optional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcWebshopCommand)

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype BlockSize = 512;

// Holds only the place of the data, so it is of use only together with the array it was read from.
struct Member
{
    QString name;
    char type = '0';
    qsizetype offset = 0;
    qsizetype size = 0;
};

// Skips leading blanks and NULs and stops at the first one after a digit: "0000644" gives 420. A
// blank field gives 0, any other character nothing. Twelve digits, the widest field read here, fit
// easily into qint64.
std::optional<qint64> octal(const QByteArray &header, int offset, int width)
{
    const QByteArray field = header.mid(offset, width);
    qint64 value = 0;
    bool digits = false;
    for (const char ch : field) {
        if (ch == '\0' || ch == ' ') {
            if (digits)
                break;
            continue;
        }
        if (ch < '0' || ch > '7')
            return std::nullopt;
        value = value * 8 + (ch - '0');
        digits = true;
    }
    return value;
}

QString cString(const QByteArray &header, int offset, int width)
{
    const QByteArray field = header.mid(offset, width);
    const qsizetype end = field.indexOf('\0');
    // A name that fills its whole field has no closing NUL.
    return QString::fromUtf8(end < 0 ? field : field.left(end));
}

// Every member of the archive, or nothing when a header is broken or the data run short.
std::optional<std::vector<Member>> readMembers(const QByteArray &archive)
{
    std::vector<Member> members;
    qsizetype position = 0;
    while (true) {
        if (position + BlockSize > archive.size())
            return std::nullopt; // no end marker: the archive was cut short
        const QByteArray header = archive.mid(position, BlockSize);
        // The first block of zeros ends the archive; whatever follows is not looked at.
        if (header.count('\0') == BlockSize)
            return members;
        int sum = 0;
        // The checksum field counts as eight blanks, since the sum was formed before it was filled
        // in. Bytes are added unsigned, otherwise names with non-ASCII letters would give another
        // sum.
        for (qsizetype i = 0; i < BlockSize; ++i)
            sum += (i >= 148 && i < 156) ? ' ' : uchar(header[i]);
        const std::optional<qint64> stored = octal(header, 148, 8);
        const std::optional<qint64> size = octal(header, 124, 12);
        if (!stored || *stored != sum || !size || *size < 0)
            return std::nullopt;
        Member member;
        member.name = cString(header, 0, 100);
        if (header.mid(257, 5) == "ustar") {
            const QString prefix = cString(header, 345, 155);
            // A name joined this way contains a slash, so the extraction leaves that member out.
            if (!prefix.isEmpty())
                member.name = prefix + u'/' + member.name;
        }
        member.type = header[156];
        member.offset = position + BlockSize;
        member.size = qsizetype(*size);
        // Data fill whole blocks: 700 bytes take 1024, 512 take 512 and an empty file none.
        const qsizetype padded = (member.size + BlockSize - 1) / BlockSize * BlockSize;
        if (member.offset + member.size > archive.size())
            return std::nullopt;
        members.push_back(member);
        position = member.offset + padded;
    }
}

} // namespace

bool extractImageArchive(const QByteArray &archive, const QString &folder, QStringList *written)
{
    const std::optional<std::vector<Member>> members = readMembers(archive);
    if (!members) {
        qCWarning(lcWebshopCommand) << "the image archive is broken or cut short";
        return false;
    }
    const QDir target(folder);
    if (!target.exists() && !QDir().mkpath(folder))
        return false;
    for (const Member &member : *members) {
        // '0' and the older NUL both mark a regular file.
        if (member.type != '0' && member.type != '\0')
            continue; // folders, links and the like
        if (!isBareFileName(member.name)) {
            qCWarning(lcWebshopCommand) << "image archive member left out:" << member.name;
            // A member left out is no failure; the others are still written and the result can be
            // true.
            continue;
        }
        const QString path = target.filePath(member.name);
        if (QFileInfo(path).isSymLink()) {
            qCWarning(lcWebshopCommand)
                << "image archive member would replace a link:" << member.name;
            continue;
        }
        // QSaveFile replaces the target only on commit(), so a failed write leaves an existing
        // image as it was. Members written before it stay.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(archive.constData() + member.offset, member.size) != member.size ||
            !file.commit()) {
            qCWarning(lcWebshopCommand) << "image not written:" << path << file.errorString();
            return false;
        }
        if (written)
            written->append(member.name);
    }
    return true;
}

bool isBareFileName(const QString &name)
{
    // Dots are refused only as the whole name, so "a..b.jpg" passes.
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.size() > 255)
        return false;
    for (const QChar ch : name) {
        if (ch == u'/' || ch == u'\\' || ch == u':' || ch.unicode() < 0x20)
            return false;
    }
    return true;
}
