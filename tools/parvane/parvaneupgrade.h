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

// Puts the package's files in place in the program folder. The package is read once, into a
// copy in a folder beside the program's files that only this user may enter; that copy is what is
// hashed, checked and unpacked. It is refused unless its SHA-256 digest is expectedSha256, the
// signature file beside the package holds the publisher's valid signature of its version, size
// and digest (UpgradeSignature), and that signed version is later than runningVersion. It is
// unpacked whole into the same new folder first (a member that would leave that folder fails the
// unpack); only then are the files moved into place, each by a rename. While files are moved the
// database's upgrade flag is set, so that the program does not start on a folder of mixed
// versions; it is cleared once every file is in place, and stays set when a move failed, until a
// later run completes the upgrade. Nothing in the program folder changes when the digest, the
// signature, the version, the package or the unpack fails.
InstallResult installPackage(Connection &db, const QString &packageFile,
                             const QString &expectedSha256, const QString &programFolder,
                             const QString &runningVersion);

} // namespace ParvaneUpgrade
