/*
 * Checks TCSVParser in both directions. Reading tests put raw bytes into a temp file through
 * CsvFile, run Open or Parse, and compare the strings and record numbers that the handlers
 * collected. Writing tests call GenerateCSVFile on a DataSet and compare the bytes on disk; two of
 * them read the result back with a second parser. Unless a test sets others, the delimiter is a
 * semicolon, the marker a double quote, and the text is in Windows-1250.
 */
#include "foundation/formats/tcsvparser.h"

#include "parsertesting.h"

#include "foundation/dataset/dataset.h"
#include "foundation/text/codepage.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One reader over a file in a fresh temp folder, recording what its handlers receive.
class CsvFile
{
public:
    // Sets the file name and handlers but opens nothing, so a test can still change the delimiter,
    // marker or a handler before Open or Parse. The handlers capture this, so the object has to
    // stay where it was built.
    explicit CsvFile(const QByteArray &content)
    {
        m_path = m_dir.filePath(u"data.csv"_s);
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        parser.FFileName = m_path;
        parser.FFieldValueHandler = [this](const QString &name, int index, const QString &value) {
            values.append(u"%1/%2=%3"_s.arg(name).arg(index).arg(value));
        };
        parser.FRecordHandler = [this](int recordNr) { records.append(recordNr); };
    }

