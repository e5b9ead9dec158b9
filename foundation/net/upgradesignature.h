#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The publisher's signature of a program package: an Ed25519 signature over the package's
// version, size and SHA-256 digest, checked against the public key built into the programs. A
// package is kept and installed only with a valid one, so neither the upgrade service nor
// whoever answers in its name (a changed service host, a planted file) can hand over code of
// its own.
namespace UpgradeSignature {

// The facts a signature covers and the signature itself (the Ed25519 signature's 64 bytes).
struct SignedPackage
{
    QString version;
    qint64 size = -1;
    QString sha256; // lower-case hexadecimal
    QByteArray signature;
};

// The bytes signed: "LEDGORA-UPGRADE", the version, the size and the digest, a line each.
QByteArray signedText(const QString &version, qint64 size, const QString &sha256);

// The public key the packages are checked against (the raw 32 bytes): the publisher's, built into
// the programs; empty when the build holds none.
QByteArray builtInKey();
// Whether the build holds the publisher's key: without it no package is installed.
bool hasPublisherKey();
// Replaces the publisher's key for the rest of the process. Only the test programs call it, with
// the test key of their build folder.
void trustTestKeyInstead(const QByteArray &publicKey);

// Whether version is later than running: both dotted whole numbers of ASCII digits, compared
// part by part as numbers, a missing part counting as 0 ("12.3" is "12.3.00"). False when either
// is not such a text: a package is taken only when it is surely newer.
bool isNewerVersion(const QString &version, const QString &running);
// What the user is told when a package's signed version is not newer than the running one.
QString notNewerText(const QString &version, const QString &running);

enum class Check { Valid, Unsigned, BadSignature, NoKey };
// Whether signature is the key's valid signature of the facts.
Check check(const SignedPackage &package, const QByteArray &publicKey = builtInKey());
// What the user is told when a package is refused (empty for Valid).
QString refusalText(Check result);

// The file beside a package that keeps its signed facts until it is installed ("<package>.sig").
QString fileOf(const QString &packageFile);
bool write(const QString &packageFile, const SignedPackage &package);
std::optional<SignedPackage> read(const QString &packageFile);

} // namespace UpgradeSignature
