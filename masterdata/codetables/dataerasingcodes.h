#pragma once

#include <QString>
#include <QStringList>

class Connection;
class TDataForm;

// The stock of data-erasing codes: 16-character codes handed to customers on invoice lines,
// stored upper-case without separators, each at most once.
namespace DataErasingCodes {

inline constexpr int CodeLength = 16;

// The code without its "-" separators, in upper case.
QString CleanCode(const QString &code);

// Why a typed code cannot be stored: the language key of the message; empty when it can.
// ownId is the row being changed (0 for a new one), which may keep its own code.
QString refusalOf(Connection &db, const QString &cleanCode, int ownId);

struct ImportResult
{
    int added = 0;
    int duplicates = 0; // already stored, or twice in the file
    int skipped = 0;    // lines of another length (blank lines and a header line not counted)
};

// Reads the codes of the lines into the table in one transaction: a line whose cleaned code is
// not 16 characters long is skipped (the first such line is taken for a header), a code the table
// or an earlier line holds counts as a duplicate. Throws what the database throws; then nothing
// is stored.
ImportResult importCodes(TDataForm &data, const QStringList &lines);

} // namespace DataErasingCodes
