#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The key that seals the service passwords kept among the settings (AES-256-GCM). It lives in an
// owner-only file outside the database, so a copy of the database does not give the passwords
// away. Every workstation that must read a sealed password needs the same key file.
class InstallationKey
{
public:
    // Reads the key file, or creates it (owner-only, with a new random key) when it does not
    // exist. Throws std::runtime_error when the file cannot be read or made, or holds no key.
    static InstallationKey openOrCreate(const QString &filePath);

    // "ENC1:" and the base64 of nonce, cipher text and tag. The context (the setting's name) is
    // bound to the sealed text, so it does not open under another setting.
    QString seal(const QString &plainText, const QString &context) const;
    // Empty when the text was sealed with another key or context, or has been altered.
    std::optional<QString> open(const QString &sealedText, const QString &context) const;
    static bool isSealed(const QString &storedText);

private:
    explicit InstallationKey(QByteArray key);

    QByteArray m_key;
};
