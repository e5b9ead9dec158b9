#pragma once

#include "foundation/numbers/numberformat.h"

#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class Field;

enum class TParseStatus { psNormal, psString };

using TCSVFieldValueHandler =
    std::function<void(const QString &FieldName, int FieldIndex, const QString &Value)>;
using TCSVRecordHandler = std::function<void(int RecordNr)>; // 1-based
using TCSVProgressCallBack = std::function<void(quint8 Percent)>;

// Reads the system's delimiter-separated files value by value, naming each value by the column
// of the header line, and writes a dataset as such a file. Files are 8-bit text in Windows-1250
// with CR LF line ends. A string marker encloses text that may hold delimiters and line breaks;
// a doubled marker inside stands for one. Records are counted by values, not by lines: a line
// with too few values continues on the next one.
class TCSVParser
{
public:
    // Set by the caller before Open, Parse or GenerateCSVFile.
    QString FFileName;          // file to read
    QChar FDelimiter = u';';    // between values
    QChar FStringMarker = u'"'; // encloses text
    // Dates written: yyyy year, mm month (minutes right after hh), dd day, hh, nn, ss.
    QString FDateFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
    NumberFormat numberFormat;                // the user's decimal separator, for floats
    QStringList HeaderList;                   // columns to write; empty: all fields
    TCSVFieldValueHandler FFieldValueHandler; // receives every value read
    TCSVRecordHandler FRecordHandler;         // told when a record is complete
    TCSVProgressCallBack FProgressCallBack;   // percent read, in steps of 5
    bool FCheckFailed = false;                // a handler sets it to stop the parse
    // A file for spreadsheets: a text value beginning with "=", "+", "-", "@", a tab or a
    // carriage return is written with a leading apostrophe, so that a spreadsheet shows it as
    // text and never runs it as a formula; reading takes that apostrophe off again.
    bool FNeutraliseFormulas = false;

    // Results.
    bool FOpened = false;
    int FRecordCount = 0;  // records completed by the last parse
    QStringList FieldList; // column names of the header line; compare them case-insensitively
    QString FErrorValue;   // 20 characters around a quoting error, else empty
    bool FRemoveNewLineChars = false; // as given to the last GenerateCSVFile

    // The separator and the text marker as the CSV settings keep them: the first character of
    // each text; an empty text keeps the default.
    void setDialect(const QString &separator, const QString &stringMarker);

    // Reads FFileName and its header line. False for a missing, unreadable or empty file and
    // for a header without a name.
    bool Open();
    // Opens first when not yet open; false when there are no columns. Hands every value to
    // FFieldValueHandler and every completed record to FRecordHandler. Outside markers a line
    // break ends a value only when the record already has one (so empty lines are skipped), or
    // in a file of one column when the value has begun. A closing marker must be followed by a
    // delimiter, a line break or the end. False when a quoting error (a closing marker followed
    // by anything else, or a marker never closed; FErrorValue holds the 20 characters from 10
    // before it) or an incomplete last record ended the parse, or when a handler set
    // FCheckFailed; records before the fault have been delivered.
    bool Parse();

    // Writes a header line and one line per record of DataSet from the first (the dataset is
    // left at its end). UseDisplayText: every value is the field's display text between markers;
    // otherwise by type. LabelHeader: the header holds each field's display label between
    // markers. RemoveNewLineChars: line breaks inside texts become one blank. Nothing happens
    // when FileName is empty or the file cannot be created. A column of HeaderList that the
    // dataset lacks throws DataSetError, and a failed write throws std::runtime_error; the file
    // is replaced only when everything was written.
    void GenerateCSVFile(const QString &FileName, DataSet &dataSet, bool UseDisplayText,
                         bool LabelHeader, bool RemoveNewLineChars);

    // Appends the text between string markers to Line as GenerateCSVFile writes a text value
    // (markers inside doubled), for files written line by line without a dataset.
    void appendQuoted(QString &Line, const QString &Text) const;

    // The text as a spreadsheet cell shows it without running it, and back.
    static QString neutralisedFormula(const QString &text);
    static QString withoutFormulaGuard(const QString &text);

private:
    bool run();
    QString preparedText(const QString &text) const;
    QString quoted(const QString &text) const;
    QString valueText(const Field &field, bool UseDisplayText) const;

    TParseStatus ParseStatus = TParseStatus::psNormal;
    QString CSVStream;         // the file's content, decoded
    qsizetype m_dataStart = 0; // first character after the header text
};