    TCSVParser parser;
    QStringList values; // "name/index=value" per value
    QList<int> records;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// Returns a marker text when the file cannot be opened, so a comparison can tell a missing file
// from an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

TEST(TCSVParser, ReadsTheHeaderLineAsColumnNames)
{
    struct Row
    {
        QByteArray content;
        bool opened;
        QStringList names;
    };
    // The header is split at each delimiter without regard to quoting, so "a;b";c gives three
    // names. An empty name keeps its place between others but is cut off at the end; when nothing
    // is left, as with ;; or an empty first line, Open fails instead of moving on to the next
    // line.
    const Row rows[] = {
        {"a;b\r\n1;2\r\n", true, {u"a"_s, u"b"_s}},
        {"\"a\";\"b\"\n", true, {u"a"_s, u"b"_s}},         // markers dropped
        {"\"a;b\";c\r", true, {u"a"_s, u"b"_s, u"c"_s}},   // even where they enclose one
        {"a;;b;;\r\n", true, {u"a"_s, QString(), u"b"_s}}, // trailing empty names dropped
        {"N\xe9v;\xc1r\r\n", true, {u"Név"_s, u"Ár"_s}},   // Windows-1250
        {"a;b", false, {}},                                // no line break: no header
        {";;\r\n1;2\r\n", false, {}},
        {"\r\na;b\r\n", false, {}},
        {"", false, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.content.toStdString());
        CsvFile csv(row.content);
        EXPECT_EQ(csv.parser.Open(), row.opened);
        EXPECT_EQ(csv.parser.FieldList, row.names);
    }
}

TEST(TCSVParser, AMissingFileNeitherOpensNorParses)
{
    TCSVParser parser;
    QTemporaryDir dir;
    parser.FFileName = dir.filePath(u"missing.csv"_s);
    EXPECT_FALSE(parser.Open());
    EXPECT_FALSE(parser.FOpened);
    EXPECT_FALSE(parser.Parse());
    parser.FFileName = dir.path(); // a folder
    EXPECT_FALSE(parser.Parse());
}

TEST(TCSVParser, HandsOverValuesAndCountsRecordsByValues)
{
    struct Row
    {
        QByteArray content;
        QStringList values;
        int records;
        bool result;
    };
    const Row rows[] = {
        {"a;b\r\n1;\"x;y\"\r\n", {u"a/0=1"_s, u"b/1=x;y"_s}, 1, true},
        {"a;b\r\n\"say \"\"hi\"\"\";2\r\n", {u"a/0=say \"hi\""_s, u"b/1=2"_s}, 1, true},
        {"a;b\r\n\"two\r\nlines\";2\r\n", {u"a/0=two\r\nlines"_s, u"b/1=2"_s}, 1, true},
        {"a;b\r\n1;2", {u"a/0=1"_s, u"b/1=2"_s}, 1, true},                 // no final line break
        {"a;b;c\r\n1;2;", {u"a/0=1"_s, u"b/1=2"_s, u"c/2="_s}, 1, true},   // final delimiter
        {"a;b\r\n\r\n1;2\r\n\r\n\r\n", {u"a/0=1"_s, u"b/1=2"_s}, 1, true}, // empty lines
        {"a;b\r1;2\r3;4\r", {u"a/0=1"_s, u"b/1=2"_s, u"a/0=3"_s, u"b/1=4"_s}, 2, true},
        {"a;b;c\n1;2\n3\n", {u"a/0=1"_s, u"b/1=2"_s, u"c/2=3"_s}, 1, true}, // short line goes on
        {"a;b\n1;2;3;4\n", {u"a/0=1"_s, u"b/1=2"_s, u"a/0=3"_s, u"b/1=4"_s}, 2, true},
        {"a;b\r\n;\r\n", {u"a/0="_s, u"b/1="_s}, 1, true},
        {"a;b\r\n\"\";\"\"\r\n", {u"a/0="_s, u"b/1="_s}, 1, true},
        {"a;b\r\n1;\"x\"", {u"a/0=1"_s, u"b/1=x"_s}, 1, true}, // marker closed by the end
        {"a;b;c\r\n1;2", {u"a/0=1"_s, u"b/1=2"_s}, 0, false},  // incomplete last record
        {"a;b\r\n1;2\r\n3", {u"a/0=1"_s, u"b/1=2"_s, u"a/0=3"_s}, 1, false}, // dangling value
        {"\xc1r;N\xe9v\r\n\x80;\xf5\xfb\xd5\xdb\r\n", {u"Ár/0=€"_s, u"Név/1=őűŐŰ"_s}, 1, true},
        // A single column: a line break ends a value once it has begun.
        {"a\r\nx\r\n\r\n\"y;z\"\r\n\"\"\r\nw",
         {u"a/0=x"_s, u"a/0=y;z"_s, u"a/0="_s, u"a/0=w"_s},
         4,
         true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.content.toStdString());
        CsvFile csv(row.content);
        EXPECT_EQ(csv.parser.Parse(), row.result);
        EXPECT_EQ(csv.values, row.values);
        EXPECT_EQ(csv.parser.FRecordCount, row.records);
        QList<int> numbers;
        for (int i = 1; i <= row.records; ++i)
            numbers.append(i);
        EXPECT_EQ(csv.records, numbers);
        // An incomplete last record fails without an error text; FErrorValue is filled for quoting
        // errors.
        EXPECT_EQ(csv.parser.FErrorValue, QString());
    }
}

TEST(TCSVParser, AQuotingErrorStopsWithTheTextAroundIt)
{
    struct Row
    {
        QByteArray content;
        QString errorValue;
        QStringList values;
    };
    // In the first row the closing marker is at offset 18, so the excerpt runs from 8, the line
    // feed, through 27. For text that never closes, the opening marker is the centre instead: in
    // the fourth row it is at 16, so the excerpt starts at 6, the e of name. Either end of the
    // content cuts the excerpt short.
    const Row rows[] = {
        // The 20 characters from 10 before the closing marker that a letter follows.
        {"id;name\r\n1;\"Kovacs\" Bt;2\r\n3;4\r\n", u"\n1;\"Kovacs\" Bt;2\r\n3;"_s, {u"id/0=1"_s}},
        {"a;b\r\n\"x\"y;2\r\n", u"a;b\r\n\"x\"y;2\r\n"_s, {}}, // fewer than 10 before
        // A marker opens quoted text in the middle of a value too.
        {"a;b\r\nab\"c;d\"e;f\r\n", u";b\r\nab\"c;d\"e;f\r\n"_s, {}},
        // Quoted text that never closes.
        {"id;name\r\n1;2\r\n3;\"unclosed\r\n4;5\r\n",
         u"e\r\n1;2\r\n3;\"unclosed\r"_s,
         {u"id/0=1"_s, u"name/1=2"_s, u"id/0=3"_s}},
        {"a\r\n\"", u"a\r\n\""_s, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.content.toStdString());
        CsvFile csv(row.content);
        EXPECT_FALSE(csv.parser.Parse());
        EXPECT_EQ(csv.parser.FErrorValue, row.errorValue);
        EXPECT_EQ(csv.values, row.values);
    }
}

TEST(TCSVParser, UsesTheDelimiterAndMarkerItIsGiven)
{
    // Inside the marker a doubled marker stands for one, so 'x,''y''' reads as x,'y'. With these
    // settings the semicolon and the double quote are ordinary characters and stay in the value.
    CsvFile csv("'a','b'\r\n1,'x,''y'''\r\n2;3,\"4\"\r\n");
    csv.parser.FDelimiter = u',';
    csv.parser.FStringMarker = u'\'';
    EXPECT_TRUE(csv.parser.Parse());
    EXPECT_EQ(csv.values, (QStringList{u"a/0=1"_s, u"b/1=x,'y'"_s, u"a/0=2;3"_s, u"b/1=\"4\""_s}));
}

TEST(TCSVParser, AHandlerCanStopTheParse)
{
    CsvFile csv("a;b\r\n1;2\r\n3;4\r\n5;6\r\n");
    // Replaces the handler that CsvFile installed, so it has to record the number itself. Setting
    // FCheckFailed during the first record must keep back the values 3 and 4 as well as the later
    // record numbers, and make Parse return false.
    csv.parser.FRecordHandler = [&csv](int recordNr) {
        csv.records.append(recordNr);
        csv.parser.FCheckFailed = true;
    };
    EXPECT_FALSE(csv.parser.Parse());
    EXPECT_EQ(csv.records, QList<int>{1});
    EXPECT_EQ(csv.values, (QStringList{u"a/0=1"_s, u"b/1=2"_s}));
}

QList<int> percentsFrom(int first)
{
    QList<int> percents;
    for (int percent = first; percent <= 100; percent += 5)
        percents.append(percent);
    return percents;
}

TEST(TCSVParser, ReportsProgressInStepsOfFivePercent)
{
    struct Row
    {
        QByteArray content;
        QList<int> percents;
    };
    // A step is a twentieth of the length in whole characters. The first content has 5 + 92 + 3 =
    // 100 characters, so a step is 5. The second has 39, and 39 / 20 gives 1, so 100 is reached
    // after 20 characters. The last has 10, which gives a step of 0 and no reports.
    const Row rows[] = {
        {"a;b\r\n" + QByteArray(92, 'x') + ";\r\n", percentsFrom(5)}, // a step of 5 characters
        // A step of one character: the header's 3 are 15 %, and nothing goes past 100.
        {"a;b\r\n" + QByteArray(31, 'x') + ";\r\n", percentsFrom(20)},
        {"a;b\r\n1;2\r\n", {}}, // under 20 characters
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.content.size());
        CsvFile csv(row.content);
        QList<int> percents;
        csv.parser.FProgressCallBack = [&percents](quint8 percent) { percents.append(percent); };
        EXPECT_TRUE(csv.parser.Parse());
        EXPECT_EQ(percents, row.percents);
    }
}

