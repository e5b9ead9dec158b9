#include "codepage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <string>

#include <iconv.h>

using namespace Qt::StringLiterals;

namespace {

// Closes the iconv handle however the conversion ends.
class IconvHandle
{
public:
    IconvHandle(const char *to, const char *from)
        : m_handle(iconv_open(to, from))
    {
        if (m_handle == reinterpret_cast<iconv_t>(-1))
            throw std::invalid_argument(std::string("Unknown code page conversion: ") + from +
                                        " to " + to);
    }
    ~IconvHandle() { iconv_close(m_handle); }
    IconvHandle(const IconvHandle &) = delete;
    IconvHandle &operator=(const IconvHandle &) = delete;

    // Converts as much as it can; returns false and stops at an input it cannot convert.
    bool convert(const char *&in, size_t &inLeft, QByteArray &out)
    {
        char buffer[4096];
        while (inLeft > 0) {
            char *outPtr = buffer;
            size_t outLeft = sizeof buffer;
            const size_t rc = iconv(m_handle, const_cast<char **>(&in), &inLeft, &outPtr, &outLeft);
            out.append(buffer, qsizetype(sizeof buffer - outLeft));
            if (rc == size_t(-1) && errno != E2BIG)
                return false;
        }
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        iconv(m_handle, nullptr, nullptr, &outPtr, &outLeft);
        out.append(buffer, qsizetype(sizeof buffer - outLeft));
        return true;
    }

private:
    iconv_t m_handle;
};

// The upper half of Windows-1250 (bytes 0x80 to 0xFF). The five bytes the code page leaves
// undefined (0x81, 0x83, 0x88, 0x90, 0x98) map to the C1 control of the same number, as Windows
// does, so any bytes round-trip. Written out rather than asked of iconv at the first use: asking
// loads two conversion modules and their cache into every program that reads the database.
constexpr std::array<char16_t, 128> Win1250UpperHalf{
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

struct Win1250Tables
{
    std::array<char16_t, 128> toUnicode = Win1250UpperHalf;
    std::array<unsigned char, 65536> fromUnicode{}; // 0: not in the code page

    Win1250Tables()
    {
        for (int byte = 0x80; byte < 0x100; ++byte)
            fromUnicode[toUnicode[byte - 0x80]] = uchar(byte);
    }
};

const Win1250Tables &win1250()
{
    static const Win1250Tables tables;
    return tables;
}

bool isWin1250Name(const char *codePage)
{
    return qstricmp(codePage, "WINDOWS-1250") == 0 || qstricmp(codePage, "CP1250") == 0 ||
           qstricmp(codePage, "WIN1250") == 0;
}

// Length of the UTF-8 sequence a lead byte starts; 1 for a stray byte.
int utf8SequenceLength(uchar lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

namespace CodePage {

QByteArray toWin1250(const QString &text)
{
    const auto &table = win1250().fromUnicode;
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    const char16_t *in = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = in + text.size();
    while (in < end) {
        const char16_t unit = *in++;
        if (unit < 0x80) {
            *out++ = char(unit);
            continue;
        }
        const uchar byte = table[unit];
        *out++ = byte ? char(byte) : '?';
        // A character outside the basic plane is one character: one '?'.
        if (QChar::isHighSurrogate(unit) && in < end && QChar::isLowSurrogate(*in))
            ++in;
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

bool isWin1250(const QString &text)
{
    const auto &table = win1250().fromUnicode;
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        if (unit >= 0x80 && !table[unit])
            return false;
    }
    return true;
}

QString fromWin1250(const char *data, qsizetype size)
{
    const auto &table = win1250().toUnicode;
    QString text(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < size; ++i) {
        const uchar byte = uchar(data[i]);
        out[i] = byte < 0x80 ? char16_t(byte) : table[byte - 0x80];
    }
    return text;
}

QString fromWin1250(const QByteArray &bytes)
{
    return fromWin1250(bytes.constData(), bytes.size());
}

QByteArray fromUnicode(const QString &text, const char *codePage)
{
    if (isWin1250Name(codePage))
        return toWin1250(text);
    IconvHandle conv(codePage, "UTF-8");
    const QByteArray utf8 = text.toUtf8();
    const char *in = utf8.constData();
    size_t inLeft = size_t(utf8.size());
    QByteArray out;
    out.reserve(utf8.size());
    while (!conv.convert(in, inLeft, out)) {
        out.append('?');
        const size_t skip = std::min<size_t>(utf8SequenceLength(uchar(*in)), inLeft);
        in += skip;
        inLeft -= skip;
    }
    return out;
}

QString toUnicode(const QByteArray &bytes, const char *codePage)
{
    if (isWin1250Name(codePage))
        return fromWin1250(bytes);
    IconvHandle conv("UTF-8", codePage);
    const char *in = bytes.constData();
    size_t inLeft = size_t(bytes.size());
    QByteArray utf8;
    utf8.reserve(bytes.size());
    // A byte the code page does not define becomes the replacement character.
    while (!conv.convert(in, inLeft, utf8)) {
        utf8.append("\xEF\xBF\xBD");
        ++in;
        --inLeft;
    }
    return QString::fromUtf8(utf8);
}

} // namespace CodePage
