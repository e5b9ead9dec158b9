#pragma once

#include "foundation/shared/datetimevalue.h"

#include <QString>

// File and folder helpers. Paths use "/" as separator; a folder argument may or may not end
// with one. Apart from GenUDirName, failures give the neutral result each function states.

// Dir without one trailing separator, a separator unless Name begins with one, then Name.
// ("/data/" or "/data" with "a.txt" or "/a.txt" give "/data/a.txt"; an empty Dir gives "/a.txt").
QString ConcatFileName(const QString &Dir, const QString &Name);

// Dir without one trailing separator; the root "/" stays.
QString CutDir(const QString &Dir);

// Creates Dir with every missing parent. Note the sense of the result: false when the folder
// exists or was created, true when some folder could not be created.
bool ForceDirectories(const QString &Dir);

// Deletes the folder with everything below it; errors are ignored. Symbolic links are removed,
// never followed, so nothing outside the folder is touched.
void DeleteDirectory(const QString &Dir);
// Deletes every file directly in Dir (hidden ones too); errors are ignored.
void DeleteDirContent(const QString &Dir);

// Creates and returns a new folder Dir/<Prefix><number>.TMP, open to its owner only (0700):
// what it holds is the user's own even in a shared temporary folder. The number starts at
// random in 1 ... 99999 and counts up past folders that already exist. Throws std::runtime_error
// when a folder cannot be created there (missing or read-only Dir) rather than searching forever.
QString GenUDirName(const QString &Dir, const QString &Prefix);
// GenUDirName in the user's temporary folder with the prefix "KVI".
QString CreateRandomWinTmpDir();

// Size in bytes of a file that can be opened for reading; 0 otherwise.
qint64 GetFileSizeByName(const QString &FileName);

// The all-users folder of application launchers (the system's applications menu).
QString GetCommonProgramsDir();

// The target of a shortcut, which on this platform is a symbolic link; empty for a file that
// is no link.
QString GetLnkFilePath(const QString &LnkFile);

// Prefix + yyyyMMddhhmmss of When + ".vrx", e.g. DISAVE20240131235959.vrx.
QString GetArchiveFilenameFromDate(const QString &Prefix, TDateTime When);
// Reads the date-time right after Prefix's length (milliseconds 0); 0 when any part is not a
// number or names no date.
TDateTime GetDateFromArchiveFilename(const QString &Prefix, const QString &FileName);

// Why a file of the program folder cannot be read, for the administrator, in Hungarian: which
// file (described as what, e.g. "A kapcsolati fájl (Halvrid.ini)"), the system's words (error),
// its owner and mode, the user the program runs as, and the one command that mends it (as root,
// when the file belongs to another user).
QString UnreadableFileReason(const QString &what, const QString &filePath, const QString &error);
