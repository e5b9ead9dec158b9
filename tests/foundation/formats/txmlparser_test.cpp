/*
 * Checks the XML form of a dataset in both directions. write() turns a DataSet into a document,
 * which is compared byte for byte; read() feeds a document to a parser whose two handlers fill a
 * ReadTrace with the announced columns and the finished records. Some tests join the two and
 * compare what went in with what came out. The rest cover the edges: refused column names, failing
 * devices, malformed text and document types. Handlers must be set before parsing, because they
 * are the one way the tests see records.
 */
#include "foundation/formats/txmlparser.h"

#include "parsertesting.h"

#include "foundation/dataset/dataset.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTime>
#include <QUrl>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Values = QMap<QString, QString>;

// Records the columns announced and the values of every record read.
struct ReadTrace
{
    // Grows with each announcement, so after a second field list it holds the columns of both
    // lists.
    QStringList columns;
    std::vector<Values> records;
    // The field types in the order the record lists them, parallel to records; the map there sorts
    // by name and loses that order.
    std::vector<std::vector<quint8>> kinds;
};

// The handlers hold a reference to trace, so it must stay alive for as long as the parser may call
// them.
void readInto(TXMLParser &parser, ReadTrace &trace)
{
    parser.SetHandlers(
        [&trace](const XmlRecord &record) {
            Values values;
            std::vector<quint8> kinds;
            for (const TXMLField &field : record) {
                values.insert(field.FieldName, field.FieldValue);
                kinds.push_back(field.FieldType);
            }
            trace.records.push_back(values);
            trace.kinds.push_back(kinds);
        },
        [&trace](const QString &name, quint8 &action) -> quint8 {
            trace.columns.append(name);
            action = 2;
            // The handler's return value becomes the field's type, while the action goes back
            // through the reference. Giving ID a type of its own lets a test see that the answer
            // reaches the right field.
            return name == u"ID"_s ? 1 : 0;
        });
}

ReadTrace read(const QByteArray &document)
{
    TXMLParser parser;
    ReadTrace trace;
    readInto(parser, trace);
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    // EXPECT and not ASSERT, since a fatal gtest assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(parser.ParseStream(buffer));
    return trace;
}

// Other exception types are not caught here, so they fail the calling test instead of counting as
// a parse error. False means the document was parsed without complaint.
bool throwsParseError(const QByteArray &document)
{
    TXMLParser parser;
    QBuffer buffer;
    buffer.setData(document);
    buffer.open(QIODevice::ReadOnly);
    try {
        parser.ParseStream(buffer);
    } catch (const XmlParseError &) {
        return true;
    }
    return false;
}

enum class Writer { Generate, GenerateFields, GenerateFieldsNoABS };

// Generate takes no column list, so fieldsList has no effect with Writer::Generate. An empty list
// means all columns for the other two.
QByteArray write(DataSet &dataSet, const QString &fieldsList = QString(),
                 Writer writer = Writer::GenerateFields)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    TXMLParser parser;
    switch (writer) {
    case Writer::Generate:
        parser.Generate(buffer, dataSet, true, 1250);
        break;
    case Writer::GenerateFields:
        parser.GenerateFields(buffer, dataSet, true, 1250, fieldsList);
        break;
    case Writer::GenerateFieldsNoABS:
        parser.GenerateFieldsNoABS(buffer, dataSet, false, 0, fieldsList);
        break;
    }
    return buffer.data();
}

// Expected at the start of each written document, with nothing between it and the root element.
const QByteArray Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

TEST(TXMLParser, WritesTheDeclarationAndTheDocumentWithoutBreaksAndKeepsTheSign)
{
    // Every writer keeps the sign: a negative id stands for a row the server has not seen.
    const Writer writers[] = {Writer::Generate, Writer::GenerateFields,
                              Writer::GenerateFieldsNoABS};
    for (const Writer writer : writers) {
        SCOPED_TRACE(int(writer));
        DataSet dataSet;
        dataSet.addField(u"ID"_s, FieldType::Integer);
        dataSet.addField(u"NAME"_s, FieldType::String, 20);
        openWithRows(dataSet, {{-3, u"x"_s}});

        // The third writer is called with false and 0 where the others get true and 1250, yet the
        // expected bytes are the same, and the declaration says UTF-8 in all three cases.
        EXPECT_EQ(write(dataSet, QString(), writer),
                  Declaration + "<RootNode><FIELDLIST F0=\"ID\" F1=\"NAME\"/>"
                                "<Element><ID>-3</ID><NAME>x</NAME></Element></RootNode>");
    }
    EXPECT_EQ(Declaration.size(), 38);
}

