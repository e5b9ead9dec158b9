#pragma once

#include "exchange/accounting/accountingframe.h"

#include <QDateTime>
#include <QString>

// The postings of the NTAX double-entry bookkeeping program: SZAMLA.CSV (a line per invoice
// item), PARTNER.CSV, DEVIZA.CSV and VHELY.CSV in a destination folder.
namespace Ntax {

struct Options
{
    QString destination;
    bool uniqueFolder = true; // a new folder below the destination for each export
    int hufDecimals = 0;
    int currencyDecimals = 2;
    QString debit = QStringLiteral("311");
    QString credit = QStringLiteral("911");
    QString exportVatCode = QStringLiteral("39");
    QString reverseChargeVatCode = QStringLiteral("116");
    bool fulfilmentIsRateDate = false;
    QDateTime now;
};

struct Result
{
    int count = 0;
    QString folder; // where the files were written
};

// The folder the files go to: the destination, or with uniqueFolder a new folder below it
// named by the minute ("KV2NTAX 2024.03.05 09.07"), with " (2)", " (3)"... when an export of the
// same minute already made that one. Made here; ExportError "NtaxFolderMissingMessage" when the
// destination is not given or cannot be made.
QString claimFolder(const Options &options);

Result exportFiles(Accounting::Source &source, DataSet &list, bool onlySelected,
                   Accounting::Progress *progress, const Options &options);

} // namespace Ntax
