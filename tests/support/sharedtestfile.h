#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// How long the files of a shared test folder are worth keeping: between runs (made from what
// changes seldom, e.g. the schema), or for the run (made by the build of a test program).
enum class SharedTestFolderLife { BetweenRuns, Run };

// The user's own folder for the files that test programs make once and share (name: one folder
// per kind of file, e.g. "schema"): "ledgora-tests/<name>" below the user's cache folder
// (XDG_CACHE_HOME, else ~/.cache) for files kept between runs, "ledgora-tests-<uid>/<name>" in
// the temporary folder (TMPDIR) for those of the run; each level a real folder of this user that
// nobody else may enter (PrivateFolder). A level that is a link or another user's folder is never
// used, nothing in it read or dropped: the program then keeps its files in a private folder of
// its own in the temporary folder, gone when it ends (with a warning). Throws
// std::runtime_error when not even that can be made.
QString sharedTestFolder(const QString &name,
                         SharedTestFolderLife life = SharedTestFolderLife::BetweenRuns);
// The same below another base folder, topName the first level.
QString sharedTestFolderBelow(const QString &base, const QString &name,
                              const QString &topName = QStringLiteral("ledgora-tests"));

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
