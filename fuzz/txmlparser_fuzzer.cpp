// Feeds arbitrary bytes to the dataset XML reader; every other input also goes through the
// writer as the texts of a table and must read back unchanged.

#include "foundation/dataset/dataset.h"
#include "foundation/formats/txmlparser.h"

#include <QBuffer>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void readAnything(const uint8_t *data, size_t size)
{
    TXMLParser parser;
    // Field lists read one after another count together, so a record may have fewer columns.
    qsizetype columns = 0;
    bool readingList = false;
    parser.SetHandlers(
        [&](const XmlRecord &record) {
            check(qsizetype(record.size()) <= columns);
            readingList = false;
        },
        [&](const QString &, quint8 &) -> quint8 {
            if (!readingList)
                columns = 0;
            readingList = true;
            ++columns;
            return 0;
        });
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    buffer.open(QIODevice::ReadOnly);
    try {
        check(parser.ParseStream(buffer));
    } catch (const XmlParseError &) {
    }
}

// Characters XML cannot carry are left out by the writer; the rest must come back.
QString xmlChars(const QString &text)
{
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept += ch;
            kept += text.at(++i);
        } else if (ch.unicode() >= 0x20 ? !ch.isSurrogate() && ch.unicode() < 0xFFFE
                                        : ch == u'\t' || ch == u'\n' || ch == u'\r') {
            kept += ch;
        }
    }
    return kept;
}

void writeAndReadBack(const uint8_t *data, size_t size)
{
    const QString all =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QStringList texts = all.split(QChar(u'\0'));
    if (texts.size() % 2 != 0)
        texts.append(QString());

    DataSet dataSet;
    dataSet.addField(u"NAME"_s, FieldType::Memo);
    dataSet.addField(u"NOTE"_s, FieldType::Memo);
    dataSet.open();
    for (qsizetype i = 0; i < texts.size(); i += 2)
        dataSet.loadRow(QVariantList{texts.at(i), texts.at(i + 1)});

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TXMLParser().Generate(buffer, dataSet, true, 0);
    buffer.close();
    buffer.open(QIODevice::ReadOnly);

    QStringList values;
    TXMLParser parser;
    parser.SetHandlers(
        [&](const XmlRecord &record) {
            for (const TXMLField &field : record)
                values.append(field.FieldValue);
        },
        nullptr);
    check(parser.ParseStream(buffer));
    check(values.size() == texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        check(values.at(i) == xmlChars(texts.at(i)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1)
        writeAndReadBack(data, size);
    else
        readAnything(data, size);
    return 0;
}
