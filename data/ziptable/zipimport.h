#pragma once

#include <QString>

class Connection;

// The postal-code package: a "@KTA" archive holding "ZIP_HUN.csv", a comma-separated file
// with '"' around texts, a header line, and a postal code (ZIP) and its city (CITY) a row.
namespace ZipImport {

inline constexpr char16_t PackageName[] = u"Ledgora_ZipCodes.ktf";

struct Result
{
    bool ok = false;
    int rows = 0;
    // The data line (1 the first after the header) that could not be read; 0 when none.
    int badLine = 0;
    QString problem;
};

// Reads the whole table of the package and only then puts it in place of ZIP_HUN, in one
// transaction: a package that cannot be read to its end, or has a row without a four-digit
// postal code or a city, leaves the table as it was.
Result importPackage(Connection &db, const QString &packageFile);

} // namespace ZipImport
