// The sort keys of dataset rows: integers, floating point numbers, dates and times as
// big-endian bytes that compare as the values do, texts by the Hungarian collation.

#include "foundation/dataset/datasetsortkey.h"

#include "foundation/dataset/fieldvalue.h"
#include "foundation/dataset/hungariancollation.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cstring>

int DataSetSortKey::compareBytes(const char *a, size_t aSize, const char *b, size_t bSize)
{
    // memcmp compares bytes as unsigned, which the encodings below rely on: 0x80 must sort above
    // 0x7f.
    const int result = std::memcmp(a, b, std::min(aSize, bSize));
    if (result != 0)
        return result;
    return aSize < bSize ? -1 : (aSize > bSize ? 1 : 0);
}

namespace {

void appendBigEndian(std::string &key, quint64 value)
{
    char bytes[8];
    for (int i = 7; i >= 0; --i) {
        bytes[i] = char(value & 0xff);
        value >>= 8;
    }
    key.append(bytes, 8);
}

void appendInteger(std::string &key, qint64 value)
{
    // Flipping the sign bit puts negative numbers below the others: -1 becomes 7f ff .. ff and 0
    // becomes 80 00 .. 00.
    appendBigEndian(key, quint64(value) ^ (quint64(1) << 63));
}

// The bits of a double grow with its magnitude, so negative numbers need inverting: -2.0 starts
// with 3f ff, -1.0 with 40 0f and 1.0 with bf f0. A negative zero sorts just before zero.
void appendDouble(std::string &key, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Negative numbers reversed, positive ones above them.
    bits = (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
    appendBigEndian(key, bits);
}

} // namespace

void DataSetSortKey::appendValue(std::string &key, const QVariant &value, FieldType type,
                                 bool caseInsensitive, bool descending)
{
    // The key may already hold earlier fields; a descending field must invert only its own bytes.
    const size_t start = key.size();
    if (FieldValue::isNull(value)) {
        // The marker byte decides before the value does. Inverted, 0x01 becomes 0xfe and 0x02
        // becomes 0xfd, so nulls come last in a descending order.
        key.push_back(char(0x01));
    } else {
        key.push_back(char(0x02));
        switch (type) {
        case FieldType::String:
        case FieldType::Memo:
            // A QString is read in place to spare a copy for each key; the cast holds only because
            // of the type check.
            if (value.typeId() == QMetaType::QString)
                HungarianCollation::appendSortKey(
                    key, *static_cast<const QString *>(value.constData()), caseInsensitive);
            else
                HungarianCollation::appendSortKey(key, value.toString(), caseInsensitive);
            break;
        case FieldType::Integer:
        case FieldType::SmallInt:
            appendInteger(key, value.typeId() == QMetaType::Int
                                   ? *static_cast<const int *>(value.constData())
                                   : value.toLongLong());
            break;
        case FieldType::LargeInt:
            appendInteger(key, value.toLongLong());
            break;
        case FieldType::Float:
        case FieldType::Bcd:
            appendDouble(key, value.toDouble());
            break;
        case FieldType::Boolean:
            key.push_back(value.toBool() ? char(0x03) : char(0x02));
            break;
        case FieldType::Date:
            appendInteger(key, value.toDate().toJulianDay());
            break;
        case FieldType::Time:
            appendInteger(key, value.toTime().msecsSinceStartOfDay());
            break;
        case FieldType::DateTime: {
            const QDateTime dateTime = value.toDateTime();
            // Milliseconds counted from Julian day zero, so the last millisecond of a day is one
            // below the next midnight. The date and time are taken as they read, without
            // converting time zones.
            appendInteger(key, dateTime.date().toJulianDay() * 86400000 +
                                   dateTime.time().msecsSinceStartOfDay());
            break;
        }
        case FieldType::Blob:
            // Only the marker is written, so blobs that are not null tie with each other and come
            // after null ones.
            break; // blobs do not sort
        }
    }
    // Inverting reverses the order only because no value's bytes are a prefix of another's; a
    // prefix would still sort first.
    if (descending) {
        for (size_t i = start; i < key.size(); ++i)
            key[i] = char(~uchar(key[i]));
    }
}

QByteArray DataSetSortKey::storedKey(const QVariant &value, qsizetype width)
{
    std::string key;
    appendValue(key, value, FieldType::String, false, false);
    // The marker byte counts towards the width, so a width of 400 keeps 399 bytes of the text's
    // own key. A null value gives the single byte 0x01.
    return QByteArray(key.data(), qsizetype(key.size())).left(width);
}