// Names in the list match without regard to case but must match whole. The dataset decides the
// order: "NAME,id" still writes ID as F0 and NAME as F1. An entry that fits no column is passed
// over, so "id, name" keeps just ID, because its second entry begins with a blank.
TEST(TXMLParser, KeepsTheListedColumnsInTheDatasetsOrder)
{
    struct Row
    {
        QString fieldsList;
        QByteArray expected;
    };
    const Row rows[] = {
        {u"name"_s, "<FIELDLIST F0=\"NAME\"/><Element><NAME>x</NAME></Element>"},
        {u"NAME,id"_s,
         "<FIELDLIST F0=\"ID\" F1=\"NAME\"/><Element><ID>7</ID><NAME>x</NAME></Element>"},
        {u"id, name"_s, "<FIELDLIST F0=\"ID\"/><Element><ID>7</ID></Element>"}, // blank kept
        {u"NAM"_s, "<FIELDLIST/><Element/>"},                                   // no prefixes
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.fieldsList.toStdString());
        DataSet dataSet;
        dataSet.addField(u"ID"_s, FieldType::Integer);
        dataSet.addField(u"NAME"_s, FieldType::String, 20);
        openWithRows(dataSet, {{7, u"x"_s}});
        EXPECT_EQ(write(dataSet, row.fieldsList),
                  Declaration + "<RootNode>" + row.expected + "</RootNode>");
    }
}

