#pragma once

#include "foundation/db/connection.h"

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

namespace ConnectionFile {

inline constexpr char16_t FileName[] = u"Halvrid.ini";
inline constexpr char16_t Section[] = u"Vendrix-Network";

// Nothing when the file does not exist. The scrambled values are taken to the ANSI code page,
// descrambled and brought back.
std::optional<ConnectionFileValues> read(const QString &filePath, TSymEncoder &encoder);

// The program's own database defaults, used until a connection file has been read: the alias
// "ledgora" on this computer's server, user "ledgora", password "wexdrubo". The program's
// settings file "Ledgora.ini" in the program folder may replace each of them in its group
// "[Database]" (keys "Database", "User_Name", "Password", plain text), since the settings kept
// in the database cannot hold what opens it.
ConnectionParams builtInDefaults(const QString &programFolder);

// A connection string as the engine should get it: a relative file path without a host names a
// file under the program folder, not the working folder; a bare name counts as such a file only
// when it exists there, since it may be an alias. Anything else is passed on as written.
QString resolveDatabase(const QString &database, const QString &programFolder);

// The "key=value" lines of one section of an INI file in the ANSI code page, keys upper-cased.
// Sections and keys match without regard to case and the first line of a key wins, as the
// system's INI reader does; blanks around values and one pair of enclosing quotes are dropped.
// An unreadable file gives nothing.
QHash<QString, QString> readIniSection(const QString &filePath, const QString &section);

} // namespace ConnectionFile