TEST(TCSVParser, ParsingAgainGivesTheSameValues)
{
    CsvFile csv("a;b\r\n1;2\r\n");
    EXPECT_TRUE(csv.parser.Parse());
    EXPECT_TRUE(csv.parser.Parse());
    // The handlers append to the same list, so both runs show up in it one after the other, while
    // FRecordCount starts again with each Parse.
    EXPECT_EQ(csv.values, (QStringList{u"a/0=1"_s, u"b/1=2"_s, u"a/0=1"_s, u"b/1=2"_s}));
    EXPECT_EQ(csv.parser.FRecordCount, 1);
}

TEST(TCSVParser, OpeningAnotherFileForgetsTheFirst)
{
    CsvFile first("a;b\r\n1;2\r\n");
    // Has to outlive the parsing below, since its temp folder holds the file that the first parser
    // is pointed to.
    CsvFile second("c\r\n3\r\n");
    EXPECT_TRUE(first.parser.Open());
    first.parser.FFileName = second.parser.FFileName;
    EXPECT_TRUE(first.parser.Open());
    EXPECT_EQ(first.parser.FieldList, QStringList{u"c"_s});
    EXPECT_TRUE(first.parser.Parse());
    EXPECT_EQ(first.values, QStringList{u"c/0=3"_s});
}

