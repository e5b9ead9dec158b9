/*
 * Reads delimiter-separated text into handler calls and writes a dataset as such text. Open loads
 * and decodes the whole file and splits its first line into FieldList; Parse opens when needed and
 * lets run walk the rest character by character, handing on values and completed records. Writing
 * goes the other way: GenerateCSVFile asks valueText for every cell, which quotes through
 * preparedText, and saves the finished text at once. Both directions share FDelimiter,
 * FStringMarker and FNeutraliseFormulas, so a file has to be read with the settings it was written
 * with.
 */
#include "tcsvparser.h"

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/displayformat.h"
#include "foundation/shared/datetimevalue.h"
#include "foundation/text/codepage.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr QChar CarriageReturn = u'\r';
constexpr QChar LineFeed = u'\n';

bool isLineBreak(QChar ch)
{
    return ch == CarriageReturn || ch == LineFeed;
}

} // namespace

// FOpened becomes true as soon as the file was read, even when it turns out empty. Parse then
// works on the loaded text, so a changed FFileName or file content is seen only after another
// Open.
bool TCSVParser::Open()
{
    CSVStream.clear();
    m_dataStart = 0;
    FieldList.clear();
    FOpened = false;
    QFile file(FFileName);
    if (FFileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    CSVStream = CodePage::fromWin1250(file.readAll());
    FOpened = true;
    if (CSVStream.isEmpty())
        return false;

    // Without a line break there is no header; the reader then starts at the first character.
    qsizetype headerEnd = 0;
    while (headerEnd < CSVStream.size() && !isLineBreak(CSVStream.at(headerEnd)))
        ++headerEnd;
    if (headerEnd == CSVStream.size())
        headerEnd = 0;
    m_dataStart = headerEnd;

    QString name;
    for (qsizetype i = 0; i < headerEnd; ++i) {
        const QChar ch = CSVStream.at(i);
        // Markers are simply dropped, so a delimiter between them still splits a name.
        if (ch == FStringMarker)
            continue;
        if (ch == FDelimiter) {
            FieldList.append(name);
            name.clear();
        } else {
            name += ch;
        }
    }
    FieldList.append(name);
    while (!FieldList.isEmpty() && FieldList.constLast().isEmpty())
        FieldList.removeLast();
    return !FieldList.isEmpty();
}

bool TCSVParser::Parse()
{
    if (!FOpened)
        Open();
    if (FieldList.isEmpty())
        return false;
    return run();
}

bool TCSVParser::run()
{
    FErrorValue.clear();
    ParseStatus = TParseStatus::psNormal;
    FRecordCount = 0;

    const QString &data = CSVStream;
    const qsizetype size = data.size();
    // 0 for fewer than 20 characters, which turns the progress reports off and keeps the remainder
    // below from dividing by 0.
    const qsizetype progressStep = size / 20;
    const int columns = int(FieldList.size());
    QString value;
    int index = 0;
    bool valueStarted = false; // text or a marker seen since the last finished value
    qsizetype markerPosition = -1;
    int reportedPercent = 0;

    const auto errorAround = [&](qsizetype position) {
        FErrorValue = data.mid(qMax<qsizetype>(0, position - 10), 20);
    };
    // index is the column of the value being read and wraps to 0 with a full record. With two
    // columns, the CR after 1;2 ends the 2 and wraps index, so the LF behind it finds no begun
    // record and does nothing.
    const auto finishValue = [&] {
        if (FFieldValueHandler)
            FFieldValueHandler(FieldList.at(index), index,
                               FNeutraliseFormulas ? withoutFormulaGuard(value) : value);
        ++index;
        value.clear();
        valueStarted = false;
        if (index == columns) {
            ++FRecordCount;
            if (FRecordHandler)
                FRecordHandler(FRecordCount);
            index = 0;
        }
    };
    // A line break ends a value only once the record has one: so empty lines are skipped and
    // a short line continues on the next. A file of one column has nothing before its value,
    // so there the value itself must have begun.
    const auto lineBreakEndsValue = [&] { return index > 0 || (columns == 1 && valueStarted); };

    for (qsizetype i = m_dataStart; i < size; ++i) {
        // Looked at before each character, so a handler's refusal takes effect right after the
        // value or record it was told of. Nothing here clears the flag; the caller must do so
        // before parsing again.
        if (FCheckFailed)
            return false;
        const QChar ch = data.at(i);
        if (isLineBreak(ch)) {
            if (ParseStatus == TParseStatus::psString)
                value += ch;
            else if (lineBreakEndsValue())
                finishValue();
        } else if (ch == FStringMarker) {
            // Inside markers only a marker is special. In "a;b""c" the ; is taken as text, the
            // doubled marker adds one and i steps over its second half, and the last marker,
            // followed by the end, closes: the value is a;b"c.
            if (ParseStatus == TParseStatus::psNormal) {
                ParseStatus = TParseStatus::psString;
                // Makes an empty "" count as a value in a file of one column.
                valueStarted = true;
                markerPosition = i;
            } else if (i + 1 < size && data.at(i + 1) == FStringMarker) {
                value += FStringMarker;
                ++i;
            } else if (i + 1 == size || data.at(i + 1) == FDelimiter ||
                       isLineBreak(data.at(i + 1))) {
                ParseStatus = TParseStatus::psNormal;
            } else {
                errorAround(i);
                return false;
            }
        } else if (ch == FDelimiter && ParseStatus == TParseStatus::psNormal) {
            finishValue();
        } else {
            value += ch;
            valueStarted = true;
        }
        if (FProgressCallBack && progressStep > 0 && (i + 1) % progressStep == 0) {
            // The last steps of data whose size is no multiple of 20 would count past 100.
            const int percent = int(qMin<qsizetype>(100, (i + 1) / progressStep * 5));
            if (percent > reportedPercent) {
                reportedPercent = percent;
                FProgressCallBack(quint8(percent));
            }
        }
    }
    if (FCheckFailed)
        return false;

    // Quoted text the data never closed would swallow the rest of the file unnoticed.
    if (ParseStatus == TParseStatus::psString) {
        errorAround(markerPosition);
        return false;
    }
    // The last record may lack its line break: with two columns, 1;2 at the end still delivers the
    // 2 and index returns to 0. After a lone 1 the value is delivered too, but index stays at 1
    // and the parse fails.
    if (index > 0 || valueStarted) {
        finishValue();
        return index == 0;
    }
    return true;
}

QString TCSVParser::preparedText(const QString &text) const
{
    // Most values hold nothing to double or replace: they are written as they are.
    if (!text.contains(FStringMarker) &&
        !(FRemoveNewLineChars && std::any_of(text.begin(), text.end(), isLineBreak)))
        return text;
    QString prepared;
    prepared.reserve(text.size());
    for (const QChar ch : text) {
        if (ch == FStringMarker) {
            prepared += ch;
            prepared += ch;
        } else if (FRemoveNewLineChars && isLineBreak(ch)) {
            // CR LF, or a break after a blank, becomes a single blank.
            if (!prepared.endsWith(u' '))
                prepared += u' ';
        } else {
            prepared += ch;
        }
    }
    return prepared;
}

namespace {

// A sign alone (the list's "-" for "not paid") is no formula.
bool startsAFormula(const QString &text)
{
    if (text.size() < 2)
        return false;
    const QChar first = text.at(0);
    return first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
           first == u'\r';
}

} // namespace

QString TCSVParser::neutralisedFormula(const QString &text)
{
    return startsAFormula(text) ? u'\'' + text : text;
}

// Only an apostrophe before formula-like text is taken off: '=A1 becomes =A1, while 'tis stays.
QString TCSVParser::withoutFormulaGuard(const QString &text)
{
    return text.startsWith(u'\'') && startsAFormula(text.mid(1)) ? text.mid(1) : text;
}

QString TCSVParser::quoted(const QString &text) const
{
    return FStringMarker + preparedText(text) + FStringMarker;
}

void TCSVParser::appendQuoted(QString &Line, const QString &Text) const
{
    Line += FStringMarker;
    Line += preparedText(Text);
    Line += FStringMarker;
}

// Null numbers, Booleans and dates are written empty: null is neither 0 nor false.
QString TCSVParser::valueText(const Field &field, bool UseDisplayText) const
{
    // Decided by field type, so a negative number written as display text gets no apostrophe.
    const bool text = field.type() == FieldType::String || field.type() == FieldType::Memo;
    const auto textValue = [&](const QString &value) {
        return quoted(FNeutraliseFormulas && text ? neutralisedFormula(value) : value);
    };
    if (UseDisplayText)
        return textValue(field.displayText());
    switch (field.type()) {
    case FieldType::String:
    case FieldType::Memo:
        return textValue(field.asString());
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt:
        return field.isNull() ? QString() : QString::number(field.asInteger());
    case FieldType::Boolean:
        return field.isNull() ? QString() : field.asBoolean() ? u"true"_s : u"false"_s;
    case FieldType::Float:
    case FieldType::Bcd: {
        if (field.isNull())
            return QString();
        const QString text = generalFloatText(field.asFloat(), numberFormat);
        // With a comma as both decimal separator and delimiter, 1,5 would be read back as two
        // values without the markers.
        return text.contains(FDelimiter) ? quoted(text) : text;
    }
    case FieldType::Date:
    case FieldType::DateTime: {
        const QDateTime value = field.asDateTime();
        if (field.isNull() || DateTimeValue::fromDateTime(value) == 0)
            return QString();
        return DisplayFormat::formatDateTime(value, FDateFormat);
    }
    case FieldType::Time:
    case FieldType::Blob:
        break;
    }
    return quoted(field.displayText());
}

// HeaderList keeps the names filled in here, so a later call on the same object writes those
// columns again unless the caller clears it.
void TCSVParser::GenerateCSVFile(const QString &FileName, DataSet &dataSet, bool UseDisplayText,
                                 bool LabelHeader, bool RemoveNewLineChars)
{
    FRemoveNewLineChars = RemoveNewLineChars;
    if (FileName.isEmpty())
        return;
    // Written in full before it replaces the file, so a failure leaves no half file behind.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return;

    // Header and lines take the same columns, so every line has as many values as the header.
    if (HeaderList.isEmpty())
        HeaderList = dataSet.fieldNames();
    QList<const Field *> columns;
    QStringList header;
    for (const QString &name : std::as_const(HeaderList)) {
        const Field &field = dataSet.fieldByName(name);
        columns.append(&field);
        header.append(LabelHeader ? quoted(field.displayLabel()) : name);
    }
    const QString lineEnd = u"\r\n"_s;
    QString text = header.join(FDelimiter) + lineEnd;
    QStringList values;
    for (dataSet.first(); !dataSet.eof(); dataSet.next()) {
        values.clear();
        for (const Field *field : std::as_const(columns))
            values.append(valueText(*field, UseDisplayText));
        text += values.join(FDelimiter) + lineEnd;
    }

    const QByteArray bytes = CodePage::toWin1250(text);
    // Until commit succeeds the old file stays in place; the throw discards the temporary one.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            u"%1 could not be written: %2"_s.arg(FileName, file.errorString()).toStdString());
}

// The two are independent: a comma with an empty marker text changes only the delimiter.
void TCSVParser::setDialect(const QString &separator, const QString &stringMarker)
{
    if (!separator.isEmpty())
        FDelimiter = separator.at(0);
    if (!stringMarker.isEmpty())
        FStringMarker = stringMarker.at(0);
}
