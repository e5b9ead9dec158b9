#pragma once

#include "exchange/exportfiles/exportfile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class TConfig;

// One record of a master-data file: the trimmed value of each column the header names, by the
// column's upper-case name, and the row's id (the file's ID when it holds a usable one, else
// the negative of the record's number).
struct StagedRow
{
    int id = 0;
    QHash<QString, QString> values;

    QString value(const QString &column) const { return values.value(column); }
    bool has(const QString &column) const { return values.contains(column); }
};

struct StagedRead
{
    bool ok = false;
    QString error;      // translation key of the message
    QString errorValue; // the text around a format error
    QStringList header; // upper-case column names
    QList<StagedRow> rows;
};

namespace StagedRows {

// Reads a file of the CSV settings' dialect: every header name must be one of known (letter case
// aside) and every required column present. idFromFile(text) gives the row id the file's ID
// column stands for, or 0 when it gives none.
StagedRead read(TConfig &config, const QString &path, const QStringList &known,
                const QStringList &required, const QString &missingKey,
                const std::function<int(const QString &)> &idFromFile);

// Writes the columns of rows into a CSV file of the CSV settings' dialect; the rows of the data
// set where keep answers true (all when keep is empty). The header holds the columns, or their
// display labels when captionsHeader is set. The data set is left on the row it was on; a
// failure leaves no partial file.
ExportResult write(TConfig &config, const QString &path, DataSet &rows, const QStringList &columns,
           bool captionsHeader, const std::function<bool(DataSet &)> &keep);

// Some row leaves a column of the file empty (other than ID): the user is asked whether such
// values clear the stored ones.
bool hasEmptyValues(const QList<StagedRow> &rows);

// A text as a whole number; false when it is none.
bool wholeNumber(const QString &text, qint64 &value);
// A text as a number with either decimal separator; false when it is none.
bool decimalNumber(const QString &text, double &value);

} // namespace StagedRows
