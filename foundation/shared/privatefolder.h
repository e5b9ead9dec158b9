#pragma once

#include <QString>

#include <optional>

// Folders only this user may enter (0700), for files other users of the computer must neither
// read nor plant: the local socket, the cash register's command and answer files.
namespace PrivateFolder {

// The folder is this user's own real folder (not a link) that nobody else may enter; a missing
// one is made, a group or world right taken away. False, with error set, when that cannot be.
bool ensure(const QString &path, QString *error = nullptr);
// A private folder of this user for the program's files of one kind (name): name in the session's
// runtime folder (XDG_RUNTIME_DIR) when that is set, else in the user's cache folder; where that
// folder is taken (a link, another user's folder, a file) or cannot be made, a new folder
// "<name>-XXXXXX" of random name in the temporary folder, so that a name another user of the
// computer could make first is never relied on. Nullopt (error set) when not even that can be made.
std::optional<QString> forUser(const QString &name, QString *error = nullptr);

} // namespace PrivateFolder
