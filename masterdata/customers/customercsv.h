#pragma once

#include <QString>
#include <QStringList>

class DataSet;
class TConfig;
class TDataForm;

// The customer list as a CSV file and back: the customers the list shows are written with the
// column names as the header; a file with such a header adds its customers.
namespace CustomerCsv {

// The columns written, in their order; an import reads those of them its header names.
const QStringList &columns();

// Writes the rows of the customer list (its filters applied) with the field separator and text
// marker of the CSV settings. Throws what the writer throws.
void exportCustomers(DataSet &customers, TConfig &config, const QString &path);

struct ImportResult
{
    bool ok = false;
    int added = 0;
    int present = 0; // a customer of the same name and tax number exists already
    int failedRecord = 0; // the 1-based record that could not be stored; 0: none
    QString error;
};

// Adds the customers of the file in one transaction: a record without a name, a value a column
// cannot take or a file that cannot be read stores nothing. Values go in as parameters.
ImportResult importCustomers(TDataForm &data, TConfig &config, const QString &path);

} // namespace CustomerCsv