TEST(TXMLParser, WritesEachTypeInItsFixedForm)
{
    struct Row
    {
        FieldType type;
        QVariant value;
        QByteArray expected;
    };
    // Expected text by field type. The double sum 0.1 + 0.2 is slightly above 0.3, and rounding to
    // 15 digits hides that. A null and the zero date both give an empty element, so a reader can't
    // tell them apart. A bare CR LF would be turned into LF by any conforming XML reader, which is
    // why the CR goes out as a character reference. Control characters that XML 1.0 can't hold are
    // dropped, while the tab stays.
    const Row rows[] = {
        {FieldType::DateTime, QDateTime(QDate(2024, 1, 31), QTime(13, 45, 59)),
         "<V>2024-01-31 13:45</V>"},                    // minutes, no seconds
        {FieldType::Date, QDate(1899, 12, 30), "<V/>"}, // the zero date
        {FieldType::DateTime, QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "<V/>"},
        {FieldType::Date, QDate(2024, 2, 29), "<V>2024-02-29 00:00</V>"},
        {FieldType::Float, -1234.5, "<V>-1234.5</V>"},
        {FieldType::Float, 0.1 + 0.2, "<V>0.3</V>"}, // 15 significant digits
        {FieldType::Bcd, 1e-7, "<V>1E-7</V>"},
        {FieldType::SmallInt, -7, "<V>-7</V>"},
        {FieldType::LargeInt, qint64(-9000000000), "<V>-9000000000</V>"},
        {FieldType::Boolean, true, "<V>true</V>"},
        {FieldType::Boolean, false, "<V>false</V>"},
        {FieldType::Integer, QVariant(), "<V/>"}, // null is not 0
        {FieldType::Boolean, QVariant(), "<V/>"},
        {FieldType::String, u"a<b & \"c\" ]]>"_s, "<V>a&lt;b &amp; &quot;c&quot; ]]&gt;</V>"},
        {FieldType::Memo, u"one\r\ntwo"_s, "<V>one&#13;\ntwo</V>"},    // CR survives reading
        {FieldType::String, u"a\u0001b\u001Fc\td"_s, "<V>abc\td</V>"}, // no XML form
        {FieldType::String, u" "_s, "<V> </V>"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        DataSet dataSet;
        // Only the String column gets a length; the other types are added with 0.
        dataSet.addField(u"V"_s, row.type, row.type == FieldType::String ? 40 : 0);
        openWithRows(dataSet, {{row.value}});
        EXPECT_EQ(write(dataSet), Declaration + "<RootNode><FIELDLIST F0=\"V\"/><Element>" +
                                      row.expected + "</Element></RootNode>");
    }
}

// One filled row and one row of nulls pass through write() and read(). The comparison is on text,
// because the parser hands over strings: seconds are absent from the times, and a plain date
// returns with 00:00 added.
TEST(TXMLParser, EveryTypeSurvivesWritingAndReading)
{
    DataSet dataSet;
    dataSet.addField(u"ID"_s, FieldType::Integer);
    dataSet.addField(u"NAME"_s, FieldType::String, 40);
    dataSet.addField(u"NOTE"_s, FieldType::Memo);
    dataSet.addField(u"PRICE"_s, FieldType::Float);
    dataSet.addField(u"AMOUNT"_s, FieldType::Bcd);
    dataSet.addField(u"ACTIVE"_s, FieldType::Boolean);
    dataSet.addField(u"CREATED"_s, FieldType::DateTime);
    dataSet.addField(u"DUE"_s, FieldType::Date);
    dataSet.addField(u"QTY"_s, FieldType::SmallInt);
    dataSet.addField(u"BIG"_s, FieldType::LargeInt);
    openWithRows(dataSet, {{-42, u"őűŐŰ€"_s, u"sor1\r\nsor2 & <x>"_s, -1.5, 1234.56, true,
                            QDateTime(QDate(2024, 1, 31), QTime(13, 45)), QDate(2024, 2, 29), -7,
                            qint64(-9000000000)},
                           {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                            QVariant(), QVariant(), QVariant(), QVariant()}});

    const QByteArray document = write(dataSet);
    EXPECT_TRUE(document.contains(u"őűŐŰ€"_s.toUtf8())); // plain UTF-8, no references
    const ReadTrace trace = read(document);

    // The columns are announced in the dataset's own field order.
    EXPECT_EQ(trace.columns, dataSet.fieldNames());
    ASSERT_EQ(trace.records.size(), 2u);
    const Values expected{{u"ID"_s, u"-42"_s},
                          {u"NAME"_s, u"őűŐŰ€"_s},
                          {u"NOTE"_s, u"sor1\r\nsor2 & <x>"_s},
                          {u"PRICE"_s, u"-1.5"_s},
                          {u"AMOUNT"_s, u"1234.56"_s},
                          {u"ACTIVE"_s, u"true"_s},
                          {u"CREATED"_s, u"2024-01-31 13:45"_s},
                          {u"DUE"_s, u"2024-02-29 00:00"_s},
                          {u"QTY"_s, u"-7"_s},
                          {u"BIG"_s, u"-9000000000"_s}};
    EXPECT_EQ(trace.records[0], expected);
    // QString compares null and empty as equal, so this shows that nulls come back without text,
    // not that they stay distinct from an empty string.
    for (const QString &value : trace.records[1])
        EXPECT_EQ(value, QString());
    // ID is the first column and the one the handler marked 1; the nine others got 0. This holds
    // only if the fields of a record follow the column order.
    EXPECT_EQ(trace.kinds[0], (std::vector<quint8>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(TXMLParser, WalksTheWholeDatasetAndLeavesItOnItsLastRecord)
{
    DataSet dataSet;
    dataSet.addField(u"ID"_s, FieldType::Integer);
    openWithRows(dataSet, {{1}, {2}, {3}});
    // Starts in the middle, so a writer that began at the current record would lose record 1.
    dataSet.setRecNo(2);

    const ReadTrace trace = read(write(dataSet, QString(), Writer::Generate));

    ASSERT_EQ(trace.records.size(), 3u);
    EXPECT_EQ(trace.records[0].value(u"ID"_s), u"1"_s); // from the first, not the current
    // Writing moves the dataset's cursor and does not put it back on record 2. A caller that needs
    // its place must save recNo() first.
    EXPECT_EQ(dataSet.recNo(), 3);
    // Controls must be enabled again after the walk, or whatever is attached to the dataset would
    // stay disabled.
    EXPECT_FALSE(dataSet.controlsDisabled());
}

TEST(TXMLParser, RefusesColumnNamesThatCannotBeElementsAndWritesNothing)
{
    DataSet dataSet;
    dataSet.addField(u"ID"_s, FieldType::Integer);
    // A blank can't stand in an XML element name, so this column has no valid element.
    dataSet.addField(u"UNIT PRICE"_s, FieldType::Float);
    openWithRows(dataSet, {{1, 2.5}});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);

    TXMLParser parser;
    EXPECT_THROW(parser.GenerateFields(buffer, dataSet, true, 0, QString()), std::invalid_argument);
    // The names are checked before the first byte goes out, so a refusal leaves no half-written
    // document behind.
    EXPECT_TRUE(buffer.data().isEmpty());
    // The refusal must not leave the controls disabled either, although it leaves by an exception.
    EXPECT_FALSE(dataSet.controlsDisabled());
    // Left out by the list, the column is no obstacle.
    parser.GenerateFields(buffer, dataSet, true, 0, u"ID"_s);
    EXPECT_FALSE(buffer.data().isEmpty());
}

// A device that takes nothing, like a full disk.
class FullDevice : public QIODevice
{
protected:
    // Overridden because QIODevice declares it pure virtual; the device is opened for writing
    // only.
    qint64 readData(char *, qint64) override { return -1; }
    // A result of -1 is how a QIODevice reports a failed write.
    qint64 writeData(const char *, qint64) override { return -1; }
};

TEST(TXMLParser, AFailedWriteThrows)
{
    DataSet dataSet;
    dataSet.addField(u"ID"_s, FieldType::Integer);
    openWithRows(dataSet, {{1}});
    FullDevice device;
    device.open(QIODevice::WriteOnly);
    // std::runtime_error here, against std::invalid_argument for a bad column name, lets a caller
    // tell a failing device from a dataset that can't be written.
    EXPECT_THROW(TXMLParser().Generate(device, dataSet, true, 0), std::runtime_error);
}

TEST(TXMLParser, ValuesNeverCarryOverToTheNextRecord)
{
    const ReadTrace trace = read("<RootNode><FIELDLIST F0=\"ID\" F1=\"NAME\"/>"
                                 "<Element><ID>1</ID><NAME>Anna</NAME></Element>"
                                 "<Element><ID>2</ID></Element></RootNode>");
    ASSERT_EQ(trace.records.size(), 2u);
    // The second element has no NAME. The field must still be in the record, empty, and must not
    // keep "Anna" from the record before.
    EXPECT_EQ(trace.records[1], (Values{{u"ID"_s, u"2"_s}, {u"NAME"_s, QString()}}));
}

TEST(TXMLParser, ASecondFieldListReplacesTheColumns)
{
    const ReadTrace trace = read("<RootNode><FIELDLIST F0=\"ID\" F1=\"NAME\"/>"
                                 "<Element><ID>1</ID><NAME>Anna</NAME></Element>"
                                 "<FIELDLIST F0=\"CODE\"/>"
                                 "<Element><ID>2</ID><CODE>K</CODE></Element></RootNode>");
    // The handler ran for ID and NAME first and for CODE later, and the trace collects all three.
    EXPECT_EQ(trace.columns, (QStringList{u"ID"_s, u"NAME"_s, u"CODE"_s}));
    ASSERT_EQ(trace.records.size(), 2u);
    // With CODE as the one column left, the ID child of the second element is an unknown name and
    // is ignored.
    EXPECT_EQ(trace.records[1], (Values{{u"CODE"_s, u"K"_s}}));
}

TEST(TXMLParser, TakesOnlyTextChildrenNamedExactlyAsAColumn)
{
    // Root and its children in any case; column names exact; attribute names do not matter.
    const ReadTrace trace = read("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<Data>\n  <fieldlist X=\"A\" Y=\"B\" Z=\"C\" W=\"D\" V=\"E\"/>\n "
                                 " <Other><A>9</A></Other>\n"
                                 "  <ELEMENT>\n"
                                 "    <A>x &amp; y</A>\n"         // entity references decoded
                                 "    <b>lower case</b>\n"        // not the column B
                                 "    <B><i>mixed</i></B>\n"      // holds more than text
                                 "    <C><![CDATA[<raw>]]></C>\n" // CDATA is text
                                 "    <D/>\n"
                                 "    <E>  two  blanks  </E>\n" // blanks kept
                                 "    <UNKNOWN>z</UNKNOWN>\n"
                                 "  </ELEMENT>\n"
                                 "</Data>\n");
    // Only ELEMENT yields a record. The element named Other is skipped together with its A, so the
    // 9 appears nowhere.
    ASSERT_EQ(trace.records.size(), 1u);
    // The record has an entry for each of the five columns, even where no usable child was found.
    // B stays empty since one candidate differs in case and the other holds an element; UNKNOWN
    // matches no column and is left out.
    EXPECT_EQ(trace.records[0], (Values{{u"A"_s, u"x & y"_s},
                                        {u"B"_s, QString()},
                                        {u"C"_s, u"<raw>"_s},
                                        {u"D"_s, QString()},
                                        {u"E"_s, u"  two  blanks  "_s}}));
}

TEST(TXMLParser, TakesTheEncodingFromTheDocument)
{
    // The four bytes are the accented letters in ISO-8859-2 and are not valid UTF-8, so the test
    // passes only if the declared encoding is used.
    const QByteArray latin2 = "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>"
                              "<RootNode><FIELDLIST F0=\"NAME\"/>"
                              "<Element><NAME>\xF5\xFB\xD5\xDB</NAME></Element></RootNode>";
    const ReadTrace trace = read(latin2);
    ASSERT_EQ(trace.records.size(), 1u);
    EXPECT_EQ(trace.records[0].value(u"NAME"_s), u"őűŐŰ"_s);
}

TEST(TXMLParser, DefaultHandlersMarkTheFieldsAsTextWithActionTwo)
{
    TXMLParser parser;
    std::vector<TXMLField> seen;
    // The record is copied out because the check comes after parsing. No column handler is given,
    // so the parser's own type and action show up in the fields.
    parser.SetHandlers([&seen](const XmlRecord &record) { seen = record; }, nullptr);
    QBuffer buffer;
    buffer.setData("<R><FIELDLIST F0=\"ID\"/><Element><ID>5</ID></Element></R>");
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(parser.ParseStream(buffer));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].FieldName, u"ID"_s);
    EXPECT_EQ(seen[0].FieldValue, u"5"_s);
    EXPECT_EQ(seen[0].FieldType, 0);
    EXPECT_EQ(seen[0].FieldAction, 2);
}

TEST(TXMLParser, AnEmptySourceOrAMissingFileCallsNoHandler)
{
    TXMLParser parser;
    ReadTrace trace;
    readInto(parser, trace);
    QTemporaryDir dir;
    const QString empty = dir.filePath(u"empty.xml"_s);
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Closing without a write leaves a file of zero bytes.
    file.close();

    // An empty file counts as read, with no records, whereas a missing one gives false. Neither
    // case throws, so the return value is what tells them apart.
    EXPECT_TRUE(parser.ParseFile(empty));
    EXPECT_FALSE(parser.ParseFile(dir.filePath(u"missing.xml"_s)));
    EXPECT_TRUE(trace.columns.isEmpty());
    EXPECT_TRUE(trace.records.empty());
}

TEST(TXMLParser, ReadsAFileWrittenFromADataset)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"data.xml"_s);
    DataSet dataSet;
    dataSet.addField(u"ID"_s, FieldType::Integer);
    dataSet.addField(u"NAME"_s, FieldType::String, 20);
    openWithRows(dataSet, {{1, u"Árvíztűrő"_s}, {-2, u"b"_s}});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    TXMLParser().Generate(file, dataSet, true, 0);
    // Closing flushes the buffered bytes; the parser opens the same path anew and could otherwise
    // find a shortened document.
    file.close();

    TXMLParser parser;
    ReadTrace trace;
    readInto(parser, trace);
    ASSERT_TRUE(parser.ParseFile(path));
    ASSERT_EQ(trace.records.size(), 2u);
    EXPECT_EQ(trace.records[0].value(u"NAME"_s), u"Árvíztűrő"_s);
    EXPECT_EQ(trace.records[1].value(u"ID"_s), u"-2"_s);
}

