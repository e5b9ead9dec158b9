#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

class TSymEncoder;

// What the connection file "Halvrid.ini" of a program folder says: section "Vendrix-Network",
// the connection string under "Database" as written, the user name and password under
// "User_Name" and "Password" scrambled with TSymEncoder. A missing key reads as empty.
struct ConnectionFileValues
{
    QString database;
    QString userName;
    QString password;
};

// The connection file by which Ledgora and Parvane reach the database. It is written as four
// CR LF lines in the ANSI code page (Windows-1250): "[Vendrix-Network]", the connection string
// as "Database=", the database user and password scrambled by TSymEncoder as "User_Name=" and
// "Password=".
namespace ConnectionFile {

inline constexpr char16_t FileName[] = u"Halvrid.ini";
inline constexpr char16_t Section[] = u"Vendrix-Network";
// The fixed database alias and user of a network installation.
inline constexpr char16_t DatabaseAlias[] = u"ledgora";
inline constexpr char16_t DatabaseUser[] = u"ledgora";

// Whether a connection string names a database server ("host:alias-or-path",
// "host/port:..."), not a file the embedded engine opens ("/path", "C:\\path", "name").
bool namesServer(const QString &database);

// Nothing when the file does not exist. The scrambled values are taken to the ANSI code page,
// descrambled and brought back.
std::optional<ConnectionFileValues> read(const QString &filePath, TSymEncoder &encoder);

// The "key=value" lines of one section of an INI file in the ANSI code page, keys upper-cased.
// Sections and keys match without regard to case and the first line of a key wins, as the
// system's INI reader does; blanks around values and one pair of enclosing quotes are dropped.
// An unreadable file gives nothing.
QHash<QString, QString> readIniSection(const QString &filePath, const QString &section);

struct Contents
{
    QByteArray bytes;
    // False when the value is left empty because the scrambler takes at most 20 bytes or the
    // code page lacks one of its characters: storing it would give back another value.
    bool userNameStored = true;
    bool passwordStored = true;
};

// The file's bytes. Throws std::invalid_argument when the code page cannot hold the connection
// string.
Contents contents(const QString &database, const QString &userName, const QString &password);

// Writes the file into outputDir in place of any earlier one, readable and writable by its owner
// only (the scrambled password can be unscrambled); the earlier one stays as it was when the new
// one cannot be written. Throws std::runtime_error then, std::invalid_argument as contents()
// does.
Contents write(const QString &outputDir, const QString &database, const QString &userName,
               const QString &password);

} // namespace ConnectionFile
