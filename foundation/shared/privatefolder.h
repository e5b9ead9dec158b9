#pragma once

#include <QString>

#include <optional>

// Folders only this user may enter (0700), for files other users of the computer must neither
// read nor plant: the local socket, the cash register's command and answer files.
namespace PrivateFolder {

// The folder is this user's own real folder (not a link) that nobody else may enter; a missing
// one is made, a group or world right taken away. False, with error set, when that cannot be.
bool ensure(const QString &path, QString *error = nullptr);
// "<prefix>-<user id>" in the temporary folder, made private; nullopt (error set) when it
// cannot be.
std::optional<QString> inTemporaryFolder(const QString &prefix, QString *error = nullptr);

} // namespace PrivateFolder
