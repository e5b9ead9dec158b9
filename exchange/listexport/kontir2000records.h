#pragma once

#include "exchange/exportfiles/exportfile.h"
#include "foundation/numbers/numberformat.h"

#include <QHash>

class DataSet;
class TDataForm;

// The posting records of the accounting program Kontír 2000 for the invoices of the invoice
// list: one record of 229 characters a listed invoice, in the system's ANSI code page, CR LF
// after each.
namespace Kontir2000Records {

enum class Company { Korvana, Mirelta }; // whose posting rules the records follow
enum class Kind { Invoice, Bank };

struct Options
{
    Company company = Company::Korvana;
    QString bankCondition; // the bank voucher number of the first company's bank records
    NumberFormat numbers;  // decimal separator of the amounts (no grouping is written)
};

constexpr int RecordLength = 229;

// The codes of the currencies by id, trimmed (read once for an export).
QHash<int, QString> currencyCodes(TDataForm &data);

// The record of the list's current row. False with the reason when a value does not fit its
// field where cutting it would post to another account or another amount.
bool record(TDataForm &data, const DataSet &list, Kind kind, const Options &options,
            const QHash<int, QString> &currencyCodes, QByteArray &out, ExportResult &failure);

// Writes the records of every row of the list; the list ends on the row it was on. A failure
// writes no file.
ExportResult write(TDataForm &data, DataSet &list, Kind kind, const Options &options,
                   const QString &path);

} // namespace Kontir2000Records
