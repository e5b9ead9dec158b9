// Feeds arbitrary bytes to the CSV reader as a file and checks what its handlers receive; every
// other input also goes through the writer and must read back unchanged.

#include "foundation/dataset/dataset.h"
#include "foundation/formats/tcsvparser.h"
#include "foundation/text/codepage.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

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

const QTemporaryDir &folder()
{
    // Created on the first call and kept for the whole run, so every input overwrites the same two
    // files instead of making a new folder.
    static const QTemporaryDir dir;
    return dir;
}

QChar charFromByte(uint8_t byte)
{
    // The explicit length of 1 lets a zero byte count as a character too, so at(0) has something
    // to return.
    const char c = char(byte);
    return CodePage::fromWin1250(&c, 1).at(0);
}

void readAnything(const uint8_t *data, size_t size)
{
    const QString path = folder().filePath(u"input.csv"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    // Bytes 0 to 2 hold the path choice, the delimiter and the string marker; an input of exactly
    // 3 bytes gives an empty file.
    file.write(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3));
    // Closing flushes the buffered bytes, which the parser must find when it opens the file by
    // name.
    file.close();

    TCSVParser parser;
    parser.FFileName = path;
    parser.FDelimiter = charFromByte(data[1]);
    parser.FStringMarker = charFromByte(data[2]);
    int expectedIndex = 0;
    int records = 0;
    parser.FFieldValueHandler = [&](const QString &name, int index, const QString &) {
        // Fields must arrive in column order without gaps; with three columns the expected index
        // runs 0, 1, 2 and then 0 again.
        check(index == expectedIndex);
        check(index < parser.FieldList.size() && parser.FieldList.at(index) == name);
        expectedIndex = index + 1 == parser.FieldList.size() ? 0 : index + 1;
    };
    parser.FRecordHandler = [&](int recordNr) {
        // Records are numbered from 1, and each is reported only after its last field, when the
        // expected index has wrapped to 0.
        check(recordNr == ++records);
        check(expectedIndex == 0);
    };
    int lastPercent = 0;
    parser.FProgressCallBack = [&](quint8 percent) {
        // Percentages rise strictly in steps of 5, so 5 to 100 allows at most 20 calls.
        check(percent > lastPercent && percent <= 100 && percent % 5 == 0);
        lastPercent = percent;
    };
    const bool ok = parser.Parse();
    check(parser.FRecordCount == records);
    check(parser.FErrorValue.size() <= 20);
    // A failed parse may stop in the middle of a record, so the index is checked only after
    // success.
    if (ok)
        check(expectedIndex == 0 && parser.FErrorValue.isEmpty());
}

// The input, split at zero bytes, gives the texts of a three-column table.
void writeAndReadBack(const uint8_t *data, size_t size)
{
    const QString all =
        CodePage::fromWin1250(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QStringList texts = all.split(QChar(u'\0'));
    // Only whole rows can be loaded: 4 texts are padded to 6, which makes two rows.
    while (texts.size() % 3 != 0)
        texts.append(QString());

    DataSet dataSet;
    dataSet.addField(u"A"_s, FieldType::Memo);
    dataSet.addField(u"B"_s, FieldType::Memo);
    dataSet.addField(u"C"_s, FieldType::Memo);
    dataSet.open();
    for (qsizetype i = 0; i < texts.size(); i += 3)
        dataSet.loadRow(QVariantList{texts.at(i), texts.at(i + 1), texts.at(i + 2)});

    const QString path = folder().filePath(u"written.csv"_s);
    TCSVParser writer;
    writer.GenerateCSVFile(path, dataSet, false, false, false);

    TCSVParser reader;
    reader.FFileName = path;
    QStringList values;
    reader.FFieldValueHandler = [&](const QString &, int, const QString &value) {
        values.append(value);
    };
    check(reader.Parse());
    check(values == texts);
    // The flat list of values cannot show where rows end, so the record count is compared as well.
    check(reader.FRecordCount == texts.size() / 3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    // The lowest bit of the first byte picks the path: 0x31 writes and reads back, 0x30 only
    // reads.
    if (data[0] & 1)
        writeAndReadBack(data, size);
    else
        readAnything(data, size);
    return 0;
}
