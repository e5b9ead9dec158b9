#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The steps of the network upgrade program that touch the database and the program folder.
namespace ParvaneUpgrade {

// The name of the package in the program folder.
inline constexpr char16_t PackageName[] = u"upgrade.ktf";

enum class AdminCheck { Passed, UnknownName, WrongPassword, NotSupervisor };

// Only a supervisor account whose password matches may upgrade the program folder.
AdminCheck checkAdministrator(Connection &db, const QString &name, const QString &password);

// "name (computer)" of every user logged in anywhere, by name.
QStringList loggedInUsers(Connection &db);

// The SHA-256 digest of a file as lower-case hexadecimal digits; empty when it cannot be read.
QString sha256Of(const QString &fileName);

struct InstallResult
{
    bool ok = false;
    QString problem;
};

// Puts the package's files in place in the program folder. The package is refused unless its
// SHA-256 digest is expectedSha256 and the signature file beside it holds the publisher's valid
// signature of its version, size and digest (UpgradeSignature). It is unpacked whole into a new folder beside the program's
// files first (a member that would leave that folder fails the unpack); only then are the files
// moved into place, each by a rename. While files are moved the database's upgrade flag is set,
// so that the program does not start on a folder of mixed versions; it is cleared once every
// file is in place, and stays set when a move failed, until a later run completes the upgrade.
// Nothing in the program folder changes when the digest, the package or the unpack fails.
InstallResult installPackage(Connection &db, const QString &packageFile,
                             const QString &expectedSha256, const QString &programFolder);

} // namespace ParvaneUpgrade
