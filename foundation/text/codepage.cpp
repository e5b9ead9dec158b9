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

// The upper half of Windows-1250, learnt from iconv once. The five bytes the code page leaves
// undefined map to the C1 control of the same number, as Windows does, so any bytes round-trip.
struct Win1250Tables
{
    std::array<char16_t, 128> toUnicode{};
    std::array<unsigned char, 65536> fromUnicode{}; // 0: not in the code page

    Win1250Tables()
    {
        IconvHandle conv("UTF-16LE", "WINDOWS-1250");
        for (int byte = 0x80; byte < 0x100; ++byte) {
            const char in = char(byte);
            const char *inPtr = &in;
            size_t inLeft = 1;
            QByteArray out;
            char16_t unit = char16_t(byte);
            if (conv.convert(inPtr, inLeft, out) && out.size() == 2)
                unit = char16_t(uchar(out[0]) | (uchar(out[1]) << 8));
            toUnicode[byte - 0x80] = unit;
            fromUnicode[unit] = uchar(byte);
        }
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
