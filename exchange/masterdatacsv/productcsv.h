#pragma once

#include "exchange/masterdatacsv/stagedrows.h"

class TConfig;
class TDataForm;
class TWSDataForm;

// The product list as a CSV file and back. The export gathers the rows in the shared staging
// table inside a transaction that is rolled back, so other users never see them and nothing is
// left behind; the import works on the rows the window holds.
namespace ProductCsv {

// The columns that can be written, in their order (ID always leads the file).
const QStringList &columns();
const QStringList &requiredColumns();

// Writes ID and the chosen columns of the product list's products (the marked ones when rows
// are marked), and the further category columns when allCategories is set.
ExportResult exportProducts(TDataForm &data, TWSDataForm &ws, TConfig &config, const QString &path,
                            const QStringList &chosen = columns(), bool allCategories = false,
                            bool captionsHeader = false);

StagedRead readFile(TConfig &config, const QString &path);

enum class Match { IdOrName, Barcode };

struct ImportResult
{
    bool ok = false; // false: nothing was changed (error names why)
    int added = 0;
    int updated = 0;
    QList<StagedRow> left; // rows not taken, for correction
    QString error;
};

// Writes the acceptable rows into the products in one transaction; names and descriptions in
// the language locale. A currency code that names no currency leaves the stored currency (a new
// product takes the default one); an empty value leaves a stored one unless emptyClears is set.
ImportResult importProducts(TDataForm &data, TWSDataForm &ws, TConfig &config,
                            const QList<StagedRow> &rows, Match match, const QString &locale,
                            bool webshop, bool emptyClears = false);

} // namespace ProductCsv
