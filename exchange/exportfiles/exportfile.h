#pragma once

#include "foundation/dataset/dataset.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

class TCSVParser;
class TKorvProvider;

// What an export gives back: failure names its reason by a translation key and the detail the
// message shows (an invoice number, a file name, the system's error text).
struct ExportResult
{
    bool ok = false;
    QString error;
    QString detail;
    int rows = 0;

    static ExportResult failure(const QString &key, const QString &detail = {})
    {
        ExportResult result;
        result.error = key;
        result.detail = detail;
        return result;
    }
};

namespace ExportFile {

// Writes the bytes under a temporary name beside the file and renames it once whole, so a
// failure leaves no partial file (and an earlier file as it was). False with the system's error
// text in error.
bool write(const QString &path, const QByteArray &bytes, QString &error);

// Writes a data set as a CSV file through the writer (its dialect and switches set); a folder
// that cannot be written or a failed write is a failure, and no partial file is left.
ExportResult writeCsv(TCSVParser &writer, const QString &path, DataSet &rows,
                      bool useDisplayText, bool labelHeader);

// A list walked by an export: its busy mark (Tag 1) keeps the pages from following the moves;
// the destructor clears it and returns the list to the row that was current.
class ListWalk
{
public:
    explicit ListWalk(DataSet &list);
    ~ListWalk();
    ListWalk(const ListWalk &) = delete;
    ListWalk &operator=(const ListWalk &) = delete;

private:
    DataSet &m_list;
    Bookmark m_start;
    int m_tag = 0;
};

// Values of the list's current row; a missing or empty field gives the empty value.
QString text(const DataSet &list, const QString &field);
int integer(const DataSet &list, const QString &field);
double number(const DataSet &list, const QString &field);
QDate date(const DataSet &list, const QString &field);

// The invoice number of the list's current row as the list shows it.
QString invoiceNumber(const DataSet &list);

// The text of a key in the language, or the fallback where the language has none.
QString textOr(const TKorvProvider *texts, const QString &key, const QString &fallback);
// What a window tells of a failed export: the key's text, with the detail in parentheses.
QString failureText(const TKorvProvider *texts, const ExportResult &result);

// An amount of the invoice in forints: the amount itself for a forint invoice (factor 1), else
// amount / factor × forint multiplier. False when a factor needed is 0.
bool toForint(double amount, double factor, double forintMultiplier, double &forints);

} // namespace ExportFile
