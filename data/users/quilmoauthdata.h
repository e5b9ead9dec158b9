#pragma once

#include <QString>

#include <optional>

class InstallationKey;

// The online-reporting technical user: the firm's (SETUP) or a user's own (USERLIST).
struct TQuilmoAuthData
{
    QString Login;
    QString Password;
    QString SignatureKey;
    QString ExchangeKey;
    QString TaxNumber;
};

// How the technical user's secrets are kept in the database: the password only as the SHA-512
// digest that the tax authority's interface takes (128 upper-case hexadecimal digits), the two
// keys sealed with the installation key under their column's name. An empty value stays empty,
// and a value already in its kept form is kept as it is, so a row read back and posted again is
// not changed.
namespace QuilmoSecrets {

QString passwordHash(const QString &password);
QString sealKey(const QString &key, const QString &column, const InstallationKey &installationKey);
// The plain key (a key kept in clear by older versions is its own plain text); nothing when it
// cannot be opened here: sealed with another installation's key (another workstation's) or
// altered. An empty key is the empty text.
std::optional<QString> openKey(const QString &stored, const QString &column,
                               const InstallationKey &installationKey);

// The hint an editor shows in place of a key that cannot be opened here (it is kept unchanged).
QString unreadableKeyHint();

} // namespace QuilmoSecrets
