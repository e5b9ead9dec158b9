#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Makes the empty database that an installation starts from: the schema of the current version
// and the rows that a first start needs. The program itself never creates these tables.
namespace SchemaInstaller {

// The schema version that this program works with, as SETUP.DBVERSION holds it.
constexpr int SchemaVersion = 85;

// The owner of a new database: the program's built-in database user. The embedded engine checks
// privileges by user name, so only the owner (and SYSDBA) reach the tables without grants.
QString databaseOwner();

// The statements of the schema script in order, each without its closing ';'.
QStringList schemaStatements();
// Splits a script at every ';' that is outside a string literal and a comment; drops comments
// and empty statements.
QStringList splitStatements(const QString &script);

// A database of the current version made before some of its tables were added to that version
// gets them (with their indexes and triggers) from the schema script. Each statement commits on
// its own; one that another workstation has already carried out is skipped. Returns the tables
// that were added.
QStringList completeCurrentVersion(Connection &db);
// A text that names the later objects completeCurrentVersion looks for (it changes whenever they
// change): a database found holding every one of them can be marked with it.
QString laterObjectsMark();

enum class CreateResult {
    Created,
    AlreadyExists, // the file was left as it was
};

// Creates a dialect-1 WIN1250 database file at path with the schema and the default rows, the
// built-in administrator starting with administratorPassword (empty: the built-in default).
// An existing file is never touched. Throws DbError when the engine fails; a half-made file is
// removed again.
CreateResult createDatabase(const QString &path, const QString &administratorPassword = {});

// "<programFolder>/GDBDatabase/LEDGORA.FDB", the database of a program folder.
QString programDatabasePath(const QString &programFolder);

enum class ProgramDatabaseResult {
    Created,
    AlreadyExists,
    // An old LEDGORA.GDB waits there: the program renames it at its next start, which a new
    // LEDGORA.FDB would prevent, so nothing is created.
    OldDatabaseWaiting,
};

// The install step: creates the database of a program folder when it has none, with the initial
// administrator password that the folder's settings name. Throws as createDatabase does, and
// std::runtime_error when the folder cannot be made.
ProgramDatabaseResult installProgramDatabase(const QString &programFolder);

} // namespace SchemaInstaller