TEST(TXMLParser, ADocumentThatIsNotWellFormedThrows)
{
    // Beside the marked cases: an element closed by the wrong tag, two roots, text with no root,
    // an undeclared entity and an attribute given twice. Each breaks a rule of well-formed XML, so
    // parsing must throw rather than hand back what it could make out.
    const QByteArray documents[] = {
        "<RootNode><FIELDLIST F0=\"ID\"/><Element><ID>1</ID></RootNode>",
        "<RootNode><FIELDLIST F0=\"ID\"/><Element><ID>1</ID></Element>", // cut off
        "<RootNode/><RootNode/>",
        "just text",
        "<RootNode><Element><ID>&undefined;</ID></Element></RootNode>",
        "<RootNode><FIELDLIST F0=\"ID\" F0=\"NAME\"/></RootNode>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><R>\xC3</R>", // broken UTF-8
        "<R>\x01</R>",                                           // a control character
    };
    for (const QByteArray &document : documents) {
        SCOPED_TRACE(document.toStdString());
        EXPECT_TRUE(throwsParseError(document));
    }
}

TEST(TXMLParser, ThrowsWithTheLineOfTheFault)
{
    TXMLParser parser;
    QBuffer buffer;
    // Element names are case-sensitive, so the closing Id on the third line does not match the
    // opening ID. Lines count from 1.
    buffer.setData("<RootNode>\n<Element>\n<ID>1</Id>\n</Element>\n</RootNode>");
    buffer.open(QIODevice::ReadOnly);
    try {
        parser.ParseStream(buffer);
        // Reached only if parsing returned normally, which would otherwise let the test pass
        // without checking a thing.
        FAIL() << "no error";
    } catch (const XmlParseError &error) {
        EXPECT_EQ(error.line(), 3);
        EXPECT_STRNE(error.what(), "");
    }
}

