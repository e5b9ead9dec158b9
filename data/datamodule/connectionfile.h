#pragma once

// The connection file itself (its name, format, reading and writing) is data/connection's;
// here are the program's own database defaults and how a connection string is resolved.
#include "data/connection/connectionfile.h"
#include "foundation/db/connection.h"

#include <QString>

namespace ConnectionFile {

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

} // namespace ConnectionFile
