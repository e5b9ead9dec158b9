#pragma once

#include "foundation/db/connection.h"

#include <QString>

// A copy of a database that is consistent while other attachments keep working in it: the
// engine backs the database up within one snapshot and restores that backup as a new file. A
// plain file copy is not, since pages change under it. Throws DbError (or std::runtime_error
// when the backup program fails) and leaves no target file behind then.
namespace DatabaseBackup {

// The source may be a local file (this process's engine does the work, so attachments of this
// process stay open) or "host:path" on a server (the backup is read through the server).
// The target is a new local database file open to its owner only (0600).
void copyConsistently(const ConnectionParams &source, const QString &targetFile);

// Whether the file is a database this engine opens and reads.
bool opensAsDatabase(const QString &file, const ConnectionParams &credentials);

} // namespace DatabaseBackup