// Holds a dataset with five field types and three rows: one filled, one all null, one with edge
// values. The last date, 1899-12-30 at midnight, is day zero of the TDateTime count and is written
// as an empty cell. Labels and a display format make plain and display output differ.
class TCSVParserWriter : public ::testing::Test
{
protected:
    TCSVParserWriter()
    {
        m_dataSet.addField(u"ID"_s, FieldType::Integer).setDisplayLabel(u"Azonosító"_s);
        m_dataSet.addField(u"NAME"_s, FieldType::String, 40).setDisplayLabel(u"Név"_s);
        m_dataSet.addField(u"PRICE"_s, FieldType::Float).setDisplayFormat(u"#,##0.00"_s);
        m_dataSet.addField(u"ACTIVE"_s, FieldType::Boolean);
        m_dataSet.addField(u"CREATED"_s, FieldType::DateTime);
        openWithRows(m_dataSet, {{-5, u"Kovács \"Ő\" Bt.;€"_s, 1234.5, true,
                                  QDateTime(QDate(2024, 1, 31), QTime(13, 45, 59))},
                                 {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                                 {7, u"two\r\nlines"_s, -0.25, false,
                                  QDateTime(QDate(1899, 12, 30), QTime(0, 0))}});
    }

    QByteArray generate(bool useDisplayText, bool labelHeader, bool removeNewLineChars)
    {
        m_parser.GenerateCSVFile(path(), m_dataSet, useDisplayText, labelHeader,
                                 removeNewLineChars);
        return readAll(path());
    }
    QString path() const { return m_dir.filePath(u"out.csv"_s); }

    QTemporaryDir m_dir;
    DataSet m_dataSet;
    TCSVParser m_parser;
};

TEST_F(TCSVParserWriter, WritesEachTypeInItsFormInWindows1250)
{
    // Strings are quoted even when null, and a marker inside them is doubled; the other types stay
    // bare here. The c after \xe1 is spelled \x63 because a hex escape takes in every hex digit
    // that follows, and c is one.
    EXPECT_EQ(generate(false, false, false),
              "ID;NAME;PRICE;ACTIVE;CREATED\r\n"
              "-5;\"Kov\xe1\x63s \"\"\xd5\"\" Bt.;\x80\";1234,5;true;2024-01-31 13:45:59\r\n"
              ";\"\";;;\r\n" // null is not 0 or false
              "7;\"two\r\nlines\";-0,25;false;\r\n");
    // The writer moves the dataset's own cursor and leaves it behind the last row.
    EXPECT_TRUE(m_dataSet.eof());
    // An empty HeaderList stands for all fields; the call fills it with their names, so it is no
    // longer empty for a second call.
    EXPECT_EQ(m_parser.HeaderList, m_dataSet.fieldNames());
}

TEST_F(TCSVParserWriter, FollowsTheDelimiterMarkerDateFormatAndHeaderList)
{
    m_parser.FDelimiter = u',';
    m_parser.FStringMarker = u'\'';
    m_parser.FDateFormat = u"yyyy.mm.dd"_s;
    // The list sets the columns and their order. Names match without regard to case, and the
    // header repeats them as given here, hence the lower-case price.
    m_parser.HeaderList = {u"CREATED"_s, u"price"_s, u"ID"_s};
    EXPECT_EQ(generate(false, false, false),
              "CREATED,price,ID\r\n"
              "2024.01.31,'1234,5',-5\r\n" // quoted only when it holds the delimiter
              ",,\r\n"
              ",'-0,25',7\r\n");
}

TEST_F(TCSVParserWriter, WritesLabelsAndDisplayTexts)
{
    m_parser.HeaderList = {u"ID"_s, u"NAME"_s, u"PRICE"_s};
    // Display output quotes each cell, header and numbers included. PRICE has no label and falls
    // back to its field name; its format turns 1234.5 into 1 234,50.
    EXPECT_EQ(generate(true, true, true),
              "\"Azonos\xedt\xf3\";\"N\xe9v\";\"PRICE\"\r\n"
              "\"-5\";\"Kov\xe1\x63s \"\"\xd5\"\" Bt.;\x80\";\"1 234,50\"\r\n"
              "\"\";\"\";\"\"\r\n"
              "\"7\";\"two lines\";\"-0,25\"\r\n");
}

TEST_F(TCSVParserWriter, PutsOneBlankForEachRunOfLineBreaks)
{
    struct Row
    {
        QString text;
        QByteArray written;
    };
    // A blank just before the run counts as the replacement, so the second text gets one blank and
    // not two. A run at the start still leaves a blank.
    const Row rows[] = {
        {u"two\r\nlines"_s, "\"two lines\""},
        {u"two \r\n\r\nlines"_s, "\"two lines\""},
        {u"a\nb\rc"_s, "\"a b c\""},
        {u"\r\nlead"_s, "\" lead\""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        DataSet dataSet;
        dataSet.addField(u"T"_s, FieldType::Memo);
        openWithRows(dataSet, {{row.text}});
        TCSVParser parser;
        parser.GenerateCSVFile(path(), dataSet, false, false, true);
        EXPECT_EQ(readAll(path()), "T\r\n" + row.written + "\r\n");
    }
}

TEST_F(TCSVParserWriter, WritesNothingWithoutAFileItCanCreate)
{
    // Gives the path some content, so that the comparison at the end can show that none of the
    // three failing calls touched it.
    generate(false, false, false);
    const QByteArray before = readAll(path());
    m_parser.GenerateCSVFile(QString(), m_dataSet, false, false, false);
    m_parser.GenerateCSVFile(m_dir.filePath(u"no/such/folder/out.csv"_s), m_dataSet, false, false,
                             false);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(u"no/such/folder/out.csv"_s)));

