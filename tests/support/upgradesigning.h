#pragma once

#include <QByteArray>
#include <QString>

// The publisher's part in the tests: packages signed with the upgrade test key of the build
// folder, which the programs of a test build trust.
namespace UpgradeTestSigning {

// The raw 64-byte signature of the package's version, size and digest.
QByteArray signature(const QString &version, qint64 size, const QString &sha256);
// The same for the bytes of a package.
QByteArray signatureOf(const QString &version, const QByteArray &package);
// The SHA-256 digest of the bytes, lower-case hexadecimal.
QByteArray digestOf(const QByteArray &bytes);
// Writes the signature file beside a package file, as a download leaves it.
void signFile(const QString &packageFile, const QString &version);
// Names the services' host in the program folder's settings file.
void setServiceHost(const QString &programFolder, const QString &host);

} // namespace UpgradeTestSigning
