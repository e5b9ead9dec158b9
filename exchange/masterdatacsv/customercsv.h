#pragma once

#include "exchange/masterdatacsv/stagedrows.h"

#include <QString>
#include <QStringList>

class DataSet;
class TConfig;
class TDataForm;

// The customer list as a CSV file and back. The file's header names the columns (ID first); an
// import reads the file into rows held by the window that shows them (never into a table other
// users share), then writes the acceptable ones into the customers.
namespace CustomerCsv {

// The columns that can be written, in their order; an import reads those of them its header
// names, and ID.
const QStringList &columns();
// The columns a file must have to be read.
const QStringList &requiredColumns();

// Writes ID and the chosen columns (in the order of columns()) of the customer list's rows: the
// marked rows (SELECTED) when any is marked, else all. The list is left on the row it was on.
// A failed write leaves any earlier file as it was.
ExportResult exportCustomers(DataSet &customers, TConfig &config, const QString &path,
                     const QStringList &chosen = columns(), bool captionsHeader = false);

// Reads a file with the separator and string marker of the CSV settings. A header without a
// required column, or naming a column the customers do not have, reads nothing.
StagedRead readFile(TConfig &config, const QString &path);

struct ImportResult
{
    bool ok = false;       // false: nothing was changed (error names why)
    int added = 0;
    int updated = 0;
    QList<StagedRow> left; // rows not taken (a name, postal code or city missing)
    QString error;
};

// Writes the acceptable rows into the customers in one transaction: a row matches the customer
// of its ID, else the customer of the same name, postal code and city (letter case aside); a
// match is updated, otherwise a customer is added. An empty value leaves a stored one as it is
// unless emptyClears is set. Values go in as parameters.
ImportResult importCustomers(TDataForm &data, const QList<StagedRow> &rows,
                             bool emptyClears = false);

} // namespace CustomerCsv