    // A column the dataset lacks throws and leaves the old file as it was.
    m_parser.HeaderList = {u"ID"_s, u"MISSING"_s};
    EXPECT_THROW(m_parser.GenerateCSVFile(path(), m_dataSet, false, false, false), DataSetError);
    EXPECT_EQ(readAll(path()), before);
}

TEST_F(TCSVParserWriter, WhatItWritesReadsBack)
{
    DataSet dataSet;
    dataSet.addField(u"ID"_s, FieldType::Integer);
    dataSet.addField(u"NOTE"_s, FieldType::Memo);
    dataSet.addField(u"PRICE"_s, FieldType::Float);
    const QString texts[] = {u"őűŐŰ€"_s, u"a;b"_s, u"\"quoted\""_s, u"two\r\nlines"_s,
                             u""_s,      u";"_s,   u"\"\""_s,       u"end\""_s};
    std::vector<QVariantList> rows;
    for (int i = 0; i < int(std::size(texts)); ++i)
        rows.push_back({-i, texts[i], i + 0.5});
    openWithRows(dataSet, rows);
    m_parser.GenerateCSVFile(path(), dataSet, false, false, false);

    TCSVParser reader;
    reader.FFileName = path();
    QStringList notes;
    QStringList ids;
    reader.FFieldValueHandler = [&](const QString &name, int, const QString &value) {
        if (name == u"NOTE"_s)
            notes.append(value);
        if (name == u"ID"_s)
            ids.append(value);
    };
    EXPECT_TRUE(reader.Parse());
    EXPECT_EQ(reader.FRecordCount, int(std::size(texts)));
    EXPECT_EQ(notes, QStringList(std::begin(texts), std::end(texts)));
    EXPECT_EQ(ids.value(3), u"-3"_s);
}

// A file for spreadsheets: texts that a spreadsheet would run as a formula are written with a
// leading apostrophe (numbers stay numbers), and read back as they were.
TEST_F(TCSVParserWriter, TextsThatWouldBeFormulasAreNeutralisedForSpreadsheets)
{
    struct Row
    {
        QString text;
        QByteArray written;
    };
    // The apostrophe goes inside the quotes, before the first character. A text that already
    // starts with one gets no second.
    const Row rows[] = {
        {u"=HYPERLINK(\"http://x\";\"y\")"_s, "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\""},
        {u"+36 1 234"_s, "\"'+36 1 234\""},
        {u"-2+3"_s, "\"'-2+3\""},
        {u"@SUM(A1)"_s, "\"'@SUM(A1)\""},
        {u"\t=1"_s, "\"'\t=1\""},
        {u"Kovács = Bt."_s, "\"Kov\xe1\x63s = Bt.\""}, // only the first character counts
        {u"'=kept"_s, "\"'=kept\""},
        {u"-"_s, "\"-\""}, // a sign alone is no formula
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        DataSet dataSet;
        dataSet.addField(u"T"_s, FieldType::String, 60);
        dataSet.addField(u"N"_s, FieldType::Float);
        // The number starts with a minus as well but is written as -12,5, without an apostrophe,
        // because the guard is for text.
        openWithRows(dataSet, {{row.text, -12.5}});
        TCSVParser parser;
        parser.FNeutraliseFormulas = true;
        parser.GenerateCSVFile(path(), dataSet, false, false, false);
        EXPECT_EQ(readAll(path()), "T;N\r\n" + row.written + ";-12,5\r\n");

        TCSVParser reader;
        reader.FNeutraliseFormulas = true;
        reader.FFileName = path();
        QString read;
        reader.FFieldValueHandler = [&](const QString &name, int, const QString &value) {
            if (name == u"T"_s)
                read = value;
        };
        EXPECT_TRUE(reader.Parse());
        // A text that began with the apostrophe itself loses it: the guard cannot tell them
        // apart, and such a name is far rarer than a formula.
        EXPECT_EQ(read, row.text.startsWith(u'\'') ? row.text.mid(1) : row.text);
    }
}

} // namespace
