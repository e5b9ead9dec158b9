#pragma once

#include "foundation/db/connection.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

// The invoice files other programs hand over, read into rows of the staging table SZLAIMPORT
// without touching the database: XML in the dataset format (a FIELDLIST naming the columns, one
// Element per invoice line) and CSV of 37 quoted values a line in a fixed column order.
//
// A file is read whole or refused whole: a value a column cannot take (a number that does not
// read, a date that is no date, a text longer than its column), a CSV line with another number
// of values, a line without an invoice id, a broken XML document or one with a document type
// declaration refuse it, naming the line. The staging's own state columns (ID, CHECKOK,
// IMPORTABLE, IMPORTED, TOQUOTATION) are never taken from a file.
namespace InvoiceImportFiles {

// One staged row: the file's values by upper-case column name, converted to the column's type
// (an integer as qint64, a floating value as double, a date as QDate, a text as QString).
struct Row
{
    int line = 0; // the CSV line or the XML element number, from 1
    QHash<QString, QVariant> values;
    qint64 invoiceId() const { return values.value(QStringLiteral("INVOICEID")).toLongLong(); }
};

struct ReadResult
{
    bool accepted = false; // false: refused, see error
    QList<Row> rows;
    int errorLine = 0;     // where the refusal was found (0: the file as a whole)
    QString error;         // why, in words for a log and the user's message
};

// The kind and size of a staging column, as the database describes it.
struct Column
{
    enum class Kind { Integer, Float, Date, Text };
    Kind kind = Kind::Text;
    int length = 0; // characters of a text column; 0: no limit (a text blob)
};
using Columns = QHash<QString, Column>;

// The columns of SZLAIMPORT a file may fill (the state columns left out).
Columns stagingColumns(Connection &db);
// The state columns of a staged row; a file naming one is not listened to.
bool isStateColumn(const QString &upperName);

// The fixed order of the CSV columns.
const QStringList &csvColumns();

// The longest CSV line read, and the largest file (a longer one is refused unread).
constexpr qsizetype MaxLineBytes = 1024 * 1024;
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

// By the file's extension (.xml or .csv in any case); another extension is refused.
ReadResult readFile(const QString &path, const Columns &columns);
ReadResult readXml(const QByteArray &content, const Columns &columns);
// The text is Windows-1250, or UTF-8 behind a byte-order mark.
ReadResult readCsv(const QByteArray &content, const Columns &columns);

// The values of one CSV line: each between double quotes (a doubled quote inside stands for
// one), separated by semicolons; a value without quotes is taken as it stands. False for a
// quote that is not closed or a closing quote followed by something other than the separator.
bool splitCsvLine(const QString &line, QStringList &values);

} // namespace InvoiceImportFiles
