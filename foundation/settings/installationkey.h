#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The key that seals the service passwords and reporting keys kept in the database (AES-256-GCM).
// It lives in an owner-only file outside the database, so a copy of the database does not give
// the secrets away. The file lies in the program folder beside the connection file; every
// workstation of one database needs the same file (the install step and the connection-file
// tool write it, and a second workstation gets a copy of it with the connection file).
class InstallationKey
{
public:
    // The key file's name in the program folder.
    static constexpr char16_t FileName[] = u"installation.key";

    // Reads the key file, or creates it (owner-only, with a new random key) when it does not
    // exist. Throws std::runtime_error when the file cannot be read or made, or holds no key.
    static InstallationKey openOrCreate(const QString &filePath);
    // Reads the key file; nothing when it does not exist. Throws std::runtime_error when it
    // cannot be read or holds no key.
    static std::optional<InstallationKey> open(const QString &filePath);
    // Why the key file cannot be read (error: the system's words), for the administrator: its
    // owner and mode, the user the program runs as, and the commands that mend it.
    static QString unreadableReason(const QString &filePath, const QString &error);
    // A new random key, kept in memory until written.
    static InstallationKey generate();
    // Writes the key into a new owner-only file; throws std::runtime_error when the file exists
    // already or cannot be written.
    void writeNew(const QString &filePath) const;

    // "ENC1:" and the base64 of nonce, cipher text and tag. The context (the setting's name) is
    // bound to the sealed text, so it does not open under another setting.
    QString seal(const QString &plainText, const QString &context) const;
    // The plain text; nothing when the text cannot be opened here: sealed with another key
    // (another workstation's) or for another context, altered, or not sealed at all. A sealed
    // empty text opens as the empty text, so "cannot be opened" and "empty" never meet.
    std::optional<QString> open(const QString &sealedText, const QString &context) const;
    static bool isSealed(const QString &storedText);
    // The key's fingerprint: the base64 of HMAC-SHA256 over a fixed label with the key. It tells
    // whether a key is the database's own without OpenSSL, and nothing of the key.
    QString fingerprint() const;
    // The installation's number, printed in the documents' footer: six decimal digits at most,
    // the same on every workstation that shares the key, telling nothing of the key.
    quint32 number() const;

private:
    explicit InstallationKey(QByteArray key);

    QByteArray m_key;
};