TEST(TXMLParser, NeverExpandsOrFetchesEntitiesOfADocumentType)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(u"secret.txt"_s);
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("TOPSECRET");
    file.close();
    // The file exists and its URL is valid, so a parser that did fetch it would succeed; the error
    // can't come from a missing file.
    const QByteArray url = QUrl::fromLocalFile(secret).toEncoded();

    // In the last document a is 10 characters, b 100, c 1000 and d 8000, so the four references in
    // ID would expand to 32000. The second has no entity reference at all: naming an outside
    // document type is enough for a refusal.
    const QByteArray documents[] = {
        // An outside file read into a value.
        "<!DOCTYPE RootNode [<!ENTITY x SYSTEM \"" + url +
            "\">]><RootNode><FIELDLIST F0=\"ID\"/><Element><ID>&x;</ID></Element></RootNode>",
        // An outside document type.
        "<!DOCTYPE RootNode SYSTEM \"" + url + "\"><RootNode/>",
        // Entities that grow without bound.
        "<!DOCTYPE R [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<R><FIELDLIST F0=\"ID\"/><Element><ID>&d;&d;&d;&d;</ID></Element></R>",
    };
    for (const QByteArray &document : documents) {
        SCOPED_TRACE(document.toStdString());
        TXMLParser parser;
        ReadTrace trace;
        readInto(parser, trace);
        QBuffer buffer;
        buffer.setData(document);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_THROW(parser.ParseStream(buffer), XmlParseError);
        // No record may have reached the handler before the exception, since a caller would have
        // acted on it already.
        EXPECT_TRUE(trace.records.empty());
    }
}

} // namespace
