#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The user's own folder for the files that test programs make once and keep between runs (name:
// one folder per kind of file, e.g. "schema"): "ledgora-tests/<name>" below the user's cache
// folder (XDG_CACHE_HOME, else ~/.cache), each level a real folder of this user that nobody else
// may enter (PrivateFolder). A level that is a link or another user's folder is never used,
// nothing in it read or dropped: the run then keeps its files in a private folder of its own in
// the temporary folder, gone when the program ends (with a warning). Throws std::runtime_error
// when not even that can be made.
QString sharedTestFolder(const QString &name);
// The same below another base folder (the user's cache folder in sharedTestFolder).
QString sharedTestFolderBelow(const QString &base, const QString &name);

// A file that test programs running side by side make once and then share, such as a database
// that takes long to make; path lies in a sharedTestFolder. The first program makes it under a
// lock while the others wait for it; make writes it under another name, renamed when whole, so no
// test ever reads a half-made file. The folder's own files of the same kind (the name's suffix,
// or one of companionSuffixes, e.g. ".key" for a file make writes beside it; their half-made
// ".tmp" forms) that are some days old are dropped on the way, other checkouts may still use
// newer ones; anything else in the folder (a link, a folder, a file of another name) is left.
// Throws what make throws, and std::runtime_error when the folder or the lock cannot be had, the
// file found is not a plain file, or it cannot be kept.
void makeSharedTestFile(const QString &path, const std::function<void(const QString &making)> &make,
                        const QStringList &companionSuffixes = {});
